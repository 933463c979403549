// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TeacherStore.h"

#include <QList>
#include <QString>

class QChart;

// A pupil's practice over the weeks: the mistakes of each kind stacked in a
// bar per week, the exercises begun as a line over them, and the share of
// quotient positions right at the first digit on its own axis (0-100 %).
// Over more than a year the bars are months, so that each stays readable.
namespace WeeklyChart {

struct Bucket {
    QString label;
    WeekSummary sums;
};

// The weeks as the chart shows them: weeks, or months beyond 53 weeks.
QList<Bucket> buckets(const QList<WeekSummary>& weeks);

QChart* make(const QList<WeekSummary>& weeks, const QString& title);

// The chart's figures in words, for a screen reader: "εβδομάδα 30/11/26: 2
// ασκήσεις, 50% σωστά με την πρώτη, 2 λάθη; …".
QString figures(const QList<WeekSummary>& weeks);

// The least height of a view of the chart at which Qt Charts draws the right
// axis's title whole: on a shorter axis it cuts the title to "σωστά με την π…".
int minimumHeight(const QFont& font);

} // namespace WeeklyChart
