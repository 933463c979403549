// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassReport.h"
#include "CommandLine.h"
#include "CsvFile.h"
#include "CsvSeparator.h"
#include "DisplayGuard.h"
#include "GreekQtTexts.h"
#include "ParentSheet.h"
#include "RecordStore.h"
#include "SoundFeedback.h"
#include "StoreOpening.h"
#include "TeacherCommandLine.h"
#include "TeacherStore.h"
#include "TeacherWindow.h"
#include "WholeFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {

// Starts the teacher's program, which either writes the files asked for on the command line and
// ends, or shows the window. main settles the options and the display platform before Qt starts,
// opens the store, checks that the account may read it, and only then goes one way or the other.
// Errors go to standard error through say, and to a message box as well when there is a window.
// The exit code is 2 when writeFiles cannot tell the class or the pupil, 1 when the store or a
// file fails.
void say(const QString& text) {
    std::fputs(QStringLiteral("velmora-teacher: %1\n").arg(text).toLocal8Bit().constData(), stderr);
}

const QString notTeacher = QStringLiteral(
    "Αυτός ο λογαριασμός δεν είναι δασκάλου: μπορεί να γράφει ασκήσεις, όχι να τις διαβάζει. "
    "Ανοίξτε το πρόγραμμα με τον λογαριασμό του δασκάλου.");

// Without a window: the class table to CSV and the report to PDF.
int writeFiles(TeacherStore& store, const TeacherChoices& choices, QString pupilClass) {
    // A store with a single class needs no --class; with none or several the choice is left to the
    // caller, who is shown the names.
    if (pupilClass.isEmpty()) {
        const QStringList classes = store.classes();
        if (classes.size() != 1) {
            say(QStringLiteral("δώστε την τάξη με --class (η αποθήκη έχει: %1)")
                    .arg(classes.join(QStringLiteral(", "))));
            return 2;
        }
        pupilClass = classes.first();
    }
    QString error, detail;
    if (!choices.sheet.isEmpty()) {
        QString pupilId;
        // The name must match in full; only the spaces around the typed one are dropped.
        for (const auto& [id, name] : store.pupils(pupilClass))
            if (name == choices.pupil.trimmed())
                pupilId = id;
        if (pupilId.isEmpty()) {
            say(QStringLiteral("η τάξη %1 δεν έχει μαθητή με το όνομα «%2»")
                    .arg(pupilClass, choices.pupil));
            return 2;
        }
        const ParentSheet sheet =
            ParentSheet::gather(store, pupilClass, pupilId, Period{choices.from, choices.to});
        if (!sheet.writePdf(choices.sheet, &error, &detail)) {
            say(WholeFile::forStandardError(error, detail));
            return 1;
        }
        // With the sheet alone asked for, the class report need not be gathered.
        if (choices.csv.isEmpty() && choices.report.isEmpty())
            return 0;
    }
    // Gathered once, so that the CSV and the PDF tell the same figures.
    const ClassReport report =
        ClassReport::gather(store, pupilClass, Period{choices.from, choices.to});
    // A separator given on the command line goes before the remembered one.
    const QChar separator =
        choices.csvSeparator.isNull() ? CsvSeparator::remembered() : choices.csvSeparator;
    // The files are written in turn, sheet, CSV, report: a failure ends the run, and those already
    // written stay.
    if (!choices.csv.isEmpty() &&
        !CsvFile::write(choices.csv, report.tableRows(), &error, separator, &detail)) {
        say(WholeFile::forStandardError(error, detail));
        return 1;
    }
    if (!choices.report.isEmpty() && !report.writePdf(choices.report, &error, &detail)) {
        say(WholeFile::forStandardError(error, detail));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    KeepStandardStreamsSafe();
    QuietQtMessages();
    TeacherChoices choices;
    // A value here means that the run is over with that exit code; otherwise choices is filled and
    // the program goes on. This comes before QApplication, so it needs no display.
    if (const std::optional<int> exitCode = AnswerTeacherCommandLine(argc, argv, choices))
        return *exitCode;
    // A school's script has no display; the charts of the report are drawn
    // offscreen all the same.
    if (choices.windowless() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        PreferX11();
    // QApplication picks its platform as it is built, so the environment above must be settled by
    // now.
    DisplayGuard display;
    QApplication app(argc, argv);
    display.release();
    installGreekQtTexts(app);
    // Every text of this program is Greek: so are the calendar's months, the
    // file dialog's dates and sizes, and the order of names, whatever the
    // account's locale.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QIcon icon;
    // Both %1 take the size: 48 gives :/icons/48x48/apps/.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" VELMORA_TEACHER_APP_ID ".png").arg(size));
    QApplication::setWindowIcon(icon);

    // Needs the QApplication above for its box. A script gets the text on standard error alone,
    // since nobody would be there to close a window.
    const auto fail = [&](const QString& text) {
        say(text);
        if (!choices.windowless()) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmora — η τάξη μου"), text,
                            QMessageBox::Ok);
            box.button(QMessageBox::Ok)->setText(QStringLiteral("Εντάξει"));
            box.exec();
        }
        return 1;
    };
    QString error, pupilClass;
    // Declared before the store and the window, which use its database, so that it is destroyed
    // after them.
    const std::unique_ptr<TeacherConnection> record =
        OpenTeacherStore(choices, &error, &pupilClass);
    if (!record)
        return fail(error);
    TeacherStore store(record->database());
    try {
        // Asked before any reading, so that a pupil's account gets the plain explanation and not a
        // database error. A StoreError from this question or from writeFiles ends in the catch
        // below.
        if (store.access() == TeacherStore::Access::NotTeacher)
            return fail(notTeacher);
        if (choices.windowless())
            return writeFiles(store, choices, pupilClass);
    } catch (const StoreError& e) {
        return fail(e.text);
    }

    // Outlives the window, which is given a pointer to it.
    SoundFeedback cues;
    TeacherWindow window(store, &cues, pupilClass);
    if (choices.from.isValid() || choices.to.isValid()) {
        // The period's entry is chosen first and the days set after it, so that the days from the
        // command line have the last word. A day not given stays as its box has it.
        window.periodChoice()->setCurrentIndex(3);
        if (choices.from.isValid())
            window.fromDay()->setDate(choices.from);
        if (choices.to.isValid())
            window.toDay()->setDate(choices.to);
    }
    window.show();
    return app.exec();
}
