// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A pupil's name as the class record takes it: trimmed, 1 to 40 characters, no
// control characters, in Unicode NFC (so that "Ελένη" typed precomposed or
// decomposed is one pupil; the school's server normalises the same way). The same rule holds for
// the window that asks the name, for
// --pupil and for the writer, so a refused name is never stored anywhere.
struct PupilNameCheck {
    QString name;   // the trimmed name, when accepted
    QString reason; // a Greek sentence saying why not; empty when accepted
    bool accepted() const { return reason.isEmpty(); }
};

inline constexpr int MaxPupilNameLength = 40;

PupilNameCheck checkPupilName(const QString& typed);

// A class's name as the record keeps it: in NFC.
QString recordClassName(const QString& pupilClass);

// The key a removed pupil's tombstone keeps instead of the name: SHA-256 of the
// store's secret, the class and the name, in hex (the same as school-db-v2.sql's
// velmora_pupil_key).
QString pupilKey(const QString& secret, const QString& pupilClass, const QString& name);
