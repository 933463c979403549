// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sends what Qt has queued for the X server and waits for the server to have
// handled it (a round trip). Elsewhere (offscreen) the backing store is the
// screen, and there is nothing to wait for.
void syncWithDisplay();
