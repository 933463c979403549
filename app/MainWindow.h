#pragma once

#include "SetupElements.h"

#include <QMainWindow>
#include <memory>

class Board;
class Engine;
class Feedback;

// The tutor's window: menus with their ticks, the two set-up panels and their
// option rules, the Start and flag buttons, the timers, key routing to the
// lesson, and the exit confirmation. The board and the lesson hang on it.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Feedback& feedback);
    ~MainWindow() override;

    SetupElements& elements() { return ui; }
    Board& board() { return *boardElements; }
    Engine& engine() { return *lesson; }

    static const QString introText;
    static const QString attentionText;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void createIntroTexts();
    void createCustomPanel();
    void createRandomPanel();
    void createButtons();
    void createTimers();
    void setTabOrder();
    void Form_Load();

    void chooseCustomMode();
    void chooseRandomMode();
    void chooseSpeed(QAction* item);
    void applyDividendRule(QRadioButton* option);
    void openAbout();
    bool confirmExit();

    // The base of the cue paths, chosen when the window was made (see CueFolder).
    QString dir1Path;
    QWidget* form;
    SetupElements ui;
    std::unique_ptr<Board> boardElements;
    std::unique_ptr<Engine> lesson;
};
