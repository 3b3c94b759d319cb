// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/flooricons.h"

#include <QApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

class TestFloorIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharpAndInPaletteColour_data();
    void sharpAndInPaletteColour();
    void followsPaletteChange();
};

void TestFloorIcons::sharpAndInPaletteColour_data()
{
    QTest::addColumn<QColor>("text");
    QTest::newRow("light theme") << QColor(Qt::black);
    QTest::newRow("dark theme") << QColor(0xEE, 0xEE, 0xEE);
}

// Runs once for each row of sharpAndInPaletteColour_data; the palette is changed only for
// ButtonText, so any other role keeps the running application's colour.
void TestFloorIcons::sharpAndInPaletteColour()
{
    QFETCH(QColor, text);
    // Kept so that the scope guard can put the application's palette back after the test.
    const QPalette before = QApplication::palette();
    QPalette pal = before;
    pal.setColor(QPalette::ButtonText, text);
    // The icons are created while the previous palette is still in force; the palette is set only
    // afterwards.
    const QList<QIcon> icons = {FloorIcons::Alignment(0), FloorIcons::Alignment(2), FloorIcons::RegionFrames(),
                                FloorIcons::BitmapTool(FloorIcons::Picture::Clock, false),
                                FloorIcons::BitmapTool(FloorIcons::Picture::Logo, true)};
    // The pictures take the colour in force when they are drawn, whenever they were made.
    QApplication::setPalette(pal);
    // The guard restores the palette on every exit, including the early return of a failing
    // QCOMPARE or QVERIFY.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    for (const QIcon &icon : icons) {
        // A picture of its own for 2x screens, not the 1x one stretched.
        const QPixmap twice = icon.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(twice.size(), QSize(32, 32));
        // Exactly these two sizes, in this order; a third size or a missing one fails.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        // Drawn with the palette's text colour.
        const QImage img = twice.toImage().convertToFormat(QImage::Format_ARGB32);
        bool inkSeen = false;
        // Both loops stop at the first matching pixel; one fully matching pixel is enough.
        for (int y = 0; y < img.height() && !inkSeen; ++y)
            for (int x = 0; x < img.width() && !inkSeen; ++x)
                inkSeen = img.pixel(x, y) == text.rgba();
        QVERIFY(inkSeen);
    }
}

// A tool button shows its picture in the new text colour after the application's
// palette changed (a switch between a light and a dark theme).
void TestFloorIcons::followsPaletteChange()
{
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    // Only ButtonText differs between the two calls; Button and Window are a 0x80 grey, which is
    // neither black nor 0xEE grey, so the background adds to neither count.
    const auto setInk = [](const QColor &ink) {
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::ButtonText, ink);
        pal.setColor(QPalette::Button, QColor(0x80, 0x80, 0x80));
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        QApplication::setPalette(pal);
    };
    // Counts the pixels that exactly equal colour; a blended pixel counts for neither colour.
    const auto count = [](const QImage &img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    };
    setInk(Qt::black);
    QToolButton button;
    button.setAutoRaise(true);
    button.setIconSize(QSize(16, 16));
    button.setIcon(FloorIcons::Alignment(1));
    button.show();
    // The button must be exposed before grab() renders what it shows.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // RGB32 makes every pixel opaque, which matches the opaque qRgb values used in the
    // comparisons.
    const QImage dark = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Some black ink is drawn, and none of the colour that the second palette will use.
    QVERIFY(count(dark, qRgb(0, 0, 0)) > 20);
    const QRgb light = qRgb(0xEE, 0xEE, 0xEE);
    QCOMPARE(count(dark, light), 0);
    setInk(QColor(light));
    // Delivers the events queued by the palette change before the button is grabbed again.
    QCoreApplication::processEvents();
    const QImage bright = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // After the switch there is light ink and no black pixel left, so the icon was drawn again
    // rather than kept from before.
    QVERIFY(count(bright, light) > 20);
    QCOMPARE(count(bright, qRgb(0, 0, 0)), 0);
}

// Creates the application object that the palette and widget calls need and runs each private slot
// as a test.
QTEST_MAIN(TestFloorIcons)
#include "test_flooricons.moc"
