// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilRecordsSheet.h"

#include <QDateTime>
#include <QHash>

namespace PupilRecordsSheet {

namespace {

// Built on the first call and shared afterwards. A column without an entry here is no error:
// greek() then shows the record's own name for it.
const QHash<QString, QString>& headings() {
    static const QHash<QString, QString> map = {
        {QStringLiteral("class"), QStringLiteral("Τάξη")},
        {QStringLiteral("name"), QStringLiteral("Μαθητής")},
        {QStringLiteral("added_at"), QStringLiteral("Στην τάξη από")},
        {QStringLiteral("exercise_id"), QStringLiteral("Κωδικός άσκησης")},
        {QStringLiteral("machine"), QStringLiteral("Υπολογιστής")},
        {QStringLiteral("version"), QStringLiteral("Έκδοση")},
        {QStringLiteral("started_at"), QStringLiteral("Άρχισε")},
        {QStringLiteral("ended_at"), QStringLiteral("Τελείωσε")},
        {QStringLiteral("mode"), QStringLiteral("Αριθμοί")},
        {QStringLiteral("dividend_digits"), QStringLiteral("Ψηφία διαιρετέου")},
        {QStringLiteral("divisor_digits"), QStringLiteral("Ψηφία διαιρέτη")},
        {QStringLiteral("pace"), QStringLiteral("Ρυθμός")},
        {QStringLiteral("dividend"), QStringLiteral("Διαιρετέος")},
        {QStringLiteral("divisor"), QStringLiteral("Διαιρέτης")},
        {QStringLiteral("quotient"), QStringLiteral("Πηλίκο")},
        {QStringLiteral("remainder"), QStringLiteral("Υπόλοιπο")},
        {QStringLiteral("finished"), QStringLiteral("Ολοκληρώθηκε")},
        {QStringLiteral("quotient_digits"), QStringLiteral("Ψηφία πηλίκου")},
        {QStringLiteral("too_large"), QStringLiteral("Πολύ μεγάλο πηλίκο")},
        {QStringLiteral("too_small"), QStringLiteral("Πολύ μικρό πηλίκο")},
        {QStringLiteral("refused_product_digits"), QStringLiteral("Λάθη γινομένου")},
        {QStringLiteral("refused_difference_digits"), QStringLiteral("Λάθη διαφοράς")},
        {QStringLiteral("backs"), QStringLiteral("Πίσω")},
        {QStringLiteral("helps"), QStringLiteral("Βοήθεια")},
        {QStringLiteral("seconds"), QStringLiteral("Χρόνος (δευτ.)")},
        {QStringLiteral("seq"), QStringLiteral("Βήμα")},
        {QStringLiteral("ms"), QStringLiteral("Χιλιοστά από την αρχή")},
        {QStringLiteral("kind"), QStringLiteral("Τι έκανε")},
        {QStringLiteral("place"), QStringLiteral("Θέση")},
        {QStringLiteral("typed"), QStringLiteral("Έγραψε")},
        {QStringLiteral("expected"), QStringLiteral("Σωστό ψηφίο")},
        {QStringLiteral("taken"), QStringLiteral("Γράφτηκε")},
    };
    return map;
}

// The record's words, column by column; 1 and 0 of a yes-or-no column are "ναι" and "όχι".
const QHash<QString, QHash<QString, QString>>& words() {
    // Shared by the two yes-or-no columns below. It has to stand before the map, which copies it
    // while being built.
    static const QHash<QString, QString> yesNo = {{QStringLiteral("1"), QStringLiteral("ναι")},
                                                  {QStringLiteral("0"), QStringLiteral("όχι")}};
    // The outer key is the column, the inner one the recorded word, because the same word can mean
    // different things: "typed" is a value of "mode" here, but also a column of its own, whose
    // values have no entry and pass unchanged.
    static const QHash<QString, QHash<QString, QString>> map = {
        {QStringLiteral("mode"),
         {{QStringLiteral("typed"), QStringLiteral("του μαθητή")},
          {QStringLiteral("random"), QStringLiteral("τυχαίοι")}}},
        {QStringLiteral("pace"),
         {{QStringLiteral("slow"), QStringLiteral("αργός")},
          {QStringLiteral("normal"), QStringLiteral("κανονικός")},
          {QStringLiteral("fast"), QStringLiteral("γρήγορος")}}},
        {QStringLiteral("kind"),
         {{QStringLiteral("quotient"), QStringLiteral("ψηφίο πηλίκου")},
          {QStringLiteral("product"), QStringLiteral("ψηφίο γινομένου")},
          {QStringLiteral("difference"), QStringLiteral("ψηφίο διαφοράς")},
          {QStringLiteral("back"), QStringLiteral("Πίσω")},
          {QStringLiteral("help"), QStringLiteral("Βοήθεια")}}},
        {QStringLiteral("finished"), yesNo},
        {QStringLiteral("taken"), yesNo},
    };
    return map;
}

// Goes by the ending alone, so added_at, started_at and ended_at all count, and a new column of
// times needs only the same ending. A column with that ending that holds something else would
// still go through localTime().
bool isTime(const QString& column) {
    return column.endsWith(QLatin1String("_at"));
}

// The record's UTC time in this machine's zone, as a Greek spreadsheet reads a date and time.
QString localTime(const QString& recorded) {
    // The text must carry its offset, as one without it would be read as local time already. Where
    // clocks are two hours ahead of UTC, 2026-12-01T08:05:09.250Z becomes 01/12/2026 10:05:09; the
    // milliseconds are dropped. Text that is no time, an empty one included, goes back unchanged,
    // so nothing recorded is lost.
    const QDateTime time = QDateTime::fromString(recorded, Qt::ISODateWithMs);
    if (!time.isValid())
        return recorded;
    return time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

// Expects the column names in the first record and answers as many rows as it was given, in the
// same order and with the same cells. Only the wording changes, so the result can be written out
// just like the records themselves.
QList<QStringList> greek(const QList<QStringList>& records) {
    if (records.isEmpty())
        return {};
    // The names are kept as recorded, because the rows below are translated by them and not by the
    // Greek headings.
    const QStringList columns = records.first();
    QList<QStringList> rows;
    QStringList header;
    // The second argument of value() is what comes back when the name is not found, so an unknown
    // column keeps its heading.
    for (const QString& column : columns)
        header << headings().value(column, column);
    rows << header;
    // Starts after the names; records with names alone give a table of just the header.
    for (const QStringList& record : records.mid(1)) {
        QStringList row;
        for (qsizetype i = 0; i < record.size(); ++i) {
            // value() answers an empty string past the end of the names, where an index would go
            // out of bounds. A record longer than the header thus keeps its extra cells,
            // untranslated.
            const QString column = columns.value(i);
            const QString& value = record[i];
            // Times are tried first, then the columns with a word list; the rest, such as numbers
            // and names, pass as they are. Within a word list an unknown word also stays: "fast"
            // under "pace" becomes "γρήγορος", while a pace not listed is shown as recorded.
            if (isTime(column))
                row << localTime(value);
            else if (const auto found = words().constFind(column); found != words().cend())
                row << found->value(value, value);
            else
                row << value;
        }
        rows << row;
    }
    return rows;
}

} // namespace PupilRecordsSheet
