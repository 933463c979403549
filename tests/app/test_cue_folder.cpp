// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window looks for its cues, and an exercise without any of them.
#include "Tutor.h"

#include "SoundFeedback.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

// Switches the process's working directory around the building of a window, to see which folder
// the cue paths lead to and whether an exercise still runs to its end without sound files. Both
// tests save the current directory, build the window inside a temporary folder and then go back.
class CueFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuesComeFromTheFolderTheWindowWasMadeIn();
    void noSoundFolderStopsNothing();
};

void CueFolderTest::cuesComeFromTheFolderTheWindowWasMadeIn() {
    const QString original = QDir::currentPath();
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(QDir::setCurrent(first.path()));
    Tutor t;
    // The folder changes between construction and the first cue, so a path worked out only when
    // the cue plays would lead into the second folder and fail below.
    QVERIFY(QDir::setCurrent(second.path()));

    t.begin("84", "7");
    // Goes back before the checks: a failing QVERIFY returns at once and would leave later tests
    // in a temporary folder that is being deleted.
    QDir::setCurrent(original);
    QVERIFY(!t.feedback.events.isEmpty());
    for (const RecordingFeedback::Event& e : t.feedback.events)
        if (e.kind == RecordingFeedback::Event::Cue)
            QVERIFY2(e.path.startsWith(QDir(first.path()).absolutePath() + "/sound/"),
                     qPrintable(e.path));
    QCOMPARE(t.state().SoundPath, QDir(first.path()).absolutePath() + "/sound/tonos.wav");
}

void CueFolderTest::noSoundFolderStopsNothing() {
    const QString original = QDir::currentPath();
    QTemporaryDir empty;
    QVERIFY(QDir::setCurrent(empty.path()));
    SoundFeedback sound;
    MainWindow window(sound);
    window.show();
    QDir::setCurrent(original);

    // 7 / 7 at the fast pace: every cue is missing, and the exercise still ends.
    window.elements().MnuSpeedFastItem->trigger();
    window.elements().Txt_deos->setText("7");
    window.elements().Txt_dhs->setText("7");
    QTest::mouseClick(window.elements().Cmd_start, Qt::LeftButton);
    QTest::mouseClick(window.elements().Cmd_flag, Qt::LeftButton);
    // 1 is the quotient of 7 / 7, 7 the product 1 × 7 and 0 the remainder 7 − 7.
    for (Qt::Key key : {Qt::Key_1, Qt::Key_7, Qt::Key_0})
        QTest::keyClick(&window, key, Qt::KeypadModifier);
    QVERIFY(Tutor::shown(*window.elements().Cmd_start));
    QCOMPARE(window.board().Lbl_phl(1).text(), "1");
    QVERIFY(Tutor::shown(window.board().Lbl_diafora(7)));
}

QTEST_MAIN(CueFolderTest)
#include "test_cue_folder.moc"
