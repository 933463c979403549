// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeacherCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* const qtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "style",         "stylesheet", "session",
    "display",      "geometry",           "name",          "title"};
const char* const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString usage(const QList<QCommandLineOption>& shown) {
    QString text = QStringLiteral(
        "Χρήση: velmora-teacher [επιλογή]\n"
        "Οι ασκήσεις διαίρεσης της τάξης, όπως τις κράτησε το Velmora: ο πίνακας της τάξης,\n"
        "η πρόοδος κάθε μαθητή, η επανάληψη μιας άσκησης στον πίνακα, αναφορά και CSV.\n"
        "\nΕπιλογές:\n");
    for (const QCommandLineOption& option : shown) {
        QStringList names;
        for (const QString& name : option.names())
            names << dashed(name);
        QString left = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += QLatin1Char(' ') + option.valueName();
        text += QStringLiteral("  %1  %2\n").arg(left, -26).arg(option.description());
    }
    text += QStringLiteral("\nΜε --csv ή --report το πρόγραμμα γράφει το αρχείο και τελειώνει, "
                           "χωρίς παράθυρο.\n");
    return text;
}

} // namespace

std::optional<int> AnswerTeacherCommandLine(int argc, char* argv[], TeacherChoices& choices) {
    QCoreApplication::setApplicationName(QStringLiteral("velmora-teacher"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.org"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_TEACHER_APP_ID));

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
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("γράφει την αναφορά της τάξης σε PDF"),
                                    QStringLiteral("ΑΡΧΕΙΟ.pdf"));
    const QList<QCommandLineOption> shown = {help, version, record, service, pupilClass,
                                             from, to,      csv,    report};
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption& option : shown)
        parser.addOption(option);
    for (const char* name : qtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("τιμή"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QString error;
    const auto day = [&](const QCommandLineOption& option, QDate& out) {
        if (!parser.isSet(option))
            return;
        out = QDate::fromString(parser.value(option), Qt::ISODate);
        if (!out.isValid() && error.isEmpty())
            error = QStringLiteral("η μέρα «%1» δεν είναι της μορφής ΕΕΕΕ-ΜΜ-ΗΗ")
                        .arg(parser.value(option));
    };
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        error = unknown.isEmpty()
                    ? QStringLiteral("λάθος χρήση επιλογής")
                    : QStringLiteral("άγνωστη επιλογή «%1»").arg(dashed(unknown.first()));
    } else if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("περιττό όρισμα «%1»").arg(parser.positionalArguments().first());
    } else {
        day(from, choices.from);
        day(to, choices.to);
        if (error.isEmpty() && choices.from.isValid() && choices.to.isValid() &&
            choices.from > choices.to)
            error = QStringLiteral("η μέρα --from είναι μετά τη μέρα --to");
        if (error.isEmpty() && parser.isSet(record) && parser.isSet(service))
            error = QStringLiteral("δώστε --record ή --record-service, όχι και τα δύο");
    }
    if (!error.isEmpty()) {
        print(stderr, QStringLiteral("velmora-teacher: %1\n\n").arg(error) + usage(shown));
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout, usage(shown));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout,
              QStringLiteral("velmora-teacher %1\n"
                             "Άδεια: GPL-3.0-or-later (GNU General Public License, έκδοση 3 "
                             "ή νεότερη)\n<https://www.gnu.org/licenses/gpl-3.0.html>\n"
                             "Είναι ελεύθερο λογισμικό: μπορείτε να το αλλάξετε και να το "
                             "αναδιανείμετε.\n"
                             "Δεν παρέχεται καμία εγγύηση, στο βαθμό που επιτρέπει ο νόμος.\n")
                  .arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    choices.recordFile = parser.value(record);
    choices.recordService = parser.value(service);
    choices.pupilClass = parser.value(pupilClass);
    choices.csv = parser.value(csv);
    choices.report = parser.value(report);
    return std::nullopt;
}
