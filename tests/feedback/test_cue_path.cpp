// SPDX-License-Identifier: GPL-3.0-or-later
#include "Feedback.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Pins down that CuePath is a plain text join of directory, "/sound/" and file name. It depends on
// neither the disk nor the current directory, so the caller decides which directory counts.
class CuePathTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void joinsAsTextWithNothingAddedOrRemoved_data();
    void joinsAsTextWithNothingAddedOrRemoved();
    void keepsPointingUnderTheCapturedDirectoryAfterTheWorkingDirectoryMoves();
};

// clang-format off
void CuePathTest::joinsAsTextWithNothingAddedOrRemoved_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain")          << "/home/pupil/velmora"  << "tonos.wav"   << "/home/pupil/velmora/sound/tonos.wav";
    // The path is not tidied: a directory that ends in a slash gives a double slash.
    QTest::newRow("trailing slash") << "/home/pupil/velmora/" << "tonos.wav"   << "/home/pupil/velmora//sound/tonos.wav";
    QTest::newRow("capitals")       << "/opt/Velmora"         << "Line.wav"    << "/opt/Velmora/sound/Line.wav";
    QTest::newRow("relative")       << "relative/dir"         << "BigStep.WAV" << "relative/dir/sound/BigStep.WAV";
    QTest::newRow("drive, blank")   << "C:/Lessons"           << "a b.wav"     << "C:/Lessons/sound/a b.wav";
}
// clang-format on

void CuePathTest::joinsAsTextWithNothingAddedOrRemoved() {
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QCOMPARE(CuePath(directory, fileName), expected);
}

void CuePathTest::keepsPointingUnderTheCapturedDirectoryAfterTheWorkingDirectoryMoves() {
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    // The current directory belongs to the whole process, so it is kept here to be put back later.
    const QString original = QDir::currentPath();

    QVERIFY(QDir::setCurrent(first.path()));
    // Read back instead of using first.path(), as the system may report the same directory under
    // another spelling, for instance when a symbolic link is resolved.
    const QString captured = QDir::currentPath();
    QVERIFY(QDir(captured).mkpath("sound"));
    QFile cue(captured + "/sound/Line.wav");
    QVERIFY(cue.open(QIODevice::WriteOnly));
    cue.close();

    QVERIFY(QDir::setCurrent(second.path()));
    const QString path = CuePath(captured, "Line.wav");
    // Both answers are stored before the directory is restored and checked only afterwards,
    // because a failing QVERIFY2 returns at once and would skip the restoring.
    const bool exists = QFile::exists(path);
    const bool existsUnderCurrent = QFile::exists(QDir::current().filePath("sound/Line.wav"));
    QDir::setCurrent(original);

    QVERIFY2(path.startsWith(captured + "/sound/"), qPrintable(path));
    QVERIFY2(exists, qPrintable(path));
    QVERIFY(!existsUnderCurrent);
}

QTEST_GUILESS_MAIN(CuePathTest)
#include "test_cue_path.moc"
