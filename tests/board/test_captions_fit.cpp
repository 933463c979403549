// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption is drawn whole: its glyphs lie within its label less the label's
// border, in every state the caption is shown in.
#include "ClassicFrame.h"
#include "Tutor.h"

#include <QPlainTextEdit>
#include <QTextBlock>

// Works out from font metrics where the text of a label, frame title or text box falls, and
// requires that place to lie inside the part of the element that shows it. Each row names an
// element and a state; fits() builds a Tutor, and reach() brings it to that state and picks the
// measuring function for that kind of element. The measuring functions return a Drawn, so one
// check serves them all. A name that reach() does not know gives an empty Drawn, which fails the
// row.
class CaptionsFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fits_data();
    void fits();
};

namespace {

// Both rectangles must use the same origin, since fits() compares them directly.
struct Drawn {
    QRect glyphs; // where the glyphs fall, in the element's pixels
    QRect room;   // what the element shows of them
};

// A one-line caption as a top-aligned label lays it out.
Drawn caption(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    const QRect contents = label.contentsRect();
    // The advance, not the width of the ink, decides where aligned text starts; the ink may begin
    // or end a little beside it.
    const int advance = metrics.horizontalAdvance(label.text());
    // indent() is -1 while none is set, and max() turns that into 0.
    int x = contents.left() + std::max(0, label.indent());
    // QRect::right() is the last pixel inside, hence the + 1: contents from 0 to 16 and an advance
    // of 10 give x = 17 - 10 = 7.
    if (label.alignment() & Qt::AlignRight)
        x = contents.right() + 1 - advance;
    else if (label.alignment() & Qt::AlignHCenter)
        x = contents.left() + (contents.width() - advance) / 2;
    // The frame width is 0 without a frame, so the whole label is room; a frame of 1 pixel leaves
    // 98 of 100 pixels across.
    const int border = label.frameWidth();
    const QRect room = label.rect().adjusted(border, border, -border, -border);
    // tightBoundingRect() measures from the baseline, with negative y above it, so the result is
    // moved down by the ascent to count from the top of the contents.
    return {
        metrics.tightBoundingRect(label.text()).translated(x, contents.top() + metrics.ascent()),
        room};
}

// A caption wrapped over lines inside its label.
Drawn wrapped(const QLabel& label) {
    // Given a rectangle and flags, boundingRect() breaks the lines to that width, but its result
    // may reach beyond the rectangle; that is how a text too long for the label shows up.
    const QFontMetrics metrics(label.font());
    return {metrics.boundingRect(label.contentsRect(), int(label.alignment()) | Qt::TextWordWrap,
                                 label.text()),
            label.rect()};
}

Drawn title(const ClassicFrame& frame) {
    const QFontMetrics metrics(frame.font());
    // Only the left edge is used from this; the baseline is taken one ascent below the frame's
    // top.
    const QRect at = frame.titleRect();
    // Within the band the frame draws again when a repaint reaches the title.
    return {metrics.tightBoundingRect(frame.title()).translated(at.left(), metrics.ascent()),
            frame.titleBand()};
}

// The lines of a text box, each its own line as the text gives them, within the
// part of the box inside its border.
Drawn lines(const QPlainTextEdit& box) {
    // Starts null, and uniting with a null rectangle gives the other one, so the first line drawn
    // sets it.
    QRect glyphs;
    QTextDocument* document = box.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue; // after the last line end: nothing drawn
        // The huge glyphs with no room cannot pass the check, and as they are not empty the row
        // fails on its position, not as "nothing drawn".
        if (block.layout()->lineCount() != 1)
            return {QRect(0, 0, 100000, 100000), QRect()}; // a line was broken in two
        QTextCursor cursor(block);
        // cursorRect() answers in the viewport's coordinates, which is why the room below is the
        // viewport's rectangle.
        const QRect start = box.cursorRect(cursor);
        cursor.movePosition(QTextCursor::EndOfBlock);
        // The line runs from the cursor's place at the start of the block to its place at the end,
        // at the cursor's height.
        const QRect line(start.topLeft(), QPoint(box.cursorRect(cursor).left(), start.bottom()));
        glyphs |= line;
    }
    return {glyphs, box.viewport()->rect()};
}

// Brings the lesson to the state named and returns what the element draws there.
Drawn reach(Tutor& t, const QString& element, const QString& state) {
    Board& b = t.board();
    // The mistake has to be made before the help is asked for; rows in the state "set-up" skip
    // this and measure the Tutor as built.
    if (state == "impossible subtraction" || state == "too large a remainder") {
        if (state == "impossible subtraction")
            t.impossibleSubtraction();
        else
            t.tooLargeRemainder();
        t.click(b.Cmd_Help);
    }
    if (element.startsWith("Label1")) {
        // "Label1(" is seven characters, so in "Label1(3)" the character at index 7 is the 3. One
        // digit is read, enough for 0 to 5.
        QLabel& label = b.Label1(element.mid(7, 1).toInt());
        // The state is searched, not compared, so "1.Τονίζω highlighted" both sets the text and
        // highlights the label.
        if (state.contains("1.Τονίζω"))
            label.setText("1.Τονίζω");
        if (state.contains("highlighted"))
            b.highlight(label);
        return caption(label);
    }
    const QHash<QString, QLabel*> labels = {{"Lbl_start", t.ui().Lbl_start},
                                            {"Lbl_flag", t.ui().Lbl_flag},
                                            {"Lbl_piso", b.Lbl_piso},
                                            {"Lbl_info", b.Lbl_info},
                                            {"Lbl_vorshlag", b.Lbl_vorshlag},
                                            {"Label3", b.Label3},
                                            {"Lbl_M", b.Lbl_M},
                                            {"Lbl_Af", b.Lbl_Af}};
    if (element == "Lbl_pshfia")
        return wrapped(*t.ui().Lbl_pshfia);
    if (labels.contains(element))
        return caption(*labels.value(element));
    const QHash<QString, QGroupBox*> frames = {{"Fra_custom", t.ui().Fra_custom},
                                               {"Frm_Diaireteos", t.ui().Frm_Diaireteos},
                                               {"Frame3", t.ui().Frame3},
                                               {"Fra_sos", b.Fra_sos}};
    // static_cast checks nothing at run time: a frame listed above must really be a ClassicFrame.
    if (frames.contains(element))
        return title(*static_cast<ClassicFrame*>(frames.value(element)));
    const QHash<QString, QPlainTextEdit*> boxes = {{"Txt_info1", t.ui().Txt_info1},
                                                   {"Txt_info2", t.ui().Txt_info2},
                                                   {"Txt_info(0)", &b.Txt_info(0)},
                                                   {"Txt_info(1)", &b.Txt_info(1)}};
    if (boxes.contains(element))
        return lines(*boxes.value(element));
    return {};
}

} // namespace

// clang-format off
void CaptionsFit::fits_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("state");
    // Both looks are measured because the highlight's border takes a pixel off the room on each
    // side.
    for (int i = 0; i <= 5; ++i) {
        const QString step = QStringLiteral("Label1(%1)").arg(i);
        QTest::addRow("%s plain", qPrintable(step)) << step << "plain";
        QTest::addRow("%s highlighted", qPrintable(step)) << step << "highlighted";
    }
    QTest::newRow("Label1(0) as set by Start, plain") << "Label1(0)" << "1.Τονίζω plain";
    QTest::newRow("Label1(0) as set by Start, highlighted") << "Label1(0)" << "1.Τονίζω highlighted";
    QTest::newRow("Lbl_start") << "Lbl_start" << "set-up";
    QTest::newRow("Lbl_flag") << "Lbl_flag" << "set-up";
    QTest::newRow("Lbl_pshfia") << "Lbl_pshfia" << "set-up";
    QTest::newRow("Fra_custom's title") << "Fra_custom" << "set-up";
    QTest::newRow("Frm_Diaireteos's title") << "Frm_Diaireteos" << "set-up";
    QTest::newRow("Frame3's title") << "Frame3" << "set-up";
    QTest::newRow("Txt_info1") << "Txt_info1" << "set-up";
    QTest::newRow("Txt_info2") << "Txt_info2" << "set-up";
    for (const char* mistake : {"impossible subtraction", "too large a remainder"}) {
        for (const char* element : {"Fra_sos", "Lbl_M", "Label3", "Lbl_Af", "Lbl_vorshlag",
                                    "Lbl_piso", "Lbl_info"})
            QTest::addRow("%s, %s", element, mistake) << element << mistake;
    }
    // Each help box belongs to one mistake, so these two are not crossed with both as the elements
    // above are.
    QTest::newRow("Txt_info(0)") << "Txt_info(0)" << "too large a remainder";
    QTest::newRow("Txt_info(1)") << "Txt_info(1)" << "impossible subtraction";
}
// clang-format on

void CaptionsFit::fits() {
    QFETCH(QString, element);
    QFETCH(QString, state);
    Tutor t;
    const Drawn drawn = reach(t, element, state);
    // Asked first, so that an unknown element or a blank caption is named as such instead of as
    // misplaced.
    QVERIFY2(!drawn.glyphs.isEmpty(), "nothing drawn");
    QVERIFY2(drawn.room.contains(drawn.glyphs),
             qPrintable(QStringLiteral("glyphs %1,%2 to %3,%4 in %5,%6 to %7,%8")
                            .arg(drawn.glyphs.left())
                            .arg(drawn.glyphs.top())
                            .arg(drawn.glyphs.right())
                            .arg(drawn.glyphs.bottom())
                            .arg(drawn.room.left())
                            .arg(drawn.room.top())
                            .arg(drawn.room.right())
                            .arg(drawn.room.bottom())));
}

QTEST_MAIN(CaptionsFit)
#include "test_captions_fit.moc"
