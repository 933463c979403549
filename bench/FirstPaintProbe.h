// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Benchmark builds only: ends the program as soon as its window's first paint
// has reached the display, and prints on stdout when that was (the monotonic
// clock, in nanoseconds) and the resident memory at that moment:
//   first-paint-ns <ns> rss-kib <KiB>
// With FIRST_PAINT_PROBE_LATER_MS=<ms> in the environment it runs on for that
// long, so that what the program does just after its first paint is done, and
// then prints the resident memory once more:
//   later-rss-kib <KiB>
// The process ends with _exit, so no teardown is timed or waited for.
class FirstPaintProbe : public QObject {
    Q_OBJECT

public:
    explicit FirstPaintProbe(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool painted = false;
};
