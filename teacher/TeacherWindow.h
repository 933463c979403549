// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Period.h"
#include "TeacherStore.h"

#include <QElapsedTimer>
#include <QMainWindow>

class ClassTableModel;
class ExerciseFilter;
class QCheckBox;
class QHBoxLayout;
class QSpinBox;
class Feedback;
class PupilExercisesModel;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QTimer;
class QTabWidget;
class QTableView;
class ReplayPanel;
class SkillsPanel;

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
    ExerciseFilter& exerciseFilterModel() const { return *exerciseFilter; }
    QComboBox* mistakeFilter() const { return mistakeChoice; }
    QCheckBox* unfinishedFilter() const { return unfinishedOnly; }
    QCheckBox* helpFilter() const { return withHelpOnly; }
    QSpinBox* lengthFilter() const { return longerThan; }
    QChartView* chart() const { return chartView; }
    ReplayPanel& replay() const { return *replayPanel; }
    QTabWidget* pages() const { return tabs; }
    SkillsPanel& classSkills() const { return *classSkillsPanel; }
    SkillsPanel& pupilSkills() const { return *pupilSkillsPanel; }

    Period period() const;
    // The period compared with, when the box is ticked.
    Period comparePeriod() const;
    QCheckBox* compareChoice() const { return compareBox; }
    QDateEdit* compareFromDay() const { return compareFrom; }
    QDateEdit* compareToDay() const { return compareTo; }
    QLabel* pupilComparisonLabel() const { return pupilComparison; }
    QString currentClass() const;
    QString currentPupilId() const { return pupilId; }

    void showPupil(const QString& id);
    void showExercise(const QString& id);
    void refresh();
    // F5: the class, the pupil and the chart read again, the selection and the
    // lists' places kept.
    void refreshKeepingPlace();
    // What the timer does every few seconds: reads again when the store has
    // changed, unless the teacher is typing, scrolling or has a menu or a
    // window open; answers whether it read. (A change seen then is read at a
    // later tick.)
    bool refreshIfChanged();
    void setRefreshInterval(int ms);
    // The teacher's last key, click or turn of the wheel was this long ago.
    bool teacherBusy() const;

    bool exportCsv(const QString& path);
    void addCsvSeparatorMenu(QMenu* file);
    bool exportReport(const QString& path);
    bool exportPupilRecords(const QString& path);
    // The chosen pupil's page for the parents, with the note in the settings.
    bool exportSheet(const QString& path);
    // To the shown class, unless another is named.
    void addPupil(const QString& name, QString pupilClass = {});
    void renamePupil(const QString& name);
    // After the teacher's confirmation in Greek, unless told it was given.
    void removePupil(bool confirmed = false);
    // The whole class shown, every pupil with their exercises; and every
    // exercise of the class begun before a day. One Greek question each.
    void removeClass(bool confirmed = false);
    void removeExercisesBefore(const QDate& day, bool confirmed = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void toggleMenus();
    void createFilters();
    void createPages();
    QHBoxLayout* createExerciseFilters(QWidget* page);
    void updatePupilTitle();
    QString comparisonText(const QString& id);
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
    ExerciseFilter* exerciseFilter;
    QComboBox* mistakeChoice;
    QCheckBox* unfinishedOnly;
    QCheckBox* withHelpOnly;
    QSpinBox* longerThan;
    QChartView* chartView;
    ReplayPanel* replayPanel;
    SkillsPanel* classSkillsPanel;
    SkillsPanel* pupilSkillsPanel;
    QString pupilId;
    QString chartFigures;
    bool altAlone = false;
    QCheckBox* compareBox;
    QDateEdit* compareFrom;
    QDateEdit* compareTo;
    QLabel* pupilComparison;
    QTimer* newsTimer;
    QString seenMark;
    QElapsedTimer sinceInput;
    QElapsedTimer lastRead;
    qint64 readCost = 0; // ms the last read of the views took
    QList<QPair<int, QMenu*>> menuLetters;
};
