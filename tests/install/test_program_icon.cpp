// SPDX-License-Identifier: GPL-3.0-or-later
// The icon every window of the program carries, at each size the desktop asks for.
#include "ProgramIcon.h"

#include <QApplication>
#include <QImage>
#include <QTest>

class ProgramIconTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySizeIsDrawn_data();
    void everySizeIsDrawn();
};

void ProgramIconTest::everySizeIsDrawn_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void ProgramIconTest::everySizeIsDrawn() {
    QFETCH(int, size);
    const QIcon icon = ProgramIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // The rounded tile: clear corners, an opaque middle.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

QTEST_MAIN(ProgramIconTest)
#include "test_program_icon.moc"
