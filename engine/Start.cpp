// Start and the flag: the exercise is laid out and its first group marked.
#include "Engine.h"

#include "Board.h"
#include "Look.h"
#include "NumberText.h"
#include "SetupElements.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cmath>

void Engine::Cmd_start_Click() {
    if (!ui.Fra_custom->isHidden() && !CheckTypedNumbers()) {
        showInputErrorBox();
        ui.Txt_deos->clear();
        ui.Txt_dhs->clear();
        ui.Txt_deos->setFocus();
        return;
    }

    ui.Form1->setFixedWidth(toPixels(9120));
    board.Label1(0).setText(QStringLiteral("1.Τονίζω"));
    board.Fra_vhmata->show();
    ui.Fra_custom->hide();
    ui.mnuCustomItem->setEnabled(false);
    ui.MnuRandomItem->setEnabled(false);
    ui.Txt_info1->hide();
    ui.Txt_info2->hide();
    ui.Lbl_flag->show();
    for (int i = 1; i <= 42; ++i) {
        board.Lbl_meriko(i).hide();
        board.Lbl_diafora(i).hide();
    }
    for (int i = 1; i <= 6; ++i) {
        board.Lin_afairo(i).hide();
        board.Lin_plhn(i).hide();
        board.Lbl_D(i).hide();
        board.Lbl_phl(i).hide();
    }
    for (int i = 1; i <= 3; ++i)
        board.Lbl_di(i).hide();

    state.Pos = 1;
    state.Typed = 0;
    state.ZeroCount = 0;
    state.DifferenceLen = 0;
    state.PartText.clear();
    state.State = StateIdle;
    if (ui.MnuRandomItem->isChecked())
        MakeRandomPair();

    const QString dividendText = NumText(state.Dividend);
    state.Col = static_cast<qint16>(6 - dividendText.size());
    const QString divisorText = NumText(state.Divisor);
    state.DivisorLen = static_cast<qint16>(divisorText.size());
    state.DivisorCursor = state.DivisorLen;
    state.FirstGroupShort = TextValue(dividendText.left(state.DivisorLen)) < state.Divisor;
    state.Quotient = std::trunc(*state.Dividend / state.Divisor);
    const QString quotientText = NumText(state.Quotient);
    state.QuotientLen = static_cast<qint16>(quotientText.size());
    for (int i = 1; i <= state.QuotientLen; ++i)
        state.QuotientDigits(i) = *TextToInt(quotientText.at(i - 1));
    for (int i = 1; i <= state.DivisorLen; ++i)
        state.DivisorDigits(i) = *TextToInt(divisorText.at(i - 1));

    ui.Fra_pshfia->hide();
    for (int i = 1; i <= 6; ++i)
        if (!board.Lbl_tonos(i).isHidden())
            board.Lbl_tonos(i).hide();
    board.Line1->show();
    board.Line2->show();
    const int n = dividendText.size();
    for (int k = 1; k <= n; ++k) {
        board.Lbl_D(6 - n + k).setText(dividendText.at(k - 1));
        board.Lbl_D(6 - n + k).show();
    }
    for (int i = 1; i <= state.DivisorLen; ++i) {
        board.Lbl_di(i).setText(divisorText.at(i - 1));
        board.Lbl_di(i).show();
    }
    ui.Cmd_start->hide();
    ui.Lbl_start->hide();
    ui.Lbl_pshfia->hide();
    ui.Cmd_flag->show();

    if (ui.MnuspeedNormalItem->isChecked())
        state.PauseDays = PaceDays::Normal;
    else if (ui.MnuSpeedSlowItem->isChecked())
        state.PauseDays = PaceDays::Slow;
    else
        state.PauseDays = PaceDays::Fast;
}

// Refuses every typed pair that a later step could not work through. Nothing
// is written unless the pair is accepted.
bool Engine::CheckTypedNumbers() {
    const QString t = ui.Txt_deos->text();
    const QString u = ui.Txt_dhs->text();
    const std::optional<qint16> divisor = TextToInt(u);
    if (!divisor)
        return false;
    bool fits = false;
    const double dividend = TextValue(t, &fits);
    if (!fits)
        return false;
    if (dividend < 0 || *divisor < 0 || dividend < *divisor ||
        t.size() != NumText(dividend).size() || *divisor == 0 || *divisor > 999)
        return false;
    // A fraction could never be finished: the lesson works whole digits only.
    if (dividend != std::trunc(dividend))
        return false;
    state.Dividend = dividend;
    state.Divisor = *divisor;
    return true;
}

void Engine::showInputErrorBox() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Προσοχή !!!"),
                    QStringLiteral("Λάθος εισαγωγή. Ξαναδοκίμασε"), QMessageBox::Ok, ui.Form1);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

void Engine::MakeRandomPair() {
    generator.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));

    int dividendRange = 90;
    int dividendBase = 9;
    if (ui.Option1->isChecked()) {
        dividendRange = 900000;
        dividendBase = 99999;
    } else if (ui.Option2->isChecked()) {
        dividendRange = 90000;
        dividendBase = 9999;
    } else if (ui.Option3->isChecked()) {
        dividendRange = 9000;
        dividendBase = 999;
    } else if (ui.Option4->isChecked()) {
        dividendRange = 900;
        dividendBase = 99;
        ui.Option6->setEnabled(false);
    } else {
        ui.Option6->setEnabled(false);
        ui.Option7->setEnabled(false);
    }

    int divisorRange = 8; // a one-digit divisor is 1 to 8
    int divisorBase = 0;
    if (ui.Option6->isChecked()) {
        divisorRange = 900;
        divisorBase = 99;
    } else if (ui.Option7->isChecked()) {
        divisorRange = 90;
        divisorBase = 9;
    }

    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const double r1 = uniform(generator);
    const double r2 = uniform(generator);
    state.Dividend = std::floor(dividendRange * r1) + dividendBase + 1;
    state.Divisor = static_cast<qint16>(std::floor(divisorRange * r2) + divisorBase + 1);
}

void Engine::Cmd_flag_Click() {
    ui.Cmd_flag->hide();
    ui.Lbl_flag->hide();
    MarkFirstDigits();
    ShowAskStep();
    Pause();
    Refresh();
    state.State = StateAsk;
}

void Engine::MarkFirstDigits() {
    board.highlight(board.Label1(0));
    Refresh();
    PlayCue(QStringLiteral("allagi.wav"));
    Pause();
    const int count = state.DivisorLen;
    for (int i = 1; i <= count; ++i) {
        board.Lbl_tonos(state.Col + i).show();
        Refresh();
        PlayCue(QStringLiteral("tonos.wav"));
        state.PartText += board.Lbl_D(state.Col + i).text();
        Pause();
    }
    state.PartDividend = TextValue(state.PartText);
    state.Col = static_cast<qint16>(state.Col + state.DivisorLen);
}

void Engine::ShowAskStep() {
    board.clear(board.Label1(0));
    board.highlight(board.Label1(1));
    board.clear(board.Label1(4));
    board.clear(board.Label1(5));
    Refresh();
}
