// SPDX-License-Identifier: GPL-3.0-or-later
// The icon every window of the program carries, at each size window managers draw.
#include "ProgramIcon.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <iterator>

class ProgramIconTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySizeIsDrawn_data();
    void everySizeIsDrawn();
};

void ProgramIconTest::everySizeIsDrawn_data() {
    QTest::addColumn<int>("size");
    for (int size : programIconSizes)
        QTest::addRow("%d px", size) << size;
}

void ProgramIconTest::everySizeIsDrawn() {
    QFETCH(int, size);
    const QIcon icon = ProgramIcon(1.0);
    const QList<QSize> offered = icon.availableSizes();
    QCOMPARE(offered.size(), int(std::size(programIconSizes)));
    QVERIFY(offered.contains(QSize(size, size)));
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image, QImage(QStringLiteral(":/icons/%1x%1/apps/" VELMORA_APP_ID ".png").arg(size))
                        .convertToFormat(image.format()));
    QCOMPARE(image.size(), QSize(size, size));
    // The rounded tile: clear corners, an opaque middle.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

QTEST_MAIN(ProgramIconTest)
#include "test_program_icon.moc"
