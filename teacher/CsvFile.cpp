// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvFile.h"

#include "WholeFile.h"

namespace CsvFile {

namespace {

QString field(QString value) {
    // A name starting with = + - @ would run as a formula in a spreadsheet.
    if (!value.isEmpty() && QStringLiteral("=+-@").contains(value.front()) &&
        !(value.size() > 1 && value.at(1).isDigit()))
        value.prepend(QLatin1Char('\''));
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

} // namespace

QByteArray text(const QList<QStringList>& rows) {
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& value : row)
            fields << field(value);
        out += fields.join(QLatin1Char(',')).toUtf8();
        out += "\r\n";
    }
    return out;
}

bool write(const QString& path, const QList<QStringList>& rows, QString* error, QString* detail) {
    WholeFile::Failure failure;
    if (WholeFile::write(path, text(rows), &failure))
        return true;
    if (error)
        *error = WholeFile::message(QStringLiteral("Το αρχείο"), path, failure);
    if (detail)
        *detail = failure.detail;
    return false;
}

} // namespace CsvFile
