// SPDX-License-Identifier: GPL-3.0-or-later
// A ticked menu item shows a tick mark, an unticked one nothing at all.
#include "Tutor.h"

#include <QAction>
#include <QMenu>

class MenuTicks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ticks_data();
    void ticks();
};

namespace {

// The pixels of the item's check column that differ clearly from its background.
int marked(QMenu& menu, QAction* item) {
    menu.adjustSize();
    const QImage shot = menu.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect row = menu.actionGeometry(item);
    const QRgb background = shot.pixel(QPoint(row.right() - 2, row.top() + 2) * ratio);
    int count = 0;
    for (int y = row.top() + 1; y < row.bottom(); ++y)
        for (int x = row.left() + 1; x < row.left() + row.height(); ++x) {
            const QRgb p = shot.pixel(QPoint(x, y) * ratio);
            if (qAbs(qGray(p) - qGray(background)) > 40)
                ++count;
        }
    return count;
}

} // namespace

void MenuTicks::ticks_data() {
    QTest::addColumn<bool>("random");
    QTest::addColumn<bool>("fast");
    QTest::newRow("as the window opens") << false << false;
    QTest::newRow("random numbers, fast") << true << true;
}

void MenuTicks::ticks() {
    QFETCH(bool, random);
    QFETCH(bool, fast);
    Tutor t;
    SetupElements& ui = t.ui();
    if (random)
        ui.MnuRandomItem->trigger();
    if (fast)
        ui.MnuSpeedFastItem->trigger();
    // The menu each item stands in.
    auto* options = qobject_cast<QMenu*>(ui.MnuRandomItem->associatedObjects().value(0));
    auto* speed = qobject_cast<QMenu*>(ui.MnuSpeedFastItem->associatedObjects().value(0));
    QVERIFY(options && speed);
    const struct {
        QMenu* menu;
        QAction* item;
        bool ticked;
    } items[] = {{options, ui.MnuRandomItem, random},
                 {options, ui.mnuCustomItem, !random},
                 {speed, ui.MnuSpeedSlowItem, false},
                 {speed, ui.MnuspeedNormalItem, !fast},
                 {speed, ui.MnuSpeedFastItem, fast}};
    for (const auto& entry : items) {
        QCOMPARE(entry.item->isChecked(), entry.ticked);
        const int ink = marked(*entry.menu, entry.item);
        // A tick is a few strokes; no mark at all where there is none, not even a box.
        QVERIFY2(entry.ticked ? ink > 10 : ink == 0,
                 qPrintable(entry.item->text() + QStringLiteral(": %1 pixels").arg(ink)));
    }
}

QTEST_MAIN(MenuTicks)
#include "test_menu_ticks.moc"
