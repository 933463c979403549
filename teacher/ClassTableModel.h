// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TeacherStore.h"

#include <QAbstractTableModel>
#include <QHash>

// The class at a glance: one row per pupil of the class, the figures of the
// chosen period. Sorting is the model's own, by each column's value rather
// than its text, so that 10 comes after 9 and an empty day before any.
class ClassTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Name,
        Begun,
        Finished,
        LastDay,
        RightFirstTime,
        TooLarge,
        TooSmall,
        RefusedQuotient,
        RefusedProduct,
        RefusedDifference,
        Helps,
        Backs,
        MedianTime,
        ColumnCount
    };

    explicit ClassTableModel(QObject* parent = nullptr);

    void setRows(QList<PupilSummary> rows);
    // Another period's rows to compare with: each figure then shows its change
    // ("83 (+12)"), the other period's value in its tooltip. Empty: none.
    void setComparison(const QList<PupilSummary>& rows, const QString& label = {});
    bool comparing() const { return !before.isEmpty(); }
    // The change of a figure from the other period, as shown: "+12", "−3", "0";
    // empty where the column has none or either period has no value.
    static QString changeText(const PupilSummary& then, const PupilSummary& now, int column);
    const QList<PupilSummary>& rows() const { return summaries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A cell's text as the CSV file carries it: the last day in ISO 8601, which
    // every spreadsheet reads as a date whatever its language.
    static QString cellText(const PupilSummary& row, int column);
    // As the window and the report show it: the day as Greek readers write it.
    static QString displayText(const PupilSummary& row, int column);
    static QString headerText(int column);
    // What the column counts, and of which exercises, for the header's tooltip.
    static QString headerToolTip(int column);
    // The same for the CSV's and the report's notes under the table.
    static QStringList countingNotes();
    // The header as a screen reader says it before a cell, without abbreviations.
    static QString spokenHeaderText(int column);
    // Names in the order of the Greek alphabet, whatever the machine's locale.
    static bool nameBefore(const QString& a, const QString& b);
    // A value that sorts as the column means it.
    static QVariant sortKey(const PupilSummary& row, int column);

private:
    QList<PupilSummary> summaries;
    QHash<QString, PupilSummary> before;
    QString beforeLabel;
    int sortColumn = Name;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};
