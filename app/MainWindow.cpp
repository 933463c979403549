// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "AboutWindow.h"
#include "Board.h"
#include "BoardDescription.h"
#include "BoardNarrator.h"
#include "CheckableMenuItems.h"
#include "ClassicFrame.h"
#include "CueFolder.h"
#include "DigitCounts.h"
#include "DigitKeys.h"
#include "Engine.h"
#include "Feedback.h"
#include "KeyHint.h"
#include "LineShape.h"
#include "Look.h"
#include "MenuTickStyle.h"
#include "NumLock.h"
#include "OnScreenKeypad.h"
#include "PictureButton.h"
#include "ScreenReaderWatch.h"
#include "TutorVoice.h"
#include "WindowDragger.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdio>

const QString MainWindow::introText = QStringLiteral("Η διαίρεση είναι η δυσκολότερη πράξη.\r\n"
                                                     "Χρειάζεται να ξέρεις καλά αφαίρεση και \r\n"
                                                     "την προπαίδεια.\r\n"
                                                     "Μην απελπίζεσαι όμως. \r\n"
                                                     "Πολλά πράγματα θα τα κάνω μόνος μου, \r\n"
                                                     "ενώ σε άλλα θα σε βοηθώ.\r\n"
                                                     "Μπορείς να ασκηθείς με τυχαίους \r\n"
                                                     "αριθμούς ή να διαλέξεις μόνος σου το \r\n"
                                                     "Διαιρετέο και το Διαιρέτη\r\n");

const QString MainWindow::readerKeysAdvice =
    QStringLiteral("Ο αναγνώστης οθόνης κρατά το αριθμητικό πληκτρολόγιο: γράψε τα ψηφία με τα "
                   "πλήκτρα πάνω από τα γράμματα.");

const QString MainWindow::flagDescription =
    QStringLiteral("Σημειώνει τα πρώτα ψηφία και αρχίζει τη διαίρεση. Πάτησε Enter ή διάστημα.");

const QString MainWindow::flagFirst =
    QStringLiteral("Πρώτα πάτησε την Αρχή, με το Enter ή το διάστημα.");

const QString MainWindow::spokenRules =
    QStringLiteral("Η διαίρεση είναι η δυσκολότερη πράξη, αλλά θα σε βοηθώ. Κάθε φορά που "
                   "γράφεις ένα διψήφιο αριθμό, γράψε πρώτα τις μονάδες και έπειτα τις δεκάδες: "
                   "για το 35, πρώτα το 5 και μετά το 3. Με το F2 ακούς ξανά την ερώτηση.");

const QString MainWindow::attentionText =
    QStringLiteral("Προσοχή !!!\r\n"
                   "Κάθε φορά που γράφεις ένα διψήφιο αριθμό \r\n"
                   "να δίνεις πρώτα τις μονάδες και έπειτα τις \r\n"
                   "δεκάδες.\r\n"
                   "Για παράδειγμα, αν θέλεις να γράψεις τον \r\n"
                   "αριθμό 35, γράψε πρώτα το \"5\" και μετά το \r\n"
                   "\"3\".\r\n"
                   "Χρησιμοποίησε το πληκτρολόγιο.\r\n"
                   "Καλή επιτυχία !!!\r\n");

namespace {

QRadioButton* makeOption(QWidget* frame, const QString& caption, int left, int width) {
    auto* option = new QRadioButton(caption, frame);
    setTwipsGeometry(*option, left, 240, width, 255);
    return option;
}

QLabel* makeCaption(QWidget* parent, const QString& caption, QRect twips, quint32 text) {
    auto* label = new QLabel(caption, parent);
    setTwipsGeometry(*label, twips.x(), twips.y(), twips.width(), twips.height());
    label->setFont(sansFont(12, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour(text));
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A Greek message box without the style's icons: plain text, plain word buttons.
// Answers the button pressed.
QMessageBox::StandardButton
askPlainly(QWidget* parent, const QString& title, const QString& text,
           std::initializer_list<std::pair<QMessageBox::StandardButton, QString>> buttons,
           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    QMessageBox::StandardButtons standard;
    for (const auto& [button, caption] : buttons)
        standard |= button;
    QMessageBox box(QMessageBox::NoIcon, title, text, standard, parent);
    for (const auto& [button, caption] : buttons) {
        box.button(button)->setText(caption);
        box.button(button)->setIcon(QIcon());
    }
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

// The ticked option's count; with none ticked, the table's last.
int tickedDigits(const QList<QRadioButton*>& options, const DigitCount* table) {
    for (int i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return table[i].digits;
    return table[options.size() - 1].digits;
}

// A frame read as a plain section, which a screen reader passes over: read as a
// panel, its title came with the role's name ("πίνακας") at every box inside it.
const char* const readAsSection = "velmoraReadAsSection";

QAccessibleInterface* sectionInterface(const QString&, QObject* object) {
    auto* frame = qobject_cast<QGroupBox*>(object);
    if (!frame || !frame->property(readAsSection).toBool())
        return nullptr;
    return new QAccessibleWidget(frame, QAccessible::Section);
}

QString picture(const char* name) {
    return QStringLiteral(":/pictures/") + QLatin1String(name);
}

// Centred on the screen; where the screen is too small for that, at the top-left of its
// available area instead, so the menus and Start stay reachable.
void placeOnScreen(QWidget& window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (available.width() < window.width() || available.height() < window.height())
        window.move(available.topLeft());
    else
        window.move(screen->geometry().center() - window.rect().center());
}

} // namespace

MainWindow::MainWindow(Feedback& feedback)
    : QMainWindow(nullptr, Qt::FramelessWindowHint), lessonFeedback(feedback),
      dir1Path(CueFolder(QDir::currentPath(), QCoreApplication::applicationDirPath())) {
    setWindowTitle(QStringLiteral("Velmora - velmora@example.org"));
    // The caption keeps the address; a screen reader says the name alone at every return.
    setAccessibleName(QStringLiteral("Velmora"));
    form = new QWidget(this);
    form->setFont(sansFont(8.25, false));
    setCentralWidget(form);

    createMenus();
    boardElements = std::make_unique<Board>(*form);
    createIntroTexts();
    createCustomPanel();
    createRandomPanel();
    createButtons();
    createTimers();
    // Above the labels made here too, such as Lbl_pshfia under the help texts.
    boardElements->raiseControls();
    setTabOrder();
    nameForScreenReaders();
    watchFocusAndDrags();
    tellMenusReached();

    lesson = std::make_unique<Engine>(*boardElements, *this, feedback, dir1Path);
    // The tutor's own voice says each notice as it is shown, so in time with the board.
    connect(&boardElements->narrator(), &BoardNarrator::told, this, [this](const QString& text) {
        if (speaks())
            voice->say(text);
    });
    // Each button's event, then what it changed told to a screen reader.
    const auto narrated = [this](QPushButton* button, void (Engine::*event)()) {
        connect(button, &QPushButton::clicked, this, [this, event] {
            boardElements->narrator().holdForKey();
            (lesson.get()->*event)();
            narrate();
        });
    };
    connect(
        ui.Cmd_start, &QPushButton::clicked, this, [this] { tellReaderKeysOnce(); },
        Qt::DirectConnection);
    // A screen reader says a control that takes the focus at once, and stops the
    // notices it had queued: what Start brings is said with the flag instead, as
    // its description, when the flag takes the focus.
    connect(ui.Cmd_start, &QPushButton::clicked, this, [this] {
        boardElements->narrator().holdForKey();
        lesson->Cmd_start_Click();
        if (!readerRuns || ui.Cmd_flag->isHidden()) {
            narrate();
            // The voice says to press the flag with Enter or the space bar: so they work.
            if (speaks() && !ui.Cmd_flag->isHidden())
                ui.Cmd_flag->setFocus();
            return;
        }
        const QString started = boardElements->narrator().takeGathered();
        ui.Cmd_flag->setAccessibleDescription(
            started.isEmpty() ? flagDescription
                              : BoardDescription::text({started, flagDescription}));
        ui.Cmd_flag->setFocus();
    });
    narrated(ui.Cmd_flag, &Engine::Cmd_flag_Click);
    narrated(boardElements->Cmd_back, &Engine::Cmd_back_Click);
    narrated(boardElements->Cmd_Help, &Engine::Cmd_Help_Click);
    connect(ui.Timer1, &QTimer::timeout, this, [this] { lesson->Timer1_Timer(); });
    // While a screen reader runs, the lesson's cues and pauses answer its questions
    // about what they show: those calls come as posted meta-calls, which hold no
    // input, no timer and no paint.
    // Only while a screen reader runs: the bus alone asks nothing of the notices, and
    // serving it would wake the pauses hundreds of times a second.
    feedback.serveWhileWaiting([this] {
        if (!readerRuns)
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return true;
    });
    watchScreenReader();
    connect(ui.Timer2, &QTimer::timeout, this, [this] { lesson->Timer2_Timer(); });

    form->setFixedSize(toPixels(9405), toPixels(6285));
    setFixedSize(sizeHint());
    placeOnScreen(*this);
    Form_Load();
    ui.Cmd_start->setFocus();
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    lessonFeedback.serveWhileWaiting({});
}

// A screen reader keeps the keypad for its own commands (Orca's desktop layout
// does), so while one runs the main row's digits answer too, ticked in the menu
// where the pupil may untick them. Ticked here, it is unticked when the reader
// stops, unless the pupil has changed it meanwhile.
void MainWindow::watchScreenReader() {
    auto* watch = new ScreenReaderWatch(this);
    connect(watch, &ScreenReaderWatch::changed, this, &MainWindow::screenReaderRunning);
    connect(ui.MnuAllDigitKeysItem, &QAction::triggered, this, [this] { tickedForReader = false; });
}

void MainWindow::greetPupil(const QString& name) {
    if (name.isEmpty())
        return;
    ui.Cmd_start->setAccessibleDescription(QStringLiteral("Καλή δουλειά, %1.").arg(name));
    // Said once: from the first Start on, Start is Start.
    connect(
        ui.Cmd_start, &QPushButton::clicked, this,
        [this] { ui.Cmd_start->setAccessibleDescription(QString()); }, Qt::SingleShotConnection);
}

void MainWindow::screenReaderRunning(bool runs) {
    readerRuns = runs;
    // Not offered twice: while a reader runs, the reader speaks.
    ui.MnuSpeakItem->setEnabled(!runs);
    ui.MnuSpeechSlowItem->setEnabled(!runs);
    ui.MnuSpeechNormalItem->setEnabled(!runs);
    boardElements->narrator().setSpeaking(speaks());
    QAction* item = ui.MnuAllDigitKeysItem;
    if (runs && !item->isChecked()) {
        item->setChecked(true);
        tickedForReader = true;
    } else if (!runs && tickedForReader) {
        item->setChecked(false);
        tickedForReader = false;
    }
}

// Once a run, as the first exercise starts.
// The rules too, once, while a screen reader runs.
void MainWindow::tellReaderKeysOnce() {
    if ((readerRuns || speaks()) && !rulesTold) {
        rulesTold = true;
        boardElements->narrator().announce(spokenRules);
    }
    if (!tickedForReader || readerKeysTold)
        return;
    readerKeysTold = true;
    boardElements->narrator().announce(readerKeysAdvice);
}

void MainWindow::createMenus() {
    QMenu* program = menuBar()->addMenu(QStringLiteral("Πρόγραμμα"));
    ui.mnuExitItem = program->addAction(QStringLiteral("Έξοδος"));
    connect(ui.mnuExitItem, &QAction::triggered, this, [this] { close(); });

    QMenu* options = menuBar()->addMenu(QStringLiteral("Ρυθμίσεις"));
    ui.MnuRandomItem = options->addAction(QStringLiteral("Τυχαίοι Αριθμοί"));
    ui.mnuCustomItem = options->addAction(QStringLiteral("Αριθμοί επιλεγόμενοι από το χρήστη"));
    QMenu* speed = options->addMenu(QStringLiteral("Ταχύτητα προγράμματος"));
    ui.MnuSpeedSlowItem = speed->addAction(QStringLiteral("Αργή"));
    ui.MnuspeedNormalItem = speed->addAction(QStringLiteral("Κανονική"));
    ui.MnuSpeedFastItem = speed->addAction(QStringLiteral("Γρήγορη"));
    for (QAction* item : {ui.MnuRandomItem, ui.mnuCustomItem, ui.MnuSpeedSlowItem,
                          ui.MnuspeedNormalItem, ui.MnuSpeedFastItem})
        item->setCheckable(true);
    ui.mnuCustomItem->setChecked(true);
    ui.MnuspeedNormalItem->setChecked(true);
    auto* ticks = new MenuTickStyle;
    ticks->setParent(this);
    options->setStyle(ticks);
    speed->setStyle(ticks);
    connect(ui.mnuCustomItem, &QAction::triggered, this, [this] { chooseCustomMode(); });
    connect(ui.MnuRandomItem, &QAction::triggered, this, [this] { chooseRandomMode(); });
    for (QAction* item : {ui.MnuSpeedSlowItem, ui.MnuspeedNormalItem, ui.MnuSpeedFastItem})
        connect(item, &QAction::triggered, this, [this, item] { chooseSpeed(item); });

    QMenu* info = menuBar()->addMenu(QStringLiteral("Πληροφορίες"));
    ui.MnuInfoAutorItem = info->addAction(QStringLiteral("Για το πρόγραμμα"));
    connect(ui.MnuInfoAutorItem, &QAction::triggered, this, [this] { openAbout(); });

    // Beside the lesson, for pupils without a keypad or without keys at all.
    options->addSeparator();
    // For low vision; before the two ways to answer, which stay the menu's last.
    ui.MnuHighContrastItem = options->addAction(QStringLiteral("Υψηλή αντίθεση"));
    // For pupils who read slowly: the tutor says what a screen reader is told.
    ui.MnuSpeakItem = options->addAction(QStringLiteral("Ο δάσκαλος μιλά"));
    QMenu* speechSpeed = options->addMenu(QStringLiteral("Ταχύτητα ομιλίας"));
    ui.MnuSpeechSlowItem = speechSpeed->addAction(QStringLiteral("Αργά"));
    ui.MnuSpeechNormalItem = speechSpeed->addAction(QStringLiteral("Κανονικά"));
    for (QAction* item : {ui.MnuSpeakItem, ui.MnuSpeechSlowItem, ui.MnuSpeechNormalItem})
        item->setCheckable(true);
    ui.MnuSpeechNormalItem->setChecked(true);
    speechSpeed->setStyle(ticks);
    connect(ui.MnuSpeakItem, &QAction::toggled, this, [this](bool on) { chooseSpeaking(on); });
    connect(ui.MnuSpeechSlowItem, &QAction::triggered, this, [this] { chooseSlowSpeech(true); });
    connect(ui.MnuSpeechNormalItem, &QAction::triggered, this, [this] { chooseSlowSpeech(false); });
    ui.MnuAllDigitKeysItem = options->addAction(QStringLiteral("Ψηφία από όλο το πληκτρολόγιο"));
    ui.MnuOnScreenKeypadItem = options->addAction(QStringLiteral("Πληκτρολόγιο στην οθόνη"));
    ui.MnuHighContrastItem->setCheckable(true);
    connect(ui.MnuHighContrastItem, &QAction::toggled, this,
            [this](bool on) { chooseHighContrast(on); });
    ui.MnuAllDigitKeysItem->setCheckable(true);
    ui.MnuOnScreenKeypadItem->setCheckable(true);
    connect(ui.MnuOnScreenKeypadItem, &QAction::toggled, this, [this](bool on) {
        if (on)
            onScreenKeypad().showBeside();
        else
            onScreenKeypad().hide();
    });

    describeCheckableMenuItems(*options);
    describeCheckableMenuItems(*speed);
    describeCheckableMenuItems(*speechSpeed);

    // F10 opens the first menu, as on the desktops; the captions keep no access keys.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { openFirstMenu(); });
}

void MainWindow::openFirstMenu() {
    menuBar()->setActiveAction(menuBar()->actions().first());
}

void MainWindow::createIntroTexts() {
    ui.Txt_info1 =
        makeTextBox(form, introText, QRect(4320, 120, 4695, 2655), sansFont(11.25, false));
    ui.Txt_info1->setFrameShape(QFrame::NoFrame);

    ui.Txt_info2 =
        makeTextBox(form, attentionText, QRect(4200, 3120, 4935, 2535), sansFont(9.75, true));
    ui.Txt_info2->setFrameShape(QFrame::Box);
    ui.Txt_info2->setFrameShadow(QFrame::Plain);
    ui.Txt_info2->setLineWidth(1);
    QPalette palette = ui.Txt_info2->palette();
    palette.setColor(QPalette::Text, colour(SystemColour::Highlight));
    ui.Txt_info2->setPalette(palette);
}

void MainWindow::createCustomPanel() {
    ui.Fra_custom = new ClassicFrame(QStringLiteral("Βάλε Διαιρετέο και διαιρέτη"), form);
    static const bool sections = [] {
        QAccessible::installFactory(sectionInterface);
        return true;
    }();
    Q_UNUSED(sections);
    ui.Fra_custom->setProperty(readAsSection, true);
    setTwipsGeometry(*ui.Fra_custom, 720, 2160, 2535, 975);
    ui.Txt_deos = new QLineEdit(ui.Fra_custom);
    setTwipsGeometry(*ui.Txt_deos, 480, 360, 735, 285);
    ui.Txt_deos->setMaxLength(6);
    ui.Txt_dhs = new QLineEdit(ui.Fra_custom);
    setTwipsGeometry(*ui.Txt_dhs, 1440, 360, 375, 285);
    ui.Txt_dhs->setMaxLength(3);
    for (QLineEdit* box : {ui.Txt_deos, ui.Txt_dhs})
        box->setTextMargins(0, 0, 0, 0);
    // The small division bracket between the two boxes, as on the board.
    const QColor windowText = colour(SystemColour::WindowText);
    new LineShape(ui.Fra_custom, 1320, 360, 1320, 840, 2, windowText);
    new LineShape(ui.Fra_custom, 1320, 720, 2040, 720, 1, windowText);
}

void MainWindow::createRandomPanel() {
    ui.Fra_pshfia = new ClassicFrame(form);
    setTwipsGeometry(*ui.Fra_pshfia, 600, 1800, 2775, 1815);
    ui.Frm_Diaireteos = new ClassicFrame(QStringLiteral("Διαιρετέος"), ui.Fra_pshfia);
    setTwipsGeometry(*ui.Frm_Diaireteos, 120, 240, 2535, 735);
    ui.Option1 = makeOption(ui.Frm_Diaireteos, QStringLiteral("6"), 120, 495);
    ui.Option2 = makeOption(ui.Frm_Diaireteos, QStringLiteral("5"), 600, 615);
    ui.Option3 = makeOption(ui.Frm_Diaireteos, QStringLiteral("4"), 1080, 495);
    ui.Option4 = makeOption(ui.Frm_Diaireteos, QStringLiteral("3"), 1560, 495);
    ui.Option5 = makeOption(ui.Frm_Diaireteos, QStringLiteral("2"), 2040, 375);
    ui.Frame3 = new ClassicFrame(QStringLiteral("Διαιρέτης"), ui.Fra_pshfia);
    setTwipsGeometry(*ui.Frame3, 120, 1080, 2535, 615);
    ui.Option6 = makeOption(ui.Frame3, QStringLiteral("3"), 120, 735);
    ui.Option7 = makeOption(ui.Frame3, QStringLiteral("2"), 1080, 735);
    ui.Option8 = makeOption(ui.Frame3, QStringLiteral("1"), 1920, 495);
    // Tab enters each group at its selected option, where the arrow keys then move
    // the choice on; Qt alone would enter at whichever option last had the focus.
    for (QRadioButton* option : {ui.Option1, ui.Option2, ui.Option3, ui.Option4, ui.Option5,
                                 ui.Option6, ui.Option7, ui.Option8}) {
        option->setFocusPolicy(Qt::ClickFocus);
        connect(option, &QRadioButton::toggled, this, [option](bool on) {
            option->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
    ui.Option1->setChecked(true);
    ui.Option6->setChecked(true);
    const QList<QRadioButton*> dividends = dividendOptions();
    for (int row = 0; row < dividends.size(); ++row)
        connect(dividends[row], &QRadioButton::clicked, this,
                [this, row] { applyDividendRule(row); });
    ui.Fra_pshfia->hide();

    ui.Lbl_pshfia = new QLabel(
        QStringLiteral("Πόσα ψηφία θέλεις να έχουν ο διαιρετέος και ο διαιρέτης;"), form);
    setTwipsGeometry(*ui.Lbl_pshfia, 360, 3840, 3135, 495);
    ui.Lbl_pshfia->setAlignment(Qt::AlignCenter);
    ui.Lbl_pshfia->setWordWrap(true);
    QPalette palette = ui.Lbl_pshfia->palette();
    palette.setColor(QPalette::Window, colour(SystemColour::ScrollBar));
    ui.Lbl_pshfia->setPalette(palette);
    ui.Lbl_pshfia->setAutoFillBackground(true);
    ui.Lbl_pshfia->hide();
}

void MainWindow::createButtons() {
    ui.Cmd_start = new PictureButton(picture("start.png"), picture("start_inverted.png"), form);
    setTwipsGeometry(*ui.Cmd_start, 480, 4920, 615, 615);
    ui.Cmd_start->setToolTip(QStringLiteral("Έναρξη"));
    ui.Lbl_start =
        makeCaption(form, QStringLiteral("Έναρξη"), QRect(360, 5520, 1335, 375), Colour::DarkGreen);
    carryOverhang(*ui.Lbl_start);

    ui.Cmd_flag = new PictureButton(picture("flag.png"), picture("flag_inverted.png"), form);
    setTwipsGeometry(*ui.Cmd_flag, 6960, 4320, 495, 495);
    ui.Cmd_flag->setToolTip(QStringLiteral("Φύγαμε..."));
    ui.Cmd_flag->hide();
    ui.Lbl_flag =
        makeCaption(form, QStringLiteral("Αρχή "), QRect(6960, 4800, 735, 255), Colour::Green);
    QPalette palette = ui.Lbl_flag->palette();
    palette.setColor(QPalette::Window, colour(SystemColour::ButtonFace));
    ui.Lbl_flag->setPalette(palette);
    ui.Lbl_flag->setAutoFillBackground(true);
    carryOverhang(*ui.Lbl_flag);
    ui.Lbl_flag->hide();
}

void MainWindow::createTimers() {
    ui.Timer1 = new QTimer(this);
    ui.Timer1->setInterval(500);
    ui.Timer2 = new QTimer(this);
    ui.Timer2->setInterval(500);
}

void MainWindow::setTabOrder() {
    const QList<QWidget*> order = {ui.Cmd_start, ui.Option1,   ui.Option2,  ui.Option3, ui.Option4,
                                   ui.Option5,   ui.Option6,   ui.Option7,  ui.Option8, ui.Txt_deos,
                                   ui.Txt_dhs,   ui.Txt_info1, ui.Txt_info2};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void MainWindow::nameForScreenReaders() {
    ui.Cmd_start->setAccessibleName(QStringLiteral("Έναρξη"));
    // Called by its caption, which the pupil sees, and what it does; the tooltip's
    // dots would be read out as dots.
    ui.Cmd_flag->setAccessibleName(QStringLiteral("Αρχή"));
    ui.Cmd_flag->setAccessibleDescription(flagDescription);
    ui.Txt_deos->setAccessibleName(QStringLiteral("Διαιρετέος"));
    ui.Txt_deos->setAccessibleDescription(
        QStringLiteral("Γράψε το διαιρετέο, Tab, μετά το διαιρέτη και Enter."));
    ui.Txt_info1->setAccessibleName(QStringLiteral("Εισαγωγή"));
    // Read on Tab too, in the words spoken at the first exercise.
    ui.Txt_info1->setAccessibleDescription(spokenRules);
    ui.Txt_info2->setAccessibleName(QStringLiteral("Προσοχή"));
    ui.Txt_dhs->setAccessibleName(QStringLiteral("Διαιρέτης"));
    const auto digits = [](int count) {
        return count == 1 ? QStringLiteral("1 ψηφίο") : QStringLiteral("%1 ψηφία").arg(count);
    };
    const QList<QRadioButton*> dividends = dividendOptions();
    for (int row = 0; row < dividends.size(); ++row)
        dividends[row]->setAccessibleName(QStringLiteral("Διαιρετέος: ") +
                                          digits(dividendDigitCounts[row].digits));
    const QList<QRadioButton*> divisors = divisorOptions();
    for (int row = 0; row < divisors.size(); ++row)
        divisors[row]->setAccessibleName(QStringLiteral("Διαιρέτης: ") +
                                         digits(divisorDigitCounts[row].digits));
}

// Made at first use: most pupils never open the keypad nor see the hint, and
// their buttons, fonts and layout would lengthen every start.
OnScreenKeypad& MainWindow::onScreenKeypad() {
    if (!keypad) {
        keypad = new OnScreenKeypad(*this);
        keypad->keepClear([this] { return placesToKeepClear(); });
        connect(keypad, &OnScreenKeypad::digitClicked, this, [this](int digit) {
            // Hidden behind the about window, the lesson takes nothing.
            if (!isVisible())
                return;
            // A number box of the set-up panel holding the focus takes the digit,
            // as from the keyboard, so a touch pupil types their own pair.
            if (QLineEdit* box = focusedNumberBox())
                box->insert(QString::number(digit));
            else
                pupilDigit(digit);
        });
        connect(keypad, &OnScreenKeypad::deleteClicked, this, [this] {
            if (QLineEdit* box = focusedNumberBox(); box && isVisible())
                box->backspace();
        });
        connect(keypad, &OnScreenKeypad::closed, this,
                [this] { ui.MnuOnScreenKeypadItem->setChecked(false); });
    }
    return *keypad;
}

QList<QWidget*> MainWindow::touchTargets() const {
    QList<QWidget*> targets;
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui.Cmd_start, ui.Cmd_flag, ui.Txt_deos, ui.Txt_dhs,
                                         boardElements->Cmd_back, boardElements->Cmd_Help})
        targets << control;
    for (QRadioButton* option : dividendOptions() + divisorOptions())
        targets << option;
    return targets;
}

QRect MainWindow::touchArea(const QWidget* control) const {
    const QRect own(control->mapTo(this, QPoint(0, 0)), control->size());
    const int side = int(std::lround(touchSide * ownScale()));
    QRect area = own;
    if (area.width() < side)
        area.adjust(-(side - own.width()) / 2, 0, (side - own.width() + 1) / 2, 0);
    if (area.height() < side)
        area.adjust(0, -(side - own.height()) / 2, 0, (side - own.height() + 1) / 2);
    return area;
}

// While the on-screen keypad is chosen, a press beside a small control, within
// its touch area, is a touch of that control (the nearest one's, where areas
// meet). Presses on the controls themselves go to them as ever.
bool MainWindow::touchNearby(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !ui.MnuOnScreenKeypadItem->isChecked())
        return false;
    auto* pressed = qobject_cast<QWidget*>(watched);
    if (!pressed || pressed->window() != this || qobject_cast<QAbstractButton*>(pressed) ||
        qobject_cast<QLineEdit*>(pressed) || qobject_cast<QMenuBar*>(pressed) ||
        touchTargets().contains(pressed))
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton)
        return false;
    const QPoint at = mapFromGlobal(press->globalPosition().toPoint());
    QWidget* nearest = nullptr;
    qint64 nearestDistance = 0;
    for (QWidget* control : touchTargets()) {
        if (!control->isVisibleTo(this) || !control->isEnabled() ||
            !touchArea(control).contains(at))
            continue;
        const QPoint d = touchArea(control).center() - at;
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (!nearest || distance < nearestDistance) {
            nearest = control;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return false;
    if (auto* box = qobject_cast<QLineEdit*>(nearest)) {
        box->setFocus(Qt::MouseFocusReason);
        box->end(false);
    } else {
        static_cast<QAbstractButton*>(nearest)->click();
    }
    return true;
}

QLineEdit* MainWindow::focusedNumberBox() const {
    QWidget* focus = focusWidget();
    for (QLineEdit* box : {ui.Txt_deos, ui.Txt_dhs})
        if (focus == box && box->isVisibleTo(this))
            return box;
    return nullptr;
}

// On the screen, of what is shown: the menu bar, Start, the flag, Back and Help
// with their captions, the number boxes and the digit-count options, and during
// an exercise the part of the board where the division is written, from the
// column frames' left to the window's right.
QList<QRect> MainWindow::placesToKeepClear() const {
    QList<QRect> places;
    const auto keep = [this, &places](const QWidget* widget) {
        if (widget->isVisibleTo(this))
            places << QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    keep(menuBar());
    for (const QWidget* widget : std::initializer_list<const QWidget*>{
             ui.Cmd_start, ui.Lbl_start, ui.Cmd_flag, ui.Lbl_flag, boardElements->Cmd_back,
             boardElements->Cmd_Help, ui.Txt_deos, ui.Txt_dhs, ui.Fra_pshfia})
        keep(widget);
    if (ui.Cmd_start->isHidden()) {
        const int rowsLeft = toPixels(Board::columnFrameLeft(0));
        places << QRect(form->mapToGlobal(QPoint(rowsLeft, 0)),
                        QSize(form->width() - rowsLeft, form->height()));
    }
    // The form is wider than the exercise view shows.
    for (QRect& place : places)
        place &= geometry();
    return places;
}

// What the keypad keeps clear has changed.
void MainWindow::keypadAnew() {
    if (keypad && keypad->isVisible())
        keypad->follow();
}

KeyHint& MainWindow::keyHint() {
    if (!hint)
        hint = new KeyHint(*this);
    return *hint;
}

void MainWindow::watchFocusAndDrags() {
    windowDragger = new WindowDragger(*form, menuBar());
    // The window's own focus before the menu bar took it (none during an
    // exercise), noted when a menu opens and at every change of focus. The
    // window keeps its focus child while a popup or another window is active.
    QMenuBar* bar = menuBar();
    const auto noteFocus = [this, bar] {
        if (focusWidget() != bar)
            focusBeforeMenuBar = focusWidget();
    };
    for (QAction* top : bar->actions())
        connect(top->menu(), &QMenu::aboutToShow, this, noteFocus);
    connect(qApp, &QApplication::focusChanged, this, noteFocus);
}

namespace {
// An item as a reader says it: its words, and for a tickable one whether it is ticked.
QString spokenItem(const QAction* item) {
    QString text = item->text();
    text.remove(QLatin1Char('&'));
    if (item->isCheckable())
        text +=
            item->isChecked() ? QStringLiteral(", επιλεγμένο") : QStringLiteral(", μη επιλεγμένο");
    return text;
}
} // namespace

// Qt tells AT-SPI of a menu reached from the menu bar with Right (or Left) before
// the menu is on the screen, and of the item a submenu's Escape goes back to not
// at all: Orca said the window behind, or nothing. Both are told as a notice.
void MainWindow::tellMenusReached() {
    QMenuBar* bar = menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        // Shown while another menu of the bar was open a moment ago: reached by an arrow.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            menuSwitched = menuOpenedAt.isValid() && menuOpenedAt.elapsed() < 300;
            announcedMenu = menu;
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { menuOpenedAt.start(); });
        connect(menu, &QMenu::hovered, this, [this, menu](QAction* item) {
            if (!menuSwitched || announcedMenu != menu)
                return;
            menuSwitched = false;
            QString title = menu->title();
            title.remove(QLatin1Char('&'));
            boardElements->narrator().tell(title + QStringLiteral(": ") + spokenItem(item));
        });
        for (QAction* inner : menu->actions()) {
            QMenu* submenu = inner->menu();
            if (!submenu)
                continue;
            // Closed by Escape, the parent stays open on the submenu's item.
            connect(submenu, &QMenu::aboutToHide, this, [this, menu, inner] {
                QTimer::singleShot(0, this, [this, menu, inner] {
                    if (menu->isVisible() && menu->activeAction() == inner)
                        boardElements->narrator().tell(spokenItem(inner));
                });
            });
        }
    }
}

void MainWindow::chooseAllDigitKeys(bool on) {
    ui.MnuAllDigitKeysItem->setChecked(on);
}

void MainWindow::chooseHighContrast(bool on) {
    if (ui.MnuHighContrastItem->isChecked() != on)
        ui.MnuHighContrastItem->setChecked(on); // comes back here through toggled
    if (highContrast() == on)
        return;
    setHighContrast(on);
    applyContrast(*this);
    if (boardElements->Lbl_meriko.isMade())
        for (int i = boardElements->Lbl_meriko.first; i <= boardElements->Lbl_meriko.last; ++i)
            underline(boardElements->Lbl_meriko(i), on);
}

bool MainWindow::speaks() const {
    return voice && ui.MnuSpeakItem->isChecked() && !readerRuns;
}

bool MainWindow::chooseSpeaking(bool on) {
    if (on && !voice) {
        QString fault;
        voice = loadTutorVoice(fault);
        if (!voice) {
            std::fputs(QStringLiteral("velmora: ο δάσκαλος δεν μπορεί να μιλήσει: %1\n")
                           .arg(fault)
                           .toLocal8Bit()
                           .constData(),
                       stderr);
            ui.MnuSpeakItem->setChecked(false);
            boardElements->narrator().setSpeaking(false);
            if (isVisible())
                askPlainly(this, QStringLiteral("Velmora"),
                           QStringLiteral("Ο δάσκαλος δεν μπορεί να μιλήσει σε αυτόν τον "
                                          "υπολογιστή: λείπει η φωνή του."),
                           {{QMessageBox::Ok, QStringLiteral("Εντάξει")}});
            return false;
        }
        voice->setSlow(ui.MnuSpeechSlowItem->isChecked());
    }
    if (ui.MnuSpeakItem->isChecked() != on)
        ui.MnuSpeakItem->setChecked(on); // comes back here through toggled
    boardElements->narrator().setSpeaking(speaks());
    return true;
}

void MainWindow::chooseSlowSpeech(bool slow) {
    ui.MnuSpeechSlowItem->setChecked(slow);
    ui.MnuSpeechNormalItem->setChecked(!slow);
    if (voice)
        voice->setSlow(slow);
}

void MainWindow::chooseOnScreenKeypad(bool on) {
    ui.MnuOnScreenKeypadItem->setChecked(on);
}

void MainWindow::Form_Load() {
    ui.Option3->setChecked(true);
    applyDividendRule(int(dividendOptions().indexOf(ui.Option3)));
    ui.Option7->setChecked(true);
}

void MainWindow::chooseCustomMode() {
    ui.mnuCustomItem->setChecked(true);
    ui.MnuRandomItem->setChecked(false);
    showSetupPanel();
}

void MainWindow::chooseRandomMode() {
    ui.MnuRandomItem->setChecked(true);
    ui.mnuCustomItem->setChecked(false);
    showSetupPanel();
}

// The ticked mode's panel, with the focus where the pupil goes on from it.
void MainWindow::showSetupPanel() {
    const auto anew = qScopeGuard([this] { keypadAnew(); });
    const bool random = randomMode();
    ui.Fra_custom->setVisible(!random);
    ui.Fra_pshfia->setVisible(random);
    ui.Lbl_pshfia->setVisible(random);
    if (random)
        ui.Cmd_start->setFocus();
    else
        ui.Txt_deos->setFocus();
}

QList<MainWindow::Pace> MainWindow::paces() const {
    return {{ui.MnuSpeedSlowItem, PaceDays::Slow, 500},
            {ui.MnuspeedNormalItem, PaceDays::Normal, 400},
            {ui.MnuSpeedFastItem, PaceDays::Fast, 300}};
}

void MainWindow::chooseSpeed(QAction* item) {
    for (const Pace& pace : paces()) {
        pace.item->setChecked(pace.item == item);
        if (pace.item == item) {
            lesson->setPace(pace.days);
            ui.Timer2->setInterval(pace.blinkMs);
        }
    }
}

QList<QRadioButton*> MainWindow::dividendOptions() const {
    return {ui.Option1, ui.Option2, ui.Option3, ui.Option4, ui.Option5};
}

QList<QRadioButton*> MainWindow::divisorOptions() const {
    return {ui.Option6, ui.Option7, ui.Option8};
}

// Keeps the pupil from pairing a divisor with as many digits as the dividend:
// those counts are greyed, and a short dividend takes the longest divisor left.
void MainWindow::applyDividendRule(int row) {
    const int digits = dividendDigitCounts[row].digits;
    const QList<QRadioButton*> divisors = divisorOptions();
    for (int i = 0; i < divisors.size(); ++i)
        divisors[i]->setEnabled(divisorDigitCounts[i].digits < digits);
    if (digits <= divisorDigitCounts[0].digits)
        for (int i = 0; i < divisors.size(); ++i)
            if (divisorDigitCounts[i].digits == digits - 1)
                divisors[i]->setChecked(true);
}

bool MainWindow::randomMode() const {
    return ui.MnuRandomItem->isChecked();
}

QString MainWindow::typedDividend() const {
    return ui.Txt_deos->text();
}

QString MainWindow::typedDivisor() const {
    return ui.Txt_dhs->text();
}

int MainWindow::dividendDigits() const {
    return tickedDigits(dividendOptions(), dividendDigitCounts);
}

int MainWindow::divisorDigits() const {
    return tickedDigits(divisorOptions(), divisorDigitCounts);
}

void MainWindow::disableDivisorsOfAtLeast(int digits) {
    const QList<QRadioButton*> divisors = divisorOptions();
    for (int i = 0; i < divisors.size(); ++i)
        if (divisorDigitCounts[i].digits >= digits)
            divisors[i]->setEnabled(false);
}

// With no speed ticked, the fast one.
double MainWindow::tickedPace() const {
    for (const Pace& pace : paces())
        if (pace.item->isChecked())
            return pace.days;
    return PaceDays::Fast;
}

void MainWindow::refuseTypedPair() {
    askPlainly(this, QStringLiteral("Προσοχή !!!"), QStringLiteral("Λάθος εισαγωγή. Ξαναδοκίμασε"),
               {{QMessageBox::Ok, QStringLiteral("OK")}});
    ui.Txt_deos->clear();
    ui.Txt_dhs->clear();
    ui.Txt_deos->setFocus();
}

void MainWindow::enterExerciseView() {
    const auto anew = qScopeGuard([this] { keypadAnew(); });
    setFixedWidth(toPixels(9120));
    ui.Fra_custom->hide();
    ui.mnuCustomItem->setEnabled(false);
    ui.MnuRandomItem->setEnabled(false);
    ui.Txt_info1->hide();
    ui.Txt_info2->hide();
    ui.Lbl_flag->show();
    ui.Fra_pshfia->hide();
    ui.Cmd_start->hide();
    ui.Lbl_start->hide();
    ui.Lbl_pshfia->hide();
    ui.Cmd_flag->show();
    // While a screen reader runs, the flag takes the focus once Start is done (a
    // blind pupil goes on from it). Without a reader nothing holds the focus, as
    // the eye needs none.
}

void MainWindow::hideFlag() {
    ui.Cmd_flag->hide();
    ui.Lbl_flag->hide();
}

void MainWindow::leaveExerciseView() {
    const auto anew = qScopeGuard([this] { keypadAnew(); });
    ui.Cmd_start->show();
    ui.Lbl_start->show();
    ui.mnuCustomItem->setEnabled(true);
    ui.MnuRandomItem->setEnabled(true);
    if (!randomMode()) {
        ui.Txt_deos->setText(QString());
        ui.Txt_dhs->setText(QString());
    }
    showSetupPanel();
}

QString MainWindow::currentQuestion() const {
    if (!ui.Cmd_flag->isHidden())
        return QStringLiteral("Πάτησε την Αρχή, με το Enter ή το διάστημα.");
    if (!ui.Cmd_start->isHidden())
        return randomMode() ? QStringLiteral("Για νέα διαίρεση πάτησε Enter.")
                            : QStringLiteral("Γράψε το διαιρετέο, Tab, το διαιρέτη και Enter.");
    return lesson->question();
}

void MainWindow::startCircleBlink() {
    ui.Timer1->start();
}

void MainWindow::stopCircleBlink() {
    ui.Timer1->stop();
}

void MainWindow::startSquaresBlink() {
    ui.Timer2->start();
}

void MainWindow::stopSquaresBlink() {
    ui.Timer2->stop();
}

void MainWindow::openAbout() {
    focusBeforeAbout = focusWidget();
    auto* about = new AboutWindow(*this);
    // The focus comes back where it was, not to the first control of the window.
    connect(about, &QObject::destroyed, this, [this] {
        if (focusBeforeAbout && focusBeforeAbout->isVisible())
            focusBeforeAbout->setFocus();
    });
    about->show();
    about->activateWindow();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (startOnEnter(key) || flagOnEnter(key))
        return;
    if (key == repeatQuestionKey) {
        boardElements->narrator().tell(currentQuestion());
        return;
    }
    const DigitKeys::Reading digitKey = DigitKeys::read(key, event->modifiers());
    // A digit before the flag goes nowhere; a screen reader says why.
    if (digitKey.source != DigitKeys::Source::None && !ui.Cmd_flag->isHidden())
        boardElements->narrator().tell(flagFirst);
    if (digitKey.source == DigitKeys::Source::Keypad ||
        (digitKey.source != DigitKeys::Source::None && ui.MnuAllDigitKeysItem->isChecked())) {
        pupilDigit(digitKey.digit);
        return;
    }
    if (digitKey.source != DigitKeys::Source::None)
        digitKeyNotTaken(digitKey.source == DigitKeys::Source::KeypadOff ? false
                                                                         : numLockOn(*event));
    else
        hintGiven = false;
    QMainWindow::keyPressEvent(event);
}

// Enter runs Start wherever it was pressed, as a dialog's default button would.
bool MainWindow::startOnEnter(int key) {
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || ui.Cmd_start->isHidden())
        return false;
    ui.Cmd_start->click();
    return true;
}

// Enter on the flag, which holds the focus while a screen reader runs, starts as
// the space bar does.
bool MainWindow::flagOnEnter(int key) {
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || ui.Cmd_flag->isHidden() ||
        focusWidget() != ui.Cmd_flag)
        return false;
    ui.Cmd_flag->click();
    return true;
}

// A key a focused control ignored comes on to the window too; the lesson takes
// digits only while no control holds the focus.
// The menu bar is no such control: with no menu open it holds the focus only
// because Qt left it in its keyboard mode (after Escape out of a menu, or Alt),
// where nothing shows it and it takes no digit. So a digit leaves the menu bar
// and counts.
bool MainWindow::noControlHoldsFocus() {
    leaveMenuBar();
    QWidget* focus = focusWidget();
    return focus == nullptr || focus == this;
}

// Ends the menu bar's keyboard mode, with no menu open, and gives the focus
// back to where it was before the bar took it.
void MainWindow::leaveMenuBar() {
    QWidget* focus = focusWidget();
    if (focus != menuBar() || QApplication::activePopupWidget())
        return;
    if (focusBeforeMenuBar && focusBeforeMenuBar->isVisible())
        focusBeforeMenuBar->setFocus();
    else
        focus->clearFocus();
}

void MainWindow::pupilDigit(int digit) {
    hintGiven = false;
    if (!noControlHoldsFocus())
        return;
    boardElements->narrator().holdForKey();
    lesson->KeypadDigit(digit);
    narrate();
}

// A digit the keypad would have given the lesson: once a run, say how to give it,
// telling to turn Num Lock on only where it is not known to be on.
void MainWindow::digitKeyNotTaken(std::optional<bool> numLock) {
    const bool exerciseUnderWay = ui.Cmd_start->isHidden() && ui.Cmd_flag->isHidden();
    if (hintGiven || !exerciseUnderWay || !noControlHoldsFocus() ||
        ui.MnuOnScreenKeypadItem->isChecked())
        return;
    hintGiven = true;
    const QString& advice = KeyHint::adviceFor(numLock);
    keyHint().showOutside(advice);
    boardElements->narrator().announce(advice);
    boardElements->narrator().flush();
}

void MainWindow::narrate() {
    boardElements->narrator().finishKey(currentQuestion());
}

// Qt leaves the focus on a control that was hidden while holding it when no
// other control can take it; keys would then still go to the hidden control.
// The window itself takes the keys instead, so that digits reach the lesson.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (redirectLateKey(watched, event) || touchNearby(watched, event))
        return true;
    // F10 closes the menus it opened, as on the desktops; the shortcut itself
    // does not reach past an open menu.
    if (event->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        leaveMenuBar();
        return true;
    }
    // A click elsewhere on the window leaves the menu bar, as it leaves an open menu.
    if (event->type() == QEvent::MouseButtonPress && watched != menuBar()) {
        auto* pressed = qobject_cast<QWidget*>(watched);
        if (pressed && pressed->window() == this)
            leaveMenuBar();
    }
    // The introductory texts would take Enter for a new line; they pass it to Start,
    // which Enter runs wherever else the focus is on the set-up view.
    if (event->type() == QEvent::KeyPress && (watched == ui.Txt_info1 || watched == ui.Txt_info2) &&
        startOnEnter(static_cast<QKeyEvent*>(event)->key()))
        return true;
    if (event->type() == QEvent::HideToParent) {
        QWidget* focus = focusWidget();
        auto* hidden = qobject_cast<QWidget*>(watched);
        if (focus && hidden && (focus == hidden || hidden->isAncestorOf(focus)))
            focus->clearFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

// While an accessibility bus runs, Qt hands each key to the bus (a screen reader
// may keep it) and posts it again once the bus has answered, to the window that
// had the focus when the key came. Keys typed quickly after one that closes a
// menu, the about window or a message box then arrive at that window, hidden by
// now, and would be lost; they go to the window that has the focus now, as they
// would have without the bus.
bool MainWindow::redirectLateKey(QObject* watched, QEvent* event) {
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        event->spontaneous() || !watched->isWindowType())
        return false;
    auto* target = static_cast<QWindow*>(watched);
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus && isVisible())
        focus = windowHandle();
    if (target->isVisible() || !focus || focus == target)
        return false;
    QCoreApplication::sendEvent(focus, event);
    return true;
}

// Every way out, the menu and the window manager's close alike, asks first.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (confirmExit())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::confirmExit() {
    return askPlainly(this, QStringLiteral("Τερματισμός"),
                      QStringLiteral("Θέλεις πραγματικά να τερματίσεις το παιχνίδι;"),
                      {{QMessageBox::Yes, QStringLiteral("Ναι")},
                       {QMessageBox::No, QStringLiteral("Όχι")}},
                      QMessageBox::Yes) == QMessageBox::Yes;
}
