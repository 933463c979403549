// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenu;

// Qt 6.4 tells AT-SPI a ticked menu item's checked state, but not that an item
// can be ticked at all, so a screen reader says nothing of an unticked one. The
// checkable items of the given menus are read instead as menu items whose
// description says whether they are ticked ("επιλεγμένο", "μη επιλεγμένο"), told
// again at each change. Nothing on screen changes.
void describeCheckableMenuItems(QMenu& menu);
