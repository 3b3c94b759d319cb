// SPDX-License-Identifier: GPL-3.0-or-later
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

constexpr quint32 kOn = 0x00FFFFFF;
constexpr quint32 kOff = 0;
constexpr int kPitch = 5; // LED size 4, gap 1

quint32 px(const QImage &img, int x, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

/// The dialog opened on a 20 x 12 bitmap, as the bitmap actions open it.
struct Opened
{
    TBitmap_Dialog dlg;
    TDisplay layout{u"STABITMAP"_s, 20, 12};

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
    ~Opened() { layout.Matrix = nullptr; }
    static QPoint at(int cx, int cy) { return QPoint(cx * kPitch + 2, cy * kPitch + 2); }
    void press(int cx, int cy) { QTest::mousePress(dlg.LED, Qt::LeftButton, {}, at(cx, cy)); }
    void move(int cx, int cy) { QTest::mouseMove(dlg.LED, at(cx, cy)); }
    void release(int cx, int cy) { QTest::mouseRelease(dlg.LED, Qt::LeftButton, {}, at(cx, cy)); }
    QImage accept()
    {
        dlg.BtnOK->click();
        return dlg.BGBitmap();
    }
};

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
    void undoRedoButtons();
    void cancelKeepsNothing();
    void zoom();
    void pasteFollowsTheClipboard();
    void externalEditor();
    void reloadFromTempBitmap();
    void returnInAFieldPressesNoButton();
};

void TestBitmapDialog::controls()
{
    Opened o(blank());
    QCOMPARE(o.dlg.BtnOK->text(), u"Bitmap Übernehmen"_s);
    QCOMPARE(o.dlg.BtnCancel->text(), u"Bitmap nicht Übernehmen"_s);
    QCOMPARE(o.dlg.ButtonInvertieren->text(), u"Invertieren"_s);
    QCOMPARE(o.dlg.ButtonClear->text(), u"Löschen"_s);
    QCOMPARE(o.dlg.ToolButtonPaint->toolTip(), u"Zeichenstift"_s);
    QCOMPARE(o.dlg.ToolButtonHorizontal->toolTip(), u"Horizontale Drehung"_s);
    QCOMPARE(o.dlg.ToolButtonVertikal->toolTip(), u"Vertikale Drehung"_s);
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
    QCOMPARE(o.dlg.LED->cursor().hotSpot(), QPoint(1, 30));
    o.press(1, 1);
    o.move(10, 1); // one fast move: the cells between are drawn too
    o.move(10, 6);
    o.release(10, 6);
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

void TestBitmapDialog::undoRedoButtons()
{
    Opened o(blank());
    QVERIFY(!o.dlg.ToolButtonUndo->isEnabled());
    o.dlg.ButtonInvertieren->click();
    QVERIFY(o.dlg.ToolButtonUndo->isEnabled());
    o.dlg.ToolButtonPaint->click();
    o.press(3, 3);
    o.release(3, 3);
    QCOMPARE(o.dlg.Editor().UndoStack().count(), 2);
    o.dlg.ToolButtonUndo->click(); // the pen dot
    QCOMPARE(px(o.dlg.Editor().Accept(), 3, 3), kOn);
    o.dlg.ToolButtonUndo->click(); // the inversion
    QCOMPARE(px(o.dlg.Editor().Accept(), 3, 3), kOff);
    QVERIFY(!o.dlg.ToolButtonUndo->isEnabled());
    o.dlg.ToolButtonRedo->click();
    o.dlg.ToolButtonRedo->click();
    const QImage r = o.accept();
    QCOMPARE(px(r, 3, 3), kOff);
    QCOMPARE(px(r, 4, 3), kOn);
}

void TestBitmapDialog::cancelKeepsNothing()
{
    Opened o(blank());
    o.dlg.SetCancelHint(u"Abbruch entfernt das Etagen-Bitmap"_s);
    QCOMPARE(o.dlg.BtnCancel->toolTip(), u"Abbruch entfernt das Etagen-Bitmap"_s);
    o.dlg.ButtonInvertieren->click();
    o.dlg.BtnCancel->click();
    QCOMPARE(o.dlg.result(), int(QDialog::Rejected));
    // The hint belongs to that one opening.
    QVERIFY(o.dlg.BtnCancel->toolTip().isEmpty());
}

void TestBitmapDialog::zoom()
{
    Opened o(blank());
    QCOMPARE(o.dlg.GaugeBar1->value(), 4);
    o.dlg.GaugeBar1->setValue(9);
    QCOMPARE(o.dlg.Matrix().LEDSize(), 9);
    QCOMPARE(o.dlg.LED->width(), 20 * 10 + 1);
}

void TestBitmapDialog::pasteFollowsTheClipboard()
{
    Opened o(blank());
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    QApplication::processEvents();
    if (cb->mimeData() && cb->mimeData()->hasImage())
        QSKIP("the platform keeps no clipboard");
    QVERIFY(!o.dlg.AEditPaste->isEnabled());
    QImage picture(40, 24, QImage::Format_RGB32);
    picture.fill(0xFFFFFFFF);
    cb->setImage(picture);
    QTRY_VERIFY(o.dlg.AEditPaste->isEnabled());
    o.dlg.AEditPaste->trigger();
    const QImage r = o.accept();
    QCOMPARE(px(r, 0, 0), kOn);
    QCOMPARE(px(r, 19, 11), kOn);
}

void TestBitmapDialog::externalEditor()
{
    QImage start = blank();
    reinterpret_cast<quint32 *>(start.scanLine(3))[4] = kOn;
    Opened o(start);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList warnings;
    o.dlg.ShowWarning = [&](const QString &text) { warnings << text; };
    o.dlg.ProgramFolder = dir.path();
    QCOMPARE(o.dlg.TempBitmapPath(), dir.filePath(u"temp.bmp"_s));

    // A command that cannot be started is named in the message; the file is written.
    o.dlg.GraphicEditorCommand = u"/nonexistent/grafikeditor --neu"_s;
    o.dlg.AGrafikEditor->trigger();
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains(u"/nonexistent/grafikeditor --neu \""_s + dir.filePath(u"temp.bmp"_s) + u'"'));
    QFile f(dir.filePath(u"temp.bmp"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bmp = f.readAll();
    QVERIFY(bmp.startsWith("BM"));
    QCOMPARE(int(quint8(bmp.at(28))) | int(quint8(bmp.at(29))) << 8, 24); // bits per pixel
    const QImage written(dir.filePath(u"temp.bmp"_s));
    QCOMPARE(written.size(), QSize(20, 12));
    QCOMPARE(written.pixel(4, 3), 0xFFFFFFFFu);
    QCOMPARE(written.pixel(5, 3), 0xFF000000u);

    // A command that starts says nothing.
    o.dlg.GraphicEditorCommand = u"true"_s;
    o.dlg.AGrafikEditor->trigger();
    QCOMPARE(warnings.size(), 1);

    // A program folder that cannot take the file: the user's data folder does.
    o.dlg.ProgramFolder = dir.filePath(u"temp.bmp"_s); // a file, not a folder
    QCOMPARE(o.dlg.TempBitmapPath(),
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/orvedit/temp.bmp"_s);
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
    o.dlg.ABitmapNeuLaden->trigger();
    QCOMPARE(warnings.size(), 1);
    const QImage r = o.dlg.Editor().Accept();
    for (int x = 0; x < 20; ++x)
        QCOMPARE(px(r, x, 7), x < 10 ? kOn : kOff);
    o.dlg.ToolButtonUndo->click();
    QCOMPARE(o.dlg.Editor().Accept(), blank());
}

void TestBitmapDialog::returnInAFieldPressesNoButton()
{
    QImage start = blank();
    start.setPixel(3, 3, kOn);
    Opened o(start);
    auto *size = o.dlg.findChild<QSpinBox *>(u"edFontSize"_s);
    QVERIFY(size);
    size->setFocus();
    QTest::keyClick(size, Qt::Key_Return);
    QTest::keyClick(size, Qt::Key_Enter);
    QVERIFY(o.dlg.isVisible()); // neither accepted nor rejected
    for (QPushButton *button : o.dlg.findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    const QImage r = o.accept();
    QCOMPARE(px(r, 3, 3), kOn); // neither inverted nor drawn over
    QCOMPARE(px(r, 4, 3), kOff);
}

QTEST_MAIN(TestBitmapDialog)
#include "test_bitmapdialog.moc"
