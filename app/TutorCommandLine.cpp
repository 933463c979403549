// SPDX-License-Identifier: GPL-3.0-or-later
#include "TutorCommandLine.h"

#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

// Turns the command line into either an exit code or a filled StartChoices. One list of options
// feeds both the parser and the help text, so an option put in that list is accepted and listed
// alike. A parse error is dealt with first, then help, then version, and the choices are written
// only past these three. The rule that --send needs --outbox is checked last, with the choices
// already written, so a caller must look at the returned code before it uses them.
QString usage(const QList<QCommandLineOption>& shown) {
    return QStringLiteral("Χρήση: velmora [επιλογή]\n"
                          "Δάσκαλος της κάθετης διαίρεσης για τους μαθητές του Δημοτικού.\n"
                          "\nΕπιλογές:\n") +
           OptionLines(shown, 18);
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char* argv[], StartChoices& choices) {
    const QString program = QStringLiteral("velmora");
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
    // An option declared above but left out here would be neither known to the parser nor listed
    // in the help, and isSet would stay false for it.
    const QList<QCommandLineOption> shown = {
        help,   version,       allDigitKeys, onScreenKeypad, highContrast, speak, speakSlowly,
        record, recordService, pupilClass,   pupil,          outbox,       send};
    QCommandLineParser parser;
    for (const QCommandLineOption& option : shown)
        parser.addOption(option);
    // Whatever this adds goes to the parser and not into shown, so usage() does not list it.
    AddQtOwnOptions(parser);
    const QString error = ParseCommandLine(parser, CommandLineArguments(argc, argv));
    // The refusal stands before the help: where the parser reports an error, a --help on the same
    // line is not answered.
    if (!error.isEmpty())
        return RefuseCommandLine(program, error, usage(shown));
    // With both -h and -v given, the help wins. Neither answer touches choices.
    if (parser.isSet(help))
        return PrintAnswer(program, usage(shown), QStringLiteral("η βοήθεια"));
    if (parser.isSet(version))
        return PrintAnswer(program, VersionText(program), QStringLiteral("η έκδοση"));
    choices.allDigitKeys = parser.isSet(allDigitKeys);
    choices.onScreenKeypad = parser.isSet(onScreenKeypad);
    choices.highContrast = parser.isSet(highContrast);
    choices.speakSlowly = parser.isSet(speakSlowly);
    // Asking for slow speech asks for speech: --speak-slowly alone sets both fields, --speak alone
    // leaves speakSlowly false. main turns the voice on by this field, so without the first half
    // --speak-slowly would stay silent.
    choices.speak = parser.isSet(speakSlowly) || parser.isSet(speak);
    // None of these four options has a default value, so one that is not given leaves an empty
    // string. One given twice yields its last value.
    choices.record.recordFile = parser.value(record);
    choices.record.recordService = parser.value(recordService);
    choices.record.className = parser.value(pupilClass);
    choices.record.pupilName = parser.value(pupil);
    choices.outbox = parser.isSet(outbox);
    choices.sendOutbox = parser.isSet(send);
    // main looks at sendOutbox only inside its outbox branch, so a lone --send would otherwise
    // open the usual window and send nothing.
    if (choices.sendOutbox && !choices.outbox)
        return RefuseCommandLine(program, QStringLiteral("Το --send θέλει και το --outbox."),
                                 usage(shown));
    // No value means go on starting. main tests whether there is a value, not what it is, so an
    // exit code of 0 ends the program too.
    return std::nullopt;
}
