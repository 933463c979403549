// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayGuard.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Stands between Qt and the message handler that was in place, so that a missing or lost display
// ends the program with a Greek text and status 1. The constructor installs holdOrFail, which
// keeps messages in held and notes from them which platform Qt tried; noDisplayMessage builds its
// text from those notes and the environment. release() hands the kept messages to the earlier
// handler, after which new ones go straight through, apart from the display failures. The state
// belongs to the whole process, so it serves one guard at a time.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::mutex mutex;
QtMessageHandler previous = nullptr;
bool holding = false;
std::vector<HeldMessage> held;
// From Qt's own warnings, which know the platform it chose and whether its plugin exists.
QString triedPlatform;
bool pluginMissing = false;

QString quoted(const QString& text) {
    return QStringLiteral("«") + text + QStringLiteral("»");
}

QString noDisplayMessage() {
    // A platform named in a warning goes before the environment, which may hold a list. With only
    // xcb;wayland from the environment, the xcb branch is taken, as it is tested first.
    QString platform = triedPlatform;
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString what;
    if (pluginMissing) {
        what = QStringLiteral("λείπει το πρόσθετο της πλατφόρμας %1 του Qt").arg(quoted(platform));
    } else if (platform.contains(QLatin1String("xcb"))) {
        const QString display = qEnvironmentVariable("DISPLAY");
        what = display.isEmpty()
                   ? QStringLiteral("η μεταβλητή DISPLAY δεν έχει τιμή (πλατφόρμα xcb)")
                   : QStringLiteral("δεν έγινε σύνδεση με την οθόνη %1 (πλατφόρμα xcb)")
                         .arg(quoted(display));
    } else if (platform.contains(QLatin1String("wayland"))) {
        QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        if (display.isEmpty())
            display = QStringLiteral("wayland-0");
        what = QStringLiteral("δεν έγινε σύνδεση με την οθόνη %1 (πλατφόρμα wayland)")
                   .arg(quoted(display));
    } else if (!platform.isEmpty()) {
        what = QStringLiteral("η πλατφόρμα %1 δεν ξεκίνησε").arg(quoted(platform));
    } else {
        what = QStringLiteral("καμία πλατφόρμα γραφικών δεν ξεκίνησε");
    }
    return QStringLiteral("Δεν βρέθηκε οθόνη: ") + what +
           QStringLiteral(".\nΤο πρόγραμμα χρειάζεται οθόνη· ξεκίνησέ το μέσα από την επιφάνεια "
                          "εργασίας.\n");
}

// The NAME in 'platform plugin "NAME"'. Read by hand: a regular expression would
// bring PCRE2 in, a third of a mebibyte, at every start that sees a warning.
QString pluginNameIn(const QString& text) {
    const QLatin1String lead("platform plugin \"");
    for (qsizetype at = text.indexOf(lead); at >= 0; at = text.indexOf(lead, at + 1)) {
        const qsizetype begin = at + lead.size();
        const qsizetype end = text.indexOf(QLatin1Char('"'), begin);
        if (end < 0)
            break;
        if (end > begin)
            return text.mid(begin, end - begin);
    }
    return QString();
}

// Qt's platform plugins say this in English and then end the program with
// status 1, from whichever thread read the broken connection.
bool connectionLost(const QString& text) {
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection broke"));
}

QString lostDisplayMessage(const QString& text) {
    const bool wayland = text.contains(QLatin1String("Wayland"));
    QString display = qEnvironmentVariable(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    if (display.isEmpty() && wayland)
        display = QStringLiteral("wayland-0");
    return QStringLiteral("Χάθηκε η οθόνη: η σύνδεση με την οθόνη %1 έκλεισε (πλατφόρμα %2).\n"
                          "Το πρόγραμμα χρειάζεται οθόνη· ξεκίνησέ το ξανά μέσα από την "
                          "επιφάνεια εργασίας.\n")
        .arg(quoted(display), wayland ? QStringLiteral("wayland") : QStringLiteral("xcb"));
}

std::atomic<void (*)()> displayLostHook{nullptr};

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::unique_lock lock(mutex);
    if (connectionLost(text)) {
        std::fputs(lostDisplayMessage(text).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // What must be kept is kept first; the windows cannot be run down without a display.
        if (void (*hook)() = displayLostHook.load())
            hook();
        std::_Exit(1);
    }
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::fputs(noDisplayMessage().toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // Straight out: the application is half made, nothing of it may run down.
        std::_Exit(1);
    }
    // A fatal message is not held, since Qt aborts once the handler returns and a held one would
    // be lost.
    if (type == QtFatalMsg || !holding) {
        lock.unlock();
        previous(type, context, text);
        return;
    }
    // Each warning that names a plugin replaces the note before it, so after failures of xcb and
    // then wayland the text speaks of wayland.
    if (const QString name = pluginNameIn(text); !name.isEmpty()) {
        triedPlatform = name;
        pluginMissing = text.contains(QLatin1String("Could not find"));
    }
    // The category is copied because the context is only sure to last for this call; file, line
    // and function are let go.
    held.push_back({type, QByteArray(context.category), text});
}

} // namespace

DisplayGuard::DisplayGuard() {
    // Held across the installing, so a message from another thread waits in holdOrFail until
    // previous is set.
    std::lock_guard lock(mutex);
    holding = true;
    previous = qInstallMessageHandler(holdOrFail);
}

// release() takes the mutex itself, and std::mutex cannot be locked twice by one thread, so the
// lock here comes after it.
DisplayGuard::~DisplayGuard() {
    release();
    std::lock_guard lock(mutex);
    qInstallMessageHandler(previous);
}

// A second call finds holding false and does nothing, as when the destructor follows an explicit
// release.
void DisplayGuard::release() {
    std::vector<HeldMessage> messages;
    {
        std::lock_guard lock(mutex);
        if (!holding)
            return;
        holding = false;
        // Swapped out so that they are passed on without the lock, in the order they came.
        messages.swap(held);
    }
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        previous(m.type, context, m.text);
    }
}

void SetDisplayLostHook(void (*hook)()) {
    displayLostHook.store(hook);
}

// Qt reads the variable while the application is made, so this must come before it; the list is
// tried from left to right.
void PreferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}
