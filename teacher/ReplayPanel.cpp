// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayPanel.h"

#include "ExerciseCheck.h"
#include "ReplayBoard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// Plays a recorded exercise step by step on a ReplayBoard and draws its steps on a time line that
// can be clicked. The board holds the record and the count of steps done; the panel keeps the
// marks worked out from them, so findMarks runs after a load or new medians. A single-shot timer
// drives playback: each timeout does one step, then scheduleNext sets the wait for the one after.
// Jumps and single steps stop that timer first, and whatever moves the position ends with
// updateControls, which brings buttons, text and marker into line with the board.
ReplayPanel::ReplayPanel(Feedback* cues, QWidget* parent) : QWidget(parent) {
    replay = new ReplayBoard(cues, this);
    title = new QLabel(QStringLiteral("Διαλέξτε μια άσκηση από τον πίνακα του μαθητή."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    where = new QLabel(this);
    where->setAccessibleName(QStringLiteral("Το βήμα της επανάληψης"));

    const auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(name);
        return b;
    };
    fromStart = button(QStringLiteral("Από την αρχή"), QStringLiteral("Από την αρχή"));
    back = button(QStringLiteral("◀ Βήμα πίσω"), QStringLiteral("Ένα βήμα πίσω"));
    playPause = button(QStringLiteral("▶ Παίξε"), QStringLiteral("Παίξε"));
    forward = button(QStringLiteral("Βήμα μπροστά ▶"), QStringLiteral("Ένα βήμα μπροστά"));
    speedChoice = new QComboBox(this);
    speedChoice->setAccessibleName(QStringLiteral("Ταχύτητα επανάληψης"));
    // The item's data is the factor speed() returns. A new choice takes effect at the next
    // scheduled step; a wait already running keeps its length.
    speedChoice->addItem(QStringLiteral("μισή ταχύτητα"), 0.5);
    speedChoice->addItem(QStringLiteral("κανονική ταχύτητα"), 1.0);
    speedChoice->addItem(QStringLiteral("διπλή ταχύτητα"), 2.0);
    speedChoice->addItem(QStringLiteral("τετραπλή ταχύτητα"), 4.0);
    speedChoice->setCurrentIndex(1);
    withCues = new QCheckBox(QStringLiteral("Με τους ήχους"), this);
    withCues->setAccessibleName(QStringLiteral("Με τους ήχους του μαθήματος"));
    withCues->setEnabled(cues != nullptr);

    firstMistake = button(QStringLiteral("Πρώτο λάθος"), QStringLiteral("Στο πρώτο λάθος"));
    nextPause =
        button(QStringLiteral("Επόμενη παύση"), QStringLiteral("Στην επόμενη μεγάλη παύση"));
    line = new ReplayTimeline(this);
    // The position is a count of steps done, not a step's index. Pausing first keeps a pending
    // timeout from adding a step after the jump.
    line->onSeek = [this](int position) {
        pause();
        replay->seek(position);
        updateControls();
    };

    auto* speedLabel = new QLabel(QStringLiteral("Ταχύτητα:"), this);
    speedLabel->setBuddy(speedChoice);
    auto* controls = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{fromStart, back, playPause, forward, firstMistake,
                                         nextPause, speedLabel, speedChoice, withCues})
        controls->addWidget(w);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(controls);
    layout->addWidget(where);
    layout->addWidget(replay, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(line);
    layout->addStretch();

    // Single-shot, because each gap has its own length. The timer is already inactive when its
    // handler runs, so playback goes on only if scheduleNext starts it again.
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] {
        // The next wait starts after this returns, so time the lesson's cues take here comes on
        // top of the recorded gap.
        replay->stepForward();
        if (replay->position() >= replay->stepCount()) {
            pause();
            Q_EMIT reachedEnd();
        } else {
            scheduleNext();
        }
        // Comes after scheduleNext: playing() reads the timer, and before the restart the button
        // would offer play in the middle of a replay.
        updateControls();
    });
    connect(fromStart, &QPushButton::clicked, this, [this] { restart(); });
    connect(back, &QPushButton::clicked, this, [this] { stepBack(); });
    connect(forward, &QPushButton::clicked, this, [this] { stepForward(); });
    connect(playPause, &QPushButton::clicked, this, [this] { playing() ? pause() : play(); });
    connect(firstMistake, &QPushButton::clicked, this, [this] { toFirstMistake(); });
    connect(nextPause, &QPushButton::clicked, this, [this] { toNextPause(); });
    connect(withCues, &QCheckBox::toggled, this, [this](bool on) { replay->setCuesOn(on); });
    // Touches the buttons, the step text and the time line, so it must stay after all of them are
    // made.
    updateControls();
}

// Stops the old playback before anything else, or a pending timeout could step the new record. The
// marks are then found from the record the board holds, so load comes before findMarks.
void ReplayPanel::showExercise(const ExerciseRecord& record) {
    pause();
    // A record the tutor could not have made is not put to the lesson.
    const QString fault = exerciseFault(record, QDateTime::currentDateTimeUtc());
    if (!fault.isEmpty()) {
        // The empty record replaces the previous exercise, so its steps and marks go too and the
        // title alone tells what is wrong.
        replay->load(ExerciseRecord());
        title->setText(QStringLiteral("χαλασμένη εγγραφή: %1").arg(fault));
        findMarks();
        updateControls();
        return;
    }
    replay->load(record);
    QString text =
        QStringLiteral("%1: %2 : %3, %4")
            .arg(record.pupilName)
            .arg(record.dividend)
            .arg(record.divisor)
            .arg(record.startedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    // An exercise left before its end says so, and when.
    if (!record.finished)
        text += QStringLiteral(" — δεν τελείωσε: ο μαθητής την άφησε στις %1, μετά από %2")
                    .arg(record.endedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                         std::lround(record.seconds) == 1
                             ? QStringLiteral("1 δευτερόλεπτο")
                             : QStringLiteral("%1 δευτερόλεπτα").arg(std::lround(record.seconds)));
    title->setText(text);
    findMarks();
    updateControls();
}

QString ReplayPanel::titleText() const {
    return title->text();
}

// May come before or after showExercise, since the marks are worked out anew. The keys are
// StepRecord::Kind as int; a kind without a median gets no long pauses.
void ReplayPanel::setPupilMedians(const QHash<int, qint64>& m) {
    medians = m;
    findMarks();
    updateControls();
}

// Both lists hold step indexes in rising order, which toFirstMistake and toNextPause rely on.
// setSteps puts the time line's marker back to 0, so a caller must follow with updateControls to
// restore it.
void ReplayPanel::findMarks() {
    mistakes.clear();
    pauses.clear();
    const QList<StepRecord>& steps = replay->record().steps;
    for (int i = 0; i < steps.size(); ++i) {
        const StepRecord& s = steps[i];
        // Needs both digits: a step that lacks either is not marked as a mistake.
        if (s.typed && s.expected && *s.typed != *s.expected)
            mistakes << i;
        // Times count from the start of the exercise, so the first step's gap is its own time.
        const qint64 gap = s.ms - (i == 0 ? 0 : steps[i - 1].ms);
        const qint64 median = medians.value(int(s.kind), 0);
        // With a median of 900 ms a gap of 2700 is not yet long, 2701 is. With a median of 500 the
        // two-second floor decides: 1600 is over three times as long but is not marked.
        if (median > 0 && gap > 3 * median && gap >= 2000)
            pauses << i;
    }
    line->setSteps(steps, mistakes, pauses);
}

void ReplayPanel::toFirstMistake() {
    if (mistakes.isEmpty())
        return;
    pause();
    // The board as the pupil saw it with the wrong digit just typed.
    replay->seek(mistakes.first() + 1);
    updateControls();
}

// For pauses before steps 4 and 9, position 0 goes to 4, 4 goes to 9, and 9 goes round to 4 again.
// The position equals the index of the step not yet done, so playing on from there waits out the
// pause, within scheduleNext's limit.
void ReplayPanel::toNextPause() {
    // The board as it stood while the pupil waited: before the step that
    // ended the pause. From the last one, back to the first.
    if (pauses.isEmpty())
        return;
    pause();
    int to = pauses.first();
    for (int p : pauses)
        if (p > replay->position()) {
            to = p;
            break;
        }
    replay->seek(to);
    updateControls();
}

// scheduleNext divides by this, so each item of the box must carry a number above zero.
double ReplayPanel::speed() const {
    return speedChoice->currentData().toDouble();
}

// At the end it starts over from a fresh board. Called while already playing, it begins the
// current wait again.
void ReplayPanel::play() {
    if (replay->stepCount() == 0)
        return;
    if (replay->position() >= replay->stepCount())
        replay->seek(0);
    // Before updateControls, so that the running timer turns the button to pause.
    scheduleNext();
    updateControls();
}

// Harmless when nothing plays: the position stays, and the controls are only refreshed.
void ReplayPanel::pause() {
    timer.stop();
    updateControls();
}

// The pupil's own rhythm, quickened by the speed; a long hesitation is cut to
// three seconds, so a replay never stands still for minutes.
void ReplayPanel::scheduleNext() {
    const QList<StepRecord>& steps = replay->record().steps;
    // The count of steps done is also the index of the next one.
    const int next = replay->position();
    if (next >= steps.size())
        return;
    // The first step waits a fixed 800 ms, whatever its recorded time.
    const qint64 gap = next == 0 ? 800 : steps[next].ms - steps[next - 1].ms;
    // The limits apply to the recorded gap, before the speed: 12000 ms becomes 3000, which lasts
    // 1500 ms at double speed and 6000 at half. A gap of 40 ms becomes 100, then 25 at fourfold
    // speed.
    timer.start(static_cast<int>(std::clamp<qint64>(gap, 100, 3000) / speed()));
}

// Unlike a seek, this step sounds its cues when they are on. At the end nothing moves, and
// reachedEnd is not emitted.
void ReplayPanel::stepForward() {
    pause();
    replay->stepForward();
    updateControls();
}

void ReplayPanel::stepBack() {
    pause();
    // A step back is a replay from a fresh board: from position 7 the first 6 steps are done
    // again, silently. At 0 it stays at 0.
    replay->seek(std::max(0, replay->position() - 1));
    updateControls();
}

void ReplayPanel::restart() {
    pause();
    replay->seek(0);
    updateControls();
}

QString ReplayPanel::stepText() const {
    const int n = replay->position();
    const int total = replay->stepCount();
    if (total == 0)
        return QStringLiteral("Η άσκηση δεν έχει βήματα.");
    if (n == 0)
        return total == 1 ? QStringLiteral("Στην αρχή: 1 βήμα.")
                          : QStringLiteral("Στην αρχή: %1 βήματα.").arg(total);
    // Position n means step n - 1 was the last one done; n is at least 1 here.
    const StepRecord& s = replay->record().steps.at(n - 1);
    QString what;
    // For a typed 7 where 8 was expected it gives the kind, the 7, and in brackets that it was
    // wrong and should have been 8.
    const auto digit = [&s](const QString& kind) {
        const bool right = s.typed && s.expected && *s.typed == *s.expected;
        return QStringLiteral("%1 %2 (%3)")
            .arg(kind)
            .arg(s.typed.value_or(0))
            .arg(right ? QStringLiteral("σωστό")
                       : QStringLiteral("λάθος, έπρεπε %1").arg(s.expected.value_or(0)));
    };
    switch (s.kind) {
    case StepRecord::Kind::Quotient:
        what = digit(QStringLiteral("ψηφίο πηλίκου"));
        break;
    case StepRecord::Kind::Product:
        what = digit(QStringLiteral("ψηφίο γινομένου"));
        break;
    case StepRecord::Kind::Difference:
        what = digit(QStringLiteral("ψηφίο διαφοράς"));
        break;
    case StepRecord::Kind::Back:
        what = QStringLiteral("Πίσω");
        break;
    case StepRecord::Kind::Help:
        what = QStringLiteral("Βοήθεια");
        break;
    }
    // The time is the step's own, from the start of the exercise, with the Greek decimal comma:
    // 12340 ms reads 12,3.
    return QStringLiteral("Βήμα %1 από %2, στα %3 δευτ.: %4")
        .arg(n)
        .arg(total)
        .arg(QLocale(QLocale::Greek, QLocale::Greece).toString(s.ms / 1000.0, 'f', 1), what);
}

// Only reads the state and moves nothing, so it can be called after any change. The timer must
// already be started or stopped, because the play button's text follows playing().
void ReplayPanel::updateControls() {
    const bool any = replay->stepCount() > 0;
    fromStart->setEnabled(any && replay->position() > 0);
    back->setEnabled(any && replay->position() > 0);
    forward->setEnabled(any && replay->position() < replay->stepCount());
    // Stays on at the end too, where play starts over.
    playPause->setEnabled(any);
    playPause->setText(playing() ? QStringLiteral("Παύση") : QStringLiteral("▶ Παίξε"));
    playPause->setAccessibleName(playing() ? QStringLiteral("Παύση") : QStringLiteral("Παίξε"));
    where->setText(any || !replay->record().id.isNull() ? stepText() : QString());
    firstMistake->setEnabled(!mistakes.isEmpty());
    nextPause->setEnabled(!pauses.isEmpty());
    line->setPosition(replay->position());
}

ReplayTimeline::ReplayTimeline(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Ο χρόνος της άσκησης"));
    // At 34 pixels the middle line lies at 17, and a mistake's tick, 12 each way, runs from 5 to
    // 29.
    setMinimumHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ReplayTimeline::sizeHint() const {
    return {600, 34};
}

// The two index lists must belong to these steps: painting and the description look steps up by
// them without a check.
void ReplayTimeline::setSteps(const QList<StepRecord>& s, const QList<int>& m,
                              const QList<int>& p) {
    steps = s;
    mistakes = m;
    pauses = p;
    position = 0;
    // What the picture shows, for a screen reader.
    const QLocale greek(QLocale::Greek, QLocale::Greece);
    const auto at = [&](int i) { return greek.toString(steps[i].ms / 1000.0, 'f', 1); };
    QStringList parts;
    parts << (steps.size() == 1 ? QStringLiteral("1 βήμα")
                                : QStringLiteral("%1 βήματα").arg(steps.size()));
    if (!mistakes.isEmpty())
        parts << QStringLiteral("πρώτο λάθος στα %1 δευτ.").arg(at(mistakes.first()));
    for (int i : pauses)
        parts << QStringLiteral("μεγάλη παύση %1 δευτ. πριν από τα %2 δευτ.")
                     .arg(
                         greek.toString((steps[i].ms - (i ? steps[i - 1].ms : 0)) / 1000.0, 'f', 1),
                         at(i));
    setAccessibleDescription(parts.join(QStringLiteral("· ")));
    update();
}

// A count of steps done, from 0 to the number of steps; paintEvent reads the step before it.
void ReplayTimeline::setPosition(int p) {
    position = p;
    update();
}

// Spreads the time from 0 to the last step between margins of 8 pixels. In a width of 616 with the
// last step at 60000 ms, 15000 ms falls at 8 + 150 = 158. The end is at least 1, so a last step at
// 0 does not divide by zero.
int ReplayTimeline::xOf(qint64 ms) const {
    const qint64 end = steps.isEmpty() ? 1 : std::max<qint64>(1, steps.last().ms);
    return 8 + static_cast<int>((width() - 16) * double(ms) / double(end));
}

void ReplayTimeline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int mid = height() / 2;
    p.setPen(QPen(palette().color(QPalette::Mid), 2));
    p.drawLine(8, mid, width() - 8, mid);
    // Long pauses: a band from the step before to the step after.
    for (int i : pauses) {
        const int x0 = xOf(i ? steps[i - 1].ms : 0), x1 = xOf(steps[i].ms);
        // At least 2 pixels wide, so a pause in a very long exercise still shows.
        p.fillRect(QRect(x0, mid - 6, std::max(2, x1 - x0), 12), QColor(0xff, 0x9f, 0x1c));
    }
    // Drawn after the bands, so ticks stay visible over them; the marker comes last, above both.
    for (int i = 0; i < steps.size(); ++i) {
        const bool wrong = mistakes.contains(i);
        p.setPen(QPen(wrong ? QColor(0xd6, 0x27, 0x28) : palette().color(QPalette::WindowText),
                      wrong ? 3 : 1));
        const int x = xOf(steps[i].ms);
        p.drawLine(x, mid - (wrong ? 12 : 5), x, mid + (wrong ? 12 : 5));
    }
    // Where the replay stands: after the last step done.
    if (!steps.isEmpty()) {
        const int x = xOf(position == 0 ? 0 : steps[position - 1].ms);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x77, 0xb4));
        p.drawPolygon(QPolygon({QPoint(x - 6, 0), QPoint(x + 6, 0), QPoint(x, 10)}));
        p.drawRect(x - 1, 0, 2, height());
    }
}

void ReplayTimeline::mousePressEvent(QMouseEvent* event) {
    if (steps.isEmpty() || !onSeek)
        return;
    // The number of steps done by the time under the pointer.
    int done = 0;
    // Relies on times that do not fall. The 2 pixels let a click just left of a tick count it:
    // with ticks at 50, 90 and 140, a click at 88 gives 2 steps done. Left of the first tick it
    // gives 0, the start.
    while (done < steps.size() && xOf(steps[done].ms) <= event->position().x() + 2)
        ++done;
    onSeek(done);
}
