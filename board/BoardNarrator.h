// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QStringList>
#include <QVector>

class Board;
class SpokenElement;
class QWidget;

// What a screen reader hears of the board. The board is one named group whose
// description reads the whole division; each change the pupil must notice is
// told by a notification in a status bar that only assistive technology
// perceives: Orca speaks a notification that is shown wherever the focus is,
// and leaves out its role inside a status bar.
//
// The lesson holds the UI thread through its cues and pauses, and a reader that
// asks about an event while the thread is held gets no answer and drops the
// event. So the changes of one handler are gathered, and told together when the
// handler is done and the window answers again (flush). Each of the last few
// notifications keeps its own element, so a late question still gets its text.
//
// With no assistive technology running nothing is read or told, and the board's
// repaints cost nothing here; once one starts, the group describes the board as
// it stands.
class BoardNarrator : public QAccessible::ActivationObserver {
public:
    BoardNarrator(const Board& board, QWidget& form);
    ~BoardNarrator() override;
    BoardNarrator(const BoardNarrator&) = delete;
    BoardNarrator& operator=(const BoardNarrator&) = delete;

    // Reads the board again, updates the description and gathers the parts that
    // changed since last time. The board's repaint calls it.
    void update();
    void announce(const QString& text);
    void announceEnd();
    // Tells what was gathered, in one notification.
    void flush();

    SpokenElement* group() const { return boardGroup; }
    // The text of the latest announcement.
    QString lastAnnouncement() const { return latest; }

    static const QString groupName;

private:
    void accessibilityActiveChanged(bool active) override;

    const Board& board;
    QWidget& form;
    SpokenElement* boardGroup;
    SpokenElement* news;
    QVector<SpokenElement*> notices;
    int nextNotice = 0;
    QStringList lastParts;
    QStringList gathered;
    QString latest;
    bool readerActive;
};
