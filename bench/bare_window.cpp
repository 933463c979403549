// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own floor: a bare Qt Widgets window of the tutor's size, with
// a menu bar of three menus and nothing else, that ends after its first paint
// has reached the display (see FirstPaintProbe).
#include "FirstPaintProbe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window(nullptr, Qt::FramelessWindowHint);
    for (const char* title : {"Πρόγραμμα", "Ρυθμίσεις", "Πληροφορίες"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("…"));
    auto* form = new QWidget(&window);
    form->setFixedSize(627, 419); // the tutor's form
    window.setCentralWidget(form);
    FirstPaintProbe probe(window);
    window.show();
    return app.exec();
}
