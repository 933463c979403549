// SPDX-License-Identifier: GPL-3.0-or-later
// The step list and its highlights, and the two help texts.
#include "Board.h"
#include "Look.h"
#include "Tutor.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

// Each test builds a Tutor of its own and reads the labels and text boxes through its board(), so
// no test depends on what another left behind. A slot ending in _data fills the table whose rows
// the slot of the same name fetches. The highlight test checks a label's frame and palette and
// also a pixel grabbed from the window, because a palette can be right while the screen still
// shows the old colour. The help texts are checked first as constants of Board, then as the boxes
// show them.
class BoardTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepCaptions();
    void stepsClearedAtStart();
    void highlightAndClear_data();
    void highlightAndClear();
    void helpTexts_data();
    void helpTexts();
    void helpTextLine();
};

void BoardTexts::stepCaptions() {
    Tutor t;
    // Compared character for character: the first caption has no blank after its dot, the other
    // five do.
    const QStringList expected = {"1.Τονίζω - κατεβάζω",
                                  "2. Ρωτώ πόσες φορές χωράει",
                                  "3. Το γράφω στο πηλίκο",
                                  "4. Πολλαπλασιάζω",
                                  "5. Αφαιρώ",
                                  "6. Ελέγχω"};
    QStringList captions;
    for (int i = 0; i <= 5; ++i)
        captions << t.board().Label1(i).text();
    QCOMPARE(captions, expected);
}

void BoardTexts::stepsClearedAtStart() {
    Tutor t;
    for (int i = 0; i <= 5; ++i) {
        const QLabel& step = t.board().Label1(i);
        QVERIFY(!Board::isHighlighted(step));
        QCOMPARE(step.frameShape(), QFrame::NoFrame);
        QCOMPARE(step.palette().color(QPalette::Window), colour(SystemColour::ButtonFace));
    }
}

void BoardTexts::highlightAndClear_data() {
    QTest::addColumn<QString>("steps"); // h = highlight, c = clear
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("highlight") << "h" << true;
    QTest::newRow("highlight twice") << "hh" << true;
    // Clearing a step that was never highlighted must leave it plain.
    QTest::newRow("clear twice") << "cc" << false;
    QTest::newRow("highlight then clear") << "hc" << false;
    QTest::newRow("highlight, clear twice, highlight") << "hcch" << true;
}

namespace {
// The colour the platform shows at a point of a widget.
QColor screenColour(Tutor& t, QWidget& widget, QPoint at) {
    // repaint() paints at once; update() would only queue a paint, and the grab could catch the
    // old look.
    widget.repaint();
    const QPoint inWindow = widget.mapTo(&t.window, at);
    return t.window.screen()->grabWindow(t.window.winId()).toImage().pixelColor(inWindow);
}
} // namespace

void BoardTexts::highlightAndClear() {
    QFETCH(QString, steps);
    QFETCH(bool, highlighted);
    Tutor t;
    // Shown as in an exercise, so its background is on the screen.
    t.board().Fra_vhmata->show();
    for (int i = 0; i <= 5; ++i) {
        QLabel& step = t.board().Label1(i);
        const QColor text = step.palette().color(QPalette::WindowText);
        for (QChar s : steps) {
            if (s == 'h')
                t.board().highlight(step);
            else
                t.board().clear(step);
        }
        QCOMPARE(Board::isHighlighted(step), highlighted);
        QCOMPARE(step.frameShape(), highlighted ? QFrame::Box : QFrame::NoFrame);
        if (highlighted) {
            QCOMPARE(step.frameShadow(), QFrame::Plain);
            QCOMPARE(step.lineWidth(), 1);
        }
        QCOMPARE(step.palette().color(QPalette::Window),
                 colour(highlighted ? SystemColour::TitleBarText : SystemColour::ButtonFace));
        // With a frame 1 pixel wide, column width - 1 is border and width - 2 is the first pixel
        // inside it, so the background is read.
        QCOMPARE(screenColour(t, step, QPoint(step.width() - 2, step.height() - 2)),
                 step.palette().color(QPalette::Window));
        QCOMPARE(step.palette().color(QPalette::WindowText), text);
        // The others are left alone.
        for (int j = 0; j <= 5; ++j)
            if (j != i)
                QVERIFY(!Board::isHighlighted(t.board().Label1(j)));
        // Without this, step 0 would still be highlighted in row "h" when step 1 checks the
        // others.
        t.board().clear(step);
    }
}

void BoardTexts::helpTexts_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("length");
    QTest::newRow("remainder too large") << 0 << 326;
    QTest::newRow("subtraction impossible") << 1 << 265;
}

// Every line, the last too, ends in CR LF; the box shows LF.
void BoardTexts::helpTexts() {
    QFETCH(int, index);
    QFETCH(int, length);
    Tutor t;
    const QString& text =
        index == 0 ? Board::tooLargeRemainderHelp : Board::impossibleSubtractionHelp;
    QCOMPARE(text.size(), length);
    QVERIFY(text.endsWith("\r\n"));
    // The text ends in the separator, so the split leaves an empty last piece, which is taken off
    // before the others are required to be non-empty.
    QStringList lines = text.split("\r\n");
    QCOMPARE(lines.takeLast(), "");
    for (const QString& line : lines)
        QVERIFY2(!line.isEmpty() && !line.contains('\r') && !line.contains('\n'), qPrintable(line));
    // replace() changes the string it is called on, so it works on a copy of the constant.
    QCOMPARE(t.board().Txt_info(index).toPlainText(), QString(text).replace("\r\n", "\n"));
    QVERIFY(t.board().Txt_info(index).isReadOnly());
}

void BoardTexts::helpTextLine() {
    const QStringList lines = Board::tooLargeRemainderHelp.split("\r\n");
    // value() gives an empty string past the end of the list, so too few lines fail the comparison
    // instead of stopping the program.
    QCOMPARE(lines.value(6), "δες πόσες φορές χωράει σ' αυτό ο ");
}

QTEST_MAIN(BoardTexts)
#include "test_board_texts.moc"
