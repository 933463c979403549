// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaintProbe.h"

#include "DisplaySync.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long residentKib() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

[[noreturn]] void reportLater() {
    syncWithDisplay();
    std::printf("later-rss-kib %ld\n", residentKib());
    std::fflush(stdout);
    _exit(0);
}

void report() {
    // The backing store has flushed by now; make sure the display server has the picture too.
    syncWithDisplay();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-paint-ns %lld rss-kib %ld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, residentKib());
    std::fflush(stdout);
    bool given = false;
    const int laterMs = qEnvironmentVariableIntValue("FIRST_PAINT_PROBE_LATER_MS", &given);
    if (!given)
        _exit(0);
    QTimer::singleShot(laterMs, [] { reportLater(); });
}

} // namespace

FirstPaintProbe::FirstPaintProbe(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
}

// The window's paint event comes inside the repaint that flushes the backing
// store; a queued call runs once that repaint has returned, so after the flush.
bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !painted) {
        painted = true;
        QMetaObject::invokeMethod(
            this, [] { report(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
