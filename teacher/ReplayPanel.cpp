// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayPanel.h"

#include "ExerciseCheck.h"
#include "ReplayBoard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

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
    speedChoice->addItem(QStringLiteral("μισή ταχύτητα"), 0.5);
    speedChoice->addItem(QStringLiteral("κανονική ταχύτητα"), 1.0);
    speedChoice->addItem(QStringLiteral("διπλή ταχύτητα"), 2.0);
    speedChoice->addItem(QStringLiteral("τετραπλή ταχύτητα"), 4.0);
    speedChoice->setCurrentIndex(1);
    withCues = new QCheckBox(QStringLiteral("Με τους ήχους"), this);
    withCues->setAccessibleName(QStringLiteral("Με τους ήχους του μαθήματος"));
    withCues->setEnabled(cues != nullptr);

    auto* speedLabel = new QLabel(QStringLiteral("Ταχύτητα:"), this);
    speedLabel->setBuddy(speedChoice);
    auto* controls = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{fromStart, back, playPause, forward,
                                                      speedLabel, speedChoice, withCues})
        controls->addWidget(w);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(controls);
    layout->addWidget(where);
    layout->addWidget(replay, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();

    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] {
        replay->stepForward();
        if (replay->position() >= replay->stepCount()) {
            pause();
            Q_EMIT reachedEnd();
        } else {
            scheduleNext();
        }
        updateControls();
    });
    connect(fromStart, &QPushButton::clicked, this, [this] { restart(); });
    connect(back, &QPushButton::clicked, this, [this] { stepBack(); });
    connect(forward, &QPushButton::clicked, this, [this] { stepForward(); });
    connect(playPause, &QPushButton::clicked, this, [this] { playing() ? pause() : play(); });
    connect(withCues, &QCheckBox::toggled, this, [this](bool on) { replay->setCuesOn(on); });
    updateControls();
}

void ReplayPanel::showExercise(const ExerciseRecord& record) {
    pause();
    // A record the tutor could not have made is not put to the lesson.
    const QString fault = exerciseFault(record, QDateTime::currentDateTimeUtc());
    if (!fault.isEmpty()) {
        replay->load(ExerciseRecord());
        title->setText(QStringLiteral("χαλασμένη εγγραφή: %1").arg(fault));
        updateControls();
        return;
    }
    replay->load(record);
    title->setText(
        QStringLiteral("%1: %2 : %3, %4")
            .arg(record.pupilName)
            .arg(record.dividend)
            .arg(record.divisor)
            .arg(record.startedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    updateControls();
}

double ReplayPanel::speed() const {
    return speedChoice->currentData().toDouble();
}

void ReplayPanel::play() {
    if (replay->stepCount() == 0)
        return;
    if (replay->position() >= replay->stepCount())
        replay->seek(0);
    scheduleNext();
    updateControls();
}

void ReplayPanel::pause() {
    timer.stop();
    updateControls();
}

// The pupil's own rhythm, quickened by the speed; a long hesitation is cut to
// three seconds, so a replay never stands still for minutes.
void ReplayPanel::scheduleNext() {
    const QList<StepRecord>& steps = replay->record().steps;
    const int next = replay->position();
    if (next >= steps.size())
        return;
    const qint64 gap = next == 0 ? 800 : steps[next].ms - steps[next - 1].ms;
    timer.start(static_cast<int>(std::clamp<qint64>(gap, 100, 3000) / speed()));
}

void ReplayPanel::stepForward() {
    pause();
    replay->stepForward();
    updateControls();
}

void ReplayPanel::stepBack() {
    pause();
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
        return QStringLiteral("Στην αρχή: %1 βήματα.").arg(total);
    const StepRecord& s = replay->record().steps.at(n - 1);
    QString what;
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
    return QStringLiteral("Βήμα %1 από %2, στα %3 δευτ.: %4")
        .arg(n)
        .arg(total)
        .arg(QLocale(QLocale::Greek, QLocale::Greece).toString(s.ms / 1000.0, 'f', 1), what);
}

void ReplayPanel::updateControls() {
    const bool any = replay->stepCount() > 0;
    fromStart->setEnabled(any && replay->position() > 0);
    back->setEnabled(any && replay->position() > 0);
    forward->setEnabled(any && replay->position() < replay->stepCount());
    playPause->setEnabled(any);
    playPause->setText(playing() ? QStringLiteral("Παύση") : QStringLiteral("▶ Παίξε"));
    playPause->setAccessibleName(playing() ? QStringLiteral("Παύση") : QStringLiteral("Παίξε"));
    where->setText(any || !replay->record().id.isNull() ? stepText() : QString());
}
