// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Period.h"
#include "Skills.h"
#include "TeacherStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QPagedPaintDevice;

// One A4 page about one pupil for the parents: the name, the class and the
// period, the exercises begun and finished, the progress chart, the skills
// in words and figures, and the teacher's own note. Black text, DejaVu Sans
// embedded, readable printed in black and white.
class ParentSheet {
public:
    // Reads what the page shows from the store; the note from the teacher's settings.
    static ParentSheet gather(TeacherStore& store, const QString& pupilClass,
                              const QString& pupilId, const Period& period);

    QString pupilName;
    QString pupilClass;
    Period period;
    int begun = 0;
    int finished = 0;
    QList<WeekSummary> weeks;
    skills::Tally skills;
    QString note;
    QDateTime made = QDateTime::currentDateTime();

    bool paint(QPagedPaintDevice& device) const;
    // Whole or not at all (WholeFile): a Greek sentence in *error, the system's
    // own words in *detail, for standard error only.
    bool writePdf(const QString& path, QString* error, QString* detail = nullptr) const;
};

// The teacher's free note on a pupil, for the parents' page. It is kept in the
// teacher's own settings (readable by that account alone), not in the class
// record, whose tables the pupils' machines share.
namespace PupilNotes {
QString read(const QString& pupilId);
void write(const QString& pupilId, const QString& note);
} // namespace PupilNotes
