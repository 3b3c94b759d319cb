// SPDX-License-Identifier: GPL-3.0-or-later
// The LED matrix on a scaled screen: ctest runs this at QT_SCALE_FACTOR 1, 1.5 and 2.
// Every LED gets the same number of device pixels, and a click anywhere on an LED's
// device pixels reaches that LED (in the widget and in the bitmap editor); the
// keyboard cursor's frame lies on the device pixels around its LED.
#include "bitmapeditor/bitmapdialog.h"
#include "display/display.h"
#include "widgets/tledmatrix.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <set>

class TestLedMatrixScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void equalLedSizes_data();
    void equalLedSizes();
    void clickHitsLedUnderIt_data();
    void clickHitsLedUnderIt();
    void shownPixelsOpaque();
    void bitmapEditorClickTogglesLedUnderIt();
    void pencilCursorAtScreenScale();
    void cursorFrameAroundLed_data();
    void cursorFrameAroundLed();
};

namespace {

qreal envScale()
{
    bool ok = false;
    const qreal s = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

void pressAt(QWidget *w, const QPointF &pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Lengths of the runs of lit pixels along one row (or column) of the image.
std::set<int> runLengths(const QImage &img, bool alongRow, int at, QRgb lit)
{
    std::set<int> runs;
    const int n = alongRow ? img.width() : img.height();
    int run = 0;
    for (int i = 0; i <= n; ++i) {
        const bool on = i < n && (alongRow ? img.pixel(i, at) : img.pixel(at, i)) == lit;
        if (on) {
            ++run;
        } else if (run > 0) {
            runs.insert(run);
            run = 0;
        }
    }
    return runs;
}

} // namespace

void TestLedMatrixScale::initTestCase()
{
    TLEDMATRIX w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.devicePixelRatioF(), envScale());
}

void TestLedMatrixScale::equalLedSizes_data()
{
    QTest::addColumn<int>("ledSize");
    QTest::addColumn<int>("distance");
    QTest::newRow("1+1") << 1 << 1;
    QTest::newRow("2+1") << 2 << 1;
    QTest::newRow("3+1") << 3 << 1;
    QTest::newRow("4+0") << 4 << 0;
    QTest::newRow("5+2") << 5 << 2;
}

void TestLedMatrixScale::equalLedSizes()
{
    QFETCH(int, ledSize);
    QFETCH(int, distance);
    TLEDMATRIX w;
    LedMatrix &m = w.core();
    m.SetLEDCountX(23);
    m.SetLEDCountY(11);
    m.SetLEDSize(ledSize);
    m.SetLEDDistance(distance);
    m.SetColorBG(0x000000);
    m.SetFrameColor(0x000000);
    m.SetColorOff(0x000000);
    m.SetColorOn(0xFFFFFF);
    // A chequerboard: every LED is a run of its own along rows and columns.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x)
            m.setContentPixel(x, y, (x + y) % 2 ? 0x00FFFFFFu : 0u);
    m.RedrawNow();
    // Only the LEDs are measured: no focus frame or keyboard cursor over them.
    w.setFocusPolicy(Qt::NoFocus);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb lit = qRgb(255, 255, 255);
    std::set<int> across, down;
    for (int y = 0; y < shown.height(); ++y)
        across.merge(runLengths(shown, true, y, lit));
    for (int x = 0; x < shown.width(); ++x)
        down.merge(runLengths(shown, false, x, lit));
    // Without a gap neighbouring LEDs touch at corners only, so runs are single LEDs too.
    QCOMPARE(across.size(), size_t(1));
    QCOMPARE(down.size(), size_t(1));
    QCOMPARE(*across.begin(), *down.begin());
    const int expected = TLEDMATRIX::deviceAxis(ledSize, distance, envScale()).led;
    QCOMPARE(*across.begin(), expected);
    // The matrix keeps about its size on the screen.
    QVERIFY(std::abs(shown.width() - m.Width() * envScale()) <= 23 * 0.5 + 1);
}

void TestLedMatrixScale::clickHitsLedUnderIt_data()
{
    QTest::addColumn<int>("ledSize");
    QTest::newRow("size 1") << 1;
    QTest::newRow("size 2") << 2;
    QTest::newRow("size 3") << 3;
}

void TestLedMatrixScale::clickHitsLedUnderIt()
{
    QFETCH(int, ledSize);
    const qreal dpr = envScale();
    TLEDMATRIX w;
    LedMatrix &m = w.core();
    m.SetLEDCountX(12);
    m.SetLEDCountY(9);
    m.SetLEDSize(ledSize);
    m.SetLEDDistance(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy down(&w, &TLEDMATRIX::mouseDown);
    const TLEDMATRIX::DeviceAxis axis = TLEDMATRIX::deviceAxis(ledSize, 1, dpr);
    // Every device pixel of LED (5, 4), hit at several places inside the pixel.
    for (int dy = 0; dy < axis.led; ++dy) {
        for (int dx = 0; dx < axis.led; ++dx) {
            for (qreal f : {0.05, 0.5, 0.95}) {
                const qreal X = 5 * axis.pitch() + axis.gap + dx + f;
                const qreal Y = 4 * axis.pitch() + axis.gap + dy + f;
                down.clear();
                pressAt(&w, QPointF(X / dpr, Y / dpr));
                QCOMPARE(down.count(), 1);
                const QPoint led = m.PixelToLED(down.at(0).at(0).toInt(), down.at(0).at(1).toInt());
                QCOMPARE(led, QPoint(5, 4));
            }
        }
    }
}

void TestLedMatrixScale::shownPixelsOpaque()
{
    // The raster keeps its colours with alpha 0; a translucent window shows the
    // matrix opaque nevertheless.
    QWidget top;
    top.setAttribute(Qt::WA_TranslucentBackground);
    TLEDMATRIX w(&top);
    w.core().SetLEDCountX(16);
    w.core().SetLEDCountY(8);
    w.core().setContentPixel(3, 3, 0x00FFFFFF);
    w.core().RedrawNow();
    top.resize(w.size() + QSize(10, 10));
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    QImage shown(w.size() * w.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(w.devicePixelRatioF());
    shown.fill(Qt::transparent);
    w.render(&shown);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QVERIFY2(qAlpha(shown.pixel(x, y)) == 255, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void TestLedMatrixScale::bitmapEditorClickTogglesLedUnderIt()
{
    // The editor at its smallest zoom (one-pixel LEDs) on a 20 x 12 bitmap.
    TBitmap_Dialog dlg;
    TDisplay layout{QStringLiteral("STABITMAP"), 20, 12};
    layout.Matrix = &dlg.Matrix();
    dlg.Matrix().SetLEDSize(1);
    dlg.Matrix().SetLEDDistance(1);
    layout.AddRect(QStringLiteral("STABMP"), QStringLiteral("Logo-Bitmap"), TRect(0, 0, 19, 11), true);
    layout.ApplySize();
    QImage blank(20, 12, QImage::Format_ARGB32);
    blank.fill(0u);
    dlg.Matrix().PutBitmap(blank, TRect(0, 0, 19, 11), false);
    dlg.EditDisplay = &layout;
    dlg.EditRectName = QStringLiteral("STABMP");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.ToolButtonPaint->click();
    LedMatrix &m = dlg.Matrix();
    const qreal dpr = envScale();
    const TLEDMATRIX::DeviceAxis axis = TLEDMATRIX::deviceAxis(m.LEDSize(), m.LEDDistance(), dpr);
    // Each device pixel of LED (2, 3) toggles it, never a neighbour.
    for (int d = 0; d < axis.led * axis.led; ++d) {
        const qreal X = 2 * axis.pitch() + axis.gap + d % axis.led + 0.5;
        const qreal Y = 3 * axis.pitch() + axis.gap + d / axis.led + 0.5;
        const quint32 before = m.contentPixel(2, 3);
        pressAt(dlg.LED, QPointF(X / dpr, Y / dpr));
        QVERIFY(m.contentPixel(2, 3) != before);
        QCOMPARE(m.contentPixel(3, 3), 0u);
        QCOMPARE(m.contentPixel(2, 4), 0u);
        QCOMPARE(m.contentPixel(3, 4), 0u);
    }
    layout.Matrix = nullptr;
}

void TestLedMatrixScale::pencilCursorAtScreenScale()
{
    const qreal dpr = envScale();
    const QCursor cursor = TBitmap_Dialog::PencilCursor(dpr);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().devicePixelRatio(), dpr);
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32) * dpr);
    QCOMPARE(cursor.hotSpot(), QPoint(1, 30));
    // The tip is drawn at the hot spot.
    const QImage img = cursor.pixmap().toImage();
    QVERIFY(qAlpha(img.pixel(QPoint(int(2 * dpr), int(29 * dpr)))) > 0);
}

void TestLedMatrixScale::cursorFrameAroundLed_data()
{
    QTest::addColumn<int>("ledSize");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("size 1, corner") << 1 << QPoint(0, 0);
    QTest::newRow("size 1, inside") << 1 << QPoint(5, 4);
    QTest::newRow("size 2, inside") << 2 << QPoint(7, 3);
    QTest::newRow("size 3, last") << 3 << QPoint(11, 8);
    QTest::newRow("size 4, inside") << 4 << QPoint(6, 6);
}

void TestLedMatrixScale::cursorFrameAroundLed()
{
    QFETCH(int, ledSize);
    QFETCH(QPoint, cell);
    TLEDMATRIX w;
    LedMatrix &m = w.core();
    m.SetLEDCountX(12);
    m.SetLEDCountY(9);
    m.SetLEDSize(ledSize);
    m.SetLEDDistance(1);
    m.SetColorBG(0x000000);
    m.SetColorOff(0x0000FF);
    QPalette pal = w.palette();
    const QRgb mark = qRgb(255, 0, 255);
    pal.setColor(QPalette::Highlight, QColor(mark));
    w.setPalette(pal);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    w.setFocus();
    QTRY_VERIFY(w.hasFocus());
    w.SetKeyCell(cell);
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TLEDMATRIX::DeviceAxis axis = TLEDMATRIX::deviceAxis(ledSize, 1, envScale());
    const QRect led(cell.x() * axis.pitch() + axis.gap, cell.y() * axis.pitch() + axis.gap, axis.led, axis.led);
    const QRect matrix(0, 0, axis.pitch() * 12 + axis.gap, axis.pitch() * 9 + axis.gap);
    QVERIFY(shown.rect().contains(matrix));
    // The LED itself keeps its colour, the ring of device pixels around it is the
    // highlight colour, the ring outside that white (where it is inside the matrix
    // and not on its edge frame).
    for (int y = led.top() - 2; y <= led.bottom() + 2; ++y) {
        for (int x = led.left() - 2; x <= led.right() + 2; ++x) {
            if (!matrix.adjusted(1, 1, -1, -1).contains(x, y))
                continue;
            const int ring = qMax(qMax(led.left() - x, x - led.right()), qMax(led.top() - y, y - led.bottom()));
            const QRgb expected = ring <= 0 ? qRgb(0, 0, 255) : ring == 1 ? mark : qRgb(255, 255, 255);
            QVERIFY2(shown.pixel(x, y) == expected,
                     qPrintable(QStringLiteral("device pixel %1,%2: %3").arg(x).arg(y).arg(shown.pixel(x, y), 8, 16)));
        }
    }
    // The frame along the edge.
    QCOMPARE(shown.pixel(0, matrix.height() / 2), mark);
    QCOMPARE(shown.pixel(matrix.right(), matrix.height() / 2), mark);
    QCOMPARE(shown.pixel(matrix.width() / 2, matrix.bottom()), mark);
}

QTEST_MAIN(TestLedMatrixScale)
#include "test_ledmatrix_scale.moc"
