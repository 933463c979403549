// SPDX-License-Identifier: GPL-3.0-or-later
// Which folder the cues are taken from, for the layouts a pupil's machine can have.
#include "CueFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks CueFolder, which picks between the working folder and the installed one. Each row
// describes a layout; choice() builds it in a temporary folder, asks CueFolder, and compares the
// path it returns. The working folder wins when its sound/ holds at least one cue, and is also the
// answer when nothing is installed.
class CueFolderChoiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choice_data();
    void choice();
};

void CueFolderChoiceTest::choice_data() {
    // "cues" (a folder with the nine cues), "one cue", "empty" or "music" (a folder with other
    // files, one of them a WAV file), "file" or "none"
    QTest::addColumn<QString>("workingSound");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("relocated");
    QTest::addColumn<QString>("expected"); // "working" or "installed"

    QTest::newRow("working folder with sound/, installed too")
        << "cues" << true << false << "working";
    QTest::newRow("working folder with sound/, nothing installed")
        << "cues" << false << false << "working";
    // One cue out of nine is enough: the folder need not be complete to be preferred over the
    // installed one.
    QTest::newRow("working folder's sound/ holds one of the cues, installed too")
        << "one cue" << true << false << "working";
    QTest::newRow("working folder's sound/ is empty, installed layout")
        << "empty" << true << false << "installed";
    QTest::newRow("working folder's sound/ holds a pupil's music, installed layout")
        << "music" << true << false << "installed";
    // With the row above, this shows that music alone does not win the choice; the working folder
    // is returned here only because there is nothing else.
    QTest::newRow("working folder's sound/ holds a pupil's music, nothing installed")
        << "music" << false << false << "working";
    QTest::newRow("working folder without sound/, installed layout")
        << "none" << true << false << "installed";
    QTest::newRow("working folder without sound/, relocated prefix")
        << "none" << true << true << "installed";
    QTest::newRow("sound in the working folder is a file, installed layout")
        << "file" << true << false << "installed";
    QTest::newRow("no sound/ anywhere: the working folder, and the alert plays")
        << "none" << false << false << "working";
}

void CueFolderChoiceTest::choice() {
    QFETCH(QString, workingSound);
    QFETCH(bool, installed);
    QFETCH(bool, relocated);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString working = root.filePath("home/pupil");
    QVERIFY(QDir().mkpath(working));
    // Opening for writing creates an empty file, which is enough because the expected choices rest
    // on names, not on sound data. It needs sound/ to exist already.
    const auto put = [&](const QString& name) {
        QFile file(working + "/sound/" + name);
        return file.open(QIODevice::WriteOnly);
    };
    // For "file" the name sound must stay free, since a plain file is created under it below.
    if (workingSound != "file" && workingSound != "none")
        QVERIFY(QDir().mkpath(working + "/sound"));
    if (workingSound == "cues")
        for (const char* name : {"allagi.wav", "tonos.wav", "tografo.wav", "type.wav", "lathos.wav",
                                 "Line.wav", "global.wav", "fora.wav", "telos.wav"})
            QVERIFY(put(name));
    if (workingSound == "one cue")
        QVERIFY(put("telos.wav"));
    if (workingSound == "music") {
        QVERIFY(put("song.mp3"));
        QVERIFY(put("Telos.wav")); // not the cue: names are matched exactly
        QVERIFY(QDir().mkpath(working + "/sound/type.wav")); // a folder, not a cue
    }
    if (workingSound == "file") {
        QFile file(working + "/sound");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QString prefix = root.filePath("opt/velmora");
    QVERIFY(QDir().mkpath(prefix + "/bin"));
    if (installed)
        QVERIFY(QDir().mkpath(prefix + "/share/velmora/sound"));
    if (relocated) {
        // Nothing of the first place may be remembered anywhere.
        const QString moved = root.filePath("media/stick/velmora");
        // rename() does not create missing parents, so the target's parent has to be made first.
        QVERIFY(QDir().mkpath(root.filePath("media/stick")));
        QVERIFY(QDir().rename(prefix, moved));
        // From here on prefix means the new place, so both the call and the expected path follow
        // the move.
        prefix = moved;
    }

    // The second argument is the program's own bin folder, from which the installed share/velmora
    // beside it must be found. The result is the folder that contains sound/, not sound/ itself.
    const QString chosen = CueFolder(working, prefix + "/bin");
    QCOMPARE(chosen, expected == "working" ? working : prefix + "/share/velmora");
}

QTEST_GUILESS_MAIN(CueFolderChoiceTest)
#include "test_cue_folder_choice.moc"
