// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cerrno>
#include <cstdio>

namespace {

// Options that QApplication itself takes from the command line; they pass through untouched.
const char* const qtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "style",         "stylesheet", "session",
    "display",      "geometry",           "name",          "title"};
// Kept apart from the list above because these take no value: declared with one, the parser would
// swallow the argument that follows.
const char* const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// One character gets one dash, a longer name two: h becomes -h, help becomes --help. An unknown
// option typed with one dash, such as -foo, is therefore reported as --foo.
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
    // Other errors keep their number, so the message still tells them apart.
    default:
        return QStringLiteral("σφάλμα συστήματος %1").arg(error);
    }
}

QString usage(const QList<QCommandLineOption>& shown) {
    // 18 is the width of the names' column. --on-screen-keypad fills it exactly and keeps its
    // description on the same line; --record-service with its value takes 22 and does not.
    return QStringLiteral("Χρήση: velmora [επιλογή]\n"
                          "Δάσκαλος της κάθετης διαίρεσης για τους μαθητές του Δημοτικού.\n"
                          "\nΕπιλογές:\n") +
           OptionLines(shown, 18);
}

} // namespace

// These setters are static and work before an application object exists. Call this before
// VersionText, which reads the version back from Qt.
void NameProgram(const QString& program, const QString& desktopFileName) {
    QCoreApplication::setApplicationName(program);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.org"));
    QGuiApplication::setDesktopFileName(desktopFileName);
}

// The dash mode holds for the whole parser, the caller's options included: -high-contrast is
// accepted like --high-contrast, while short options cannot be joined, since -hv is read as one
// option named hv.
void AddQtOwnOptions(QCommandLineParser& parser) {
    // Qt's own options are written with one dash (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : qtValueOptions) {
        // The value's name is what makes the parser expect a value, so that in -platform offscreen
        // the second word is not taken for an argument left over.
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

// Decodes by the locale, without needing an application object. The program's own name stays
// first, where the parser expects it and skips it.
QStringList CommandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments) {
    // parse() only reports failure, where process() would print Qt's own message and end the
    // program; the caller thus chooses the wording and the exit code.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Parsing can also fail with no unknown name, for example when --record comes last without
        // its value; that gets the general message. Of several unknown options the first is named.
        return unknown.isEmpty()
                   ? QStringLiteral("λάθος χρήση επιλογής")
                   : QStringLiteral("άγνωστη επιλογή «%1»").arg(dashed(unknown.first()));
    }
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("περιττό όρισμα «%1»").arg(parser.positionalArguments().first());
    // Empty means success, and callers test for just that, so each failure above must return some
    // text.
    return {};
}

QString OptionLines(const QList<QCommandLineOption>& shown, int column) {
    QString text;
    for (const QCommandLineOption& option : shown) {
        QStringList names;
        for (const QString& name : option.names())
            names << dashed(name);
        QString left = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += QLatin1Char(' ') + option.valueName();
        // Both forms start the description after column + 4 characters: two spaces, the names'
        // column and two more. Names exactly as long as the column still share the line; one
        // character more moves the description to the next.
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
bool PrintText(std::FILE* stream, const QString& text) {
    // Cleared so that PrintAnswer does not report an older error if this write fails without
    // setting errno.
    errno = 0;
    const bool written = std::fputs(text.toLocal8Bit().constData(), stream) >= 0;
    // The flush stands first so that it runs even when fputs failed. On a full device fputs may
    // succeed into the buffer, and the flush then brings the error out.
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

// An answer on standard output that could not be written is an error: said on
// standard error, exit status 1. Where standard error fails too, the status says it.
int PrintAnswer(const QString& program, const QString& text, const QString& what) {
    if (PrintText(stdout, text))
        return 0;
    // Copied before the next PrintText, which sets errno back to 0.
    const int error = errno;
    PrintText(stderr, QStringLiteral("%1: δεν γράφτηκε %2 στην τυπική έξοδο: %3\n")
                          .arg(program, what, writeErrorText(error)));
    return 1;
}

int RefuseCommandLine(const QString& program, const QString& error, const QString& usage) {
    PrintText(stderr, QStringLiteral("%1: %2\n\n").arg(program, error) + usage);
    // Different from the 1 of an answer that could not be written, so a script can tell the two
    // apart. The status is the same whether or not the message got through.
    return 2;
}

std::optional<int> AnswerCommandLine(int argc, char* argv[], StartChoices& choices) {
    const QString program = QStringLiteral("velmora");
    // Comes before parsing because the answer to --version needs the version set here.
    NameProgram(program, QStringLiteral(VELMORA_APP_ID));

    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("δείχνει αυτή τη βοήθεια"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("δείχνει την έκδοση και την άδεια"));
    const QCommandLineOption allDigitKeys(
        QStringLiteral("all-digit-keys"),
        QStringLiteral("δέχεται τα ψηφία από όλο το πληκτρολόγιο, χωρίς Num Lock"));
    const QCommandLineOption onScreenKeypad(QStringLiteral("on-screen-keypad"),
                                            QStringLiteral("ανοίγει πληκτρολόγιο στην οθόνη"));
    const QCommandLineOption highContrast(QStringLiteral("high-contrast"),
                                          QStringLiteral("γράφει τα κείμενα με υψηλή αντίθεση"));
    const QCommandLineOption speak(QStringLiteral("speak"),
                                   QStringLiteral("ο δάσκαλος λέει φωναχτά ό,τι δείχνει"));
    const QCommandLineOption speakSlowly(QStringLiteral("speak-slowly"),
                                         QStringLiteral("ο δάσκαλος μιλά, και αργά"));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("κρατά το αρχείο της τάξης στο αρχείο SQLite ΑΡΧΕΙΟ"),
        QStringLiteral("ΑΡΧΕΙΟ"));
    const QCommandLineOption recordService(
        QStringLiteral("record-service"),
        QStringLiteral("κρατά το αρχείο της τάξης στην υπηρεσία PostgreSQL ΟΝΟΜΑ"),
        QStringLiteral("ΟΝΟΜΑ"));
    const QCommandLineOption pupilClass(QStringLiteral("class"),
                                        QStringLiteral("η τάξη του αρχείου, για παράδειγμα Δ2"),
                                        QStringLiteral("ΟΝΟΜΑ"));
    const QCommandLineOption pupil(
        QStringLiteral("pupil"),
        QStringLiteral("ο μαθητής που δουλεύει, χωρίς το παράθυρο που ρωτά το όνομα"),
        QStringLiteral("ΟΝΟΜΑ"));
    const QCommandLineOption outbox(
        QStringLiteral("outbox"),
        QStringLiteral("δείχνει, χωρίς παράθυρο, τι περιμένει να σταλεί στο αρχείο της τάξης"));
    const QCommandLineOption send(QStringLiteral("send"),
                                  QStringLiteral("με το --outbox: το στέλνει τώρα"));
    // One list serves both the parser and the usage text, so an option added here is accepted and
    // explained together. Its order is the order of the help.
    const QList<QCommandLineOption> shown = {
        help,   version,       allDigitKeys, onScreenKeypad, highContrast, speak, speakSlowly,
        record, recordService, pupilClass,   pupil,          outbox,       send};
    QCommandLineParser parser;
    for (const QCommandLineOption& option : shown)
        parser.addOption(option);
    AddQtOwnOptions(parser);
    const QString error = ParseCommandLine(parser, CommandLineArguments(argc, argv));
    // Errors come before the answers: --help beside an unknown option is refused with 2. With both
    // --help and --version, the help is printed.
    if (!error.isEmpty())
        return RefuseCommandLine(program, error, usage(shown));
    if (parser.isSet(help))
        return PrintAnswer(program, usage(shown), QStringLiteral("η βοήθεια"));
    if (parser.isSet(version))
        return PrintAnswer(program, VersionText(program), QStringLiteral("η έκδοση"));
    choices.allDigitKeys = parser.isSet(allDigitKeys);
    choices.onScreenKeypad = parser.isSet(onScreenKeypad);
    choices.highContrast = parser.isSet(highContrast);
    choices.speakSlowly = parser.isSet(speakSlowly);
    // --speak-slowly alone turns speech on too, so speakSlowly is not set without speak.
    choices.speak = parser.isSet(speak) || choices.speakSlowly;
    // An option not given yields an empty string here and in the next three; one given twice
    // yields its last value.
    choices.record.recordFile = parser.value(record);
    choices.record.recordService = parser.value(recordService);
    choices.record.className = parser.value(pupilClass);
    choices.record.pupilName = parser.value(pupil);
    choices.outbox = parser.isSet(outbox);
    choices.sendOutbox = parser.isSet(send);
    // --outbox alone is accepted and lists without sending. This check comes after choices is
    // filled, so a caller must look at the returned code before using them.
    if (choices.sendOutbox && !choices.outbox)
        return RefuseCommandLine(program, QStringLiteral("Το --send θέλει και το --outbox."),
                                 usage(shown));
    // No exit code: the program goes on to start with these choices.
    return std::nullopt;
}
