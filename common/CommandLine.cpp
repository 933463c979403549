// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Options that QApplication itself takes from the command line; they pass through untouched.
const char* const qtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "style",         "stylesheet", "session",
    "display",      "geometry",           "name",          "title"};
// These take no value, so the word after one of them is read on its own; a name moved between the
// two lists would swallow or strand the next argument.
const char* const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// One letter takes one dash and a longer name two, so h gives -h and help gives --help, in the
// error texts and the usage lines alike.
QString dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Why a write failed, in Greek: the C library would say it in English.
QString writeErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("δεν υπάρχει άλλος χώρος στη συσκευή");
    case EBADF:
        return QStringLiteral("η έξοδος είναι κλειστή");
    case EPIPE:
        return QStringLiteral("η έξοδος έκλεισε από την άλλη άκρη");
    case EIO:
        return QStringLiteral("σφάλμα εισόδου/εξόδου της συσκευής");
    case EFBIG:
        return QStringLiteral("το αρχείο έφτασε το μέγιστο μέγεθός του");
    case EDQUOT:
        return QStringLiteral("εξαντλήθηκε το όριο χώρου του χρήστη");
    default:
        return QStringLiteral("σφάλμα συστήματος %1").arg(error);
    }
}

} // namespace

void NameProgram(const QString& program, const QString& desktopFileName) {
    QCoreApplication::setApplicationName(program);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.org"));
    QGuiApplication::setDesktopFileName(desktopFileName);
}

void AddQtOwnOptions(QCommandLineParser& parser) {
    // Qt's own options are written with one dash (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : qtValueOptions) {
        // The value name is what makes the parser expect a value: without it, offscreen in
        // -platform offscreen would count as a positional argument and ParseCommandLine would
        // refuse it.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("τιμή"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QStringList CommandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Uses parse(), which, unlike process(), neither prints nor ends the program, so the caller
// chooses how to report the error. Unknown options are reported before leftover arguments, and
// only the first of either is named.
QString ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments) {
    if (!parser.parse(arguments)) {
        // A failed parse without unknown names is another kind of misuse, such as an option left
        // without its value, and gets the general text.
        const QStringList unknown = parser.unknownOptionNames();
        return unknown.isEmpty()
                   ? QStringLiteral("λάθος χρήση επιλογής")
                   : QStringLiteral("άγνωστη επιλογή «%1»").arg(dashed(unknown.first()));
    }
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("περιττό όρισμα «%1»").arg(parser.positionalArguments().first());
    return {};
}

// Descriptions start in the same place in both layouts: two spaces, column characters, two spaces.
// With column 10, "-h, --help" is exactly 10 long and shares its line with its description; one
// character more and the description moves to the next line, behind 14 spaces.
QString OptionLines(const QList<QCommandLineOption>& shown, int column) {
    QString text;
    for (const QCommandLineOption& option : shown) {
        QStringList names;
        for (const QString& name : option.names())
            names << dashed(name);
        QString left = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += QLatin1Char(' ') + option.valueName();
        if (left.size() > column)
            text += QStringLiteral("  %1\n  %2  %3\n")
                        .arg(left, QString(column, QLatin1Char(' ')), option.description());
        else
            text += QStringLiteral("  %1  %2\n").arg(left, -column).arg(option.description());
    }
    return text;
}

QString VersionText(const QString& program) {
    return QStringLiteral("%1 %2\n"
                          "Άδεια: GPL-3.0-or-later (GNU General Public License, έκδοση 3 "
                          "ή νεότερη)\n<https://www.gnu.org/licenses/gpl-3.0.html>\n"
                          "Είναι ελεύθερο λογισμικό: μπορείτε να το αλλάξετε και να το "
                          "αναδιανείμετε.\n"
                          "Δεν παρέχεται καμία εγγύηση, στο βαθμό που επιτρέπει ο νόμος.\n")
        .arg(program, QCoreApplication::applicationVersion());
}

// Flushed here, since an error of a buffered write shows only then.
namespace {

// Not SIG_IGN: a handler is reset at exec, so the commands started from here
// (ALSA's "| command" sinks among them) still end on a broken pipe as they expect.
void brokenPipe(int) {}

// Standard output was closed when the program started: an answer printed there
// reaches nobody, though /dev/null now holds its place.
bool outputClosed = false;

} // namespace

void KeepStandardStreamsSafe() {
    // Goes upwards because open() gives the lowest free descriptor: with the lower ones already
    // filled, the new one normally lands on fd itself.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            if (fd == STDOUT_FILENO)
                outputClosed = true;
            const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    struct sigaction action = {};
    // A handler that does nothing stops the signal from ending the program; the write then fails
    // with EPIPE, which writeErrorText can put in words.
    action.sa_handler = brokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

namespace {

// Compares beginnings only, so the varying rest of a message does not matter; an entry cut too
// short would hide other messages too.
bool meansNothing(const QString& message) {
    static const char* const notes[] = {
        "This plugin does not support ", // propagateSizeHints(), raise() ... offscreen
        "QStandardPaths: XDG_RUNTIME_DIR not set",
        "QStandardPaths: runtime directory",
        "QSpiApplication::keyEventError",
        "QSpiApplication::notifyKeyboardListenerCallback with no queued key",
    };
    for (const char* note : notes)
        if (message.startsWith(QLatin1String(note)))
            return true;
    return false;
}

void printOrDrop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg && type != QtCriticalMsg && meansNothing(message))
        return;
    std::fputs(
        (qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit().constData(),
        stderr);
}

} // namespace

// A DisplayGuard keeps the handler it finds as the one to pass messages on to, so this belongs
// before the guard; called during its life, it would push the guard's handler out.
void QuietQtMessages() {
    qInstallMessageHandler(printOrDrop);
}

bool PrintText(std::FILE* stream, const QString& text) {
    // With /dev/null in place of a closed output the write would succeed, so the failure has to be
    // told from the flag.
    if (stream == stdout && outputClosed)
        return false;
    // Cleared so that PrintAnswer does not read the error of some earlier call.
    errno = 0;
    const bool written = std::fputs(text.toLocal8Bit().constData(), stream) >= 0;
    // The flush stands first so that it runs even when fputs failed; ferror also catches an error
    // the stream has kept from an earlier write.
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

// An answer on standard output that could not be written is an error: said on
// standard error, exit status 1. Where standard error fails too, the status says it.
int PrintAnswer(const QString& program, const QString& text, const QString& what) {
    if (PrintText(stdout, text))
        return 0;
    // Taken before the next PrintText, which sets errno to 0.
    const int error = errno;
    PrintText(stderr, QStringLiteral("%1: δεν γράφτηκε %2 στην τυπική έξοδο: %3\n")
                          .arg(program, what, writeErrorText(error)));
    return 1;
}

int RefuseCommandLine(const QString& program, const QString& error, const QString& usage) {
    PrintText(stderr, QStringLiteral("%1: %2\n\n").arg(program, error) + usage);
    return 2;
}
