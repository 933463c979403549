// SPDX-License-Identifier: GPL-3.0-or-later
#include "Feedback.h"

QString CuePath(const QString& directory, const QString& fileName) {
    // Plain concatenation on purpose: no cleaning, so the caller's directory is kept verbatim.
    return directory + QStringLiteral("/sound/") + fileName;
}
