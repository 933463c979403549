// SPDX-License-Identifier: GPL-3.0-or-later
// A monkey at the keyboard and mouse: long seeded sessions of keys, clicks,
// menu choices, typed starts and timer ticks, with what must always hold
// checked after every single event. Digits come from the keypad, the main row,
// the keypad with Num Lock off and the on-screen keypad, with both choices
// ticked and unticked along the way.
#include "Tutor.h"

#include "AboutWindow.h"
#include "OnScreenKeypad.h"
#include "WindowDragger.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtGlobal>
#include <iterator>
#include <random>

namespace {

struct Tally {
    int events = 0;
    int starts = 0;
    int refusedStarts = 0;
    int finished = 0;
    int mistakeDisplays = 0;
    int abouts = 0;
    int keypadClicks = 0;
    int drags = 0;
};

class Monkey {
public:
    Monkey(Tutor& t, std::mt19937::result_type seed) : t(t), rng(seed) {}

    // One random event, then the checks; false once a check failed.
    bool step();

    Tally tally;

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    bool inExercise() const;
    int expectedDigit() const;
    void keypadDigit();
    void otherKey();
    void clickButton();
    void menuChoice();
    void about();
    void typedStart();
    void timerTick();
    void menusByKeyboard();
    void drag();
    void check(const QString& event);
    void checkFinishedBoard(const QString& event);

    Tutor& t;
    std::mt19937 rng;
};

// The pupil is between the flag and the end.
bool Monkey::inExercise() const {
    return !Tutor::shown(*t.ui().Cmd_start) && !Tutor::shown(*t.ui().Cmd_flag);
}

// The digit the lesson waits for; read from the engine only to steer the
// monkey deep into its exercises.
int Monkey::expectedDigit() const {
    const ExerciseState& s = t.state();
    switch (s.State) {
    case StateAsk:
        return s.Pos == 1 && s.FirstGroupShort ? 0 : s.QuotientDigits(s.Pos);
    case StateMultiply:
        return s.ProductText.mid(s.ProductLen - s.Typed - 1, 1).toInt();
    case StateSubtract:
        return s.DifferenceText.mid(s.DifferenceLen - s.Typed - 1, 1).toInt();
    default:
        return 0;
    }
}

// The digit by any way there is; only the keypad, and the others while their
// choice is ticked, reach the lesson.
void Monkey::keypadDigit() {
    const bool steer = inExercise() && !Tutor::shown(*t.board().Cmd_back) && chance(0.7);
    const int digit = steer ? expectedDigit() : between(0, 9);
    OnScreenKeypad& keypad = t.window.onScreenKeypad();
    switch (between(0, 5)) {
    case 0:
        t.key(Qt::Key(Qt::Key_0 + digit));
        break;
    case 1:
        t.numLockOffDigit(digit);
        break;
    case 2:
        if (keypad.isVisible()) {
            ++tally.keypadClicks;
            t.click(keypad.button(digit));
            break;
        }
        [[fallthrough]];
    default:
        t.type(QString::number(digit));
        break;
    }
}

void Monkey::otherKey() {
    static const Qt::Key keys[] = {
        Qt::Key_Return,    Qt::Key_Enter,  Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Escape,
        Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,    Qt::Key_Down,    Qt::Key_Space,
        Qt::Key_Backspace, Qt::Key_Period, Qt::Key_Minus, Qt::Key_Plus};
    switch (between(0, 2)) {
    case 0:
        t.key(keys[between(0, int(std::size(keys)) - 1)]);
        break;
    case 1:
        t.key(Qt::Key(Qt::Key_A + between(0, 25)));
        break;
    default: // the main row's digits, not the keypad's
        t.key(Qt::Key(Qt::Key_0 + between(0, 9)));
        break;
    }
}

void Monkey::clickButton() {
    SetupElements& ui = t.ui();
    QList<QWidget*> shown;
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui.Cmd_start, ui.Cmd_flag, t.board().Cmd_back, t.board().Cmd_Help, ui.Option1,
             ui.Option2, ui.Option3, ui.Option4, ui.Option5, ui.Option6, ui.Option7, ui.Option8,
             ui.Txt_deos, ui.Txt_dhs})
        if (w->isVisible())
            shown << w;
    if (!shown.isEmpty())
        t.click(shown.at(between(0, int(shown.size()) - 1)));
}

void Monkey::menuChoice() {
    SetupElements& ui = t.ui();
    QList<QAction*> items = {ui.MnuSpeedSlowItem, ui.MnuspeedNormalItem, ui.MnuSpeedFastItem,
                             ui.MnuAllDigitKeysItem, ui.MnuOnScreenKeypadItem};
    for (QAction* mode : {ui.MnuRandomItem, ui.mnuCustomItem})
        if (mode->isEnabled())
            items << mode;
    items.at(between(0, int(items.size()) - 1))->trigger();
}

// The about picture hides the window; a click, a typed character or the window
// manager's close brings it back.
void Monkey::about() {
    ++tally.abouts;
    t.ui().MnuInfoAutorItem->trigger();
    QPointer<QWidget> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<AboutWindow*>(w) && w->isVisible())
            open = w;
    QVERIFY(open);
    QVERIFY(!t.window.isVisible());
    if (chance(0.3)) {
        QTest::keyClick(open, Qt::Key_Shift); // no character: it stays
        QVERIFY(open && open->isVisible());
    }
    switch (between(0, 2)) {
    case 0:
        QTest::mousePress(open, Qt::LeftButton);
        if (open)
            QTest::mouseRelease(open, Qt::LeftButton);
        break;
    case 1: {
        const Qt::Key key = Qt::Key(Qt::Key_A + between(0, 25));
        QTest::keyPress(open, key);
        if (open)
            QTest::keyRelease(open, key);
        break;
    }
    default: // the window manager's close, as Alt+F4 or its close button send it
        QVERIFY(open->windowHandle());
        open->windowHandle()->close();
        break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!open || !open->isVisible());
    QVERIFY(t.window.isVisible());
    t.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
}

// Start with whatever is in the boxes: often a fair pair, as often anything.
void Monkey::typedStart() {
    if (!Tutor::shown(*t.ui().Cmd_start))
        return;
    static const QString junk = QStringLiteral("0123456789 +-.eEdD,ax");
    const auto anyText = [&](int maxLength) {
        QString text;
        for (int n = between(0, maxLength); n > 0; --n)
            text += junk.at(between(0, int(junk.size()) - 1));
        return text;
    };
    const auto number = [&](int maxDigits) {
        QString text = QString::number(between(1, 9));
        for (int n = between(1, maxDigits) - 1; n > 0; --n)
            text += QString::number(between(0, 9));
        return text;
    };
    t.ui().Txt_deos->setText(chance(0.6) ? number(6) : anyText(6));
    t.ui().Txt_dhs->setText(chance(0.6) ? number(3) : anyText(3));
    t.click(t.ui().Cmd_start);
}

// A timer ticks only while it runs; the blink handler guards itself too.
void Monkey::timerTick() {
    if (chance(0.5))
        t.engine().Timer1_Timer();
    else if (t.ui().Timer2->isActive())
        t.engine().Timer2_Timer();
}

// F10 and out again with Escape, twice: the menus, then the menu bar.
void Monkey::menusByKeyboard() {
    t.key(Qt::Key_F10);
    if (QWidget* menu = QApplication::activePopupWidget())
        if (chance(0.5))
            QTest::keyClick(menu, Qt::Key_Right);
    // Escape closes one menu at a time, a submenu first.
    for (int open = 0; open < 3 && QApplication::activePopupWidget(); ++open)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    if (chance(0.8))
        t.key(Qt::Key_Escape);
}

// A drag on the form's empty corner asks the window manager for a move and
// changes nothing else; a plain click there does nothing at all.
void Monkey::drag() {
    QWidget* form = t.window.centralWidget();
    const QPoint corner(3, form->height() - 3);
    if (form->childAt(corner))
        return;
    QSignalSpy asked(&t.window.dragger(), &WindowDragger::moveAsked);
    QTest::mousePress(form, Qt::LeftButton, {}, corner);
    const bool moves = chance(0.5);
    if (moves)
        QTest::mouseMove(form, corner + QPoint(between(10, 40), -between(10, 40)));
    QTest::mouseRelease(form, Qt::LeftButton, {}, corner);
    QCOMPARE(asked.count(), moves ? 1 : 0);
    tally.drags += moves;
}

bool Monkey::step() {
    ++tally.events;
    const bool startShown = Tutor::shown(*t.ui().Cmd_start);
    const bool displayShown = Tutor::shown(*t.board().Cmd_back);
    // Start may refuse the boxes with a message box, whichever way it was pressed.
    MessageBoxAnswer refusal(QStringLiteral("OK"));
    t.feedback.clear();

    QString event;
    const int roll = between(0, 99);
    if (roll < 55) {
        event = QStringLiteral("keypad digit");
        keypadDigit();
    } else if (roll < 67) {
        event = QStringLiteral("other key");
        otherKey();
    } else if (roll < 82) {
        event = QStringLiteral("button click");
        clickButton();
    } else if (roll < 87) {
        event = QStringLiteral("menu choice");
        menuChoice();
    } else if (roll < 88) {
        event = QStringLiteral("about");
        about();
    } else if (roll < 92) {
        event = QStringLiteral("typed start");
        typedStart();
    } else if (roll < 93) {
        event = QStringLiteral("menus by keyboard");
        menusByKeyboard();
    } else if (roll < 94) {
        event = QStringLiteral("drag");
        drag();
    } else {
        event = QStringLiteral("timer tick");
        timerTick();
    }
    QCoreApplication::processEvents();
    if (QTest::currentTestFailed())
        return false;

    if (startShown && !Tutor::shown(*t.ui().Cmd_start))
        ++tally.starts;
    tally.refusedStarts += refusal.seen;
    tally.mistakeDisplays += !displayShown && Tutor::shown(*t.board().Cmd_back);
    check(event);
    return !QTest::currentTestFailed();
}

void Monkey::check(const QString& event) {
    const ExerciseState& s = t.state();
    const QByteArray eventName = event.toUtf8();
    const char* what = eventName.constData();
    QVERIFY2(s.State == StateIdle || s.State == StateAsk || s.State == StateMultiply ||
                 s.State == StateSubtract,
             what);
    QVERIFY2(t.window.isVisible(), what);

    Board& b = t.board();
    if (s.Pos != 0) { // an exercise was laid out
        QVERIFY2(s.Pos >= 1 && s.Pos <= s.QuotientLen, what);
        const int row = s.Pos - s.ZeroCount;
        QVERIFY2(row >= 1 && row <= 6, what);
        QVERIFY2(s.Col >= 0 && s.Col <= 6, what);
        for (int p = s.Pos + 1; p <= b.Lbl_phl.last; ++p)
            QVERIFY2(!Tutor::shown(b.Lbl_phl(p)), what);
        for (int r = 1; r <= Board::rows; ++r) {
            int products = 0;
            int differences = 0;
            for (int c = 1; c <= Board::columns; ++c) {
                products += Tutor::shown(b.Lbl_meriko(Board::cellIndex(r, c)));
                differences += Tutor::shown(b.Lbl_diafora(Board::cellIndex(r, c)));
            }
            QVERIFY2(products <= Board::columns && differences <= Board::columns, what);
            // Nothing is written below the row being worked.
            if (r > row)
                QVERIFY2(products + differences == 0, what);
        }
    }
    // A product or difference being typed has digits left to type.
    if (s.State == StateMultiply)
        QVERIFY2(s.Typed >= 0 && s.Typed < s.ProductLen, what);
    if (s.State == StateSubtract && inExercise() && !Tutor::shown(*b.Cmd_back))
        QVERIFY2(s.Typed >= 0 && s.Typed < s.DifferenceLen, what);
    // The squares blink exactly while the product is typed, the circle while a
    // mistake is shown.
    QVERIFY2(t.ui().Timer2->isActive() == (s.State == StateMultiply), what);
    QVERIFY2(t.ui().Timer1->isActive() == Tutor::shown(*b.Cmd_back), what);
    if (Tutor::shown(*b.Fra_sos))
        QVERIFY2(Tutor::shown(*b.Cmd_back), what);
    // The keypad window is up exactly while its item is ticked, beside the window.
    QVERIFY2(t.window.onScreenKeypad().isVisible() == t.ui().MnuOnScreenKeypadItem->isChecked(),
             what);

    if (t.cues().contains(QStringLiteral("telos.wav")))
        checkFinishedBoard(event);
}

// A finished division reads the true quotient, and its last row the remainder.
void Monkey::checkFinishedBoard(const QString& event) {
    ++tally.finished;
    Board& b = t.board();
    const qint64 dividend = t.shownDividend().toLongLong();
    const qint64 divisor = t.shownDivisor().toLongLong();
    const QString exercise =
        QStringLiteral("%1 / %2 after %3").arg(dividend).arg(divisor).arg(event);
    QVERIFY2(divisor > 0, qPrintable(exercise));
    QVERIFY2(Tutor::shown(*t.ui().Cmd_start), qPrintable(exercise));
    QCOMPARE(reading::quotient(b), QString::number(dividend / divisor));
    const QString last = reading::remainder(b);
    QVERIFY2(!last.isEmpty(), qPrintable(exercise));
    QVERIFY2(last.toLongLong() == dividend % divisor, qPrintable(exercise + ": last row " + last));
}

QtMessageHandler platformHandler = nullptr;

// The offscreen platform cannot raise a window and says so at every message
// box and about window; thousands of those would bury what matters.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    platformHandler(type, context, message);
}

std::mt19937::result_type sessionSeed() {
    bool ok = false;
    const qulonglong fixed = qEnvironmentVariable("VELMORA_MONKEY_SEED").toULongLong(&ok);
    return ok ? std::mt19937::result_type(fixed) : std::random_device{}();
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { platformHandler = qInstallMessageHandler(quietPlatform); }
    void cleanupTestCase() { qInstallMessageHandler(platformHandler); }
    void longSessions();
};

void MonkeyTest::longSessions() {
    const std::mt19937::result_type seed = sessionSeed();
    qInfo("monkey seed %llu (set VELMORA_MONKEY_SEED to repeat)", qulonglong(seed));
    constexpr int sessions = 4;
    constexpr int eventsPerSession = 3000;
    QElapsedTimer clock;
    clock.start();
    Tally total;
    for (int session = 0; session < sessions; ++session) {
        Tutor t;
        Monkey monkey(t, seed + session);
        if (session % 2)
            t.ui().MnuRandomItem->trigger();
        // The choices start each way; the monkey's menu choices turn them over.
        t.window.chooseAllDigitKeys(session >= 2);
        t.window.chooseOnScreenKeypad(session % 2 == 1);
        for (int i = 0; i < eventsPerSession; ++i) {
            if (!monkey.step()) {
                qWarning("session %d (seed %llu), event %d", session, qulonglong(seed + session),
                         i + 1);
                return;
            }
        }
        // Steered as it is, every session works some exercises to their end, so
        // the finished-board checks above have run.
        QVERIFY2(monkey.tally.finished > 0,
                 qPrintable(QStringLiteral("session %1 (seed %2) finished no exercise")
                                .arg(session)
                                .arg(qulonglong(seed + session))));
        total.events += monkey.tally.events;
        total.starts += monkey.tally.starts;
        total.refusedStarts += monkey.tally.refusedStarts;
        total.finished += monkey.tally.finished;
        total.mistakeDisplays += monkey.tally.mistakeDisplays;
        total.abouts += monkey.tally.abouts;
        total.keypadClicks += monkey.tally.keypadClicks;
        total.drags += monkey.tally.drags;
    }
    qInfo("%d events in %lld ms: %d starts, %d refused, %d finished, %d mistake displays, "
          "%d about windows, %d on-screen keypad clicks, %d drags",
          total.events, qint64(clock.elapsed()), total.starts, total.refusedStarts, total.finished,
          total.mistakeDisplays, total.abouts, total.keypadClicks, total.drags);
}

QTEST_MAIN(MonkeyTest)
#include "test_monkey.moc"
