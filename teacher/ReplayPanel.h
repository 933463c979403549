// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseRecord.h"

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class ReplayBoard;
class Feedback;

// The exercise's steps along its time: a tick for each, the mistakes and the
// long pauses marked, where the replay stands. A click goes to the step there.
class ReplayTimeline : public QWidget {
public:
    explicit ReplayTimeline(QWidget* parent = nullptr);
    void setSteps(const QList<StepRecord>& steps, const QList<int>& mistakes,
                  const QList<int>& pauses);
    void setPosition(int position);
    std::function<void(int)> onSeek;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int xOf(qint64 ms) const;
    QList<StepRecord> steps;
    QList<int> mistakes;
    QList<int> pauses;
    int position = 0;
};

// A recorded exercise on the board with the controls of a player: from the
// start, a step back, play or pause, a step forward, the speed, and the cues;
// jumps to the first mistake and to each long pause, both marked on the
// exercise's time line.
class ReplayPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReplayPanel(Feedback* cues, QWidget* parent = nullptr);

    void showExercise(const ExerciseRecord& record);
    // The pupil's own median time before a step of each kind: a pause more
    // than three times as long (and of two seconds at least) is a long one.
    void setPupilMedians(const QHash<int, qint64>& medians);

    // Steps (0 = the first) that were a wrong digit, and those the pupil
    // waited long before.
    const QList<int>& mistakeSteps() const { return mistakes; }
    const QList<int>& longPauses() const { return pauses; }
    void toFirstMistake();
    void toNextPause();
    ReplayTimeline* timeline() const { return line; }
    ReplayBoard& board() { return *replay; }
    bool playing() const { return timer.isActive(); }

    void play();
    void pause();
    void stepForward();
    void stepBack();
    void restart();

    QPushButton* playButton() const { return playPause; }
    QString titleText() const;
    QComboBox* speedBox() const { return speedChoice; }

Q_SIGNALS:
    void reachedEnd();

private:
    void scheduleNext();
    void findMarks();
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
    QPushButton* firstMistake;
    QPushButton* nextPause;
    ReplayTimeline* line;
    QTimer timer;
    QHash<int, qint64> medians;
    QList<int> mistakes;
    QList<int> pauses;
};
