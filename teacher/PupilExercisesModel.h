// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TeacherStore.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

// One pupil's exercises, newest first: the day, the pair, the result and the
// mistakes of each.
class PupilExercisesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The order here is the order of the columns on screen. ColumnCount must stay last, because
    // its value is the number of columns.
    enum Column { When, Pair, Result, Mistakes, Helps, Backs, Time, ColumnCount };

    explicit PupilExercisesModel(QObject* parent = nullptr);

    void setRows(QList<ExerciseSummary> rows);
    // A reference to the model's own list, whose contents change with the next setRows.
    const QList<ExerciseSummary>& rows() const { return exercises; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QString cellText(const ExerciseSummary& row, int column);
    static QString headerText(int column);
    // A value that sorts as the column means it (Qt::UserRole + 1): the time,
    // the pair by dividend then divisor, the mistakes by their number.
    static QVariant sortKey(const ExerciseSummary& row, int column);
    static int mistakeCount(const ExerciseSummary& row);
    static constexpr int SortRole = Qt::UserRole + 1;

private:
    // The position in this list is the row number in the table.
    QList<ExerciseSummary> exercises;
};

// The pupil's list as the teacher narrows it: the exercises with a mistake of
// a kind, those left unfinished, with Help, or longer than some seconds.
// Sorted by any column through PupilExercisesModel::SortRole.
class ExerciseFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum class Mistake { Any, Some, TooLarge, TooSmall, RefusedQuotient, Product, Difference };

    explicit ExerciseFilter(QObject* parent = nullptr);

    void setMistake(Mistake kind);
    void setUnfinishedOnly(bool on);
    void setWithHelpOnly(bool on);
    // 0: any length.
    void setLongerThan(int seconds);
    bool narrowed() const;

    static bool accepts(const ExerciseSummary& row, Mistake kind, bool unfinishedOnly,
                        bool withHelpOnly, int longerThan);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Mistake mistake = Mistake::Any;
    bool unfinishedOnly = false;
    bool withHelpOnly = false;
    int longerThan = 0;
};
