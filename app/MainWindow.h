// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LessonWindow.h"
#include "SetupElements.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <memory>
#include <optional>

class Board;
class Engine;
class Feedback;
class KeyHint;
class OnScreenKeypad;
class TutorVoice;
class QLineEdit;
class WindowDragger;

// The tutor's window: menus with their ticks, the two set-up panels and their
// option rules, the Start and flag buttons, the timers, key routing to the
// lesson, and the exit confirmation. The board and the lesson hang on it.
class MainWindow : public QMainWindow, public LessonWindow {
    Q_OBJECT

public:
    explicit MainWindow(Feedback& feedback);
    ~MainWindow() override;

    SetupElements& elements() { return ui; }
    Board& board() { return *boardElements; }
    Engine& engine() { return *lesson; }

    static const QString introText;
    static const QString attentionText;
    // Told once, as the first exercise starts, when the main row's digits were
    // ticked because a screen reader runs.
    static const QString readerKeysAdvice;
    // What a screen reader hears of the flag, and of a digit typed before it.
    static const QString flagDescription;
    static const QString flagFirst;
    // The rules of the introductory texts, spoken once as the first exercise starts.
    static const QString spokenRules;
    // The key that says the current question again, at any time.
    static constexpr Qt::Key repeatQuestionKey = Qt::Key_F2;

    // What the pupil is asked now, in words for a screen reader.
    QString currentQuestion() const;

    // The pupil named in the class record's window: a screen reader hears once,
    // with Start as the window opens, who is working.
    void greetPupil(const QString& name);

    // A screen reader started or stopped (the desktop's word on the bus).
    void screenReaderRunning(bool runs);
    bool screenReaderRuns() const { return readerRuns; }

    // What the lesson asks of the window.
    bool randomMode() const override;
    QString typedDividend() const override;
    QString typedDivisor() const override;
    int dividendDigits() const override;
    int divisorDigits() const override;
    void disableDivisorsOfAtLeast(int digits) override;
    double tickedPace() const override;
    void refuseTypedPair() override;
    void enterExerciseView() override;
    void hideFlag() override;
    void leaveExerciseView() override;
    void startCircleBlink() override;
    void stopCircleBlink() override;
    void startSquaresBlink() override;
    void stopSquaresBlink() override;

    // The two choices beside the lesson, also given on the command line.
    void chooseAllDigitKeys(bool on);
    void chooseOnScreenKeypad(bool on);
    // Every text at 7:1 or more, the products underlined; off, today's colours.
    void chooseHighContrast(bool on);
    // The tutor speaks what a screen reader is told, through its own voice,
    // loaded at the first choice; while a screen reader runs it is left to the
    // reader. Answers whether the voice could be loaded.
    bool chooseSpeaking(bool on);
    void chooseSlowSpeech(bool slow);
    // Whether the tutor's own voice speaks now.
    bool speaks() const;
    OnScreenKeypad& onScreenKeypad();
    KeyHint& keyHint();
    // What the on-screen keypad must not cover where it can help it, on the screen.
    QList<QRect> placesToKeepClear() const;
    void keypadAnew();
    // Where a touch reaches a control while the on-screen keypad is chosen: the
    // control grown, about its middle, to a fingertip (touchSide at 1x) where it
    // is smaller, in the window's coordinates. The control draws as ever.
    static constexpr int touchSide = 34;
    QRect touchArea(const QWidget* control) const;
    QList<QWidget*> touchTargets() const;
    // The dividend or divisor box, when it holds the focus on the set-up panel.
    QLineEdit* focusedNumberBox() const;
    WindowDragger& dragger() { return *windowDragger; }

    // The digit-count options in the order of their tables in DigitCounts.h.
    QList<QRadioButton*> dividendOptions() const;
    QList<QRadioButton*> divisorOptions() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool redirectLateKey(QObject* watched, QEvent* event);
    bool touchNearby(QObject* watched, QEvent* event);

private:
    void createMenus();
    void createIntroTexts();
    void createCustomPanel();
    void createRandomPanel();
    void createButtons();
    void createTimers();
    void setTabOrder();
    void nameForScreenReaders();
    void watchFocusAndDrags();
    void tellMenusReached();
    void watchScreenReader();
    void tellReaderKeysOnce();
    void Form_Load();

    void chooseCustomMode();
    void chooseRandomMode();
    void showSetupPanel();
    void chooseSpeed(QAction* item);
    void applyDividendRule(int row);
    void openAbout();
    bool confirmExit();
    void openFirstMenu();

    // Answers whether the key was Enter and ran Start.
    bool startOnEnter(int key);
    bool flagOnEnter(int key);
    // A digit for the lesson, from a key or the on-screen keypad.
    void pupilDigit(int digit);
    void digitKeyNotTaken(std::optional<bool> numLock);
    bool noControlHoldsFocus();
    void leaveMenuBar();
    // Lets a screen reader hear what the lesson just changed.
    void narrate();
    // Each speed item with its pause and its squares' blink.
    struct Pace {
        QAction* item;
        double days;
        int blinkMs;
    };
    QList<Pace> paces() const;

    Feedback& lessonFeedback;
    // The base of the cue paths, chosen when the window was made (see CueFolder).
    QString dir1Path;
    QWidget* form;
    SetupElements ui;
    std::unique_ptr<Board> boardElements;
    std::unique_ptr<Engine> lesson;
    // Made at their first use.
    OnScreenKeypad* keypad = nullptr;
    KeyHint* hint = nullptr;
    WindowDragger* windowDragger = nullptr;
    // Where the focus was before the menu bar took it for keyboard navigation.
    QPointer<QWidget> focusBeforeMenuBar;
    // The hint was shown for the digit keys pressed since the last other key.
    bool hintGiven = false;
    // The main row's digits were ticked because a screen reader runs.
    bool tickedForReader = false;
    bool readerKeysTold = false;
    bool readerRuns = false;
    bool rulesTold = false;
    // Loaded at the first choice of the tutor's voice; never before.
    TutorVoice* voice = nullptr;
    // Where the focus was when the about window opened.
    QPointer<QWidget> focusBeforeAbout;
    // When a menu of the bar last closed, and whether the one shown since was
    // reached from it by an arrow and is still to be told.
    QElapsedTimer menuOpenedAt;
    bool menuSwitched = false;
    QPointer<QMenu> announcedMenu;
};
