// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassTableModel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>

// Holds the pupils' figures for one period, sorts them and hands them to a view, with the change
// from a second period when one is set. setRows() stores the rows and sorts them by the remembered
// column; data() then finds the pupil's earlier figures by id and adds the difference to the text.
// The static functions need no model: ClassReport calls them too, so the window, the CSV rows and
// the PDF share their headers and rounding. sortKey() lies under both the order and changeText(),
// and gives -1 where a day or a percentage is missing.
ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClassTableModel::setRows(QList<PupilSummary> rows) {
    beginResetModel();
    summaries = std::move(rows);
    endResetModel();
    // Runs after the reset has ended, because sort() sends its own layout signals. New rows thus
    // keep the order last chosen, or go by name if none was.
    sort(sortColumn, sortOrder);
}

void ClassTableModel::setComparison(const QList<PupilSummary>& rows, const QString& label) {
    beginResetModel();
    before.clear();
    // Kept by id, since the two periods may list the pupils in different orders. Were an id to
    // come twice, the later row would replace the earlier.
    for (const PupilSummary& row : rows)
        before.insert(row.id, row);
    beforeLabel = label;
    // A full reset, as the text of nearly any cell may gain or lose its change. The rows and their
    // order stay as they were.
    endResetModel();
}

QString ClassTableModel::changeText(const PupilSummary& then, const PupilSummary& now, int column) {
    if (column == Name || column == LastDay)
        return {};
    double a = sortKey(then, column).toDouble(), b = sortKey(now, column).toDouble();
    if (column == RightFirstTime) {
        // Without quotient places sortKey() gives -1 as a mark, not a figure; subtracting it would
        // show a change that did not happen. The real keys are fractions, brought to percent
        // below.
        if (!then.quotientPlaces || !now.quotientPlaces)
            return {};
        a *= 100;
        b *= 100;
    }
    if (column == MedianTime && (then.medianSeconds < 0 || now.medianSeconds < 0))
        return {};
    // Both are rounded before subtracting, so the change agrees with the figures on show: 70.4 and
    // 82.6 appear as 70 and 83, and give +13, where rounding the difference 12.2 would give +12.
    const long change = std::lround(b) - std::lround(a);
    if (change == 0)
        return QStringLiteral("0");
    // The sign is written by hand, with the true minus character, so the number goes in without
    // its own.
    return change > 0 ? QStringLiteral("+%1").arg(change) : QStringLiteral("−%1").arg(-change);
}

int ClassTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows under a cell, so a valid parent answers 0; columnCount() does the same.
    return parent.isValid() ? 0 : static_cast<int>(summaries.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ClassTableModel::headerText(int column) {
    switch (column) {
    case Name:
        return QStringLiteral("Μαθητής");
    case Begun:
        return QStringLiteral("Άρχισε");
    case Finished:
        return QStringLiteral("Τελείωσε");
    case LastDay:
        return QStringLiteral("Τελευταία μέρα");
    case RightFirstTime:
        return QStringLiteral("Σωστά με την πρώτη %");
    case TooLarge:
        return QStringLiteral("Πολύ μεγάλο πηλίκο");
    case TooSmall:
        return QStringLiteral("Πολύ μικρό πηλίκο");
    case RefusedQuotient:
        return QStringLiteral("Λάθος 0 στο πηλίκο");
    case RefusedProduct:
        return QStringLiteral("Λάθη γινομένου");
    case RefusedDifference:
        return QStringLiteral("Λάθη διαφοράς");
    case Helps:
        return QStringLiteral("Βοήθεια");
    case Backs:
        return QStringLiteral("Πίσω");
    case MedianTime:
        return QStringLiteral("Διάμεσος χρόνος (δευτ.)");
    default:
        return {};
    }
}

namespace {

// These two phrases serve both the tooltips and countingNotes(), which keeps the window and the
// printed notes in agreement on which exercises count.
const QString finishedOnly = QStringLiteral("μόνο οι ασκήσεις που τελείωσαν");
const QString allBegun = QStringLiteral("όλες οι ασκήσεις που άρχισαν, και όσες δεν τελείωσαν");

} // namespace

QString ClassTableModel::headerToolTip(int column) {
    switch (column) {
    case Begun:
        return QStringLiteral("Οι ασκήσεις που άρχισε, τελειωμένες ή όχι.");
    case Finished:
        return QStringLiteral("Οι ασκήσεις που έφτασε ως το τέλος.");
    case LastDay:
        return QStringLiteral("Η τελευταία μέρα με άσκηση στην περίοδο.");
    case RightFirstTime:
        return QStringLiteral("Τα ψηφία του πηλίκου που ήταν σωστά με την πρώτη, στα εκατό. "
                              "Μετρούν %1.")
            .arg(finishedOnly);
    case TooLarge:
        return QStringLiteral("Ψηφία πηλίκου πολύ μεγάλα («Η αφαίρεση δε γίνεται»). Μετρούν %1.")
            .arg(allBegun);
    case TooSmall:
        return QStringLiteral("Ψηφία πηλίκου πολύ μικρά («Πολύ μεγάλο υπόλοιπο»). Μετρούν %1.")
            .arg(allBegun);
    case RefusedQuotient:
        return QStringLiteral("Ένα 0 στο πηλίκο εκεί που ο διαιρέτης χωρούσε: το πρόγραμμα δεν "
                              "το δέχτηκε. Μετρούν %1.")
            .arg(allBegun);
    case RefusedProduct:
        return QStringLiteral("Ψηφία του γινομένου που το πρόγραμμα δεν δέχτηκε. Μετρούν %1.")
            .arg(allBegun);
    case RefusedDifference:
        return QStringLiteral("Ψηφία της διαφοράς που το πρόγραμμα δεν δέχτηκε. Μετρούν %1.")
            .arg(allBegun);
    case Helps:
        return QStringLiteral("Πόσες φορές ζήτησε βοήθεια. Μετρούν %1.").arg(allBegun);
    case Backs:
        return QStringLiteral("Πόσες φορές πήρε πίσω ένα λάθος. Μετρούν %1.").arg(allBegun);
    case MedianTime:
        return QStringLiteral("Ο μεσαίος χρόνος μιας άσκησης, σε δευτερόλεπτα. Μετρούν %1.")
            .arg(finishedOnly);
    default:
        return {};
    }
}

QStringList ClassTableModel::countingNotes() {
    // The column names come from headerText(), so a renamed header changes here as well. Another
    // note also takes 50 units of the height above the report's table.
    return {QStringLiteral("«%1» και «%2»: %3.")
                .arg(headerText(RightFirstTime), headerText(MedianTime), finishedOnly),
            QStringLiteral("Τα λάθη, «%1» και «%2»: %3.")
                .arg(headerText(Helps), headerText(Backs), allBegun),
            QStringLiteral("«%1»: ένα 0 στο πηλίκο εκεί που ο διαιρέτης χωρούσε, που το "
                           "πρόγραμμα δεν δέχτηκε.")
                .arg(headerText(RefusedQuotient))};
}

QString ClassTableModel::spokenHeaderText(int column) {
    return column == MedianTime ? QStringLiteral("Διάμεσος χρόνος σε δευτερόλεπτα")
                                : headerText(column);
}

bool ClassTableModel::nameBefore(const QString& a, const QString& b) {
    // Built once, on the first call, since sorting compares many names. Case is ignored, and two
    // names that compare equal are neither before the other, as std::stable_sort needs.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Greek, QLocale::Greece)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

QVariant ClassTableModel::sortKey(const PupilSummary& row, int column) {
    switch (column) {
    case Name:
        return row.name;
    case Begun:
        return row.begun;
    case Finished:
        return row.finished;
    case LastDay:
        // The day number grows by one a day, so it sorts as a plain number. A missing day gives -1
        // and comes first in ascending order.
        return row.lastDay.isValid() ? row.lastDay.toJulianDay() : -1;
    case RightFirstTime:
        // The cast makes the division fractional: 7 of 8 gives 0.875, where whole numbers would
        // give 0. With no places the key is -1, below a true 0, so a pupil with nothing to count
        // stands apart from one with none right.
        return row.quotientPlaces ? double(row.rightFirstTime) / row.quotientPlaces : -1.0;
    case TooLarge:
        return row.tooLarge;
    case TooSmall:
        return row.tooSmall;
    case RefusedQuotient:
        return row.refusedQuotientDigits;
    case RefusedProduct:
        return row.refusedProductDigits;
    case RefusedDifference:
        return row.refusedDifferenceDigits;
    case Helps:
        return row.helps;
    case Backs:
        return row.backs;
    case MedianTime:
        return row.medianSeconds;
    default:
        return {};
    }
}

QString ClassTableModel::cellText(const PupilSummary& row, int column) {
    switch (column) {
    case Name:
        return row.name;
    case LastDay:
        return row.lastDay.isValid() ? row.lastDay.toString(Qt::ISODate) : QString();
    case RightFirstTime:
        // Empty rather than 0 when there was nothing to count: 0 means that no digit was right the
        // first time. 7 of 8 gives 87.5, shown as 88.
        return row.quotientPlaces
                   ? QString::number(std::lround(100.0 * row.rightFirstTime / row.quotientPlaces))
                   : QString();
    case MedianTime:
        // A negative median means that there is no time to show.
        return row.medianSeconds < 0 ? QString() : QString::number(std::lround(row.medianSeconds));
    default:
        // The plain counts. A column outside the table has no key, which reads as 0 here, not as
        // an empty text.
        return QString::number(sortKey(row, column).toInt());
    }
}

QString ClassTableModel::displayText(const PupilSummary& row, int column) {
    if (column == LastDay)
        return row.lastDay.isValid() ? row.lastDay.toString(QStringLiteral("dd/MM/yyyy"))
                                     : QString();
    return cellText(row, column);
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= summaries.size())
        return {};
    const PupilSummary& row = summaries.at(index.row());
    const auto then = before.constFind(row.id);
    // A pupil who is not in the other period gets no change, and the cell shows the figure alone.
    const QString change =
        then != before.cend() ? changeText(*then, row, index.column()) : QString();
    switch (role) {
    case Qt::DisplayRole:
        if (change.isEmpty())
            return displayText(row, index.column());
        return QStringLiteral("%1 (%2)").arg(displayText(row, index.column()), change);
    case Qt::ToolTipRole:
        // Asks whether the pupil was found, not whether the change is empty, so the last day shows
        // its earlier value here although changeText() gives it no difference.
        if (then == before.cend() || index.column() == Name)
            return {};
        return QStringLiteral("%1: %2").arg(beforeLabel,
                                            displayText(*then, index.column()).isEmpty()
                                                ? QStringLiteral("—")
                                                : displayText(*then, index.column()));
    case Qt::TextAlignmentRole:
        return index.column() == Name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Spoken as header, value, then change, with a word in place of an empty value, as in "header:
    // 83, αλλαγή +12 από" and the other period's label.
    case Qt::AccessibleTextRole: {
        const QString text = displayText(row, index.column());
        QString said = QStringLiteral("%1: %2").arg(
            spokenHeaderText(index.column()), text.isEmpty() ? QStringLiteral("κανένα") : text);
        if (!change.isEmpty())
            said += QStringLiteral(", αλλαγή %1 από %2").arg(change, beforeLabel);
        return said;
    }
    case Qt::UserRole:
        // The id stays with the pupil through a sort, while the row number does not.
        return row.id;
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole)
        return headerToolTip(section);
    // Vertical headers and the other roles keep Qt's own answers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headerText(section);
}

void ClassTableModel::sort(int column, Qt::SortOrder order) {
    // Qt's views use -1 for no sort column. Such a call leaves the order and the remembered column
    // as they are.
    if (column < 0 || column >= ColumnCount)
        return;
    sortColumn = column;
    sortOrder = order;
    // Sent before the persistent indexes are read, because views may make new ones in answer to
    // it, and those have to be moved too.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QStringList fromIds;
    // The ids are noted before the rows move; afterwards the old row numbers would point at other
    // pupils.
    for (const QModelIndex& index : from)
        fromIds << summaries.value(index.row()).id;
    const auto less = [&](const PupilSummary& a, const PupilSummary& b) {
        if (column != Name) {
            const QVariant x = sortKey(a, column), y = sortKey(b, column);
            const double dx = x.toDouble(), dy = y.toDouble();
            if (dx != dy)
                return dx < dy;
        }
        return nameBefore(a.name, b.name);
    };
    // Ties keep the names in alphabetical order whichever way the column runs.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [&](const PupilSummary& a, const PupilSummary& b) {
                         // Descending order is not simply less(b, a), which would turn the names
                         // round as well. If Άννα and Βασίλης both have 5, Άννα comes first in
                         // both directions; only the Name column itself is reversed.
                         if (order == Qt::AscendingOrder)
                             return less(a, b);
                         if (column == Name)
                             return less(b, a);
                         const double x = sortKey(a, column).toDouble();
                         const double y = sortKey(b, column).toDouble();
                         return x != y ? x > y : nameBefore(a.name, b.name);
                     });
    // The persistent indexes of the selection follow their pupils.
    QModelIndexList to;
    for (int i = 0; i < from.size(); ++i) {
        int row = 0;
        while (row < summaries.size() && summaries[row].id != fromIds[i])
            ++row;
        // An id that is no longer found gives an invalid index, which drops that entry instead of
        // pointing it at another pupil.
        to << (row < summaries.size() ? createIndex(row, from[i].column()) : QModelIndex());
    }
    // Must come after the rows have moved and before layoutChanged(), when views look at their
    // indexes again. Both lists have the same length and order, so entry i of one replaces entry i
    // of the other.
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
