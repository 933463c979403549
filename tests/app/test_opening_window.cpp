// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the pupil first sees it.
#include "Look.h"
#include "Tutor.h"

#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

// Checks the state a new Tutor gives its main window: caption, menus, visible controls, limits,
// timers, focus, selected options, positions and the two text boxes. Each test builds its own
// Tutor, so nothing a test changes, such as pasted text, reaches the next one. A slot ending in
// _data fills the rows for the slot it is named after, which Qt Test then runs once per row. The
// menu tests share two helpers: one flattens a menu tree into lines of text, the other fetches a
// top menu by position.
class OpeningWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionAndFrame();
    void menuTree();
    void menuItemsAreTheElements();
    void shownAndHiddenElements();
    void customBoxes();
    void timersAndFocus();
    void optionsSelected();
    void places_data();
    void places();
    void introTexts_data();
    void introTexts();
    void introTextsTakeTextOnly_data();
    void introTextsTakeTextOnly();
};

namespace {

// One line per item: its path, then [x] or [ ] for a tick box, then
// "disabled" and the shortcut when there are any; "---" for a separator.
void describe(QStringList& lines, const QString& path, const QList<QAction*>& actions) {
    // Depth first: an item's own line comes before those of its submenu, so the list reads in the
    // order the menus show. The calls append to one shared list.
    for (QAction* a : actions) {
        const QString text = a->isSeparator() ? QStringLiteral("---") : a->text();
        // At the top level the path is empty and no " > " is put in front; deeper down each level
        // adds one.
        const QString here = path.isEmpty() ? text : path + QStringLiteral(" > ") + text;
        // The marks go on a copy, because the bare path is handed down to the submenu. Added to
        // the path itself, a "disabled" parent would show up in the line of each child.
        QString line = here;
        if (a->isCheckable())
            line += a->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!a->isEnabled())
            line += QStringLiteral(" disabled");
        if (!a->shortcut().isEmpty())
            line += QStringLiteral(" shortcut ") + a->shortcut().toString();
        lines << line;
        if (a->menu())
            describe(lines, here, a->menu()->actions());
    }
}

// Counts from 0 in menu bar order. The index must exist, since at() does not check it in a release
// build, and the result is null for an entry without a submenu.
QMenu* topMenu(Tutor& t, int index) {
    return t.window.menuBar()->actions().at(index)->menu();
}

} // namespace

void OpeningWindow::captionAndFrame() {
    Tutor t;
    // Anchored at both ends, so the caption must be the program's name and one address with
    // nothing before or after.
    static const QRegularExpression caption(
        QStringLiteral("^Velmora - [A-Za-z0-9._%+-]+@example\\.org$"));
    QVERIFY2(caption.match(t.window.windowTitle()).hasMatch(), qPrintable(t.window.windowTitle()));
    QVERIFY(t.window.windowFlags() & Qt::FramelessWindowHint);
    // Measured on the central widget, so the height of the menu bar does not enter into it.
    QCOMPARE(t.window.centralWidget()->size(), QSize(627, 419));
}

void OpeningWindow::menuTree() {
    Tutor t;
    QStringList lines;
    describe(lines, QString(), t.window.menuBar()->actions());
    // The whole list is compared, order included: an item added, moved, ticked, disabled or given
    // a shortcut in the window needs its line changed here.
    const QStringList expected = {
        "Πρόγραμμα",
        "Πρόγραμμα > Έξοδος",
        "Ρυθμίσεις",
        "Ρυθμίσεις > Τυχαίοι Αριθμοί [ ]",
        "Ρυθμίσεις > Αριθμοί επιλεγόμενοι από το χρήστη [x]",
        "Ρυθμίσεις > Ταχύτητα προγράμματος",
        "Ρυθμίσεις > Ταχύτητα προγράμματος > Αργή [ ]",
        "Ρυθμίσεις > Ταχύτητα προγράμματος > Κανονική [x]",
        "Ρυθμίσεις > Ταχύτητα προγράμματος > Γρήγορη [ ]",
        "Ρυθμίσεις > ---",
        "Ρυθμίσεις > Υψηλή αντίθεση [ ]",
        "Ρυθμίσεις > Ο δάσκαλος μιλά [ ]",
        "Ρυθμίσεις > Ταχύτητα ομιλίας",
        "Ρυθμίσεις > Ταχύτητα ομιλίας > Αργά [ ]",
        "Ρυθμίσεις > Ταχύτητα ομιλίας > Κανονικά [x]",
        "Ρυθμίσεις > Ψηφία από όλο το πληκτρολόγιο [ ]",
        "Ρυθμίσεις > Πληκτρολόγιο στην οθόνη [ ]",
        "Πληροφορίες",
        "Πληροφορίες > Για το πρόγραμμα",
    };
    QCOMPARE(lines, expected);
}

// The lesson ticks and enables the items through these pointers.
void OpeningWindow::menuItemsAreTheElements() {
    Tutor t;
    const QList<QAction*> program = topMenu(t, 0)->actions();
    const QList<QAction*> options = topMenu(t, 1)->actions();
    // Position 2 among the options is the third item, the program speed submenu. An item inserted
    // above it shifts this index and the ones compared below.
    const QList<QAction*> speed = options.at(2)->menu()->actions();
    const QList<QAction*> info = topMenu(t, 2)->actions();
    // These compare pointers, not captions: a second action with the same text would look right in
    // the menu but fail here.
    QCOMPARE(t.ui().mnuExitItem, program.at(0));
    QCOMPARE(t.ui().MnuRandomItem, options.at(0));
    QCOMPARE(t.ui().mnuCustomItem, options.at(1));
    QCOMPARE(t.ui().MnuSpeedSlowItem, speed.at(0));
    QCOMPARE(t.ui().MnuspeedNormalItem, speed.at(1));
    QCOMPARE(t.ui().MnuSpeedFastItem, speed.at(2));
    QCOMPARE(t.ui().MnuInfoAutorItem, info.at(0));
}

// Only the set-up elements below are on the form; the whole board is hidden.
void OpeningWindow::shownAndHiddenElements() {
    Tutor t;
    SetupElements& ui = t.ui();
    // Sets, so neither the order of creation nor the stacking order of the controls matters.
    const QSet<QWidget*> expected = {ui.Txt_info1, ui.Txt_info2, ui.Fra_custom, ui.Cmd_start,
                                     ui.Lbl_start};
    QSet<QWidget*> shown;
    // Direct children only: a control nested in a frame does not enter the set, which is why the
    // two number boxes are asked about separately below.
    for (QWidget* w : t.window.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Tutor::shown(*w))
            shown << w;
    QCOMPARE(shown, expected);
    // isVisible() is true only when each ancestor is visible as well, so this also depends on the
    // enclosing window being shown.
    QVERIFY(ui.Txt_deos->isVisible());
    QVERIFY(ui.Txt_dhs->isVisible());
    QCOMPARE(ui.Lbl_start->text(), "Έναρξη");
    // The trailing space belongs to the expected text. The label is still hidden at this point,
    // but its text is already set.
    QCOMPARE(ui.Lbl_flag->text(), "Αρχή ");
    // Hidden by name too, so a control moved into a frame cannot slip through.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.Fra_pshfia, ui.Lbl_pshfia, ui.Cmd_flag, ui.Lbl_flag,
                                         t.board().Fra_vhmata, t.board().Fra_sos})
        QVERIFY(!w->isVisible());
}

void OpeningWindow::customBoxes() {
    Tutor t;
    QCOMPARE(t.ui().Txt_deos->text(), "");
    QCOMPARE(t.ui().Txt_dhs->text(), "");
    // Six characters allow a dividend up to 999999, three a divisor up to 999.
    QCOMPARE(t.ui().Txt_deos->maxLength(), 6);
    QCOMPARE(t.ui().Txt_dhs->maxLength(), 3);
}

void OpeningWindow::timersAndFocus() {
    Tutor t;
    QVERIFY(!t.ui().Timer1->isActive());
    QVERIFY(!t.ui().Timer2->isActive());
    // A stopped QTimer keeps its interval, so it can be read before anything starts the timer.
    QCOMPARE(t.ui().Timer1->interval(), 500);
    QCOMPARE(t.ui().Timer2->interval(), 500);
    // The application has a focus widget only while one of its windows is active, so this fails
    // too if the window never became active.
    QCOMPARE(QApplication::focusWidget(), t.ui().Cmd_start);
}

void OpeningWindow::optionsSelected() {
    Tutor t;
    SetupElements& ui = t.ui();
    QCOMPARE(ui.Option3->text(), "4");
    QCOMPARE(ui.Option7->text(), "2");
    // Comparing with the condition checks both ways: options 3 and 7 must be on and the other six
    // off.
    for (QRadioButton* option : {ui.Option1, ui.Option2, ui.Option3, ui.Option4, ui.Option5,
                                 ui.Option6, ui.Option7, ui.Option8})
        QCOMPARE(option->isChecked(), option == ui.Option3 || option == ui.Option7);
    QVERIFY(ui.Option6->isEnabled());
    QVERIFY(ui.Option7->isEnabled());
    QVERIFY(ui.Option8->isEnabled());
}

void OpeningWindow::places_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QRect>("twips");
    // All the numbers in these rows divide by 15 without remainder, so the pixel check loses
    // nothing to integer division. This row gives 48, 144, 169 and 65 pixels.
    QTest::newRow("Fra_custom") << "Fra_custom" << QRect(720, 2160, 2535, 975);
    QTest::newRow("Txt_deos") << "Txt_deos" << QRect(480, 360, 735, 285);
    QTest::newRow("Cmd_start") << "Cmd_start" << QRect(480, 4920, 615, 615);
    QTest::newRow("Cmd_flag") << "Cmd_flag" << QRect(6960, 4320, 495, 495);
    QTest::newRow("Lbl_pshfia") << "Lbl_pshfia" << QRect(360, 3840, 3135, 495);
}

// In twips as laid out, and on the screen at 15 twips a pixel.
void OpeningWindow::places() {
    QFETCH(QString, element);
    QFETCH(QRect, twips);
    Tutor t;
    // A new row needs its name here as well. An unknown name yields null from value(), which the
    // check after the lookup catches before the pointer is used.
    const QHash<QString, QWidget*> elements = {
        {"Fra_custom", t.ui().Fra_custom}, {"Txt_deos", t.ui().Txt_deos},
        {"Cmd_start", t.ui().Cmd_start},   {"Cmd_flag", t.ui().Cmd_flag},
        {"Lbl_pshfia", t.ui().Lbl_pshfia},
    };
    QWidget* w = elements.value(element);
    QVERIFY(w);
    QCOMPARE(twipsGeometry(*w), twips);
    QCOMPARE(w->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void OpeningWindow::introTexts_data() {
    QTest::addColumn<bool>("attention");
    QTest::newRow("Txt_info1") << false;
    QTest::newRow("Txt_info2") << true;
}

// Lines end in CR LF in the text; the box shows them with the platform's LF.
void OpeningWindow::introTexts() {
    QFETCH(bool, attention);
    Tutor t;
    // One flag picks both the text and its box, so the two cannot be paired wrongly.
    const QString& text = attention ? MainWindow::attentionText : MainWindow::introText;
    QPlainTextEdit* box = attention ? t.ui().Txt_info2 : t.ui().Txt_info1;
    if (attention)
        QCOMPARE(text.size(), 255);
    QVERIFY(text.endsWith("\r\n"));
    // The text ends in CR LF, so the last piece is empty: "a\r\nb\r\n" splits into three. More
    // than two pieces therefore means at least two lines.
    const QStringList lines = text.split("\r\n");
    QVERIFY(lines.size() > 2);
    for (const QString& line : lines) {
        // After the split, a CR or LF left inside a piece is one that stood alone.
        QVERIFY2(!line.contains('\r') && !line.contains('\n'), qPrintable(line));
    }
    // replace() changes the string it is called on, so it works on a copy of the constant text.
    QCOMPARE(box->toPlainText(), QString(text).replace("\r\n", "\n"));
}

void OpeningWindow::introTextsTakeTextOnly_data() {
    QTest::addColumn<QStringList>("formats"); // in the order offered
    QTest::addColumn<QString>("taken");
    QTest::newRow("text") << QStringList{"text/plain"} << "12";
    QTest::newRow("HTML with its text") << QStringList{"text/html", "text/plain"} << "12";
    QTest::newRow("Markdown first") << QStringList{"text/markdown", "text/plain"} << "12";
    QTest::newRow("an image") << QStringList{"image/png"} << "";
    QTest::newRow("a file list") << QStringList{"text/uri-list"} << "";
    QTest::newRow("nothing at all") << QStringList{} << "";
}

// A paste brings the text of what is offered in the box's own look, and
// nothing that is not text; an offer of no formats at all, as an X clipboard
// without an owner gives, changes nothing.
void OpeningWindow::introTextsTakeTextOnly() {
    QFETCH(QStringList, formats);
    QFETCH(QString, taken);
    Tutor t;
    for (QPlainTextEdit* box : {t.ui().Txt_info1, t.ui().Txt_info2}) {
        // A new object for each box, because the clipboard takes ownership of the one it is given.
        auto* offer = new QMimeData;
        for (const QString& format : formats) {
            if (format == "text/plain")
                offer->setText("12");
            else if (format == "text/html")
                offer->setHtml("<b>12</b><img src=\"x.png\">");
            else if (format == "text/markdown")
                offer->setData(format, "**12** ![x](x.png)");
            else if (format == "image/png")
                offer->setImageData(QImage(4, 4, QImage::Format_RGB32));
            else if (format == "text/uri-list")
                offer->setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
        }
        // Catches a row whose only format matches no branch above; it would otherwise pass as an
        // empty offer.
        QCOMPARE(offer->formats().isEmpty(), formats.isEmpty());
        QGuiApplication::clipboard()->setMimeData(offer);
        const QString before = box->toPlainText();
        // A new cursor stands at the start of the document with nothing selected, so the paste
        // replaces nothing and its text lands in front: "12" followed by the old content.
        QTextCursor start(box->document());
        box->setTextCursor(start);
        box->paste();
        QCOMPARE(box->toPlainText(), taken + before);
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
            for (auto part = block.begin(); !part.atEnd(); ++part) {
                // Plain text alone would not show a look carried over from the offer, so each
                // fragment is examined: bold leaves a font weight, a picture an image format, a
                // link an anchor.
                const QTextCharFormat look = part.fragment().charFormat();
                QVERIFY2(!look.hasProperty(QTextFormat::FontWeight) && !look.isImageFormat() &&
                             !look.isAnchor(),
                         qPrintable(part.fragment().text()));
            }
        // The box as the window defines it: still editable, Tab still leaves it.
        QVERIFY(!box->isReadOnly());
        QVERIFY(box->tabChangesFocus());
    }
}

// Widgets, focus and the clipboard need a QApplication, which this macro creates before running
// the tests.
QTEST_MAIN(OpeningWindow)
#include "test_opening_window.moc"
