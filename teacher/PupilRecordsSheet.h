// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

// A pupil's records (TeacherStore::pupilRecords: the record's own column names, times in
// ISO 8601 UTC) as a teacher reads them in a spreadsheet: Greek column headings, the times in
// the machine's own time zone as a Greek spreadsheet takes a date and time (dd/MM/yyyy
// HH:mm:ss), the record's words (mode, pace, kind, yes and no) in Greek. A column it does not
// know keeps its name and values.
namespace PupilRecordsSheet {

QList<QStringList> greek(const QList<QStringList>& records);

} // namespace PupilRecordsSheet
