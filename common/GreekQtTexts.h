// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// Qt's own texts (the text boxes' context menus, standard buttons) in Greek,
// whatever the desktop's locale: Debian ships no Greek translation of Qt, so the
// tutor carries its own. Returns false if the embedded translation is missing.
bool installGreekQtTexts(QCoreApplication& app);
