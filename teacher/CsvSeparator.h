// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

// The separator of the teacher's CSV files, as the teacher chose it last: a comma, the default,
// or a semicolon for a spreadsheet set to Greek (Excel there splits a line at ";" and opens a
// comma-separated file as one column). Kept in the teacher's own
// $XDG_CONFIG_HOME/velmora/velmora-teacher.conf, [csv] separator=comma|semicolon.
namespace CsvSeparator {

QChar remembered();
// False when the choice could not be kept (the file not writable); it still holds for this run.
bool remember(QChar separator);
// "comma" or "semicolon" as the command line and the file spell them; a null QChar for others.
QChar fromName(const QString& name);
QString settingsPath();

} // namespace CsvSeparator
