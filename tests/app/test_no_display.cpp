// SPDX-License-Identifier: GPL-3.0-or-later
// Started where no display can be reached, the program says so in Greek and
// exits with status 1 instead of aborting.
#include <QFileInfo>
#include <QProcess>
#include <QTest>

class NoDisplayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exitsWithGreekMessage_data();
    void exitsWithGreekMessage();
};

namespace {

// A display no X server listens on, so the connection is refused at once.
QString deadDisplay() {
    for (int n = 99; n < 200; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
    return QStringLiteral(":12345");
}

} // namespace

void NoDisplayTest::exitsWithGreekMessage_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display"); // empty: DISPLAY unset
    QTest::addColumn<QString>("named");   // what the message must name
    const QString dead = deadDisplay();
    QTest::newRow("no DISPLAY") << "xcb" << QString() << "DISPLAY";
    QTest::newRow("dead X server") << "xcb" << dead << QStringLiteral("«%1»").arg(dead);
    QTest::newRow("missing platform plugin") << "velmora-nonesuch" << dead << "«velmora-nonesuch»";
}

void NoDisplayTest::exitsWithGreekMessage() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, named);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A session type would let Qt pick another platform than the one asked for.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_PROGRAM), {});
    QVERIFY2(program.waitForFinished(60000), "the program did not end");
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 1, qPrintable(errors));
    QVERIFY2(errors.startsWith(QStringLiteral("Δεν βρέθηκε οθόνη")), qPrintable(errors));
    QVERIFY2(errors.contains(named), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("Reinstalling")), qPrintable(errors));
}

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "test_no_display.moc"
