// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

// Answers the next modal message box with the button of the given caption, once
// it is up, and notes what the box showed. Made before the step that may open
// the box; from its end on, no later box is answered.
class MessageBoxAnswer {
public:
    explicit MessageBoxAnswer(const QString& caption) {
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &poll, [this, caption] { answer(caption); });
        poll.start();
    }

    bool seen = false;
    bool modal = false;
    QString title;
    QString text;
    QStringList buttons; // their captions, sorted
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::Information;
    bool iconPixmapNull = false;

private:
    void answer(const QString& caption) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        seen = true;
        modal = box->isModal();
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        std::sort(buttons.begin(), buttons.end());
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        icon = box->icon();
        iconPixmapNull = box->iconPixmap().isNull();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) {
                b->click();
                return;
            }
    }

    QTimer poll;
};
