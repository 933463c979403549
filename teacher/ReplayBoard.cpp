// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayBoard.h"

#include "Board.h"
#include "CueFolder.h"
#include "Engine.h"
#include "ExerciseCheck.h"
#include "ExerciseState.h"
#include "Look.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

ReplayBoard::ReplayBoard(Feedback* cues, QWidget* parent)
    : QWidget(parent), cues(cues),
      cueFolder(CueFolder(QDir::currentPath(), QCoreApplication::applicationDirPath())) {
    setAccessibleName(QStringLiteral("Ο πίνακας της άσκησης"));
    circleBlink.setInterval(500);
    squaresBlink.setInterval(500);
    // As the tutor's window ties them, with its normal pace's blink.
    connect(&circleBlink, &QTimer::timeout, this, [this] { lesson->Timer1_Timer(); });
    connect(&squaresBlink, &QTimer::timeout, this, [this] { lesson->Timer2_Timer(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    makeBoard();
    qApp->installEventFilter(this);
}

ReplayBoard::~ReplayBoard() = default;

// The lesson never empties a mistake display or a help text when it starts
// again, because the pupil cannot start during one; so each replay gets a board
// of its own, as a tutor just opened has.
void ReplayBoard::makeBoard() {
    circleBlink.stop();
    squaresBlink.stop();
    lesson.reset();
    boardElements.reset();
    delete boardForm;
    boardForm = new QWidget(this);
    boardForm->setFont(sansFont(8.25, false));
    // The tutor's exercise view.
    boardForm->setFixedSize(toPixels(9120), toPixels(6285));
    layout()->addWidget(boardForm);
    boardElements = std::make_unique<Board>(*boardForm);
    boardElements->raiseControls();
    lesson = std::make_unique<Engine>(*boardElements, *this, feedbackSwitch, cueFolder);
    // Back and "?" do what they do in the tutor's window, but only for a recorded
    // step: the event filter keeps the teacher's mouse and keys off them, and this
    // keeps off what reaches a button past any filter (a screen reader's press).
    connect(boardElements->Cmd_back, &QPushButton::clicked, this, [this] {
        if (applyingStep)
            lesson->Cmd_back_Click();
    });
    connect(boardElements->Cmd_Help, &QPushButton::clicked, this, [this] {
        if (applyingStep)
            lesson->Cmd_Help_Click();
    });
    boardForm->show();
}

QString ReplayBoard::typedDividend() const {
    return QString::number(exercise.dividend);
}

QString ReplayBoard::typedDivisor() const {
    return QString::number(exercise.divisor);
}

double ReplayBoard::tickedPace() const {
    if (exercise.pace == QLatin1String("slow"))
        return PaceDays::Slow;
    if (exercise.pace == QLatin1String("fast"))
        return PaceDays::Fast;
    return PaceDays::Normal;
}

void ReplayBoard::leaveExerciseView() {
    Q_EMIT exerciseEnded();
}

void ReplayBoard::load(const ExerciseRecord& record) {
    done = 0;
    // Only a pair and digits the tutor takes reach the lesson; anything else
    // leaves no board and no steps.
    if (!lessonCanReplay(record)) {
        exercise = ExerciseRecord();
        circleBlink.stop();
        squaresBlink.stop();
        boardForm->hide();
        return;
    }
    exercise = record;
    makeBoard();
    quiet = true;
    lesson->Cmd_start_Click();
    lesson->Cmd_flag_Click();
    quiet = false;
    nameDigits();
}

void ReplayBoard::seek(int count) {
    const ExerciseRecord record = exercise;
    load(record);
    quiet = true;
    while (done < count && stepForward()) {
    }
    quiet = false;
    // The blinks the lesson left running start from their first phase again.
    boardElements->Refresh();
}

bool ReplayBoard::stepForward() {
    if (done >= exercise.steps.size())
        return false;
    apply(exercise.steps.at(done++));
    nameDigits();
    return true;
}

// The digits the board shows, named for a screen reader by their place: the
// tutor's board draws them as labels of one digit each.
void ReplayBoard::nameDigits() {
    if (!boardElements)
        return;
    Board& b = *boardElements;
    const auto name = [](QLabel& label, const QString& what) {
        const QString digit = label.text().trimmed();
        label.setAccessibleName(digit.isEmpty() ? QString()
                                                : QStringLiteral("%1: %2").arg(what, digit));
    };
    for (int i = b.Lbl_D.first; i <= b.Lbl_D.last; ++i)
        name(b.Lbl_D(i), QStringLiteral("διαιρετέος"));
    for (int i = b.Lbl_di.first; i <= b.Lbl_di.last; ++i)
        name(b.Lbl_di(i), QStringLiteral("διαιρέτης"));
    for (int i = b.Lbl_phl.first; i <= b.Lbl_phl.last; ++i)
        name(b.Lbl_phl(i), QStringLiteral("πηλίκο, ψηφίο %1").arg(i));
    for (int i = b.Lbl_meriko.first; i <= b.Lbl_meriko.last; ++i)
        name(b.Lbl_meriko(i),
             QStringLiteral("γινόμενο, γραμμή %1").arg((i - 1) / Board::columns + 1));
    for (int i = b.Lbl_diafora.first; i <= b.Lbl_diafora.last; ++i)
        name(b.Lbl_diafora(i),
             QStringLiteral("διαφορά, γραμμή %1").arg((i - 1) / Board::columns + 1));
}

void ReplayBoard::apply(const StepRecord& step) {
    // The lesson puts the focus on Back for a mistake; the teacher's focus stays
    // on the replay's own controls.
    QPointer<QWidget> focused = QApplication::focusWidget();
    applyToLesson(step);
    QWidget* now = QApplication::focusWidget();
    if (focused && now && now != focused && boardForm->isAncestorOf(now) &&
        !boardForm->isAncestorOf(focused))
        focused->setFocus();
}

void ReplayBoard::applyToLesson(const StepRecord& step) {
    switch (step.kind) {
    case StepRecord::Kind::Quotient:
    case StepRecord::Kind::Product:
    case StepRecord::Kind::Difference:
        if (step.typed)
            lesson->KeypadDigit(*step.typed);
        break;
    // The pupil's clicks, on the buttons themselves: what they are tied to runs.
    case StepRecord::Kind::Back:
    case StepRecord::Kind::Help: {
        const QScopedValueRollback applying(applyingStep, true);
        (step.kind == StepRecord::Kind::Back ? boardElements->Cmd_back : boardElements->Cmd_Help)
            ->click();
        break;
    }
    }
}

// The board's buttons and text boxes would take the teacher's clicks and keys
// as the pupil's; a replay shows only what was recorded.
bool ReplayBoard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Tab still leaves the board.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        break;
    }
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && boardForm && (widget == boardForm || boardForm->isAncestorOf(widget));
}

void ReplayBoard::Switch::PlayCue(const QString& soundPath) {
    if (owner.cuesOn && !owner.quiet)
        owner.cues->PlayCue(soundPath);
}

void ReplayBoard::Switch::Pause(double pauseDays) {
    if (owner.cuesOn && !owner.quiet)
        owner.cues->Pause(pauseDays);
}
