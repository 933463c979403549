// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClassRecordListener.h"
#include "ExerciseRecord.h"
#include "Tutor.h"

#include <optional>

// The tutor driven by a script, its exercise kept by the class record's own
// listener on the lesson, as the record keeps it: keypad digits, "B" for Back,
// "H" for Help; an exercise not worked to its end is left, as a pupil leaves it.
class RecordedPupil {
public:
    explicit RecordedPupil(Tutor& t)
        : t(t), listener({QStringLiteral("Δ2"), QStringLiteral("Ελένη"), QStringLiteral("lab-01"),
                          QStringLiteral("1.0")},
                         [this](const ExerciseRecord& r) { kept = r; }) {
        t.engine().setListener(&listener);
    }
    ~RecordedPupil() { t.engine().setListener(nullptr); }

    ExerciseRecord work(const QString& dividend, const QString& divisor, const QString& script) {
        kept.reset();
        t.begin(dividend, divisor);
        for (QChar c : script) {
            if (c == QLatin1Char('B'))
                t.click(t.board().Cmd_back);
            else if (c == QLatin1Char('H'))
                t.click(t.board().Cmd_Help);
            else if (c != QLatin1Char(' '))
                t.type(QString(c));
        }
        if (!kept)
            listener.leaveExercise();
        if (!kept)
            qFatal("the class record kept nothing");
        return *kept;
    }

private:
    Tutor& t;
    ClassRecordListener listener;
    std::optional<ExerciseRecord> kept;
};
