// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilName.h"

#include <QCryptographicHash>

// Turns a typed name into the one form the record compares and hashes, or into a reason for
// refusal. Keys are hashed from exact bytes, so names and classes must be normalised here before
// pupilKey sees them.
PupilNameCheck checkPupilName(const QString& typed) {
    PupilNameCheck check;
    const QString name = typed.trimmed().normalized(QString::NormalizationForm_C);
    if (name.isEmpty()) {
        check.reason = QStringLiteral("Γράψε ένα όνομα.");
        return check;
    }
    // Characters, not UTF-16 units: a name in Greek or with an emoji counts as read.
    qsizetype length = 0;
    for (auto it = name.cbegin(); it != name.cend(); ++it) {
        char32_t c = it->unicode();
        // A valid pair counts once, so an emoji of two units adds 1; a lone surrogate stays as it
        // is and is refused below.
        if (it->isHighSurrogate() && it + 1 != name.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        // Other_Format takes in the zero-width joiner, so emoji joined by it are refused.
        const auto category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
            category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned) {
            check.reason = QStringLiteral("Το όνομα δεν μπορεί να έχει χαρακτήρες ελέγχου.");
            return check;
        }
        ++length;
    }
    if (length > MaxPupilNameLength) {
        check.reason =
            QStringLiteral("Το όνομα είναι πολύ μακρύ: έως %1 γράμματα.").arg(MaxPupilNameLength);
        return check;
    }
    check.name = name;
    return check;
}

QString recordClassName(const QString& pupilClass) {
    return pupilClass.normalized(QString::NormalizationForm_C);
}

QString pupilKey(const QString& secret, const QString& pupilClass, const QString& name) {
    // A checked name holds no newline, so the last one marks where it starts: class A with name BC
    // differs from class AB with name C.
    return QString::fromLatin1(
        QCryptographicHash::hash((secret + pupilClass + QLatin1Char('\n') + name).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
}
