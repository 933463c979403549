// SPDX-License-Identifier: GPL-3.0-or-later
// The two mistake displays, Back and Help.
#include "Engine.h"

#include "Board.h"
#include "BoardNarrator.h"
#include "LessonListener.h"
#include "LessonWindow.h"
#include "Look.h"
#include "NumberText.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Puts up the two mistake displays and takes them down again. Each Show method sets HelpIndex and
// the buttons, then passes its texts and colours to showMistake, which fills the help frame,
// places the circle, starts its blinking and plays the cue. Help only reveals the frame already
// filled, while Back wipes the position's work and asks for the quotient digit again. In between,
// Timer1_Timer blinks the circle.
void setTextColour(QLabel& label, quint32 value) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour(value));
    label.setPalette(palette);
}
} // namespace

// The Back button's own hidden flag is the only record that a mistake display is up, so showing or
// hiding that button also switches Back and the blinking on or off.
bool Engine::mistakeDisplayUp() const {
    return !board.Cmd_back->isHidden();
}

// What the two mistakes show differently in the same places: the frame's title,
// the sign between the two numbers, the advice, and the numbers with their colours.
struct Engine::MistakeDisplay {
    QString title;
    QString sign;
    QString advice;
    QString left;
    quint32 leftColour;
    QString right;
    quint32 rightColour;
};

void Engine::ShowSubtractionImpossible() {
    board.Cmd_Help->show();
    board.Cmd_back->show();
    board.Cmd_back->setFocus();
    state.HelpIndex = 1;
    // What the eye sees on the board, said.
    board.narrator().announce(QStringLiteral("Το %1 είναι μεγαλύτερο από το %2")
                                  .arg(NumText(state.Product), NumText(*state.PartDividend)));
    showMistake({QStringLiteral("Η αφαίρεση δε γίνεται"), QStringLiteral(">"),
                 QStringLiteral("Μείωσε το πηλίκο ανάλογα ..."), NumText(state.Product),
                 Colour::Red, NumText(state.PartDividend), SystemColour::ButtonText});
}

void Engine::ShowRemainderTooLarge() {
    const QColor red = colour(Colour::Red);
    board.Sha_elegxo2->setBorderColour(red);
    board.Sha_elegxo1->setBorderColour(red);
    state.Typed = 0;
    state.State = StateAsk;
    state.HelpIndex = 0;
    board.Lbl_piso->show();
    board.Cmd_back->show();
    board.Cmd_Help->show();
    // The sign compares the difference with the divisor. For 15 by 5 with a 2 typed, the
    // difference is 5 and the sign is "="; for 17 by 5 it is 7 and the sign is ">".
    showMistake({QStringLiteral("Πολύ μεγάλο υπόλοιπο"),
                 *state.Difference == state.Divisor ? QStringLiteral("=") : QStringLiteral(">"),
                 QStringLiteral("Αύξησε το πηλίκο ανάλογα ..."), state.DifferenceText, Colour::Blue,
                 BlankText(state.Divisor), Colour::Purple});
}

// The frame's texts, the circle under the quotient digit at fault, blinking, and the cue.
void Engine::showMistake(const MistakeDisplay& display) {
    board.Fra_sos->setTitle(display.title);
    board.Label3->setText(display.sign);
    board.Lbl_vorshlag->setText(display.advice);
    setTextColour(*board.Lbl_M, display.leftColour);
    board.Lbl_M->setText(display.left);
    setTextColour(*board.Lbl_Af, display.rightColour);
    board.Lbl_Af->setText(display.right);
    setTwipsLeft(*board.Shp_kyklos, Board::circleLeft(state.Pos));
    board.Shp_kyklos->show();
    Refresh();
    window.startCircleBlink();
    PlayCue(QStringLiteral("global.wav"));
}

// Hiding the Help button at the end makes a second call return at once. Back stays up as the way
// out, and HelpIndex must still be the one the display set, since takeBack hides the same text by
// it.
void Engine::Cmd_Help_Click() {
    if (board.Cmd_Help->isHidden())
        return;
    board.Fra_sos->show();
    board.Fra_vhmata->hide();
    board.Txt_info(state.HelpIndex).show();
    board.Lbl_info->show();
    board.Cmd_Help->hide();
    if (listener)
        listener->helpShown();
}

void Engine::Cmd_back_Click() {
    // Nothing to take back once the display is down.
    if (!mistakeDisplayUp())
        return;
    takeBack();
    if (listener)
        listener->backTaken();
}

// Undoes either mistake display, whether or not Help was opened, so it also hides things that may
// never have been shown.
void Engine::takeBack() {
    board.Fra_vhmata->show();
    board.Lbl_piso->hide();
    board.Cmd_Help->hide();
    board.Txt_info(state.HelpIndex).hide();
    board.Lbl_info->hide();
    window.stopCircleBlink();
    board.Sha_elegxo1->hide();
    board.Sha_elegxo2->hide();
    // The same two frames serve the next check, so the red of a too-large remainder must not stay
    // on them.
    const QColor green = colour(Colour::Green);
    board.Sha_elegxo2->setBorderColour(green);
    board.Sha_elegxo1->setBorderColour(green);
    board.Shp_kyklos->hide();
    board.Fra_sos->hide();
    board.Cmd_back->hide();
    // Quotient digits are placed by Pos but working rows by Pos less ZeroCount: at Pos 3 with a
    // ZeroCount of 1, the third digit and the second row are cleared.
    const int r = row();
    board.Lbl_phl(state.Pos).hide();
    board.Lin_afairo(r).hide();
    for (int c = 1; c <= Board::columns; ++c) {
        board.Lbl_meriko(Board::cellIndex(r, c)).hide();
        board.Lbl_diafora(Board::cellIndex(r, c)).hide();
    }
    board.Lin_plhn(r).hide();
    state.State = StateAsk;
    state.Typed = 0;
    ShowAskStep();
}

// Each tick flips the circle. The test keeps a tick that comes after Back from showing it again.
void Engine::Timer1_Timer() {
    if (!mistakeDisplayUp())
        return;
    board.Shp_kyklos->setVisible(board.Shp_kyklos->isHidden());
}
