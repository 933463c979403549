// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeacherWindow.h"

#include "ClassReport.h"
#include "ClassTableModel.h"
#include "CsvFile.h"
#include "CsvSeparator.h"
#include "ParentSheet.h"
#include "PupilExercisesModel.h"
#include "PupilRecordsSheet.h"
#include "ReplayPanel.h"
#include "SkillsPanel.h"
#include "WeeklyChart.h"
#include "WholeFile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Builds the teacher's main window and answers its actions: a class table, a page for one pupil
// and a replay page, filled from a TeacherStore. Control runs through refresh(), which reads the
// class table for the chosen class and period and, when the pupil in pupilId is still among its
// rows, goes on to showPupil(). Changes of filter, edits to the record, F5 and a timer lead there,
// the last two through refreshKeepingPlace(), which puts scroll positions and selection back.
// pupilId is the state the menu actions, the pupil page and the exports share. A StoreError is
// caught where the store is called, and usually shown through complain().
enum PeriodRow { ThisWeek, ThisMonth, AllDays, ChosenDays };

// The view becomes a child of parent, but setModel() takes no ownership, so the model needs an
// owner of its own. Selection is by whole row and one row at a time, which lets the handlers read
// a single id from the current index.
QTableView* makeTable(QWidget* parent, QAbstractItemModel* model, const QString& name) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    // Word wrap in the header lets a long column title break over lines; createPages() relies on
    // it when it reserves height for three lines in the class table. The cells themselves stay on
    // one line.
    view->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    view->setAccessibleName(name);
    view->setWordWrap(false);
    return view;
}

// A line of text asked in a small window of the program's own words; false when
// the teacher closed it or chose "Άκυρο".
bool askText(QWidget* parent, const QString& title, const QString& label, QString* value) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    // *value works both ways: its text on entry is what the teacher starts from, as the present
    // name is when renaming, and it is overwritten only on acceptance, so a cancelled dialog
    // leaves the caller's string as it was.
    dialog.setTextValue(*value);
    dialog.setOkButtonText(QStringLiteral("Εντάξει"));
    dialog.setCancelButtonText(QStringLiteral("Άκυρο"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *value = dialog.textValue();
    return true;
}

// Where a file is offered first: the account's documents (not the folder the
// program happened to start in), under a name made of a class's or a pupil's,
// which may hold a slash.
QString suggestedPath(QString name) {
    // A slash left in would be read as a folder by filePath(). A report for a class called "Δ/2"
    // is offered as "αναφορά-Δ-2.pdf", not as "2.pdf" in a folder "αναφορά-Δ".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder stands in when the documents folder does not exist, so the file dialog opens
    // somewhere that does.
    return QDir(QDir(documents).exists() ? documents : QDir::homePath()).filePath(name);
}

QLabel* headingLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The complaint for any action here that needs a pupil while pupilId is empty; shared so that the
// menu actions and removePupil() say the same.
const QString choosePupilFirst = QStringLiteral("Διαλέξτε πρώτα έναν μαθητή στον πίνακα.");

} // namespace

// The order matters. Both row models and the replay panel must exist before createPages() puts
// them into views, and the filters and pages must exist before fillClasses(), because that ends in
// refresh(), which reads the class and period boxes and writes to the tables, panels and chart.
TeacherWindow::TeacherWindow(TeacherStore& store, Feedback* cues, const QString& preferredClass)
    : store(store) {
    setWindowTitle(QStringLiteral("Velmora — η τάξη μου"));
    classRows = new ClassTableModel(this);
    exerciseRows = new PupilExercisesModel(this);
    replayPanel = new ReplayPanel(cues);
    createMenus();
    createFilters();
    createPages();
    fillClasses(preferredClass);
    try {
        // When this fails seenMark stays empty, and refreshIfChanged() then takes the first mark
        // it gets as its starting point instead of treating it as a change.
        seenMark = store.changeMark();
    } catch (const StoreError&) {
    }
    // The size it was drawn for, within the screen's free area (less the
    // window manager's frame): at 1024 x 768, or at a scale of 1.5 on a
    // 1920 x 1080 screen, the whole window stays on the screen.
    const QRect free = screen()->availableGeometry();
    // On a free area of 1024 x 768 this gives 1008 x 720. A 1920 x 1080 screen at a scale of 1.5
    // has 1280 x 720 to offer, and the window becomes 1180 x 672.
    resize(std::min(1180, free.width() - 16), std::min(760, free.height() - 48));
}

// The actions gather what they need by dialog and leave the work to a method that takes plain
// arguments. This also creates newsTimer, which setRefreshInterval() uses, and menuLetters, which
// eventFilter() reads.
void TeacherWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Αρχείο"));
    file->addAction(QStringLiteral("&Εξαγωγή του πίνακα σε CSV…"),
                    QKeySequence(Qt::CTRL | Qt::Key_E), this, [this] {
                        const QString path = QFileDialog::getSaveFileName(
                            this, QStringLiteral("Εξαγωγή του πίνακα σε CSV"),
                            suggestedPath(QStringLiteral("τάξη-%1.csv").arg(currentClass())),
                            QStringLiteral("Αρχεία CSV (*.csv)"));
                        // An empty path means the teacher closed the dialog. exportCsv() has
                        // already complained when it returns false, so the status line speaks of
                        // success alone; the other exports follow the same pattern.
                        if (!path.isEmpty() && exportCsv(path))
                            statusBar()->showMessage(
                                QStringLiteral("Ο πίνακας γράφτηκε στο «%1».").arg(path));
                    });
    addCsvSeparatorMenu(file);
    file->addAction(
        QStringLiteral("&Αναφορά σε PDF…"), QKeySequence(Qt::CTRL | Qt::Key_R), this, [this] {
            const QString path = QFileDialog::getSaveFileName(
                this, QStringLiteral("Αναφορά σε PDF"),
                suggestedPath(QStringLiteral("αναφορά-%1.pdf").arg(currentClass())),
                QStringLiteral("Αρχεία PDF (*.pdf)"));
            if (!path.isEmpty() && exportReport(path))
                statusBar()->showMessage(QStringLiteral("Η αναφορά γράφτηκε στο «%1».").arg(path));
        });
    file->addAction(QStringLiteral("Εκ&τύπωση…"), QKeySequence::Print, this, [this] { print(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Έ&ξοδος"), QKeySequence::Quit, this, [this] { close(); });

    QMenu* pupils = menuBar()->addMenu(QStringLiteral("&Μαθητές"));
    QAction* add = pupils->addAction(QStringLiteral("&Νέος μαθητής…"), this, [this] {
        // A store without a class yet asks for the class first.
        QString pupilClass = currentClass();
        // The short circuit matters: with a class chosen, askText() is not called and the pupil
        // goes to that class. Only an empty class box leads to the question, and cancelling it
        // ends the action.
        if (pupilClass.isEmpty() &&
            !askText(this, QStringLiteral("Νέος μαθητής"),
                     QStringLiteral("Η τάξη (για παράδειγμα Δ2):"), &pupilClass))
            return;
        // Trimmed before the test, so that a class of nothing but spaces counts as no answer and
        // the action ends without a message.
        pupilClass = pupilClass.trimmed();
        if (pupilClass.isEmpty())
            return;
        QString name;
        if (askText(this, QStringLiteral("Νέος μαθητής"),
                    QStringLiteral("Το όνομα του μαθητή στην τάξη %1:").arg(pupilClass), &name))
            addPupil(name, pupilClass);
    });
    add->setObjectName(QStringLiteral("addPupil"));
    QAction* rename = pupils->addAction(QStringLiteral("&Μετονομασία…"), this, [this] {
        if (pupilId.isEmpty())
            return complain(choosePupilFirst);
        // The present name serves twice, in the question and as the text to edit, so a small
        // correction does not mean typing the whole name again.
        QString name = selectedPupilName();
        if (askText(this, QStringLiteral("Μετονομασία"),
                    QStringLiteral("Το νέο όνομα του «%1»:").arg(name), &name))
            renamePupil(name);
    });
    rename->setObjectName(QStringLiteral("renamePupil"));
    QAction* remove =
        pupils->addAction(QStringLiteral("&Διαγραφή μαθητή με όλες τις εγγραφές του…"), this,
                          [this] { removePupil(); });
    remove->setObjectName(QStringLiteral("removePupil"));
    QAction* removeWhole = pupils->addAction(QStringLiteral("Διαγραφή όλης της &τάξης…"), this,
                                             [this] { removeClass(); });
    removeWhole->setObjectName(QStringLiteral("removeClass"));
    QAction* removeOld = pupils->addAction(
        QStringLiteral("Διαγραφή των ασκήσεων &πριν από μια μέρα…"), this, [this] {
            if (currentClass().isEmpty())
                return complain(QStringLiteral("Διαλέξτε πρώτα μια τάξη."));
            // The dialog lives on the stack and owns the widgets made with it as parent, so they
            // go when the lambda returns; the chosen day is read before that.
            QDialog dialog(this);
            dialog.setWindowTitle(QStringLiteral("Διαγραφή παλιών ασκήσεων"));
            auto* layout = new QVBoxLayout(&dialog);
            auto* label =
                new QLabel(QStringLiteral("Οι ασκήσεις της τάξης %1 που άρχισαν πριν από τη μέρα:")
                               .arg(currentClass()),
                           &dialog);
            // The proposal is a year back from today. The day itself is not included in the
            // removal: with 01/09 chosen, an exercise begun on 01/09 stays and one begun on 31/08
            // goes.
            auto* day = new QDateEdit(QDate::currentDate().addYears(-1), &dialog);
            day->setCalendarPopup(true);
            day->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            label->setBuddy(day);
            auto* buttons =
                new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
            // The button says "continue" because nothing is removed yet: removeExercisesBefore()
            // asks for confirmation with the class and the day spelled out.
            buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Συνέχεια"));
            buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Άκυρο"));
            connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
            connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
            layout->addWidget(label);
            layout->addWidget(day);
            layout->addWidget(buttons);
            if (dialog.exec() == QDialog::Accepted)
                removeExercisesBefore(day->date());
        });
    removeOld->setObjectName(QStringLiteral("removeOldExercises"));
    pupils->addSeparator();
    QAction* records =
        pupils->addAction(QStringLiteral("&Εξαγωγή των εγγραφών του μαθητή σε CSV…"), this, [this] {
            if (pupilId.isEmpty())
                return complain(choosePupilFirst);
            const QString path = QFileDialog::getSaveFileName(
                this, QStringLiteral("Οι εγγραφές του μαθητή"),
                suggestedPath(QStringLiteral("%1.csv").arg(selectedPupilName())),
                QStringLiteral("Αρχεία CSV (*.csv)"));
            if (!path.isEmpty() && exportPupilRecords(path))
                statusBar()->showMessage(
                    QStringLiteral("Οι εγγραφές γράφτηκαν στο «%1».").arg(path));
        });
    records->setObjectName(QStringLiteral("exportPupilRecords"));
    QAction* sheet =
        pupils->addAction(QStringLiteral("&Σελίδα για τους γονείς (PDF)…"), this, [this] {
            if (pupilId.isEmpty())
                return complain(choosePupilFirst);
            QInputDialog dialog(this);
            dialog.setWindowTitle(QStringLiteral("Σελίδα για τους γονείς"));
            dialog.setLabelText(QStringLiteral("Η σημείωσή σας για τους γονείς του «%1» (μένει "
                                               "σε αυτόν τον λογαριασμό, όχι στην αποθήκη):")
                                    .arg(selectedPupilName()));
            dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
            dialog.setTextValue(PupilNotes::read(pupilId));
            dialog.setOkButtonText(QStringLiteral("Συνέχεια"));
            dialog.setCancelButtonText(QStringLiteral("Άκυρο"));
            if (dialog.exec() != QDialog::Accepted)
                return;
            // Written before a file is asked for, so the note is kept even when the teacher then
            // cancels the save dialog.
            PupilNotes::write(pupilId, dialog.textValue());
            const QString path = QFileDialog::getSaveFileName(
                this, QStringLiteral("Σελίδα για τους γονείς"),
                suggestedPath(QStringLiteral("%1.pdf").arg(selectedPupilName())),
                QStringLiteral("Αρχεία PDF (*.pdf)"));
            if (!path.isEmpty() && exportSheet(path))
                statusBar()->showMessage(QStringLiteral("Η σελίδα γράφτηκε στο «%1».").arg(path));
        });
    sheet->setObjectName(QStringLiteral("parentSheet"));

    // The menus from the keyboard: F10 opens the first (and closes an open one),
    // Alt alone too, Alt and a menu's letter opens that menu on a Latin
    // layout as on a Greek one (Α and Μ share their keys with A and M).
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { toggleMenus(); });
    menuLetters = {{Qt::Key_A, file}, {Qt::Key_M, pupils}};
    // The filter sits on the application, not on this window, because key presses go to whichever
    // widget has the focus, including an open menu, and eventFilter() has to see them there.
    qApp->installEventFilter(this);

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // An explicit request, so neither teacherBusy() nor the cost of the last read holds it back.
    // The message comes after the refresh because refresh() writes a status line of its own, which
    // would replace it.
    connect(f5, &QShortcut::activated, this, [this] {
        refreshKeepingPlace();
        statusBar()->showMessage(
            QStringLiteral("Διαβάστηκαν ξανά οι ασκήσεις (%1).")
                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))),
            5000);
    });
    newsTimer = new QTimer(this);
    // Every four seconds a tick asks for the store's change mark; the views are read again only
    // when refreshIfChanged() finds a reason to.
    newsTimer->setInterval(4000);
    connect(newsTimer, &QTimer::timeout, this, [this] { refreshIfChanged(); });
    newsTimer->start();
}

// Needs the timer that createMenus() made. On a running timer the wait starts anew with the new
// interval.
void TeacherWindow::setRefreshInterval(int ms) {
    newsTimer->setInterval(ms);
}

// Tells whether an automatic refresh would disturb the teacher: a menu, list or dialog is open, a
// mouse button is held down, as in a drag, or there was input a moment ago.
bool TeacherWindow::teacherBusy() const {
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return true;
    if (QApplication::mouseButtons() != Qt::NoButton)
        return true;
    // Before the first key, click or wheel turn sinceInput is not valid and does not count as
    // input. After one, 2999 ms still means busy and 3000 ms no longer does.
    return sinceInput.isValid() && sinceInput.elapsed() < 3000;
}

// Returns true only when the views were really read again; a failed store, an unchanged mark and a
// postponed refresh all give false.
bool TeacherWindow::refreshIfChanged() {
    QString mark;
    try {
        mark = store.changeMark();
    } catch (const StoreError&) {
        // A store that does not answer now is asked again at the next tick.
        return false;
    }
    // No mark was obtained earlier, so there is nothing to compare with. This one becomes the base
    // and the views stay as they are until a later mark differs.
    if (seenMark.isEmpty()) {
        seenMark = mark;
        return false;
    }
    // seenMark is left alone when the teacher is busy, and likewise when the read cost postpones
    // the refresh below. The difference is therefore still there at the next tick and the change
    // is put off, not lost.
    if (mark == seenMark || teacherBusy())
        return false;
    // On a store where reading the views takes long, the reads by themselves
    // leave the window free nine tenths of the time.
    if (lastRead.isValid() && lastRead.elapsed() < 10 * readCost)
        return false;
    refreshKeepingPlace();
    return true;
}

// Reads everything again while the teacher's place stays the same: scroll positions and the
// current exercise are noted first, refresh() replaces the rows, then selection and scroll are put
// back. The exercise is remembered by its id, since new exercises or a changed order can move it
// to another row.
void TeacherWindow::refreshKeepingPlace() {
    QElapsedTimer cost;
    cost.start();
    // A scope guard, so the time is recorded however the function is left.
    const auto measured = qScopeGuard([&] {
        // The time of one refresh sets the pace of the automatic ones. If it took 800 ms,
        // refreshIfChanged() waits until 8000 ms have passed, counted from the end of the read
        // because lastRead starts here.
        readCost = cost.elapsed();
        lastRead.start();
    });
    const int classTop = classView->verticalScrollBar()->value();
    const int listTop = exerciseView->verticalScrollBar()->value();
    const QModelIndex current = exerciseView->currentIndex();
    const QString exerciseId =
        current.isValid() ? current.data(Qt::UserRole).toString() : QString();
    try {
        // Taken before the rows are read. An exercise that arrives during the reading then gives a
        // different mark at the next tick and is picked up; with the mark taken afterwards it
        // could be counted as seen without being shown. If the call fails the earlier mark stays.
        seenMark = store.changeMark();
    } catch (const StoreError&) {
    }
    refresh();
    classView->verticalScrollBar()->setValue(classTop);
    QAbstractItemModel* list = exerciseView->model();
    // An empty id ends the loop at once. When the exercise no longer passes the filter or the
    // period, nothing matches and no row is selected.
    for (int r = 0; r < list->rowCount() && !exerciseId.isEmpty(); ++r)
        if (list->index(r, 0).data(Qt::UserRole).toString() == exerciseId) {
            // Setting the index through the selection model does not emit activated(), so the
            // replay is not loaded again and the page does not change.
            exerciseView->selectionModel()->setCurrentIndex(
                list->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    // Last, because making a row current can scroll the list to it; this restores the position the
    // teacher had.
    exerciseView->verticalScrollBar()->setValue(listTop);
}

// Opens the first menu when nothing is open and closes whatever is open otherwise. F10 reaches it
// through the shortcut or through eventFilter(), Alt alone through eventFilter().
void TeacherWindow::toggleMenus() {
    if (QApplication::activePopupWidget()) {
        // Submenus stack on one another, and closing the top one makes the next the active popup,
        // so this goes on until none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        menuBar()->setActiveAction(nullptr);
        return;
    }
    // The menu bar may hold its first menu highlighted already (Alt), unopened.
    menuBar()->setActiveAction(nullptr);
    menuBar()->setActiveAction(menuBar()->actions().first());
}

// Alt pressed and let go with no other key between: the menus, as F10. An
// open menu sees F10 before the window's shortcut does.
bool TeacherWindow::eventFilter(QObject* watched, QEvent* event) {
    // The teacher at work: no refresh by itself moves what they look at.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Key presses, clicks and wheel turns restart the clock that teacherBusy() reads, except
        // an F5 sent by the program itself, which is not spontaneous. The cast is reached only for
        // key presses, thanks to the order of the tests.
        if (event->spontaneous() || event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F5)
            sinceInput.restart();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Applies when the key goes to an open menu; otherwise the window's shortcut handles F10.
        // Auto-repeat is ignored, as a key held down would otherwise close and open the menus over
        // and over.
        if (key->key() == Qt::Key_F10 && qobject_cast<QMenu*>(watched) && !key->isAutoRepeat()) {
            toggleMenus();
            return true;
        }
        // Set by each key press anew: Alt makes it true, any other key false, so the release of
        // Alt in Alt+Tab or Alt+E opens nothing. An Alt held long enough to repeat makes it false
        // as well.
        altAlone = key->key() == Qt::Key_Alt && !key->isAutoRepeat();
        // Alt and a menu's letter, seen before the menu bar (which Alt alone
        // has given the keys) can take it as a letter of its own.
        if (key->modifiers() == Qt::AltModifier && isActiveWindow() && watched->isWidgetType())
            for (const auto& [letter, menu] : menuLetters)
                if (key->key() == letter) {
                    // With one menu open, Alt and the other menu's letter moves over to that one:
                    // the open popups are closed and the highlight cleared before the new menu is
                    // activated.
                    while (QWidget* popup = QApplication::activePopupWidget())
                        popup->close();
                    menuBar()->setActiveAction(nullptr);
                    menuBar()->setActiveAction(menu->menuAction());
                    return true;
                }
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt && altAlone && isActiveWindow() &&
            QApplication::activeModalWidget() == nullptr) {
            // One press of Alt gives one toggle. A further release without a new press finds the
            // flag down and cannot close the menus again.
            altAlone = false;
            // After the menu bar has seen the release, which would close what opens now.
            QTimer::singleShot(0, this, [this] { toggleMenus(); });
            return true;
        }
        // Alt let go after Alt and a letter leaves the menu that opened open.
        if (key->key() == Qt::Key_Alt && QApplication::activePopupWidget())
            return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Alt with a click is not Alt alone, so letting go of the key afterwards opens no menu.
        altAlone = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The starting values are set before any signal is connected. A change of index or date calls
// refresh(), which needs the tables that createPages() builds later, so connecting earlier would
// reach widgets that do not exist yet.
void TeacherWindow::createFilters() {
    auto* bar = addToolBar(QStringLiteral("Επιλογές"));
    bar->setMovable(false);
    bar->setAccessibleName(QStringLiteral("Τάξη και περίοδος"));
    auto* classLabel = new QLabel(QStringLiteral(" Τάξη: "), bar);
    classBox = new QComboBox(bar);
    classBox->setAccessibleName(QStringLiteral("Τάξη"));
    classBox->setMinimumContentsLength(6);
    classLabel->setBuddy(classBox);
    auto* periodLabel = new QLabel(QStringLiteral("  Περίοδος: "), bar);
    periodBox = new QComboBox(bar);
    periodBox->setAccessibleName(QStringLiteral("Περίοδος"));
    // The order must match PeriodRow, since period() and choosePeriod() compare the box's index
    // with that enum: the third text, "όλες οι μέρες", is index 2, AllDays. A text inserted here
    // needs its value at the same place there.
    periodBox->addItems({QStringLiteral("αυτή η εβδομάδα"), QStringLiteral("αυτός ο μήνας"),
                         QStringLiteral("όλες οι μέρες"), QStringLiteral("επιλεγμένες μέρες")});
    periodBox->setCurrentIndex(AllDays);
    periodLabel->setBuddy(periodBox);
    auto* fromLabel = new QLabel(QStringLiteral("  από "), bar);
    fromEdit = new QDateEdit(QDate::currentDate().addMonths(-1), bar);
    fromEdit->setAccessibleName(QStringLiteral("Από τη μέρα"));
    fromEdit->setCalendarPopup(true);
    fromEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fromLabel->setBuddy(fromEdit);
    auto* toLabel = new QLabel(QStringLiteral(" έως "), bar);
    toEdit = new QDateEdit(QDate::currentDate(), bar);
    toEdit->setAccessibleName(QStringLiteral("Έως τη μέρα"));
    toEdit->setCalendarPopup(true);
    toEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    toLabel->setBuddy(toEdit);
    // The list's type is spelled out because labels, boxes and date fields are pointers of
    // different types, from which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{classLabel, classBox, periodLabel, periodBox,
                                                      fromLabel, fromEdit, toLabel, toEdit})
        bar->addWidget(w);
    // Matches the starting choice, AllDays, under which period() does not read the two dates.
    // choosePeriod() opens them for ChosenDays.
    fromEdit->setEnabled(false);
    toEdit->setEnabled(false);

    // A second period to compare with, on a bar of its own under the pages.
    auto* second = new QToolBar(QStringLiteral("Σύγκριση"), this);
    addToolBar(Qt::BottomToolBarArea, second);
    second->setMovable(false);
    second->setAccessibleName(QStringLiteral("Σύγκριση με άλλη περίοδο"));
    compareBox = new QCheckBox(QStringLiteral("Σύγκριση με τις μέρες"), second);
    compareBox->setAccessibleName(QStringLiteral("Σύγκριση με άλλη περίοδο"));
    // The proposed comparison ends the day before the proposed chosen days begin, so the two do
    // not overlap. On 15 June the main dates run from 15/05 to 15/06 and these from 15/04 to
    // 14/05.
    compareFrom = new QDateEdit(QDate::currentDate().addMonths(-2), second);
    compareFrom->setAccessibleName(QStringLiteral("Σύγκριση από τη μέρα"));
    compareTo = new QDateEdit(QDate::currentDate().addMonths(-1).addDays(-1), second);
    compareTo->setAccessibleName(QStringLiteral("Σύγκριση έως τη μέρα"));
    for (QDateEdit* edit : {compareFrom, compareTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setEnabled(false);
        // Only the comparison changes, the rows remain those of the same class and period, so the
        // scroll position and the current exercise are worth keeping.
        connect(edit, &QDateEdit::dateChanged, this, [this] { refreshKeepingPlace(); });
    }
    second->addWidget(compareBox);
    second->addWidget(new QLabel(QStringLiteral(" από "), second));
    second->addWidget(compareFrom);
    second->addWidget(new QLabel(QStringLiteral(" έως "), second));
    second->addWidget(compareTo);
    connect(compareBox, &QCheckBox::toggled, this, [this](bool on) {
        compareFrom->setEnabled(on);
        compareTo->setEnabled(on);
        refreshKeepingPlace();
    });

    // The old pupil does not belong to the new class. Clearing the id first also means that, if
    // reading the new class fails and refresh() returns early, the menu actions do not still point
    // at a pupil of the class before.
    connect(classBox, &QComboBox::currentIndexChanged, this, [this] {
        pupilId.clear();
        refresh();
    });
    connect(periodBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { choosePeriod(index); });
    connect(fromEdit, &QDateEdit::dateChanged, this, [this] { refresh(); });
    connect(toEdit, &QDateEdit::dateChanged, this, [this] { refresh(); });
}

// The pages are added as class, pupil and replay, indexes 0, 1 and 2; the activated handlers at
// the end switch by these numbers, so a page added between them would break the switching.
void TeacherWindow::createPages() {
    tabs = new QTabWidget(this);
    tabs->setAccessibleName(QStringLiteral("Σελίδες"));
    setCentralWidget(tabs);

    classView = makeTable(tabs, classRows, QStringLiteral("Ο πίνακας της τάξης"));
    // The view sorts ClassTableModel itself, with no proxy between. A row number in the view is
    // therefore the same as an index into classRows->rows(), on which refresh(), showPupil() and
    // the exports in table order depend.
    classView->setSortingEnabled(true);
    classView->sortByColumn(ClassTableModel::Name, Qt::AscendingOrder);
    // The names as wide as they are, the figures share the rest under headers
    // of two or three lines, so the whole class table fits the window.
    QHeaderView* header = classView->horizontalHeader();
    // Room for three lines of title and 8 pixels more: with a line spacing of 17 pixels the header
    // is at least 59 high.
    header->setMinimumHeight(3 * fontMetrics().lineSpacing() + 8);
    // The form without a column sets the mode of all columns, so it has to come before the
    // exceptions for the name and the last day, or it would undo them.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(ClassTableModel::Name, QHeaderView::ResizeToContents);
    // The day whole, however long the names.
    header->setSectionResizeMode(ClassTableModel::LastDay, QHeaderView::ResizeToContents);
    auto* classPage = new QWidget(tabs);
    auto* classLayout = new QVBoxLayout(classPage);
    auto* hint = new QLabel(QStringLiteral("Διπλό κλικ ή Enter σε έναν μαθητή δείχνει τις "
                                           "ασκήσεις του. Κλικ σε μια στήλη ταξινομεί."),
                            classPage);
    // Under the table, the class's most frequent mistakes beside its skills.
    auto* classSplit = new QSplitter(Qt::Vertical, classPage);
    classView->setParent(classSplit);
    classSplit->addWidget(classView);
    auto* classLower = new QSplitter(Qt::Horizontal, classSplit);
    const QString classTitle = QStringLiteral("Τα πιο συχνά λάθη της τάξης");
    auto* classWords = new QWidget(classLower);
    classSkillsPanel = new SkillsPanel(classTitle, classLower);
    auto* classWordsLayout = new QVBoxLayout(classWords);
    classWordsLayout->setContentsMargins(0, 0, 0, 0);
    classWordsLayout->addWidget(headingLabel(classTitle, classWords));
    // The label comes from the skills panel but is laid out here, in the left half, and becomes a
    // child of this half; the same is done further down for the pupil's panel.
    classWordsLayout->addWidget(classSkillsPanel->sentencesLabel());
    classWordsLayout->addStretch(1);
    classLower->addWidget(classWords);
    classLower->addWidget(classSkillsPanel);
    classLower->setStretchFactor(0, 3);
    classLower->setStretchFactor(1, 1);
    classSplit->addWidget(classLower);
    classSplit->setStretchFactor(0, 3);
    classSplit->setStretchFactor(1, 1);
    classLayout->addWidget(classSplit);
    classLayout->addWidget(hint);
    tabs->addTab(classPage, QStringLiteral("Η τάξη"));

    auto* pupilPage = new QWidget(tabs);
    auto* pupilLayout = new QVBoxLayout(pupilPage);
    pupilTitle =
        new QLabel(QStringLiteral("Διαλέξτε έναν μαθητή στον πίνακα της τάξης."), pupilPage);
    QFont bold = pupilTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    pupilTitle->setFont(bold);
    auto* split = new QSplitter(Qt::Vertical, pupilPage);
    // The exercise list, unlike the class table, is shown through a filter, so its row numbers are
    // not those of exerciseRows. Code that looks for an exercise goes by the id under Qt::UserRole
    // instead.
    exerciseFilter = new ExerciseFilter(this);
    exerciseFilter->setSourceModel(exerciseRows);
    exerciseView = makeTable(split, exerciseFilter, QStringLiteral("Οι ασκήσεις του μαθητή"));
    exerciseView->setSortingEnabled(true);
    exerciseView->sortByColumn(PupilExercisesModel::When, Qt::DescendingOrder);
    // Rows as close as their text allows, so the list shows as many as fit.
    exerciseView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // Again the general mode first and the exception after it: columns take the width of their
    // contents and the mistakes column gets what is left.
    exerciseView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    exerciseView->horizontalHeader()->setSectionResizeMode(PupilExercisesModel::Mistakes,
                                                           QHeaderView::Stretch);
    chartView = new QChartView(pupilPage);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setAccessibleName(QStringLiteral("Η πρόοδος του μαθητή ανά εβδομάδα"));
    chartView->setMinimumHeight(WeeklyChart::minimumHeight(font()));
    // The chart, and beside it the pupil's skills.
    auto* lower = new QSplitter(Qt::Horizontal, split);
    chartView->setParent(lower);
    lower->addWidget(chartView);
    pupilSkillsPanel = new SkillsPanel(QStringLiteral("Τα πιο συχνά λάθη του μαθητή"), lower);
    lower->addWidget(pupilSkillsPanel);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 1);
    split->addWidget(exerciseView);
    split->addWidget(lower);
    // The list takes every height the window has beyond the chart's own.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    pupilLayout->addWidget(pupilTitle);
    // The pupil's most frequent mistakes in words, read first.
    pupilLayout->addWidget(pupilSkillsPanel->sentencesLabel());
    // Hidden until a comparison is asked for; showPupil() sets its text and its visibility
    // together from the check box.
    pupilComparison = new QLabel(pupilPage);
    pupilComparison->setWordWrap(true);
    pupilComparison->setTextInteractionFlags(Qt::TextSelectableByKeyboard |
                                             Qt::TextSelectableByMouse);
    pupilComparison->setAccessibleName(QStringLiteral("Σύγκριση με την άλλη περίοδο"));
    pupilComparison->hide();
    pupilLayout->addWidget(pupilComparison);
    pupilLayout->addLayout(createExerciseFilters(pupilPage));
    pupilLayout->addWidget(split, 1);
    auto* replayHint = new QLabel(
        QStringLiteral("Διπλό κλικ ή Enter σε μια άσκηση την ξαναδείχνει στον πίνακα."), pupilPage);
    pupilLayout->addWidget(replayHint);
    tabs->addTab(pupilPage, QStringLiteral("Ο μαθητής"));

    // The replay panel was made without a parent in the constructor; setWidget() gives its
    // ownership to the scroll area.
    auto* scroll = new QScrollArea(tabs);
    scroll->setWidget(replayPanel);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("Επανάληψη της άσκησης"));
    tabs->addTab(scroll, QStringLiteral("Επανάληψη"));

    // The pupil is loaded before the page changes, and the focus goes to the exercise list so that
    // the arrow keys and Enter work there at once.
    connect(classView, &QTableView::activated, this, [this](const QModelIndex& index) {
        showPupil(index.data(Qt::UserRole).toString());
        tabs->setCurrentIndex(1);
        exerciseView->setFocus();
    });
    // Moving through the class table only changes pupilId, so the menu actions apply to the
    // highlighted pupil without a read of the store for each row passed. The connection is to the
    // selection model of the present model; a later setModel() on the view would bring a new one
    // and lose it.
    connect(classView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    pupilId = index.data(Qt::UserRole).toString();
            });
    connect(exerciseView, &QTableView::activated, this, [this](const QModelIndex& index) {
        showExercise(index.data(Qt::UserRole).toString());
        tabs->setCurrentIndex(2);
        replayPanel->playButton()->setFocus();
    });
}

// Builds the row of filters above the exercise list. They narrow what exerciseFilter lets through
// of the rows already loaded, so changing one asks nothing of the store.
QHBoxLayout* TeacherWindow::createExerciseFilters(QWidget* page) {
    auto* row = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("Ασκήσεις:"), page);
    mistakeChoice = new QComboBox(page);
    mistakeChoice->setAccessibleName(QStringLiteral("Ποιες ασκήσεις"));
    // The kind travels as the item's data and is cast back in the handler below, so these texts
    // can be reordered freely, unlike those of the period box.
    const QList<QPair<QString, ExerciseFilter::Mistake>> kinds = {
        {QStringLiteral("όλες"), ExerciseFilter::Mistake::Any},
        {QStringLiteral("με κάποιο λάθος"), ExerciseFilter::Mistake::Some},
        {QStringLiteral("με πολύ μεγάλο πηλίκο"), ExerciseFilter::Mistake::TooLarge},
        {QStringLiteral("με πολύ μικρό πηλίκο"), ExerciseFilter::Mistake::TooSmall},
        {QStringLiteral("με λάθος 0 στο πηλίκο"), ExerciseFilter::Mistake::RefusedQuotient},
        {QStringLiteral("με λάθη γινομένου"), ExerciseFilter::Mistake::Product},
        {QStringLiteral("με λάθη διαφοράς"), ExerciseFilter::Mistake::Difference}};
    for (const auto& [text, kind] : kinds)
        mistakeChoice->addItem(text, int(kind));
    kindLabel->setBuddy(mistakeChoice);
    unfinishedOnly = new QCheckBox(QStringLiteral("που δεν τελείωσαν"), page);
    withHelpOnly = new QCheckBox(QStringLiteral("με Βοήθεια"), page);
    auto* longerLabel = new QLabel(QStringLiteral("πάνω από"), page);
    longerThan = new QSpinBox(page);
    // From 0 to an hour in steps of 10 seconds. At the minimum, 0, the box shows its special text,
    // "however long they lasted", in place of a number.
    longerThan->setRange(0, 3600);
    longerThan->setSingleStep(10);
    longerThan->setSuffix(QStringLiteral(" δευτ."));
    longerThan->setSpecialValueText(QStringLiteral("όσο κι αν κράτησαν"));
    longerThan->setAccessibleName(QStringLiteral("Ασκήσεις που κράτησαν πάνω από τόσα "
                                                 "δευτερόλεπτα"));
    longerLabel->setBuddy(longerThan);
    for (QWidget* w : std::initializer_list<QWidget*>{kindLabel, mistakeChoice, unfinishedOnly,
                                                      withHelpOnly, longerLabel, longerThan})
        row->addWidget(w);
    row->addStretch(1);
    // One handler for the four controls passes on all their settings whichever of them changed, so
    // the filter always matches the whole row; then the title's count is brought up to date.
    const auto changed = [this] {
        exerciseFilter->setMistake(ExerciseFilter::Mistake(mistakeChoice->currentData().toInt()));
        exerciseFilter->setUnfinishedOnly(unfinishedOnly->isChecked());
        exerciseFilter->setWithHelpOnly(withHelpOnly->isChecked());
        exerciseFilter->setLongerThan(longerThan->value());
        updatePupilTitle();
    };
    // Connected after the items are in, since adding the first item to an empty box changes its
    // index and would already call the handler.
    connect(mistakeChoice, &QComboBox::currentIndexChanged, this, changed);
    connect(unfinishedOnly, &QCheckBox::toggled, this, changed);
    connect(withHelpOnly, &QCheckBox::toggled, this, changed);
    connect(longerThan, &QSpinBox::valueChanged, this, changed);
    return row;
}

// Counts rows in the model and in the filter, so it must run after the exercises are loaded or the
// filter has changed. Without a pupil the invitation to choose one stays in place.
void TeacherWindow::updatePupilTitle() {
    if (pupilId.isEmpty())
        return;
    const int all = exerciseRows->rowCount();
    const int shown = exerciseFilter->rowCount();
    const QString count =
        all == 1 ? QStringLiteral("1 άσκηση") : QStringLiteral("%1 ασκήσεις").arg(all);
    // With 12 exercises of which 5 pass the filters the title reads "name — 5 από 12, period";
    // with no filter set it reads "name — 12 ασκήσεις, period".
    pupilTitle->setText(
        exerciseFilter->narrowed()
            ? QStringLiteral("%1 — %2 από %3, %4")
                  .arg(selectedPupilName())
                  .arg(shown)
                  .arg(all)
                  .arg(period().label())
            : QStringLiteral("%1 — %2, %3").arg(selectedPupilName(), count, period().label()));
}

// The call returns only when the teacher has closed the box. Timer ticks go on meanwhile, but
// teacherBusy() sees the modal box and no automatic refresh happens behind it. The status bar
// keeps the sentence after the box is gone.
void TeacherWindow::complain(const QString& text) {
    statusBar()->showMessage(text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora — η τάξη μου"), text,
                    QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Εντάξει"));
    box.exec();
}

// The box says the Greek sentence; standard error gets the system's words after it.
void TeacherWindow::complainOfFile(const QString& text, const QString& detail) {
    // The converted bytes are a temporary that lives until the end of this whole statement, which
    // is why constData() is used directly in the call and not kept.
    std::fputs(QStringLiteral("velmora-teacher: %1\n")
                   .arg(WholeFile::forStandardError(text, detail))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    complain(text);
}

// Fills the class box, chooses preferred when one is given, and reads the views once at the end.
// If the store cannot list its classes the names stay empty, yet a preferred class is still
// offered.
void TeacherWindow::fillClasses(const QString& preferred) {
    QStringList names;
    try {
        names = store.classes();
    } catch (const StoreError& e) {
        complain(e.text);
    }
    // A school's server shows a teacher the classes given to their login alone.
    if (names.isEmpty() && store.schoolServer())
        statusBar()->showMessage(
            QStringLiteral("Ο λογαριασμός «%1» δεν έχει τάξεις σε αυτόν τον διακομιστή: ο "
                           "διευθυντής τις ορίζει στον πίνακα teacher_class.")
                .arg(store.database().userName().isEmpty() ? QStringLiteral("του διακομιστή")
                                                           : store.database().userName()));
    // A class the store does not list is put on top: with Δ1 and Δ2 in the store and Ε1 preferred
    // the box holds Ε1, Δ1, Δ2. addPupil() passes its class this way.
    if (!preferred.isEmpty() && !names.contains(preferred))
        names.prepend(preferred);
    // Clearing and filling the box would send index changes, each of which clears pupilId and
    // reads the store. Blocked, they cost nothing, and the id that addPupil() has just set
    // survives until the single refresh() below.
    const QSignalBlocker block(classBox);
    classBox->clear();
    classBox->addItems(names);
    if (!preferred.isEmpty())
        classBox->setCurrentText(preferred);
    refresh();
}

QString TeacherWindow::currentClass() const {
    return classBox->currentText();
}

Period TeacherWindow::comparePeriod() const {
    return {compareFrom->date(), compareTo->date()};
}

// The pupil's figures in the other period against the chosen one.
QString TeacherWindow::comparisonText(const QString& id) {
    // A pupil not found in one of the tables keeps the default figures: zero counts and no median.
    // The present figures come from the rows already loaded, so only the other period is read from
    // the store.
    PupilSummary now, then;
    for (const PupilSummary& row : classRows->rows())
        if (row.id == id)
            now = row;
    try {
        for (const PupilSummary& row : store.classTable(currentClass(), comparePeriod()))
            if (row.id == id)
                then = row;
    } catch (const StoreError& e) {
        // The store's message is returned as the text, so it appears in the comparison label where
        // the figures would have been, with no box to close.
        return e.text;
    }
    // Uses the class table's own titles and formatting, so a figure looks the same here as there.
    // An empty cell becomes a dash, and values of 4 then and 7 now give the title followed by "4 →
    // 7".
    const auto figure = [&](int column) {
        const QString a = ClassTableModel::displayText(then, column);
        const QString b = ClassTableModel::displayText(now, column);
        return QStringLiteral("%1 %2 → %3")
            .arg(ClassTableModel::headerText(column), a.isEmpty() ? QStringLiteral("—") : a,
                 b.isEmpty() ? QStringLiteral("—") : b);
    };
    // The sum of the five kinds of refused digit or estimate; helps and steps back are not
    // mistakes. Counts of 2, 1, 0, 3 and 1 give 7.
    const auto mistakes = [](const PupilSummary& r) {
        return r.tooLarge + r.tooSmall + r.refusedQuotientDigits + r.refusedProductDigits +
               r.refusedDifferenceDigits;
    };
    // Each arg() fills the lowest numbers still open: the first call takes %1 to %4, the two sums
    // %5 and %6, the median %7. With 9 mistakes then and 4 now the middle part reads "λάθη 9 → 4".
    // Rearranging the sentence means rearranging the calls.
    return QStringLiteral("Σε σύγκριση με %1 (τότε → τώρα): %2; %3; %4; λάθη %5 → %6; %7.")
        .arg(comparePeriod().label(), figure(ClassTableModel::Begun),
             figure(ClassTableModel::Finished), figure(ClassTableModel::RightFirstTime))
        .arg(mistakes(then))
        .arg(mistakes(now))
        .arg(figure(ClassTableModel::MedianTime));
}

// Worked out anew at each call, so in a window left open overnight "this week" and "this month"
// follow the calendar at the next refresh. The row for all days, and an index that matches no row,
// fall to the default.
Period TeacherWindow::period() const {
    const QDate today = QDate::currentDate();
    switch (periodBox->currentIndex()) {
    case ThisWeek:
        return Period::thisWeek(today);
    case ThisMonth:
        return Period::thisMonth(today);
    case ChosenDays:
        return {fromEdit->date(), toEdit->date()};
    default:
        return Period::all();
    }
}

// The two dates can be edited only while they are what period() returns. They keep their values
// when another row is chosen, ready for the next time.
void TeacherWindow::choosePeriod(int index) {
    fromEdit->setEnabled(index == ChosenDays);
    toEdit->setEnabled(index == ChosenDays);
    refresh();
}

// The one place that reads the class table for the window. Without that table it stops; failures
// of the comparison or of the skills are reported and the rest is still shown. It ends either in
// showPupil() for the pupil kept or in an empty pupil page.
void TeacherWindow::refresh() {
    // Copied first, because replacing the rows can move the table's current row, and the handler
    // of currentRowChanged writes pupilId.
    const QString keep = pupilId;
    try {
        classRows->setRows(store.classTable(currentClass(), period()));
    } catch (const StoreError& e) {
        // An empty table instead of old rows, which would otherwise stand under the name of a
        // class or period they do not belong to.
        classRows->setRows({});
        complain(e.text);
        return;
    }
    try {
        if (compareBox->isChecked())
            classRows->setComparison(store.classTable(currentClass(), comparePeriod()),
                                     comparePeriod().label());
        else
            classRows->setComparison({});
    } catch (const StoreError& e) {
        // The table itself was read, so it stays, only without the other period's figures.
        classRows->setComparison({});
        complain(e.text);
    }
    try {
        classSkillsPanel->setTally(store.skills(currentClass(), QString(), period()), true);
    } catch (const StoreError& e) {
        // The message goes to the panel and not to a box, so the teacher can go on with the table.
        classSkillsPanel->clear(e.text);
    }
    statusBar()->showMessage(
        QStringLiteral("Τάξη %1, %2: %3.")
            .arg(currentClass(), period().label(),
                 classRows->rowCount() == 1
                     ? QStringLiteral("1 μαθητής")
                     : QStringLiteral("%1 μαθητές").arg(classRows->rowCount())));
    // The pupil is looked for by id, since a rename, a removal or a new sorting can change the
    // row. Found, the pupil's page is read again for the present period and the clearing below is
    // skipped.
    for (int r = 0; r < classRows->rowCount(); ++r)
        if (classRows->rows()[r].id == keep) {
            classView->selectRow(r);
            showPupil(keep);
            return;
        }
    // The pupil is no longer in the table, or none was chosen: the id goes too, so that no later
    // action works on a pupil the table does not show.
    pupilId.clear();
    exerciseRows->setRows({});
    pupilTitle->setText(QStringLiteral("Διαλέξτε έναν μαθητή στον πίνακα της τάξης."));
    chartView->setChart(WeeklyChart::make({}, QString()));
    pupilSkillsPanel->clear(QString());
}

// Looks in the rows last loaded, not in the store, and gives an empty name for an id that is not
// there. A name needed after a removal has to be taken before it.
QString TeacherWindow::selectedPupilName() const {
    for (const PupilSummary& row : classRows->rows())
        if (row.id == pupilId)
            return row.name;
    return {};
}

// Loads the pupil page for one id: exercises, weekly chart, skills, comparison and the step
// medians for the replay. The reads share one try block, so the first that fails ends the rest
// with a complaint.
void TeacherWindow::showPupil(const QString& id) {
    pupilId = id;
    for (int r = 0; r < classRows->rowCount(); ++r)
        if (classRows->rows()[r].id == id && classView->currentIndex().row() != r)
            classView->selectRow(r);
    const QString name = selectedPupilName();
    try {
        exerciseRows->setRows(store.exercises(id, period()));
        // setChart() gives the view the new chart and hands ownership of the previous one back to
        // the caller. So the old one is fetched first and deleted only once the view no longer
        // uses it.
        QChart* old = chartView->chart();
        const QList<WeekSummary> weeks = store.weeks(id, period());
        chartView->setChart(WeeklyChart::make(weeks, QStringLiteral("Πρόοδος ανά εβδομάδα")));
        delete old;
        chartFigures = WeeklyChart::figures(weeks);
        pupilSkillsPanel->setTally(store.skills(currentClass(), id, period()), false);
        if (compareBox->isChecked())
            pupilSkillsPanel->setComparison(store.skills(currentClass(), id, comparePeriod()));
        pupilComparison->setText(compareBox->isChecked() ? comparisonText(id) : QString());
        pupilComparison->setVisible(compareBox->isChecked());
        // The replay panel gets the pupil's medians now, before an exercise is opened, so they are
        // those of the chosen period.
        replayPanel->setPupilMedians(store.stepMedians(id, period()));
    } catch (const StoreError& e) {
        complain(e.text);
        return;
    }
    updatePupilTitle();
    // A drawn chart tells a screen reader nothing; its figures, put into words from the same
    // weeks, go into the description.
    chartView->setAccessibleDescription(
        QStringLiteral("Οι ασκήσεις και τα λάθη του μαθητή %1 ανά εβδομάδα. %2")
            .arg(name, chartFigures));
}

// Loads the replay only; changing to its page is left to the caller. When the store fails the
// panel is not touched.
void TeacherWindow::showExercise(const QString& id) {
    try {
        replayPanel->showExercise(store.exercise(id));
    } catch (const StoreError& e) {
        complain(e.text);
    }
}

bool TeacherWindow::exportCsv(const QString& path) {
    // In the order the table shows, with the report's notes on what is counted.
    ClassReport table;
    // The rows alone, as the table holds them; the weekly figures that exportReport() adds are not
    // read for this file.
    table.rows = classRows->rows();
    QString error, detail;
    if (!CsvFile::write(path, table.tableRows(), &error, CsvSeparator::remembered(), &detail)) {
        complainOfFile(error, detail);
        return false;
    }
    return true;
}

// The teacher's choice for every CSV file, kept for the next time.
void TeacherWindow::addCsvSeparatorMenu(QMenu* file) {
    QMenu* menu = file->addMenu(QStringLiteral("&Διαχωριστικό στα CSV"));
    // An action group is exclusive by default, so checking one separator unchecks the other.
    auto* group = new QActionGroup(menu);
    const QChar chosen = CsvSeparator::remembered();
    const auto choice = [&](const QString& text, QChar separator, const char* name) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(separator == chosen);
        group->addAction(action);
        // The slot outlives this method, so it captures the separator by value, while the helper
        // around it may capture by reference because it is used only here. triggered() comes from
        // the teacher's choice; setChecked() above does not send it.
        connect(action, &QAction::triggered, this, [this, separator] {
            if (!CsvSeparator::remember(separator))
                statusBar()->showMessage(
                    QStringLiteral("Η επιλογή ισχύει ως το κλείσιμο: το «%1» δεν γράφεται.")
                        .arg(CsvSeparator::settingsPath()));
        });
    };
    choice(QStringLiteral("&Κόμμα (,)"), QLatin1Char(','), "csvComma");
    choice(QStringLiteral("&Ερωτηματικό (;), για υπολογιστικά φύλλα στα ελληνικά"),
           QLatin1Char(';'), "csvSemicolon");
}

// Everything is read from the store before writePdf() is called, so a store that fails halfway
// through the pupils leads to a complaint and not to a file.
bool TeacherWindow::exportReport(const QString& path) {
    try {
        // The rows in the order the table shows them.
        ClassReport report;
        report.pupilClass = currentClass();
        report.period = period();
        report.rows = classRows->rows();
        // Weeks are appended in the order of the rows, so entry n of weeks belongs to entry n of
        // rows. The period is the one fixed above and is not asked again for each pupil.
        for (const PupilSummary& row : report.rows)
            report.weeks << store.weeks(row.id, report.period);
        QString error, detail;
        if (!report.writePdf(path, &error, &detail)) {
            complainOfFile(error, detail);
            return false;
        }
    } catch (const StoreError& e) {
        complain(e.text);
        return false;
    }
    return true;
}

void TeacherWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("Velmora — η τάξη %1").arg(currentClass()));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Εκτύπωση της αναφοράς"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // Read from the store after the dialog is accepted, so a cancelled print costs no reads.
        ClassReport report = ClassReport::gather(store, currentClass(), period());
        // Printing to a file is writing the PDF: whole or not at all, and said.
        const QString file = printer.outputFileName();
        QString error, detail;
        // When the dialog was set to write a PDF to a named file, the report's own writer does it,
        // with the page layout and resolution chosen there, and can report why it failed.
        // Otherwise the report is painted on the printer.
        if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
            if (!report.writePdf(file, printer.pageLayout(), printer.resolution(), &error, &detail))
                complainOfFile(error, detail);
        } else if (!report.paint(printer)) {
            complain(QStringLiteral("Η εκτύπωση δεν έγινε."));
        }
    } catch (const StoreError& e) {
        complain(e.text);
    }
}

// A store that fails and a file that cannot be written end in the same complaint. For the store
// there is no system detail, so detail stays empty.
bool TeacherWindow::exportSheet(const QString& path) {
    QString error, detail;
    try {
        if (ParentSheet::gather(store, currentClass(), pupilId, period())
                .writePdf(path, &error, &detail))
            return true;
    } catch (const StoreError& e) {
        error = e.text;
    }
    complainOfFile(error, detail);
    return false;
}

// Takes no account of the chosen period: pupilRecords() is asked by pupil alone, for the pupil's
// right to everything kept of them.
bool TeacherWindow::exportPupilRecords(const QString& path) {
    QString error, detail;
    try {
        if (CsvFile::write(path, PupilRecordsSheet::greek(store.pupilRecords(pupilId)), &error,
                           CsvSeparator::remembered(), &detail))
            return true;
    } catch (const StoreError& e) {
        error = e.text;
    }
    complainOfFile(error, detail);
    return false;
}

// An empty class means the one shown. The class is taken by value so that it can be filled in
// here.
void TeacherWindow::addPupil(const QString& name, QString pupilClass) {
    if (pupilClass.isEmpty())
        pupilClass = currentClass();
    try {
        // If the store refuses the name, the exception comes before the assignment and the pupil
        // chosen earlier stays chosen. On success the new id makes the refresh below select the
        // new pupil.
        pupilId = store.addPupil(pupilClass, name);
    } catch (const StoreError& e) {
        return complain(e.text);
    }
    // For the class on show a refresh is enough. A pupil added to Δ3 while Δ2 is shown needs the
    // class list filled again, which also moves the window to Δ3.
    if (pupilClass == currentClass())
        refresh();
    else
        fillClasses(pupilClass);
}

// Expects a chosen pupil; the menu action checks that first. The id does not change with the name,
// so refresh() finds the same pupil even when sorting puts them in another row.
void TeacherWindow::renamePupil(const QString& name) {
    try {
        store.renamePupil(pupilId, name);
    } catch (const StoreError& e) {
        return complain(e.text);
    }
    refresh();
}

// With confirmed true the question is skipped and the removal happens at once, so a caller passing
// it must have the teacher's consent already.
void TeacherWindow::removePupil(bool confirmed) {
    if (pupilId.isEmpty())
        return complain(choosePupilFirst);
    // Taken before the removal, while the row is still loaded, for the question and for the
    // message afterwards.
    const QString name = selectedPupilName();
    if (!confirmed) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Διαγραφή μαθητή"),
                        QStringLiteral("Να διαγραφεί «%1» από την τάξη %2 με όλες τις ασκήσεις "
                                       "και τα βήματά τους;\nΗ διαγραφή δεν αναιρείται.")
                            .arg(name, currentClass()),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Διαγραφή"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Άκυρο"));
        // Enter pressed without reading leaves the pupil in place; only an explicit press of the
        // delete button goes on.
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    try {
        store.removePupil(pupilId);
    } catch (const StoreError& e) {
        return complain(e.text);
    }
    statusBar()->showMessage(QStringLiteral("«%1» διαγράφηκε από την τάξη %2 με όλες τις ασκήσεις.")
                                 .arg(name, currentClass()));
    pupilId.clear();
    refresh();
}

// One question, with Άκυρο the default: what is removed is gone for good.
static bool confirmRemoval(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Διαγραφή"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Άκυρο"));
    box.setDefaultButton(QMessageBox::No);
    // Closing the box or pressing Escape is not Yes, so it counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

void TeacherWindow::removeClass(bool confirmed) {
    const QString pupilClass = currentClass();
    if (pupilClass.isEmpty())
        return complain(QStringLiteral("Διαλέξτε πρώτα μια τάξη."));
    if (!confirmed &&
        !confirmRemoval(this, QStringLiteral("Διαγραφή τάξης"),
                        QStringLiteral("Να διαγραφεί όλη η τάξη %1: κάθε μαθητής της με όλες τις "
                                       "ασκήσεις και τα βήματά τους;\nΗ διαγραφή δεν αναιρείται.")
                            .arg(pupilClass)))
        return;
    int removed = 0;
    try {
        removed = store.removeClass(pupilClass);
    } catch (const StoreError& e) {
        return complain(e.text);
    }
    pupilId.clear();
    // With no class preferred, the box falls to the first class left, or to none. The name of the
    // removed class was copied at the top, so the message below can still use it.
    fillClasses(QString());
    // Shown after fillClasses(), since the refresh() in it writes the status line too and would
    // replace this one.
    statusBar()->showMessage(
        QStringLiteral("Η τάξη %1 διαγράφηκε: %2 μαθητές με όλες τις ασκήσεις.")
            .arg(pupilClass)
            .arg(removed));
}

void TeacherWindow::removeExercisesBefore(const QDate& day, bool confirmed) {
    const QString pupilClass = currentClass();
    if (pupilClass.isEmpty() || !day.isValid())
        return complain(QStringLiteral("Διαλέξτε πρώτα μια τάξη."));
    const QString dayText = day.toString(QStringLiteral("dd/MM/yyyy"));
    if (!confirmed &&
        !confirmRemoval(this, QStringLiteral("Διαγραφή παλιών ασκήσεων"),
                        QStringLiteral("Να διαγραφούν όλες οι ασκήσεις της τάξης %1 που άρχισαν "
                                       "πριν από τις %2, με τα βήματά τους; Οι μαθητές μένουν.\n"
                                       "Η διαγραφή δεν αναιρείται.")
                            .arg(pupilClass, dayText)))
        return;
    int removed = 0;
    try {
        removed = store.removeExercisesBefore(pupilClass, day);
    } catch (const StoreError& e) {
        return complain(e.text);
    }
    // The pupils themselves remain, so pupilId is kept and the same pupil's page is read again
    // without the removed exercises.
    refresh();
    statusBar()->showMessage(QStringLiteral("Διαγράφηκαν %1 ασκήσεις της τάξης %2 πριν από τις %3.")
                                 .arg(removed)
                                 .arg(pupilClass, dayText));
}
