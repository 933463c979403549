// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilExercisesModel.h"

#include <cmath>

PupilExercisesModel::PupilExercisesModel(QObject* parent) : QAbstractTableModel(parent) {}

void PupilExercisesModel::setRows(QList<ExerciseSummary> rows) {
    beginResetModel();
    exercises = std::move(rows);
    endResetModel();
}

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
    case Mistakes: {
        QStringList parts;
        if (row.tooLarge)
            parts << QStringLiteral("%1 μεγάλο πηλίκο").arg(row.tooLarge);
        if (row.tooSmall)
            parts << QStringLiteral("%1 μικρό πηλίκο").arg(row.tooSmall);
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
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1: %2").arg(headerText(index.column()),
                                            cellText(row, index.column()));
    case Qt::UserRole:
        return row.id;
    default:
        return {};
    }
}

QVariant PupilExercisesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headerText(section);
}
