// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ElementArray.h"
#include "LineShape.h"
#include "OutlineShape.h"

#include <QString>
#include <memory>

class BoardNarrator;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Every element the division is written with, made once on the window's form,
// hidden, at its place: with the window, or at the first use of those no one
// sees at start. The engine only shows, hides, moves and re-captions them;
// nothing here is destroyed during a lesson.
class Board {
public:
    explicit Board(QWidget& form);
    ~Board();

    // Rows and columns of the product and difference grids.
    static constexpr int rows = 6;
    static constexpr int columns = 7;
    static int cellIndex(int row, int column) { return (row - 1) * columns + column; }

    // Twips from one digit column to the next, and from one working row (a
    // product and its difference) to the next.
    static constexpr int columnPitch = 360;
    static constexpr int rowPitch = 840;
    // Width per digit of the two check frames, and the minus sign's length.
    static constexpr int checkDigitWidth = 350;
    static constexpr int minusSignWidth = 200;

    // Places the lesson computes as it goes, by dividend column, quotient
    // position or working row.
    static int subtractionLineRight(int column) { return column * columnPitch + 4440; }
    static int columnFrameLeft(int column) { return column * columnPitch + 4040; }
    static int columnFrameTop(int row) { return row * rowPitch - 240; }
    static int checkFrameTop(int row) { return row * rowPitch + 600; }
    static int circleLeft(int position) { return position * columnPitch + 6360; }

    static const QString tooLargeRemainderHelp;     // Txt_info(0)
    static const QString impossibleSubtractionHelp; // Txt_info(1)

    // The written division; its digits are made when an exercise first writes them.
    Elements<QLabel, 1, 6> Lbl_D{"Lbl_D", [this] { createWrittenDigits(); }};
    Elements<QLabel, 1, 6> Lbl_tonos{"Lbl_tonos", [this] { createWrittenDigits(); }};
    LineShape* Line1 = nullptr;
    LineShape* Line2 = nullptr;
    Elements<QLabel, 1, 3> Lbl_di{"Lbl_di", [this] { createWrittenDigits(); }};
    Elements<OutlineShape, 1, 3> tetr_dhs{"tetr_dhs"};
    Elements<QLabel, 1, 6> Lbl_phl{"Lbl_phl", [this] { createWrittenDigits(); }};
    Elements<OutlineShape, 1, 6> tetr_phl{"tetr_phl"};
    QLabel* Lbl_krat = nullptr;

    // Partial products and differences, index (row - 1) * 7 + column; made when the
    // first exercise starts.
    Elements<QLabel, 1, 42> Lbl_meriko{"Lbl_meriko", [this] { createGridDigits(); }};
    Elements<QLabel, 1, 42> Lbl_diafora{"Lbl_diafora", [this] { createGridDigits(); }};
    Elements<LineShape, 1, 6> Lin_afairo{"Lin_afairo"};
    Elements<LineShape, 1, 6> Lin_plhn{"Lin_plhn"};
    OutlineShape* Tetr_af = nullptr;

    // Check and mistake display.
    OutlineShape* Sha_elegxo1 = nullptr;
    OutlineShape* Sha_elegxo2 = nullptr;
    OutlineShape* Shp_kyklos = nullptr;
    QGroupBox* Fra_sos = nullptr;
    QLabel* Img_aporia = nullptr;
    QLabel* Lbl_M = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Lbl_Af = nullptr;
    QLabel* Lbl_vorshlag = nullptr;
    QPushButton* Cmd_Help = nullptr;
    QPushButton* Cmd_back = nullptr;
    QLabel* Lbl_piso = nullptr;
    QLabel* Lbl_info = nullptr;
    Elements<QPlainTextEdit, 0, 1> Txt_info{"Txt_info", [this] { createHelpTexts(); }};

    // Step list; its labels are made when an exercise starts.
    QGroupBox* Fra_vhmata = nullptr;
    Elements<QLabel, 0, 5> Label1{"Label1", [this] { createStepLabels(); }};

    // A highlighted step label has a single border and a white background; a
    // cleared one neither border nor background of its own.
    void highlight(QLabel& stepLabel);
    void clear(QLabel& stepLabel);
    static bool isHighlighted(const QLabel& stepLabel);

    // Repaints the whole window before returning, so a change is seen during the
    // cue or pause that follows.
    void Refresh();

    // Frames, buttons and text boxes lie above every label, line and shape.
    void raiseControls();

    // What a screen reader hears of the board; Refresh brings it up to date.
    BoardNarrator& narrator() { return *narration; }

private:
    void createWrittenDivision();
    void createWrittenDigits();
    void createGrid();
    void createGridDigits();
    void createOutlines();
    void createMistakeDisplay();
    void createHelpTexts();
    void createStepList();
    void createStepLabels();

    QWidget& form;
    std::unique_ptr<BoardNarrator> narration;
};
