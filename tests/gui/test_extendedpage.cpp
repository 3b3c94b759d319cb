// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Erweiterte Einstellungen" and the simulation page's lists on the real
// widgets of a main window: the special-state grid with its live preview, texts without
// bitmaps, the removal button, region drags on the small-font matrix, the options tab
// (floor count, month names, fonts in project files, number of colours, plain options)
// and what the page changes do. Every window works on a temporary program folder.
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "display/regionedit.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "gui/programfolder.h"
#include "ledmatrix/ledmatrix.h"
#include "pages/extendedpage.h"
#include "pages/pagecontext.h"
#include "pages/simulationpage.h"
#include "preview/preview.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "text/userfont.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// Lit pixels (any colour bit set) of \a raster inside \a r (clipped to the raster).
int litIn(const QImage &raster, const TRect &r)
{
    // Counts pixels by scanning only the part of the rectangle that lies on the raster. The
    // rectangle's Left/Top/Right/Bottom are inclusive, so (−3, 0, 5, 0) on a 4-pixel-wide raster
    // checks x = 0..3 of row 0. A rectangle lying wholly off the raster gives empty loops and 0.
    int n = 0;
    for (int y = qMax(0, r.Top); y <= qMin(raster.height() - 1, r.Bottom); ++y) {
        // Each scan line is read as 32-bit words, so the raster must store 32 bits per pixel, like
        // the ARGB32 images these tests build.
        const auto *line = reinterpret_cast<const quint32 *>(raster.constScanLine(y));
        // Only the colour bits count because the mask drops alpha. The tests' lit value 0x00FFFFFF
        // counts even though its alpha is zero, and opaque black 0xFF000000 does not.
        for (int x = qMax(0, r.Left); x <= qMin(raster.width() - 1, r.Right); ++x)
            n += (line[x] & 0x00FFFFFFu) != 0;
    }
    return n;
}

int litAll(const QImage &raster)
{
    // The whole raster as an inclusive rectangle: a 128 x 64 raster becomes (0, 0, 127, 63).
    return litIn(raster, TRect(0, 0, raster.width() - 1, raster.height() - 1));
}

/// A white-on-black raster with a lit block in its top rows and a lit left column.
QImage patternBitmap(int w, int h)
{
    // Filling with 0 gives every pixel zero alpha and zero colour, so unlit pixels read as dark in
    // litIn.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0u);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Three overlapping shapes light a pixel: the top-left block (rows below h/4, columns
            // below w/2), column 0, and every diagonal where x + y is a multiple of 7. For 8 x 8
            // the block covers rows 0..1 and columns 0..3. The image is neither symmetric top to
            // bottom nor blank, so a mirrored copy differs from it.
            const bool lit = (y < h / 4 && x < w / 2) || x == 0 || (x + y) % 7 == 0;
            // The lit value keeps alpha at zero, matching the white that litIn and the model's
            // bitmaps are compared against.
            line[x] = lit ? 0x00FFFFFFu : 0u;
        }
    }
    return img;
}

/// Types \a text into \a widget one key at a time, letters beyond ASCII included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // ASCII goes through keyClick, which derives the key from the character. Other characters,
        // such as umlauts, are sent as a click whose key code is the uppercase form's code point
        // and whose text is the character itself. For 'ä' that means the key of 'Ä' with text "ä",
        // which is what the memo and cell editors read.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

/// Runs the event loop until it has been idle at least once.
void spinIdle()
{
    // A local loop ended by a 20 ms single shot lets posted events and zero-delay timers run
    // without touching the test's own loop. The removal button test relies on this for enablement
    // that is updated only once the window is idle.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The page alone, without a main window: a document with a new LCD project, the
/// previews drawing on the page's matrices (and a floor matrix of the test's own) and
/// the settings the page reads, all in the context the page is made with.
struct PageOnly
{
    // The bitmap fonts loaded in open. The model is given pointers to them, so they must live as
    // long as Document.
    TUserFont Font1;
    TUserFont Font2;
    // Declared before Previews because members are built in declaration order and Previews is
    // built from Document's model and state.
    ProjectDocument Document;
    ProgramSettings Settings;
    QString ExternalEditor;
    // The page gets a pointer to this through Context, so the page reads and writes this value and
    // not a copy.
    int ColorCount = 1;
    // A floor matrix owned by the test, handed to the previews in open where a main window would
    // pass its own.
    LedMatrix FloorMatrix;
    Preview Previews{Document.Model(), Document.State()};
    // Holds only pointers into this struct's other members. It is filled in open before the page
    // is made from it.
    PageContext Context;
    // Declared last so it is destroyed first, before the context, previews and document it points
    // into.
    std::unique_ptr<ExtendedPage> Page;

    /// \a folder holds the bitmap fonts and the template.
    bool open(const QString &folder)
    {
        // Both fonts must load; if either fails, open returns false before any page exists.
        QString error;
        if (!Font1.LoadFromFile(folder + u"/terminal1.fnt"_s, &error)
            || !Font2.LoadFromFile(folder + u"/terminal2.fnt"_s, &error))
            return false;
        Document.Model().SetUserFonts(&Font1, &Font2);
        Document.Model().WorkFont.Name = ProgramFolder::FirstScalableFamily();
        Document.Model().WorkFont.Color = 0xFFFFFF;
        Context.Document = &Document;
        Context.Model = &Document.Model();
        Context.State = &Document.State();
        Context.Previews = &Previews;
        Context.Settings = &Settings;
        Context.ExternalEditor = &ExternalEditor;
        Context.ColorCount = &ColorCount;
        // The page is created only after every pointer in Context is set, because it is made from
        // the context.
        Page = std::make_unique<ExtendedPage>(Context);
        // Must follow the page's creation: the previews draw on the page's own LED3 and LED4
        // matrices, which exist only once the page does.
        Previews.SetMatrices(&FloorMatrix, &Page->LED3->core(), &Page->LED4->core());
        // The project is made from the template that init writes. Failure returns false, leaving
        // the page unconnected.
        if (!Document.NewFromTemplate(folder + u"/newproject.dat"_s, 5, 1, false).Ok)
            return false;
        // Connected only once the document holds the new project, so the page's first sync sees
        // the template's states and texts.
        Page->ConnectModel();
        Page->show();
        // The result of open is whether the page actually appeared; callers check it with QVERIFY.
        return QTest::qWaitForWindowExposed(Page.get());
    }
};

} // namespace

// Each slot gets a fresh temporary program folder from init. Windows built with newForm report
// their messages into m_messages, which the tests count and compare.
class TestExtendedPage : public QObject
{
    Q_OBJECT

private:
    // Recreated for every test in init. reset deletes the previous folder object, and
    // QTemporaryDir removes its folder when destroyed, so no test sees another's files.
    QScopedPointer<QTemporaryDir> m_dir;
    // Messages of every form made by newForm. Tests clear it right before the step whose warnings
    // they count.
    QStringList m_messages;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Returns null when the program folder cannot yield a window. Messages are collected instead
    // of shown, and the unsaved-changes question always answers Discard, so no test blocks on a
    // modal box.
    std::unique_ptr<TMainForm> newForm()
    {
        auto form = ProgramFolder::CreateMainForm(m_dir->path());
        if (!form)
            return nullptr;
        form->ShowMessage = [this](const QString &text) { m_messages << text; };
        form->AskSaveChanges = [] { return TMainForm::SaveAnswer::Discard; };
        return form;
    }

    /// A window with a new LCD project of \a floors floors, shown.
    std::unique_ptr<TMainForm> openForm(int floors = 5, int hardware = 1)
    {
        // The new-project dialog is replaced by a lambda that sets hardware, orientation and floor
        // count on the real dialog. Triggering aNew then creates the project without any user
        // input.
        auto form = newForm();
        if (!form)
            return nullptr;
        TMainForm *f = form.get();
        f->RunNewProjectDialog = [f, floors, hardware] {
            f->NewProject->SetHardwareIndex(hardware);
            f->NewProject->cbVertical->setChecked(false);
            f->NewProject->EtagenUpDown->setValue(floors);
            return true;
        };
        f->aNew->trigger();
        f->show();
        // A window that is not exposed only logs a warning; the test goes on and its own checks
        // decide.
        if (!QTest::qWaitForWindowExposed(f))
            qWarning("window not exposed");
        return form;
    }

    // The outer page is selected before the inner tab, so the extended page is current when its
    // tab changes. processEvents lets the page-change handlers run before the caller looks.
    void showTab(TMainForm &form, QWidget *tab)
    {
        form.MainPageControl->setCurrentWidget(form.TabSheetErweitert);
        form.PageControlErweitert->setCurrentWidget(tab);
        QCoreApplication::processEvents();
    }

    /// The centre of LED \a led on \a matrix, in control pixels.
    static QPoint ledCentre(const TLEDMATRIX *matrix, const TDisplay &layout, QPoint led)
    {
        // Pixels per LED come from integer division of the control's size by the layout's LED
        // count. With 512 pixels across and 128 LEDs, px = 4 and LED 10 has its centre at x = 10 *
        // 4 + 2 = 42.
        const int px = matrix->width() / layout.Width;
        const int py = matrix->height() / layout.Height;
        return QPoint(led.x() * px + px / 2, led.y() * py + py / 2);
    }

    /// Drags on \a matrix from LED \a from to LED \a to with the left button.
    static void dragLeds(TLEDMATRIX *matrix, const TDisplay &layout, QPoint from, QPoint to)
    {
        const QPoint a = ledCentre(matrix, layout, from);
        const QPoint b = ledCentre(matrix, layout, to);
        // Press, a move to the midpoint, a move to the end, then release: the matrix sees more
        // than one move event between press and release, as in a real drag.
        QTest::mousePress(matrix, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(matrix, (a + b) / 2);
        QTest::mouseMove(matrix, b);
        QTest::mouseRelease(matrix, Qt::LeftButton, Qt::NoModifier, b);
    }

private Q_SLOTS:
    // Runs before every test. It copies the bitmap fonts and writes newproject.dat from a default
    // model, with a scalable font family of this machine as the work font. That file is the
    // template PageOnly::open builds its project from.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
        ProjectModel model(nullptr, nullptr);
        model.WorkFont.Name = ProgramFolder::FirstScalableFamily();
        QString error;
        QVERIFY2(ProjectMapping::SaveProjectFile(model, path(u"newproject.dat"_s), FontSection(), &error),
                 qPrintable(error));
        m_messages.clear();
    }

    void gridShowsTheStatesAndTheirTexts()
    {
        // The page is used alone here, so the grid's German captions come straight from the
        // program without a translator.
        PageOnly h;
        QVERIFY(h.open(m_dir->path()));
        QTableWidget *grid = h.Page->sgSonder;
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), u"Zustand"_s);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), u"Anzeigetext"_s);
        QCOMPARE(grid->columnWidth(0), 87);
        QCOMPARE(grid->columnWidth(1), 107);
        QCOMPARE(grid->item(0, 0)->text(), u"Überlast"_s);
        QCOMPARE(grid->item(9, 0)->text(), u"Custom"_s);
        QVERIFY(!(grid->item(3, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid->item(3, 1)->flags() & Qt::ItemIsEditable);
        // The grid follows the model, e.g. texts read from a project.
        h.Document.Model().SetSpecialText(7, u"Voll!"_s);
        // A change made on the model alone updates the cell; the next step shows that only a
        // change through the document also moves the selection.
        QCOMPARE(grid->item(6, 1)->text(), u"Voll!"_s);
        // An edit of a text selects its row.
        h.Document.SetSpecialText(7, u"Voll!!"_s);
        QCOMPARE(grid->item(6, 1)->text(), u"Voll!!"_s);
        QCOMPARE(grid->currentRow(), 6);
    }

    void typingRedrawsThePreviewAtEveryKeystroke()
    {
        PageOnly h;
        QVERIFY(h.open(m_dir->path()));
        ExtendedPage *page = h.Page.get();
        page->PageControlErweitert->setCurrentWidget(page->TabSheetSonderzeichen);
        QTableWidget *grid = page->sgSonder;
        ProjectModel &m = h.Document.Model();
        EditorState *state = &h.Document.State();

        // Row 2 is selected; an editor is opened on row 4 and typed into.
        grid->setCurrentCell(1, 1);
        QCOMPARE(state->CurrentSpecialRow(), 2);
        grid->edit(grid->model()->index(3, 1));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);

        // A deep copy, so later drawing into the live raster cannot change the reference it is
        // compared with.
        QImage previous = page->LED3->core().contentRaster().copy();
        LedMatrix scratch;
        QString typed;
        for (const QChar c : u"Feuer!"_s) {
            QTest::keyClicks(editor, QString(c));
            typed += c;
            // Each keystroke reaches the model at once, without the editor being committed, and
            // selects the edited state.
            QCOMPARE(m.SpecialText(4), typed);
            QCOMPARE(state->CurrentSpecialRow(), 4);
            const QImage now = page->LED3->core().contentRaster().copy();
            QVERIFY2(now != previous, qPrintable(typed));
            // What is shown is the state's preview with the text typed so far.
            Preview::RenderSpecialState(m, *state, 4, scratch);
            QCOMPARE(now, scratch.contentRaster());
            previous = now;
        }
        QCOMPARE(grid->currentRow(), 3);
        QVERIFY(h.Document.IsModified());

        // Committing the open editor leaves the text in its cell.
        page->CommitCellEdit();
        // After the commit the cell editor is either gone or hidden.
        QVERIFY(!grid->viewport()->findChild<QLineEdit *>() || !grid->viewport()->findChild<QLineEdit *>()->isVisible());
        QCOMPARE(grid->item(3, 1)->text(), u"Feuer!"_s);
        QCOMPARE(m.SpecialText(4), u"Feuer!"_s);

        // The usual way: a key on the current cell starts editing with that key.
        grid->setCurrentCell(4, 1);
        grid->setFocus();
        QTest::keyClick(grid, 'A');
        QCOMPARE(m.SpecialText(5), u"A"_s);
        QWidget *cellEditor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(cellEditor));
        QTest::keyClick(cellEditor, 'b');
        QCOMPARE(m.SpecialText(5), u"Ab"_s);
        QCOMPARE(state->CurrentSpecialRow(), 5);
        Preview::RenderSpecialState(m, *state, 5, scratch);
        QCOMPARE(page->LED3->core().contentRaster(), scratch.contentRaster());
    }

    /// A special-state text takes at most the 21 characters a project stores while it
    /// is typed; what was refused never reaches the project.
    void specialTextLength_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("fire warning") << u"FEUER - Aufzug nicht benutzen"_s << u"FEUER - Aufzug nicht "_s;
        QTest::newRow("21 characters") << u"Ausser Betrieb bis 12"_s << u"Ausser Betrieb bis 12"_s;
        QTest::newRow("22 characters") << u"Ausser Betrieb bis 12."_s << u"Ausser Betrieb bis 12"_s;
        QTest::newRow("umlauts count once") << u"Überlast: Fahrgäste ÄÖÜ"_s << u"Überlast: Fahrgäste Ä"_s;
        QTest::newRow("short") << u"Brand"_s << u"Brand"_s;
    }

    void specialTextLength()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // A check on the data rows themselves: kept is never longer than the limit and never
        // shorter than what was typed below it.
        QCOMPARE(kept.size(), qMin<qsizetype>(typed.size(), ProjectModel::MaxTextLength));
        PageOnly h;
        QVERIFY(h.open(m_dir->path()));
        ExtendedPage *page = h.Page.get();
        page->PageControlErweitert->setCurrentWidget(page->TabSheetSonderzeichen);
        QTableWidget *grid = page->sgSonder;
        grid->setCurrentCell(3, 1);
        grid->edit(grid->model()->index(3, 1));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        // Typing goes through typeText so the umlaut rows reach the editor as real key events.
        typeText(editor, typed);
        QCOMPARE(QString(editor->text()).remove(u'&'), kept);
        QCOMPARE(h.Document.Model().SpecialText(4), kept);
        page->CommitCellEdit();
        QCOMPARE(grid->item(3, 1)->text(), kept);
        QCOMPARE(h.Document.Model().SpecialText(4), kept);

        // What the cell shows is what the project file holds.
        const QString file = path(u"p.orv"_s);
        QString error;
        QVERIFY2(ProjectMapping::SaveProjectFile(h.Document.Model(), file, FontSection(), &error), qPrintable(error));
        ProjectModel reread(nullptr, nullptr);
        QVERIFY(ProjectMapping::OpenProjectFile(reread, file, ProjectApplyOptions()).Ok);
        // Compared trimmed: in the "fire warning" row the cell keeps "FEUER - Aufzug nicht " but
        // the reread text is expected without its trailing space.
        QCOMPARE(reread.SpecialText(4), kept.trimmed());
    }

    // The text is hidden only when the option is on and the state has a bitmap; with no bitmap the
    // text shows whatever the option says.
    void specialBitmapsOnly_data()
    {
        QTest::addColumn<bool>("bitmapsOnly");
        QTest::addColumn<bool>("withBitmap");
        QTest::addColumn<bool>("textShown");
        QTest::newRow("bitmap and text") << false << true << true;
        QTest::newRow("bitmap only") << true << true << false;
        QTest::newRow("no bitmap, option on: text") << true << false << true;
        QTest::newRow("no bitmap, option off: text") << false << false << true;
    }

    void specialBitmapsOnly()
    {
        QFETCH(bool, bitmapsOnly);
        QFETCH(bool, withBitmap);
        QFETCH(bool, textShown);
        auto form = openForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        ExtendedPage *page = form->extendedPage;
        const TDisplay &sonder = *m.SonderDisplay();
        // A bitmap lit in its top quarter only, so the text line below stays its own.
        QImage bitmap(sonder.Width, sonder.Height, QImage::Format_ARGB32);
        bitmap.fill(0u);
        for (int y = 0; y < sonder.Height / 4; ++y)
            for (int x = 0; x < sonder.Width / 2; ++x)
                bitmap.setPixel(x, y, 0x00FFFFFFu);
        if (withBitmap)
            m.SetSpecialBitmap(m.Model(), 4, bitmap);
        m.SetSpecialText(4, u"Brandfall"_s);

        showTab(*form, form->TabSheetOptionen);
        // The click turns the option on from its off state in a new project, as the following
        // comparison expects.
        if (bitmapsOnly)
            QTest::mouseClick(page->CBSZOhneText, Qt::LeftButton);
        QCOMPARE(m.SpecialBitmapsOnly(), bitmapsOnly);
        // Clicking the box must not leave focus on it.
        QVERIFY(!page->CBSZOhneText->hasFocus());
        showTab(*form, form->TabSheetSonderzeichen);
        // Selecting row 0 first forces a real change of row, so the preview is redrawn for row 3.
        page->sgSonder->setCurrentCell(0, 1);
        page->sgSonder->setCurrentCell(3, 1);

        const QImage &content = form->LED3->core().contentRaster();
        // Rows of text are Height / Rows LEDs tall. The text row checked starts at the eighth of
        // them and runs to the bottom of the display.
        const int glyphHeight = sonder.Height / sonder.Rows;
        const TRect textRow(0, 7 * glyphHeight, sonder.Width - 1, sonder.Height - 1);
        const TRect block(0, 0, sonder.Width / 2 - 1, sonder.Height / 4 - 1);
        QCOMPARE(litIn(content, textRow) > 0, textShown);
        // Every LED of the block lit means the bitmap was drawn. For a 128 x 64 layout the block
        // is 64 x 16 = 1024 LEDs.
        QCOMPARE(litIn(content, block) == block.Width() * block.Height(), withBitmap);
    }

    void removeButtonFollowsTheBitmap()
    {
        auto form = openForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        ExtendedPage *page = form->extendedPage;
        showTab(*form, form->TabSheetSonderzeichen);
        page->sgSonder->setCurrentCell(0, 1);
        spinIdle();
        // In a new project state 1 (row 0) has no bitmap, so removal is disabled.
        QVERIFY(!page->BitBtn2->isEnabled());
        QCOMPARE(QString(page->BitBtn2->text()).remove(u'&'), u"Bitmap entfernen"_s);

        // Any action storing a bitmap enables the button once the window is idle.
        const TDisplay &sonder = *m.SonderDisplay();
        // Bitmaps for state 1 are stored for the current display model and for Vfd128, straight on
        // the model with no button involved.
        m.SetSpecialBitmap(m.Model(), 1, patternBitmap(sonder.Width, sonder.Height));
        m.SetSpecialBitmap(DisplayModel::Vfd128, 1, patternBitmap(128, 64));
        spinIdle();
        // After idle the button reflects the current row's bitmap; the row changes that follow
        // update it at once, without waiting for idle.
        QVERIFY(page->BitBtn2->isEnabled());
        page->sgSonder->setCurrentCell(1, 1);
        QVERIFY(!page->BitBtn2->isEnabled());
        page->sgSonder->setCurrentCell(0, 1);
        QVERIFY(page->BitBtn2->isEnabled());
        form->Previews->PreviewSonderzeichenOut(1, true);
        // With the pattern drawn, more LEDs are lit than one line across the display holds.
        QVERIFY(litAll(form->LED3->core().contentRaster()) > sonder.Width);

        // Storing the bitmaps on the model did not mark the project modified; the removal click
        // below does.
        QVERIFY(!form->IsModified());
        QTest::mouseClick(page->BitBtn2, Qt::LeftButton);
        QVERIFY(!m.SpecialBitmap(m.Model(), 1));
        // Removal affects only the current display model; the Vfd128 bitmap stored above survives.
        QVERIFY(m.SpecialBitmap(DisplayModel::Vfd128, 1)); // other models keep theirs
        QVERIFY(!page->BitBtn2->isEnabled());
        QVERIFY(form->IsModified());
        // The preview shows the text alone again.
        LedMatrix scratch;
        Preview::RenderSpecialState(m, *form->State, 1, scratch);
        QCOMPARE(form->LED3->core().contentRaster(), scratch.contentRaster());

        // Another display model has its own bitmaps: the button follows the choice.
        QTest::mouseClick(form->RB_VFD1, Qt::LeftButton);
        QCOMPARE(m.Model(), DisplayModel::Vfd128);
        QVERIFY(page->BitBtn2->isEnabled());
    }

    void scaleNearest_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<quint32>>("expected"); // row by row; empty: null result
        // Pixel values 1..4 with zero alpha make each output pixel's source obvious.
        QImage two(2, 2, QImage::Format_ARGB32);
        two.setPixel(0, 0, 1u);
        two.setPixel(1, 0, 2u);
        two.setPixel(0, 1, 3u);
        two.setPixel(1, 1, 4u);
        QImage three(3, 1, QImage::Format_ARGB32);
        three.setPixel(0, 0, 0x00FFFFFFu);
        three.setPixel(1, 0, 0u);
        three.setPixel(2, 0, 0xFF00FF00u);
        // The expected rows match taking source column x * 2 / 3 rounded down: output columns 0,
        // 1, 2 take source 0, 0, 1, giving 1 1 2 per row. Rows follow the same rule: 0, 0, 1.
        QTest::newRow("enlarge 2x2 to 3x3") << two << QSize(3, 3)
                                            << QList<quint32>{1, 1, 2, 1, 1, 2, 3, 3, 4};
        // Shrinking 3 to 2: output x = 1 takes source 1 * 3 / 2 = 1, the 0 pixel, so the third
        // pixel is dropped.
        QTest::newRow("shrink 3x1 to 2x1") << three << QSize(2, 1) << QList<quint32>{0x00FFFFFFu, 0u};
        // At the same size every 32-bit value comes back unchanged, alpha included, as 0xFF00FF00
        // shows.
        QTest::newRow("values kept") << three << QSize(3, 1)
                                     << QList<quint32>{0x00FFFFFFu, 0u, 0xFF00FF00u};
        // A null source and a zero dimension both give a null image, not a blank one.
        QTest::newRow("null source") << QImage() << QSize(4, 4) << QList<quint32>{};
        QTest::newRow("empty size") << two << QSize(0, 3) << QList<quint32>{};
    }

    void scaleNearest()
    {
        QFETCH(QImage, source);
        QFETCH(QSize, size);
        QFETCH(QList<quint32>, expected);
        // pixel() returns the whole 32-bit value, so alpha is compared as well as colour.
        const QImage out = RegionEdit::ScaleNearest(source, size.width(), size.height());
        if (expected.isEmpty()) {
            QVERIFY(out.isNull());
            return;
        }
        QCOMPARE(out.size(), size);
        QList<quint32> got;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                got << out.pixel(x, y);
        QCOMPARE(got, expected);
    }

    void endOfSmallFontDrag_data()
    {
        // Rectangles as (Left, Top, Right, Bottom); an empty list: region absent / no drag.
        using R = QList<int>;
        QTest::addColumn<R>("txt1");
        QTest::addColumn<R>("txt2");
        QTest::addColumn<bool>("withTxt3");
        QTest::addColumn<QString>("dragged"); // empty: nothing is being dragged
        QTest::addColumn<R>("draggedTo");
        QTest::addColumn<R>("expected1");
        QTest::addColumn<R>("expected2");
        QTest::addColumn<R>("expected3");
        // Rule traced: TXT2 moved to (45, 5, 60, 30), 16 x 26. TXT1 keeps Left 0 and takes TXT2's
        // Top and size, giving (0, 5, 15, 30). TXT3 keeps that size with Left at 0 + (45 − 0) / 2
        // = 22.
        QTest::newRow("TXT2 dragged") << R{0, 0, 44, 55} << R{45, 0, 89, 55} << true << u"TXT2"_s
                                      << R{45, 5, 60, 30} << R{0, 5, 15, 30} << R{45, 5, 60, 30}
                                      << R{22, 5, 37, 30};
        // With TXT1 dragged, TXT2 keeps Left 45 and takes TXT1's Top and size, (45, 2, 65, 40).
        // TXT3 starts at 10 + (45 − 10) / 2 = 27.
        QTest::newRow("TXT1 dragged") << R{0, 0, 44, 55} << R{45, 0, 89, 55} << true << u"TXT1"_s
                                      << R{10, 2, 30, 40} << R{10, 2, 30, 40} << R{45, 2, 65, 40}
                                      << R{27, 2, 47, 40};
        // Half of -35 is -17: the division truncates toward zero.
        QTest::newRow("TXT2 left of TXT1") << R{50, 0, 70, 20} << R{15, 0, 35, 20} << true << u"TXT1"_s
                                           << R{50, 0, 70, 20} << R{50, 0, 70, 20} << R{15, 0, 35, 20}
                                           << R{33, 0, 53, 20};
        // Without TXT3 only the pair is aligned, and its expected rectangle is left empty.
        QTest::newRow("without TXT3") << R{0, 0, 44, 55} << R{45, 0, 89, 55} << false << u"TXT2"_s
                                      << R{45, 1, 50, 9} << R{0, 1, 5, 9} << R{45, 1, 50, 9} << R{};
        // PFEIL has no partner: every text region keeps its SavedRect equal to the rectangle it
        // was added with, though the drag still ends.
        QTest::newRow("PFEIL dragged: no partner") << R{0, 0, 44, 55} << R{45, 0, 89, 55} << true
                                                   << u"PFEIL"_s << R{95, 0, 120, 20} << R{0, 0, 44, 55}
                                                   << R{45, 0, 89, 55} << R{22, 0, 66, 55};
        // With nothing dragged the function reports false and every SavedRect stays as added.
        QTest::newRow("nothing dragged") << R{0, 0, 44, 55} << R{45, 0, 89, 55} << true << QString() << R{}
                                         << R{0, 0, 44, 55} << R{45, 0, 89, 55} << R{22, 0, 66, 55};
    }

    void endOfSmallFontDrag()
    {
        using R = QList<int>;
        QFETCH(R, txt1);
        QFETCH(R, txt2);
        QFETCH(bool, withTxt3);
        QFETCH(QString, dragged);
        QFETCH(R, draggedTo);
        QFETCH(R, expected1);
        QFETCH(R, expected2);
        QFETCH(R, expected3);
        const auto rect = [](const R &r) { return TRect(r.at(0), r.at(1), r.at(2), r.at(3)); };
        // The region positions in the data rows assume this 128 x 64 LED layout.
        TDisplay layout(u"Klein"_s, 128, 64);
        layout.AddRect(u"TXT1"_s, QString(), rect(txt1), true);
        layout.AddRect(u"TXT2"_s, QString(), rect(txt2), true);
        if (withTxt3)
            layout.AddRect(u"TXT3"_s, QString(), TRect(22, 0, 66, 55), false);
        layout.AddRect(u"PFEIL"_s, QString(), TRect(92, 0, 110, 20), true);
        // A default drag means nothing is being dragged, the case of the last data row.
        RegionDrag drag;
        if (!dragged.isEmpty()) {
            TDisplayRect *d = layout.FindRect(dragged);
            // The drag names its region by index into Rects, so the dragged region's index is
            // found by comparing pointers.
            for (size_t i = 0; i < layout.Rects.size(); ++i)
                if (layout.Rects[i].get() == d)
                    drag.Region = int(i);
            drag.Mode = RegionDrag::Move;
            // Setting Rect directly stands for where the drag left the region. SavedRect is not
            // touched here, so the expected values prove EndSmallFontDrag writes them.
            d->Rect = rect(draggedTo);
        }

        // Returns true exactly when a drag was under way, and either way leaves no region being
        // dragged.
        QCOMPARE(RegionEdit::EndSmallFontDrag(layout, drag, nullptr), !dragged.isEmpty());
        QVERIFY(!drag.Dragged(layout));
        QCOMPARE(layout.FindRect(u"TXT1"_s)->SavedRect, rect(expected1));
        QCOMPARE(layout.FindRect(u"TXT2"_s)->SavedRect, rect(expected2));
        if (withTxt3)
            QCOMPARE(layout.FindRect(u"TXT3"_s)->SavedRect, rect(expected3));
        if (!dragged.isEmpty())
            QCOMPARE(layout.FindRect(dragged)->SavedRect, rect(draggedTo));
    }

    void dragOfTxt2AlignsItsPartners()
    {
        auto form = openForm();
        QVERIFY(form);
        showTab(*form, form->TabSheetKleinerFont);
        ProjectModel &m = *form->Model;
        TDisplay &klein = *m.KleinDisplay();
        QCOMPARE(klein.Matrix, &form->LED4->core());
        const TRect t1 = klein.FindRect(u"TXT1"_s)->Rect;
        const TRect t2 = klein.FindRect(u"TXT2"_s)->Rect;
        // TXT2 must start larger than 12 x 20 so the drag below shrinks it.
        QVERIFY(t2.Width() > 12 && t2.Height() > 20);

        // Bottom-right corner of "TXT2" dragged until the region is 12 x 20 LEDs.
        const QPoint from(t2.Right - 1, t2.Bottom - 1);
        // The corner moves by the pointer's offset. The right edge goes from Right by (Left + 10)
        // − (Right − 1) to Left + 11, and the bottom likewise to Top + 19, which is 12 x 20 LEDs.
        const QPoint to(t2.Left + 10, t2.Top + 18);
        dragLeds(form->LED4, klein, from, to);

        const TRect expected2(t2.Left, t2.Top, t2.Left + 11, t2.Top + 19);
        QCOMPARE(klein.FindRect(u"TXT2"_s)->SavedRect, expected2);
        // TXT1 keeps its Left and takes TXT2's Top and new size, as in endOfSmallFontDrag.
        QCOMPARE(klein.FindRect(u"TXT1"_s)->SavedRect, TRect(t1.Left, t2.Top, t1.Left + 11, t2.Top + 19));
        const int mid = t1.Left + (t2.Left - t1.Left) / 2;
        const TDisplayRect *t3 = klein.FindRect(u"TXT3"_s);
        QCOMPARE(t3->SavedRect, TRect(mid, t2.Top, mid + 11, t2.Top + 19));
        QVERIFY(!t3->Active);
        // Release ended the drag, restored the arrow cursor and marked the project modified.
        QVERIFY(form->extendedPage->Drag().Dragged(klein) == nullptr);
        QCOMPARE(form->LED4->core().Cursor(), LedMatrix::CursorShape::Arrow);
        QVERIFY(form->IsModified());
        // The preview was redrawn with the regions framed.
        QVERIFY(litAll(form->LED4->core().markRaster()) > 0);
    }

    void resizedArrowRegionRescalesTheSmallArrows_data()
    {
        QTest::addColumn<bool>("mainUp");
        QTest::addColumn<bool>("smallUp");
        QTest::newRow("both main arrows") << true << true;
        QTest::newRow("no main up arrow: blank of the new size") << false << true;
        QTest::newRow("no small up arrow: stays empty") << true << false;
    }

    void resizedArrowRegionRescalesTheSmallArrows()
    {
        QFETCH(bool, mainUp);
        QFETCH(bool, smallUp);
        auto form = openForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        const DisplayModel dm = m.Model();
        // The main arrows are made at the main display's PFEIL size. The up arrow is the vertical
        // mirror of the down one, so the two differ and their rescaled copies can be told apart.
        const TRect mainArrow = m.MainDisplay()->FindRect(u"PFEIL"_s)->Rect;
        const QImage down = patternBitmap(mainArrow.Width(), mainArrow.Height());
        const QImage up = down.mirrored(false, true);
        m.SetArrow(dm, 0, down);
        m.SetArrow(dm, 1, mainUp ? up : QImage());
        TDisplay &klein = *m.KleinDisplay();
        const TRect p = klein.FindRect(u"PFEIL"_s)->Rect;
        // The small arrows start at the small layout's PFEIL size; an absent one is stored as a
        // null image.
        m.SetSmallArrow(dm, 0, patternBitmap(p.Width(), p.Height()));
        m.SetSmallArrow(dm, 1, smallUp ? patternBitmap(p.Width(), p.Height()) : QImage());

        showTab(*form, form->TabSheetKleinerFont);
        // The drag offset of (−5, −7) LEDs moves the bottom-right corner to (Right − 5, Bottom −
        // 7).
        dragLeds(form->LED4, klein, QPoint(p.Right - 1, p.Bottom - 1), QPoint(p.Right - 6, p.Bottom - 8));
        const TRect n = klein.FindRect(u"PFEIL"_s)->SavedRect;
        QCOMPARE(n, TRect(p.Left, p.Top, p.Right - 5, p.Bottom - 7));

        const QImage *small0 = m.SmallArrow(dm, 0);
        QVERIFY(small0);
        // The new small down arrow is the main down arrow scaled to the new size, not the old
        // small arrow.
        QCOMPARE(*small0, RegionEdit::ScaleNearest(down, n.Width(), n.Height()));
        const QImage *small1 = m.SmallArrow(dm, 1);
        // A small arrow that was absent stays absent; one that existed is remade at the new size,
        // blank when there is no main arrow to scale.
        if (!smallUp) {
            QVERIFY(!small1);
        } else {
            QVERIFY(small1);
            QCOMPARE(small1->size(), QSize(n.Width(), n.Height()));
            if (mainUp)
                QCOMPARE(*small1, RegionEdit::ScaleNearest(up, n.Width(), n.Height()));
            else
                QCOMPARE(litAll(*small1), 0);
        }
        // The main arrows stay as they were.
        QCOMPARE(*m.Arrow(dm, 0), down);
        QVERIFY(form->IsModified());
    }

    void simulationPageListsTheHallCalls_data()
    {
        QTest::addColumn<int>("floors");
        QTest::addColumn<int>("row");
        // row is a 1-based floor row; the list and the call index are 0-based, so row 3 is list
        // entry 2.
        QTest::newRow("5 floors, row 3") << 5 << 3;
        QTest::newRow("5 floors, bottom row") << 5 << 5;
        QTest::newRow("2 floors, top row") << 2 << 1;
    }

    void simulationPageListsTheHallCalls()
    {
        QFETCH(int, floors);
        QFETCH(int, row);
        auto form = openForm(floors);
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        form->State->SelectFloorRow(row);
        SimulationPage *sim = form->simulationPage;
        // The box is checked before the page is shown, and the test expects every state box
        // unchecked once the page has been shown.
        sim->CBBrandfall->setChecked(true);
        // The matrix is cleared so lit LEDs found later can only come from the page drawing the
        // current floor.
        form->LED1->core().ClearAll();

        form->MainPageControl->setCurrentWidget(form->TabSheetSimulation);
        QListWidget *calls = sim->CBAussenruf;
        QCOMPARE(calls->count(), floors);
        for (int i = 0; i < floors; ++i) {
            // There is one entry per floor, labelled from FloorLabel(1) down, and only the
            // selected floor's entry is checked.
            QCOMPARE(calls->item(i)->text(), m.FloorLabel(i + 1));
            QCOMPARE(calls->item(i)->checkState() == Qt::Checked, i == row - 1);
        }
        QCOMPARE(calls->currentRow(), row - 1);
        QCOMPARE(sim->CurrentCall(), row - 1);
        for (QCheckBox *box : sim->StateBoxes)
            QVERIFY(!box->isChecked());
        // Showing the simulation page puts the main display on LED1; the basic page puts it back
        // on LED2.
        QCOMPARE(form->MainDisplay->Matrix, &form->LED1->core());
        QCOMPARE(form->LED1->core().LEDCountX(), form->MainDisplay->Width);
        // The current floor is shown standing.
        QVERIFY(litAll(form->LED1->core().contentRaster()) > 0);

        form->MainPageControl->setCurrentWidget(form->TabSheetGrund);
        QCOMPARE(form->MainDisplay->Matrix, &form->LED2->core());
    }

    void stateBoxCaptions()
    {
        auto form = openForm();
        QVERIFY(form);
        const QStringList captions = {u"Ueberlast"_s, u"Sonderfahrt"_s, u"Ausser Betrieb"_s, u"Brandfall"_s,
                                      u"Feuerwehrfahrt"_s, u"Wartung"_s,
                                      u"Volllast"_s, u"Evakuierung"_s, u"Beladung"_s, u"Custom"_s};
        // Ten boxes in this order, with their accelerator marks removed before comparing.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(QString(form->simulationPage->StateBoxes[size_t(i)]->text()).remove(u'&'), captions.at(i));
    }

    void settingsActionDoesNotRedrawThePreviews()
    {
        auto form = openForm();
        QVERIFY(form);
        LedMatrix &led3 = form->LED3->core();
        LedMatrix &led4 = form->LED4->core();
        // Both previews are cleared, so any drawing by the action would show up as lit LEDs.
        led3.ClearAll();
        led4.ClearAll();
        form->aEinstellungen->trigger();
        QCOMPARE(form->MainPageControl->currentWidget(), form->TabSheetErweitert);
        QCOMPARE(form->PageControlErweitert->currentWidget(), form->TabSheetOptionen);
        QCOMPARE(litAll(led3.contentRaster()), 0);
        QCOMPARE(litAll(led4.contentRaster()), 0);

        // Changing to the page the usual way draws both previews.
        form->MainPageControl->setCurrentWidget(form->TabSheetGrund);
        form->MainPageControl->setCurrentWidget(form->TabSheetErweitert);
        QVERIFY(litAll(led3.contentRaster()) > 0);
        QVERIFY(litAll(led4.contentRaster()) > 0);
    }

    void floorCountField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        // Typing goes through the spin box's validator digit by digit after select-all. "64"
        // passes through 6 and then 64.
        QTest::newRow("8") << u"8"_s << 8;
        QTest::newRow("64") << u"64"_s << 64;
        // "1" is below the minimum of 2, so it is never accepted and the project keeps 5 floors.
        QTest::newRow("1 is below the range") << u"1"_s << 5;
        // "6" is accepted as 6 floors, and the following "5" would make 65, above 64, so it is
        // refused and 6 stays.
        QTest::newRow("65 is above the range") << u"65"_s << 6;
    }

    void floorCountField()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        auto form = openForm(5);
        QVERIFY(form);
        showTab(*form, form->TabSheetOptionen);
        QSpinBox *field = form->extendedPage->EtagenAnzahlUpDown;
        QCOMPARE(field->value(), 5);
        QCOMPARE(field->minimum(), 2);
        QCOMPARE(field->maximum(), 64);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        QCOMPARE(form->Model->FloorCount(), expected);
        // Only an actual change of count marks the project modified.
        QCOMPARE(form->IsModified(), expected != 5);
        if (expected != 5)
            QCOMPARE(form->Model->FloorLabel(expected), u"UG"_s);

        // The field shows what the model holds, e.g. after a load.
        form->Model->SetFloorCount(12);
        QCOMPARE(field->value(), 12);
    }

    void floorButtons()
    {
        auto form = openForm(4);
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        showTab(*form, form->TabSheetOptionen);
        m.SetFloorText(1, 1, u"7"_s);
        m.SetFloorText(1, 2, u"X"_s);
        QTest::mouseClick(form->extendedPage->BtnETaZentrieren, Qt::LeftButton);
        // After the button, each single-character label is followed by a space.
        QCOMPARE(m.FloorLabel(1), u"7 "_s);
        QCOMPARE(m.FloorLabel(2), u"X "_s);
        QTest::mouseClick(form->extendedPage->BtnEtaTxtReset, Qt::LeftButton);
        // The reset button gives the first label of this 4-floor project DefaultFloorLabel(3), and
        // the last one "UG".
        QCOMPARE(m.FloorLabel(1), ProjectModel::DefaultFloorLabel(3));
        QCOMPARE(m.FloorLabel(4), u"UG"_s);
    }

    void monthNames_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("warnings"); // one per refused keystroke
        QTest::addColumn<QString>("kept"); // what the memo shows and the project keeps
        // Each non-ASCII letter typed is refused with one warning and never reaches the memo.
        // "Jöäün" therefore yields three warnings and "Jn".
        QTest::newRow("Mär") << u"Mär"_s << 1 << u"Mr"_s;
        QTest::newRow("Maerz") << u"Maerz"_s << 0 << u"Maerz"_s;
        QTest::newRow("ÖST") << u"ÖST"_s << 1 << u"ST"_s;
        QTest::newRow("ß") << u"aß"_s << 1 << u"a"_s;
        // Refusing the only letter typed leaves the memo and the single stored name empty.
        QTest::newRow("Ü") << u"Ü"_s << 1 << QString();
        QTest::newRow("öäü") << u"Jöäün"_s << 3 << u"Jn"_s;
    }

    void monthNames()
    {
        QFETCH(QString, keys);
        QFETCH(int, warnings);
        QFETCH(QString, kept);
        auto form = openForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        showTab(*form, form->TabSheetOptionen);
        QPlainTextEdit *memo = form->extendedPage->MemoMonate;
        // The memo holds one month name per line.
        QCOMPARE(memo->toPlainText(), m.MonthNames.join(u'\n'));
        memo->setFocus();
        // Select-all and Delete empty the memo before typing, so the typed text becomes the only
        // line.
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        m_messages.clear();
        typeText(memo, keys);
        QCOMPARE(m_messages.size(), warnings);
        for (const QString &msg : std::as_const(m_messages))
            QCOMPARE(msg, ExtendedPage::InvalidMonthCharsMessage());
        // What the user sees is what the project keeps.
        QCOMPARE(memo->toPlainText(), kept);
        // The single line typed becomes a one-element name list.
        QCOMPARE(m.MonthNames, QStringList{kept});

        // A page change hands the names to the clock.
        form->MainPageControl->setCurrentWidget(form->TabSheetGrund);
        // The clock receives 12 names even though the memo holds only one line; the first is the
        // one typed.
        QCOMPARE(m.ClockFormat.MonthNames.value(0), kept);
        QCOMPARE(m.ClockFormat.MonthNames.size(), 12);
    }

    /// A refused keystroke in the third line puts the memo back to the project's names
    /// with the cursor where it was; the edits before it stay, the next ones count.
    void refusedMonthNamesKeepTheProjectNames()
    {
        auto form = openForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        showTab(*form, form->TabSheetOptionen);
        QPlainTextEdit *memo = form->extendedPage->MemoMonate;
        const QStringList before = m.MonthNames;
        QVERIFY(before.size() >= 3);
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::Start);
        // The cursor goes to the end of the third line, name index 2.
        cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 2);
        cursor.movePosition(QTextCursor::EndOfLine);
        memo->setTextCursor(cursor);
        memo->setFocus();
        m_messages.clear();
        QTest::keyClick(memo, 'a');
        QCOMPARE(m.MonthNames.value(2), before.at(2) + u'a');
        // The cursor position after the accepted 'a' must be restored after the refused key.
        const int end = memo->textCursor().position();
        typeText(memo, u"ä"_s);
        // The refused 'ä' put the memo back to the model's names, so the earlier 'a' stays.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(memo->toPlainText(), m.MonthNames.join(u'\n'));
        QCOMPARE(m.MonthNames.value(2), before.at(2) + u'a');
        QCOMPARE(memo->textCursor().position(), end);
        QTest::keyClick(memo, 'x');
        // The accepted 'x' adds no warning and counts as a normal edit.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m.MonthNames.value(2), before.at(2) + u"ax"_s);
        QCOMPARE(memo->toPlainText(), m.MonthNames.join(u'\n'));

        // A pasted block with a refused character is refused as a whole.
        QTextCursor start = memo->textCursor();
        start.movePosition(QTextCursor::Start);
        memo->setTextCursor(start);
        // The inserted block contains "ä", so the whole insertion is undone with one more warning.
        // Name 0 keeps its old value and the cursor returns to 0.
        memo->insertPlainText(u"Jän\nFeb\n"_s);
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m.MonthNames.value(0), before.at(0));
        QCOMPARE(memo->toPlainText(), m.MonthNames.join(u'\n'));
        QCOMPARE(memo->textCursor().position(), 0);

        // Names read from a file may hold such a character: it can be removed, but no
        // other one added.
        form->Document->SetMonthNames({u"Mär"_s});
        {
            const QSignalBlocker blocker(memo);
            memo->setPlainText(u"Mär"_s);
        }
        memo->moveCursor(QTextCursor::End);
        m_messages.clear();
        // Removing the 'r' is accepted with no warning, even though the remaining name still holds
        // 'ä'.
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(m.MonthNames, QStringList{u"Mä"_s});
        typeText(memo, u"ö"_s);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(memo->toPlainText(), u"Mä"_s);
        // Deleting the umlaut itself is also accepted without a warning.
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(m.MonthNames, QStringList{u"M"_s});
        QCOMPARE(m_messages.size(), 1);
    }

    void fontsInProjectFilesSetting()
    {
        {
            // Kept in its own scope so this writer is gone before the form reads the setting as
            // false.
            IniFile ini(AppContext(m_dir->path()).SettingsPath());
            QVERIFY(ini.WriteBool(Keys::kSettingsUpper, Keys::kSaveIncludeTtf, false));
        }
        auto form = openForm();
        QVERIFY(form);
        QCheckBox *box = form->extendedPage->CBSaveTT;
        // The page's box and the form's box are the same widget.
        QCOMPARE(form->CBSaveTT, box);
        QCOMPARE(QString(box->text()).remove(u'&'), u"True-Type Fonts mit in die Projektdateien aufnehmen"_s);
        QVERIFY(!box->isChecked());
        showTab(*form, form->TabSheetOptionen);
        const IniFile ini(form->Context().SettingsPath());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        // The setting is written at once on each click, as "1" or "0".
        QCOMPARE(ini.ReadString(Keys::kSettingsUpper, Keys::kSaveIncludeTtf, QString()), u"1"_s);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(ini.ReadString(Keys::kSettingsUpper, Keys::kSaveIncludeTtf, QString()), u"0"_s);
        // Toggling the setting does not mark the project modified.
        QVERIFY(!form->IsModified()); // a setting, not project data

        // A settings file that cannot be written says so and keeps what it held.
        const QString settings = form->Context().SettingsPath();
        // The settings file is moved aside and a directory put in its place, so the next write
        // fails. Both are put back afterwards.
        QVERIFY(QFile::rename(settings, settings + u".kept"_s));
        QVERIFY(QDir().mkdir(settings));
        m_messages.clear();
        QTest::mouseClick(box, Qt::LeftButton);
        // The failure is reported as a single message of the form "Error: <path>: Is a directory".
        QCOMPARE(m_messages, QStringList{u"Error: "_s + settings + u": Is a directory"_s});
        QVERIFY(QDir().rmdir(settings));
        QVERIFY(QFile::rename(settings + u".kept"_s, settings));
    }

    void numberOfSimulationColours()
    {
        auto form = openForm();
        QVERIFY(form);
        showTab(*form, form->TabSheetOptionen);
        QSpinBox *field = form->extendedPage->AnzahlColorUpDown;
        QCOMPARE(field->minimum(), 1);
        QCOMPARE(field->maximum(), 50);
        // The field shows the pairs there are: one at the first start.
        QCOMPARE(form->ColorCount, 1);
        QCOMPARE(field->value(), 1);
        const IniFile ini(form->Context().SettingsPath());
        field->setFocus();
        // Two Up clicks go from 1 to 3. Each change is written to the settings and to the form's
        // ColorCount, and a default colour pair is stored for the new third entry.
        QTest::keyClick(field, Qt::Key_Up);
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(field->value(), 3);
        QCOMPARE(ini.ReadInteger(Keys::kSimulation, Keys::kColors, 0), 3);
        QCOMPARE(form->ColorCount, 3);
        QCOMPARE(ini.ReadString(Keys::kSimulation, u"Color3"_s, QString()), ProgramSettings::kDefaultColorPair);
        // The field is changed by its arrows only.
        QTest::keyClicks(field, u"9"_s);
        // The typed "9" left the value at 3, so only the arrows change it.
        QCOMPARE(field->value(), 3);
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        // Two Down clicks return to 1, and the settings and ColorCount follow.
        QCOMPARE(field->value(), 1);
        QCOMPARE(ini.ReadInteger(Keys::kSimulation, Keys::kColors, 0), 1);
        QCOMPARE(form->ColorCount, 1);
    }

    void plainOptionsFollowTheProject()
    {
        auto form = openForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        ExtendedPage *page = form->extendedPage;
        showTab(*form, form->TabSheetOptionen);
        QCOMPARE(page->LBZeichensatz->count(), 3);
        QCOMPARE(page->LBZeichensatz->item(2)->text(), u"Sonderzeichen ,  0 - 9 , A-Z, a-z"_s);

        // The field starts filled, and the typed letters end up at its end; the model's text
        // follows every keystroke.
        QTest::keyClicks(page->edFontChars, u"XY"_s);
        QCOMPARE(m.AutoSizeChars, page->edFontChars->text());
        QVERIFY(m.AutoSizeChars.endsWith(u"XY"_s));
        QVERIFY(form->IsModified());
        // Row 0 of the character-set list is stored as choice 0.
        page->LBZeichensatz->setCurrentRow(0);
        QCOMPARE(m.CharsetChoice, 0);
        const bool infrared = m.InfraredReceiver;
        QTest::mouseClick(page->CBInfrarot, Qt::LeftButton);
        QCOMPARE(m.InfraredReceiver, !infrared);
        QTest::mouseClick(page->CBSZOhneText, Qt::LeftButton);
        QVERIFY(m.SpecialBitmapsOnly());
        // State 3 of the model appears in grid row 2 of the other window.
        m.SetSpecialText(3, u"Defekt"_s);
        // The external editor name is passed to the form's own string at once.
        page->ExternerEditor->setText(u"gimp"_s);
        QCOMPARE(form->ExternerEditor, u"gimp"_s);

        // Saved and opened in another window: the tab shows the project's values.
        const QString file = path(u"options.orv"_s);
        // Both windows choose the same file, so the second one opens what the first saved.
        form->ChooseProjectFile = [file](bool, const QString &) { return file; };
        QVERIFY(form->aSpeichernUnterExecute());
        auto other = newForm();
        QVERIFY(other);
        other->ChooseProjectFile = [file](bool, const QString &) { return file; };
        // The second window opens the file through its action, the way a user would, before its
        // tab is checked.
        other->aOpen->trigger();
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        showTab(*other, other->TabSheetOptionen);
        ExtendedPage *p2 = other->extendedPage;
        QCOMPARE(p2->edFontChars->text(), m.AutoSizeChars);
        QCOMPARE(p2->LBZeichensatz->currentRow(), 0);
        QCOMPARE(p2->CBInfrarot->isChecked(), !infrared);
        QVERIFY(p2->CBSZOhneText->isChecked());
        QCOMPARE(p2->sgSonder->item(2, 1)->text(), u"Defekt"_s);
        QCOMPARE(p2->MemoMonate->toPlainText(), other->Model->MonthNames.join(u'\n'));
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn, with init before each.
QTEST_MAIN(TestExtendedPage)
#include "test_extendedpage.moc"
