// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class RecordWriter;
class SpokenElement;

// "Ποιος κάνει διαιρέσεις;": the small window before the lesson, while the class
// record is on and no pupil is named. The class's names come from the store
// through the writer's thread, so the window is up at once however slow the
// server; a name is chosen with a click or a touch, with the arrows and Enter,
// or by typing its first letters. Where the class takes new names, a box below
// adds one, and a refused name gets its reason in Greek. When the names cannot
// be read, the pupil may go on without the record.
class PupilWindow : public QDialog {
    Q_OBJECT
public:
    PupilWindow(RecordWriter& writer, bool addingAllowed, QWidget* parent = nullptr);

    // The name chosen once the window was accepted; empty when the pupil chose to
    // go on without the record.
    QString chosenName() const { return chosen; }

    QListWidget* namesList() const { return names; }
    QLineEdit* newNameBox() const { return newName; }
    QPushButton* addButton() const { return add; }
    QPushButton* withoutRecordButton() const { return withoutRecord; }
    QLabel* statusLabel() const { return status; }
    // What a screen reader was last told (a message, the names that came).
    QString lastSpoken() const { return spoken; }

private:
    void showNames(const QStringList& list);
    void namesFailed(const QString& reason);
    void choose(QListWidgetItem* item);
    void addTyped();
    void added(const QString& name);
    void refused(const QString& reason);
    void setStatus(const QString& text, bool problem);
    void speak(const QString& text);

    RecordWriter& writer;
    QListWidget* names = nullptr;
    QLineEdit* newName = nullptr;
    QPushButton* add = nullptr;
    QPushButton* withoutRecord = nullptr;
    QLabel* status = nullptr;
    // A notification only assistive technology perceives: the messages and the
    // names that came are told, not only drawn.
    SpokenElement* notice = nullptr;
    QString spoken;
    QString chosen;
    bool adding = false; // a name sent to the store, no answer yet
};
