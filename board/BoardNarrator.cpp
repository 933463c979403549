// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardNarrator.h"

#include "Board.h"
#include "BoardDescription.h"
#include "SpokenElement.h"

const QString BoardNarrator::groupName = QStringLiteral("Διαίρεση");

namespace {
constexpr int noticeCount = 12;
} // namespace

// On the window beside the form, not among the board's own elements.
BoardNarrator::BoardNarrator(const Board& board, QWidget& form)
    : board(board), form(form), readerActive(QAccessible::isActive()) {
    QWidget* window = form.window();
    boardGroup = new SpokenElement(window, QAccessible::Grouping, groupName);
    boardGroup->lower();
    boardGroup->hide();
    // It draws nothing; shown, moved or described it need not repaint the board under it.
    boardGroup->setUpdatesEnabled(false);

    news = new SpokenElement(window, QAccessible::StatusBar, QStringLiteral("Ανακοινώσεις"));
    news->setGeometry(0, 0, 1, 1);
    news->lower();
    // Nothing here draws, and it lies under the menu bar: a notice shown after every
    // key would otherwise repaint the menu bar's corner, in a repaint of its own.
    news->setUpdatesEnabled(false);
    for (int i = 0; i < noticeCount; ++i) {
        auto* notice = new SpokenElement(news, QAccessible::Notification, QString());
        notice->setGeometry(0, 0, 1, 1);
        notice->hide();
        notices << notice;
    }
    QAccessible::installActivationObserver(this);
}

BoardNarrator::~BoardNarrator() {
    QAccessible::removeActivationObserver(this);
}

// What happened before the reader started is not news; the board as it stands is
// in the group's description.
void BoardNarrator::accessibilityActiveChanged(bool active) {
    readerActive = active;
    if (!active)
        return;
    lastParts.clear();
    update();
    gathered.clear();
}

void BoardNarrator::update() {
    if (!readerActive)
        return;
    const QStringList parts = BoardDescription::parts(board);
    if (parts == lastParts)
        return;
    boardGroup->setGeometry(form.geometry());
    boardGroup->setVisible(!parts.isEmpty());
    boardGroup->setAccessibleDescription(BoardDescription::text(parts));
    QStringList changed;
    for (const QString& part : parts)
        if (!lastParts.contains(part))
            changed << part;
    lastParts = parts;
    if (!changed.isEmpty())
        announce(BoardDescription::text(changed));
}

void BoardNarrator::announce(const QString& text) {
    if (!readerActive)
        return;
    if (gathered.isEmpty() || gathered.last() != text)
        gathered << text;
}

void BoardNarrator::flush() {
    if (gathered.isEmpty())
        return;
    const QString text = BoardDescription::text(gathered);
    gathered.clear();
    latest = text;
    SpokenElement* notice = notices[nextNotice];
    nextNotice = (nextNotice + 1) % noticeCount;
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
}

void BoardNarrator::announceEnd() {
    if (!readerActive)
        return;
    update();
    announce(BoardDescription::ending(board));
}
