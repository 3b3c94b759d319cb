// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Grundeinstellungen" on the real widgets of a created main window with a
// project open: the floor grid, the selection and the arrow direction, the text-line
// actions, region drags on LED2, the enabling by automatic sizing, the sample text,
// the font lists, a loaded project in the controls and a cell editor left open.
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "document/projectdocument.h"
#include "gui/programfolder.h"
#include "ledmatrix/ledmatrix.h"
#include "pages/extendedpage.h"
#include "pages/floorgrid.h"
#include "pages/floorspinbox.h"
#include "pages/floortextpage.h"
#include "pages/pagecontext.h"
#include "preview/preview.h"
#include "project/fontservices.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "project/projectrecord.h"
#include "settings/inifile.h"
#include "util/monthnames.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// The scalable families of the font lists, under their plain names.
QStringList scalableFamilies()
{
    // Keeps InstalledFamilies' order; a family counts when QFontDatabase::isScalable reports it as
    // scalable.
    QStringList out;
    const QList<FontServices::Family> families = FontServices::System().InstalledFamilies();
    for (const FontServices::Family &f : families)
        if (QFontDatabase::isScalable(f.Name))
            out << f.Name;
    return out;
}

QString rectText(const TRect &r)
{
    // Formats Left, Top, Right, Bottom in the form of the expected strings in
    // dragRegionOnLed2_data, e.g. "(0, 0, 29, 39)".
    return u"(%1, %2, %3, %4)"_s.arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

/// Lines ticked in the text-line actions, e.g. "2,3".
QString tickedActions(const FloorTextPage &page)
{
    // Lines are numbered from 1 and joined by commas; an empty string means that no action is
    // ticked.
    QStringList lines;
    for (int i = 0; i < ProjectModel::TextLineCount; ++i)
        if (page.aEtagentext[size_t(i)]->isChecked())
            lines << QString::number(i + 1);
    return lines.join(u',');
}

QStringList headers(const QTableWidget &grid)
{
    // Every column must have a horizontal header item, because its text is read without a null
    // check.
    QStringList out;
    for (int c = 0; c < grid.columnCount(); ++c)
        out << grid.horizontalHeaderItem(c)->text();
    return out;
}

} // namespace

// Each test slot runs after init(), so each test gets a fresh temporary folder, fresh queues and
// fresh new-project settings.
class TestFloorTextPage : public QObject
{
    Q_OBJECT

private:
    // The program folder for the created window; it is replaced by init() before each test.
    QScopedPointer<QTemporaryDir> m_dir;
    // Queue of paths handed out one at a time by the window's ChooseProjectFile callback; when it
    // is empty, the callback gets an empty QString.
    QStringList m_chosenPaths;
    // Collects every text passed to ShowMessage; tests that open files require it to stay empty.
    QStringList m_messages;
    // Read by the RunNewProjectDialog callback when aNew runs, so a test sets these before
    // openForm().
    int m_floors = 5;
    bool m_upright = false;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    /// A created window, shown, with a new LCD project of m_floors floors open
    /// (mounted upright when m_upright).
    std::unique_ptr<TMainForm> openForm()
    {
        // Returns null when the window cannot be created, shown and exposed, or when no project is
        // open after aNew; callers check this with QVERIFY(form).
        auto form = ProgramFolder::CreateMainForm(m_dir->path());
        if (!form)
            return nullptr;
        TMainForm *f = form.get();
        // The save prompt always answers Discard, so a pending change never blocks a new or opened
        // project.
        f->AskSaveChanges = [] { return TMainForm::SaveAnswer::Discard; };
        f->ChooseProjectFile = [this](bool, const QString &) {
            return m_chosenPaths.isEmpty() ? QString() : m_chosenPaths.takeFirst();
        };
        f->ShowMessage = [this](const QString &text) { m_messages << text; };
        // Fills the new-project dialog (hardware index 1, vertical mounting, floor count) and
        // returns true without showing it.
        f->RunNewProjectDialog = [this, f] {
            f->NewProject->SetHardwareIndex(1);
            f->NewProject->cbVertical->setChecked(m_upright);
            f->NewProject->EtagenUpDown->setValue(m_floors);
            return true;
        };
        f->show();
        // Waits until the window is exposed before aNew runs, so the pages draw on visible
        // widgets.
        if (!QTest::qWaitForWindowExposed(f))
            return nullptr;
        f->aNew->trigger();
        if (!f->IsProjectOpen())
            return nullptr;
        return form;
    }

    /// Writes \a model as a project file, labels left empty unless \a keepLabels.
    void writeProject(ProjectModel &model, const QString &name, bool keepLabels)
    {
        // init() writes both newproject.dat and newvproject.dat this way; without keepLabels, the
        // FloorTexts[0] entries of the record are written empty.
        ProjectRecord record = ProjectMapping::FillRecord(model);
        if (!keepLabels)
            for (QByteArray &label : record.FloorTexts[0])
                label = QByteArray();
        QString error;
        // A failure here is recorded and returns from this helper only; the calling function goes
        // on.
        QVERIFY2(ProjectFile::write(path(name), record, FontSection(), &error), qPrintable(error));
    }

    static QPoint cellCentre(const QTableWidget &grid, int row, int column)
    {
        // Viewport coordinates, as mouse clicks on grid.viewport() need them.
        return grid.visualItemRect(grid.item(row, column)).center();
    }

    /// The control pixel at the centre of LED (x, y) of LED2.
    static QPoint ledPixel(const TLEDMATRIX &led, int x, int y)
    {
        // Integer pitch per LED, so the point lies in the middle of that LED's cell; e.g. with a
        // pitch of 3, LED 4 maps to pixel 13 (4 * 3 + 1).
        const LedMatrix &c = led.core();
        const int pitchX = c.Width() / c.LEDCountX();
        const int pitchY = c.Height() / c.LEDCountY();
        return QPoint(x * pitchX + pitchX / 2, y * pitchY + pitchY / 2);
    }

private Q_SLOTS:
    void init()
    {
        // A new folder for each test, so files and the ini from one test never reach the next.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
        // The model only supplies the default record; the work font is the first scalable family,
        // or an empty name when there is none.
        ProjectModel model(nullptr, nullptr);
        model.WorkFont.Name = scalableFamilies().value(0);
        writeProject(model, u"newproject.dat"_s, false);
        writeProject(model, u"newvproject.dat"_s, false);
        // openForm() reads these, so each test starts from five floors mounted flat with no queued
        // path or message.
        m_chosenPaths.clear();
        m_messages.clear();
        m_floors = 5;
        m_upright = false;
    }

    void clockFollowsTheSettings_data()
    {
        // With an empty pattern, orvedit.ini gets no DateTimeFormat key at all.
        QTest::addColumn<QString>("pattern"); // "SIMULATION"/"DateTimeFormat"; empty: no key
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QString>("shown");
        // The expected texts follow from the fixed clock set in the test, 2026-12-12 21:13:05,
        // together with the German month names; e.g. "mmm" gives "Dez", and "ampm" turns hour 21
        // into 09 with "PM".
        QTest::newRow("no settings") << QString() << false << u"12.Dez.2026 21:13"_s;
        QTest::newRow("year first") << u"yyyy/mm/dd hh:nn"_s << false << u"2026/12/12 21:13"_s;
        QTest::newRow("english default") << u"mmm/dd/yyyy hh:nn ampm"_s << false << u"Dez/12/2026 09:13 PM"_s;
        QTest::newRow("two-digit year") << u"dd.mm.yy hh:nn"_s << false << u"12.12.26 21:13"_s;
        // Mounted upright: the short pattern chosen by the first character.
        QTest::newRow("upright, day first") << u"dd-mm-yyyy hh:nn"_s << true << u"12.12 21:13"_s;
        QTest::newRow("upright, year first") << u"yyyy/mm/dd hh:nn"_s << true << u"12/12 21:13"_s;
        QTest::newRow("upright, english default") << u"mmm/dd/yyyy hh:nn ampm"_s << true << u"12/12 21:13"_s;
    }

    void clockFollowsTheSettings()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, upright);
        QFETCH(QString, shown);
        // Written before openForm(), so the setting is in the ini file before the window is
        // created.
        if (!pattern.isEmpty())
            IniFile(path(u"orvedit.ini"_s)).WriteString(u"SIMULATION"_s, u"DateTimeFormat"_s, pattern);
        m_upright = upright;
        auto form = openForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        QCOMPARE(m.VerticalMounting(), upright);
        QVERIFY(m.ShowDateTime());
        QVERIFY(form->UhrzeitTimer->isActive());
        // Month names, AM/PM texts and the clock are fixed after opening, so the expected text
        // does not depend on the system locale or the time of the run; the seconds appear in no
        // pattern.
        m.ClockFormat.MonthNames = MonthNames::germanNames();
        m.ClockFormat.AmText = u"AM"_s;
        m.ClockFormat.PmText = u"PM"_s;
        m.ClockFormat.Clock = [] { return QDateTime(QDate(2026, 12, 12), QTime(21, 13, 5)); };

        // The running clock alone on a cleared preview ...
        TDisplay &d = *form->MainDisplay;
        const LedMatrix &led = form->FloorPage->LED2->core();
        d.Clear();
        // A copy, because the raster is drawn into again; QTRY_VERIFY polls until the timer has
        // drawn something different.
        const QImage empty = led.contentRaster().copy();
        QTRY_VERIFY(led.contentRaster() != empty);
        const QImage clock = led.contentRaster().copy();
        // ... shows exactly the expected text in the clock line.
        d.Clear();
        // The expected text is drawn on the same cleared matrix, and the two rasters must match
        // pixel for pixel.
        d.WriteText(0, 7, shown, true, 0);
        QCOMPARE(clock, led.contentRaster());
    }

    /// The display switches and the bitmap actions sit on the upright tool bar beside
    /// the preview with their hints; at 1024 x 700 every control of the preview's tool
    /// bars is on show (none folded behind the extension button).
    void bitmapToolBarBesideThePreview()
    {
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage *page = form->FloorPage;
        QToolBar *bar = page->ToolBar4;
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), u"ToolBar4"_s);
        QCOMPARE(bar->orientation(), Qt::Vertical);
        const QList<QPair<QToolButton *, QString>> hints{{page->ToolButtonDatumUhrzeit, u"Datum/Uhrzeit"_s},
                                                         {page->ToolButtonPfeileBmp, u"Pfeile-Bitmaps"_s},
                                                         {page->ToolButtonLogoBmp, u"Logo-Bitmap"_s},
                                                         {page->ToolButtonEtaBmp, u"Etagen-Bitmaps"_s}};
        for (const auto &[button, hint] : hints) {
            QCOMPARE(button->parentWidget(), bar);
            QCOMPARE(button->toolTip(), hint);
            QVERIFY(!button->icon().isNull());
        }
        QStringList edits;
        // Gathers the object names of actions that are not separators and that carry an icon.
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && !a->icon().isNull())
                edits << a->objectName();
        for (const QString &name : {u"aPfeileLaden"_s, u"aPfeileUmdrehen"_s, u"aStatischeBitmapLaden"_s,
                                    u"aEtagenBitmapLaden"_s})
            QVERIFY2(edits.contains(name), qPrintable(edits.join(u' ')));

        // The short wait lets the new size reach the tool bar layouts before they are checked.
        form->resize(1024, 700);
        QTest::qWait(50);
        for (QToolBar *b : {page->ToolBarFont, page->ToolBarPreview, page->ToolBarOptions, bar}) {
            for (QAction *a : b->actions()) {
                // Actions without a widget and hidden actions are skipped; every other widget must
                // be visible and lie wholly inside its bar.
                QWidget *w = b->widgetForAction(a);
                if (!w || !a->isVisible())
                    continue;
                QVERIFY2(w->isVisible(), qPrintable(b->objectName() + u": "_s + a->objectName() + a->text()));
                QVERIFY(b->rect().contains(w->geometry()));
            }
        }
    }

    void floorGridDefaults()
    {
        m_floors = 12;
        auto form = openForm();
        QVERIFY(form);
        const QTableWidget &grid = *form->FloorPage->sgET;
        QCOMPARE(grid.rowCount(), 12);
        // The new project's two characters, though the value did not change.
        QCOMPARE(form->Model->FloorTextDigits(), 0);
        QVERIFY(form->FloorPage->ToolButton20->isChecked());
        QCOMPARE(headers(grid), QStringList({u"Etage"_s, u"Text"_s}));
        QCOMPARE(grid.columnWidth(0), 50);
        QCOMPARE(grid.columnWidth(1), 40);
        QCOMPARE(grid.toolTip(), u"Einstellige Texte können zentriert dargestellt werden,\r\n"
                                 u"indem ein Leerzeichen angehängt wird z.B: \"1<leer>\" = zentriert,\r\n"
                                 u"aber  \"<leer>1\" = nicht zentriert"_s);
        // The labels from the bottom floor up: floor 0 is "UG", floor 1 is "EG", and floor n from
        // 2 on shows n - 1 in two characters, e.g. floor 11 shows "10".
        const QStringList bottomUp = {u"UG"_s, u"EG"_s, u" 1"_s, u" 2"_s, u" 3"_s, u" 4"_s,
                                      u" 5"_s, u" 6"_s, u" 7"_s, u" 8"_s, u" 9"_s, u"10"_s};
        for (int n = 0; n < 12; ++n) {
            // Floor 0 is in the bottom row: for n = 0, r = 11; the top row, r = 0, is floor 11.
            const int r = 11 - n;
            QCOMPARE(grid.item(r, 0)->text(), QString::number(n));
            QCOMPARE(grid.item(r, 1)->text(), bottomUp.at(n));
            QVERIFY(!(grid.item(r, 0)->flags() & Qt::ItemIsEditable)); // not project data
        }
    }

    void typedLabelAtNextRebuild_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterRebuild");
        // Five floors: grid row index 1 is floor 3, whose default label is " 2", as the bottomUp
        // list in floorGridDefaults shows.
        QTest::newRow("three characters are cut") << u"123"_s << u"12"_s;
        QTest::newRow("one space gets the default") << u" "_s << u" 2"_s;
        QTest::newRow("two characters stay") << u"A "_s << u"A "_s;
    }

    void typedLabelAtNextRebuild()
    {
        QFETCH(QString, typed);
        QFETCH(QString, afterRebuild);
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        FloorGrid &grid = *page.sgET;
        // Row 2 of five floors is floor 3.
        grid.setCurrentCell(1, 1);
        grid.editItem(grid.item(1, 1));
        // OpenEditor() is not null while a cell editor is open.
        QVERIFY(grid.OpenEditor());
        auto *editor = qobject_cast<QLineEdit *>(grid.OpenEditor());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return closes the editor; QTRY_VERIFY waits for it to close, since that need not happen
        // at once.
        QTRY_VERIFY(!grid.OpenEditor());
        // Kept as typed until the grid is built again.
        QCOMPARE(form->Model->FloorText(1, 2), typed);
        QVERIFY(form->IsModified());

        // Rebuilding the grid cuts and completes the labels, and the result is written back into
        // the model as well as into the cell.
        page.InitStringGridEtagenTexte(5, false);
        QCOMPARE(grid.item(1, 1)->text(), afterRebuild);
        QCOMPARE(form->Model->FloorText(1, 2), afterRebuild);
    }

    void selectionMovesArrow_data()
    {
        // Rows count from 1 at the top; by these rows, the arrow points down exactly when the new
        // row is below the old one, so a second click in the same row leaves it pointing up.
        QTest::addColumn<int>("fromRow"); // grid rows, 1 = top
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");
        QTest::addColumn<bool>("arrowDown");
        QTest::newRow("3 to 4 moves down") << 3 << 4 << 1 << true;
        QTest::newRow("4 to 4 in another column") << 4 << 4 << 0 << false;
        QTest::newRow("4 to 3 moves up") << 4 << 3 << 1 << false;
        QTest::newRow("1 to 5 moves down") << 1 << 5 << 1 << true;
    }

    void selectionMovesArrow()
    {
        QFETCH(int, fromRow);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        QFETCH(bool, arrowDown);
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        QTableWidget &grid = *page.sgET;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, fromRow - 1, 1));
        // CurrentFloorRow is 1-based, like fromRow.
        QCOMPARE(form->State->CurrentFloorRow(), fromRow);
        // The opposite direction first, so the click has to change it.
        page.ToolButtonArrowDown->setChecked(!arrowDown);
        // The button and the state are both set to the opposite direction, so the two agree before
        // the click.
        form->State->SetArrowDown(!arrowDown);

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, toRow - 1, toColumn));
        QCOMPARE(form->State->CurrentFloorRow(), toRow);
        QCOMPARE(form->State->ArrowDown(), arrowDown);
        QCOMPARE(page.ToolButtonArrowDown->isChecked(), arrowDown);
        QCOMPARE(page.ToolButtonArrowUp->isChecked(), !arrowDown);
        // The sample text field follows the label of the newly chosen row.
        QCOMPARE(page.edText->text(), form->Model->FloorLabel(toRow));
    }

    void textLinesFormOneRun()
    {
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        FloorGrid &grid = *page.sgET;
        ProjectModel &m = *form->Model;
        QCOMPARE(page.MenuEtagentextzeilen->title(), u"Etagentextzeilen"_s);
        QCOMPARE(page.MenuEtagentextzeilen->actions().size(), 8);
        QCOMPARE(page.aEtagentext[4]->text(), u"Etagentext Zeile 5"_s);

        // line is the 1-based action that is triggered; ticked and lineHeaders are what must hold
        // afterwards.
        struct Step
        {
            int line;
            QString ticked;
            QStringList lineHeaders;
        };
        const QList<Step> steps = {
            {2, u"2"_s, {u"Etagentext Zeile 2"_s}},
            {5, u"2"_s, {u"Etagentext Zeile 2"_s}}, // line 3 unticked ends the run
            {3, u"2,3"_s, {u"Etagentext Zeile 2"_s, u"Etagentext Zeile 3"_s}},
            {3, u"2"_s, {u"Etagentext Zeile 2"_s}},
            {2, QString(), {}},
            {2, u"2"_s, {u"Etagentext Zeile 2"_s}},
        };
        for (const Step &step : steps) {
            page.aEtagentext[size_t(step.line - 1)]->trigger();
            const QString where = u"after line %1"_s.arg(step.line);
            QVERIFY2(tickedActions(page) == step.ticked, qPrintable(where + u": "_s + tickedActions(page)));
            QCOMPARE(headers(grid), QStringList({u"Etage"_s, u"Text"_s}) + step.lineHeaders);
            // One extra grid column per ticked line after Etage and Text.
            QCOMPARE(grid.columnCount(), 2 + int(step.lineHeaders.size()));
            if (!step.lineHeaders.isEmpty())
                QCOMPARE(grid.columnWidth(2), 193);
            QCOMPARE(m.ShowTextLines(), !step.ticked.isEmpty());
            // The edit runs only once: at the last step the cell already holds the text, so the
            // condition fails.
            if (step.line == 2 && step.ticked == u"2"_s && grid.item(0, 2)->text().isEmpty()) {
                // A line text typed while the column is shown; a line holds 21 characters.
                grid.setCurrentCell(0, 2);
                grid.editItem(grid.item(0, 2));
                QVERIFY(grid.OpenEditor());
                // The 38-character input is cut to its first 21 characters on commit.
                QTest::keyClicks(grid.OpenEditor(), u"Zeile zwei ist zu lang fuer eine Zeile"_s);
                grid.CommitEdit();
                QCOMPARE(m.FloorText(2, 1), u"Zeile zwei ist zu lan"_s);
            }
        }
        // Switched off and on again: the text was held all along.
        QCOMPARE(grid.item(0, 2)->text(), u"Zeile zwei ist zu lan"_s);
    }

    void dragRegionOnLed2_data()
    {
        // frames is the preview-rectangle button state; txt1..txt3 are the expected committed
        // rectangles of the three text regions after the drag.
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("frames");
        QTest::addColumn<QString>("txt1");
        QTest::addColumn<QString>("txt2");
        QTest::addColumn<QString>("txt3");
        // LCD defaults: TXT1 (0, 0, 84, 111), TXT2 (85, 0, 169, 111), TXT3 (42, 0, 126, 111).
        QTest::newRow("TXT1 to 30 x 40") << u"TXT1"_s << true << u"(0, 0, 29, 39)"_s
                                         << u"(85, 0, 114, 39)"_s << u"(42, 0, 71, 39)"_s;
        QTest::newRow("TXT2 to 30 x 40") << u"TXT2"_s << true << u"(0, 0, 29, 39)"_s
                                         << u"(85, 0, 114, 39)"_s << u"(42, 0, 71, 39)"_s;
        QTest::newRow("PFEIL has no partner") << u"PFEIL"_s << true << u"(0, 0, 84, 111)"_s
                                              << u"(85, 0, 169, 111)"_s << u"(42, 0, 126, 111)"_s;
        QTest::newRow("frames off: no editing") << u"TXT1"_s << false << u"(0, 0, 84, 111)"_s
                                                << u"(85, 0, 169, 111)"_s << u"(42, 0, 126, 111)"_s;
    }

    void dragRegionOnLed2()
    {
        QFETCH(QString, region);
        QFETCH(bool, frames);
        QFETCH(QString, txt1);
        QFETCH(QString, txt2);
        QFETCH(QString, txt3);
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        TLEDMATRIX &led = *page.LED2;
        TDisplay &d = *form->MainDisplay;
        QVERIFY(form->Model->AutoSize());
        QCOMPARE(d.Matrix, &led.core());
        // The click turns the rectangles off, and the hint goes off with them; the drag must then
        // change nothing.
        if (!frames) {
            QTest::mouseClick(page.ToolButtonPreviewRect, Qt::LeftButton);
            QVERIFY(!form->State->ShowRectsButton());
            QVERIFY(!led.core().HintEnabled());
        }
        // Not modified before the drag, so the last comparison shows only what the drag itself
        // changed.
        QVERIFY(!form->IsModified());

        // Grab the bottom-right corner of the region as it is shown and pull it to the
        // LED that makes the region 30 x 40 LEDs.
        const TRect shown = d.FindRect(region)->Rect;
        const QPoint start = ledPixel(led, shown.Right - 1, shown.Bottom - 1);
        // By the expected rows, Right and Bottom lie one past the LED under the mouse: ending on
        // LED Left + 28 gives Right = Left + 29, a width of 30.
        const QPoint end = ledPixel(led, shown.Left + 29 - 1, shown.Top + 39 - 1);
        QTest::mousePress(&led, Qt::LeftButton, {}, start);
        // An intermediate move, so the drag sees motion before it reaches the end point.
        QTest::mouseMove(&led, (start + end) / 2);
        QTest::mouseMove(&led, end);
        QTest::mouseRelease(&led, Qt::LeftButton, {}, end);

        // Release ends the drag: no region is held and the cursor is back to an arrow.
        QCOMPARE(page.Drag().Dragged(d), nullptr);
        QCOMPARE(led.core().Cursor(), LedMatrix::CursorShape::Arrow);
        // The committed rectangles; the auto-sized drawing shrinks only the shown ones.
        QCOMPARE(rectText(d.FindRect(u"TXT1"_s)->SavedRect), txt1);
        QCOMPARE(rectText(d.FindRect(u"TXT2"_s)->SavedRect), txt2);
        QCOMPARE(rectText(d.FindRect(u"TXT3"_s)->SavedRect), txt3);
        // PFEIL is resized on its own; only its width is checked, when it is the dragged region
        // and frames are on.
        if (frames && region == u"PFEIL"_s)
            QCOMPARE(d.FindRect(u"PFEIL"_s)->SavedRect.Width(), 30);
        QCOMPARE(form->IsModified(), frames);
    }

    void plainClickIsNoEdit_data()
    {
        QTest::addColumn<bool>("smallFont"); // LED4 on "Kleiner Zeichensatz", else LED2
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<bool>("wander"); // the mouse moves off and comes back before release
        QTest::newRow("TXT1, auto-sized") << false << u"TXT1"_s << true << false;
        QTest::newRow("TXT2, auto-sized") << false << u"TXT2"_s << true << false;
        QTest::newRow("TXT1, manual size") << false << u"TXT1"_s << false << false;
        QTest::newRow("PFEIL") << false << u"PFEIL"_s << true << false;
        QTest::newRow("TXT1, there and back") << false << u"TXT1"_s << true << true;
        QTest::newRow("small font TXT1") << true << u"TXT1"_s << true << false;
        QTest::newRow("small font TXT2") << true << u"TXT2"_s << true << false;
        QTest::newRow("small font PFEIL") << true << u"PFEIL"_s << true << false;
    }

    void plainClickIsNoEdit()
    {
        QFETCH(bool, smallFont);
        QFETCH(QString, region);
        QFETCH(bool, autoSize);
        QFETCH(bool, wander);
        auto form = openForm();
        QVERIFY(form);
        // A new project starts auto-sized, as dragRegionOnLed2 verifies, so one trigger switches
        // auto-size off.
        if (!autoSize)
            form->FloorPage->aAutoSize->trigger();
        QCOMPARE(form->Model->AutoSize(), autoSize);
        // The first save writes the baseline file and clears the modified state; the byte
        // comparison at the end rests on it.
        m_chosenPaths << path(u"saved.orv"_s);
        QVERIFY(form->ASpeichernExecute());
        QVERIFY(!form->IsModified());
        const QByteArray saved = [&] {
            QFile f(path(u"saved.orv"_s));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!saved.isEmpty());

        TLEDMATRIX *led = form->FloorPage->LED2;
        TDisplay *d = form->MainDisplay;
        if (smallFont) {
            // Both tab levels are switched so that LED4 and its display are on screen and receive
            // the mouse events.
            form->MainPageControl->setCurrentWidget(form->TabSheetErweitert);
            form->PageControlErweitert->setCurrentWidget(form->TabSheetKleinerFont);
            led = form->LED4;
            d = form->KleinDisplay;
        }
        QCOMPARE(d->Matrix, &led->core());
        const TRect r = d->FindRect(region)->Rect;
        const TRect committed = d->FindRect(region)->SavedRect;
        // A press at the centre LED of the region as it is shown.
        const QPoint at = ledPixel(*led, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QTest::mousePress(led, Qt::LeftButton, {}, at);
        // The small-font matrix belongs to the extended page, so that page's drag is the one
        // asked.
        const auto dragOf = [&]() -> const RegionDrag & {
            return smallFont ? form->extendedPage->Drag() : form->FloorPage->Drag();
        };
        QVERIFY(dragOf().Dragged(*d)); // the press took the region
        if (wander) {
            // Moves 12 by 9 pixels away and back to the press point, so release happens where the
            // press did.
            QTest::mouseMove(led, at + QPoint(12, 9));
            QTest::mouseMove(led, at);
        }
        QTest::mouseRelease(led, Qt::LeftButton, {}, at);
        QCOMPARE(dragOf().Dragged(*d), nullptr);
        QCOMPARE(led->core().Cursor(), LedMatrix::CursorShape::Arrow);
        // The shown rectangle (shrunk to the glyphs when auto-sized) stays the shown one.
        QCOMPARE(d->FindRect(region)->SavedRect, committed);
        QVERIFY(!form->IsModified());
        // The title carries no '*' marking unsaved changes.
        QVERIFY(!form->windowTitle().startsWith(u'*'));

        // Saving again writes the same file: nothing of the project changed.
        m_chosenPaths << path(u"again.orv"_s);
        // The name is cleared and again.orv is queued, so the second save goes to a second file
        // that can be compared with the first.
        form->SaveDialogFileName.clear();
        QVERIFY(form->ASpeichernExecute());
        QFile again(path(u"again.orv"_s));
        QVERIFY(again.open(QIODevice::ReadOnly));
        // Byte-for-byte equal to the first save.
        QCOMPARE(again.readAll(), saved);
    }

    void regionHintFromTheSecondStep()
    {
        auto form = openForm();
        QVERIFY(form);
        TLEDMATRIX &led = *form->FloorPage->LED2;
        // A region near the origin, so the point is inside the visible part of LED2.
        const TRect r = form->MainDisplay->FindRect(u"TXT1"_s)->Rect;
        // The centre of TXT1's shown rectangle, converted to a point on LED2.
        const QPoint inside = ledPixel(led, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // The first move over a region only sets the pointing-hand cursor; the hint appears with
        // the next move, even one pixel on.
        QTest::mouseMove(&led, inside);
        QVERIFY(!led.core().HintEnabled());
        QCOMPARE(led.core().Cursor(), LedMatrix::CursorShape::PointingHand);
        QTest::mouseMove(&led, inside + QPoint(1, 0));
        QVERIFY(led.core().HintEnabled());
        // The hint gives the width and height of the shown rectangle.
        QCOMPARE(led.core().Hint(), u"Etagentext (1)\r\n(%1 x %2 Pixel)"_s.arg(r.Width()).arg(r.Height()));
    }

    void autoSizeEnabling()
    {
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        // Manual controls are enabled only while auto-size is off; the alignment buttons only
        // while it is on.
        const QList<QWidget *> manual = {page.edFontSize, page.edHochTief, page.edLinksRechts};
        const QList<QWidget *> alignment = {page.ToolButtonAutoLeft, page.ToolButtonAutoMiddle,
                                            page.ToolButtonAutoRight};
        // Auto-size is on in a new project, so three clicks go off, on, off.
        for (bool expected : {false, true, false}) {
            const bool before = form->Model->AutoSize();
            QTest::mouseClick(page.ToolButtonAutoSize, Qt::LeftButton);
            // One click toggles once, though the action is already toggled.
            QCOMPARE(form->Model->AutoSize(), expected);
            QCOMPARE(before, !expected);
            QCOMPARE(page.aAutoSize->isChecked(), expected);
            for (QWidget *w : manual)
                QVERIFY2(w->isEnabled() == !expected, qPrintable(w->objectName()));
            for (QWidget *w : alignment)
                QVERIFY2(w->isEnabled() == expected, qPrintable(w->objectName()));
        }
    }

    void manualInputs_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("change");
        // The vertical offset runs against its arrow keys: Up lowers it by 1, while the other
        // fields rise with Up.
        QTest::newRow("vertical offset: up lowers") << u"edHochTief"_s << int(Qt::Key_Up) << -1;
        QTest::newRow("vertical offset: down raises") << u"edHochTief"_s << int(Qt::Key_Down) << 1;
        QTest::newRow("horizontal offset: up raises") << u"edLinksRechts"_s << int(Qt::Key_Up) << 1;
        QTest::newRow("font size: up raises") << u"edFontSize"_s << int(Qt::Key_Up) << 1;
    }

    void manualInputs()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, change);
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        ProjectModel &m = *form->Model;
        // Auto-size off, because the spin boxes are enabled only then.
        page.aAutoSize->trigger();
        QVERIFY(!m.AutoSize());
        auto *box = page.findChild<QSpinBox *>(field);
        QVERIFY(box);
        // Maps each field to the model value it edits; any field other than the two offsets is the
        // font size.
        auto modelValue = [&] {
            if (field == u"edHochTief"_s)
                return m.FloorTextOffsetY();
            if (field == u"edLinksRechts"_s)
                return m.FloorTextOffsetX();
            return m.WorkFont.Size;
        };
        const int before = box->value();
        QCOMPARE(modelValue(), before);
        // A copy of the preview before the key, for the redraw check below.
        const QImage shown = page.LED2->core().contentRaster().copy();
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(box->value(), before + change);
        QCOMPARE(modelValue(), before + change);
        QVERIFY(page.LED2->core().contentRaster() != shown); // the preview followed
    }

    void sampleTextKeystrokeRedraws()
    {
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        const LedMatrix &led = page.LED2->core();
        QImage shown = led.contentRaster().copy();

        // Typing in the grid keeps the preview as it is.
        FloorGrid &grid = *page.sgET;
        grid.setCurrentCell(2, 1);
        // Taken again after the cell becomes current, so that only the typing and committing are
        // measured.
        shown = led.contentRaster().copy();
        grid.editItem(grid.item(2, 1));
        QTest::keyClicks(grid.OpenEditor(), u"XY"_s);
        // Committing writes the model, yet the preview must stay unchanged.
        grid.CommitEdit();
        QCOMPARE(form->Model->FloorText(1, 3), u"XY"_s);
        QVERIFY(led.contentRaster() == shown);

        page.edText->setFocus();
        // Select-all, so the typed 7 replaces the whole field.
        page.edText->selectAll();
        QTest::keyClick(page.edText, Qt::Key_7);
        QCOMPARE(page.edText->text(), u"7"_s);
        QCOMPARE(form->State->SampleText(), u"7"_s);
        QVERIFY(led.contentRaster() != shown);
        // At most two characters.
        QTest::keyClicks(page.edText, u"89"_s);
        QCOMPARE(form->State->SampleText(), u"78"_s);
    }

    void fontChoice_data()
    {
        QTest::addColumn<int>("otherEntries");
        QTest::addColumn<bool>("otherChosen");
        QTest::newRow("other fonts empty: the installed font stays") << 0 << false;
        QTest::newRow("other fonts listed: its entry") << 1 << true;
    }

    void fontChoice()
    {
        QFETCH(int, otherEntries);
        QFETCH(bool, otherChosen);
        const QStringList families = scalableFamilies();
        // Three distinct scalable families are needed, one for each list entry used.
        if (families.size() < 3)
            QSKIP("needs three scalable font families");
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        page.LBFont->addItems({families.at(0), families.at(1)});
        for (int i = 0; i < otherEntries; ++i)
            page.LBFont2->addItem(families.at(2));
        // Row otherEntries - 1: -1 leaves nothing current in the other list, 0 selects its single
        // entry.
        page.LBFont2->setCurrentRow(otherEntries - 1);

        // A click in the installed fonts chooses its entry.
        QListWidgetItem *item = page.LBFont->item(1);
        QTest::mouseClick(page.LBFont->viewport(), Qt::LeftButton, {},
                          page.LBFont->visualItemRect(item).center());
        QCOMPARE(page.LBFont->currentItem(), item);
        QCOMPARE(form->Model->WorkFont.Name, item->text());

        // Switching to the other-fonts tab takes that list's current entry if there is one;
        // otherwise the installed font stays.
        page.PageControlFont->setCurrentWidget(page.TabSheetOtherFont);
        QCOMPARE(form->Model->WorkFont.Name, otherChosen ? families.at(2) : item->text());
        // The window's handler is the page's.
        page.PageControlFont->setCurrentWidget(page.TabSheetWinFont);
        QCOMPARE(form->Model->WorkFont.Name, item->text());
        form->LBFontClick();
        QCOMPARE(form->Model->WorkFont.Name, item->text());
    }

    void optionButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Datum / Uhrzeit") << u"ToolButtonDatumUhrzeit"_s;
        QTest::newRow("Pfeil-Bitmap") << u"ToolButtonPfeileBmp"_s;
        QTest::newRow("Logo-Bitmap") << u"ToolButtonLogoBmp"_s;
        QTest::newRow("Etagen-Bitmap") << u"ToolButtonEtaBmp"_s;
    }

    void optionButtons()
    {
        QFETCH(QString, button);
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        const ProjectModel &m = *form->Model;
        auto *b = page.findChild<QToolButton *>(button);
        QVERIFY(b);
        auto option = [&] {
            if (button == u"ToolButtonDatumUhrzeit"_s)
                return m.ShowDateTime();
            if (button == u"ToolButtonPfeileBmp"_s)
                return m.ShowArrows();
            if (button == u"ToolButtonLogoBmp"_s)
                return m.ShowLogo();
            return m.ShowFloorBitmaps();
        };
        // Two clicks per button, so the option is checked in both directions and ends as it
        // started.
        for (int click = 0; click < 2; ++click) {
            const bool before = option();
            QCOMPARE(b->isChecked(), before);
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(option(), !before);
            QCOMPARE(b->isChecked(), !before);
            // The arrow-up button follows ShowArrows, and the bitmap-drive check box is shown only
            // with floor bitmaps.
            QCOMPARE(page.ToolButtonArrowUp->isEnabled(), m.ShowArrows());
            QCOMPARE(page.cbOpt_EtaBitmapDrive->isHidden(), !m.ShowFloorBitmaps());
        }
    }

    void digitButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("txt1");
        QTest::addColumn<bool>("txt2");
        // ToolButton18 stores 2, ToolButton19 stores 1, ToolButton20 stores 0; TXT1 is active for
        // 1 and 0, TXT2 only for 0.
        QTest::newRow("none") << u"ToolButton18"_s << 2 << false << false;
        QTest::newRow("one") << u"ToolButton19"_s << 1 << true << false;
        QTest::newRow("two") << u"ToolButton20"_s << 0 << true << true;
    }

    void digitButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, digits);
        QFETCH(bool, txt1);
        QFETCH(bool, txt2);
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        // Start from another value than the row's.
        form->Model->SetFloorTextDigits(digits == 1 ? 2 : 1);
        auto *b = page.findChild<QToolButton *>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(form->Model->FloorTextDigits(), digits);
        // Exactly one of the three buttons is checked after the click.
        QCOMPARE(page.ToolButton18->isChecked(), digits == 2);
        QCOMPARE(page.ToolButton19->isChecked(), digits == 1);
        QCOMPARE(page.ToolButton20->isChecked(), digits == 0);
        QCOMPARE(form->MainDisplay->FindRect(u"TXT1"_s)->Active, txt1);
        QCOMPARE(form->MainDisplay->FindRect(u"TXT2"_s)->Active, txt2);
        // Clicking the pressed button keeps it pressed.
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(b->isChecked());
    }

    void gaugeFollowsLedSize()
    {
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        // The gauge runs from 1 to 6 and starts at LED2's LED size.
        QCOMPARE(page.GaugeBar1->minimum(), 1);
        QCOMPARE(page.GaugeBar1->maximum(), 6);
        QCOMPARE(page.GaugeBar1->value(), page.LED2->core().LEDSize());
        page.GaugeBar1->setValue(5);
        QCOMPARE(page.LED2->core().LEDSize(), 5);
        QCOMPARE(form->LED3->core().LEDSize(), 1); // LED2 only
        // After SetAppLEDSizes, the gauge again equals LED2's size, whatever that call set.
        form->SetAppLEDSizes();
        QCOMPARE(page.GaugeBar1->value(), page.LED2->core().LEDSize());
    }

    void loadedProjectIsShown()
    {
        auto form = openForm();
        QVERIFY(form);
        // A separate model, written to loaded.orv with its labels kept, then opened through aOpen
        // with the path queued.
        ProjectModel saved(nullptr, nullptr);
        saved.WorkFont.Name = form->Model->WorkFont.Name;
        saved.SetFloorCount(7);
        saved.SetAutoSize(false);
        saved.SetAlignment(2);
        saved.SetFloorTextDigits(1);
        saved.SetFloorFontSize(55);
        saved.SetFloorTextOffsetX(7);
        saved.SetFloorTextOffsetY(-4);
        saved.SetFloorFontBold(true);
        saved.SetFloorFontItalic(true);
        saved.SetTextLines(3, 5);
        saved.SetShowFloorBitmaps(true);
        saved.SetShowWhileMoving(true);
        saved.SetShowArrows(false);
        saved.SetFloorText(1, 1, u"DG"_s);
        saved.SetFloorText(4, 7, u"Keller"_s);
        writeProject(saved, u"loaded.orv"_s, true);

        m_chosenPaths << path(u"loaded.orv"_s);
        form->aOpen->trigger();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        FloorTextPage &page = *form->FloorPage;
        const QTableWidget &grid = *page.sgET;
        QCOMPARE(grid.rowCount(), 7);
        QCOMPARE(headers(grid), QStringList({u"Etage"_s, u"Text"_s, u"Etagentext Zeile 3"_s,
                                             u"Etagentext Zeile 4"_s, u"Etagentext Zeile 5"_s}));
        QCOMPARE(grid.item(0, 0)->text(), u"6"_s);
        QCOMPARE(grid.item(0, 1)->text(), u"DG"_s);
        QCOMPARE(grid.item(6, 4)->text(), u"Keller"_s);
        QCOMPARE(tickedActions(page), u"3,4,5"_s);
        // Auto-size is off, so the font size is editable and the alignment buttons are disabled,
        // yet still show alignment 2 as the right button.
        QVERIFY(!page.aAutoSize->isChecked());
        QVERIFY(page.edFontSize->isEnabled());
        QVERIFY(!page.ToolButtonAutoRight->isEnabled());
        QVERIFY(page.ToolButtonAutoRight->isChecked());
        QVERIFY(!page.ToolButtonAutoMiddle->isChecked());
        QVERIFY(page.ToolButton19->isChecked());
        QVERIFY(!page.ToolButton20->isChecked());
        QCOMPARE(page.edFontSize->value(), 55);
        QCOMPARE(page.edLinksRechts->value(), 7);
        QCOMPARE(page.edHochTief->value(), -4);
        QVERIFY(page.ToolButtonBold->isChecked());
        QVERIFY(page.ToolButtonItalic->isChecked());
        QVERIFY(page.ToolButtonEtaBmp->isChecked());
        QVERIFY(!page.cbOpt_EtaBitmapDrive->isHidden());
        QVERIFY(page.cbOpt_EtaBitmapDrive->isChecked());
        QVERIFY(!page.ToolButtonPfeileBmp->isChecked());
        // With arrows off, the arrow-direction button is disabled.
        QVERIFY(!page.ToolButtonArrowDown->isEnabled());
        QCOMPARE(page.edText->text(), form->State->SampleText());
        QVERIFY(page.ToolButtonPreviewRect->isChecked());
        QVERIFY(page.ToolButtonSenkrecht->isHidden());
        // A freshly opened project counts as unmodified.
        QVERIFY(!form->IsModified());
    }

    // A project whose values match no digit button and no character set opens with
    // nothing pressed or selected, and is saved as the controls show it.
    void outOfRangeValuesSelectNothing()
    {
        auto form = openForm();
        QVERIFY(form);
        FloorTextPage &page = *form->FloorPage;
        ProjectModel saved(nullptr, nullptr);
        saved.WorkFont.Name = form->Model->WorkFont.Name;
        ProjectRecord record = ProjectMapping::FillRecord(saved);
        // 5 and 3 are values that no character-set entry and no digit button stand for.
        record.CharsetChoice = 5;
        record.FloorTextDigits = 3;
        QString error;
        QVERIFY2(ProjectFile::write(path(u"odd.orv"_s), record, FontSection(), &error), qPrintable(error));

        // ToolButton19 is pressed before opening, so the check below shows that the open clears
        // it.
        QTest::mouseClick(page.ToolButton19, Qt::LeftButton);
        QVERIFY(page.ToolButton19->isChecked());
        m_chosenPaths << path(u"odd.orv"_s);
        form->aOpen->trigger();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QVERIFY(!page.ToolButton18->isChecked());
        QVERIFY(!page.ToolButton19->isChecked());
        QVERIFY(!page.ToolButton20->isChecked());
        const QListWidget *charsets = form->extendedPage->LBZeichensatz;
        // No current row and no selection in the character-set list.
        QCOMPARE(charsets->currentRow(), -1);
        QVERIFY(charsets->selectedItems().isEmpty());

        QVERIFY2(ProjectMapping::SaveProjectFile(*form->Model, path(u"odd-saved.orv"_s), FontSection(), &error),
                 qPrintable(error));
        const ProjectReadResult back = ProjectFile::read(path(u"odd-saved.orv"_s));
        QVERIFY(back.ok());
        // As the controls show them: no character set (-1) and digits 0.
        QCOMPARE(back.Contents->Record.CharsetChoice, -1);
        QCOMPARE(int(back.Contents->Record.FloorTextDigits), 0);

        // A button pressed afterwards works as usual.
        QTest::mouseClick(page.ToolButton20, Qt::LeftButton);
        QVERIFY(page.ToolButton20->isChecked());
        QCOMPARE(form->Model->FloorTextDigits(), 0);
    }

    void openCellEditorIsCommitted_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("save") << u"save"_s;
        QTest::newRow("page change") << u"page"_s;
    }

    void openCellEditorIsCommitted()
    {
        QFETCH(QString, trigger);
        auto form = openForm();
        QVERIFY(form);
        FloorGrid &grid = *form->FloorPage->sgET;
        // Grid row index 3 of five floors, edited through its line editor.
        grid.setCurrentCell(3, 1);
        grid.editItem(grid.item(3, 1));
        auto *editor = qobject_cast<QLineEdit *>(grid.OpenEditor());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, u"Xy"_s);
        // Typing alone does not reach the model; the cell still holds the default label.
        QCOMPARE(form->Model->FloorText(1, 4), form->Model->DefaultFloorLabel(1)); // not yet

        if (trigger == u"save"_s) {
            m_chosenPaths << path(u"edited.orv"_s);
            // Saving commits the open editor first, so the file written holds the typed text.
            form->ASpeichern->trigger();
            QVERIFY(m_messages.isEmpty());
            ProjectModel reread(nullptr, nullptr);
            const ProjectOpenResult result = ProjectMapping::OpenProjectFile(reread, path(u"edited.orv"_s));
            QVERIFY2(result.Ok, qPrintable(result.Error));
            QCOMPARE(reread.FloorText(1, 4), u"Xy"_s);
            QVERIFY(!form->IsModified());
        } else {
            // Leaving the page commits the editor too, which marks the project modified since
            // nothing was saved.
            form->MainPageControl->setCurrentIndex(1);
            QVERIFY(form->IsModified());
        }
        // Either way the editor is closed and the model holds the typed text.
        QVERIFY(!grid.OpenEditor());
        QCOMPARE(form->Model->FloorText(1, 4), u"Xy"_s);
    }

    /// The page needs no main window: a context with a document, its view state and the
    /// previews is all it works with. The sample text is view state (no step, not
    /// modified); a label typed into the grid is one step of the document.
    void worksFromItsContextAlone()
    {
        // The two bitmap fonts are loaded from the build's binary folder and handed to the
        // document.
        TUserFont font1;
        TUserFont font2;
        QString error;
        QVERIFY2(font1.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal1.fnt"), &error), qPrintable(error));
        QVERIFY2(font2.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal2.fnt"), &error), qPrintable(error));
        ProjectDocument doc(&font1, &font2);
        doc.Model().WorkFont.Name = ProgramFolder::FirstScalableFamily();
        doc.Model().WorkFont.Color = 0xFFFFFF;
        // The preview is built from the document's model and state only; no main window exists in
        // this test.
        Preview preview(doc.Model(), doc.State());
        PageContext context;
        context.Document = &doc;
        context.Model = &doc.Model();
        context.State = &doc.State();
        context.Previews = &preview;
        FloorTextPage page(context);
        LedMatrix led3;
        LedMatrix led4;
        // LED2 is the page's own matrix; the other two preview slots get plain matrices that
        // nothing shows.
        preview.SetMatrices(&page.LED2->core(), &led3, &led4);
        QVERIFY(doc.NewFromTemplate(QStringLiteral(ORV_BIN_DIR "/newproject.dat"), 6, 1, false).Ok);
        // Connected after the template is loaded, so the page starts from the loaded project.
        page.ConnectModel();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        const QImage before = page.LED2->core().contentRaster().copy();
        // setText is enough; no keystrokes are needed to update the state.
        page.edText->setText(u"7"_s);
        QCOMPARE(doc.State().SampleText(), u"7"_s);
        QVERIFY(!doc.IsModified());
        // The sample text leaves the document unmodified and puts no step on the undo stack.
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(page.LED2->core().contentRaster() != before); // drawn through the context's previews

        page.sgET->setCurrentCell(2, 1);
        // Grid row index 2 is the 1-based current floor row 3.
        QCOMPARE(doc.State().CurrentFloorRow(), 3);
        // Setting the cell text directly is enough to write the label through the document.
        page.sgET->item(2, 1)->setText(u"Q"_s);
        QCOMPARE(doc.Model().FloorLabel(3), u"Q"_s);
        QCOMPARE(doc.UndoStack().count(), 1);
        QVERIFY(doc.IsModified());
        // Undoing the single step takes the label back out of the cell and leaves the document
        // unmodified.
        doc.UndoStack().undo();
        QVERIFY(page.sgET->item(2, 1)->text() != u"Q"_s);
        QVERIFY(!doc.IsModified());
    }
};

// Creates the application object and runs each private slot, with init() before every one.
QTEST_MAIN(TestFloorTextPage)
#include "test_floortextpage.moc"
