// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvFile.h"

#include "WholeFile.h"

#include <QRegularExpression>

namespace CsvFile {

namespace {

// A number as the program writes one ("-3", "15", "2.5"): a spreadsheet reads it
// as a number, never as a formula.
bool plainNumber(const QString& value) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(value).hasMatch();
}

QString field(QString value) {
    // Anything else that starts as a formula would run as one in a spreadsheet
    // ("=2+3", "=1+HYPERLINK(…)", "-1+2", "@SUM(…)", a tab or a carriage return
    // first): the apostrophe keeps it text.
    if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front()) &&
        !plainNumber(value))
        value.prepend(QLatin1Char('\''));
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char(';')) ||
        value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n')) ||
        value.contains(QLatin1Char('\r'))) {
        value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

} // namespace

QByteArray text(const QList<QStringList>& rows, QChar separator) {
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& value : row)
            fields << field(value);
        out += fields.join(separator).toUtf8();
        out += "\r\n";
    }
    return out;
}

bool write(const QString& path, const QList<QStringList>& rows, QString* error, QChar separator,
           QString* detail) {
    WholeFile::Failure failure;
    if (WholeFile::write(path, text(rows, separator), &failure))
        return true;
    if (error)
        *error = WholeFile::message(QStringLiteral("Το αρχείο"), path, failure);
    if (detail)
        *detail = failure.detail;
    return false;
}

} // namespace CsvFile
