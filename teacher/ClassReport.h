// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Period.h"
#include "TeacherStore.h"

#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

// A class's report for a parents' meeting or the school's file: the class
// table, then each pupil's chart, on A4 in landscape, with the period and the
// page numbers on every page. The same pages go to a PDF file and to a printer.
class ClassReport {
public:
    // Reads what the report shows from the store.
    static ClassReport gather(TeacherStore& store, const QString& pupilClass, const Period& period);

    QString pupilClass;
    Period period;
    QList<PupilSummary> rows;        // in the order the table shows them
    QList<QList<WeekSummary>> weeks; // one per row
    QDateTime made = QDateTime::currentDateTime();

    // The class table as CSV rows: the headers, then one row per pupil.
    QList<QStringList> tableRows() const;

    int pageCount() const;
    // Draws every page on the device (a QPdfWriter or a QPrinter), which the
    // caller has set to A4; answers false when the device could not be drawn on.
    bool paint(QPagedPaintDevice& device) const;
    // The whole PDF, on the given page layout; empty if it could not be drawn.
    QByteArray pdf(const QPageLayout& layout, int resolution) const;
    // Writes the PDF whole or not at all (WholeFile), on A4 in landscape unless a
    // layout is given; when it fails, a Greek sentence in *error and the system's
    // own words in *detail, for standard error only.
    bool writePdf(const QString& path, QString* error, QString* detail = nullptr) const;
    bool writePdf(const QString& path, const QPageLayout& layout, int resolution, QString* error,
                  QString* detail = nullptr) const;
    static QPageLayout a4Landscape();

    // As many rows as fit between the table's header and the page's footer.
    static constexpr int rowsPerPage = 21;
    static constexpr int chartsPerPage = 2;

private:
    void paintFooter(QPainter& painter, int page) const;
    void paintTablePage(QPainter& painter, int page) const;
    void paintChartPage(QPainter& painter, int page) const;
    int tablePages() const;
};
