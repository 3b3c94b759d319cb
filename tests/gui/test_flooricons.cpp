// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/flooricons.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

class TestFloorIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharpAndInPaletteColour_data();
    void sharpAndInPaletteColour();
};

void TestFloorIcons::sharpAndInPaletteColour_data()
{
    QTest::addColumn<QColor>("text");
    QTest::newRow("light theme") << QColor(Qt::black);
    QTest::newRow("dark theme") << QColor(0xEE, 0xEE, 0xEE);
}

void TestFloorIcons::sharpAndInPaletteColour()
{
    QFETCH(QColor, text);
    const QPalette before = QApplication::palette();
    QPalette pal = before;
    pal.setColor(QPalette::ButtonText, text);
    QApplication::setPalette(pal);
    const QList<QIcon> icons = {FloorIcons::Alignment(0), FloorIcons::Alignment(2), FloorIcons::RegionFrames(),
                                FloorIcons::BitmapTool(FloorIcons::Picture::Clock, false),
                                FloorIcons::BitmapTool(FloorIcons::Picture::Logo, true)};
    QApplication::setPalette(before);
    for (const QIcon &icon : icons) {
        // A picture of its own for 2x screens, not the 1x one stretched.
        const QPixmap twice = icon.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(twice.size(), QSize(32, 32));
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        // Drawn with the palette's text colour.
        const QImage img = twice.toImage().convertToFormat(QImage::Format_ARGB32);
        bool inkSeen = false;
        for (int y = 0; y < img.height() && !inkSeen; ++y)
            for (int x = 0; x < img.width() && !inkSeen; ++x)
                inkSeen = img.pixel(x, y) == text.rgba();
        QVERIFY(inkSeen);
    }
}

QTEST_MAIN(TestFloorIcons)
#include "test_flooricons.moc"
