// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table written as CSV for spreadsheets: UTF-8 with a byte-order mark, so
// that Greek opens right in LibreOffice Calc and elsewhere, fields separated by
// a comma or, for a spreadsheet set to Greek (whose lists are separated by ";"),
// a semicolon, quoted where they hold either, a quote or a line break, lines
// ended by CR LF. A field that a spreadsheet would take for a formula gets a
// leading apostrophe.
namespace CsvFile {

QByteArray text(const QList<QStringList>& rows, QChar separator = QLatin1Char(','));
// Writes the whole file or nothing (WholeFile): when it fails, a Greek sentence
// in *error and the system's own words in *detail, for standard error only.
bool write(const QString& path, const QList<QStringList>& rows, QString* error,
           QChar separator = QLatin1Char(','), QString* detail = nullptr);

} // namespace CsvFile
