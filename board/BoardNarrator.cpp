// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardNarrator.h"

#include "Board.h"
#include "SpokenElement.h"

#include <QEvent>

#include <algorithm>

const QString BoardNarrator::groupName = QStringLiteral("Διαίρεση");

namespace {
constexpr int noticeCount = 12;

bool sameParts(const QVector<BoardDescription::Part>& a, const QVector<BoardDescription::Part>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].text != b[i].text)
            return false;
    return true;
}
} // namespace

// On the window beside the form, not among the board's own elements.
BoardNarrator::BoardNarrator(const Board& board, QWidget& form)
    : board(board), form(form), readerActive(QAccessible::isActive()),
      accessibilityOn(readerActive) {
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
    window->installEventFilter(this);
    QAccessible::installActivationObserver(this);
}

BoardNarrator::~BoardNarrator() {
    QAccessible::removeActivationObserver(this);
}

// A window shown again shows its children again, and a reader takes every
// notification shown for news: the ones told before the window was hidden are
// hidden with it.
bool BoardNarrator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched == form.window())
        for (SpokenElement* notice : std::as_const(notices))
            if (!notice->isHidden())
                notice->hide();
    return QObject::eventFilter(watched, event);
}

int BoardNarrator::noticesShown() const {
    int shown = 0;
    for (SpokenElement* notice : notices)
        shown += notice->isHidden() ? 0 : 1;
    return shown;
}

// What happened before the reader started is not news; the board as it stands is
// in the group's description.
void BoardNarrator::accessibilityActiveChanged(bool active) {
    accessibilityOn = active;
    const bool was = readerActive;
    readerActive = accessibilityOn || speaking;
    if (!readerActive || was)
        return;
    lastParts.clear();
    update();
    gathered.clear();
}

void BoardNarrator::setSpeaking(bool on) {
    speaking = on;
    accessibilityActiveChanged(accessibilityOn);
}

void BoardNarrator::update() {
    if (!readerActive)
        return;
    const QVector<BoardDescription::Part> parts = BoardDescription::parts(board);
    if (sameParts(parts, lastParts))
        return;
    boardGroup->setGeometry(form.geometry());
    boardGroup->setVisible(!parts.isEmpty());
    boardGroup->setAccessibleDescription(BoardDescription::describe(parts));
    for (const BoardDescription::Part& part : parts) {
        const bool told =
            std::any_of(lastParts.cbegin(), lastParts.cend(), [&part](const auto& was) {
                return was.key == part.key && was.text == part.text;
            });
        // Held for a key, the step and the marks are told in the lesson's own words.
        if (told ||
            (holding && (part.key == QLatin1String("step") || part.key == QLatin1String("marked"))))
            continue;
        if (gathered.isEmpty() || gathered.last() != part.told)
            gathered << part.told;
    }
    lastParts = parts;
}

void BoardNarrator::announce(const QString& text) {
    if (!readerActive)
        return;
    update();
    if (gathered.isEmpty() || gathered.last() != text)
        gathered << text;
}

void BoardNarrator::tell(const QString& text) {
    announce(text);
    flush();
}

// A reused element is hidden first, so its new text is told as a new notification
// and the old one is never read with it.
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
    Q_EMIT told(text);
}

void BoardNarrator::holdForKey() {
    holding = true;
    askedDuringKey.clear();
}

void BoardNarrator::ask(const QString& question) {
    if (!readerActive || question.isEmpty())
        return;
    announce(question);
    askedDuringKey = question;
    flush();
}

void BoardNarrator::finishKey(const QString& question) {
    holding = false;
    if (readerActive) {
        update();
        if (!question.isEmpty() && (question != askedDuringKey || !gathered.isEmpty()) &&
            (gathered.isEmpty() || gathered.last() != question))
            gathered << question;
    }
    askedDuringKey.clear();
    flush();
}

QString BoardNarrator::takeGathered() {
    holding = false;
    askedDuringKey.clear();
    if (!readerActive)
        return QString();
    update();
    const QString text = BoardDescription::text(gathered);
    gathered.clear();
    return text;
}

void BoardNarrator::announceEnd() {
    announce(BoardDescription::ending(board));
}
