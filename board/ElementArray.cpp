// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElementArray.h"

#include <QtGlobal>

// Ends the program through qFatal, which never returns, with the offending index or array named.
void refuseIndex(int index, int first, int last) {
    qFatal("element index %d outside %d..%d", index, first, last);
}

void refuseUnmadeElement(const char* array, int index) {
    qFatal("element %s(%d) was never made", array, index);
}
