// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap actions of the main window on the real widgets: the arrow with its small
// arrow and the opposite arrow, the logo, the floor bitmap and the special-state bitmap
// through the bitmap editor, the cancel rules, the date/time switch and LED2's menu.
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "bitmapedit/bitmapeditor.h"
#include "bitmapeditor/bitmapdialog.h"
#include "display/display.h"
#include "display/regionedit.h"
#include "document/bitmapslot.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "gui/programfolder.h"
#include "ledmatrix/ledmatrix.h"
#include "pages/bitmapactions.h"
#include "pages/extendedpage.h"
#include "pages/floortextpage.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

// Drives the main window's bitmap actions through the real widgets and then checks the project
// model. Every test starts from init, which writes two project templates from a fresh model into a
// temporary program folder, builds the main form over that folder, replaces its message box,
// discard question and new-project dialog with lambdas, and opens a new project. whileEditing is
// the shared way into the bitmap editor: a zero-delay timer queued before the trigger works inside
// the opened editor and closes it. Results are read back through the model's getters for the
// Vfd128 display, with orNull making absent bitmaps comparable.
Q_DECLARE_METATYPE(BitmapSlot)

namespace {

// The model's getters hand back a pointer that is null when no bitmap is stored; this turns that
// into a value, a null QImage when absent, so QCOMPARE can check presence and content in one step.
QImage orNull(const QImage *img)
{
    return img ? *img : QImage();
}

// Counts pixels whose RGB part is non-zero and ignores alpha. The 0x00FFFFFF fills used below
// count as lit even though fully transparent, so a filled 38 x 30 bitmap gives 1140.
int lit(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
}

} // namespace

class TestBitmapActions : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_dir;
    // Recreated in init and dropped in cleanup, so no test sees the document, undo history or page
    // state of another.
    std::unique_ptr<TMainForm> m_form;

    /// While the editor is shown: runs \a inside on it, then closes it with OK or cancel.
    /// Returns the caption it had (empty when it never came up).
    QString whileEditing(const std::function<void()> &trigger, const std::function<void(TBitmap_Dialog &)> &inside,
                         bool ok)
    {
        // Fetched before the trigger so the timer can use the dialog as its context object; the
        // callback is then dropped if the dialog is gone.
        TBitmap_Dialog *dlg = m_form->bitmapActions->Dialog();
        QString caption;
        // The zero-delay timer only fires once an event loop runs, which happens while the trigger
        // has the editor open; QTRY_VERIFY keeps processing events until it is actually visible.
        QTimer::singleShot(0, dlg, [&] {
            QTRY_VERIFY(dlg->isVisible());
            caption = dlg->windowTitle();
            // Closing from inside the callback lets the trigger return; ok chooses between the
            // accept and the cancel path.
            inside(*dlg);
            (ok ? dlg->BtnOK : dlg->BtnCancel)->click();
        });
        trigger();
        // Stays empty when the callback never ran, for instance when the trigger does not open the
        // editor.
        return caption;
    }
    ProjectModel &model() { return *m_form->Model; }

private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // The main form is built over this folder, so the bitmap fonts and both templates must be
        // there before CreateMainForm.
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
        // A template written from a fresh model: the start-up regions.
        for (const QString &name : {u"newproject.dat"_s, u"newvproject.dat"_s}) {
            ProjectModel fresh(nullptr, nullptr);
            // The template gets the first scalable font family found, so the saved project names a
            // font present on the test machine.
            fresh.WorkFont.Name = ProgramFolder::FirstScalableFamily();
            QString error;
            QVERIFY2(ProjectMapping::SaveProjectFile(fresh, m_dir->filePath(name), FontSection(), &error),
                     qPrintable(error));
        }
        m_form = ProgramFolder::CreateMainForm(m_dir->path());
        QVERIFY(m_form);
        // The prompts are replaced so nothing blocks. Messages are swallowed, discarding always
        // answers yes, and the new-project dialog is never shown: it only fills its fields and
        // reports acceptance.
        m_form->ShowMessage = [](const QString &, QMessageBox::Icon) {};
        m_form->bitmapActions->Dialog()->AskDiscard = [] { return true; };
        m_form->RunNewProjectDialog = [this] {
            m_form->NewProject->SetHardwareIndex(0); // VFD 128 x 64
            m_form->NewProject->cbVertical->setChecked(false);
            m_form->NewProject->EtagenUpDown->setValue(5);
            return true;
        };
        // aNew runs the replaced dialog; the checks that follow confirm the project is open on the
        // Vfd128 model, which every later getter call relies on.
        m_form->aNew->trigger();
        QVERIFY(m_form->State->IsProjectOpen());
        QCOMPARE(model().Model(), DisplayModel::Vfd128);
    }
    void cleanup() { m_form.reset(); }

    // Checks that the three edit actions sit in LED2's popup menu, that the labels match with the
    // accelerator ampersands removed, and that BitBtn1 lives on the extended page.
    void places()
    {
        BitmapActions *a = m_form->bitmapActions;
        QVERIFY(a);
        const QList<QAction *> menu = m_form->FloorPage->PopupMenuLED2->actions();
        for (QAction *action : {a->aPfeileLaden, a->aStatischeBitmapLaden, a->aEtagenBitmapLaden})
            QVERIFY(menu.contains(action));
        QCOMPARE(QString(a->aPfeileLaden->text()).remove(u'&'), u"Pfeil-Bitmap editieren..."_s);
        QCOMPARE(QString(a->aStatischeBitmapLaden->text()).remove(u'&'), u"Logo-Bitmap editieren ..."_s);
        QCOMPARE(QString(a->aEtagenBitmapLaden->text()).remove(u'&'), u"Etagen-Bitmap editieren ..."_s);
        QVERIFY(a->BitBtn1);
        QCOMPARE(QString(a->BitBtn1->text()).remove(u'&'), u"Bitmap zuweisen ..."_s);
        // On the special-state page, just above "Bitmap entfernen".
        QCOMPARE(a->BitBtn1->parentWidget(), m_form->extendedPage->BitBtn2->parentWidget());
        // The editing actions follow their switches.
        QVERIFY(!a->aStatischeBitmapLaden->isEnabled());
        // The logo switch starts off, so its edit action starts disabled. Arrows start on:
        // triggering aPfeile turns them off and disables both editing and turning. The floor
        // bitmap switch starts off, like the logo.
        m_form->FloorPage->aStatischeBitmap->trigger();
        QVERIFY(a->aStatischeBitmapLaden->isEnabled());
        QVERIFY(a->aPfeileLaden->isEnabled());
        m_form->FloorPage->aPfeile->trigger();
        QVERIFY(!a->aPfeileLaden->isEnabled());
        QVERIFY(!a->aPfeileUmdrehen->isEnabled());
        QVERIFY(!a->aEtagenBitmapLaden->isEnabled());
        m_form->FloorPage->aEtagenBitmap->trigger();
        QVERIFY(a->aEtagenBitmapLaden->isEnabled());
    }

    /// The down arrow edited writes slot 0 of the main and small layout; Yes to the
    /// question makes the mirrored up arrow and shows it.
    void arrowAndOppositeArrow()
    {
        BitmapActions *a = m_form->bitmapActions;
        // The down arrow is chosen first, so the editor works on slot 0.
        m_form->FloorPage->ToolButtonArrowDown->click();
        QVERIFY(m_form->State->ArrowDown());
        int asked = 0;
        // Counts the question about making the opposite arrow; returning true answers yes.
        a->AskTurnArrow = [&] {
            ++asked;
            return true;
        };
        QSize size;
        // The stroke runs from cell (5, 2) to (30, 2) on row 2, which is 26 cells, the 26 lit
        // pixels checked below.
        const QString caption = whileEditing([&] { a->aPfeileLaden->trigger(); },
                                             [&](TBitmap_Dialog &d) {
                                                 size = QSize(d.Matrix().LEDCountX(), d.Matrix().LEDCountY());
                                                 d.Editor().ClearBitmap();
                                                 d.Editor().SetPen(true);
                                                 d.Editor().MouseDown(QPoint(5, 2));
                                                 d.Editor().MouseMove(QPoint(30, 2));
                                                 d.Editor().MouseUp(QPoint(30, 2));
                                             },
                                             true);
        QCOMPARE(size, QSize(38, 30));
        QCOMPARE(caption, u"Kelvra ORV-Editor - Pfeil Abwärts (38 x 30 Pixel)"_s);
        QCOMPARE(asked, 1);
        const QImage down = orNull(model().Arrow(DisplayModel::Vfd128, 0));
        QCOMPARE(down.size(), QSize(38, 30));
        QCOMPARE(lit(down), 26);
        // The pen stores a full red channel, so the drawn cell is white or at least red-lit.
        QCOMPARE(qRed(down.pixel(5, 2)), 255);
        // The small-font arrow is the main one scaled by nearest neighbour to 19 x 21.
        QCOMPARE(orNull(model().SmallArrow(DisplayModel::Vfd128, 0)), RegionEdit::ScaleNearest(down, 19, 21));
        // The opposite arrow: mirrored, made for the small font too, and shown.
        const QImage up = orNull(model().Arrow(DisplayModel::Vfd128, 1));
        QCOMPARE(up, BitmapEditor::FlipVertical(down));
        QCOMPARE(orNull(model().SmallArrow(DisplayModel::Vfd128, 1)), RegionEdit::ScaleNearest(up, 19, 21));
        // Making the opposite arrow also switches the direction to up and checks the up button.
        QVERIFY(!m_form->State->ArrowDown());
        QVERIFY(m_form->FloorPage->ToolButtonArrowUp->isChecked());
        QVERIFY(m_form->IsModified());
        // Both are steps of the history.
        m_form->Document->UndoStack().undo();
        QVERIFY(orNull(model().Arrow(DisplayModel::Vfd128, 1)) != up);
        QCOMPARE(orNull(model().Arrow(DisplayModel::Vfd128, 0)), down);
    }

    /// With floor text line 1 on, the preview blanks character row 0 over the arrow;
    /// the editors and the opposite arrow still work on the whole stored bitmap.
    void editorsStartFromStoredBitmaps_data()
    {
        // One row for each slot kind, with both arrow indices; floor 1 and special state 3 match
        // the rows selected in the test.
        QTest::addColumn<BitmapSlot>("slot");
        QTest::newRow("arrow up") << BitmapSlot::ArrowSlot(1);
        QTest::newRow("arrow down") << BitmapSlot::ArrowSlot(0);
        QTest::newRow("logo") << BitmapSlot::LogoSlot();
        QTest::newRow("floor") << BitmapSlot::FloorSlot(1);
        QTest::newRow("special state") << BitmapSlot::StateSlot(3);
    }
    void editorsStartFromStoredBitmaps()
    {
        QFETCH(BitmapSlot, slot);
        BitmapActions *a = m_form->bitmapActions;
        m_form->FloorPage->aStatischeBitmap->trigger();
        m_form->FloorPage->aEtagenBitmap->trigger();
        m_form->Document->ToggleTextLine(1);
        QVERIFY(model().ShowTextLines());
        m_form->State->SelectFloorRow(1);
        m_form->State->SelectSpecialRow(3);
        (slot == BitmapSlot::ArrowSlot(0) ? m_form->FloorPage->ToolButtonArrowDown
                                          : m_form->FloorPage->ToolButtonArrowUp)->click();
        // The stored bitmap has the slot's full target size, with every pixel lit in RGB but
        // transparent, so lit() counts width * height.
        const QSize size = slot.TargetSize(model());
        QImage stored(size, QImage::Format_ARGB32);
        stored.fill(0x00FFFFFFu);
        m_form->Document->SetSlotBitmap(slot, stored);
        if (slot.What == BitmapSlot::Kind::Arrow) {
            // The fault this guards against: the preview's arrow lacks its top rows.
            QImage shown;
            // Reads what LED2 shows in the arrow rectangle; fewer lit pixels than stored shows the
            // text line drew over part of it.
            m_form->FloorPage->LED2->core().GetBitmap(model().MainDisplay()->GetRect(u"PFEIL"_s), shown);
            QVERIFY(lit(shown) < lit(stored));
        }
        QImage start;
        const auto trigger = [&] {
            switch (slot.What) {
            case BitmapSlot::Kind::Arrow: a->aPfeileLaden->trigger(); break;
            case BitmapSlot::Kind::Logo: a->aStatischeBitmapLaden->trigger(); break;
            case BitmapSlot::Kind::Floor: a->aEtagenBitmapLaden->trigger(); break;
            case BitmapSlot::Kind::State: a->BitBtn1->click(); break;
            }
        };
        // Canceled so nothing changes; the editor's starting bitmap must still be the full stored
        // one, not the overlaid preview.
        whileEditing(trigger, [&](TBitmap_Dialog &d) { start = d.Editor().BGBitmap(); }, false);
        QCOMPARE(start.size(), size);
        QCOMPARE(lit(start), size.width() * size.height());
        if (slot.What != BitmapSlot::Kind::Arrow)
            return;
        a->aPfeileUmdrehen->trigger();
        // 1 - Index picks the other arrow, so turning arrow 0 makes arrow 1 and the reverse. It
        // too must be the full stored size and fully lit.
        const QImage made = orNull(model().Arrow(DisplayModel::Vfd128, 1 - slot.Index));
        QCOMPARE(made.size(), size);
        QCOMPARE(lit(made), size.width() * size.height());
    }

    void cancelRules()
    {
        BitmapActions *a = m_form->bitmapActions;
        // Both switches on and both slots filled with a 10 x 10 bitmap, so the two cancels act on
        // existing bitmaps.
        m_form->FloorPage->aStatischeBitmap->trigger();
        m_form->FloorPage->aEtagenBitmap->trigger();
        QImage some(10, 10, QImage::Format_ARGB32);
        some.fill(0x00FFFFFFu);
        const int row = m_form->State->CurrentFloorRow();
        m_form->Document->SetSlotBitmap(BitmapSlot::FloorSlot(row), some);
        m_form->Document->SetSlotBitmap(BitmapSlot::LogoSlot(), some);
        QString hint;
        // The floor editor is canceled after an inversion; AskDiscard from init answers yes, so it
        // closes.
        const QString caption = whileEditing([&] { a->aEtagenBitmapLaden->trigger(); },
                                             [&](TBitmap_Dialog &d) {
                                                 hint = d.BtnCancel->toolTip();
                                                 d.Editor().Invert();
                                             },
                                             false);
        // The caption names the floor number of the current row, followed by a space.
        QVERIFY(caption.startsWith(u"Kelvra ORV-Editor - Etagenbitmap (Etage="_s
                                   + QString::number(model().FloorNumber(row)) + u' '));
        QVERIFY(!hint.isEmpty());
        // Canceling the floor editor removed the floor bitmap, which the non-empty cancel tooltip
        // announced.
        QVERIFY(!model().FloorBitmap(DisplayModel::Vfd128, row));
        whileEditing([&] { a->aStatischeBitmapLaden->trigger(); }, [](TBitmap_Dialog &d) { d.Editor().Invert(); },
                     false);
        // Canceling the logo editor keeps the stored logo unchanged, and no hint remains on the
        // cancel button.
        QCOMPARE(orNull(model().Logo(DisplayModel::Vfd128)), some);
        QVERIFY(a->Dialog()->BtnCancel->toolTip().isEmpty());
    }

    void specialStateBitmap_data()
    {
        QTest::addColumn<bool>("bitmapsOnly");
        QTest::addColumn<QSize>("size");
        // With the text line shown, the special bitmap is 128 x 56; 8 rows of the 64 go to the
        // line. Bitmaps only uses the full 128 x 64.
        QTest::newRow("with text line") << false << QSize(128, 56);
        QTest::newRow("bitmaps only") << true << QSize(128, 64);
    }
    void specialStateBitmap()
    {
        QFETCH(bool, bitmapsOnly);
        QFETCH(QSize, size);
        BitmapActions *a = m_form->bitmapActions;
        // Switched only when the fresh project differs from the row's setting.
        if (model().SpecialBitmapsOnly() != bitmapsOnly)
            m_form->Document->SetSpecialBitmapsOnly(bitmapsOnly);
        m_form->State->SelectSpecialRow(3);
        // The remove button stays disabled while row 3 has no bitmap.
        QVERIFY(!m_form->extendedPage->BitBtn2->isEnabled());
        QSize shown;
        const QString caption = whileEditing([&] { a->BitBtn1->click(); },
                                             [&](TBitmap_Dialog &d) {
                                                 shown = QSize(d.Matrix().LEDCountX(), d.Matrix().LEDCountY());
                                                 // Clearing and then inverting lights every cell, so
                                                 // lit() must equal width * height of the stored
                                                 // bitmap.
                                                 d.Editor().ClearBitmap();
                                                 d.Editor().Invert();
                                             },
                                             true);
        QCOMPARE(shown, size);
        QVERIFY(caption.startsWith(u"Kelvra ORV-Editor - Sonderzeichen-Bitmap ("_s));
        QVERIFY(caption.endsWith(QString::number(size.width()) + u" x "_s + QString::number(size.height())
                                 + u" Pixel)"_s));
        const QImage stored = orNull(model().SpecialBitmap(DisplayModel::Vfd128, 3));
        QCOMPARE(stored.size(), size);
        QCOMPARE(lit(stored), size.width() * size.height());
        QVERIFY(m_form->extendedPage->BitBtn2->isEnabled());
        // Once a bitmap exists, the remove button is enabled and deletes it from the model.
        m_form->extendedPage->BitBtn2->click();
        QVERIFY(!model().SpecialBitmap(DisplayModel::Vfd128, 3));
    }

    void dateTimeLine()
    {
        // The UHR rectangle of the main display is where the date/time line is drawn on LED2.
        const TRect uhr = model().MainDisplay()->GetRect(u"UHR"_s);
        const LedMatrix &led2 = m_form->FloorPage->LED2->core();
        QImage line;
        QVERIFY(model().ShowDateTime());
        // A new project starts with date/time on; switching it off must blank that rectangle at
        // once.
        m_form->FloorPage->aDatumUhrzeit->trigger();
        QVERIFY(!model().ShowDateTime());
        led2.GetBitmap(uhr, line);
        QCOMPARE(lit(line), 0);
        m_form->FloorPage->aDatumUhrzeit->trigger();
        QVERIFY(model().ShowDateTime());
        // Drawn at once, without waiting for the clock's tick.
        led2.GetBitmap(uhr, line);
        QVERIFY(lit(line) > 0);
    }
};

QTEST_MAIN(TestBitmapActions)
#include "test_bitmapactions.moc"
