// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/bitmapeditor.h"
#include "bitmapedit/dither.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "ledmatrix/ledmatrix.h"

#include <QGuiApplication>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Drives BitmapEditor through its public calls and simulated mouse events on a one-region layout
// backed by a real LedMatrix, then compares the images it returns, word by word, with patterns
// computed in the test. Each test builds an Editor fixture. Its constructor fills the matrix,
// wires the copy-or-cut question to a counter and opens the editor on region STABMP, so the editor
// starts from the matrix content. Pixels are compared as raw 32-bit words: kOn is white RGB with
// zero alpha and kOff is zero. Several tests then switch the selection off or walk the undo stack
// and check that Accept still gives the same picture.
constexpr quint32 kOn = 0x00FFFFFF;
constexpr quint32 kOff = 0x00000000;

// Reads the raw 32-bit word of pixel (x, y) straight from the scan line, so the image must hold 32
// bits a pixel; the alpha byte is part of every comparison.
quint32 px(const QImage &img, int x, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

QImage raster(int w, int h, const std::function<quint32(int, int)> &f)
{
    // Format_ARGB32 stores the words exactly as f returns them, zero alpha included, so raster(…,
    // pattern) can be compared word for word with what the editor returns.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<quint32 *>(img.scanLine(y))[x] = f(x, y);
    return img;
}

/// An irregular pattern, so that moves and mirrors show.
quint32 pattern(int x, int y)
{
    // Examples: (0,0) gives 0 % 5 = 0 and is lit; (1,0) gives 7 % 5 = 2 and is dark; (0,1) gives 3
    // and is dark.
    return ((x * 7 + y * 3) % 5 < 2) ? kOn : kOff;
}

/// The editor on a w x h one-region layout whose matrix starts with \a start.
struct Editor
{
    TDisplay layout;
    LedMatrix matrix;
    BitmapEditor ed;
    // Returned by every AskCopyCut call; a test sets it to false before selecting to cancel the
    // selection.
    bool answer = true;
    // Counts AskCopyCut calls, so a test can check that placing one selection asks exactly once.
    int asked = 0;

    // The region covers the whole layout, cells 0..w-1 and 0..h-1 inclusive. The matrix pointer is
    // set before AddRect and ApplySize, and the start image is put before Open, so the editor
    // opens on that content; openTakesTheMatrix checks BGBitmap against it.
    Editor(int w, int h, QImage start) : layout(u"STABITMAP"_s, w, h)
    {
        layout.Matrix = &matrix;
        matrix.SetLEDSize(2);
        layout.AddRect(u"STABMP"_s, u"Logo-Bitmap"_s, TRect(0, 0, w - 1, h - 1), true);
        layout.ApplySize();
        matrix.PutBitmap(start, TRect(0, 0, w - 1, h - 1), false);
        // The callback captures this, so an Editor must stay where it was built: a copy would
        // still count and answer through the original object.
        ed.AskCopyCut = [this] {
            ++asked;
            return answer;
        };
        ed.Open(&layout, u"STABMP"_s);
    }
    void down(int x, int y) { ed.MouseDown(QPoint(x, y)); }
    void move(int x, int y) { ed.MouseMove(QPoint(x, y)); }
    void up(int x, int y) { ed.MouseUp(QPoint(x, y)); }
    // SetSelection comes first so that the drag draws a selection rather than acting with another
    // tool; each select call asks the question once, as the tests check.
    void select(int x0, int y0, int x1, int y1)
    {
        ed.SetSelection(true);
        down(x0, y0);
        move(x1, y1);
        up(x1, y1);
    }
    QImage shown() const
    {
        QImage img;
        matrix.GetBitmap(TRect(0, 0, matrix.LEDCountX() - 1, matrix.LEDCountY() - 1), img);
        return img;
    }
};

} // namespace

class TestBitmapEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openTakesTheMatrix();
    void penFirstCellDecidesColour_data();
    void penFirstCellDecidesColour();
    void penStrokeLeavesNoGaps();
    void invert_data();
    void invert();
    void dropFiveToTheRight_data();
    void dropFiveToTheRight();
    void resizeStretchesColumns();
    void mirrorOfSelectionOnly_data();
    void mirrorOfSelectionOnly();
    void pasteStretches_data();
    void pasteStretches();
    void largePasteIsKeptAtTheShownSize();
    void cancellingTheQuestion();
    void selectionFollowsThePointer_data();
    void selectionFollowsThePointer();
    void resizedSelectionLandsStretched();
    void newSelectionKeepsACutOne();
    void operationsWithoutSelectionActOnTheWhole();
    void pasteReducesLikeTheImport_data();
    void pasteReducesLikeTheImport();
    void undoRedo_data();
    void undoRedo();
    void penStepDrawsOnlyAroundTheCell();
};

void TestBitmapEditor::openTakesTheMatrix()
{
    // 12 x 7 makes width and height differ, so swapped axes would show in FullRect.
    Editor e(12, 7, raster(12, 7, pattern));
    QCOMPARE(e.ed.FullRect(), TRect(0, 0, 11, 6));
    QCOMPARE(e.ed.SelRect(), TRect(0, 0, 11, 6));
    // No foreground exists before any selection or paste.
    QCOMPARE(e.ed.BGBitmap(), raster(12, 7, pattern));
    QVERIFY(e.ed.VGBitmap().isNull());
    QVERIFY(!e.ed.WorkIsForeground());
    QCOMPARE(e.ed.CurrentTool(), BitmapEditor::Tool::None);
    // A layout with no region named STABMP: Open must refuse it and return false.
    TDisplay noRegion(u"X"_s, 4, 4);
    noRegion.Matrix = &e.matrix;
    BitmapEditor other;
    QVERIFY(!other.Open(&noRegion, u"STABMP"_s));
}

void TestBitmapEditor::penFirstCellDecidesColour_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("painted");
    QTest::newRow("off") << kOff << kOn;
    QTest::newRow("on") << kOn << kOff;
    // Only a first cell exactly equal to kOn makes the pen paint dark; 0x00123456 and 0x00FFFFFE
    // differ from kOn, so the pen paints kOn.
    QTest::newRow("unknown") << quint32(0x00123456) << kOn;
    QTest::newRow("almost on") << quint32(0x00FFFFFE) << kOn;
}

void TestBitmapEditor::penFirstCellDecidesColour()
{
    QFETCH(quint32, start);
    QFETCH(quint32, painted);
    // Column 2 holds the row's start value; the other columns alternate by x: even gives kOn − 0 =
    // kOn, odd gives kOn − kOn = kOff. So the stroke from 2 to 5 crosses 3 off, 4 on and 5 off,
    // and column 6 stays kOn.
    Editor e(10, 4, raster(10, 4, [&](int x, int) { return x == 2 ? start : kOn - (x % 2) * kOn; }));
    e.ed.SetPen(true);
    e.down(2, 1);
    e.move(5, 1); // a lit cell and an unlit one on the way take the same colour
    e.up(5, 1);
    const QImage r = e.ed.Accept();
    for (int x = 2; x <= 5; ++x)
        QCOMPARE(px(r, x, 1), painted);
    QCOMPARE(px(r, 6, 1), kOn);
    // Row 0 keeps its start value, so the stroke stays on row 1.
    QCOMPARE(px(r, 2, 0), start);
}

void TestBitmapEditor::penStrokeLeavesNoGaps()
{
    Editor e(20, 20, raster(20, 20, [](int, int) { return kOff; }));
    e.ed.SetPen(true);
    e.down(0, 0);
    e.move(19, 0);   // a fast move along the top
    e.move(19, 19);  // down the right edge
    e.move(0, 19);   // and a diagonal would follow
    e.move(30, 40);  // outside the matrix: clipped
    e.up(30, 40);
    const QImage r = e.ed.Accept();
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(px(r, i, 0), kOn);
        QCOMPARE(px(r, 19, i), kOn);
        QCOMPARE(px(r, i, 19), kOn);
    }
    // (5,5) lies off every edge and off the clipped line from (0,19) toward (30,40), so it stays
    // dark.
    QCOMPARE(px(r, 5, 5), kOff);
    QCOMPARE(e.ed.UndoStack().count(), 1); // one stroke, one step
}

void TestBitmapEditor::invert_data()
{
    QTest::addColumn<quint32>("before");
    QTest::addColumn<quint32>("after");
    QTest::newRow("off") << kOff << kOn;
    QTest::newRow("on") << kOn << kOff;
    // Any nonzero RGB counts as lit and inverts to kOff, even a single blue bit; alpha alone
    // counts as dark.
    QTest::newRow("colour") << quint32(0x00123456) << kOff;
    QTest::newRow("one blue bit") << quint32(0x00000001) << kOff;
    QTest::newRow("alpha only") << quint32(0xFF000000) << kOn;
}

void TestBitmapEditor::invert()
{
    QFETCH(quint32, before);
    QFETCH(quint32, after);
    // before is masked to its RGB bits, so the alpha-only row starts as kOff.
    Editor e(3, 3, raster(3, 3, [&](int, int) { return before & 0x00FFFFFF; }));
    e.ed.Invert();
    QCOMPARE(px(e.ed.Accept(), 1, 1), after);
}

void TestBitmapEditor::dropFiveToTheRight_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("cut") << true;
    QTest::newRow("copy") << false;
}

void TestBitmapEditor::dropFiveToTheRight()
{
    QFETCH(bool, cut);
    // Only the 10 x 10 box 2..11 carries the pattern and the rest is dark, so the columns a move
    // leaves behind read kOff exactly when the selection was cut.
    const QImage start = raster(40, 20, [](int x, int y) { return x >= 2 && x <= 11 && y >= 2 && y <= 11 ? pattern(x, y) : kOff; });
    Editor e(40, 20, start);
    e.ed.CutBackground = cut;
    e.select(2, 2, 11, 11);
    // Placing the selection asked the copy-or-cut question once.
    QCOMPARE(e.asked, 1);
    QCOMPARE(e.ed.SelRect(), TRect(2, 2, 11, 11));
    QVERIFY(e.ed.SelectionPlaced());
    // Dragging inside the selection from x = 6 to x = 11 moves it 5 columns: 2..11 becomes 7..16.
    e.down(6, 6);
    e.move(11, 6);
    e.up(11, 6);
    QCOMPARE(e.ed.SelRect(), TRect(7, 2, 16, 11));
    const QImage r = e.ed.Accept();
    for (int y = 2; y <= 11; ++y) {
        // Each moved cell shows the cell five columns to its left, e.g. (7, y) shows pattern(2,
        // y).
        for (int x = 7; x <= 16; ++x)
            QCOMPARE(px(r, x, y), pattern(x - 5, y));
        // Columns 2..6 are left behind by the move: a cut empties them, a copy keeps the
        // background there.
        for (int x = 2; x < 7; ++x)
            QCOMPARE(px(r, x, y), cut ? kOff : pattern(x, y));
    }
    // The selection switched off leaves the result as it is.
    e.ed.SetSelection(false);
    QCOMPARE(e.ed.Accept(), r);
}

void TestBitmapEditor::resizeStretchesColumns()
{
    const QImage start = raster(40, 20, [](int x, int y) { return x < 10 && y < 10 ? pattern(x, y) : kOff; });
    Editor e(40, 20, start);
    e.select(0, 0, 9, 9);
    // The bottom-right handle sits at (Right - 1, Bottom - 1).
    e.down(8, 8);
    e.move(18, 8);
    e.up(18, 8);
    // The handle at (8, 8) dragged to (18, 8) puts Right at 18 + 1 = 19 while Bottom stays 9, so
    // the 10-wide content spans 20 columns.
    QCOMPARE(e.ed.SelRect(), TRect(0, 0, 19, 9));
    const QImage r = e.ed.Accept();
    // Each source column fills two: x = 13 shows column 13 / 2 = 6.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(px(r, x, y), pattern(x / 2, y));
}

void TestBitmapEditor::mirrorOfSelectionOnly_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("cut");
    QTest::newRow("horizontal, cut") << true << true;
    QTest::newRow("horizontal, copy") << true << false;
    // Every row expects the same picture, because the mirrored selection covers exactly the area a
    // cut would empty.
    QTest::newRow("vertical, cut") << false << true;
}

void TestBitmapEditor::mirrorOfSelectionOnly()
{
    QFETCH(bool, horizontal);
    QFETCH(bool, cut);
    Editor e(30, 20, raster(30, 20, pattern));
    e.ed.CutBackground = cut;
    e.select(3, 4, 12, 13);
    if (horizontal)
        e.ed.MirrorHorizontal();
    else
        e.ed.MirrorVertical();
    const QImage r = e.ed.Accept();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 3 && x <= 12 && y >= 4 && y <= 13;
            // Inside columns 3..12 a horizontal mirror maps x to 12 − (x − 3), so column 3 shows
            // column 12; a vertical one maps y to 13 − (y − 4).
            const quint32 want = !inside ? pattern(x, y)
                : horizontal           ? pattern(12 - (x - 3), y)
                                       : pattern(x, 13 - (y - 4));
            QCOMPARE(px(r, x, y), want);
        }
    }
    // Switching the selection off lands the mirrored foreground for good.
    e.ed.SetSelection(false);
    QCOMPARE(e.ed.BGBitmap(), r);
}

void TestBitmapEditor::pasteStretches_data()
{
    QTest::addColumn<bool>("intoSelection");
    QTest::newRow("whole bitmap") << false;
    QTest::newRow("selection") << true;
}

void TestBitmapEditor::pasteStretches()
{
    QFETCH(bool, intoSelection);
    // Opaque, as pictures on the clipboard are (a transparent pixel counts as dark).
    const QImage picture = raster(50, 20, pattern).convertToFormat(QImage::Format_RGB32);
    Editor e(40, 40, raster(40, 40, [](int, int) { return kOff; }));
    TRect target(0, 0, 39, 39);
    if (intoSelection) {
        e.select(5, 5, 24, 14);
        target = TRect(5, 5, 24, 14);
    }
    // Without a selection the picture is stretched over the whole 40 x 40 bitmap; with one, only
    // over the 20 x 10 selection.
    e.ed.Paste(picture);
    const QImage r = e.ed.Accept();
    const int w = target.Width(), h = target.Height();
    // Nearest source pixel by truncation: in the selection, x = 19 reads column 19·50/20 = 47 and
    // y = 9 reads row 9·20/10 = 18. The expected words are kOn and kOff with zero alpha, although
    // the picture was opaque.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            QCOMPARE(px(r, target.Left + x, target.Top + y), pattern(x * 50 / w, y * 20 / h));
    // (30,30) lies outside the selection and keeps the dark start.
    if (intoSelection)
        QCOMPARE(px(r, 30, 30), kOff);
}

void TestBitmapEditor::largePasteIsKeptAtTheShownSize()
{
    Editor e(40, 40, raster(40, 40, [](int, int) { return kOff; }));
    e.select(5, 5, 24, 14);
    e.ed.Paste(raster(50, 20, pattern));
    QCOMPARE(e.ed.VGOriginal().size(), QSize(50, 20)); // kept whole for resizing
    QImage huge(2100, 2100, QImage::Format_RGB32);
    huge.fill(0xFFFFFFFFu);
    // A 2100 x 2100 picture is not kept whole: VGOriginal then has the 20 x 10 size of the
    // selection.
    e.ed.Paste(huge);
    QCOMPARE(e.ed.VGOriginal().size(), QSize(20, 10));
    // The white picture lights the selection's top-left cell.
    QCOMPARE(px(e.ed.Accept(), 5, 5), kOn);
}

void TestBitmapEditor::cancellingTheQuestion()
{
    const QImage start = raster(20, 20, pattern);
    Editor e(20, 20, start);
    e.answer = false;
    // With the question answered no, the drag places no selection, switches the tool back to None
    // and records no undo step.
    e.select(2, 2, 12, 12);
    QCOMPARE(e.asked, 1);
    QVERIFY(!e.ed.SelectionPlaced());
    QCOMPARE(e.ed.CurrentTool(), BitmapEditor::Tool::None);
    QCOMPARE(e.ed.Accept(), start);
    QCOMPARE(e.ed.UndoStack().count(), 0);
    // No frame is left on the matrix.
    QImage none(e.matrix.frameRaster().size(), e.matrix.frameRaster().format());
    none.fill(0u);
    QCOMPARE(e.matrix.frameRaster(), none);
}

void TestBitmapEditor::selectionFollowsThePointer_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<TRect>("rect");
    QTest::newRow("right and down") << QPoint(15, 12) << TRect(10, 10, 15, 12);
    QTest::newRow("same column below") << QPoint(10, 15) << TRect(10, 10, 10, 10);
    QTest::newRow("left") << QPoint(4, 10) << TRect(4, 10, 10, 10);
    QTest::newRow("left and up") << QPoint(4, 3) << TRect(4, 3, 10, 10);
    // Beyond the matrix, (99, 99) ends the rectangle at 19, 19. Rows with the pointer in column 10
    // or left of the matrix expect a rectangle one column wide at x = 10.
    QTest::newRow("beyond right and bottom") << QPoint(99, 99) << TRect(10, 10, 19, 19);
    QTest::newRow("left of the matrix") << QPoint(-3, 5) << TRect(10, 5, 10, 10);
}

void TestBitmapEditor::selectionFollowsThePointer()
{
    QFETCH(QPoint, to);
    QFETCH(TRect, rect);
    Editor e(20, 20, raster(20, 20, pattern));
    e.ed.SetSelection(true);
    e.down(10, 10);
    e.move(to.x(), to.y());
    // The region rectangle in the layout follows the pointer while the button is still down; this
    // test never releases it.
    QCOMPARE(e.layout.FindRect(u"STABMP"_s)->Rect, rect);
    // One-cell rows check only the region rectangle; larger rectangles must also be the selection.
    if (rect.Width() > 1 || rect.Height() > 1) {
        QCOMPARE(e.ed.SelRect(), rect);
        // The foreground has the rectangle's size, e.g. 6 x 3 for (10, 10, 15, 12).
        QCOMPARE(e.ed.VGBitmap().size(), QSize(rect.Width(), rect.Height()));
    }
}

void TestBitmapEditor::resizedSelectionLandsStretched()
{
    // Switching the selection off after a resize keeps the stretched content; the
    // foreground's original size must not leave unlit cells in the enlarged part.
    Editor e(40, 20, raster(40, 20, [](int x, int y) { return x < 10 && y < 10 ? kOn : kOff; }));
    // The lit 10 x 10 block is selected whole, then stretched to 20 columns through the handle at
    // (8, 8).
    e.select(0, 0, 9, 9);
    e.down(8, 8);
    e.move(18, 8);
    e.up(18, 8);
    // Switching the selection off lands the stretched foreground in the background.
    e.ed.SetSelection(false);
    const QImage r = e.ed.Accept();
    // Columns 10..19 were dark before, so they can only be lit by the stretched content.
    for (int x = 0; x < 20; ++x)
        QCOMPARE(px(r, x, 5), kOn);
    // Column 25 lies beyond the stretched 20 columns and stays dark.
    QCOMPARE(px(r, 25, 5), kOff);
}

void TestBitmapEditor::newSelectionKeepsACutOne()
{
    // A cut selection left in place, then a new selection elsewhere: the content of
    // the first one stays.
    const QImage start = raster(40, 20, pattern);
    Editor e(40, 20, start);
    e.ed.CutBackground = true;
    e.select(2, 2, 11, 11);
    // The drag starts outside the first selection, so it makes a second one at 30..35, 15..18;
    // with CutBackground true, that one is cut as well.
    e.down(30, 15);
    e.move(35, 18);
    e.up(35, 18);
    e.ed.SetSelection(false);
    // The second selection was cut too and landed where it was.
    QCOMPARE(e.ed.Accept(), start);
}

void TestBitmapEditor::operationsWithoutSelectionActOnTheWhole()
{
    Editor e(10, 10, raster(10, 10, pattern));
    e.ed.SetSelection(true); // the tool is on, nothing is selected yet
    e.ed.Invert();
    const QImage r = e.ed.Accept();
    // Every cell of the 10 x 10 bitmap is inverted, so no selection limited the operation.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            QCOMPARE(px(r, x, y), pattern(x, y) == kOn ? kOff : kOn);
    e.ed.ClearBitmap();
    // ClearBitmap also acts on the whole bitmap and leaves every cell kOff.
    QCOMPARE(e.ed.Accept(), raster(10, 10, [](int, int) { return kOff; }));
}

/// A pasted picture is reduced as an imported one with "Nearest": a colour photo must
/// not light every LED.
void TestBitmapEditor::pasteReducesLikeTheImport_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<quint32>("lit");
    // Greys switch between 127 and 128; pure green lights while pure red stays dark; and
    // transparent white stays dark, so alpha counts as well as colour.
    QTest::newRow("grey 128") << qRgb(128, 128, 128) << kOn;
    QTest::newRow("grey 127") << qRgb(127, 127, 127) << kOff;
    QTest::newRow("white") << qRgb(255, 255, 255) << kOn;
    QTest::newRow("pure green") << qRgb(0, 255, 0) << kOn;
    QTest::newRow("pure red") << qRgb(255, 0, 0) << kOff;
    QTest::newRow("transparent white") << qRgba(255, 255, 255, 0) << kOff;
}

void TestBitmapEditor::pasteReducesLikeTheImport()
{
    QFETCH(QRgb, colour);
    QFETCH(quint32, lit);
    QImage img(4, 2, QImage::Format_ARGB32);
    // fill uses the row's QRgb as is, alpha included.
    img.fill(colour);
    Editor e(4, 2, raster(4, 2, [](int, int) { return kOff; }));
    e.ed.Paste(img);
    const QImage r = e.ed.Accept();
    QCOMPARE(px(r, 1, 0), lit);
    // The whole result must match Dither::Reduce in Nearest mode pixel for pixel, not only the
    // sampled cell.
    QCOMPARE(r, Dither::Reduce(img, Dither::Mode::Nearest));
}

void TestBitmapEditor::undoRedo_data()
{
    QTest::addColumn<int>("kind");
    // The order of the names gives the case numbers 0..8 in undoRedo's switch.
    const char *names[] = {"stroke", "invert", "clear", "mirror horizontal", "mirror vertical",
                           "paste", "selection cut and drop", "reload", "mirror in selection"};
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestBitmapEditor::undoRedo()
{
    QFETCH(int, kind);
    const QImage start = raster(24, 16, pattern);
    Editor e(24, 16, start);
    switch (kind) {
    case 0:
        e.ed.SetPen(true);
        e.down(1, 1);
        e.move(20, 9);
        e.up(20, 9);
        break;
    case 1:
        e.ed.Invert();
        break;
    case 2:
        e.ed.ClearBitmap();
        break;
    case 3:
        e.ed.MirrorHorizontal();
        break;
    case 4:
        e.ed.MirrorVertical();
        break;
    case 5:
        // The 7 x 3 striped picture is pasted over the whole bitmap, since no selection exists.
        e.ed.Paste(raster(7, 3, [](int x, int) { return x % 2 ? kOn : kOff; }));
        break;
    case 6:
        e.select(2, 2, 11, 11);
        e.down(6, 6);
        e.move(10, 7);
        e.up(10, 7);
        break;
    case 7:
        // A 5 x 5 diagonal of opaque words, of another size than the 24 x 16 start.
        e.ed.Reload(raster(5, 5, [](int x, int y) { return x == y ? 0xFFFFFFFFu : 0xFF000000u; }));
        break;
    case 8:
        e.select(2, 2, 11, 11);
        e.ed.MirrorVertical();
        break;
    }
    const QImage after = e.ed.Accept();
    QVERIFY(after != start);
    const int steps = e.ed.UndoStack().count();
    QVERIFY(steps >= 1);
    // One operation may record up to two steps, e.g. placing a selection and then moving it.
    QVERIFY(steps <= 2);
    while (e.ed.UndoStack().canUndo())
        e.ed.UndoStack().undo();
    // Undoing everything restores both the accepted image and the background, so no foreground
    // remains.
    QCOMPARE(e.ed.Accept(), start);
    QCOMPARE(e.ed.BGBitmap(), start);
    while (e.ed.UndoStack().canRedo())
        e.ed.UndoStack().redo();
    QCOMPARE(e.ed.Accept(), after);
    // After undoing everything, editing goes on from the restored state.
    while (e.ed.UndoStack().canUndo())
        e.ed.UndoStack().undo();
    // SetSelection(false) makes Invert act on the whole bitmap, so cell (0,0) shows that editing
    // goes on from the start picture.
    e.ed.SetSelection(false);
    e.ed.Invert();
    QCOMPARE(px(e.ed.Accept(), 0, 0), pattern(0, 0) == kOn ? kOff : kOn);
}

void TestBitmapEditor::penStepDrawsOnlyAroundTheCell()
{
    Editor e(64, 32, raster(64, 32, [](int, int) { return kOff; }));
    e.ed.SetPen(true);
    e.down(10, 10);
    e.matrix.Render();
    // copy() keeps the first frame as its own image for the comparison after the next Render.
    const QImage before = e.matrix.screenRaster().copy();
    e.move(11, 10);
    e.matrix.Render();
    const QImage after = e.matrix.screenRaster();
    // The new cell is lit on screen, and the screen equals a full rebuild.
    QVERIFY(before != after);
    // A second matrix with the same LED size and counts is filled from BGBitmap and rendered from
    // scratch; the incremental step must give the same screen.
    LedMatrix full;
    full.SetLEDSize(2);
    full.SetLEDCountX(64);
    full.SetLEDCountY(32);
    QImage content = e.ed.BGBitmap();
    full.PutBitmap(content, TRect(0, 0, 63, 31), false);
    full.Render();
    QCOMPARE(after, full.screenRaster());
    // The button is released only after the checks, closing the stroke.
    e.up(11, 10);
}

QTEST_MAIN(TestBitmapEditor)
#include "test_bitmapeditor.moc"
