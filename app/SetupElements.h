// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The main window's own elements outside the board: menus, set-up panels,
// buttons and timers. The window makes and works them; the tests reach them
// here. The lesson never does: it asks the window through LessonWindow.
struct SetupElements {
    QAction* mnuExitItem = nullptr;
    QAction* MnuRandomItem = nullptr;
    QAction* mnuCustomItem = nullptr;
    QAction* MnuSpeedSlowItem = nullptr;
    QAction* MnuspeedNormalItem = nullptr;
    QAction* MnuSpeedFastItem = nullptr;
    QAction* MnuAllDigitKeysItem = nullptr;
    QAction* MnuOnScreenKeypadItem = nullptr;
    QAction* MnuHighContrastItem = nullptr;
    QAction* MnuSpeakItem = nullptr;
    QAction* MnuSpeechSlowItem = nullptr;
    QAction* MnuSpeechNormalItem = nullptr;
    QAction* MnuInfoAutorItem = nullptr;

    QPlainTextEdit* Txt_info1 = nullptr;
    QPlainTextEdit* Txt_info2 = nullptr;

    QGroupBox* Fra_custom = nullptr;
    QLineEdit* Txt_deos = nullptr;
    QLineEdit* Txt_dhs = nullptr;

    QGroupBox* Fra_pshfia = nullptr;
    QGroupBox* Frm_Diaireteos = nullptr;
    QGroupBox* Frame3 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QRadioButton* Option5 = nullptr;
    QRadioButton* Option6 = nullptr;
    QRadioButton* Option7 = nullptr;
    QRadioButton* Option8 = nullptr;
    QLabel* Lbl_pshfia = nullptr;

    QPushButton* Cmd_start = nullptr;
    QLabel* Lbl_start = nullptr;
    QPushButton* Cmd_flag = nullptr;
    QLabel* Lbl_flag = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
};
