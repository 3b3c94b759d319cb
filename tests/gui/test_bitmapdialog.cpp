// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/dither.h"
#include "bitmapeditor/bitmapdialog.h"
#include "bitmapeditor/copycut.h"
#include "display/display.h"
#include "ledmatrix/ledmatrix.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QSpinBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Lit is RGB white with zero alpha, the same raw word the editor stores; off is all zero.
// Comparisons use the raw 32-bit word, so alpha has to match too.
constexpr quint32 kOn = 0x00FFFFFF;
constexpr quint32 kOff = 0;
// Each LED takes 4 widget pixels plus a 1-pixel gap, so cell cx starts at x = cx * 5.
constexpr int kPitch = 5; // LED size 4, gap 1

// Reads the raw 32-bit word, alpha included; it assumes a 32-bit format such as ARGB32 or RGB32.
quint32 px(const QImage &img, int x, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

/// The dialog opened on a 20 x 12 bitmap, as the bitmap actions open it.
struct Opened
{
    // Declared before layout, so layout is destroyed first, while the dialog's matrix still
    // exists.
    TBitmap_Dialog dlg;
    TDisplay layout{u"STABITMAP"_s, 20, 12};

    // Builds the same setup the bitmap actions use: one layout of 20 x 12 drawn on the dialog's
    // own matrix, with one rectangle from (0, 0) to (19, 11) inclusive covering it all and holding
    // the starting bitmap.
    explicit Opened(const QImage &start)
    {
        layout.Matrix = &dlg.Matrix();
        dlg.Matrix().SetLEDSize(4);
        dlg.Matrix().SetLEDDistance(1);
        layout.AddRect(u"STABMP"_s, u"Logo-Bitmap"_s, TRect(0, 0, 19, 11), true);
        layout.ApplySize();
        QImage copy = start;
        dlg.Matrix().PutBitmap(copy, TRect(0, 0, 19, 11), false);
        dlg.EditDisplay = &layout;
        dlg.EditRectName = u"STABMP"_s;
        dlg.show();
    }
    // Detaches the layout from the dialog's matrix before the members are destroyed.
    ~Opened() { layout.Matrix = nullptr; }
    // The widget point near the middle of a cell; cell (10, 6) maps to (52, 32).
    static QPoint at(int cx, int cy) { return QPoint(cx * kPitch + 2, cy * kPitch + 2); }
    void press(int cx, int cy) { QTest::mousePress(dlg.LED, Qt::LeftButton, {}, at(cx, cy)); }
    void move(int cx, int cy) { QTest::mouseMove(dlg.LED, at(cx, cy)); }
    void release(int cx, int cy) { QTest::mouseRelease(dlg.LED, Qt::LeftButton, {}, at(cx, cy)); }
    // Accepts with OK and returns the dialog's result bitmap.
    QImage accept()
    {
        dlg.BtnOK->click();
        return dlg.BGBitmap();
    }
};

// All-zero pixels, so every cell reads as kOff.
QImage blank()
{
    QImage img(20, 12, QImage::Format_ARGB32);
    img.fill(0u);
    return img;
}

} // namespace

class TestBitmapDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controls();
    void stroke();
    void selectionDragWithCut_data();
    void selectionDragWithCut();
    void clickWithoutDragSelectsNothing_data();
    void clickWithoutDragSelectsNothing();
    void undoRedoButtons();
    void cancelKeepsNothing();
    void discardAsksAfterChanges_data();
    void discardAsksAfterChanges();
    void zoom();
    void pasteFollowsTheClipboard();
    void externalEditor();
    void externalEditorFailures_data();
    void externalEditorFailures();
    void reloadFromTempBitmap();
    void returnInAFieldPressesNoButton();
};

void TestBitmapDialog::controls()
{
    Opened o(blank());
    QCOMPARE(QString(o.dlg.BtnOK->text()).remove(u'&'), u"Bitmap Übernehmen"_s);
    QCOMPARE(QString(o.dlg.BtnCancel->text()).remove(u'&'), u"Bitmap nicht Übernehmen"_s);
    QCOMPARE(QString(o.dlg.ButtonInvertieren->text()).remove(u'&'), u"Invertieren"_s);
    QCOMPARE(QString(o.dlg.ButtonClear->text()).remove(u'&'), u"Löschen"_s);
    QCOMPARE(o.dlg.ToolButtonPaint->toolTip(), u"Zeichenstift"_s);
    QCOMPARE(o.dlg.ToolButtonHorizontal->toolTip(), u"Horizontale Drehung"_s);
    QCOMPARE(o.dlg.ToolButtonVertikal->toolTip(), u"Vertikale Drehung"_s);
    // The zoom slider covers LED sizes 1 to 20.
    QCOMPARE(o.dlg.GaugeBar1->minimum(), 1);
    QCOMPARE(o.dlg.GaugeBar1->maximum(), 20);
    QCOMPARE(o.dlg.AEditCopy->shortcut(), QKeySequence(u"Ctrl+C"_s));
    QCOMPARE(o.dlg.AEditPaste->shortcut(), QKeySequence(u"Ctrl+V"_s));
    QCOMPARE(o.dlg.AUndo->shortcut(), QKeySequence(u"Ctrl+Z"_s));
    QVERIFY(o.dlg.ARedo->shortcuts().contains(QKeySequence(u"Ctrl+Shift+Z"_s)));
    QVERIFY(o.dlg.ARedo->shortcuts().contains(QKeySequence(u"Ctrl+Y"_s)));
    QCOMPARE(o.dlg.CopyCut()->windowTitle(), u"Kelvra ORV-Editor"_s);
    // The two answers behave as a pair.
    o.dlg.CopyCut()->CBCopy->click();
    QVERIFY(!o.dlg.CopyCut()->CBCut->isChecked());
    o.dlg.CopyCut()->CBCut->click();
    QVERIFY(!o.dlg.CopyCut()->CBCopy->isChecked());
}

void TestBitmapDialog::stroke()
{
    Opened o(blank());
    o.dlg.ToolButtonPaint->click();
    QCOMPARE(o.dlg.LED->cursor().shape(), Qt::BitmapCursor);
    // Painting swaps to a bitmap cursor whose hot spot is (1, 30).
    QCOMPARE(o.dlg.LED->cursor().hotSpot(), QPoint(1, 30));
    o.press(1, 1);
    o.move(10, 1); // one fast move: the cells between are drawn too
    o.move(10, 6);
    o.release(10, 6);
    // Row 1 from x 1 to 10 and column 10 from y 1 to 6 must be lit, and the cells beside the
    // stroke's ends stay dark.
    const QImage r = o.accept();
    QCOMPARE(o.dlg.result(), int(QDialog::Accepted));
    for (int x = 1; x <= 10; ++x)
        QCOMPARE(px(r, x, 1), kOn);
    for (int y = 1; y <= 6; ++y)
        QCOMPARE(px(r, 10, y), kOn);
    QCOMPARE(px(r, 0, 1), kOff);
    QCOMPARE(px(r, 11, 1), kOff);
}

void TestBitmapDialog::selectionDragWithCut_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("cut") << true;
    QTest::newRow("copy") << false;
}

void TestBitmapDialog::selectionDragWithCut()
{
    QFETCH(bool, cut);
    // A lit block from x 1 to 4 and y 1 to 10, inside the selection made below.
    QImage start = blank();
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 4; ++x)
            reinterpret_cast<quint32 *>(start.scanLine(y))[x] = kOn;
    Opened o(start);
    o.dlg.ToolButtonPreviewRect->click();
    int asked = 0;
    // The question comes up when the mouse is released; answer it.
    QTimer::singleShot(0, &o.dlg, [&] {
        TfrmCopyCut *q = o.dlg.CopyCut();
        QTRY_VERIFY(q->isVisible());
        ++asked;
        if (q->CBCut->isChecked() != cut)
            (cut ? q->CBCut : q->CBCopy)->click();
        q->BtnOK->click();
    });
    o.press(1, 1);
    o.move(10, 10);
    o.release(10, 10);
    QCOMPARE(asked, 1);
    QCOMPARE(o.dlg.Editor().SelRect(), TRect(1, 1, 10, 10));
    // Drag the inside five LEDs to the right.
    o.press(5, 5);
    o.move(7, 5);
    o.move(10, 5);
    o.release(10, 5);
    QCOMPARE(o.dlg.Editor().SelRect(), TRect(6, 1, 15, 10));
    const QImage r = o.accept();
    for (int y = 1; y <= 10; ++y) {
        for (int x = 6; x <= 9; ++x)
            QCOMPARE(px(r, x, y), kOn);
        for (int x = 1; x <= 4; ++x)
            QCOMPARE(px(r, x, y), cut ? kOff : kOn);
        QCOMPARE(px(r, 5, y), kOff);
    }
}

void TestBitmapDialog::clickWithoutDragSelectsNothing_data()
{
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<bool>("cut");
    QTest::newRow("right after opening, cut") << false << true;
    QTest::newRow("right after opening, copy") << false << false;
    QTest::newRow("after a selection, cut") << true << true;
    QTest::newRow("after a selection, copy") << true << false;
}

/// One click with the selection tool, no drag: no question, nothing cut, and the pen
/// afterwards finds the bitmap as it was.
void TestBitmapDialog::clickWithoutDragSelectsNothing()
{
    QFETCH(bool, selectedBefore);
    QFETCH(bool, cut);
    QImage start = blank();
    // Cell (x, y) is lit unless x + y is divisible by 3, so any move or cut would show.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            reinterpret_cast<quint32 *>(start.scanLine(y))[x] = (x + y) % 3 ? kOn : kOff;
    Opened o(start);
    int asked = 0;
    o.dlg.CopyCut()->CBCut->setChecked(cut);
    o.dlg.CopyCut()->CBCopy->setChecked(!cut);
    // Replaces the copy/cut question: it counts calls and sets the cut choice directly.
    o.dlg.Editor().AskCopyCut = [&] {
        ++asked;
        o.dlg.Editor().CutBackground = cut;
        return true;
    };
    o.dlg.ToolButtonPreviewRect->click();
    if (selectedBefore) {
        // A selection dropped where it was taken leaves the bitmap as it was.
        o.press(2, 2);
        o.move(6, 6);
        o.release(6, 6);
        QCOMPARE(asked, 1);
        o.press(4, 4);
        o.release(4, 4);
    }
    // The undo count before the bare click, for checking the steps it adds.
    const int steps = o.dlg.Editor().UndoStack().count();
    o.press(12, 8);
    o.release(12, 8);
    QCOMPARE(asked, selectedBefore ? 1 : 0);
    QVERIFY(!o.dlg.Editor().SelectionPlaced());
    QVERIFY(!o.dlg.Editor().WorkIsForeground());
    // Ending a placed selection is a step of its own (undo brings the selection back);
    // the click itself adds none.
    QCOMPARE(o.dlg.Editor().UndoStack().count(), steps + (selectedBefore ? 1 : 0));
    // Nothing is cut or moved, with the selection tool and again after switching to the pen.
    QCOMPARE(o.dlg.Editor().Accept(), start);
    o.dlg.ToolButtonPaint->click();
    QCOMPARE(o.dlg.Editor().Accept(), start);
    // The operations act on the whole bitmap again.
    o.dlg.ButtonInvertieren->click();
    const QImage r = o.accept();
    QCOMPARE(px(r, 0, 0), kOn);
    QCOMPARE(px(r, 1, 0), kOff);
    QCOMPARE(px(r, 12, 8), px(start, 12, 8) ? kOff : kOn);
}

void TestBitmapDialog::undoRedoButtons()
{
    Opened o(blank());
    QVERIFY(!o.dlg.ToolButtonUndo->isEnabled());
    o.dlg.ButtonInvertieren->click();
    QVERIFY(o.dlg.ToolButtonUndo->isEnabled());
    o.dlg.ToolButtonPaint->click();
    o.press(3, 3);
    o.release(3, 3);
    // One step for the inversion, one for the pen dot.
    QCOMPARE(o.dlg.Editor().UndoStack().count(), 2);
    o.dlg.ToolButtonUndo->click(); // the pen dot
    QCOMPARE(px(o.dlg.Editor().Accept(), 3, 3), kOn);
    o.dlg.ToolButtonUndo->click(); // the inversion
    QCOMPARE(px(o.dlg.Editor().Accept(), 3, 3), kOff);
    QVERIFY(!o.dlg.ToolButtonUndo->isEnabled());
    o.dlg.ToolButtonRedo->click();
    o.dlg.ToolButtonRedo->click();
    // After both redos, (3, 3) is dark and (4, 3) lit: the dot left its cell dark on the inverted
    // bitmap.
    const QImage r = o.accept();
    QCOMPARE(px(r, 3, 3), kOff);
    QCOMPARE(px(r, 4, 3), kOn);
}

void TestBitmapDialog::cancelKeepsNothing()
{
    Opened o(blank());
    // The hint is shown as the cancel button's tooltip.
    o.dlg.SetCancelHint(u"Abbruch entfernt das Etagen-Bitmap"_s);
    QCOMPARE(o.dlg.BtnCancel->toolTip(), u"Abbruch entfernt das Etagen-Bitmap"_s);
    o.dlg.AskDiscard = [] { return true; };
    o.dlg.ButtonInvertieren->click();
    o.dlg.BtnCancel->click();
    QCOMPARE(o.dlg.result(), int(QDialog::Rejected));
    // The hint belongs to that one opening.
    QVERIFY(o.dlg.BtnCancel->toolTip().isEmpty());
}

void TestBitmapDialog::discardAsksAfterChanges_data()
{
    QTest::addColumn<bool>("escape");
    // With changes 2, an inversion is made and undone, which counts as no change, so no question
    // comes.
    QTest::addColumn<int>("changes"); // 0 none, 1 one, 2 one made and undone
    QTest::addColumn<bool>("discard");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("button, no change") << false << 0 << false << false << true;
    QTest::newRow("escape, no change") << true << 0 << false << false << true;
    QTest::newRow("button, change, discard") << false << 1 << true << true << true;
    QTest::newRow("button, change, keep") << false << 1 << false << true << false;
    QTest::newRow("escape, change, discard") << true << 1 << true << true << true;
    QTest::newRow("escape, change, keep") << true << 1 << false << true << false;
    QTest::newRow("escape, change undone") << true << 2 << false << false << true;
}

/// "Bitmap nicht Übernehmen" and Escape ask "Änderungen verwerfen?" after changes only.
void TestBitmapDialog::discardAsksAfterChanges()
{
    QFETCH(bool, escape);
    QFETCH(int, changes);
    QFETCH(bool, discard);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    Opened o(blank());
    int questions = 0;
    o.dlg.AskDiscard = [&] {
        ++questions;
        return discard;
    };
    if (changes > 0)
        o.dlg.ButtonInvertieren->click();
    if (changes > 1)
        o.dlg.ToolButtonUndo->click();
    if (escape)
        QTest::keyClick(&o.dlg, Qt::Key_Escape);
    else
        o.dlg.BtnCancel->click();
    QCOMPARE(questions, asked ? 1 : 0);
    // Keeping the changes leaves the dialog open; the inverted cell (0, 0) is still lit when OK
    // takes it.
    QCOMPARE(!o.dlg.isVisible(), closed);
    if (!closed) {
        // Kept: the drawing is still there and OK takes it.
        QCOMPARE(px(o.accept(), 0, 0), kOn);
    } else {
        QCOMPARE(o.dlg.result(), int(QDialog::Rejected));
    }
}

void TestBitmapDialog::zoom()
{
    Opened o(blank());
    // Starts at the LED size 4 set by Opened.
    QCOMPARE(o.dlg.GaugeBar1->value(), 4);
    o.dlg.GaugeBar1->setValue(9);
    QCOMPARE(o.dlg.Matrix().LEDSize(), 9);
    // 20 cells at 9 + 1 pixels each, plus 1, gives 201.
    QCOMPARE(o.dlg.LED->width(), 20 * 10 + 1);
}

void TestBitmapDialog::pasteFollowsTheClipboard()
{
    Opened o(blank());
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    QApplication::processEvents();
    // If the image survives clear(), the clipboard cannot be tested here.
    if (cb->mimeData() && cb->mimeData()->hasImage())
        QSKIP("the platform keeps no clipboard");
    QVERIFY(!o.dlg.AEditPaste->isEnabled());
    QImage picture(40, 24, QImage::Format_RGB32);
    picture.fill(0xFFFFFFFF);
    cb->setImage(picture);
    // QTRY waits for the clipboard change to enable the action.
    QTRY_VERIFY(o.dlg.AEditPaste->isEnabled());
    o.dlg.AEditPaste->trigger();
    // An all-white 40 x 24 picture stretched onto 20 x 12 lights both far corners.
    QImage r = o.dlg.Editor().Accept();
    QCOMPARE(px(r, 0, 0), kOn);
    QCOMPARE(px(r, 19, 11), kOn);

    // A colour photo is reduced as an imported one with "Nearest", then stretched: the
    // dark half stays dark, the light half is lit (not one solid lit block).
    QImage photo(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            photo.setPixel(x, y, x < 20 ? qRgb(200, 30 + y, 40) : qRgb(240, 230, 20 + y));
    cb->setImage(photo);
    // Waits until the clipboard actually holds the new picture before pasting.
    QTRY_VERIFY(cb->image().size() == photo.size());
    o.dlg.AEditPaste->trigger();
    r = o.accept();
    const QImage reduced = Dither::Reduce(photo, Dither::Mode::Nearest);
    // Each result cell (x, y) equals the reduced photo at (2x, 2y), since 40 x 24 is halved onto
    // 20 x 12.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(px(r, x, y), px(reduced, x * 2, y * 2));
    QCOMPARE(px(r, 0, 0), kOff);
    QCOMPARE(px(r, 19, 0), kOn);
}

void TestBitmapDialog::externalEditor()
{
    QImage start = blank();
    // One lit cell at (4, 3), to find in the written file.
    reinterpret_cast<quint32 *>(start.scanLine(3))[4] = kOn;
    Opened o(start);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList warnings;
    o.dlg.ShowWarning = [&](const QString &text) { warnings << text; };
    o.dlg.ProgramFolder = dir.path();
    // By default the temporary file is temp.bmp in the program folder.
    QCOMPARE(o.dlg.TempBitmapPath(), dir.filePath(u"temp.bmp"_s));

    // A command that cannot be started is named in the message; the file is written.
    o.dlg.GraphicEditorCommand = u"/nonexistent/grafikeditor --neu"_s;
    o.dlg.AGrafikEditor->trigger();
    QTRY_COMPARE(warnings.size(), 1);
    // The warning quotes the command with the file path in double quotes after it.
    QVERIFY(warnings.first().contains(u"/nonexistent/grafikeditor --neu \""_s + dir.filePath(u"temp.bmp"_s) + u'"'));
    QFile f(dir.filePath(u"temp.bmp"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bmp = f.readAll();
    QVERIFY(bmp.startsWith("BM"));
    // Bytes 28 and 29 of a BMP header are the little-endian bit count; 24 bits means no alpha.
    QCOMPARE(int(quint8(bmp.at(28))) | int(quint8(bmp.at(29))) << 8, 24); // bits per pixel
    const QImage written(dir.filePath(u"temp.bmp"_s));
    QCOMPARE(written.size(), QSize(20, 12));
    // With no alpha channel, the lit cell reads back as opaque white and its neighbour as opaque
    // black.
    QCOMPARE(written.pixel(4, 3), 0xFFFFFFFFu);
    QCOMPARE(written.pixel(5, 3), 0xFF000000u);

    // A command that starts says nothing.
    o.dlg.GraphicEditorCommand = u"true"_s;
    o.dlg.AGrafikEditor->trigger();
    // After 200 ms, no second warning has arrived.
    QTest::qWait(200);
    QCOMPARE(warnings.size(), 1);

    // A program folder that cannot take the file: the user's data folder does.
    o.dlg.ProgramFolder = dir.filePath(u"temp.bmp"_s); // a file, not a folder
    // A program folder that is a file falls back to orvedit/temp.bmp in the generic data location.
    QCOMPARE(o.dlg.TempBitmapPath(),
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/orvedit/temp.bmp"_s);
}

void TestBitmapDialog::externalEditorFailures_data()
{
    QTest::addColumn<QString>("command");
    // Empty means no warning; otherwise each listed part must appear in the one warning.
    QTest::addColumn<QStringList>("inMessage"); // empty: no message
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("starts and ends well") << u"true"_s << QStringList() << QString();
    QTest::newRow("not found") << u"/nonexistent/grafikeditor"_s << QStringList{u"/nonexistent/grafikeditor"_s}
                               << QString();
    QTest::newRow("ends with an error")
        << u"sh SCRIPT"_s << QStringList{u"sh "_s, u"fail.sh"_s, u"3"_s} << u"xdg-open: no method available"_s;
    QTest::newRow("error without output") << u"false"_s << QStringList{u"false"_s, u"1"_s} << QString();
}

/// A command that fails to start or ends with an error is named with the last line of
/// what it printed; nothing of it reaches the terminal.
void TestBitmapDialog::externalEditorFailures()
{
    QFETCH(QString, command);
    QFETCH(QStringList, inMessage);
    QFETCH(QString, lastLine);
    Opened o(blank());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList warnings;
    o.dlg.ShowWarning = [&](const QString &text) { warnings << text; };
    o.dlg.ProgramFolder = dir.path();
    {
        // Prints to both channels, the complaint last, and fails.
        QFile script(dir.filePath(u"fail.sh"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // First a line to stdout, then the complaint to stderr, then exit 3.
        script.write("echo erste Zeile\necho 'xdg-open: no method available' >&2\nexit 3\n");
    }
    // SCRIPT in the command is replaced by the script's full path.
    o.dlg.GraphicEditorCommand = QString(command).replace(u"SCRIPT"_s, dir.filePath(u"fail.sh"_s));
    o.dlg.AGrafikEditor->trigger();
    if (inMessage.isEmpty()) {
        // Waits 300 ms to give a late warning time to arrive, then expects none.
        QTest::qWait(300);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'|')));
        return;
    }
    QTRY_COMPARE(warnings.size(), 1);
    for (const QString &part : inMessage)
        QVERIFY2(warnings.first().contains(part), qPrintable(warnings.first()));
    if (!lastLine.isEmpty())
        QCOMPARE(warnings.first().split(u'\n').last(), lastLine);
}

void TestBitmapDialog::reloadFromTempBitmap()
{
    Opened o(blank());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList warnings;
    o.dlg.ShowWarning = [&](const QString &text) { warnings << text; };
    o.dlg.ProgramFolder = dir.path();
    const QString path = dir.filePath(u"temp.bmp"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file that cannot be read as an image: one warning naming the path, and no undo step.
        f.write("not a picture");
    }
    o.dlg.ABitmapNeuLaden->trigger();
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains(path));
    QCOMPARE(o.dlg.Editor().UndoStack().count(), 0);

    // Edited outside: 10 x 6, the left half mid-grey (lit by the nearest rule), the
    // right half dark grey; reduced and stretched over the 20 x 12 bitmap.
    QImage edited(10, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            edited.setPixel(x, y, x < 5 ? qRgb(128, 128, 128) : qRgb(127, 127, 127));
    QVERIFY(edited.save(path, "BMP"));
    // Stretched by 2, row 7 is lit for x below 10 and dark from 10 on.
    o.dlg.ABitmapNeuLaden->trigger();
    QCOMPARE(warnings.size(), 1);
    const QImage r = o.dlg.Editor().Accept();
    for (int x = 0; x < 20; ++x)
        QCOMPARE(px(r, x, 7), x < 10 ? kOn : kOff);
    // The reload is one undo step; undoing it restores the blank bitmap.
    o.dlg.ToolButtonUndo->click();
    QCOMPARE(o.dlg.Editor().Accept(), blank());
}

void TestBitmapDialog::returnInAFieldPressesNoButton()
{
    QImage start = blank();
    start.setPixel(3, 3, kOn);
    Opened o(start);
    // Found by object name, since the test looks at the field by name rather than through a
    // member.
    auto *size = o.dlg.findChild<QSpinBox *>(u"edFontSize"_s);
    QVERIFY(size);
    size->setFocus();
    // Return and Enter in the spin box must neither accept nor reject the dialog.
    QTest::keyClick(size, Qt::Key_Return);
    QTest::keyClick(size, Qt::Key_Enter);
    QVERIFY(o.dlg.isVisible()); // neither accepted nor rejected
    // No push button may be default or auto-default, or Return would press it.
    for (QPushButton *button : o.dlg.findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    const QImage r = o.accept();
    QCOMPARE(px(r, 3, 3), kOn); // neither inverted nor drawn over
    QCOMPARE(px(r, 4, 3), kOff);
}

QTEST_MAIN(TestBitmapDialog)
#include "test_bitmapdialog.moc"
