// SPDX-License-Identifier: GPL-3.0-or-later
#include "GreekQtTexts.h"

#include <QCoreApplication>
#include <QTranslator>

// Loads the Greek translation from the program's resources and installs it, with app as the
// translator's owner.
bool installGreekQtTexts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/translations/qt_el.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
