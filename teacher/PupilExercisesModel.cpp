// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilExercisesModel.h"

#include <algorithm>
#include <cmath>

PupilExercisesModel::PupilExercisesModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset tells views and the filter to drop their indexes, since old rows have no relation to
// the new ones. The list must change only between the two calls.
void PupilExercisesModel::setRows(QList<ExerciseSummary> rows) {
    beginResetModel();
    exercises = std::move(rows);
    endResetModel();
}

// A table's cells have no children, so a valid parent has no rows; only the invisible root has
// them.
int PupilExercisesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(exercises.size());
}

int PupilExercisesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString PupilExercisesModel::headerText(int column) {
    switch (column) {
    case When:
        return QStringLiteral("Πότε");
    case Pair:
        return QStringLiteral("Διαίρεση");
    case Result:
        return QStringLiteral("Αποτέλεσμα");
    case Mistakes:
        return QStringLiteral("Λάθη");
    case Helps:
        return QStringLiteral("Βοήθεια");
    case Backs:
        return QStringLiteral("Πίσω");
    case Time:
        return QStringLiteral("Χρόνος (δευτ.)");
    default:
        return {};
    }
}

// The one source of a cell's words, for the view and the accessible text alike. It is static and
// needs no model, so a row can be put into words elsewhere too.
QString PupilExercisesModel::cellText(const ExerciseSummary& row, int column) {
    // Nothing of a damaged record is shown as if it were a pupil's work.
    if (!row.fault.isEmpty()) {
        if (column == When && row.startedAt.isValid())
            return row.startedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        if (column == Pair)
            return QStringLiteral("χαλασμένη εγγραφή");
        if (column == Result)
            return row.fault;
        return {};
    }
    switch (column) {
    case When:
        return row.startedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case Pair:
        return QStringLiteral("%1 : %2").arg(row.dividend).arg(row.divisor);
    case Result:
        return row.finished ? QStringLiteral("π %1, υ %2").arg(row.quotient).arg(row.remainder)
                            : QStringLiteral("δεν τελείωσε");
    // Names only the kinds that occurred: 2 in tooLarge and 1 in refusedProductDigits give "2
    // μεγάλο πηλίκο, 1 γινομένου", and all five at zero give "κανένα".
    case Mistakes: {
        QStringList parts;
        if (row.tooLarge)
            parts << QStringLiteral("%1 μεγάλο πηλίκο").arg(row.tooLarge);
        if (row.tooSmall)
            parts << QStringLiteral("%1 μικρό πηλίκο").arg(row.tooSmall);
        if (row.refusedQuotientDigits)
            parts << QStringLiteral("%1 λάθος 0 στο πηλίκο").arg(row.refusedQuotientDigits);
        if (row.refusedProductDigits)
            parts << QStringLiteral("%1 γινομένου").arg(row.refusedProductDigits);
        if (row.refusedDifferenceDigits)
            parts << QStringLiteral("%1 διαφοράς").arg(row.refusedDifferenceDigits);
        return parts.isEmpty() ? QStringLiteral("κανένα") : parts.join(QStringLiteral(", "));
    }
    case Helps:
        return QString::number(row.helps);
    case Backs:
        return QString::number(row.backs);
    case Time:
        // Whole seconds are for reading only; sortKey() and the filter use the value as recorded,
        // so two rows that both show 13 may still sort apart.
        return QString::number(std::lround(row.seconds));
    default:
        return {};
    }
}

QVariant PupilExercisesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= exercises.size())
        return {};
    const ExerciseSummary& row = exercises.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, index.column());
    // The heading goes before the cell's text, because a number such as "2" read aloud alone does
    // not tell which column it belongs to.
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1: %2").arg(headerText(index.column()),
                                            cellText(row, index.column()));
    // The exercise's id, the same for every column, identifies the row however the proxy has
    // sorted or filtered it.
    case Qt::UserRole:
        return row.id;
    case SortRole:
        return sortKey(row, index.column());
    default:
        return {};
    }
}

// Help and steps back are not mistakes and stay out of the sum.
int PupilExercisesModel::mistakeCount(const ExerciseSummary& row) {
    return row.tooLarge + row.tooSmall + row.refusedQuotientDigits + row.refusedProductDigits +
           row.refusedDifferenceDigits;
}

QVariant PupilExercisesModel::sortKey(const ExerciseSummary& row, int column) {
    switch (column) {
    case When:
        // A number, because the text shown begins with the day: as text, 02/01/2027 would come
        // before 15/12/2026.
        return row.startedAt.toMSecsSinceEpoch();
    case Pair:
        // Joins both numbers into one key: 84 : 4 gives 84004, 84 : 12 gives 84012 and 85 : 2
        // gives 85002. The order holds while divisors stay below 1000.
        return double(row.dividend) * 1000 + row.divisor;
    case Result:
        // The unfinished first, then by the quotient.
        return row.finished ? double(row.quotient) : -1.0;
    case Mistakes:
        // Below zero, so that damaged records stand apart from exercises without a mistake.
        return row.fault.isEmpty() ? mistakeCount(row) : -1;
    case Helps:
        return row.helps;
    case Backs:
        return row.backs;
    case Time:
        return row.seconds;
    default:
        return {};
    }
}

ExerciseFilter::ExerciseFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // Without this the proxy would compare the displayed text, where "10" comes before "9".
    setSortRole(PupilExercisesModel::SortRole);
}

void ExerciseFilter::setMistake(Mistake kind) {
    mistake = kind;
    // Makes the proxy ask filterAcceptsRow() again for the rows; setting the member alone would
    // leave the old list on view. The other setters do the same.
    invalidateFilter();
}

void ExerciseFilter::setUnfinishedOnly(bool on) {
    unfinishedOnly = on;
    invalidateFilter();
}

void ExerciseFilter::setWithHelpOnly(bool on) {
    withHelpOnly = on;
    invalidateFilter();
}

void ExerciseFilter::setLongerThan(int seconds) {
    // A negative number means no limit. Stored as it is, it would fail the `longerThan == 0` test
    // in accepts() and hide damaged records although nothing is narrowed.
    longerThan = std::max(0, seconds);
    invalidateFilter();
}

// Must name every condition that accepts() looks at: when this is false, accepts() lets all rows
// through, damaged ones included.
bool ExerciseFilter::narrowed() const {
    return mistake != Mistake::Any || unfinishedOnly || withHelpOnly || longerThan > 0;
}

// The conditions add up: a row must pass each one that is set. They come as arguments, which hide
// the members of the same names, so the rule can be used without a filter object.
bool ExerciseFilter::accepts(const ExerciseSummary& row, Mistake kind, bool unfinishedOnly,
                             bool withHelpOnly, int longerThan) {
    // A damaged record answers no question about the pupil's work.
    if (!row.fault.isEmpty())
        return kind == Mistake::Any && !unfinishedOnly && !withHelpOnly && longerThan == 0;
    if (unfinishedOnly && row.finished)
        return false;
    if (withHelpOnly && row.helps == 0)
        return false;
    // The limit itself is out: with 60, an exercise of 60 seconds is hidden and one of 61 is
    // shown.
    if (longerThan > 0 && row.seconds <= longerThan)
        return false;
    switch (kind) {
    case Mistake::Any:
        return true;
    case Mistake::Some:
        return PupilExercisesModel::mistakeCount(row) > 0;
    case Mistake::TooLarge:
        return row.tooLarge > 0;
    case Mistake::TooSmall:
        return row.tooSmall > 0;
    case Mistake::RefusedQuotient:
        return row.refusedQuotientDigits > 0;
    case Mistake::Product:
        return row.refusedProductDigits > 0;
    case Mistake::Difference:
        return row.refusedDifferenceDigits > 0;
    }
    return true;
}

bool ExerciseFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = qobject_cast<const PupilExercisesModel*>(sourceModel());
    // With another kind of source model, or none, there is nothing to judge by, so the row is
    // shown rather than hidden.
    if (!model || sourceRow >= model->rows().size())
        return true;
    // sourceRow counts in the order given to setRows(), not in the sorted order on the screen, so
    // it indexes rows() directly.
    return accepts(model->rows().at(sourceRow), mistake, unfinishedOnly, withHelpOnly, longerThan);
}

QVariant PupilExercisesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row numbers and the other roles, such as font or alignment, are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headerText(section);
}
