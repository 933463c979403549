// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Decimal text of a number with a leading blank for 0 and more, a minus sign
// otherwise; a point as separator whatever the locale; at most 15 significant
// digits, but whole numbers from 1E15 on written out in full.
QString BlankText(double x);

// BlankText without the leading blank; an empty number gives the empty text.
QString NumText(std::optional<double> x);

// The value of the leading numeric part of a text, blanks, tabs and line feeds
// ignored wherever they stand: '12ab' is 12, ' 1 2' is 12, '' is 0, '1E2' is 100.
// A value too large for a double sets *ok to false.
double TextValue(const QString& text, bool* ok = nullptr);

// A text read as a 16-bit integer: surrounding blanks, a sign and leading zeros
// allowed, a fraction rounded half to even; empty when it is not a number or
// lies outside the 16-bit range.
std::optional<qint16> TextToInt(const QString& text);
