// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A pupil's name as the class record takes it: trimmed, 1 to 40 characters, no
// control characters. The same rule holds for the window that asks the name, for
// --pupil and for the writer, so a refused name is never stored anywhere.
struct PupilNameCheck {
    QString name;   // the trimmed name, when accepted
    QString reason; // a Greek sentence saying why not; empty when accepted
    bool accepted() const { return reason.isEmpty(); }
};

inline constexpr int MaxPupilNameLength = 40;

PupilNameCheck checkPupilName(const QString& typed);
