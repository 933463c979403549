// SPDX-License-Identifier: GPL-3.0-or-later
#include "Board.h"
#include "CachedLabel.h"
#include "ClassicFrame.h"

#include "BoardNarrator.h"
#include "Look.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

struct LabelLook {
    QFont font = sansFont(12, true);
    quint32 text = SystemColour::ButtonText;
    quint32 background = SystemColour::ButtonFace;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool border = false;
};

QLabel* makeLabel(QWidget* parent, const QString& caption, QRect twips, const LabelLook& look) {
    auto* label = new CachedLabel(caption, parent);
    setTwipsGeometry(*label, twips.x(), twips.y(), twips.width(), twips.height());
    label->setFont(look.font);
    label->setAlignment(look.alignment | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour(look.text));
    palette.setColor(QPalette::Window, colour(look.background));
    label->setPalette(palette);
    if (look.border) {
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
        label->setLineWidth(1);
    }
    label->hide();
    return label;
}

QRect cell(int left, int top) {
    return QRect(left, top, 255, 255);
}

// Row 6 of the products and its lines stand 120 twips lower than the rule of the
// other rows would put them; row 6 of the differences keeps to the rule.
int productTop(int row) {
    return row < 6 ? 960 + Board::rowPitch * (row - 1) : 5280;
}
int differenceTop(int row) {
    return 1440 + Board::rowPitch * (row - 1);
}
int subtractionLineY(int row) {
    return row < 6 ? 1320 + Board::rowPitch * (row - 1) : 5640;
}
int minusSignY(int row) {
    return row < 6 ? 1080 + Board::rowPitch * (row - 1) : 5400;
}

// Qt's X11 backing store queues what it painted on the client's connection; the
// event loop would send it, but the lesson is about to wait without one.
void flushToDisplay() {
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* connection = x11->connection())
            xcb_flush(connection);
#endif
}

} // namespace

const QString Board::tooLargeRemainderHelp = QStringLiteral("Το υπόλοιπο της αφαίρεσης πρέπει \r\n"
                                                            "να είναι πάντα μικρότερο από το \r\n"
                                                            "Διαιρέτη. Όταν δε συμβαίνει αυτό, \r\n"
                                                            "σημαίνει ότι έβαλες μικρότερο \r\n"
                                                            "πηλίκο από αυτό που πρέπει. Κοίτα \r\n"
                                                            "το υπόλοιπο προσεκτικά και \r\n"
                                                            "δες πόσες φορές χωράει σ' αυτό ο \r\n"
                                                            "Διαιρέτης. \r\n"
                                                            "Όταν το υπολογίσεις, αύξησε \r\n"
                                                            "ανάλογα το πηλίκο που έβαλες \r\n"
                                                            "προηγουμένως.\r\n");

const QString Board::impossibleSubtractionHelp =
    QStringLiteral("Όταν βάζεις στο πηλίκο αριθμό \r\n"
                   "μεγαλύτερο από αυτόν που πρέπει, \r\n"
                   "το μερικό γινόμενο είναι πολύ \r\n"
                   "μεγάλο. \r\n"
                   "Έτσι δεν είναι δυνατό να γίνει η \r\n"
                   "αφαίρεση.\r\n"
                   "Δες προσεκτικά πόσο μεγαλύτερο \r\n"
                   "είναι το μερικό γινόμενο που \r\n"
                   "σχηματίστηκε και μείωσε ανάλογα \r\n"
                   "το πηλίκο.\r\n");

Board::Board(QWidget& form) : form(form) {
    // Created bottom to top: later siblings are drawn over earlier ones.
    createWrittenDivision();
    createGrid();
    createOutlines();
    createMistakeDisplay();
    createStepList();
    raiseControls();
    narration = std::make_unique<BoardNarrator>(*this, form);
}

Board::~Board() = default;

void Board::createWrittenDivision() {
    const QColor windowText = colour(SystemColour::WindowText);
    Line1 = new LineShape(&form, 6720, 480, 6720, 2520, 2, windowText);
    Line2 = new LineShape(&form, 6720, 1080, 8880, 1080, 2, windowText);
    Line1->hide();
    Line2->hide();

    LabelLook carry;
    carry.font = sansFont(13.5, false);
    carry.border = true;
    carry.alignment = Qt::AlignHCenter;
    Lbl_krat = makeLabel(&form, "0", QRect(7320, 120, 375, 375), carry);
}

// The digits of the division itself are made when an exercise first writes them, in
// the order and the place among the siblings they would have had made with the board:
// between the division's lines and the carry.
void Board::createWrittenDigits() {
    const auto underCarry = [this](QLabel* label) {
        label->stackUnder(Lbl_krat);
        return label;
    };
    for (int k = Lbl_D.first; k <= Lbl_D.last; ++k) {
        const int left = 4560 + columnPitch * (k - 1);
        Lbl_D.set(k, underCarry(makeLabel(&form, k == 1 ? "7" : "1", cell(left, 600), {})));
        LabelLook mark;
        mark.font = sansFont(12, false);
        mark.background = Colour::Red;
        mark.border = true;
        mark.alignment = Qt::AlignHCenter;
        Lbl_tonos.set(k, underCarry(makeLabel(&form, QString(), QRect(left, 240, 135, 255), mark)));
    }
    for (int i = Lbl_di.first; i <= Lbl_di.last; ++i) {
        LabelLook digit;
        digit.text = Colour::Purple;
        digit.alignment = i < Lbl_di.last ? Qt::AlignRight : Qt::AlignHCenter;
        Lbl_di.set(
            i, underCarry(makeLabel(&form, "1", cell(6840 + columnPitch * (i - 1), 600), digit)));
    }
    for (int p = Lbl_phl.first; p <= Lbl_phl.last; ++p) {
        LabelLook digit;
        digit.text = Colour::Green;
        digit.alignment = Qt::AlignRight;
        Lbl_phl.set(
            p, underCarry(makeLabel(&form, "1", cell(6840 + columnPitch * (p - 1), 1200), digit)));
    }
}

void Board::createGrid() {
    for (int r = 1; r <= rows; ++r) {
        // These end points are never seen: the lesson sets both ends of a line before it shows it.
        const int lineFrom = r == 5 ? 3960 : 4080;
        const int lineTo = r == 4 ? 4440 : (r == 5 ? 4200 : 4320);
        Lin_afairo.set(r, new LineShape(&form, lineFrom, subtractionLineY(r), lineTo,
                                        subtractionLineY(r), 2, colour(Colour::Red)));
        Lin_plhn.set(r, new LineShape(&form, 3960, minusSignY(r), 4200, minusSignY(r), 3,
                                      colour(Colour::Maroon)));
        Lin_afairo(r).hide();
        Lin_plhn(r).hide();
    }
}

// The grid's 84 digit cells are most of the board's elements and none is seen before
// an exercise, so they are made at the first use of either array, in the order and the
// place among the siblings they would have had made with the board: just under the
// grid's lines, which came next after them.
void Board::createGridDigits() {
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const int left = 4200 + columnPitch * (c - 1);
            LabelLook product;
            product.text = Colour::Red;
            QLabel* productCell = makeLabel(&form, "1", cell(left, productTop(r)), product);
            // Told from the quotient's green by more than colour, with high contrast.
            if (highContrast())
                underline(*productCell, true);
            productCell->stackUnder(&Lin_afairo(1));
            Lbl_meriko.set(cellIndex(r, c), productCell);
            LabelLook difference;
            difference.text = Colour::Blue;
            QLabel* differenceCell =
                makeLabel(&form, "1", cell(left, differenceTop(r)), difference);
            differenceCell->stackUnder(&Lin_afairo(1));
            Lbl_diafora.set(cellIndex(r, c), differenceCell);
        }
    }
}

void Board::createOutlines() {
    // Above every digit label, so each outline stays whole around what it frames;
    // the row-6 lines too, since row 6's subtraction line runs along the top of
    // its difference cells.
    Lin_afairo(6).raise();
    Lin_plhn(6).raise();
    const QColor darkRed = colour(Colour::DarkRed);
    for (int i = tetr_dhs.first; i <= tetr_dhs.last; ++i) {
        tetr_dhs.set(i, new OutlineShape(&form, OutlineShape::Rectangle,
                                         6840 + columnPitch * (i - 1), 600, 375, 375, 1, darkRed));
        tetr_dhs(i).hide();
    }
    for (int p = tetr_phl.first; p <= tetr_phl.last; ++p) {
        tetr_phl.set(p, new OutlineShape(&form, OutlineShape::Rectangle,
                                         6840 + columnPitch * (p - 1), 1200, 375, 375, 1, darkRed));
        tetr_phl(p).hide();
    }
    Tetr_af = new OutlineShape(&form, OutlineShape::Rectangle, 9960, 2040, 375, 1215, 3,
                               colour(Colour::Blue));
    Sha_elegxo1 = new OutlineShape(&form, OutlineShape::Rectangle, 6840, 600, 975, 375, 3,
                                   colour(Colour::Green));
    Sha_elegxo2 = new OutlineShape(&form, OutlineShape::Rectangle, 6120, 2280, 375, 375, 3,
                                   colour(Colour::Green));
    Shp_kyklos =
        new OutlineShape(&form, OutlineShape::Circle, 6720, 1080, 615, 495, 2, colour(Colour::Red));
    for (QWidget* shape : {static_cast<QWidget*>(Tetr_af), static_cast<QWidget*>(Sha_elegxo1),
                           static_cast<QWidget*>(Sha_elegxo2), static_cast<QWidget*>(Shp_kyklos)})
        shape->hide();
}

void Board::createMistakeDisplay() {
    Fra_sos = new ClassicFrame(QStringLiteral("Η αφαίρεση δε γίνεται"), &form);
    setTwipsGeometry(*Fra_sos, 840, 240, 2775, 1215);
    Fra_sos->setFont(sansFont(9.75, true));
    QPalette framePalette = Fra_sos->palette();
    framePalette.setColor(QPalette::WindowText, colour(Colour::Red));
    Fra_sos->setPalette(framePalette);
    Fra_sos->hide();

    Img_aporia = new QLabel(Fra_sos);
    setTwipsGeometry(*Img_aporia, 120, 240, 510, 525);
    Img_aporia->setPixmap(screenPicture(QStringLiteral(":/pictures/stop.png")));

    LabelLook left;
    left.font = sansFont(13.5, true);
    left.text = Colour::Blue;
    left.alignment = Qt::AlignRight;
    Lbl_M = makeLabel(Fra_sos, QStringLiteral("1458"), QRect(720, 360, 735, 375), left);
    LabelLook sign;
    sign.font = sansFont(18, true);
    sign.text = Colour::Red;
    Label3 = makeLabel(Fra_sos, QStringLiteral(">"), QRect(1560, 360, 255, 375), sign);
    LabelLook right;
    right.font = sansFont(13.5, true);
    right.text = Colour::Purple;
    Lbl_Af = makeLabel(Fra_sos, QStringLiteral("1456"), QRect(1920, 360, 735, 375), right);
    LabelLook advice;
    advice.font = sansFont(8.25, false);
    Lbl_vorshlag = makeLabel(Fra_sos, QStringLiteral("Μείωσε το πηλίκο ανάλογα ..."),
                             QRect(240, 960, 2295, 255), advice);
    // Inside the frame they show and hide with it.
    for (QLabel* label : {Lbl_M, Label3, Lbl_Af, Lbl_vorshlag})
        label->show();

    Cmd_Help = new QPushButton(QStringLiteral("?"), &form);
    Cmd_Help->setAccessibleName(QStringLiteral("Βοήθεια"));
    setTwipsGeometry(*Cmd_Help, 7320, 1680, 615, 375);
    Cmd_Help->setFont(sansFont(18, false));
    QPalette helpPalette = Cmd_Help->palette();
    helpPalette.setColor(QPalette::Button, colour(SystemColour::ButtonShadow));
    Cmd_Help->setPalette(helpPalette);
    Cmd_Help->hide();

    Cmd_back = new QPushButton(&form);
    Cmd_back->setAccessibleName(QStringLiteral("Πίσω"));
    setTwipsGeometry(*Cmd_back, 8040, 1680, 615, 375);
    QIcon back;
    addPicture(back, pictureFiles(QStringLiteral(":/pictures/back.png")), QIcon::Normal);
    Cmd_back->setIcon(back);
    Cmd_back->setIconSize(QSize(35, 19) * ownScale());
    Cmd_back->hide();

    Lbl_piso = makeLabel(&form, QStringLiteral("Πίσω"), QRect(8040, 2040, 735, 255), {});
    LabelLook heading;
    heading.font = sansFont(9.75, true);
    heading.text = Colour::DarkRed;
    Lbl_info = makeLabel(&form, QStringLiteral("Περισσότερες Πληροφορίες"),
                         QRect(240, 2040, 3375, 495), heading);
}

// The two help texts are the board's largest controls and the least often shown, so
// they are made at their first use (Txt_info), then put where they would stand had
// they been made with the board: just under the help and back buttons, and next
// after the back button in the focus chain.
void Board::createHelpTexts() {
    const QString helpTexts[2] = {tooLargeRemainderHelp, impossibleSubtractionHelp};
    QWidget* before = Cmd_back;
    for (int i = Txt_info.first; i <= Txt_info.last; ++i) {
        QPlainTextEdit* text =
            makeTextBox(&form, helpTexts[i], QRect(240, 2280, 3975, 3420), sansFont(12, false));
        text->setReadOnly(true);
        text->setFrameShape(QFrame::Box);
        text->setFrameShadow(QFrame::Plain);
        text->setLineWidth(1);
        text->hide();
        text->stackUnder(Cmd_Help);
        QWidget::setTabOrder(before, text);
        before = text;
        Txt_info.set(i, text);
    }
}

void Board::createStepList() {
    Fra_vhmata = new ClassicFrame(&form);
    setTwipsGeometry(*Fra_vhmata, 240, 360, 3855, 3375);
    Fra_vhmata->hide();
}

// Fitting each caption to its label takes the glyphs of every step, which no one sees
// before an exercise; so the labels are made, alone in their frame, at their first use.
void Board::createStepLabels() {
    const QString captions[6] = {QStringLiteral("1.Τονίζω - κατεβάζω"),
                                 QStringLiteral("2. Ρωτώ πόσες φορές χωράει"),
                                 QStringLiteral("3. Το γράφω στο πηλίκο"),
                                 QStringLiteral("4. Πολλαπλασιάζω"),
                                 QStringLiteral("5. Αφαιρώ"),
                                 QStringLiteral("6. Ελέγχω")};
    for (int i = Label1.first; i <= Label1.last; ++i) {
        QLabel* label =
            makeLabel(Fra_vhmata, captions[i], QRect(240, 480 + 480 * i, 3495, 375), {});
        // Highlighted, the caption stands a pixel in from the border on the left and
        // keeps a pixel clear of it on the right, as on the left.
        narrowToFit(*label, label->width() - 3);
        label->show();
        Label1.set(i, label);
    }
}

void Board::raiseControls() {
    Fra_vhmata->raise();
    Fra_sos->raise();
    if (Txt_info.isMade()) {
        Txt_info(0).raise();
        Txt_info(1).raise();
    }
    Cmd_Help->raise();
    Cmd_back->raise();
}

// QFrame repaints on every change of its frame, even to the frame it has; the
// lesson often clears or highlights a label that is so already, and each of
// those would cost a repaint of the label before the next cue.
void Board::highlight(QLabel& stepLabel) {
    if (isHighlighted(stepLabel))
        return;
    stepLabel.setFrameShape(QFrame::Box);
    stepLabel.setFrameShadow(QFrame::Plain);
    stepLabel.setLineWidth(1);
    QPalette palette = stepLabel.palette();
    palette.setColor(QPalette::Window, colour(SystemColour::TitleBarText));
    stepLabel.setPalette(palette);
    stepLabel.setAccessibleDescription(QStringLiteral("Τρέχον βήμα"));
}

void Board::clear(QLabel& stepLabel) {
    if (!isHighlighted(stepLabel))
        return;
    stepLabel.setFrameShape(QFrame::NoFrame);
    QPalette palette = stepLabel.palette();
    palette.setColor(QPalette::Window, colour(SystemColour::ButtonFace));
    stepLabel.setPalette(palette);
    stepLabel.setAccessibleDescription(QString());
}

bool Board::isHighlighted(const QLabel& stepLabel) {
    return stepLabel.frameShape() == QFrame::Box;
}

// A widget just shown has only posted its update, and an immediate repaint of
// the window would take it for up to date; so the posted updates are delivered
// first, then whatever is dirty is painted and flushed at once. Input events come
// through another queue, so none is handled here.
// A screen reader is told of the change as it reaches the screen.
void Board::Refresh() {
    narration->update();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QWidget* window = form.window();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    flushToDisplay();
    narration->flushUnlessHeld();
}
