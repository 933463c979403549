// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeacherCommandLine.h"

#include "CommandLine.h"
#include "CsvSeparator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

// Turns the program's arguments into TeacherChoices, or ends the run early with an exit code. The
// options are declared once and gathered in one list, which feeds both the parser and the help
// text of usage(). Parsing comes first, then the checks that need several options together, and
// the first error found is the one reported. An error wins over --help and --version, and those
// two win over normal work. The text choices are copied only when none of these has ended the run,
// and an empty result tells the caller to go on.
QString usage(const QList<QCommandLineOption>& shown) {
    QString text = QStringLiteral(
        "Χρήση: velmora-teacher [επιλογή]\n"
        "Οι ασκήσεις διαίρεσης της τάξης, όπως τις κράτησε το Velmora: ο πίνακας της τάξης,\n"
        "η πρόοδος κάθε μαθητή, η επανάληψη μιας άσκησης στον πίνακα, αναφορά και CSV.\n"
        "\nΕπιλογές:\n");
    text += OptionLines(shown, 26);
    text += QStringLiteral("\nΜε --csv, --report ή --sheet το πρόγραμμα γράφει το αρχείο και "
                           "τελειώνει, χωρίς παράθυρο.\n");
    return text;
}

} // namespace

// The dates and the separator are written into choices while they are being checked, so after a
// returned exit code choices may be half filled and is not for use.
std::optional<int> AnswerTeacherCommandLine(int argc, char* argv[], TeacherChoices& choices) {
    const QString program = QStringLiteral("velmora-teacher");
    NameProgram(program, QStringLiteral(VELMORA_TEACHER_APP_ID));

    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("δείχνει αυτή τη βοήθεια"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("δείχνει την έκδοση και την άδεια"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("η αποθήκη SQLite σε αυτό το αρχείο"),
                                    QStringLiteral("ΑΡΧΕΙΟ"));
    const QCommandLineOption service(QStringLiteral("record-service"),
                                     QStringLiteral("η αποθήκη PostgreSQL αυτής της υπηρεσίας"),
                                     QStringLiteral("ΟΝΟΜΑ"));
    const QCommandLineOption pupilClass(QStringLiteral("class"), QStringLiteral("η τάξη"),
                                        QStringLiteral("ΤΑΞΗ"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("από αυτή τη μέρα (ΕΕΕΕ-ΜΜ-ΗΗ)"),
                                  QStringLiteral("ΜΕΡΑ"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("έως και αυτή τη μέρα (ΕΕΕΕ-ΜΜ-ΗΗ)"),
                                QStringLiteral("ΜΕΡΑ"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("γράφει τον πίνακα της τάξης σε CSV"),
                                 QStringLiteral("ΑΡΧΕΙΟ"));
    const QCommandLineOption separator(
        QStringLiteral("csv-separator"),
        QStringLiteral("comma (κόμμα) ή semicolon (ερωτηματικό, για υπολογιστικά φύλλα στα "
                       "ελληνικά)· χωρίς αυτό, η τελευταία επιλογή του δασκάλου"),
        QStringLiteral("ΔΙΑΧΩΡΙΣΤΙΚΟ"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("γράφει την αναφορά της τάξης σε PDF"),
                                    QStringLiteral("ΑΡΧΕΙΟ.pdf"));
    const QCommandLineOption pupil(QStringLiteral("pupil"),
                                   QStringLiteral("ο μαθητής της τάξης, για το --sheet"),
                                   QStringLiteral("ΟΝΟΜΑ"));
    const QCommandLineOption sheet(QStringLiteral("sheet"),
                                   QStringLiteral("γράφει τη σελίδα του μαθητή για τους γονείς "
                                                  "σε PDF"),
                                   QStringLiteral("ΑΡΧΕΙΟ.pdf"));
    // An option left out of this list is neither parsed nor shown in the help; the order here is
    // the order handed to OptionLines().
    const QList<QCommandLineOption> shown = {help, version, record,    service, pupilClass, from,
                                             to,   csv,     separator, report,  pupil,      sheet};
    QCommandLineParser parser;
    for (const QCommandLineOption& option : shown)
        parser.addOption(option);
    // Added to the parser alone and not to the list, so Qt's own options are accepted but the help
    // does not show them.
    AddQtOwnOptions(parser);

    QString error = ParseCommandLine(parser, CommandLineArguments(argc, argv));
    // An option that was not given leaves its date null, which stands for an open end. A day the
    // calendar lacks, such as 30 February, is refused like a badly written one, and a second bad
    // day does not replace the first message.
    const auto day = [&](const QCommandLineOption& option, QDate& out) {
        if (!parser.isSet(option))
            return;
        out = QDate::fromString(parser.value(option), Qt::ISODate);
        if (!out.isValid() && error.isEmpty())
            error = QStringLiteral("η μέρα «%1» δεν είναι της μορφής ΕΕΕΕ-ΜΜ-ΗΗ")
                        .arg(parser.value(option));
    };
    if (error.isEmpty()) {
        day(from, choices.from);
        day(to, choices.to);
        // Compared only when both ends are given. The same day at both ends is accepted and means
        // that one day.
        if (error.isEmpty() && choices.from.isValid() && choices.to.isValid() &&
            choices.from > choices.to)
            error = QStringLiteral("η μέρα --from είναι μετά τη μέρα --to");
        // fromName() answers a null character for a name it does not know. Without the option the
        // field stays null as well, but then it is no error: it leaves the choice to the teacher's
        // last one.
        if (error.isEmpty() && parser.isSet(separator)) {
            choices.csvSeparator = CsvSeparator::fromName(parser.value(separator));
            if (choices.csvSeparator.isNull())
                error = QStringLiteral("το --csv-separator θέλει comma ή semicolon, όχι «%1»")
                            .arg(parser.value(separator));
        }
        if (error.isEmpty() && parser.isSet(record) && parser.isSet(service))
            error = QStringLiteral("δώστε --record ή --record-service, όχι και τα δύο");
        // Only this direction is checked: --pupil without --sheet passes.
        if (error.isEmpty() && parser.isSet(sheet) && !parser.isSet(pupil))
            error = QStringLiteral("το --sheet θέλει και τον μαθητή με --pupil");
    }
    if (!error.isEmpty())
        return RefuseCommandLine(program, error, usage(shown));
    if (parser.isSet(help))
        return PrintAnswer(program, usage(shown), QStringLiteral("η βοήθεια"));
    if (parser.isSet(version))
        return PrintAnswer(program, VersionText(program), QStringLiteral("η έκδοση"));
    // The parser gives an empty string for an option that was not set, and windowless() relies on
    // that to tell whether a file was asked for.
    choices.recordFile = parser.value(record);
    choices.recordService = parser.value(service);
    choices.pupilClass = parser.value(pupilClass);
    choices.csv = parser.value(csv);
    choices.report = parser.value(report);
    choices.pupil = parser.value(pupil);
    choices.sheet = parser.value(sheet);
    return std::nullopt;
}
