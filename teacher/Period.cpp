// SPDX-License-Identifier: GPL-3.0-or-later
#include "Period.h"

#include "RecordJson.h"

#include <QTimeZone>
#include <QVariant>

// Works out ranges of days, turns them into text bounds and a label, and reads stored times back.
// A week runs from Monday to Sunday: on a Wednesday, day 3, it goes from 2 days back to 4 days
// ahead.
Period Period::thisWeek(QDate today) {
    return {today.addDays(1 - today.dayOfWeek()), today.addDays(7 - today.dayOfWeek())};
}

Period Period::thisMonth(QDate today) {
    const QDate first(today.year(), today.month(), 1);
    // The day before the next month's first is right for months of any length.
    return {first, first.addMonths(1).addDays(-1)};
}

QDateTime recordTime(const QVariant& value) {
    // A null value gives an invalid time.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QString Period::fromText() const {
    if (!first.isValid())
        return QStringLiteral("0001-01-01T00:00:00.000+00:00");
    return recordTimeText(first.startOfDay());
}

QString Period::toText() const {
    if (!last.isValid())
        return QStringLiteral("9999-12-31T23:59:59.999+00:00");
    // The upper bound is exclusive, so it is the start of the day after the last, which takes in
    // the whole last day.
    return recordTimeText(last.addDays(1).startOfDay());
}

QString Period::label() const {
    const QString format = QStringLiteral("dd/MM/yyyy");
    if (!first.isValid() && !last.isValid())
        return QStringLiteral("όλες οι μέρες");
    if (!first.isValid())
        return QStringLiteral("έως %1").arg(last.toString(format));
    if (!last.isValid())
        return QStringLiteral("από %1").arg(first.toString(format));
    return QStringLiteral("από %1 έως %2").arg(first.toString(format), last.toString(format));
}
