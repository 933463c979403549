// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeacherWindow.h"

#include "ClassReport.h"
#include "ClassTableModel.h"
#include "CsvFile.h"
#include "PupilExercisesModel.h"
#include "ReplayPanel.h"
#include "WeeklyChart.h"
#include "WholeFile.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

namespace {

enum PeriodRow { ThisWeek, ThisMonth, AllDays, ChosenDays };

QTableView* makeTable(QWidget* parent, QAbstractItemModel* model, const QString& name) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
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
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(QDir(documents).exists() ? documents : QDir::homePath()).filePath(name);
}

const QString choosePupilFirst = QStringLiteral("Διαλέξτε πρώτα έναν μαθητή στον πίνακα.");

} // namespace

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
    resize(1180, 760);
}

void TeacherWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Αρχείο"));
    file->addAction(QStringLiteral("&Εξαγωγή του πίνακα σε CSV…"),
                    QKeySequence(Qt::CTRL | Qt::Key_E), this, [this] {
                        const QString path = QFileDialog::getSaveFileName(
                            this, QStringLiteral("Εξαγωγή του πίνακα σε CSV"),
                            suggestedPath(QStringLiteral("τάξη-%1.csv").arg(currentClass())),
                            QStringLiteral("Αρχεία CSV (*.csv)"));
                        if (!path.isEmpty() && exportCsv(path))
                            statusBar()->showMessage(
                                QStringLiteral("Ο πίνακας γράφτηκε στο «%1».").arg(path));
                    });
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
        if (pupilClass.isEmpty() &&
            !askText(this, QStringLiteral("Νέος μαθητής"),
                     QStringLiteral("Η τάξη (για παράδειγμα Δ2):"), &pupilClass))
            return;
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
}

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
    for (QWidget* w : std::initializer_list<QWidget*>{classLabel, classBox, periodLabel, periodBox,
                                                      fromLabel, fromEdit, toLabel, toEdit})
        bar->addWidget(w);
    fromEdit->setEnabled(false);
    toEdit->setEnabled(false);

    connect(classBox, &QComboBox::currentIndexChanged, this, [this] {
        pupilId.clear();
        refresh();
    });
    connect(periodBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { choosePeriod(index); });
    connect(fromEdit, &QDateEdit::dateChanged, this, [this] { refresh(); });
    connect(toEdit, &QDateEdit::dateChanged, this, [this] { refresh(); });
}

void TeacherWindow::createPages() {
    tabs = new QTabWidget(this);
    tabs->setAccessibleName(QStringLiteral("Σελίδες"));
    setCentralWidget(tabs);

    classView = makeTable(tabs, classRows, QStringLiteral("Ο πίνακας της τάξης"));
    classView->setSortingEnabled(true);
    classView->sortByColumn(ClassTableModel::Name, Qt::AscendingOrder);
    // The names as wide as they are, the figures share the rest under headers
    // of two or three lines, so the whole class table fits the window.
    QHeaderView* header = classView->horizontalHeader();
    header->setMinimumHeight(3 * fontMetrics().lineSpacing() + 8);
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(ClassTableModel::Name, QHeaderView::ResizeToContents);
    auto* classPage = new QWidget(tabs);
    auto* classLayout = new QVBoxLayout(classPage);
    auto* hint = new QLabel(QStringLiteral("Διπλό κλικ ή Enter σε έναν μαθητή δείχνει τις "
                                           "ασκήσεις του. Κλικ σε μια στήλη ταξινομεί."),
                            classPage);
    classLayout->addWidget(classView);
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
    exerciseView = makeTable(split, exerciseRows, QStringLiteral("Οι ασκήσεις του μαθητή"));
    exerciseView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    exerciseView->horizontalHeader()->setSectionResizeMode(PupilExercisesModel::Mistakes,
                                                           QHeaderView::Stretch);
    chartView = new QChartView(split);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setAccessibleName(QStringLiteral("Η πρόοδος του μαθητή ανά εβδομάδα"));
    chartView->setMinimumHeight(WeeklyChart::minimumHeight(font()));
    split->addWidget(exerciseView);
    split->addWidget(chartView);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    pupilLayout->addWidget(pupilTitle);
    pupilLayout->addWidget(split);
    auto* replayHint = new QLabel(
        QStringLiteral("Διπλό κλικ ή Enter σε μια άσκηση την ξαναδείχνει στον πίνακα."), pupilPage);
    pupilLayout->addWidget(replayHint);
    tabs->addTab(pupilPage, QStringLiteral("Ο μαθητής"));

    auto* scroll = new QScrollArea(tabs);
    scroll->setWidget(replayPanel);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("Επανάληψη της άσκησης"));
    tabs->addTab(scroll, QStringLiteral("Επανάληψη"));

    connect(classView, &QTableView::activated, this, [this](const QModelIndex& index) {
        showPupil(index.data(Qt::UserRole).toString());
        tabs->setCurrentIndex(1);
        exerciseView->setFocus();
    });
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

void TeacherWindow::complain(const QString& text) {
    statusBar()->showMessage(text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora — η τάξη μου"), text,
                    QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Εντάξει"));
    box.exec();
}

// The box says the Greek sentence; standard error gets the system's words after it.
void TeacherWindow::complainOfFile(const QString& text, const QString& detail) {
    std::fputs(QStringLiteral("velmora-teacher: %1\n")
                   .arg(WholeFile::forStandardError(text, detail))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    complain(text);
}

void TeacherWindow::fillClasses(const QString& preferred) {
    QStringList names;
    try {
        names = store.classes();
    } catch (const StoreError& e) {
        complain(e.text);
    }
    if (!preferred.isEmpty() && !names.contains(preferred))
        names.prepend(preferred);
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

void TeacherWindow::choosePeriod(int index) {
    fromEdit->setEnabled(index == ChosenDays);
    toEdit->setEnabled(index == ChosenDays);
    refresh();
}

void TeacherWindow::refresh() {
    const QString keep = pupilId;
    try {
        classRows->setRows(store.classTable(currentClass(), period()));
    } catch (const StoreError& e) {
        classRows->setRows({});
        complain(e.text);
        return;
    }
    statusBar()->showMessage(QStringLiteral("Τάξη %1, %2: %3 μαθητές.")
                                 .arg(currentClass(), period().label())
                                 .arg(classRows->rowCount()));
    for (int r = 0; r < classRows->rowCount(); ++r)
        if (classRows->rows()[r].id == keep) {
            classView->selectRow(r);
            showPupil(keep);
            return;
        }
    pupilId.clear();
    exerciseRows->setRows({});
    pupilTitle->setText(QStringLiteral("Διαλέξτε έναν μαθητή στον πίνακα της τάξης."));
    chartView->setChart(WeeklyChart::make({}, QString()));
}

QString TeacherWindow::selectedPupilName() const {
    for (const PupilSummary& row : classRows->rows())
        if (row.id == pupilId)
            return row.name;
    return {};
}

void TeacherWindow::showPupil(const QString& id) {
    pupilId = id;
    for (int r = 0; r < classRows->rowCount(); ++r)
        if (classRows->rows()[r].id == id && classView->currentIndex().row() != r)
            classView->selectRow(r);
    const QString name = selectedPupilName();
    try {
        exerciseRows->setRows(store.exercises(id, period()));
        QChart* old = chartView->chart();
        chartView->setChart(
            WeeklyChart::make(store.weeks(id, period()), QStringLiteral("Πρόοδος ανά εβδομάδα")));
        delete old;
    } catch (const StoreError& e) {
        complain(e.text);
        return;
    }
    pupilTitle->setText(QStringLiteral("%1 — %2 ασκήσεις, %3")
                            .arg(name)
                            .arg(exerciseRows->rowCount())
                            .arg(period().label()));
    chartView->setAccessibleDescription(
        QStringLiteral("Οι ασκήσεις και τα λάθη του μαθητή %1 ανά εβδομάδα").arg(name));
}

void TeacherWindow::showExercise(const QString& id) {
    try {
        replayPanel->showExercise(store.exercise(id));
    } catch (const StoreError& e) {
        complain(e.text);
    }
}

bool TeacherWindow::exportCsv(const QString& path) {
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < ClassTableModel::ColumnCount; ++c)
        header << ClassTableModel::headerText(c);
    rows << header;
    // In the order the table shows.
    for (const PupilSummary& row : classRows->rows()) {
        QStringList cells;
        for (int c = 0; c < ClassTableModel::ColumnCount; ++c)
            cells << ClassTableModel::cellText(row, c);
        rows << cells;
    }
    QString error, detail;
    if (!CsvFile::write(path, rows, &error, &detail)) {
        complainOfFile(error, detail);
        return false;
    }
    return true;
}

bool TeacherWindow::exportReport(const QString& path) {
    try {
        // The rows in the order the table shows them.
        ClassReport report;
        report.pupilClass = currentClass();
        report.period = period();
        report.rows = classRows->rows();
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
        ClassReport report = ClassReport::gather(store, currentClass(), period());
        // Printing to a file is writing the PDF: whole or not at all, and said.
        const QString file = printer.outputFileName();
        QString error, detail;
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

bool TeacherWindow::exportPupilRecords(const QString& path) {
    QString error, detail;
    try {
        if (CsvFile::write(path, store.pupilRecords(pupilId), &error, &detail))
            return true;
    } catch (const StoreError& e) {
        error = e.text;
    }
    complainOfFile(error, detail);
    return false;
}

void TeacherWindow::addPupil(const QString& name, QString pupilClass) {
    if (pupilClass.isEmpty())
        pupilClass = currentClass();
    try {
        pupilId = store.addPupil(pupilClass, name);
    } catch (const StoreError& e) {
        return complain(e.text);
    }
    if (pupilClass == currentClass())
        refresh();
    else
        fillClasses(pupilClass);
}

void TeacherWindow::renamePupil(const QString& name) {
    try {
        store.renamePupil(pupilId, name);
    } catch (const StoreError& e) {
        return complain(e.text);
    }
    refresh();
}

void TeacherWindow::removePupil(bool confirmed) {
    if (pupilId.isEmpty())
        return complain(choosePupilFirst);
    const QString name = selectedPupilName();
    if (!confirmed) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Διαγραφή μαθητή"),
                        QStringLiteral("Να διαγραφεί «%1» από την τάξη %2 με όλες τις ασκήσεις "
                                       "και τα βήματά τους;\nΗ διαγραφή δεν αναιρείται.")
                            .arg(name, currentClass()),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Διαγραφή"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Άκυρο"));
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
