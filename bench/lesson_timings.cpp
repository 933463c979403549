// SPDX-License-Identifier: GPL-3.0-or-later
// What a pupil waits for inside the process, for the tutor and for a bare Qt
// window beside it; one figure per run, printed as "name value" lines that
// bench/run.sh gathers into its table.
//   lesson_timings key|pause|cue|idle tutor|bare [seconds]
// key:   keypad digit to the end of the last repaint it causes, on the screen,
//        over whole worked exercises with the window shown and painted; cues
//        and pauses cost nothing (the recording feedback).
// pause: how far a pause of the fast pace overshoots, and the CPU it takes.
// cue:   how long each cue takes beyond its own length.
// idle:  the CPU the shown window takes while nothing happens.
// With LESSON_TIMINGS_RECORD set, the tutor keeps the class record as the
// configuration files name it (found through the XDG variables), for the pupil
// named there: each exercise goes to the writer's thread as in the program.
#include "Board.h"
#include "ClassRecord.h"
#include "DisplaySync.h"
#include "Engine.h"
#include "MainWindow.h"
#include "RecordWriter.h"
#include "RecordingFeedback.h"
#include "SetupElements.h"
#include "SoundFeedback.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (v[above] - v[below]) * (at - double(below));
}

void print(const char* name, double value) {
    std::printf("%s %.6g\n", name, value);
}

// What the event loop does once a handler has returned: deliver what was
// posted (the updates among it), paint, flush; then wait for the display.
void letTheLoopPaint() {
    QCoreApplication::sendPostedEvents();
    syncWithDisplay();
}

// A run whose figures would mean nothing ends with 1, so the table refuses them.
[[noreturn]] void refuse(const char* why) {
    std::fprintf(stderr, "lesson_timings: %s\n", why);
    std::fflush(stdout);
    _exit(1);
}

void showAndPaint(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        refuse("the window was not exposed");
    QTest::qWait(50);
    letTheLoopPaint();
}

void sendKey(QWidget& window, int digit) {
    QWidget* target = window.focusWidget();
    QTest::keyClick(target ? target : &window, Qt::Key(Qt::Key_0 + digit), Qt::KeypadModifier);
}

// Counts paint events while it lives: how much a key repaints.
class PaintCounter : public QObject {
    Q_OBJECT

public:
    explicit PaintCounter(QWidget* menuBar) : menuBar(menuBar) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long paints = 0;
    long menuBarPaints = 0;
    double pixels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (watched == menuBar)
                ++menuBarPaints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += double(r.width()) * r.height();
        }
        return false;
    }

private:
    QWidget* menuBar;
};

// Worked exercises: keypad digits as the pupil types them; H is Help, B is Back.
struct Exercise {
    const char* dividend;
    const char* divisor;
    const char* actions;
};
const Exercise exercises[] = {
    {"84", "7", "2 41 H B 1 7 1 1 7 7 H B 2 41 0"},
    {"1881", "209", "0 9 1881 0"},
    {"40803", "4", "1 4 0 0 2 8 0 0 0"},
    {"636", "6", "1 6 0 0 6 63 0"},
    {"987654", "3", "3 9 0 2 6 2 9 72 0 2 6 0 1 3 2 8 42 0"},
    {"84", "7", "1 7 1 1 7 7 2 41 0"},
    {"9576", "42", "2 48 11 2 48 33 8 633 0"},
};

struct KeyTimes {
    std::vector<double> perKey; // microseconds
    double exerciseMicroseconds = 0;
    long digits = 0;
};

void workExercise(MainWindow& window, const Exercise& e, KeyTimes& times) {
    const Clock::time_point begin = Clock::now();
    window.elements().Txt_deos->setText(QString::fromLatin1(e.dividend));
    window.elements().Txt_dhs->setText(QString::fromLatin1(e.divisor));
    QTest::mouseClick(window.elements().Cmd_start, Qt::LeftButton);
    letTheLoopPaint();
    QTest::mouseClick(window.elements().Cmd_flag, Qt::LeftButton);
    letTheLoopPaint();
    for (const char* a = e.actions; *a; ++a) {
        if (*a == ' ')
            continue;
        if (*a == 'H' || *a == 'B') {
            QTest::mouseClick(*a == 'H' ? window.board().Cmd_Help : window.board().Cmd_back,
                              Qt::LeftButton);
            letTheLoopPaint();
            continue;
        }
        const Clock::time_point pressed = Clock::now();
        sendKey(window, *a - '0');
        letTheLoopPaint();
        times.perKey.push_back(microseconds(Clock::now() - pressed));
        ++times.digits;
    }
    times.exerciseMicroseconds += microseconds(Clock::now() - begin);
    if (window.elements().Cmd_start->isHidden())
        refuse(qPrintable(QStringLiteral("%1 / %2 did not run to its end")
                              .arg(QLatin1String(e.dividend), QLatin1String(e.divisor))));
}

// The bare window's floor for a key: one digit label re-captioned and repainted.
class BareWindow : public QMainWindow {
    Q_OBJECT

public:
    BareWindow() : QMainWindow(nullptr, Qt::FramelessWindowHint) {
        for (const char* title : {"Πρόγραμμα", "Ρυθμίσεις", "Πληροφορίες"})
            menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("…"));
        auto* form = new QWidget(this);
        form->setFixedSize(627, 419);
        setCentralWidget(form);
        digit = new QLabel(QStringLiteral("0"), form);
        digit->setGeometry(304, 40, 17, 17);
        QFont font = digit->font();
        font.setPixelSize(16);
        font.setBold(true);
        digit->setFont(font);
        digit->setAutoFillBackground(true);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        digit->setText(QString::number(event->key() - Qt::Key_0));
    }

private:
    QLabel* digit;
};

int keyFigures(bool tutor) {
    constexpr int rounds = 12;
    KeyTimes times;
    if (tutor) {
        std::unique_ptr<ClassRecord> record;
        int stored = 0;
        if (!qEnvironmentVariableIsEmpty("LESSON_TIMINGS_RECORD")) {
            RecordOptions options;
            options.pupilName = qEnvironmentVariable("LESSON_TIMINGS_RECORD");
            record = std::make_unique<ClassRecord>(options);
            if (!record->on())
                refuse("the class record is not on");
            QObject::connect(record->writer(), &RecordWriter::stored, record.get(),
                             [&stored] { ++stored; });
        }
        RecordingFeedback feedback; // cues and pauses cost nothing
        MainWindow window(feedback);
        if (record)
            record->listenTo(window.engine());
        showAndPaint(window);
        {
            // One untimed round to count what a key repaints.
            PaintCounter counter(window.menuBar());
            KeyTimes counted;
            for (const Exercise& e : exercises)
                workExercise(window, e, counted);
            print("paints-per-key", double(counter.paints) / double(counted.digits));
            print("kpixels-per-key", counter.pixels / 1000.0 / double(counted.digits));
            print("menubar-paints", double(counter.menuBarPaints));
        }
        for (int round = 0; round < rounds; ++round)
            for (const Exercise& e : exercises) {
                workExercise(window, e, times);
                feedback.clear();
            }
        print("digit-us", times.exerciseMicroseconds / double(times.digits));
        if (record) {
            // What the writer has stored while the keys were timed, and after.
            QCoreApplication::processEvents();
            print("record-stored-during", stored);
            record->finish();
            QCoreApplication::processEvents();
            if (stored == 0)
                refuse("the class record stored nothing");
            print("record-stored", stored);
        }
    } else {
        BareWindow window;
        showAndPaint(window);
        for (int round = 0; round < rounds; ++round)
            for (int i = 0; i < 80; ++i) {
                const Clock::time_point pressed = Clock::now();
                QTest::keyClick(&window, Qt::Key(Qt::Key_0 + i % 10), Qt::KeypadModifier);
                letTheLoopPaint();
                times.perKey.push_back(microseconds(Clock::now() - pressed));
            }
    }
    print("key-median-us", quantile(times.perKey, 0.5));
    print("key-p99-us", quantile(times.perKey, 0.99));
    print("keys", double(times.perKey.size()));
    return 0;
}

// The fast pace: 5e-7 of a day, 43.2 ms. The bare floor is sleep_for.
int pauseFigures(bool tutor) {
    constexpr int pauses = 20;
    constexpr double days = 5e-7;
    const auto length = std::chrono::duration<double>(days * 86400.0);
    SoundFeedback feedback;
    std::vector<double> overshoot;
    const double cpuBefore = processCpuSeconds();
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < pauses; ++i) {
        const Clock::time_point start = Clock::now();
        if (tutor)
            feedback.Pause(days);
        else
            std::this_thread::sleep_for(length);
        overshoot.push_back(microseconds(Clock::now() - start) -
                            std::chrono::duration<double, std::micro>(length).count());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    print("pause-overshoot-median-us", quantile(overshoot, 0.5));
    print("pause-overshoot-min-us", quantile(overshoot, 0));
    print("pause-cpu-pct", 100.0 * (processCpuSeconds() - cpuBefore) / wall);
    return 0;
}

// A cue's own length from its header (16-bit PCM, as the cues are made), read
// here without libsndfile so the figures see only what the tutor loads itself.
double cueSeconds(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    auto le = [&](qsizetype at, int n) {
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(bytes.at(at + i));
        return v;
    };
    double byteRate = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = le(at + 4, 4);
        if (id == "fmt ")
            byteRate = le(at + 8 + 8, 4);
        else if (id == "data" && byteRate > 0)
            return double(size) / byteRate;
        at += 8 + size + (size & 1);
    }
    return 0;
}

int cueFigures() {
    const QStringList cues = {"tonos.wav", "type.wav", "tografo.wav", "Line.wav", "lathos.wav"};
    // The cues' folder is "sound" under this one, as under the tutor's working directory.
    const QString folder = QStringLiteral(VELMORA_ASSETS_DIR);
    SoundFeedback feedback;
    std::vector<double> overshoot;
    bool first = true;
    for (int round = 0; round < 4; ++round)
        for (const QString& cue : cues) {
            const QString path = CuePath(folder, cue);
            const double own = cueSeconds(path) * 1e6;
            const Clock::time_point start = Clock::now();
            feedback.PlayCue(path);
            const double over = microseconds(Clock::now() - start) - own;
            if (first)
                print("first-cue-overhead-us", over);
            else
                overshoot.push_back(over);
            first = false;
        }
    // An alert instead of a cue returns at once: the overhead would come out negative.
    if (feedback.alerts() != 0)
        refuse("a cue could not be played");
    print("cue-overhead-median-us", quantile(overshoot, 0.5));
    return 0;
}

int idleFigures(bool tutor, double seconds) {
    RecordingFeedback feedback;
    std::unique_ptr<QWidget> window;
    if (tutor)
        window = std::make_unique<MainWindow>(feedback);
    else
        window = std::make_unique<BareWindow>();
    showAndPaint(*window);
    const double cpuBefore = processCpuSeconds();
    const Clock::time_point begin = Clock::now();
    QTimer::singleShot(int(seconds * 1000), qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    print("idle-cpu-pct", 100.0 * (processCpuSeconds() - cpuBefore) / wall);
    // The tutor's exit asks the pupil first; nothing here is left to tear down.
    std::fflush(stdout);
    _exit(0);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString figure = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    const bool tutor = argc > 2 && QLatin1String(argv[2]) == QLatin1String("tutor");
    int result = 2;
    if (figure == "key")
        result = keyFigures(tutor);
    else if (figure == "pause")
        result = pauseFigures(tutor);
    else if (figure == "cue")
        result = cueFigures();
    else if (figure == "idle")
        result = idleFigures(tutor, argc > 3 ? std::atof(argv[3]) : 3.0);
    else
        std::fprintf(stderr, "usage: lesson_timings key|pause|cue|idle tutor|bare [seconds]\n");
    std::fflush(stdout);
    // The tutor's window would ask before it closes; leave without tearing down.
    _exit(result);
}

#include "lesson_timings.moc"
