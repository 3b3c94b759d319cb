// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fontitemdelegate.h"
#include "bitmapedit/bitmapsources.h"
#include "bitmapedit/dither.h"
#include "bitmapeditor/bitmapdialog.h"
#include "bitmapeditor/imagecolorwidget.h"
#include "bitmapeditor/bitmapsourcepages.h"
#include "display/display.h"
#include "ledmatrix/ledmatrix.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QStandardPaths>
#include <QTreeView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QToolButton>
#include <QUndoStack>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Folder of the test images, with a trailing slash so a file name can be appended directly.
const QString kImages = QStringLiteral(ORV_TEST_DATA "/images/");

// Reads one raw 32-bit pixel, alpha byte included, so it only suits 32-bit formats such as ARGB32
// or RGB32; x and y are not range-checked. Off pixels compare as 0 and lit ones as 0x00FFFFFF.
quint32 px(const QImage &img, int x, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

/// The dialog opened on a w x h bitmap, as the bitmap actions open it.
struct Opened
{
    // The dialog is declared before the layout, so the layout is destroyed first and the dialog
    // last.
    TBitmap_Dialog dlg;
    TDisplay layout;
    // Every text passed to the dialog's or the pages' ShowWarning lands here, in order, so tests
    // can count how many warnings appeared.
    QStringList warnings;
    int w;
    int h;

    // Builds a layout of one rectangle covering the whole w x h matrix. It then puts an all-zero
    // picture on the matrix, so each test starts from a dark bitmap and can compare against it.
    Opened(int width, int height) : layout(u"STABITMAP"_s, width, height), w(width), h(height)
    {
        // The layout points into the dialog's matrix; the destructor clears this pointer before
        // the members are destroyed.
        layout.Matrix = &dlg.Matrix();
        dlg.Matrix().SetLEDSize(3);
        dlg.Matrix().SetLEDDistance(1);
        // The rectangle is inclusive, so 0..w-1 by 0..h-1 spans the whole matrix.
        layout.AddRect(u"STABMP"_s, u"Logo-Bitmap"_s, TRect(0, 0, w - 1, h - 1), true);
        layout.ApplySize();
        QImage start(w, h, QImage::Format_ARGB32);
        start.fill(0u);
        dlg.Matrix().PutBitmap(start, TRect(0, 0, w - 1, h - 1), false);
        dlg.EditDisplay = &layout;
        dlg.EditRectName = u"STABMP"_s;
        // The lambda captures this, so an Opened must stay at one address while its dialog is
        // alive; it is only ever used as a local.
        dlg.ShowWarning = [this](const QString &t) { warnings << t; };
        // The pages get the same handler, so their warnings land in the same list.
        dlg.PageControl1->ShowWarning = dlg.ShowWarning;
        dlg.show();
    }
    ~Opened() { layout.Matrix = nullptr; }
    BitmapSourcePages &pages() { return *dlg.PageControl1; }
    QImage shown()
    {
        QImage img;
        // Reads back the whole rectangle that the layout maps onto the matrix.
        dlg.Matrix().GetBitmap(TRect(0, 0, w - 1, h - 1), img);
        return img;
    }
    // Counts exact matches on all 32 bits. For example, count(0) + count(0x00FFFFFF) == w*h means
    // every LED is either off or lit.
    int count(quint32 v)
    {
        const QImage s = shown();
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += px(s, x, y) == v;
        return n;
    }
};

// Builds a gradient whose channels wrap modulo 256, so crops taken at different offsets differ.
// For example, pixel (60, 10) is (300%256, 90, 600%256) = (44, 90, 88).
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 5) % 256, (y * 9) % 256, (x * y) % 256));
    return img;
}

} // namespace

// QtTest runs these slots in declaration order. A slot whose name ends in _data feeds rows to the
// slot of the same name without the suffix.
class TestBitmapSources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAndControls();
    void colourPictureShowsUnknownLeds();
    void reducedPictureIsOnOrOff();
    void badFileLeavesBitmap();
    void transparentPixelsDarkOrLit();
    void cutShortPictureWarnsOnce();
    void dragMovesTheImport();
    void stretchSqueezesWholePicture();
    void dropOnMatrixLoads();
    void symbolFontPage();
    void gridShowsTheFontAlone();
    void symbolAndTextAreOneStep_data();
    void symbolAndTextAreOneStep();
    void textPage();
    void pictureFolderTree();
};

void TestBitmapSources::pagesAndControls()
{
    Opened o(20, 12);
    BitmapSourcePages &p = o.pages();
    QCOMPARE(p.objectName(), u"PageControl1"_s);
    // The source pages hold three tabs, and the file tab is current when the dialog opens.
    QCOMPARE(p.count(), 3);
    QCOMPARE(p.tabText(0), u"Bitmap-Datei"_s);
    QCOMPARE(p.tabText(1), u"Font"_s);
    QCOMPARE(p.tabText(2), u"Text"_s);
    QCOMPARE(p.currentIndex(), 0);
    QCOMPARE(QString(p.CBStretch->text()).remove(u'&'), u"Bild strecken"_s);
    QCOMPARE(QString(p.CBConvertMono->text()).remove(u'&'), u"Farbe in Schwarzweiss konvertieren"_s);
    QCOMPARE(QString(p.Label3->text()).remove(u'&'), u"Dithering Methode:"_s);
    QCOMPARE(QString(p.Label1->text()).remove(u'&'), u"Originalgrösse:"_s);
    QCOMPARE(p.ListBox1->count(), 7);
    QCOMPARE(p.ListBox1->item(4)->text(), u"JaJuNI"_s);
    // The dithering list stays hidden until colour-to-mono conversion is checked.
    QVERIFY(!p.ListBox1->isVisible());
    p.CBConvertMono->setChecked(true);
    QVERIFY(p.ListBox1->isVisible());
    // Row 5 of the dithering list selects the SteveArche mode.
    p.ListBox1->setCurrentRow(5);
    QCOMPARE(p.DitherMode(), Dither::Mode::SteveArche);
    QCOMPARE(p.edFontSize->value(), 12);
    QCOMPARE(p.edFontSize->minimum(), -300);
    QCOMPARE(p.edHochTief->value(), 3);
    QVERIFY(p.lbTxtFont->currentItem());
    // The floor page's letters for bold and italic.
    QCOMPARE(QString(p.ToolButtonBold->text()).remove(u'&'), u"B"_s);
    QCOMPARE(QString(p.ToolButtonItalic->text()).remove(u'&'), u"I"_s);
    // The line spacing counts the other way: its up arrow lessens it.
    p.edHochTief->setFocus();
    QTest::keyClick(p.edHochTief, Qt::Key_Up);
    QCOMPARE(p.edHochTief->value(), 2);
    p.edHochTief->setValue(3);
    // Plain family names, as the main window lists them, or its list itself.
    for (int i = 0; i < p.lbTxtFont->count(); ++i)
        QVERIFY2(!p.lbTxtFont->item(i)->text().endsWith(u']'), qPrintable(p.lbTxtFont->item(i)->text()));
    // Replacing the font source and calling FormActivate refills the list. The first entry becomes
    // current, and its TrueType flag is stored under FontItemDelegate::TrueTypeRole.
    p.TextFonts = [] { return QList<BitmapSourcePages::ListedFont>{{u"DejaVu Sans"_s, true}, {u"C059"_s, false}}; };
    p.FormActivate();
    QCOMPARE(p.lbTxtFont->count(), 2);
    QCOMPARE(p.lbTxtFont->currentItem()->text(), u"DejaVu Sans"_s);
    QCOMPARE(p.lbTxtFont->item(0)->data(FontItemDelegate::TrueTypeRole).toBool(), true);
}

void TestBitmapSources::colourPictureShowsUnknownLeds()
{
    Opened o(20, 12);
    // bars.png is 6 x 4: enlarged to 20 x 12; red, green, blue and grey are unknown.
    QVERIFY(o.pages().LoadPicture(kImages + u"bars.png"_s));
    QCOMPARE(QString(o.pages().Label2->text()).remove(u'&'), u"6 x 4"_s);
    QCOMPARE(o.pages().ImageColor->ImportRect(), QRectF(0, 0, 6, 4));
    // Pixels that are neither 0 nor 0x00FFFFFF count as unknown. At least half of the 240 pixels
    // must be unknown.
    const int unknown = 20 * 12 - o.count(0) - o.count(0x00FFFFFF);
    QVERIFY2(unknown >= 20 * 12 / 2, qPrintable(QString::number(unknown)));
    // The editor's background bitmap matches what the matrix shows.
    QCOMPARE(o.dlg.Editor().BGBitmap(), o.shown());
}

void TestBitmapSources::reducedPictureIsOnOrOff()
{
    Opened o(20, 12);
    o.pages().CBConvertMono->setChecked(true);
    // Row 1 selects a dithering mode, and mono conversion reduces every pixel to off or lit.
    o.pages().ListBox1->setCurrentRow(1);
    QVERIFY(o.pages().LoadPicture(kImages + u"logo-transparent.png"_s));
    QCOMPARE(o.count(0) + o.count(0x00FFFFFF), 20 * 12);
    QVERIFY(o.count(0x00FFFFFF) > 0);
    // The transparent ground is off: the corner.
    QCOMPARE(px(o.shown(), 0, 0), 0u);
}

void TestBitmapSources::badFileLeavesBitmap()
{
    Opened o(20, 12);
    QVERIFY(o.pages().LoadPicture(kImages + u"bars.png"_s));
    const QImage before = o.shown();
    // A failed load returns false and leaves the bitmap unchanged. It raises exactly one warning,
    // which starts with the file path followed by ": ".
    QVERIFY(!o.pages().LoadPicture(kImages + u"truncated.png"_s));
    QCOMPARE(o.shown(), before);
    QCOMPARE(o.warnings.size(), 1);
    QVERIFY(o.warnings.first().startsWith(kImages + u"truncated.png: "_s));
}

void TestBitmapSources::transparentPixelsDarkOrLit()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"dark-logo.png"_s);
    // A dark logo: a black square on a transparent ground.
    QImage logo(20, 12, QImage::Format_ARGB32);
    logo.fill(qRgba(0, 0, 0, 0));
    // The square covers x 5..14 and y 3..8, which is 10 x 6 = 60 pixels.
    for (int y = 3; y < 9; ++y)
        for (int x = 5; x < 15; ++x)
            logo.setPixel(x, y, qRgba(0, 0, 0, 255));
    QVERIFY(logo.save(file));
    Opened o(20, 12);
    BitmapSourcePages &p = o.pages();
    QCOMPARE(QString(p.LabelTransparent->text()).remove(u'&'), u"Transparente Pixel:"_s);
    // Index 0 treats transparent pixels as dark and index 1 as lit; dark is the default.
    QCOMPARE(p.CBTransparent->count(), 2);
    QCOMPARE(p.CBTransparent->itemText(0), u"dunkel"_s);
    QCOMPARE(p.CBTransparent->itemText(1), u"leuchtend"_s);
    QCOMPARE(p.CBTransparent->currentIndex(), 0);
    p.CBConvertMono->setChecked(true);
    QVERIFY(p.LoadPicture(file));
    QCOMPARE(o.count(0x00FFFFFF), 0); // dark on dark: nothing to see
    // The choice reads the picture again: the ground lights, the logo stays dark.
    p.CBTransparent->setCurrentIndex(1);
    QCOMPARE(o.count(0), 10 * 6);
    QCOMPARE(px(o.shown(), 0, 0), 0x00FFFFFFu);
    // (7, 5) lies inside the square.
    QCOMPARE(px(o.shown(), 7, 5), 0u);
    QVERIFY(o.warnings.isEmpty());
}

void TestBitmapSources::cutShortPictureWarnsOnce()
{
    Opened o(20, 12);
    const QString file = kImages + u"cut-rose.gif"_s;
    QVERIFY(o.pages().LoadPicture(file));
    QCOMPARE(o.pages().Label2->text(), u"70 x 46"_s);
    // The message quotes the full file path.
    QCOMPARE(o.warnings, QStringList{u"Bild "_s + file + u" ist unvollständig"_s});
    // The options read the same file again: the warning is not repeated.
    o.pages().CBConvertMono->setChecked(true);
    QCOMPARE(o.warnings.size(), 1);
}

void TestBitmapSources::dragMovesTheImport()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"photo.png"_s);
    const QImage p = photo(320, 240);
    QVERIFY(p.save(file));
    Opened o(128, 64);
    // A 320 x 240 picture is not stretched onto a 128 x 64 matrix. The import rectangle starts at
    // the top-left corner with the matrix size, so the picture is cut.
    QVERIFY(o.pages().LoadPicture(file));
    ImageColorWidget *view = o.pages().ImageColor;
    QCOMPARE(view->ImportRect(), QRectF(0, 0, 128, 64));
    // Scale converts picture pixels into widget coordinates, so every point below is given as
    // picture pixels times s.
    const double s = view->Scale();
    // Press inside the rectangle, drag by 10 x 5 picture pixels.
    view->ImageColorMouseDown(QPointF(20 * s, 20 * s));
    QVERIFY(view->ImportDragging());
    view->ImageColorMouseMove(QPointF(30 * s, 25 * s));
    view->ImageColorMouseUp();
    QCOMPARE(view->ImportRect(), QRectF(10, 5, 128, 64));
    // The shown bitmap matches the picture file cut at that rectangle.
    QCOMPARE(o.shown(), BitmapSources::CutOrStretch(p, QRectF(10, 5, 128, 64), QSize(128, 64), false));
    // A press outside jumps the corner there; reaching outside imports nothing.
    view->ImageColorMouseDown(QPointF(300 * s, 200 * s));
    view->ImageColorMouseUp();
    QCOMPARE(view->ImportRect(), QRectF(300, 200, 128, 64));
    QCOMPARE(o.shown(), BitmapSources::CutOrStretch(p, QRectF(10, 5, 128, 64), QSize(128, 64), false));
    // Anywhere inside a picture pixel is that pixel, also in its far half.
    view->ImageColorMouseDown(QPointF(5.9 * s, 7.8 * s));
    view->ImageColorMouseUp();
    QCOMPARE(view->ImportRect(), QRectF(5, 7, 128, 64));
}

void TestBitmapSources::stretchSqueezesWholePicture()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"photo.png"_s);
    const QImage p = photo(320, 240);
    QVERIFY(p.save(file));
    Opened o(128, 64);
    // Stretch must be checked before loading. The whole picture is then scaled, which is why an
    // empty rectangle is passed as the expected cut.
    o.pages().CBStretch->setChecked(true);
    QVERIFY(o.pages().LoadPicture(file));
    QCOMPARE(o.shown(), BitmapSources::CutOrStretch(p, QRectF(), QSize(128, 64), true));
}

void TestBitmapSources::dropOnMatrixLoads()
{
    Opened o(20, 12);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(kImages + u"bars.pcx"_s)});
    // The matrix widget must accept the enter event for the drop event to follow; a file URL with
    // a copy action is used.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(o.dlg.LED, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(o.dlg.LED, &drop);
    QCOMPARE(QString(o.pages().Label2->text()).remove(u'&'), u"6 x 4"_s);
    // The dropped PCX file loads, so at least one pixel is no longer off.
    QVERIFY(o.count(0) < 20 * 12);
}

void TestBitmapSources::symbolFontPage()
{
    Opened o(40, 40);
    BitmapSourcePages &p = o.pages();
    bool openSymbol = false;
    for (int i = 0; i < p.LBFont->count(); ++i) {
        // No font whose name starts with WST_, in any case, may be listed as a symbol font.
        QVERIFY(!p.LBFont->item(i)->text().startsWith(u"WST_"_s, Qt::CaseInsensitive));
        openSymbol = openSymbol || p.LBFont->item(i)->text().startsWith(u"OpenSymbol"_s);
    }
    QVERIFY2(openSymbol || p.LBFont->count() == 0, "OpenSymbol missing from the symbol fonts");
    // The other fonts list: a font with Windows-1252 codes.
    p.OtherFontNames = [] { return QStringList{u"DejaVu Sans"_s}; };
    p.FillListBoxWithSymbolFonts();
    p.LBFont2->setCurrentRow(0);
    QCOMPARE(p.SymbolFont().Name, u"DejaVu Sans"_s);
    QCOMPARE(p.StringGrid1->columnCount(), 8);
    // The first page holds codes 33..255, which is 223 codes. In 8 columns that makes 28 rows,
    // leaving one of the 224 cells empty.
    QCOMPARE(p.StringGrid1->rowCount(), 28);
    int cells = 0;
    for (int r = 0; r < 28; ++r)
        for (int c = 0; c < 8; ++c)
            cells += p.StringGrid1->item(r, c) != nullptr;
    QCOMPARE(cells, 223);
    QCOMPARE(p.StringGrid1->item(0, 0)->text(), u"!"_s);
    // Clicking a cell draws its glyph over the whole matrix. The ink box must be at least 36 of
    // the 40 rows tall and horizontally centred within one pixel, comparing the left margin with
    // 39 - right.
    p.StringGrid1SelectCell(0, 0);
    const QImage s = o.shown();
    QRect ink;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (px(s, x, y))
                ink |= QRect(x, y, 1, 1);
    QVERIFY(ink.height() >= 36);
    QVERIFY(qAbs(ink.left() - (39 - ink.right())) <= 1);
}

/// OpenSymbol has no Latin letters: their cells are empty and disabled (no other font
/// draws them), and its arrows are reached through the block choice.
void TestBitmapSources::gridShowsTheFontAlone()
{
    Opened o(40, 40);
    BitmapSourcePages &p = o.pages();
    p.OtherFontNames = [] { return QStringList{u"OpenSymbol"_s, u"DejaVu Sans"_s}; };
    p.FillListBoxWithSymbolFonts();
    p.LBFont2->setCurrentRow(0);
    // The check is on the family that the grid font actually resolves to, since a missing font
    // falls back to another family.
    if (!QRawFont::fromFont(BitmapSources::GridFont(u"OpenSymbol"_s)).familyName().startsWith(u"OpenSymbol"_s))
        QSKIP("OpenSymbol is not installed");
    QCOMPARE(p.cbUnicodeBlock->itemText(0), u"Zeichen 33 - 255"_s);
    QCOMPARE(p.cbUnicodeBlock->currentIndex(), 0);
    QCOMPARE(p.StringGrid1->rowCount(), 28);
    // The grid starts at '!' (33), so 'A' (65) gives 32, which is row 4 and column 0.
    const int a = 'A' - BitmapSources::FirstGridCode;
    QTableWidgetItem *cellA = p.StringGrid1->item(a / 8, a % 8);
    QVERIFY(cellA);
    QVERIFY(cellA->text().isEmpty());
    QVERIFY(!(cellA->flags() & Qt::ItemIsEnabled));
    const QImage before = o.shown();
    // Selecting a disabled cell changes neither the bitmap nor the undo stack.
    p.StringGrid1SelectCell(a / 8, a % 8);
    QCOMPARE(o.shown(), before);
    QCOMPARE(o.dlg.Editor().UndoStack().count(), 0);

    int arrows = -1;
    // Index 0 is the first page of codes, so the block search starts at 1.
    for (int i = 1; i < p.cbUnicodeBlock->count(); ++i)
        if (p.cbUnicodeBlock->itemText(i).startsWith(u"Arrows (U+2190 - U+21FF)"_s))
            arrows = i;
    QVERIFY(arrows > 0);
    p.cbUnicodeBlock->setCurrentIndex(arrows);
    // U+2190..U+21FF is 112 codes, which makes 14 rows of 8.
    QCOMPARE(p.StringGrid1->rowCount(), 14); // 112 codes
    QTableWidgetItem *left = p.StringGrid1->item(0, 0);
    QCOMPARE(QString(left->text()).remove(u'&'), QString(QChar(0x2190)));
    QVERIFY(left->flags() & Qt::ItemIsEnabled);
    p.StringGrid1SelectCell(0, 0);
    QVERIFY(o.count(0x00FFFFFF) > 40);

    // A font with Latin letters offers them on the first page.
    p.LBFont2->setCurrentRow(1);
    QCOMPARE(p.cbUnicodeBlock->currentIndex(), 0);
    cellA = p.StringGrid1->item(a / 8, a % 8);
    QCOMPARE(QString(cellA->text()).remove(u'&'), u"A"_s);
    QVERIFY(cellA->flags() & Qt::ItemIsEnabled);
}

void TestBitmapSources::symbolAndTextAreOneStep_data()
{
    QTest::addColumn<bool>("symbol");
    QTest::newRow("symbol") << true;
    QTest::newRow("text") << false;
}

/// One symbol or one typed text is one step; "Rückgängig" is enabled at once and one
/// undo shows the bitmap as it was before.
void TestBitmapSources::symbolAndTextAreOneStep()
{
    QFETCH(bool, symbol);
    Opened o(40, 40);
    BitmapSourcePages &p = o.pages();
    const QImage before = o.shown();
    QVERIFY(!o.dlg.AUndo->isEnabled());
    if (symbol) {
        p.OtherFontNames = [] { return QStringList{u"DejaVu Sans"_s}; };
        p.FillListBoxWithSymbolFonts();
        p.LBFont2->setCurrentRow(0);
        // Cell (4, 0) is 'A', as worked out in gridShowsTheFontAlone; a real mouse click goes
        // through the view's signal path.
        QTest::mouseClick(p.StringGrid1->viewport(), Qt::LeftButton, {},
                          p.StringGrid1->visualItemRect(p.StringGrid1->item(4, 0)).center());
    } else {
        const auto items = p.lbTxtFont->findItems(u"DejaVu Sans"_s, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        p.lbTxtFont->setCurrentItem(items.first());
        p.setCurrentWidget(p.TabText);
        p.memoText->setFocus();
        // Two keystrokes still have to merge into a single undo step.
        QTest::keyClicks(p.memoText, u"AB"_s);
    }
    QVERIFY(o.shown() != before);
    QCOMPARE(o.dlg.Editor().UndoStack().count(), 1);
    QVERIFY(o.dlg.AUndo->isEnabled());
    QVERIFY(o.dlg.ToolButtonUndo->isEnabled());
    o.dlg.AUndo->trigger();
    QCOMPARE(o.shown(), before);
    // After the undo, the editor's Accept result also matches the starting bitmap.
    QCOMPARE(o.dlg.Editor().Accept(), before);
    QVERIFY(!o.dlg.AUndo->isEnabled());
}

void TestBitmapSources::textPage()
{
    Opened o(64, 48);
    BitmapSourcePages &p = o.pages();
    const auto items = p.lbTxtFont->findItems(u"DejaVu Sans"_s, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    p.lbTxtFont->setCurrentItem(items.first());
    p.memoText->setPlainText(u"AB\nCD"_s);
    FontSpec font;
    font.Name = u"DejaVu Sans"_s;
    font.Size = 12;
    // The defaults are size 12 and spacing 3, and the memo's newline splits the text into two
    // lines.
    QCOMPARE(o.shown(), BitmapSources::DrawTextLines(QSize(64, 48), font, {u"AB"_s, u"CD"_s}, 3));
    // Changing the spacing alone redraws the text.
    p.edHochTief->setValue(-2);
    QCOMPARE(o.shown(), BitmapSources::DrawTextLines(QSize(64, 48), font, {u"AB"_s, u"CD"_s}, -2));
    QCOMPARE(o.dlg.BGBitmap(), o.shown());
}

/// The folder tree has the home folder and the mounted media as roots and opens at
/// the folder asked for, else at the user's pictures folder (else home).
void TestBitmapSources::pictureFolderTree()
{
    Opened o(20, 10);
    BitmapSourcePages &p = o.pages();
    const QStringList roots = BitmapSourcePages::PictureRoots();
    // The home folder is always the first root; any further root must lie under a media or mount
    // folder.
    QCOMPARE(roots.first(), QDir::homePath());
    for (const QString &root : roots.mid(1))
        QVERIFY2(root.startsWith(u"/media/"_s) || root.startsWith(u"/run/media/"_s) || root.startsWith(u"/mnt/"_s),
                 qPrintable(root));
    QCOMPARE(p.DriveComboBox1->count(), roots.size());
    // The temporary folder is created inside home, so it falls under root 0 and the tree stays
    // rooted at home.
    QTemporaryDir dir(QDir::home().filePath(u"orv-pictures-XXXXXX"_s));
    QVERIFY(dir.isValid());
    p.SetPictureFolder(dir.path());
    QCOMPARE(p.PictureFolder(), dir.path());
    QCOMPARE(p.DriveComboBox1->currentIndex(), 0);
    QCOMPARE(p.DirectoryListBox1->rootIndex().data(QFileSystemModel::FilePathRole).toString(), QDir::homePath());
    // Outside the roots (or gone): the pictures folder, else home.
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QFileInfo(pictures).isDir() || !pictures.startsWith(QDir::homePath()))
        pictures = QDir::homePath();
    // A folder outside every root is refused, and so is a path that does not exist.
    p.SetPictureFolder(u"/usr/share"_s);
    QCOMPARE(p.PictureFolder(), pictures);
    p.SetPictureFolder(dir.filePath(u"gone"_s));
    QCOMPARE(p.PictureFolder(), pictures);
}

// QTEST_MAIN provides main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBitmapSources)
#include "test_bitmapsources.moc"
