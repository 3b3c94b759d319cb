// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/display.h"
#include "display/displayrect.h"
#include "display/layouts.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "preview/preview.h"
#include "project/projectmodel.h"
#include "text/userfont.h"
#include "text/winfontinfo.h"
#include "util/monthnames.h"
#include "testimages.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Content pixels are compared for exact equality with this value, so any other colour counts as
// dark. Its 24 bits also serve as a mask that drops the top byte from an expected image.
constexpr quint32 kOn = 0x00FFFFFF;

// A project model with its three preview matrices, following the model, project open.
struct Rig
{
    // Members are initialised in declaration order: the fonts before the model that takes their
    // addresses, the model before the editor state, and both before the preview that uses them.
    TUserFont font1{QStringLiteral(ORV_BIN_DIR "/terminal1.fnt")};
    TUserFont font2{QStringLiteral(ORV_BIN_DIR "/terminal2.fnt")};
    ProjectModel model{&font1, &font2};
    LedMatrix led2;
    LedMatrix led3;
    LedMatrix led4;
    EditorState view{model};
    Preview preview{model, view};

    // The fixed font, German month names and fixed clock make every run draw the same clock text.
    // The matrices are set after the display model is chosen, and the project is marked open last
    // so that drawing is allowed.
    explicit Rig(DisplayModel dm = DisplayModel::Lcd240)
    {
        model.WorkFont.Name = u"DejaVu Sans"_s;
        model.ClockFormat.MonthNames = MonthNames::germanNames();
        model.ClockFormat.AmText = u"AM"_s;
        model.ClockFormat.PmText = u"PM"_s;
        model.ClockFormat.Clock = [] { return QDateTime(QDate(2005, 3, 7), QTime(14, 5)); };
        model.SetDisplayModel(dm);
        preview.SetMatrices(&led2, &led3, &led4);
        view.SetProjectOpen(true);
    }

    TDisplay *main() { return model.MainDisplay(); }
    // This is the region the user laid out (SavedRect), not Rect, which auto-size can shrink.
    // FindRect's result is used unchecked, so the name must exist in the main layout.
    TRect saved(const QString &name) { return main()->FindRect(name)->SavedRect; }
};

// Both edges of the rectangle are included: TRect(0, 0, 41, 111) counts 42 × 112 pixels.
int ink(const LedMatrix &m, const TRect &r)
{
    int n = 0;
    for (int y = r.Top; y <= r.Bottom; ++y)
        for (int x = r.Left; x <= r.Right; ++x)
            n += m.contentPixel(x, y) == kOn ? 1 : 0;
    return n;
}

// Ink box of an area: (minX, minY, maxX, maxY), or a zero rectangle without ink.
TRect inkBox(const LedMatrix &m, const TRect &r)
{
    // The box starts inverted, so the first lit pixel sets all four edges. An area without ink
    // returns TRect(), and tests check box.Right > 0 to tell that ink was found.
    TRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    bool any = false;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        for (int x = r.Left; x <= r.Right; ++x) {
            if (m.contentPixel(x, y) != kOn)
                continue;
            any = true;
            box = TRect(qMin(box.Left, x), qMin(box.Top, y), qMax(box.Right, x), qMax(box.Bottom, y));
        }
    }
    return any ? box : TRect();
}

QImage area(const LedMatrix &m, const TRect &r)
{
    // The tests expect ink() to count Width() × Height() pixels after fill() on the same
    // rectangle, which relies on Width() and Height() counting both edges like the loops do.
    return m.contentRaster().copy(r.Left, r.Top, r.Width(), r.Height());
}

// What a bitmap-font text at (x, y) looks like on an empty matrix of the given size.
QImage glyphArea(int width, int height, const TUserFont &font, int x, int y, const QString &text,
                 const TRect &r)
{
    // The reference is a fresh matrix of the same size with only the text drawn, cut to the same
    // rectangle. Comparing the cut images checks the position and every pixel of the glyphs.
    LedMatrix m;
    m.SetLEDCountX(width);
    m.SetLEDCountY(height);
    m.ClearAll();
    m.DrawGlyphText(x, y, font, text);
    return area(m, r);
}

// Lights every pixel of the rectangle, edges included, so the tests can see whether a later draw
// clears an area or leaves it alone.
void fill(LedMatrix &m, const TRect &r)
{
    for (int y = r.Top; y <= r.Bottom; ++y)
        for (int x = r.Left; x <= r.Right; ++x)
            m.setContentPixel(x, y, kOn);
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Rig rig;
        QVERIFY2(!rig.font1.IsEmpty() && !rig.font2.IsEmpty(), "bitmap fonts missing in the build folder");
        // The later tests place character rows in 16-pixel bands from font2, for example row 7 at
        // y 112, so these heights are checked first.
        QCOMPARE(rig.font2.GlyphHeight, 16);
        QCOMPARE(rig.font1.GlyphHeight, 8);
    }

    // With auto-size on, the sample "1 " has a blank second character, so only TXT3 is drawn and
    // shrunk to its glyph.
    void autoSizedSingleCharacterInShrunkTxt3()
    {
        Rig rig;
        rig.model.SetShowDateTime(false);
        rig.view.SetSampleText(u"1 "_s);
        rig.preview.PreviewOut();

        const TRect txt3 = rig.main()->GetRect(u"TXT3"_s);
        const TRect saved3 = rig.saved(u"TXT3"_s);
        QCOMPARE(saved3, TRect(42, 0, 126, 111));
        QCOMPARE(txt3.Left, saved3.Left);
        QVERIFY(txt3.Right < saved3.Right); // shrunk to the glyph box
        // Only TXT3 has ink; TXT1 and TXT2 outside it stay dark.
        QCOMPARE(ink(rig.led2, TRect(0, 0, 41, 111)), 0);
        QCOMPARE(ink(rig.led2, TRect(127, 0, 239, 111)), 0);
        const TRect box = inkBox(rig.led2, TRect(0, 0, 239, 111));
        QVERIFY(box.Right > 0);
        QVERIFY(box.Left >= txt3.Left && box.Right <= txt3.Right);
        QVERIFY(box.Top >= txt3.Top && box.Bottom <= txt3.Bottom);
        // Centred in the shrunk region: the right/bottom margin is the left/top one or one more.
        const int left = box.Left - txt3.Left, right = txt3.Right - box.Right;
        const int top = box.Top - txt3.Top, bottom = txt3.Bottom - box.Bottom;
        // Example: with a left margin of 10, the right margin must be 10 or 11, which allows an
        // odd leftover pixel to fall to the right.
        QVERIFY2(right - left == 0 || right - left == 1, qPrintable(u"%1 %2"_s.arg(left).arg(right)));
        QVERIFY2(bottom - top == 0 || bottom - top == 1, qPrintable(u"%1 %2"_s.arg(top).arg(bottom)));
    }

    void manualSingleCharacterAtOffsets()
    {
        Rig rig;
        rig.model.SetShowDateTime(false);
        rig.model.SetFloorFontSize(40);
        // With auto-size off, the font keeps the 40 points set here instead of being fitted to a
        // region.
        rig.model.SetAutoSize(false);
        QCOMPARE(rig.model.WorkFont.Size, 40);
        rig.model.SetFloorTextOffsetX(3);
        rig.model.SetFloorTextOffsetY(2);
        rig.view.SetSampleText(u"12"_s);
        rig.preview.PreviewOut();
        QVERIFY(ink(rig.led2, TRect(0, 0, 41, 111)) > 0);
        QVERIFY(ink(rig.led2, TRect(85, 0, 169, 111)) > 0);

        // At 40 points the "1" drawn from x 45 stays left of TXT2 (x 85 on).
        rig.view.SetSampleText(u"1 "_s); // redrawn through the editor state
        QCOMPARE(ink(rig.led2, TRect(0, 0, 41, 111)), 0);
        QCOMPARE(ink(rig.led2, TRect(85, 0, 169, 111)), 0);
        const TRect box = inkBox(rig.led2, TRect(0, 0, 239, 111));
        QVERIFY(box.Right > 0);
        // The offsets of 3 and 2 move the glyph from TXT3's left edge, so its ink starts at x 45
        // or later and at y 2 or lower.
        QVERIFY(box.Left >= 42 + 3 && box.Top >= 2 && box.Right <= 126);
        QCOMPARE(rig.main()->GetRect(u"TXT3"_s), TRect(42, 0, 126, 111)); // no shrinking
        QCOMPARE(rig.model.WorkFont.Size, 40); // the font keeps its own size
    }

    void leadingSpaceLeavesTxt1Empty_data()
    {
        QTest::addColumn<bool>("autoSize");
        QTest::newRow("auto") << true;
        QTest::newRow("manual") << false;
    }

    void leadingSpaceLeavesTxt1Empty()
    {
        QFETCH(bool, autoSize);
        Rig rig;
        rig.model.SetFloorFontSize(60);
        rig.model.SetAutoSize(autoSize);
        rig.view.SetSampleText(u"88"_s);
        // "88" first puts ink in both regions; after " 1", TXT1 must be dark, so the redraw clears
        // the earlier glyph instead of drawing over it.
        rig.view.SetSampleText(u" 1"_s);
        QCOMPARE(ink(rig.led2, rig.saved(u"TXT1"_s)), 0);
        QVERIFY(ink(rig.led2, rig.saved(u"TXT2"_s)) > 0);
    }

    void oneDigitOption_data()
    {
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<bool>("secondDrawn");
        QTest::newRow("auto draws the active region only") << true << false;
        QTest::newRow("manual draws both") << false << true;
    }

    void oneDigitOption()
    {
        QFETCH(bool, autoSize);
        QFETCH(bool, secondDrawn);
        Rig rig;
        rig.model.SetFloorFontSize(60);
        rig.model.SetAutoSize(autoSize);
        // With one digit, auto-size draws only the first region, while manual size still draws the
        // second one, as the data rows state.
        rig.model.SetFloorTextDigits(1);
        rig.view.SetSampleText(u"12"_s);
        QVERIFY(ink(rig.led2, rig.saved(u"TXT1"_s)) > 0);
        QCOMPARE(ink(rig.led2, rig.saved(u"TXT2"_s)) > 0, secondDrawn);
    }

    void floorBitmapOfTheCurrentRow()
    {
        Rig rig;
        rig.model.SetAutoSize(false); // no full clear: the blanking itself must clear the area
        const TRect eta = rig.saved(u"ETABMP"_s);
        QCOMPARE(eta, TRect(175, 90, 239, 111));
        // Only floor 2 gets a bitmap, sized to the ETABMP region, so floor 3 has none.
        rig.model.SetFloorBitmap(rig.model.Model(), 2, checkerboard(eta.Width(), eta.Height()));

        // Option off: the area is left as it is.
        fill(rig.led2, eta);
        rig.view.SelectFloorRow(3);
        // While the option is off, selecting a row must leave the filled area fully lit.
        QCOMPARE(ink(rig.led2, eta), eta.Width() * eta.Height());

        rig.model.SetShowFloorBitmaps(true);
        QVERIFY(rig.main()->FindRect(u"ETABMP"_s)->Active);
        fill(rig.led2, eta);
        rig.preview.PreviewOut();
        QCOMPARE(ink(rig.led2, eta), 0); // floor 3 has no bitmap: blank

        rig.view.SelectFloorRow(2);
        QImage expected = checkerboard(eta.Width(), eta.Height());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                expected.setPixel(x, y, expected.pixel(x, y) & kOn);
        QCOMPARE(area(rig.led2, eta), expected);
    }

    void textLinesIntoCharacterRows()
    {
        Rig rig;
        rig.model.SetShowDateTime(false);
        rig.model.SetFloorTextDigits(2); // no floor text in the way
        const QStringList texts = {u"AAA"_s, u"BBB"_s, u"CCC"_s, u"DDD"_s};
        for (int i = 0; i < texts.size(); ++i)
            rig.model.SetFloorText(2 + i, 1, texts.at(i));
        // Bands k = 0..2 lie at y 16..31, 32..47 and 48..63. They must show AAA, BBB and CCC
        // padded to 21 characters, while the bands at y 0..15 and y 64..79 stay dark.
        rig.model.SetTextLines(2, 4);
        rig.preview.PreviewOut();

        const int h = rig.font2.GlyphHeight;
        // A character row is 21 characters wide, so its pixel width is 21 × Pitch.
        const int w = 21 * rig.font2.Pitch;
        for (int k = 0; k < 3; ++k) {
            const TRect band(0, (k + 1) * h, w - 1, (k + 2) * h - 1);
            QCOMPARE(area(rig.led2, band),
                     glyphArea(240, 128, rig.font2, 0, band.Top, texts.at(k).leftJustified(21), band));
        }
        QCOMPARE(ink(rig.led2, TRect(0, 0, w - 1, h - 1)), 0);
        QCOMPARE(ink(rig.led2, TRect(0, 4 * h, w - 1, 5 * h - 1)), 0);
    }

    void clockLine_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("y");

        const QString de = u"dd.mmm.yyyy hh:nn"_s;
        const QString en = u"mmm/dd/yyyy hh:nn ampm"_s;
        // The int is cast to DisplayModel; the row names tie 0, 1 and 2 to the three displays. y
        // is the top pixel of the clock line.
        QTest::newRow("lcd german") << 1 << false << de << u"  07.Mrz.2005 14:05  "_s << 112;
        QTest::newRow("lcd english") << 1 << false << en << u"Mrz/07/2005 02:05 PM "_s << 112;
        QTest::newRow("vfd128 german") << 0 << false << de << u"  07.Mrz.2005 14:05  "_s << 56;
        // Upright: the short patterns, split into two lines from row 2 x 7 - shift.
        QTest::newRow("lcd upright german") << 1 << true << de << u"07.03 14:05"_s << 224;
        QTest::newRow("lcd upright english") << 1 << true << en << u"03/07 14:05"_s << 224;
        // 64 LEDs hold ten characters: the time alone, centred, keeps its last digit.
        QTest::newRow("vfd128 upright german") << 0 << true << de << u"  14:05"_s << 120;
        QTest::newRow("vfd128 upright english") << 0 << true << en << u"  14:05"_s << 120;
        QTest::newRow("vfd256 upright english") << 2 << true << en << u"03/07 14:05"_s << 240;
    }

    void clockLine()
    {
        QFETCH(int, model);
        QFETCH(bool, upright);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        QFETCH(int, y);
        Rig rig{DisplayModel(model)};
        rig.model.DateTimePattern = pattern;
        rig.model.SetVerticalMounting(upright);
        const TDisplay *d = rig.main();
        QCOMPARE(rig.led2.LEDCountX(), d->Width);
        QCOMPARE(rig.led2.LEDCountY(), d->Height);
        rig.led2.ClearAll();
        // The clock line is drawn by itself after the matrix is cleared, so any ink comes from the
        // clock alone. BlankClockLine must then leave the whole matrix dark.
        rig.preview.UhrzeitTimerTimer();

        const TUserFont &font = *d->UserFont;
        // The whole line lies on the display.
        QVERIFY(int(shown.size()) * font.Pitch <= d->Width);
        const TRect band(0, y, int(shown.size()) * font.Pitch - 1, y + font.GlyphHeight - 1);
        QCOMPARE(area(rig.led2, band), glyphArea(d->Width, d->Height, font, 0, y, shown, band));
        QVERIFY(ink(rig.led2, band) > 0);

        rig.preview.BlankClockLine();
        QCOMPARE(ink(rig.led2, TRect(0, 0, d->Width - 1, d->Height - 1)), 0);
    }

    void nothingDrawnUnlessAllowed_data()
    {
        // Zero means no project is open. The second row has a project open but blocked, so the
        // open flag alone must not allow drawing.
        QTest::addColumn<quint16>("flags");
        QTest::newRow("no project") << quint16(0);
        QTest::newRow("blocked by the simulation")
            << quint16(EditorState::ProjectOpen | EditorState::PreviewsBlocked);
    }

    void nothingDrawnUnlessAllowed()
    {
        QFETCH(quint16, flags);
        Rig rig;
        rig.model.SetShowFloorBitmaps(true);
        rig.model.SetTextLines(1, 2);
        // Floor bitmaps, text lines and a full special bitmap are all enabled, so any call that
        // did draw would change one of the rasters.
        rig.model.SetSpecialBitmap(rig.model.Model(), 1, filled(240, 128, 0xFFFFFF));
        rig.view.StateFlags = flags;
        for (LedMatrix *m : {&rig.led2, &rig.led3, &rig.led4}) {
            m->ClearAll();
            fill(*m, TRect(5, 5, 30, 30));
        }
        // These are deep copies, so the checks at the end compare against the pixels and marks
        // from before the calls.
        const QImage before2 = rig.led2.contentRaster().copy();
        const QImage marks2 = rig.led2.markRaster().copy();
        const QImage before3 = rig.led3.contentRaster().copy();
        const QImage before4 = rig.led4.contentRaster().copy();
        const TRect txt1 = rig.main()->GetRect(u"TXT1"_s);
        const int fontSize = rig.model.FloorFontSize();

        rig.preview.PreviewOut();
        rig.preview.UhrzeitTimerTimer();
        rig.preview.BlankClockLine();
        rig.preview.PreviewSonderzeichenOut(1, true);
        rig.preview.PreviewKleinerFontOut();
        rig.view.SelectFloorRow(2);

        QCOMPARE(rig.led2.contentRaster(), before2);
        QCOMPARE(rig.led2.markRaster(), marks2);
        QCOMPARE(rig.led3.contentRaster(), before3);
        QCOMPARE(rig.led4.contentRaster(), before4);
        // Besides the pixels, no auto-size side effect may happen: neither the TXT1 region nor the
        // floor font size changes.
        QCOMPARE(rig.main()->GetRect(u"TXT1"_s), txt1);
        QCOMPARE(rig.model.FloorFontSize(), fontSize);
    }

    void specialState_data()
    {
        QTest::addColumn<bool>("withBitmap");
        QTest::addColumn<bool>("bitmapsOnly");
        QTest::addColumn<bool>("textShown");
        // The text is hidden only when a bitmap exists and the bitmaps-only option is on. Without
        // a bitmap, the text is still shown even with that option.
        QTest::newRow("bitmap, bitmaps only") << true << true << false;
        QTest::newRow("bitmap with text") << true << false << true;
        QTest::newRow("no bitmap, bitmaps only") << false << true << true;
        QTest::newRow("no bitmap") << false << false << true;
    }

    void specialState()
    {
        QFETCH(bool, withBitmap);
        QFETCH(bool, bitmapsOnly);
        QFETCH(bool, textShown);
        Rig rig;
        // Special state 4 of the template carries this text, which the reference row below draws.
        QCOMPARE(rig.model.SpecialText(4), u"Brandfall"_s);
        if (withBitmap)
            rig.model.SetSpecialBitmap(rig.model.Model(), 4, filled(240, 128, 0xFFFFFF));
        rig.model.SetSpecialBitmapsOnly(bitmapsOnly);
        rig.view.SelectSpecialRow(4); // drawn through the editor state's request
        QCOMPARE(rig.view.CurrentSpecialRow(), 4);

        const TRect row7(0, 112, 21 * rig.font2.Pitch - 1, 127);
        const QImage text = glyphArea(240, 128, rig.font2, 0, 112, u"Brandfall"_s.leftJustified(21), row7);
        if (textShown)
            QCOMPARE(area(rig.led3, row7), text);
        else
            QCOMPARE(ink(rig.led3, row7), row7.Width() * row7.Height());
        const TRect above(0, 0, 239, 111);
        QCOMPARE(ink(rig.led3, above), withBitmap ? above.Width() * above.Height() : 0);
    }

    void smallFontPreview()
    {
        Rig rig;
        // The small-font preview fits its own font info, and the work font must keep the 55 set
        // here.
        rig.model.WorkFont.Size = 55;
        rig.view.SetSampleText(u"EG"_s);
        rig.preview.PreviewKleinerFontOut();

        TDisplay *k = rig.model.KleinDisplay();
        TWinFontInfo &fi = *k->FontInfo;
        QVERIFY(fi.FitEnabled);
        QCOMPARE(rig.model.WorkFont.Size, 55);

        const TDisplayRect *txt1 = k->FindRect(u"TXT1"_s);
        QCOMPARE(txt1->SavedRect, TRect(98, 82, 138, 125));
        QCOMPARE(fi.FitRect.Width(), txt1->Rect.Width());
        QCOMPARE(fi.FitRect.Height(), txt1->Rect.Height());
        // The sizes stay fitted to the user's region, not to the shrunk one.
        TWinFontInfo fresh;
        fresh.SetFitRect(txt1->SavedRect);
        fresh.SetSampleChars(rig.model.AutoSizeChars);
        fresh.SetFont(rig.model.WorkFont);
        QCOMPARE(fi.StyleSize[1], fresh.StyleSize[1]);

        QVERIFY(ink(rig.led4, txt1->SavedRect) > 0);
        QVERIFY(ink(rig.led4, k->FindRect(u"TXT2"_s)->SavedRect) > 0);
        const TRect row0(0, 0, 21 * rig.font2.Pitch - 1, 15);
        // The reference rows are the fixed text on row 0 and a row of 21 underscores on row 4 (y
        // 64..79).
        QCOMPARE(area(rig.led4, row0), glyphArea(240, 128, rig.font2, 0, 0, u"     TUER A OFFEN    "_s, row0));
        const TRect row4(0, 64, 239, 79);
        QCOMPARE(area(rig.led4, row4), glyphArea(240, 128, rig.font2, 0, 64, QString(21, u'_'), row4));
        // Frames are always shown.
        QVERIFY(rig.led4.markRaster().pixel(txt1->Rect.Left, txt1->Rect.Top) != 0
                || rig.led4.frameRaster().pixel(txt1->Rect.Left, txt1->Rect.Top) != 0);
    }

    void autoSizeRestoresRegionsEveryPass()
    {
        Rig rig;
        std::vector<bool> busy;
        // The hook must be called exactly twice in one pass: busy at the start and not busy at the
        // end.
        rig.preview.SetBusyHook([&](bool b) { busy.push_back(b); });
        rig.preview.PreviewOut();
        QCOMPARE(busy, (std::vector<bool>{true, false}));

        const TDisplayRect *txt1 = rig.main()->FindRect(u"TXT1"_s);
        const TRect shrunk = txt1->Rect;
        QCOMPARE(txt1->SavedRect, TRect(0, 0, 84, 111));
        // The shrunk region keeps its left edge and ends at the right edge of the fitted text
        // extent.
        QCOMPARE(shrunk.Right, shrunk.Left + rig.main()->FontInfo->GetExtent().Right);
        QVERIFY(shrunk != txt1->SavedRect);
        // The stored floor font size is the fitted size, clamped to the range -300..300.
        QCOMPARE(rig.model.FloorFontSize(), qBound(-300, rig.main()->FontInfo->FontSize(), 300));

        // A second pass must give the same shrunk Rect and an unchanged SavedRect, so each fit
        // starts again from the saved region.
        rig.preview.PreviewOut();
        QCOMPARE(txt1->Rect, shrunk);
        QCOMPARE(txt1->SavedRect, TRect(0, 0, 84, 111));
    }

    void settersRedrawThroughTheModel()
    {
        Rig rig;
        const TRect pfeil = rig.saved(u"PFEIL"_s);
        rig.model.SetArrow(rig.model.Model(), 1, filled(pfeil.Width(), pfeil.Height(), 0xFFFFFF));
        rig.view.SetArrowDown(false); // up arrow, slot 1
        // The up arrow uses slot 1, which holds a bitmap that fills the whole PFEIL region, so
        // every pixel there is lit.
        QCOMPARE(ink(rig.led2, pfeil), pfeil.Width() * pfeil.Height());
        rig.view.SetArrowDown(true); // slot 0 is empty: nothing drawn there
        QCOMPARE(ink(rig.led2, pfeil), 0);
        rig.view.SetArrowDown(false);
        rig.model.SetShowArrows(false);
        QCOMPARE(ink(rig.led2, pfeil), 0);
        QVERIFY(!rig.main()->FindRect(u"PFEIL"_s)->Active);

        // Switching the model re-attaches the matrices to the new layouts.
        rig.model.SetDisplayModel(DisplayModel::Vfd128);
        QCOMPARE(rig.led2.LEDCountX(), 128);
        QCOMPARE(rig.led3.LEDCountY(), 64);
        QCOMPARE(rig.model.MainDisplay()->Matrix, &rig.led2);
        // The Lcd240 layout, no longer in use, loses its matrix pointer, so only the current
        // layouts draw.
        QVERIFY(rig.model.Layouts().Main(DisplayModel::Lcd240)->Matrix == nullptr);
    }

    void framesFollowTheButton()
    {
        Rig rig;
        // Reports whether any mark-raster pixel has colour bits set, that is, whether any region
        // frame is drawn.
        auto marked = [](const LedMatrix &m) {
            const QImage &r = m.markRaster();
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    if (r.pixel(x, y) & kOn)
                        return true;
            return false;
        };
        rig.preview.PreviewOut();
        QVERIFY(marked(rig.led2));
        rig.view.SetShowRectsButton(false);
        rig.preview.ApplyShowRectsButton();
        QVERIFY(!marked(rig.led2));
        rig.preview.PreviewOut();
        QVERIFY(!marked(rig.led2));
        rig.view.SetShowRectsButton(true);
        rig.preview.PreviewOut(false, true, true, true, true); // the caller asks for no frames
        QVERIFY(!marked(rig.led2));
        // Applying the button state draws the frames again without a full preview pass.
        rig.preview.ApplyShowRectsButton();
        QVERIFY(marked(rig.led2));
    }

    void simulationMatrixTakesTheMainLayout()
    {
        Rig rig;
        LedMatrix led1;
        // While a simulation matrix is attached, the main layout draws into it and led2 stays
        // dark. Changing the display model keeps it attached, and passing nullptr gives the layout
        // back to led2.
        rig.preview.AttachMainMatrix(&led1);
        QCOMPARE(rig.main()->Matrix, &led1);
        QCOMPARE(led1.LEDCountX(), 240);
        rig.led2.ClearAll();
        rig.preview.PreviewOut(false, true, true, true, true);
        QVERIFY(ink(led1, rig.saved(u"TXT1"_s)) > 0);
        QCOMPARE(ink(rig.led2, TRect(0, 0, 239, 127)), 0);
        rig.model.SetDisplayModel(DisplayModel::Vfd128); // stays with the simulation's matrix
        QCOMPARE(rig.main()->Matrix, &led1);
        rig.preview.AttachMainMatrix(nullptr);
        QCOMPARE(rig.main()->Matrix, &rig.led2);
    }

    void headlessRendering()
    {
        Rig rig;
        LedMatrix out;
        // Rendering a row moves the editor state to that row and its sample text (the template's
        // "UG" for row 5). It draws into the given matrix and attaches the editor's own matrix
        // again afterwards.
        const QImage img = Preview::RenderFloorRow(rig.model, rig.view, 5, out);
        QCOMPARE(rig.view.CurrentFloorRow(), 5);
        QCOMPARE(rig.view.SampleText(), u"UG"_s);
        QCOMPARE(out.LEDCountX(), 240);
        QCOMPARE(img.size(), QSize(out.Width(), out.Height()));
        QVERIFY(ink(out, rig.saved(u"TXT1"_s)) > 0);
        QCOMPARE(rig.main()->Matrix, &rig.led2); // the editor's matrix is attached again

        LedMatrix special;
        Preview::RenderSpecialState(rig.model, rig.view, 3, special);
        QCOMPARE(rig.view.CurrentSpecialRow(), 3);
        QVERIFY(ink(special, TRect(0, 112, 239, 127)) > 0);

        LedMatrix small;
        Preview::RenderSmallFont(rig.model, rig.view, small);
        QVERIFY(ink(small, TRect(0, 0, 239, 15)) > 0);

        rig.view.SetProjectOpen(false);
        LedMatrix closed;
        // With the project closed, the headless render draws nothing, the same as the editor
        // preview.
        Preview::RenderFloorRow(rig.model, rig.view, 1, closed);
        QCOMPARE(ink(closed, TRect(0, 0, 239, 127)), 0);
    }
};

QTEST_MAIN(TestPreview)
#include "test_preview.moc"
