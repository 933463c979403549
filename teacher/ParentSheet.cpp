// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParentSheet.h"

#include "WholeFile.h"

#include "SkillsPanel.h"
#include "WeeklyChart.h"

#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <cmath>

namespace {

// Tenths of a millimetre: A4 upright less 10 mm on every side.
constexpr int pageWidth = 1900;
constexpr int pageHeight = 2770;

// The size is set in pixels, not points, because pixels follow the painter's scale: after the
// scaling in paint() one unit is a tenth of a millimetre, so 44 gives letters of about 4.4 mm on
// any device resolution.
QFont sheetFont(int tenthsOfMm, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(tenthsOfMm);
    font.setBold(bold);
    return font;
}

QString exercisesText(int n) {
    return n == 1 ? QStringLiteral("1 άσκηση") : QStringLiteral("%1 ασκήσεις").arg(n);
}

// Text wrapped into the width from `top`; answers the next free line's top.
int paragraph(QPainter& p, int top, const QString& text, const QFont& font, int left = 0) {
    // The font must be set before measuring, since boundingRect() measures with the painter's
    // current font.
    p.setFont(font);
    // The room is a whole page high whatever `top` is, so the height measured is that of the full
    // wrapped text, not of what is left on the page. Nothing here starts a second page.
    const QRect room(left, top, pageWidth - left, pageHeight);
    const QRect used = p.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    p.drawText(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return top + used.height();
}

// ~/.config/velmora/velmora-teacher-notes.conf
#define NOTES_SETTINGS QStringLiteral("velmora"), QStringLiteral("velmora-teacher-notes")

} // namespace

// Collects everything paint() needs, so that drawing never goes back to the store. The same period
// goes to each of the store's reads, which keeps the counts, the chart and the skills about the
// same days.
ParentSheet ParentSheet::gather(TeacherStore& store, const QString& pupilClass,
                                const QString& pupilId, const Period& period) {
    ParentSheet sheet;
    sheet.pupilClass = pupilClass;
    sheet.period = period;
    // The summary is picked out of the table of the whole class. When no row has this id, the name
    // stays empty and both counts stay 0.
    for (const PupilSummary& row : store.classTable(pupilClass, period))
        if (row.id == pupilId) {
            sheet.pupilName = row.name;
            sheet.begun = row.begun;
            sheet.finished = row.finished;
        }
    sheet.weeks = store.weeks(pupilId, period);
    sheet.skills = store.skills(pupilClass, pupilId, period);
    sheet.note = PupilNotes::read(pupilId);
    return sheet;
}

// Lays the page out from top to bottom: `top` is the next free line, and each block moves it on by
// its own height and gap. A block added or resized therefore shifts those below it, and the note's
// box takes up the difference.
bool ParentSheet::paint(QPagedPaintDevice& device) const {
    QPainter p;
    if (!p.begin(&device))
        return false;
    // Maps the layout's units onto the printable area. At 300 dots per inch, 190 mm are about 2244
    // pixels, so one unit becomes about 1.18 pixels; a device with another resolution gets the
    // same page from the same numbers.
    const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    p.scale(area.width() / pageWidth, area.height() / pageHeight);
    p.setPen(Qt::black);

    int top = paragraph(p, 0, QStringLiteral("Η πρόοδος στη διαίρεση"), sheetFont(44, true));
    top = paragraph(p, top + 20, pupilName, sheetFont(64, true));
    top = paragraph(p, top + 10, QStringLiteral("Τάξη %1, %2").arg(pupilClass, period.label()),
                    sheetFont(34));
    top = paragraph(p, top + 10,
                    QStringLiteral("Άρχισε %1 και τελείωσε %2.")
                        .arg(exercisesText(begun),
                             finished == 1 ? QStringLiteral("τη μία") : QString::number(finished)),
                    sheetFont(34));

    // The chart, laid out at screen size and drawn to its place, its text text.
    const int chartHeight = 720;
    {
        QGraphicsScene scene;
        QChart* chart = WeeklyChart::make(weeks, QStringLiteral("Ανά εβδομάδα"));
        // The scene owns the chart from here and deletes it at the end of this block.
        scene.addItem(chart);
        // The same shape as the place on the page: 900 by 900 * 720 / 1900, about 341. render()
        // keeps proportions, so another shape would leave empty strips beside or below the chart.
        // Everything in it is drawn about 2.1 times larger, its letters too.
        const QSizeF size(900, 900.0 * chartHeight / pageWidth);
        chart->resize(size);
        scene.setSceneRect(QRectF(QPointF(0, 0), size));
        scene.render(&p, QRectF(0, top + 20, pageWidth, chartHeight), QRectF(QPointF(0, 0), size));
    }
    top += 20 + chartHeight + 30;

    top = paragraph(p, top, QStringLiteral("Τι δυσκολεύει"), sheetFont(40, true));
    // An empty list has two meanings, told apart below: no exercises in the period at all, or
    // exercises without a mistake that comes back.
    QStringList words = skills.pupilSentences();
    if (words.isEmpty())
        words << (skills.exercises() == 0
                      ? QStringLiteral("Καμία άσκηση στην περίοδο.")
                      : QStringLiteral("Κανένα λάθος δεν επαναλαμβάνεται στην περίοδο."));
    for (const QString& sentence : words)
        top = paragraph(p, top + 8, QStringLiteral("• ") + sentence, sheetFont(32));

    top = paragraph(p, top + 30, QStringLiteral("Σωστά με την πρώτη προσπάθεια"),
                    sheetFont(40, true));
    p.setFont(sheetFont(30));
    const QList<skills::Tally::Share> shares = skills.shares();
    const int rowHeight = 42;
    for (int i = 0; i < shares.size(); ++i) {
        const skills::Tally::Share& s = shares[i];
        // Three columns share the row: the skill's name from 10 to 1200, the percentage ending at
        // 1500 and the number of tries ending at 1890. The figures are aligned right so that their
        // digits stand under each other.
        const QRect row(0, top + 8 + i * rowHeight, pageWidth, rowHeight);
        if (i % 2)
            p.fillRect(row, QColor(0xee, 0xee, 0xee));
        p.drawText(row.adjusted(10, 0, -700, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   skills::skillName(s.skill));
        // 100.0 makes the division one of doubles; 2 right out of 3 tries gives 66.67, printed as
        // 67%.
        p.drawText(QRect(1200, row.top(), 300, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(std::lround(100.0 * s.right / s.tries)));
        p.drawText(QRect(1500, row.top(), 390, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   s.tries == 1 ? QStringLiteral("1 φορά")
                                : QStringLiteral("%1 φορές").arg(s.tries));
    }
    // Moves past the table by the same figures the rows used: 5 skills take 8 + 5 * 42 + 30 = 248
    // units.
    top += 8 + static_cast<int>(shares.size()) * rowHeight + 30;

    // The teacher's note, or lines to write one by hand.
    const int footerTop = pageHeight - 60;
    top = paragraph(p, top, QStringLiteral("Σημείωση του δασκάλου"), sheetFont(40, true));
    // The box fills what is left, ending 30 units above the footer: (top + 10) + (footerTop - top
    // - 40) = footerTop - 30. Once `top` passes footerTop - 240 the least height of 200 takes
    // over.
    const QRect box(0, top + 10, pageWidth, std::max(200, footerTop - top - 40));
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(box);
    p.setPen(Qt::black);
    if (!note.trimmed().isEmpty()) {
        p.setFont(sheetFont(32));
        p.drawText(box.adjusted(20, 15, -20, -15), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   note.trimmed());
    } else {
        p.setPen(QPen(Qt::gray, 2));
        for (int y = box.top() + 90; y < box.bottom() - 20; y += 90)
            p.drawLine(box.left() + 20, y, box.right() - 20, y);
        p.setPen(Qt::black);
    }

    p.setFont(sheetFont(26));
    p.drawText(QRect(0, footerTop, pageWidth, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Velmora — %1").arg(made.toString(QStringLiteral("dd/MM/yyyy"))));
    // The result of end() is the answer, so writePdf() also learns of a failure that shows only
    // when the painter closes.
    return p.end();
}

// Drawn in memory, then written whole or not at all (WholeFile).
bool ParentSheet::writePdf(const QString& path, QString* error, QString* detail) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        // The writer lives only in this block, so it is finished with the buffer before the bytes
        // are read below.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Velmora — %1").arg(pupilName));
        writer.setCreator(QStringLiteral("velmora-teacher"));
        // The resolution changes only how finely positions are rounded, not the layout. The 10 mm
        // margins do matter: A4 less them is 190 by 277 mm, the 1900 by 2770 units that paint()
        // counts on.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        drawn = paint(writer);
    }
    WholeFile::Failure failure;
    // A page that was not drawn never reaches WholeFile::write(), so a file already at `path`
    // stays as it was.
    if (!drawn)
        failure.reason = QStringLiteral("δεν σχεδιάστηκε");
    else if (WholeFile::write(path, buffer.data(), &failure))
        return true;
    if (error)
        *error = WholeFile::message(QStringLiteral("Η σελίδα"), path, failure);
    if (detail)
        *detail = failure.detail;
    return false;
}

namespace PupilNotes {

// A pupil without a note gives an empty string, for which paint() draws the writing lines.
QString read(const QString& pupilId) {
    const QSettings settings(NOTES_SETTINGS);
    return settings.value(QStringLiteral("notes/%1").arg(pupilId)).toString();
}

// A note of blanks alone removes the key, so clearing the text leaves no entry behind. Any other
// note is kept as typed, outer spaces included; paint() trims it for the page.
void write(const QString& pupilId, const QString& note) {
    QSettings settings(NOTES_SETTINGS);
    if (note.trimmed().isEmpty())
        settings.remove(QStringLiteral("notes/%1").arg(pupilId));
    else
        settings.setValue(QStringLiteral("notes/%1").arg(pupilId), note);
    // Must come before the permissions are set: it puts the file on the disk, and the first note
    // would otherwise have no file to set them on.
    settings.sync();
    // What a teacher writes of a child is for that account alone.
    QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace PupilNotes
