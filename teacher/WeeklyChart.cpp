// SPDX-License-Identifier: GPL-3.0-or-later
#include "WeeklyChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFontMetrics>
#include <QLineSeries>
#include <QLocale>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace WeeklyChart {

namespace {

// Folds a pupil's weekly sums into bars and gives them out twice, as a Qt chart and as a Greek
// sentence, so that both tell the same numbers. make and figures each take the raw weeks and pass
// them through buckets, which decides between weeks and months; the weeks must come in date order,
// because only neighbours are merged. Nothing is kept between calls, and the caller owns the chart
// that make returns. minimumHeight measures the very title that make puts on the percent axis,
// hence one constant for both.
const QString shareTitle = QStringLiteral("σωστά με την πρώτη");

} // namespace

// 53 weeks still give weekly bars; 54 turn to months. A week belongs to the month of its Monday,
// so one that begins on 30 November counts wholly in November.
QList<Bucket> buckets(const QList<WeekSummary>& weeks) {
    QList<Bucket> out;
    const bool byMonth = weeks.size() > 53;
    const QLocale greek(QLocale::Greek);
    for (const WeekSummary& week : weeks) {
        const QString label = byMonth ? greek.toString(week.monday, QStringLiteral("LLL yyyy"))
                                      : week.monday.toString(QStringLiteral("dd/MM/yy"));
        // A label unlike the last one opens a new bar with a copy of the week, whose monday stays
        // that of the bar's first week. Weeks of one month share a label and go on to the sums
        // below.
        if (out.isEmpty() || out.last().label != label) {
            out.append({label, week});
            continue;
        }
        // Each count that the chart or the figures read has to be added here, or a month would
        // show its first week's value alone.
        WeekSummary& sums = out.last().sums;
        sums.exercises += week.exercises;
        sums.quotientPlaces += week.quotientPlaces;
        sums.rightFirstTime += week.rightFirstTime;
        sums.tooLarge += week.tooLarge;
        sums.tooSmall += week.tooSmall;
        sums.refusedQuotientDigits += week.refusedQuotientDigits;
        sums.refusedProductDigits += week.refusedProductDigits;
        sums.refusedDifferenceDigits += week.refusedDifferenceDigits;
    }
    return out;
}

QString figures(const QList<WeekSummary>& weeks) {
    const QList<Bucket> bars = buckets(weeks);
    if (bars.isEmpty())
        return QStringLiteral("Καμία άσκηση στην περίοδο.");
    // The same limit as in buckets: change both together, or months would be called weeks.
    const bool byMonth = weeks.size() > 53;
    QStringList parts;
    for (const Bucket& b : bars) {
        const WeekSummary& s = b.sums;
        const int mistakes = s.tooLarge + s.tooSmall + s.refusedQuotientDigits +
                             s.refusedProductDigits + s.refusedDifferenceDigits;
        QString text =
            QStringLiteral("%1 %2: %3")
                .arg(byMonth ? QStringLiteral("μήνας") : QStringLiteral("εβδομάδα"), b.label,
                     s.exercises == 1 ? QStringLiteral("1 άσκηση")
                                      : QStringLiteral("%1 ασκήσεις").arg(s.exercises));
        // Without quotient places there is no share to tell, and the division would be by zero. 1
        // right of 2 places gives 100.0 * 1 / 2 = 50.
        if (s.quotientPlaces)
            text += QStringLiteral(", %1% σωστά με την πρώτη")
                        .arg(std::lround(100.0 * s.rightFirstTime / s.quotientPlaces));
        text +=
            mistakes == 1 ? QStringLiteral(", 1 λάθος") : QStringLiteral(", %1 λάθη").arg(mistakes);
        parts << text;
    }
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QChart* make(const QList<WeekSummary>& weeks, const QString& title) {
    const QList<Bucket> bars = buckets(weeks);
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* tooLarge = new QBarSet(QStringLiteral("Πολύ μεγάλο πηλίκο"));
    auto* tooSmall = new QBarSet(QStringLiteral("Πολύ μικρό πηλίκο"));
    auto* zero = new QBarSet(QStringLiteral("Λάθος 0 στο πηλίκο"));
    auto* product = new QBarSet(QStringLiteral("Λάθη γινομένου"));
    auto* difference = new QBarSet(QStringLiteral("Λάθη διαφοράς"));
    tooLarge->setColor(QColor(0xd6, 0x27, 0x28));
    tooSmall->setColor(QColor(0xff, 0x7f, 0x0e));
    zero->setColor(QColor(0xbc, 0xbd, 0x22));
    product->setColor(QColor(0x94, 0x67, 0xbd));
    difference->setColor(QColor(0x8c, 0x56, 0x4b));
    auto* exercises = new QLineSeries;
    exercises->setName(QStringLiteral("Ασκήσεις"));
    exercises->setPen(QPen(QColor(0x1f, 0x77, 0xb4), 2.5));
    auto* share = new QLineSeries;
    share->setName(QStringLiteral("Σωστά με την πρώτη %"));
    share->setColor(QColor(0x2c, 0xa0, 0x2c));
    QPen sharePen(share->color(), 2.5);
    share->setPen(sharePen);
    // A week alone is a point without a line: a few weeks have their points marked.
    if (bars.size() <= 8)
        for (QLineSeries* line : {exercises, share}) {
            line->setPointsVisible(true);
            line->setMarkerSize(7);
        }

    QStringList labels;
    // Starts at 1 so that the axis has a height even when the counts are all 0.
    int highest = 1;
    for (int i = 0; i < bars.size(); ++i) {
        const WeekSummary& s = bars[i].sums;
        labels << bars[i].label;
        *tooLarge << s.tooLarge;
        *tooSmall << s.tooSmall;
        *zero << s.refusedQuotientDigits;
        *product << s.refusedProductDigits;
        *difference << s.refusedDifferenceDigits;
        // x is the bar's index, where the category axis centres that bar, so the point sits over
        // it.
        exercises->append(i, s.exercises);
        // A bar without quotient places gets no point instead of a false 0 %; the line runs
        // straight between its neighbours.
        if (s.quotientPlaces)
            share->append(i, 100.0 * s.rightFirstTime / s.quotientPlaces);
        // The mistakes are summed because they are stacked: the whole pile must fit under the top
        // of the axis.
        highest = std::max({highest, s.exercises,
                            s.tooLarge + s.tooSmall + s.refusedQuotientDigits +
                                s.refusedProductDigits + s.refusedDifferenceDigits});
    }
    // The series takes ownership of its sets, and the chart of the series and axes added to it.
    auto* stacked = new QStackedBarSeries;
    stacked->append({tooLarge, tooSmall, zero, product, difference});
    chart->addSeries(stacked);
    chart->addSeries(exercises);
    chart->addSeries(share);

    auto* x = new QBarCategoryAxis;
    x->append(labels);
    x->setLabelsAngle(labels.size() > 8 ? -90 : 0);
    auto* counts = new QValueAxis;
    // Whole numbers on the axis: a step of 1, 2, 5, 10, ... for about five lines.
    static constexpr int leads[] = {1, 2, 5};
    int step = 1;
    // The step walks 1, 2, 5, 10, 20, ... With highest 23, 23 / 1 = 23 and 23 / 2 = 11 are above
    // 5, and 23 / 5 = 4 stops at a step of 5.
    for (int k = 1, power = 1; highest / step > 5; ++k) {
        if (k % 3 == 0)
            power *= 10;
        step = leads[k % 3] * power;
    }
    // Rounded up to a whole step, so that the top of the axis is a tick too: (23 + 4) / 5 * 5 =
    // 25.
    highest = (highest + step - 1) / step * step;
    counts->setRange(0, highest);
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(step);
    counts->setLabelFormat(QStringLiteral("%d"));
    counts->setTitleText(QStringLiteral("πλήθος"));
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d%%"));
    percent->setTitleText(shareTitle);
    // Axes and series must both belong to the chart before they are attached to each other.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(counts, Qt::AlignLeft);
    chart->addAxis(percent, Qt::AlignRight);
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{stacked, exercises})
        series->attachAxis(x), series->attachAxis(counts);
    share->attachAxis(x);
    share->attachAxis(percent);
    return chart;
}

int minimumHeight(const QFont& font) {
    // The axis titles are bold; the axis is the view less the chart's margins,
    // its title, the legend and the week labels turned upright.
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics title(bold), labels(font);
    // The title runs along the upright axis, so its width is what the axis's height must hold.
    return title.horizontalAdvance(shareTitle) +
           labels.horizontalAdvance(QStringLiteral("00/00/00")) + 4 * labels.lineSpacing() + 110;
}

} // namespace WeeklyChart
