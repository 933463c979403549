// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilWindow.h"

#include "PupilName.h"
#include "RecordWriter.h"
#include "SpokenElement.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Asks a pupil who is doing the lesson and leaves the answer in chosen. The constructor builds the
// widgets, connects the writer's signals and then requests the class's names; showNames or
// namesFailed handles what comes back. A listed name ends the dialog through choose, a typed one
// goes through addTyped to the store and ends it in added, or comes back to the box in refused.
// While a typed name is on its way, adding holds off both a second one and a choice from the list.
const QString question = QStringLiteral("Ποιος κάνει διαιρέσεις;");
} // namespace

PupilWindow::PupilWindow(RecordWriter& writer, bool addingAllowed, QWidget* parent)
    : QDialog(parent), writer(writer) {
    setWindowTitle(question);
    setAccessibleName(question);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(question, this);
    QFont font = heading->font();
    font.setPixelSize(24);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    names = new QListWidget(this);
    names->setAccessibleName(QStringLiteral("Τα ονόματα της τάξης"));
    names->setAccessibleDescription(
        QStringLiteral("Διάλεξε το όνομά σου με τα βέλη και το Enter, ή γράψε τα πρώτα "
                       "γράμματά του."));
    font.setPixelSize(20);
    font.setBold(false);
    names->setFont(font);
    names->setMinimumSize(360, 280);
    names->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(names);
    // A click or a touch chooses at once; Enter chooses the name the arrows or the
    // first letters went to.
    connect(names, &QListWidget::itemClicked, this, &PupilWindow::choose);
    connect(names, &QListWidget::itemActivated, this, &PupilWindow::choose);

    status = new QLabel(QStringLiteral("Έρχονται τα ονόματα της τάξης…"), this);
    status->setWordWrap(true);
    status->setAccessibleName(QStringLiteral("Μήνυμα"));
    layout->addWidget(status);
    // A wrapped message takes the height it needs below the list, never over it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    notice = new SpokenElement(this, QAccessible::Notification, QString());
    notice->setGeometry(0, 0, 1, 1);
    notice->hide();

    if (addingAllowed) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Νέο όνομα:"), this);
        newName = new QLineEdit(this);
        newName->setMaxLength(MaxPupilNameLength + 20); // the rule says why, not the box
        newName->setAccessibleName(QStringLiteral("Νέο όνομα"));
        label->setBuddy(newName);
        add = new QPushButton(QStringLiteral("Προσθήκη"), this);
        add->setAccessibleName(QStringLiteral("Προσθήκη του νέου ονόματος"));
        add->setAutoDefault(false);
        row->addWidget(label);
        row->addWidget(newName, 1);
        row->addWidget(add);
        layout->addLayout(row);
        connect(add, &QPushButton::clicked, this, &PupilWindow::addTyped);
        connect(newName, &QLineEdit::returnPressed, this, &PupilWindow::addTyped);
    }

    withoutRecord = new QPushButton(QStringLiteral("Μάθημα χωρίς αρχείο"), this);
    withoutRecord->setAccessibleName(QStringLiteral("Μάθημα χωρίς το αρχείο της τάξης"));
    withoutRecord->setAutoDefault(false);
    withoutRecord->hide();
    layout->addWidget(withoutRecord);
    connect(withoutRecord, &QPushButton::clicked, this, [this] {
        chosen.clear();
        accept();
    });

    connect(&writer, &RecordWriter::classNamesReady, this, &PupilWindow::showNames);
    connect(&writer, &RecordWriter::classNamesFailed, this, &PupilWindow::namesFailed);
    connect(&writer, &RecordWriter::pupilAdded, this, &PupilWindow::added);
    connect(&writer, &RecordWriter::pupilRefused, this, &PupilWindow::refused);
    writer.requestClassNames();
    names->setFocus();
}

void PupilWindow::showNames(const QStringList& list) {
    names->clear();
    names->addItems(list);
    if (list.isEmpty()) {
        setStatus(newName ? QStringLiteral("Η τάξη δεν έχει ακόμη ονόματα· γράψε το δικό σου "
                                           "παρακάτω.")
                          : QStringLiteral("Η τάξη δεν έχει ακόμη ονόματα· ο δάσκαλος τα "
                                           "προσθέτει."),
                  false);
        if (newName)
            newName->setFocus();
        else
            withoutRecord->show();
        return;
    }
    setStatus(QString(), false);
    names->setCurrentRow(0);
    names->setFocus();
    // A reader says the list, not always its one name: the names are told.
    speak(list.size() == 1
              ? QStringLiteral("Ένα όνομα: %1. Πάτησε Enter.").arg(list.first())
              : QStringLiteral("%1 ονόματα. Το πρώτο: %2. Διάλεξε με τα βέλη και Enter.")
                    .arg(list.size())
                    .arg(list.first()));
    // A pupil whose name the teacher has not added yet still practises.
    if (!newName)
        withoutRecord->show();
}

void PupilWindow::namesFailed(const QString& reason) {
    // The writer's sentence for the pupil; the reason itself is on standard error.
    setStatus(reason, true);
    withoutRecord->show();
}

void PupilWindow::choose(QListWidgetItem* item) {
    // A click while a typed name is with the store would close the dialog under another name, and
    // the answer would then come to nobody.
    if (!item || adding)
        return;
    chosen = item->text();
    accept();
}

void PupilWindow::addTyped() {
    if (adding)
        return;
    // A name that breaks the rule never reaches the store; its reason takes the same path as a
    // refusal by the store, so both look alike to the pupil.
    const PupilNameCheck check = checkPupilName(newName->text());
    if (!check.accepted()) {
        refused(check.reason);
        return;
    }
    adding = true;
    setStatus(QStringLiteral("Προστίθεται το όνομα…"), false);
    // What is sent is the name the check gives back, not the text of the box, and chosen waits for
    // the name that added receives.
    writer.addPupil(check.name);
}

void PupilWindow::added(const QString& name) {
    // An answer counts only while this window waits for one.
    if (!adding)
        return;
    adding = false;
    chosen = name;
    accept();
}

void PupilWindow::refused(const QString& reason) {
    // Cleared first, so the pupil can try again; the refused text is selected, and typing replaces
    // it.
    adding = false;
    setStatus(reason, true);
    if (newName) {
        newName->setFocus();
        newName->selectAll();
    }
}

void PupilWindow::setStatus(const QString& text, bool problem) {
    status->setText(text);
    status->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        speak(text);
    // A box layout leaves out a wrapped label's height for its width, and the
    // window would lay the message over the list: its lines are asked for here.
    status->setMinimumHeight(
        text.isEmpty() ? 0
                       : status->heightForWidth(std::max(names->width(), names->minimumWidth())));
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText,
                     problem ? QColor(0xb0, 0, 0) : this->palette().color(QPalette::WindowText));
    status->setPalette(palette);
}

// Hidden first, so the same words again are told again; the dots of a trailing
// text are not read out.
void PupilWindow::speak(const QString& text) {
    spoken = QString(text).remove(QStringLiteral("…")).trimmed();
    notice->hide();
    notice->setAccessibleName(spoken);
    notice->show();
}
