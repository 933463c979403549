// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in Greek: a right click into any text box the pupil can reach
// opens a menu with nothing in English.
#include "GreekQtTexts.h"
#include "Tutor.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>

class GreekQtTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void contextMenu_data();
    void contextMenu();
};

namespace {

// Brings the window to the state in which the box is shown, and returns the box.
QWidget* reach(Tutor& t, const QString& box) {
    if (box == "Txt_deos")
        return t.ui().Txt_deos;
    if (box == "Txt_dhs")
        return t.ui().Txt_dhs;
    if (box == "Txt_info1")
        return t.ui().Txt_info1;
    if (box == "Txt_info2")
        return t.ui().Txt_info2;
    if (box == "Txt_info(0)") {
        t.tooLargeRemainder();
        t.click(t.board().Cmd_Help);
        return &t.board().Txt_info(0);
    }
    if (box == "Txt_info(1)") {
        t.impossibleSubtraction();
        t.click(t.board().Cmd_Help);
        return &t.board().Txt_info(1);
    }
    return nullptr;
}

// Every item of the menu and its submenus, without the & of its access key.
QStringList items(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        texts << QString(action->text()).remove('&');
        if (action->menu())
            texts << items(*action->menu());
    }
    return texts;
}

// Greek words; a key's name after the tab as printed on the key; Unicode's own
// abbreviations of its control characters, should that submenu appear.
bool isGreek(const QString& item) {
    QString words = item.section('\t', 0, 0);
    words.remove(QRegularExpression(QStringLiteral("^[A-Z]{3,4} ")));
    words.remove(QStringLiteral("Unicode"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression greek(
        QStringLiteral("[\\x{0370}-\\x{03FF}\\x{1F00}-\\x{1FFF}]"));
    return !words.contains(latin) && words.contains(greek);
}

} // namespace

void GreekQtTexts::initTestCase() {
    QVERIFY(installGreekQtTexts(*qApp));
}

void GreekQtTexts::contextMenu_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("editable");
    QTest::newRow("dividend box") << "Txt_deos" << true;
    QTest::newRow("divisor box") << "Txt_dhs" << true;
    QTest::newRow("first introductory text") << "Txt_info1" << true;
    QTest::newRow("second introductory text") << "Txt_info2" << true;
    QTest::newRow("help on too large a remainder") << "Txt_info(0)" << false;
    QTest::newRow("help on an impossible subtraction") << "Txt_info(1)" << false;
}

void GreekQtTexts::contextMenu() {
    QFETCH(QString, box);
    QFETCH(bool, editable);
    Tutor t;
    QWidget* target = reach(t, box);
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible());
    if (auto* text = qobject_cast<QPlainTextEdit*>(target))
        target = text->viewport();

    const QPoint at = target->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &click);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));

    const QStringList texts = items(*menu);
    menu->close();
    // Undo, Redo, Cut, Copy, Paste, Delete, Select All; Copy and Select All when read-only.
    QCOMPARE(texts.size(), editable ? 7 : 2);
    for (const QString& text : texts)
        QVERIFY2(isGreek(text), qPrintable(box + ": " + text));
}

QTEST_MAIN(GreekQtTexts)
#include "test_greek_qt_texts.moc"
