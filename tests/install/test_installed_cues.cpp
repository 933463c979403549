// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program, started from different folders, plays its cues from the folder it
// should: the working folder's sound/ where there is one, the installed cues otherwise, also
// after the whole installation has been moved. What the program really opened is written
// down by a preloaded library; another one plays the first step as a pupil would.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class InstalledCuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuesComeFrom_data();
    void cuesComeFrom();
};

namespace {

bool copyTree(const QString& from, const QString& to) {
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

} // namespace

void InstalledCuesTest::cuesComeFrom_data() {
    QTest::addColumn<bool>("soundInWorkingFolder");
    QTest::addColumn<bool>("relocated");
    QTest::newRow("empty working folder: the installed cues") << false << false;
    QTest::newRow("empty working folder, installation moved: the moved cues") << false << true;
    QTest::newRow("working folder with sound/: its own cues") << true << false;
}

void InstalledCuesTest::cuesComeFrom() {
    QFETCH(bool, soundInWorkingFolder);
    QFETCH(bool, relocated);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QString prefix = QStringLiteral(VELMORA_TEST_PREFIX);
    if (relocated) {
        prefix = scratch.filePath("moved");
        QVERIFY(copyTree(QStringLiteral(VELMORA_TEST_PREFIX), prefix));
    }
    const QString working = scratch.filePath("work");
    QVERIFY(QDir().mkpath(working));
    if (soundInWorkingFolder)
        QVERIFY(copyTree(QStringLiteral(VELMORA_TEST_PREFIX "/share/velmora/sound"),
                         working + "/sound"));
    const QString expected =
        (soundInWorkingFolder ? working : prefix + "/share/velmora") + QStringLiteral("/sound/");
    const QString log = scratch.filePath("opened.txt");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LD_PRELOAD", QStringLiteral(OPEN_LOG_LIBRARY ":" CUE_PROBE_LIBRARY));
    environment.insert("OPEN_LOG", log);
    // Under AddressSanitizer the preloaded libraries come before its runtime.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(working);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(prefix + "/bin/velmora", {});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QFile opened(log);
    QVERIFY2(opened.open(QIODevice::ReadOnly), "the program opened no WAV file");
    const QStringList paths = QString::fromUtf8(opened.readAll()).split('\n', Qt::SkipEmptyParts);
    // The flag's step plays the step cue and one accent for the single digit of 7.
    QVERIFY2(paths.contains(expected + "allagi.wav"), qPrintable(paths.join('\n')));
    QVERIFY2(paths.contains(expected + "tonos.wav"), qPrintable(paths.join('\n')));
    for (const QString& path : paths)
        QVERIFY2(path.startsWith(expected), qPrintable(path));
}

QTEST_GUILESS_MAIN(InstalledCuesTest)
#include "test_installed_cues.moc"
