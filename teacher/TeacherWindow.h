// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Period.h"
#include "TeacherStore.h"

#include <QMainWindow>

class ClassTableModel;
class Feedback;
class PupilExercisesModel;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableView;
class ReplayPanel;

// The teacher's window: the class and the period chosen above, and three
// pages: the class at a glance, one pupil's exercises and chart, and the
// replay of an exercise on the tutor's board. Menus export, print and look
// after the class's names.
class TeacherWindow : public QMainWindow {
    Q_OBJECT

public:
    TeacherWindow(TeacherStore& store, Feedback* cues, const QString& preferredClass);

    // What the tests and the screenshot tool reach.
    QComboBox* classChoice() const { return classBox; }
    QComboBox* periodChoice() const { return periodBox; }
    QDateEdit* fromDay() const { return fromEdit; }
    QDateEdit* toDay() const { return toEdit; }
    QTableView* classTable() const { return classView; }
    QTableView* exerciseTable() const { return exerciseView; }
    ClassTableModel& classModel() const { return *classRows; }
    PupilExercisesModel& exerciseModel() const { return *exerciseRows; }
    QChartView* chart() const { return chartView; }
    ReplayPanel& replay() const { return *replayPanel; }
    QTabWidget* pages() const { return tabs; }

    Period period() const;
    QString currentClass() const;
    QString currentPupilId() const { return pupilId; }

    void showPupil(const QString& id);
    void showExercise(const QString& id);
    void refresh();

    bool exportCsv(const QString& path);
    bool exportReport(const QString& path);
    bool exportPupilRecords(const QString& path);
    // To the shown class, unless another is named.
    void addPupil(const QString& name, QString pupilClass = {});
    void renamePupil(const QString& name);
    // After the teacher's confirmation in Greek, unless told it was given.
    void removePupil(bool confirmed = false);

private:
    void createMenus();
    void createFilters();
    void createPages();
    void fillClasses(const QString& preferred);
    void choosePeriod(int index);
    void complain(const QString& text);
    void complainOfFile(const QString& text, const QString& detail);
    void print();
    QString selectedPupilName() const;

    TeacherStore& store;
    QComboBox* classBox;
    QComboBox* periodBox;
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    QTabWidget* tabs;
    QTableView* classView;
    ClassTableModel* classRows;
    QLabel* pupilTitle;
    QTableView* exerciseView;
    PupilExercisesModel* exerciseRows;
    QChartView* chartView;
    ReplayPanel* replayPanel;
    QString pupilId;
};
