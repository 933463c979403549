// SPDX-License-Identifier: GPL-3.0-or-later
// What the pupil sees while the lesson waits. The lesson holds the UI thread in
// every cue and pause, so at those moments the screen shows only what the last
// repaint put there. At each cue and pause of a few worked exercises the
// platform's picture of the window (QScreen::grabWindow) is held against what
// the window's widgets draw at that moment (QWidget::grab): they must agree,
// except at the few moments where the lesson shows an element and plays its cue
// or waits before it repaints. Those are named below; they must keep differing
// only by that element, and no other moment may differ.
#include "Tutor.h"

#include <QBackingStore>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <functional>

namespace {

QImage onScreen(MainWindow& window) {
    QScreen* screen = window.windowHandle()->screen();
    QImage shot = screen->grabWindow(window.winId()).toImage();
    // The offscreen platform grabs a scaled window at its size in logical pixels;
    // there its backing store, which is what it shows, stands in.
    if (shot.size() != window.size() * window.devicePixelRatioF())
        shot = *static_cast<QImage*>(window.backingStore()->paintDevice());
    return shot.convertToFormat(QImage::Format_RGB32);
}

QImage drawnByWidgets(MainWindow& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels where two pictures of the window differ.
QRegion difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return QRegion(QRect(QPoint(0, 0), a.size().expandedTo(b.size())));
    QRegion region;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        int x = 0;
        while (x < a.width()) {
            if (rowA[x] == rowB[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < a.width() && rowA[x] != rowB[x])
                ++x;
            region += QRect(from, y, x - from, 1);
        }
    }
    return region;
}

// Where a widget lies on the window, in device pixels: every pixel it touches.
QRect onWindow(MainWindow& window, const QWidget& w) {
    const qreal ratio = window.devicePixelRatioF();
    const QRectF logical(w.mapTo(&window, QPoint(0, 0)), w.size());
    const QRectF device(logical.topLeft() * ratio, logical.size() * ratio);
    return device.toAlignedRect();
}

int row(const ExerciseState& s) {
    return s.Pos - s.ZeroCount;
}

// A moment at which the lesson shows something and plays its cue or waits
// before its next repaint: which moment, and where the screen may lag behind.
struct LaggingMoment {
    const char* name;
    bool mustLag; // false where a blinking square may already be off the screen
    std::function<bool(Tutor&, const RecordingFeedback::Event&)> is;
    std::function<QRegion(Tutor&)> where;
};

const QList<LaggingMoment>& laggingMoments() {
    using Event = RecordingFeedback::Event;
    static const QList<LaggingMoment> moments = {
        {"the subtraction line and minus sign, shown as Line.wav plays", true,
         [](Tutor&, const Event& e) {
             return e.kind == Event::Cue && e.path.endsWith(QLatin1String("/Line.wav"));
         },
         [](Tutor& t) {
             const int r = row(t.state());
             return QRegion(onWindow(t.window, t.board().Lin_afairo(r))) +
                    onWindow(t.window, t.board().Lin_plhn(r));
         }},
        {"the mark of the digit added to a short first group, shown as tonos.wav plays", true,
         [](Tutor& t, const Event& e) {
             // The flag's own marks come before the state asks for a digit, and a
             // bring-down at the first position follows a subtraction.
             return e.kind == Event::Cue && e.path.endsWith(QLatin1String("/tonos.wav")) &&
                    t.state().State == StateAsk && t.state().Pos == 1;
         },
         [](Tutor& t) { return QRegion(onWindow(t.window, t.board().Lbl_tonos(t.state().Col))); }},
        {"the squares and the carry, hidden in the pause before the subtraction", false,
         [](Tutor& t, const Event& e) {
             return e.kind == Event::Pause && t.state().State == StateSubtract &&
                    Board::isHighlighted(t.board().Label1(3));
         },
         [](Tutor& t) {
             QRegion region(onWindow(t.window, *t.board().Lbl_krat));
             for (int i = 1; i <= 3; ++i)
                 region += onWindow(t.window, t.board().tetr_dhs(i));
             region += onWindow(t.window, t.board().tetr_phl(t.state().Pos));
             return region;
         }},
    };
    return moments;
}

// Until the updates that delivering posted events posts in turn are done too.
void letTheEventLoopRun() {
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

QString describe(const RecordingFeedback::Event& e) {
    return e.kind == RecordingFeedback::Event::Cue
               ? QStringLiteral("cue ") + e.path.section('/', -1)
               : QStringLiteral("pause");
}

QString describe(const QRegion& region) {
    const QRect box = region.boundingRect();
    return QStringLiteral("%1 pixels in %2,%3 %4x%5")
        .arg(region.rectCount())
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

} // namespace

class ScreenFollowsLesson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCueAndPauseShowsTheBoard_data();
    void everyCueAndPauseShowsTheBoard();
    void cleanupTestCase();

private:
    int moments = 0;
    int lagging = 0;   // at the named moments
    int differing = 0; // anywhere else
};

void ScreenFollowsLesson::everyCueAndPauseShowsTheBoard_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    // Keypad digits as the pupil types them; H is Help, B is Back.
    QTest::addColumn<QString>("actions");

    // clang-format off
    QTest::newRow("84/7, too large and too small, Help and Back") << "84" << "7" << "2 41 H B 1 7 1 1 7 7 H B 2 41 0";
    QTest::newRow("1881/209, a short first group and carries") << "1881" << "209" << "0 9 1881 0";
    QTest::newRow("40803/4, zeros and a brought-down remainder") << "40803" << "4" << "1 4 0 0 2 8 0 0 0";
    QTest::newRow("636/6, a zero quotient digit") << "636" << "6" << "1 6 0 0 6 63 0";
    QTest::newRow("987654/3, six quotient digits") << "987654" << "3" << "3 9 0 2 6 2 9 72 0 2 6 0 1 3 2 8 42 0";
    QTest::newRow("84/7, a new digit typed over a too-large remainder") << "84" << "7" << "1 7 1 1 7 7 2 41 0";
    // clang-format on
}

void ScreenFollowsLesson::everyCueAndPauseShowsTheBoard() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(QString, actions);

    Tutor t;
    QStringList failures;
    int here = 0;
    t.feedback.onEvent = [&] {
        const RecordingFeedback::Event& e = t.feedback.events.last();
        ++here;
        ++moments;
        const QRegion lag = difference(onScreen(t.window), drawnByWidgets(t.window));
        const QString what = QStringLiteral("moment %1 (%2)").arg(here).arg(describe(e));
        for (const LaggingMoment& m : laggingMoments()) {
            if (!m.is(t, e))
                continue;
            if (!lag.isEmpty())
                ++lagging;
            if (!lag.subtracted(m.where(t)).isEmpty())
                failures << what + QStringLiteral(": beyond %1: %2").arg(m.name, describe(lag));
            else if (m.mustLag && lag.isEmpty())
                failures << what + QStringLiteral(": %1 is on the screen too early").arg(m.name);
            return;
        }
        if (!lag.isEmpty()) {
            ++differing;
            failures << what + QStringLiteral(": the screen lags behind the board: ") +
                            describe(lag);
        }
    };

    // Between the pupil's actions the event loop runs, as it does for the pupil.
    auto act = [&](const std::function<void()>& action) {
        letTheEventLoopRun();
        action();
        letTheEventLoopRun();
        const QRegion lag = difference(onScreen(t.window), drawnByWidgets(t.window));
        if (!lag.isEmpty())
            failures << QStringLiteral("after the handler: ") + describe(lag);
    };

    act([&] { t.start(dividend, divisor); });
    act([&] { t.click(t.ui().Cmd_flag); });
    for (const QString& token : actions.split(' ', Qt::SkipEmptyParts)) {
        if (token == QLatin1String("H"))
            act([&] { t.click(t.board().Cmd_Help); });
        else if (token == QLatin1String("B"))
            act([&] { t.click(t.board().Cmd_back); });
        else
            for (QChar digit : token)
                act([&] { t.type(digit); });
    }
    t.feedback.onEvent = nullptr;

    QVERIFY2(Tutor::shown(*t.ui().Cmd_start), "the keys of the row do not finish the exercise");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void ScreenFollowsLesson::cleanupTestCase() {
    qInfo("%d cue and pause moments: the screen behind the board at %d named ones and %d others",
          moments, lagging, differing);
}

QTEST_MAIN(ScreenFollowsLesson)
#include "test_screen_follows_lesson.moc"
