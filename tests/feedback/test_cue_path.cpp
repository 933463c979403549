#include "Feedback.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CuePath, JoinsAsTextWithNothingAddedOrRemoved) {
    struct Case {
        const char* directory;
        const char* fileName;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/pupil/velmora", "tonos.wav", "/home/pupil/velmora/sound/tonos.wav"},
        {"/home/pupil/velmora/", "tonos.wav", "/home/pupil/velmora//sound/tonos.wav"},
        {"/opt/Velmora", "Line.wav", "/opt/Velmora/sound/Line.wav"},
        {"relative/dir", "BigStep.WAV", "relative/dir/sound/BigStep.WAV"},
        {"C:/Lessons", "a b.wav", "C:/Lessons/sound/a b.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CuePath(c.directory, c.fileName), QString(c.expected))
            << c.directory << " + " << c.fileName;
}

TEST(CuePath, KeepsPointingUnderTheCapturedDirectoryAfterTheWorkingDirectoryMoves) {
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const QString original = QDir::currentPath();

    ASSERT_TRUE(QDir::setCurrent(first.path()));
    const QString captured = QDir::currentPath();
    ASSERT_TRUE(QDir(captured).mkpath("sound"));
    QFile cue(captured + "/sound/Line.wav");
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.close();

    ASSERT_TRUE(QDir::setCurrent(second.path()));
    const QString path = CuePath(captured, "Line.wav");
    const bool exists = QFile::exists(path);
    const bool existsUnderCurrent = QFile::exists(QDir::current().filePath("sound/Line.wav"));
    QDir::setCurrent(original);

    EXPECT_TRUE(path.startsWith(captured + "/sound/")) << path.toStdString();
    EXPECT_TRUE(exists) << path.toStdString();
    EXPECT_FALSE(existsUnderCurrent);
}
