// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The days a teacher looks at: from the start of `first` to the end of `last`,
// local dates; an empty date leaves that side open.
struct Period {
    QDate first;
    QDate last;

    static Period thisWeek(QDate today);
    static Period thisMonth(QDate today);
    static Period all() { return {}; }

    // The bounds as the store compares them: [from, to) in UTC, ISO 8601 text
    // with its offset, as the record writes its times.
    QString fromText() const;
    QString toText() const;
    // "όλες οι μέρες", "από 01/12/2026 έως 24/12/2026" and the like.
    QString label() const;
};

// A time read back from either store: QDateTime from PostgreSQL, text from SQLite.
QDateTime recordTime(const QVariant& value);
