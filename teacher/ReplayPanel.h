// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class ReplayBoard;
class Feedback;

// A recorded exercise on the board with the controls of a player: from the
// start, a step back, play or pause, a step forward, the speed, and the cues.
class ReplayPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReplayPanel(Feedback* cues, QWidget* parent = nullptr);

    void showExercise(const ExerciseRecord& record);
    ReplayBoard& board() { return *replay; }
    bool playing() const { return timer.isActive(); }

    void play();
    void pause();
    void stepForward();
    void stepBack();
    void restart();

    QPushButton* playButton() const { return playPause; }
    QComboBox* speedBox() const { return speedChoice; }

Q_SIGNALS:
    void reachedEnd();

private:
    void scheduleNext();
    void updateControls();
    // The step just done, as the teacher reads it.
    QString stepText() const;
    double speed() const;

    ReplayBoard* replay;
    QLabel* title;
    QLabel* where;
    QPushButton* fromStart;
    QPushButton* back;
    QPushButton* playPause;
    QPushButton* forward;
    QComboBox* speedChoice;
    QCheckBox* withCues;
    QTimer timer;
};
