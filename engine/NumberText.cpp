// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <QLocale>
#include <cmath>
#include <limits>

// Turns numbers into text and text into numbers, independent of the user's locale. NumText is
// BlankText with its leading blank cut off. The two readers differ in strictness: TextValue takes
// whatever number the text begins with and falls back to 0, while TextToInt wants the whole text
// to be a number and otherwise gives nothing.
QString BlankText(double x) {
    if (x == 0)
        x = 0; // no "-0"
    // Whole numbers from 1E15 on are written out in full rather than in exponent
    // form, so that no text of a few characters can stand for a wide number.
    const bool wide = std::abs(x) >= 1e15 && x == std::trunc(x);
    // With 15 significant digits, 1E15 would come out as the five characters '1e+15'; 'f' without
    // decimals writes all 16 digits.
    const QString digits = QLocale::c().toString(x, wide ? 'f' : 'g', wide ? 0 : 15);
    return x >= 0 ? QLatin1Char(' ') + digits : digits;
}

QString NumText(std::optional<double> x) {
    if (!x)
        return QString();
    const QString text = BlankText(*x);
    return text.startsWith(QLatin1Char(' ')) ? text.mid(1) : text;
}

double TextValue(const QString& text, bool* ok) {
    QString packed;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            packed += c;

    // The longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
    QString number;
    qsizetype i = 0;
    // QChar::isDigit also accepts digits of other scripts, hence the limit to ASCII.
    const auto isDigit = [&](qsizetype at) {
        return at < packed.size() && packed[at].isDigit() && packed[at].unicode() < 128;
    };
    if (i < packed.size() && (packed[i] == QLatin1Char('+') || packed[i] == QLatin1Char('-')))
        number += packed[i++];
    bool anyDigit = false;
    while (isDigit(i)) {
        number += packed[i++];
        anyDigit = true;
    }
    if (i < packed.size() && packed[i] == QLatin1Char('.')) {
        number += packed[i++];
        while (isDigit(i)) {
            number += packed[i++];
            anyDigit = true;
        }
    }
    // No digit at all, as in '', '-' or 'abc', counts as 0 and as success; only overflow reports
    // failure.
    if (!anyDigit) {
        if (ok)
            *ok = true;
        return 0;
    }
    if (i < packed.size() && QStringLiteral("EeDd").contains(packed[i])) {
        // The exponent is gathered apart and joined only if a digit follows its sign, so '1E+' is
        // still 1. D is written as e: '1D2' gives 100.
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < packed.size() && (packed[j] == QLatin1Char('+') || packed[j] == QLatin1Char('-')))
            exponent += packed[j++];
        if (isDigit(j)) {
            while (isDigit(j))
                exponent += packed[j++];
            number += exponent;
        }
    }
    const double value = QLocale::c().toDouble(number);
    // '1E999' overflows to infinity, which is returned as 0 with *ok false.
    const bool fits = std::isfinite(value);
    if (ok)
        *ok = fits;
    return fits ? value : 0;
}

std::optional<qint16> TextToInt(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    QString number;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
        number += trimmed[i++];
    bool anyDigit = false;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c.unicode() < 128 && c.isDigit()) {
            anyDigit = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            // Any other character, an exponent letter or a second point included, refuses the
            // whole text: '12ab' and '1E2' give nothing here.
            return std::nullopt;
        }
        number += c;
    }
    if (!anyDigit)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok)
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding is half to even
    // The range is checked after rounding: 32767.4 gives 32767, but 32767.5 becomes 32768 and is
    // refused.
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}
