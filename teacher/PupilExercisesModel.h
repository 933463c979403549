// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TeacherStore.h"

#include <QAbstractTableModel>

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

    // Static, so a cell's text can be had without a model.
    static QString cellText(const ExerciseSummary& row, int column);
    static QString headerText(int column);

private:
    // The position in this list is the row number in the table.
    QList<ExerciseSummary> exercises;
};
