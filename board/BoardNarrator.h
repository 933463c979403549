#pragma once

#include <QStringList>
#include <QVector>

class Board;
class SpokenElement;
class QWidget;

// What a screen reader hears of the board. The board is one named group whose
// description reads the whole division; each change the pupil must notice is
// announced by a notification in a status bar that only assistive technology
// perceives, since Orca speaks a notification that is shown wherever the focus
// is, and leaves out its role inside a status bar. The lesson holds the UI
// thread through its cues and pauses, so a reader asks for an announcement's
// text late: each of the last few announcements keeps its own element, so a
// late question still gets the right text.
class BoardNarrator {
public:
    BoardNarrator(const Board& board, QWidget& form);

    // Reads the board again; announces the parts that changed since last time.
    void update();
    void announce(const QString& text);
    void announceEnd();

    SpokenElement* group() const { return boardGroup; }
    // The text of the latest announcement.
    QString lastAnnouncement() const { return latest; }

    static const QString groupName;

private:
    const Board& board;
    QWidget& form;
    SpokenElement* boardGroup;
    SpokenElement* news;
    QVector<SpokenElement*> notices;
    int nextNotice = 0;
    QStringList lastParts;
    QString latest;
};
