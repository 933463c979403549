// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassReport.h"

#include "WholeFile.h"

#include "ClassTableModel.h"
#include "WeeklyChart.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// The page is drawn in tenths of a millimetre: A4 landscape less its margins.
constexpr int pageWidth = 2770;
constexpr int pageHeight = 1900;
// Follows from the 10 mm margins in a4Landscape(): 297 by 210 mm less 20 mm each way leaves 277 by
// 190. On another layout paint() stretches this grid to the printable area, with its own factor
// for width and for height.
constexpr int headerHeight = 200;
constexpr int footerTop = 1840;
constexpr int tableHeaderHeight = 150;
constexpr int rowHeight = 70;
constexpr int nameWidth = 470;
constexpr int notesWidth = 1500;

// The size is in pixels, not points, because paint() scales the painter so that one unit is a
// tenth of a millimetre. A point size would depend on the device's resolution instead.
QFont reportFont(int tenthsOfMm, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(tenthsOfMm);
    font.setBold(bold);
    return font;
}

// The sum fits exactly: 200 + 150 + 21 * 70 = 1820, and 1840 - 20 = 1820. A taller row or one more
// row per page stops the build here unless another height gives way.
static_assert(headerHeight + tableHeaderHeight + ClassReport::rowsPerPage * rowHeight <=
                  footerTop - 20,
              "the table's last row reaches the footer");

// The name and the day take what they need; the figures share the rest.
constexpr int dayWidth = 250;

int columnLeft(int column) {
    if (column == 0)
        return 0;
    // With 13 columns this is (2770 - 470 - 250) / 11 = 186, rounded down, so the last column ends
    // at 2766, four units short of the page's edge.
    const int other = (pageWidth - nameWidth - dayWidth) / (ClassTableModel::ColumnCount - 2);
    int left = nameWidth + (column - 1) * other;
    // The columns after the day move right by what it takes beyond an ordinary one: LastDay starts
    // at 842, and the next at 470 + 3 * 186 + 64 = 1092, which is 842 + 250.
    if (column > ClassTableModel::LastDay)
        left += dayWidth - other;
    return left;
}

int columnWidth(int column) {
    // For the last column this asks columnLeft() for ColumnCount, one past the end, which gives
    // the table's right edge.
    return columnLeft(column + 1) - columnLeft(column);
}

// A name of up to 40 characters whole in its cell: on two lines where it
// does not fit one, in a smaller letter where two are not enough. Greek
// registers put the surname first, so a cut name loses the first name.
void paintName(QPainter& painter, const QRect& cell, const QString& name) {
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    for (int size = 32; size >= 14; size -= 2) {
        painter.setFont(reportFont(size));
        const QRect need = painter.boundingRect(cell, flags, name);
        // The width is checked too, since a single long word cannot wrap and may stick out at the
        // side. If nothing fits, the loop ends with size 14 set and the name is drawn in that. The
        // painter's font is left changed for the caller.
        if (need.height() <= cell.height() && need.width() <= cell.width())
            break;
    }
    painter.drawText(cell, flags, name);
}

} // namespace

ClassReport ClassReport::gather(TeacherStore& store, const QString& pupilClass,
                                const Period& period) {
    ClassReport report;
    report.pupilClass = pupilClass;
    report.period = period;
    report.rows = store.classTable(pupilClass, period);
    // Filled in the order of rows, because paintChartPage() looks up a pupil's weeks by the same
    // index. Reordering rows alone afterwards would put charts under the wrong names.
    for (const PupilSummary& row : report.rows)
        report.weeks << store.weeks(row.id, period);
    return report;
}

QList<QStringList> ClassReport::tableRows() const {
    QList<QStringList> out;
    QStringList header;
    for (int c = 0; c < ClassTableModel::ColumnCount; ++c)
        header << ClassTableModel::headerText(c);
    out << header;
    for (const PupilSummary& row : rows) {
        QStringList cells;
        // Uses cellText(), not displayText() as the printed table does, so the day goes out in ISO
        // form.
        for (int c = 0; c < ClassTableModel::ColumnCount; ++c)
            cells << ClassTableModel::cellText(row, c);
        out << cells;
    }
    // What the figures count, under the table after an empty row.
    out << QStringList{};
    for (const QString& note : ClassTableModel::countingNotes())
        out << QStringList{note};
    return out;
}

int ClassReport::tablePages() const {
    // Rounds up: 21 pupils take one page, 22 take two. An empty class still gets one page, where
    // paintTablePage() says that it has no pupils.
    return std::max<int>(1, (static_cast<int>(rows.size()) + rowsPerPage - 1) / rowsPerPage);
}

int ClassReport::pageCount() const {
    // The charts start on a page of their own after the table. With 22 pupils that is 2 + 11 = 13
    // pages; with none, the single table page.
    return tablePages() + (static_cast<int>(rows.size()) + chartsPerPage - 1) / chartsPerPage;
}

void ClassReport::paintFooter(QPainter& painter, int page) const {
    painter.setFont(reportFont(28));
    painter.setPen(Qt::black);
    const QRect footer(0, footerTop, pageWidth, pageHeight - footerTop);
    // The three values go into one arg() call, which fills the places in a single pass, so a class
    // name that contains something like %2 is not itself filled in.
    painter.drawText(
        footer, Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Velmora — τάξη %1, %2 — %3")
            .arg(pupilClass, period.label(), made.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Σελίδα %1 από %2").arg(page).arg(pageCount()));
}

void ClassReport::paintTablePage(QPainter& painter, int page) const {
    painter.setPen(Qt::black);
    painter.setFont(reportFont(60, true));
    painter.drawText(QRect(0, 0, pageWidth, 90), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Η τάξη %1").arg(pupilClass));
    painter.setFont(reportFont(36));
    painter.drawText(QRect(0, 100, pageWidth, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Ασκήσεις διαίρεσης, %1").arg(period.label()));

    // What the figures count, beside the title on every table page.
    painter.setFont(reportFont(24));
    // The notes take 50 units apiece from the top of the page. The three of countingNotes() end at
    // 150, above the table at 200; more than four would run into it.
    int noteTop = 0;
    for (const QString& note : ClassTableModel::countingNotes()) {
        painter.drawText(QRect(pageWidth - notesWidth, noteTop, notesWidth, 50),
                         Qt::AlignRight | Qt::AlignVCenter, note);
        noteTop += 50;
    }

    int top = headerHeight;
    painter.setFont(reportFont(28, true));
    painter.fillRect(QRect(0, top, pageWidth, tableHeaderHeight), QColor(0xe8, 0xe8, 0xe8));
    for (int c = 0; c < ClassTableModel::ColumnCount; ++c)
        painter.drawText(QRect(columnLeft(c) + 10, top, columnWidth(c) - 20, tableHeaderHeight),
                         (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter |
                             Qt::TextWordWrap,
                         ClassTableModel::headerText(c));
    top += tableHeaderHeight;
    painter.setFont(reportFont(32));
    // Pages count from 1, so page 2 starts at row index 21.
    const int first = (page - 1) * rowsPerPage;
    const int last = std::min<int>(static_cast<int>(rows.size()), first + rowsPerPage);
    for (int r = first; r < last; ++r) {
        // Counted from the page's first row, so that the shading starts the same way on each page
        // although rowsPerPage is odd.
        if ((r - first) % 2)
            painter.fillRect(QRect(0, top, pageWidth, rowHeight), QColor(0xf4, 0xf4, 0xf4));
        for (int c = 1; c < ClassTableModel::ColumnCount; ++c)
            painter.drawText(QRect(columnLeft(c) + 10, top, columnWidth(c) - 20, rowHeight),
                             Qt::AlignRight | Qt::AlignVCenter,
                             ClassTableModel::displayText(rows[r], c));
        paintName(painter, QRect(10, top, nameWidth - 20, rowHeight), rows[r].name);
        // paintName() leaves its own size set, and the next row's figures need 32 again.
        painter.setFont(reportFont(32));
        top += rowHeight;
    }
    painter.setPen(QPen(Qt::gray, 3));
    painter.drawLine(0, top, pageWidth, top);
    // Back to black after the grey line, for the sentence that an empty class gets below it.
    painter.setPen(Qt::black);
    if (rows.isEmpty())
        painter.drawText(QRect(0, top, pageWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Η τάξη δεν έχει μαθητές."));
}

void ClassReport::paintChartPage(QPainter& painter, int page) const {
    // The page number is that of the whole report, so the table's pages come off first. With two
    // of them, page 3 starts at pupil 0 and page 4 at pupil 2.
    const int first = (page - tablePages() - 1) * chartsPerPage;
    // 1840 / 2 - 20 = 900. The charts sit at 0 and 920 and the second ends at 1820, clear of the
    // footer.
    const int height = footerTop / chartsPerPage - 20;
    for (int i = 0; i < chartsPerPage && first + i < rows.size(); ++i) {
        const int index = first + i;
        const PupilSummary& row = rows[index];
        QGraphicsScene scene;
        QChart* chart = WeeklyChart::make(
            weeks[index],
            QStringLiteral("Πρόοδος: %1 (%2)")
                .arg(row.name, row.begun == 1 ? QStringLiteral("1 άσκηση")
                                              : QStringLiteral("%1 ασκήσεις").arg(row.begun)));
        // The scene takes ownership of the chart and deletes it at the end of this turn of the
        // loop.
        scene.addItem(chart);
        // Laid out at screen size, so its fonts and margins have the proportions
        // of the window's chart, then drawn to its place on the page.
        const QSizeF size(1100, 1100.0 * height / pageWidth);
        chart->resize(size);
        scene.setSceneRect(QRectF(QPointF(0, 0), size));
        // Source and target have the same proportions, 1100 to about 357 and 2770 to 900, so the
        // chart fills its place without bands at the sides.
        scene.render(&painter, QRectF(0, i * (height + 20), pageWidth, height),
                     QRectF(QPointF(0, 0), size));
    }
}

bool ClassReport::paint(QPagedPaintDevice& device) const {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = pageCount();
    for (int page = 1; page <= pages; ++page) {
        // begin() has already opened the first page, so a new one is asked for from the second on.
        // Asking for it on page 1 too would leave a blank sheet in front.
        if (page > 1 && !device.newPage())
            return false;
        painter.save();
        // Tenths of a millimetre from the printable area's corner.
        const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
        // At 300 dots per inch, 277 mm are about 3272 pixels, a scale of about 1.18. The save and
        // restore around each page keep the scales from multiplying.
        painter.scale(area.width() / pageWidth, area.height() / pageHeight);
        if (page <= tablePages())
            paintTablePage(painter, page);
        else
            paintChartPage(painter, page);
        paintFooter(painter, page);
        painter.restore();
    }
    return painter.end();
}

QPageLayout ClassReport::a4Landscape() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// Drawn in memory first: Qt's PDF engine writing to the file itself left an
// empty file on a full disk and said nothing.
QByteArray ClassReport::pdf(const QPageLayout& layout, int resolution) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner block so that it is gone before the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Velmora — η τάξη %1").arg(pupilClass));
        writer.setCreator(QStringLiteral("velmora-teacher"));
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        // The empty array is the sign of failure that writePdf() looks for; pages already drawn
        // are dropped.
        if (!paint(writer))
            return {};
    }
    return buffer.data();
}

bool ClassReport::writePdf(const QString& path, QString* error, QString* detail) const {
    return writePdf(path, a4Landscape(), 300, error, detail);
}

bool ClassReport::writePdf(const QString& path, const QPageLayout& layout, int resolution,
                           QString* error, QString* detail) const {
    const QByteArray bytes = pdf(layout, resolution);
    WholeFile::Failure failure;
    // Nothing was drawn, so WholeFile::write() is not called and the path is left alone. The
    // failure then carries a reason but no system detail set here.
    if (bytes.isEmpty())
        failure.reason = QStringLiteral("οι σελίδες της δεν σχεδιάστηκαν");
    else if (WholeFile::write(path, bytes, &failure))
        return true;
    // Either pointer may be null, and neither is written to when the file was saved.
    if (error)
        *error = WholeFile::message(QStringLiteral("Η αναφορά"), path, failure);
    if (detail)
        *detail = failure.detail;
    return false;
}
