// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks: how long the window takes to build again in a process that
// has built one (fonts and pictures warm), and how long the lesson takes to
// answer a pupil's keys with the window shown and painted when cues and pauses
// cost nothing (the recording feedback). What a pupil waits for from a cold
// start, and each key to the screen, is measured by bench/run.sh.
//   QT_QPA_PLATFORM=offscreen build/bench/lesson_bench
#include "Board.h"
#include "Engine.h"
#include "MainWindow.h"
#include "RecordingFeedback.h"
#include "SetupElements.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Shown and exposed, so every Refresh paints as it would on the screen.
void showAndExpose(MainWindow& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed\n");
    QCoreApplication::processEvents();
}

void buildWindow(benchmark::State& state) {
    for (auto _ : state) {
        RecordingFeedback feedback;
        MainWindow window(feedback);
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(buildWindow)->Unit(benchmark::kMillisecond);

// 987654 / 3 = 329218: six positions, each typed right, shown and repainted.
void wholeExercise(benchmark::State& state) {
    RecordingFeedback feedback;
    MainWindow window(feedback);
    showAndExpose(window);
    const char* keys = "390"
                       "262"
                       "9720"
                       "260"
                       "132"
                       "8420";
    for (auto _ : state) {
        window.elements().Txt_deos->setText(QStringLiteral("987654"));
        window.elements().Txt_dhs->setText(QStringLiteral("3"));
        window.engine().Cmd_start_Click();
        window.engine().Cmd_flag_Click();
        for (const char* k = keys; *k; ++k)
            window.engine().KeypadDigit(*k - '0');
        if (window.engine().state.Pos != 6)
            state.SkipWithError("the exercise did not reach its last position");
        feedback.clear();
    }
}
BENCHMARK(wholeExercise)->Unit(benchmark::kMillisecond);

// Refresh after every element of a finished board changed: the most a repaint
// before a cue or pause can have to do.
void wholeBoardRepaint(benchmark::State& state) {
    RecordingFeedback feedback;
    MainWindow window(feedback);
    showAndExpose(window);
    window.elements().Txt_deos->setText(QStringLiteral("987654"));
    window.elements().Txt_dhs->setText(QStringLiteral("3"));
    window.engine().Cmd_start_Click();
    window.engine().Cmd_flag_Click();
    for (const char* k = "39026297202601328420"; *k; ++k)
        window.engine().KeypadDigit(*k - '0');
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.centralWidget()->update();
        window.board().Refresh();
    }
}
BENCHMARK(wholeBoardRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
