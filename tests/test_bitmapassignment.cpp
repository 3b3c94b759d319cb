// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/bitmapeditor.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "display/regionedit.h"
#include "document/bitmapassignment.h"
#include "document/bitmapslot.h"
#include "document/projectdocument.h"
#include "project/projectmodel.h"
#include "text/userfont.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers BitmapSlot with Qt's meta-type system so the data functions below can hold slots in
// columns and QFETCH can read them back.
Q_DECLARE_METATYPE(BitmapSlot)

namespace {

// Builds a test picture where a pixel is lit (RGB white, alpha 0) when (x + 2y) % 3 == 0 or y < 2,
// and unlit (0) otherwise. For example, (1,1) gives 3, so it is lit; (1,2) gives 5, so it is
// unlit. The two lit top rows make a vertical flip visible. Tests mask pixels with 0xFFFFFF, so
// the zero alpha does not matter.
QImage pattern(int w, int h)
{
    // ARGB32 stores one 32-bit word per pixel, which the reinterpret_cast of each scan line relies
    // on.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<quint32 *>(img.scanLine(y))[x] = (x + 2 * y) % 3 == 0 || y < 2 ? 0x00FFFFFFu : 0u;
    return img;
}

// Turns the model's possibly-null image pointer into a value, so QCOMPARE can compare it with an
// expected image. An empty slot becomes a null QImage.
QImage orNull(const QImage *img)
{
    return img ? *img : QImage();
}

} // namespace

// Checks BitmapAssignment against a fresh 128 x 64 VFD document per test: edit requests per slot
// kind, slot name parsing, finishing or cancelling an edit with its undo commands, opposite
// arrows, starting pictures and mono export.
class TestBitmapAssignment : public QObject
{
    Q_OBJECT

    TUserFont m_font1;
    // This font and the one above are loaded once in initTestCase and handed to every document
    // vfd1 makes. As members they outlive those documents.
    TUserFont m_font2;

    /// A project with the start-up regions of the 128 x 64 VFD.
    std::unique_ptr<ProjectDocument> vfd1()
    {
        // Five floors are set, so FloorSlot(6) in missingSlots lies beyond them.
        auto doc = std::make_unique<ProjectDocument>(&m_font1, &m_font2);
        doc->Model().SetDisplayModel(DisplayModel::Vfd128);
        doc->Model().SetFloorCount(5);
        return doc;
    }

private Q_SLOTS:
    // A font that fails to load stops the whole test case with the loader's error. The glyph
    // height check confirms the first font really was read.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_font1.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal1.fnt"), &error), qPrintable(error));
        QVERIFY2(m_font2.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal2.fnt"), &error), qPrintable(error));
        QCOMPARE(m_font1.GlyphHeight, 8);
    }

    // An invalid QSize in a row means the size is read from the display's region at run time. The
    // three state rows show how options change the size: 128 x 56 normally, 128 x 64 with special
    // bitmaps only, and 64 x 112 when mounted upright.
    void editRequests_data()
    {
        QTest::addColumn<BitmapSlot>("slot");
        QTest::addColumn<bool>("specialOnly");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("regionCaption");
        QTest::addColumn<QString>("caption");
        QTest::newRow("arrow down") << BitmapSlot::ArrowSlot(0) << false << false << QSize(38, 30)
                                    << u"PFEILBITMAP"_s << u"PFEILBMP"_s << u"Pfeil Abwärts"_s
                                    << u"Kelvra ORV-Editor - Pfeil Abwärts (38 x 30 Pixel)"_s;
        QTest::newRow("arrow up") << BitmapSlot::ArrowSlot(1) << false << false << QSize(38, 30)
                                  << u"PFEILBITMAP"_s << u"PFEILBMP"_s << u"Pfeil Aufwärts"_s
                                  << u"Kelvra ORV-Editor - Pfeil Aufwärts (38 x 30 Pixel)"_s;
        QTest::newRow("logo") << BitmapSlot::LogoSlot() << false << false << QSize() << u"STABITMAP"_s
                              << u"STABMP"_s << u"Logo-Bitmap"_s << u"Kelvra ORV-Editor - Logo-Bitmap (%1 x %2 Pixel)"_s;
        QTest::newRow("floor") << BitmapSlot::FloorSlot(2) << false << false << QSize() << u"ETAGENBITMAP"_s
                               << u"ETAGENBMP"_s << u"Etagen-Bitmap (Etage=3)"_s
                               << u"Kelvra ORV-Editor - Etagenbitmap (Etage=3 %1 x %2 Pixel)"_s;
        QTest::newRow("state") << BitmapSlot::StateSlot(4) << false << false << QSize(128, 56)
                               << u"SONDERBITMAP"_s << u"SONDERBMP"_s << u"Sonderzeichen-Bitmap  Feuer "_s
                               << u"Kelvra ORV-Editor - Sonderzeichen-Bitmap (Feuer 128 x 56 Pixel)"_s;
        QTest::newRow("state, bitmaps only") << BitmapSlot::StateSlot(4) << true << false << QSize(128, 64)
                                             << u"SONDERBITMAP"_s << u"SONDERBMP"_s
                                             << u"Sonderzeichen-Bitmap  Feuer "_s
                                             << u"Kelvra ORV-Editor - Sonderzeichen-Bitmap (Feuer 128 x 64 Pixel)"_s;
        QTest::newRow("state, upright") << BitmapSlot::StateSlot(4) << false << true << QSize(64, 112)
                                        << u"SONDERBITMAP"_s << u"SONDERBMP"_s << u"Sonderzeichen-Bitmap  Feuer "_s
                                        << u"Kelvra ORV-Editor - Sonderzeichen-Bitmap (Feuer 64 x 112 Pixel)"_s;
    }
    void editRequests()
    {
        QFETCH(BitmapSlot, slot);
        QFETCH(bool, specialOnly);
        QFETCH(bool, upright);
        QFETCH(QSize, size);
        QFETCH(QString, layout);
        QFETCH(QString, region);
        QFETCH(QString, regionCaption);
        QFETCH(QString, caption);
        auto doc = vfd1();
        ProjectModel &m = doc->Model();
        m.SetSpecialBitmapsOnly(specialOnly);
        m.SetVerticalMounting(upright);
        // Logo and floor sizes come from the main display's STABMP or ETABMP rectangle, and the
        // caption's %1 and %2 are filled with them.
        if (!size.isValid()) {
            const TRect r = m.MainDisplay()->GetRect(slot.What == BitmapSlot::Kind::Logo ? u"STABMP"_s : u"ETABMP"_s);
            size = QSize(r.Width(), r.Height());
            caption = caption.arg(size.width()).arg(size.height());
        }
        // The state name is passed with spaces around it. The region caption keeps them, giving
        // two spaces after "Sonderzeichen-Bitmap", while the dialog caption expected in the rows
        // shows "Feuer" without them.
        const BitmapEditRequest r = BitmapAssignment::EditRequest(m, slot, u"3"_s, u" Feuer "_s);
        QVERIFY(r.IsValid());
        QCOMPARE(r.Size, size);
        QCOMPARE(r.LayoutName, layout);
        QCOMPARE(r.RegionName, region);
        QCOMPARE(r.RegionCaption, regionCaption);
        QCOMPARE(r.DialogCaption, caption);
    }

    // Slots outside what the document holds: floor 0, floor 6 with five floors, state 11 and arrow
    // 2.
    void missingSlots_data()
    {
        QTest::addColumn<BitmapSlot>("slot");
        QTest::newRow("floor 0") << BitmapSlot::FloorSlot(0);
        QTest::newRow("floor beyond the floors") << BitmapSlot::FloorSlot(6);
        QTest::newRow("state 11") << BitmapSlot::StateSlot(11);
        QTest::newRow("arrow 2") << BitmapSlot::ArrowSlot(2);
    }
    void missingSlots()
    {
        QFETCH(BitmapSlot, slot);
        auto doc = vfd1();
        QVERIFY(!BitmapAssignment::EditRequest(doc->Model(), slot).IsValid());
        // Storing a bitmap in such a slot must push no undo command, so the stack stays empty.
        doc->SetSlotBitmap(slot, pattern(4, 4));
        QCOMPARE(doc->UndoStack().count(), 0);
    }

    // Only the exact lower-case names round-trip through Parse and Name. An empty number, a sign,
    // a space, a number above the int range (99999999999 > 2147483647) and "Logo" are rejected.
    void slotNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("arrow-up") << u"arrow-up"_s << true;
        QTest::newRow("floor:12") << u"floor:12"_s << true;
        QTest::newRow("state:1") << u"state:1"_s << true;
        QTest::newRow("floor:") << u"floor:"_s << false;
        QTest::newRow("floor:+1") << u"floor:+1"_s << false;
        QTest::newRow("floor: 1") << u"floor: 1"_s << false;
        QTest::newRow("state:99999999999") << u"state:99999999999"_s << false;
        QTest::newRow("Logo") << u"Logo"_s << false;
    }
    void slotNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<BitmapSlot> s = BitmapSlot::Parse(text);
        QCOMPARE(s.has_value(), valid);
        if (valid)
            QCOMPARE(s->Name(), text);
    }

    /// Editing the down arrow writes slot 0 of the main and the small layout; the
    /// opposite arrow made from it goes mirrored into slot 1 of both.
    void arrowAndOppositeArrow()
    {
        auto doc = vfd1();
        ProjectModel &m = doc->Model();
        const QImage edited = pattern(38, 30);
        // Finishing with true stores the edit. The small layout gets the same picture scaled by
        // nearest neighbour to 19 x 21, and the whole edit is one undo command.
        BitmapAssignment::Finish(*doc, BitmapSlot::ArrowSlot(0), true, edited);
        QCOMPARE(orNull(m.Arrow(DisplayModel::Vfd128, 0)), edited);
        const QImage small = orNull(m.SmallArrow(DisplayModel::Vfd128, 0));
        QCOMPARE(small.size(), QSize(19, 21));
        QCOMPARE(small, RegionEdit::ScaleNearest(edited, 19, 21));
        QVERIFY(!m.Arrow(DisplayModel::Vfd128, 1));
        QVERIFY(doc->IsModified());
        QCOMPARE(doc->UndoStack().count(), 1);

        // Passing true takes the down arrow as the one shown, so the opposite goes into slot 1,
        // which is the returned index.
        QCOMPARE(BitmapAssignment::MakeOppositeArrow(*doc, true), 1);
        const QImage up = orNull(m.Arrow(DisplayModel::Vfd128, 1));
        QCOMPARE(up, BitmapEditor::FlipVertical(edited));
        // Row 29 of the made arrow must equal row 0 of the edited one, with alpha ignored.
        for (int x = 0; x < 38; ++x)
            QCOMPARE(up.pixel(x, 29) & 0xFFFFFF, edited.pixel(x, 0) & 0xFFFFFF);
        QCOMPARE(orNull(m.SmallArrow(DisplayModel::Vfd128, 1)), RegionEdit::ScaleNearest(up, 19, 21));
        // The other models keep their arrows.
        QVERIFY(!m.Arrow(DisplayModel::Lcd240, 0));
        QVERIFY(!m.SmallArrow(DisplayModel::Lcd240, 1));

        // The first undo removes the opposite arrow and the second removes the edit. After both,
        // the document counts as unmodified. Redo then brings back the same small arrow.
        doc->UndoStack().undo();
        QVERIFY(!m.Arrow(DisplayModel::Vfd128, 1));
        QVERIFY(!m.SmallArrow(DisplayModel::Vfd128, 1));
        doc->UndoStack().undo();
        QVERIFY(!m.Arrow(DisplayModel::Vfd128, 0));
        QVERIFY(!m.SmallArrow(DisplayModel::Vfd128, 0));
        QVERIFY(!doc->IsModified());
        doc->UndoStack().redo();
        QCOMPARE(orNull(m.SmallArrow(DisplayModel::Vfd128, 0)), small);
    }

    // With false the up arrow counts as shown. Its slot 1 is empty, so slot 0 is made from a blank
    // 38 x 30 picture, and its small arrow is set as well.
    void oppositeOfAnUnlitArrow()
    {
        auto doc = vfd1();
        QImage dark(38, 30, QImage::Format_ARGB32);
        dark.fill(0u);
        // The up arrow is shown (no down arrow pressed) and its slot is empty: the down
        // arrow is made all unlit.
        QCOMPARE(BitmapAssignment::MakeOppositeArrow(*doc, false), 0);
        const QImage *made = doc->Model().Arrow(DisplayModel::Vfd128, 0);
        QVERIFY(made);
        QCOMPARE(made->size(), QSize(38, 30));
        QCOMPARE(*made, dark);
        QVERIFY(doc->Model().SmallArrow(DisplayModel::Vfd128, 0));
    }

    // Cancelling an edit removes a floor bitmap but keeps a logo, arrow or state bitmap.
    void cancelRules_data()
    {
        QTest::addColumn<BitmapSlot>("slot");
        QTest::addColumn<bool>("kept");
        QTest::newRow("floor bitmap removed") << BitmapSlot::FloorSlot(3) << false;
        QTest::newRow("logo kept") << BitmapSlot::LogoSlot() << true;
        QTest::newRow("arrow kept") << BitmapSlot::ArrowSlot(1) << true;
        QTest::newRow("special state kept") << BitmapSlot::StateSlot(2) << true;
    }
    // The undo stack holds one command from SetSlotBitmap; a removal on cancel adds a second, and
    // a kept bitmap adds none.
    void cancelRules()
    {
        QFETCH(BitmapSlot, slot);
        QFETCH(bool, kept);
        auto doc = vfd1();
        const QImage before = pattern(12, 9);
        doc->SetSlotBitmap(slot, before);
        QCOMPARE(orNull(slot.Bitmap(doc->Model())), before);
        BitmapAssignment::Finish(*doc, slot, false, pattern(3, 3));
        QCOMPARE(orNull(slot.Bitmap(doc->Model())), kept ? before : QImage());
        QCOMPARE(doc->UndoStack().count(), kept ? 1 : 2);
    }

    /// The editor starts from the stored bitmap as the preview places it: at the
    /// top-left corner of the edited size, a larger one cut, a smaller one on unlit LEDs.
    void startingPictureIsTheStoredBitmap_data()
    {
        // The sizes cover a stored bitmap equal to the region, larger (50 x 40 against 38 x 30,
        // cut), smaller (7 x 5 logo), absent, and 128 x 64 against the 128 x 56 state region.
        QTest::addColumn<BitmapSlot>("slot");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("arrow, same size") << BitmapSlot::ArrowSlot(1) << QSize(38, 30);
        QTest::newRow("arrow, larger") << BitmapSlot::ArrowSlot(0) << QSize(50, 40);
        QTest::newRow("logo, smaller") << BitmapSlot::LogoSlot() << QSize(7, 5);
        QTest::newRow("floor, empty") << BitmapSlot::FloorSlot(2) << QSize();
        QTest::newRow("state, full height") << BitmapSlot::StateSlot(1) << QSize(128, 64);
    }
    void startingPictureIsTheStoredBitmap()
    {
        QFETCH(BitmapSlot, slot);
        QFETCH(QSize, stored);
        auto doc = vfd1();
        const QImage bitmap = stored.isValid() ? pattern(stored.width(), stored.height()) : QImage();
        if (!bitmap.isNull())
            doc->SetSlotBitmap(slot, bitmap);
        const BitmapEditRequest r = BitmapAssignment::EditRequest(doc->Model(), slot, u"3"_s, u"Feuer"_s);
        QVERIFY(r.IsValid());
        const QImage start = BitmapAssignment::StartingPicture(doc->Model(), r);
        QCOMPARE(start.size(), r.Size);
        for (int y = 0; y < r.Size.height(); ++y) {
            for (int x = 0; x < r.Size.width(); ++x) {
                // A pixel inside the stored bitmap must match it in RGB. A pixel outside it, or
                // any pixel when nothing is stored, must be 0 (unlit).
                const quint32 want = x < bitmap.width() && y < bitmap.height() ? bitmap.pixel(x, y) & 0xFFFFFF : 0u;
                QCOMPARE(start.pixel(x, y) & 0xFFFFFF, want);
            }
        }
    }

    /// The opposite arrow comes from the stored arrow of the direction shown, brought to
    /// the region's size first (a larger stored arrow is cut as the preview cuts it).
    void oppositeArrowFromTheStoredArrow()
    {
        auto doc = vfd1();
        // The stored up arrow is 40 x 33, larger than the 38 x 30 region. Its top-left 38 x 30
        // part is what gets flipped into the down arrow.
        const QImage up = pattern(40, 33);
        doc->SetSlotBitmap(BitmapSlot::ArrowSlot(1), up);
        QCOMPARE(BitmapAssignment::MakeOppositeArrow(*doc, false), 0);
        const QImage down = orNull(doc->Model().Arrow(DisplayModel::Vfd128, 0));
        QCOMPARE(down, BitmapEditor::FlipVertical(up.copy(0, 0, 38, 30)));
    }

    /// An exported slot picture is the same bytes every time: the bits after the last
    /// pixel of each row are zero, whatever the memory held before.
    void monoExportPadsRowsWithZeros()
    {
        // 13 pixels per row need two bytes in Format_Mono. Repeating three times checks that the
        // output does not vary between calls.
        const QImage picture = pattern(13, 5);
        for (int round = 0; round < 3; ++round) {
            {
                // A mono image filled with ones is freed at the end of this block. Its memory may
                // be reused by the next allocation, which would expose unwritten padding bits.
                QImage dirty(13, 5, QImage::Format_Mono);
                dirty.fill(1);
            }
            const QImage out = MonoExport(picture);
            QCOMPARE(out.format(), QImage::Format_Mono);
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x)
                    QCOMPARE(out.pixelIndex(x, y) == 1, (picture.pixel(x, y) & 0x00FFFFFFu) != 0);
                // Format_Mono puts the first pixel in the most significant bit. Pixels 8 to 12
                // fill the top five bits of byte 1, so its low three bits (mask 0x07) are padding
                // and must be zero.
                QCOMPARE(out.constScanLine(y)[1] & 0x07, 0); // bits 13..15: the PNG row's end
            }
        }
    }
};

// QTEST_MAIN sets up a GUI application object before the test functions run.
QTEST_MAIN(TestBitmapAssignment)
#include "test_bitmapassignment.moc"
