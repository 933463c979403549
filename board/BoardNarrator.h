// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BoardDescription.h"

#include <QAccessible>
#include <QObject>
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
// A change is told when it reaches the screen (the board's repaint flushes what
// was gathered since the last one), in a few words: what changed, not the board
// again. The lesson's cues and pauses answer the reader's questions meanwhile
// (see Feedback::serveWhileWaiting), so the notice is heard while the pupil sees
// the change. Each of the last few notifications keeps its own element, so a
// late question still gets its text; all are hidden with the window, so that
// showing it again tells nothing old.
//
// With no assistive technology running nothing is read or told, and the board's
// repaints cost nothing here; once one starts, the group describes the board as
// it stands.
class BoardNarrator : public QObject, public QAccessible::ActivationObserver {
    Q_OBJECT

public:
    BoardNarrator(const Board& board, QWidget& form);
    ~BoardNarrator() override;
    BoardNarrator(const BoardNarrator&) = delete;
    BoardNarrator& operator=(const BoardNarrator&) = delete;

    // Reads the board again, updates the description and gathers what changed
    // since last time. The board's repaint calls it.
    void update();
    // Gathers the board's changes, then text.
    void announce(const QString& text);
    void announceEnd();
    // Tells what was gathered, in one notification.
    void flush();
    // Gathers, then tells at once.
    void tell(const QString& text);

    // What one key (or one button) brings is told as one utterance: from
    // holdForKey on, the board's repaints gather without telling, and the step
    // labels and marks are left out (the lesson says them in its own words). ask() tells what was
    // gathered with the question at once, when the question reaches the screen,
    // though the key's work goes on; finishKey() tells the rest, ending with the
    // question the lesson asks now unless it was just asked, so that every key
    // ends on the current question, also one typed while words were queued.
    void holdForKey();
    void ask(const QString& question);
    void finishKey(const QString& question);
    bool held() const { return holding; }
    // Ends the key without telling: what was gathered, as one text, for the
    // caller to give the reader another way.
    QString takeGathered();
    // The board's repaint: tells what was gathered unless a key holds it.
    void flushUnlessHeld() {
        if (!holding)
            flush();
    }

    // The tutor's own voice speaks what is told: the board is read and told as
    // for a screen reader, though none runs.
    void setSpeaking(bool on);

    SpokenElement* group() const { return boardGroup; }
    // The text of the latest announcement.
    QString lastAnnouncement() const { return latest; }
    // Notifications shown now.
    int noticesShown() const;

    static const QString groupName;

Q_SIGNALS:
    // A notification was shown with this text.
    void told(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accessibilityActiveChanged(bool active) override;

    const Board& board;
    QWidget& form;
    SpokenElement* boardGroup;
    SpokenElement* news;
    QVector<SpokenElement*> notices;
    int nextNotice = 0;
    QVector<BoardDescription::Part> lastParts;
    QStringList gathered;
    QString latest;
    // The question told during the key held now.
    QString askedDuringKey;
    bool holding = false;
    // Reading and telling, for assistive technology or for the tutor's voice.
    bool readerActive;
    bool accessibilityOn;
    bool speaking = false;
};
