// SPDX-License-Identifier: GPL-3.0-or-later
// The project document: every kind of edit is one undoable step that gives back the
// exact stored bytes, typing merges, and "modified" follows the history's clean state.
#include "display/display.h"
#include "document/projectdocument.h"
#include "ledmatrix/ledmatrix.h"
#include "lfs/displayglyphsource.h"
#include "lfs/lfsgenerator.h"
#include "preview/preview.h"
#include "text/userfont.h"

#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Builds a w×h ARGB image of transparent black with white pixels wherever x+y is a multiple of 3.
// For example, row 0 lights x=0,3,6 and row 1 lights x=2,5. The pattern is not uniform, so a
// bitmap edit made with it changes the stored bytes.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A QImage made from a size and a format holds uninitialised data, so it is cleared before the
    // diagonal pixels are set.
    img.fill(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 3 == 0)
                img.setPixel(x, y, 0xFFFFFFFF);
    return img;
}

} // namespace

/// Stands for a language library: marks every text of the document's context, so a
/// test sees which texts pass through the translation.
class MarkingTranslator : public QTranslator
{
public:
    // Prefix that translate() adds to each text it handles. The undo test checks every step text
    // for it.
    static constexpr QStringView kMark = u"[en] ";
    // Reports itself as non-empty although it loads no translation file.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/ = nullptr,
                      int /*n*/ = -1) const override
    {
        // Only texts of the "ProjectDocument" context are marked. The null string returned for any
        // other context gives no translation, so those texts stay as written.
        if (qstrcmp(context, "ProjectDocument") != 0)
            return QString();
        // A source text "Edit" comes back as "[en] Edit".
        return kMark.toString() + QString::fromUtf8(sourceText);
    }
};

// Each slot builds its own project from the template in ORV_BIN_DIR and writes its files into the
// one temporary folder. The two bitmap fonts are loaded once and shared by every document the
// slots create.
class TestProjectDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Loaded in initTestCase. Their addresses go to every ProjectDocument and Preview made here,
    // so they must outlive them; as members of the test object they do.
    TUserFont m_font1;
    TUserFont m_font2;

    /// A new LCD project from the template with its previews attached, as the editor
    /// and the command-line tool make it.
    struct Project
    {
        ProjectDocument doc;
        LedMatrix led2;
        LedMatrix led3;
        LedMatrix led4;
        // Declared after doc on purpose: members are built in declaration order, and Preview's
        // constructor takes doc.Model() and doc.State().
        Preview preview;
        Project(const TUserFont *f1, const TUserFont *f2) : doc(f1, f2), preview(doc.Model(), doc.State())
        {
            // Enables updates on all three matrices so that drawing the previews reaches them.
            for (LedMatrix *m : {&led2, &led3, &led4})
                m->SetEnaUpdate(true);
        }
    };
    // Returns null when the template cannot be loaded, so every caller checks the pointer with
    // QVERIFY. The 6 passed to NewFromTemplate shows up as the stored floor count (see
    // prepareGenerationReadsTheStoredProject). The default model 1 is the LCD 240×128 one, by the
    // flash-name table below.
    std::unique_ptr<Project> newProject(int displayModel = 1)
    {
        auto p = std::make_unique<Project>(&m_font1, &m_font2);
        const ProjectOpenResult r = p->doc.NewFromTemplate(
            QStringLiteral(ORV_BIN_DIR "/") + ProjectDocument::TemplateFileName(false), 6, displayModel, false);
        if (!r.Ok)
            return nullptr;
        // The work font is set directly on the model, so no undo step is pushed and the new
        // project stays unmodified.
        p->doc.Model().WorkFont.Name = u"DejaVu Sans"_s;
        p->doc.Model().WorkFont.Color = 0xFFFFFF;
        // The matrices are attached only after the template has loaded.
        p->preview.SetMatrices(&p->led2, &p->led3, &p->led4);
        p->doc.State().SetProjectOpen(true);
        return p;
    }
    // Saves with FitTextRegions into the temporary folder and returns the bytes read back. A
    // failed save returns text starting "save failed: " plus the error, so byte comparisons fail
    // with a readable value and callers can test the prefix. A successful save also marks the
    // history clean and sets the document's file name.
    QByteArray saved(Project &p, const QString &name)
    {
        const QString file = m_dir.filePath(name);
        QString error;
        ProjectDocument::SaveOptions options;
        options.FitTextRegions = true;
        if (!p.doc.Save(file, options, &error))
            return QByteArray("save failed: ") + error.toUtf8();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    /// Drags the main layout's "TXT1" by \a dx, \a dy LEDs the way the mouse does.
    static bool dragTxt1(Project &p, int dx, int dy = 0)
    {
        // The drag only works on the main display drawn on led2, because pixel positions are
        // computed from led2's pitch. Otherwise the function returns false.
        TDisplay *d = p.doc.Model().MainDisplay();
        const TDisplayRect *txt1 = d->FindRect(u"TXT1"_s);
        if (!txt1 || d->Matrix != &p.led2)
            return false;
        // Pixels per LED: LED size plus gap. With size 2 and distance 1, step is 3.
        const int step = p.led2.LEDSize() + p.led2.LEDDistance();
        // The centre of TXT1 in LED units. Left 10 and Right 30 give x=20, which at step 3 puts
        // the press at pixel 60; dx=3 then moves it to 69.
        const int x = (txt1->Rect.Left + txt1->Rect.Right) / 2;
        const int y = (txt1->Rect.Top + txt1->Rect.Bottom) / 2;
        RegionDrag drag;
        // BeginRegionDrag comes before any mouse event so the document can hold the layout as it
        // was before the drag changes it.
        p.doc.BeginRegionDrag(d);
        drag.MouseDown(*d, x * step, y * step);
        drag.MouseMove(*d, (x + dx) * step, (y + dy) * step);
        // Returns whether the finished drag became an undo step.
        return p.doc.EndRegionDrag(d, drag);
    }

private Q_SLOTS:
    // Runs once before every other slot. A folder or font that fails here stops the whole run,
    // since each test depends on them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_font1.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal1.fnt"), &error), qPrintable(error));
        QVERIFY2(m_font2.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal2.fnt"), &error), qPrintable(error));
    }

    // One row per kind of edit. The test chooses the edit by comparing these names.
    void undoRestoresTheStoredBytes_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char *e : {"displayModel", "dateTime", "arrows", "floorBitmaps", "logo", "whileMoving",
                              "specialOnly", "autoSize", "alignment", "digits", "vertical", "infrared", "charset",
                              "autoChars", "textLine", "textLines", "fontName", "bold", "italic", "fontSize",
                              "offsetX", "offsetY", "floorCount", "label", "lineText", "resetLabels",
                              "centreLabels", "specialText", "months", "setBitmap", "clearBitmap", "regionDrag"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }

    // For each edit, the test saves, edits, checks every step's translated text, and saves again.
    // It then undoes all steps and expects the first file's bytes, then redoes them and expects
    // the second file's bytes.
    void undoRestoresTheStoredBytes()
    {
        QFETCH(QString, edit);
        MarkingTranslator translator;
        // The translator is installed per row. The scope guard removes it even when a failing
        // QVERIFY returns from the function early.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        auto p = newProject();
        QVERIFY(p);
        ProjectDocument &doc = p->doc;
        ProjectModel &m = doc.Model();
        // Data the edit works on, present before the first save.
        m.SetFloorText(1, 2, u"5"_s);
        // Floor text and special bitmap 3 exist before the first save, so the "label" and
        // "clearBitmap" edits change data that is really stored.
        m.SetFloorText(1, 4, u"xy"_s);
        m.SetSpecialBitmap(m.Model(), 3, pattern(20, 10));
        // This save sets the clean point, which is why the project is unmodified just after it.
        const QByteArray before = saved(*p, u"before.orv"_s);
        QVERIFY(!doc.IsModified());

        // The display model is read before the edit, so the bitmap edits address the model the
        // project had at the start.
        const DisplayModel dm = m.Model();
        // Every branch flips a flag or steps a value so that it differs from the current one. The
        // (v+1)%3 edits cycle through 0, 1 and 2.
        if (edit == u"displayModel") doc.SetDisplayModel(DisplayModel::Vfd128);
        else if (edit == u"dateTime") doc.SetShowDateTime(!m.ShowDateTime());
        else if (edit == u"arrows") doc.SetShowArrows(!m.ShowArrows());
        else if (edit == u"floorBitmaps") doc.SetShowFloorBitmaps(!m.ShowFloorBitmaps());
        else if (edit == u"logo") doc.SetShowLogo(!m.ShowLogo());
        else if (edit == u"whileMoving") doc.SetShowWhileMoving(!m.ShowWhileMoving());
        else if (edit == u"specialOnly") doc.SetSpecialBitmapsOnly(!m.SpecialBitmapsOnly());
        else if (edit == u"autoSize") doc.SetAutoSize(!m.AutoSize());
        else if (edit == u"alignment") doc.SetAlignment((m.Alignment() + 1) % 3);
        else if (edit == u"digits") doc.SetFloorTextDigits((m.FloorTextDigits() + 1) % 3);
        else if (edit == u"vertical") doc.SetVerticalMounting(!m.VerticalMounting());
        else if (edit == u"infrared") doc.SetInfraredReceiver(!m.InfraredReceiver);
        else if (edit == u"charset") doc.SetCharsetChoice((m.CharsetChoice + 1) % 3);
        else if (edit == u"autoChars") doc.SetAutoSizeChars(u"XYZ"_s);
        else if (edit == u"textLine") doc.ToggleTextLine(1);
        else if (edit == u"textLines") doc.SetTextLines(2, 4);
        else if (edit == u"fontName") doc.SetFloorFontName(u"DejaVu Serif"_s);
        else if (edit == u"bold") doc.SetFloorFontBold(!m.FloorFontBold());
        else if (edit == u"italic") doc.SetFloorFontItalic(!m.FloorFontItalic());
        else if (edit == u"fontSize") {
            // Switching AutoSize off makes this row two steps. That is why the checks below count
            // the stack's steps instead of assuming one.
            doc.SetAutoSize(false);
            doc.SetFloorFontSize(m.FloorFontSize() + 7);
        }
        else if (edit == u"offsetX") doc.SetFloorTextOffsetX(5);
        else if (edit == u"offsetY") doc.SetFloorTextOffsetY(-4);
        else if (edit == u"floorCount") doc.SetFloorCount(3);
        else if (edit == u"label") doc.SetFloorText(1, 3, u"Q"_s);
        else if (edit == u"lineText") doc.SetFloorText(4, 2, u"Zeile"_s);
        else if (edit == u"resetLabels") doc.ResetFloorLabels();
        else if (edit == u"centreLabels") doc.CentreSingleCharLabels();
        else if (edit == u"specialText") doc.SetSpecialText(2, u"Feuer"_s);
        else if (edit == u"months") doc.SetMonthNames({u"Jan"_s, u"Feb"_s});
        else if (edit == u"setBitmap") doc.SetSpecialBitmap(dm, 5, pattern(12, 12));
        else if (edit == u"clearBitmap") doc.SetSpecialBitmap(dm, 3, QImage());
        else if (edit == u"regionDrag") QVERIFY(dragTxt1(*p, 3));
        // No setter is called for an edit that matches none of the branches. This check fails
        // then, catching a row name with no matching branch.
        QVERIFY(doc.IsModified());
        const int steps = doc.UndoStack().count();
        QVERIFY(steps >= 1);
        // Every step's text goes through the translation of the document's context.
        for (int i = 0; i < steps; ++i)
            QVERIFY2(doc.UndoStack().text(i).startsWith(MarkingTranslator::kMark),
                     qPrintable(doc.UndoStack().text(i)));
        // The edit must reach the stored bytes, or the undo comparison would prove nothing.
        const QByteArray after = saved(*p, u"after.orv"_s);
        QVERIFY(after != before);

        for (int i = 0; i < steps; ++i)
            doc.UndoStack().undo();
        // The clean point was set by the "after" save, so undoing back to the start leaves the
        // project modified.
        QVERIFY(doc.IsModified()); // the save point is past the edit now
        // Undoing every step gives back exactly the bytes saved before the edit.
        QCOMPARE(saved(*p, u"undone.orv"_s), before);
        for (int i = 0; i < steps; ++i)
            doc.UndoStack().redo();
        // Redoing every step gives back exactly the bytes saved after it.
        QCOMPARE(saved(*p, u"redone.orv"_s), after);
    }

    /// The whole drag, with the partner region that followed, is one step.
    void regionDragWithPartnerIsOneStep()
    {
        auto p = newProject();
        QVERIFY(p);
        TDisplay *d = p->doc.Model().MainDisplay();
        // Snapshot of the whole main layout, compared after the undo.
        const auto start = ProjectDocument::CaptureLayout(*d);
        const TRect txt2 = d->FindRect(u"TXT2"_s)->Rect;
        // "TXT1" moves; "TXT2" keeps its left edge and follows its top.
        QVERIFY(dragTxt1(*p, 2, 3));
        // The move of TXT1 and of its partner is recorded as a single step.
        QCOMPARE(p->doc.UndoStack().count(), 1);
        QCOMPARE(d->FindRect(u"TXT2"_s)->Rect.Left, txt2.Left);
        QCOMPARE(d->FindRect(u"TXT2"_s)->Rect.Top, d->FindRect(u"TXT1"_s)->Rect.Top);
        QVERIFY(d->FindRect(u"TXT2"_s)->Rect.Top != txt2.Top);
        p->doc.UndoStack().undo();
        QVERIFY(ProjectDocument::CaptureLayout(*d) == start);
        // Undo brings the stack back to index 0, the clean state of a new project.
        QVERIFY(!p->doc.IsModified());
        // A press and release without a move is no step.
        TDisplay *main = p->doc.Model().MainDisplay();
        RegionDrag none;
        p->doc.BeginRegionDrag(main);
        // A drag with no mouse press or move ends with false and pushes nothing.
        QVERIFY(!p->doc.EndRegionDrag(main, none));
        QCOMPARE(p->doc.UndoStack().index(), 0);
    }

    /// Resizing the small-font arrow region fits its arrows: the drag and the fitted
    /// arrows are one step, and the undo gives back the arrows as they were.
    void smallArrowResizeIsOneStep()
    {
        auto p = newProject();
        QVERIFY(p);
        ProjectModel &m = p->doc.Model();
        TDisplay *small = m.KleinDisplay();
        // The small-font layout is drawn on led4, so led4's pitch converts LEDs to pixels here.
        QCOMPARE(small->Matrix, &p->led4);
        TDisplayRect *arrow = small->FindRect(u"PFEIL"_s);
        QVERIFY(arrow);
        // Gives arrow 0 a bitmap exactly the size of the region, so the resize has something to
        // fit.
        m.SetSmallArrow(m.Model(), 0, pattern(arrow->Rect.Width(), arrow->Rect.Height()));
        const auto start = ProjectDocument::CaptureLayout(*small);
        const TRect r = arrow->Rect;
        const int pitch = p->led4.LEDSize() + p->led4.LEDDistance();
        // The last pixel inside the region's bottom-right LED. Right=20 with pitch 3 gives 59.
        const int x0 = r.Right * pitch - 1;
        const int y0 = r.Bottom * pitch - 1;
        RegionDrag drag;
        p->doc.BeginRegionDrag(small);
        drag.MouseDown(*small, x0, y0);
        // Pulls that corner 3 LEDs left and 2 up, making the region smaller.
        drag.MouseMove(*small, x0 - 3 * pitch, y0 - 2 * pitch);
        // This call also passes the main display, unlike the drags on the main layout.
        QVERIFY(p->doc.EndRegionDrag(small, drag, m.MainDisplay()));
        QVERIFY(arrow->Rect != r);
        // The stored arrow bitmap now has the region's new size in LEDs.
        QCOMPARE(m.SmallArrow(m.Model(), 0)->size(), QSize(arrow->Rect.Width(), arrow->Rect.Height()));
        QCOMPARE(p->doc.UndoStack().count(), 1);
        p->doc.UndoStack().undo();
        // Undo restores the layout captured before the drag.
        QVERIFY(ProjectDocument::CaptureLayout(*small) == start);
        p->doc.UndoStack().redo();
        // Redo fits the arrow to the resized region again.
        QCOMPARE(m.SmallArrow(m.Model(), 0)->size(), QSize(arrow->Rect.Width(), arrow->Rect.Height()));
    }

    // The four places where typing merges: a floor-table cell, a special-state text, the month
    // names and the auto-size characters.
    void typingMergesIntoOneStep_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("floor cell") << u"cell"_s;
        QTest::newRow("special state") << u"special"_s;
        QTest::newRow("month names") << u"months"_s;
        QTest::newRow("characters") << u"chars"_s;
    }

    void typingMergesIntoOneStep()
    {
        QFETCH(QString, where);
        auto p = newProject();
        QVERIFY(p);
        ProjectDocument &doc = p->doc;
        ProjectModel &m = doc.Model();
        // The value before typing. The undo must return to it exactly.
        const QString original = where == u"cell" ? m.FloorText(3, 2)
            : where == u"special"                 ? m.SpecialText(4)
            : where == u"months"                  ? m.MonthNames.join(u'\n')
                                                  : m.AutoSizeChars;
        // Sends typed text to the setter for the chosen place. Month names arrive as lines and are
        // split on '\n', and value() joins them back the same way.
        const auto type = [&](const QString &t) {
            if (where == u"cell")
                doc.SetFloorText(3, 2, t);
            else if (where == u"special")
                doc.SetSpecialText(4, t);
            else if (where == u"months")
                doc.SetMonthNames(t.split(u'\n'));
            else
                doc.SetAutoSizeChars(t);
        };
        const auto value = [&] {
            return where == u"cell" ? m.FloorText(3, 2)
                : where == u"special" ? m.SpecialText(4)
                : where == u"months"  ? m.MonthNames.join(u'\n')
                                      : m.AutoSizeChars;
        };
        // Three calls with growing text, as each keystroke makes, become one undo step.
        for (const QString &t : {u"A"_s, u"Ab"_s, u"Abc"_s})
            type(t);
        QCOMPARE(doc.UndoStack().count(), 1);
        QCOMPARE(value(), u"Abc"_s);
        doc.UndoStack().undo();
        QCOMPARE(value(), original);
        // Undoing the merged step returns the stack to the clean state of the new project.
        QVERIFY(!doc.IsModified());
        doc.UndoStack().redo();
        QCOMPARE(value(), u"Abc"_s);

        // Another cell, or another edit in between, is a step of its own.
        doc.SetShowLogo(!m.ShowLogo());
        type(u"Abcd"_s);
        QCOMPARE(doc.UndoStack().count(), 3);
        if (where == u"cell") {
            // A different cell is a new step even right after typing.
            doc.SetFloorText(3, 3, u"x"_s);
            QCOMPARE(doc.UndoStack().count(), 4);
        }
        // Typing back to where the step began leaves no step.
        auto q = newProject();
        QVERIFY(q);
        const QString was = q->doc.Model().FloorText(2, 2);
        q->doc.SetFloorText(2, 2, was + u"Z"_s);
        q->doc.SetFloorText(2, 2, was);
        // Typing back to the original text removes the merged step instead of leaving an empty
        // one.
        QCOMPARE(q->doc.UndoStack().count(), 0);
        QVERIFY(!q->doc.IsModified());
    }

    void modifiedFollowsTheCleanState_data()
    {
        // Each character of "steps" is one action, and "modified" is the expected state
        // afterwards.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("modified");
        // e edit, u undo, r redo, s save
        QTest::newRow("edit") << u"e"_s << true;
        QTest::newRow("edit, undo") << u"eu"_s << false;
        QTest::newRow("edit, undo, redo") << u"eur"_s << true;
        QTest::newRow("save, edit, undo") << u"seu"_s << false;
        QTest::newRow("edit, save") << u"es"_s << false;
        QTest::newRow("edit, save, undo past the save point") << u"esu"_s << true;
        QTest::newRow("edit, save, undo, redo") << u"esur"_s << false;
        QTest::newRow("two edits, save, undo both") << u"eesuu"_s << true;
        // A new edit after an undo discards the redo, so the clean state cannot be reached again.
        QTest::newRow("edit, undo, other edit (redo gone)") << u"eue"_s << true;
    }

    void modifiedFollowsTheCleanState()
    {
        QFETCH(QString, steps);
        QFETCH(bool, modified);
        auto p = newProject();
        QVERIFY(p);
        ProjectDocument &doc = p->doc;
        QVERIFY(!doc.IsModified());
        QList<bool> signalled;
        connect(&doc, &ProjectDocument::modifiedChanged, this, [&](bool on) { signalled << on; });
        // Each edit adds 1+n, so every edit sets a new count. From 6 the first gives 7 and the
        // second 9.
        int n = 0;
        for (const QChar c : steps) {
            if (c == u'e')
                doc.SetFloorCount(doc.Model().FloorCount() + 1 + n++);
            else if (c == u'u')
                doc.UndoStack().undo();
            else if (c == u'r')
                doc.UndoStack().redo();
            else
                QVERIFY(!saved(*p, u"m.orv"_s).startsWith("save failed"));
        }
        QCOMPARE(doc.IsModified(), modified);
        // The last modifiedChanged value must match the final state. No signal at all counts as
        // unmodified, which is how a new project starts.
        QCOMPARE(signalled.isEmpty() ? false : signalled.constLast(), modified);
    }

    /// Open and new from a template start a clean, empty history; a failed open keeps it.
    void openAndNewStartClean()
    {
        auto p = newProject();
        QVERIFY(p);
        ProjectDocument &doc = p->doc;
        // A project made from a template has no file name until the first save.
        QVERIFY(doc.FileName().isEmpty());
        doc.SetShowArrows(!doc.Model().ShowArrows());
        const QString file = m_dir.filePath(u"open.orv"_s);
        // Saving sets the document's file name to the saved path.
        saved(*p, u"open.orv"_s);
        QCOMPARE(doc.FileName(), file);
        doc.SetFloorCount(9);
        QVERIFY(doc.IsModified());
        // Opening a missing file fails and leaves the unsaved edit, the modified state and the
        // file name untouched.
        QVERIFY(!doc.Open(m_dir.filePath(u"missing.orv"_s)).Ok);
        QVERIFY(doc.IsModified());
        QCOMPARE(doc.FileName(), file);
        // A successful open gives a clean, empty history and the stored floor count rather than
        // the unsaved 9.
        QVERIFY(doc.Open(file).Ok);
        QVERIFY(!doc.IsModified());
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(doc.Model().FloorCount() != 9);
    }

    /// Opening (a file or a template) leaves the project open with the selected floor's
    /// label as the sample text and the template mark cleared; a failed open keeps the
    /// state word as it was.
    void openSetsTheEditorState()
    {
        auto p = newProject();
        QVERIFY(p);
        ProjectDocument &doc = p->doc;
        EditorState &state = doc.State();
        QVERIFY(state.IsProjectOpen());
        QVERIFY(!state.TestFlag(EditorState::NewProjectBuilding));
        // The template has no labels: the rebuilt default shows.
        QCOMPARE(state.SampleText(), doc.Model().FloorLabel(state.CurrentFloorRow()));
        QVERIFY(!state.SampleText().trimmed().isEmpty());

        // Row 3 gets the label "Z9" and the project is saved with it.
        state.SelectFloorRow(3);
        doc.SetFloorText(1, 3, u"Z9"_s);
        saved(*p, u"state.orv"_s);
        state.SelectFloorRow(1);
        // Row 1 is selected and the template flag is set before the open, so the checks below show
        // what the open does to them.
        state.SetFlag(EditorState::NewProjectBuilding, true);
        QVERIFY(doc.Open(m_dir.filePath(u"state.orv"_s)).Ok);
        QVERIFY(state.IsProjectOpen());
        QVERIFY(!state.TestFlag(EditorState::NewProjectBuilding));
        // After the open, the sample text is the label of floor 1, the row selected before it.
        QCOMPARE(state.SampleText(), doc.Model().FloorLabel(1));

        state.SelectFloorRow(3);
        QCOMPARE(state.SampleText(), u"Z9"_s);
        // A state word with two flags set. The failed open below must leave it exactly as it is.
        const quint16 flags = quint16(EditorState::ProjectOpen | EditorState::CommandLineProject);
        state.StateFlags = flags;
        QVERIFY(!doc.Open(m_dir.filePath(u"missing.orv"_s)).Ok);
        QCOMPARE(state.StateFlags, flags);
    }

    /// What the editor shows is no project data: selecting rows, the sample text, the
    /// arrow, the frames and the state word push no step and never make the project
    /// modified, neither before nor after a save.
    void viewStateIsNoEdit()
    {
        auto p = newProject();
        QVERIFY(p);
        ProjectDocument &doc = p->doc;
        EditorState &state = doc.State();
        const QByteArray before = saved(*p, u"view1.orv"_s);
        QVERIFY(!doc.IsModified());
        // Counts every modifiedChanged emission during the view changes. There must be none.
        QSignalSpy modified(&doc, &ProjectDocument::modifiedChanged);
        state.SelectFloorRow(4);
        state.SelectSpecialRow(7);
        state.SetSampleText(u"12"_s);
        state.SetArrowDown(!state.ArrowDown());
        state.SetShowRectsButton(false);
        state.SetFlag(EditorState::PreviewsBlocked, true);
        // Setting a flag and clearing it again is still no edit.
        state.SetFlag(EditorState::PreviewsBlocked, false);
        QCOMPARE(doc.UndoStack().count(), 0);
        QVERIFY(!doc.IsModified());
        QVERIFY(modified.isEmpty());
        // The drawing the save makes uses the view state; the stored bytes do not change.
        QCOMPARE(saved(*p, u"view2.orv"_s), before);

        // After an edit, view changes add no step to undo either.
        doc.SetShowArrows(!doc.Model().ShowArrows());
        state.SelectFloorRow(2);
        QCOMPARE(doc.UndoStack().count(), 1);
        // Undo reverts only the arrow edit and keeps the selected floor row at 2.
        doc.UndoStack().undo();
        QVERIFY(!doc.IsModified());
        QCOMPARE(state.CurrentFloorRow(), 2);
    }

    /// A special-state text edit selects its row, and its undo and redo select it again.
    void specialTextSelectsItsRow()
    {
        auto p = newProject();
        QVERIFY(p);
        ProjectDocument &doc = p->doc;
        EditorState &state = doc.State();
        // Row 2 is selected, but the edit on row 6 selects row 6.
        state.SelectSpecialRow(2);
        doc.SetSpecialText(6, u"Halt"_s);
        QCOMPARE(state.CurrentSpecialRow(), 6);
        // Another row is selected before the undo, so the undo has to select row 6 again itself.
        state.SelectSpecialRow(1);
        doc.UndoStack().undo();
        QCOMPARE(state.CurrentSpecialRow(), 6);
        QVERIFY(doc.Model().SpecialText(6) != u"Halt"_s);
        // The same holds for redo, which also restores the text.
        state.SelectSpecialRow(3);
        doc.UndoStack().redo();
        QCOMPARE(state.CurrentSpecialRow(), 6);
        QCOMPARE(doc.Model().SpecialText(6), u"Halt"_s);
    }

    /// The flash-file name the editor and the command-line tool propose.
    void proposedFlashFileName_data()
    {
        // Model 0 gives vfd_128x64, model 1 lcd_240x128 and model 2 vfd_256x128. The prefix goes
        // before the project's base name, and the file is given the .lfs suffix.
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vfd 128") << u"/p/haus.orv"_s << 0 << u"/p/vfd_128x64_haus.lfs"_s;
        QTest::newRow("lcd 240") << u"/p/haus.orv"_s << 1 << u"/p/lcd_240x128_haus.lfs"_s;
        QTest::newRow("vfd 256") << u"/p/haus.orv"_s << 2 << u"/p/vfd_256x128_haus.lfs"_s;
        // Only the last suffix is replaced, so "haus.a.orv" keeps "haus.a".
        QTest::newRow("dots in the name") << u"/p/haus.a.orv"_s << 1 << u"/p/lcd_240x128_haus.a.lfs"_s;
        // A project name with no folder puts the flash file in "./".
        QTest::newRow("no folder") << u"haus.orv"_s << 0 << u"./vfd_128x64_haus.lfs"_s;
    }
    void proposedFlashFileName()
    {
        QFETCH(QString, project);
        QFETCH(int, model);
        QFETCH(QString, expected);
        // The int column is cast to DisplayModel.
        QCOMPARE(ProjectDocument::ProposedFlashFileName(project, DisplayModel(model)), expected);
    }

    /// Generating starts from the stored project: the generator gets its record, the
    /// output (or the name proposed for the stored model) and the sizes; a file that
    /// cannot be read leaves the generator as it was.
    /// Saving fits the character regions as drawing the previews does, without
    /// drawing: the stored bytes equal those saved right after the previews were drawn.
    void savingFitsAsTheDrawnPreviews_data()
    {
        // Three models × two orientations × two auto-size settings make 12 rows, named for example
        // "model1-upright-fixed".
        QTest::addColumn<int>("displayModel");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<bool>("autoSize");
        for (int model : {0, 1, 2})
            for (bool upright : {false, true})
                for (bool autoSize : {true, false})
                    QTest::addRow("model%d%s%s", model, upright ? "-upright" : "", autoSize ? "" : "-fixed")
                        << model << upright << autoSize;
    }
    void savingFitsAsTheDrawnPreviews()
    {
        QFETCH(int, displayModel);
        QFETCH(bool, upright);
        QFETCH(bool, autoSize);
        const auto make = [&](Project &p) {
            const QString templ = QStringLiteral(ORV_BIN_DIR "/") + ProjectDocument::TemplateFileName(upright);
            QVERIFY(p.doc.NewFromTemplate(templ, 7, displayModel, upright).Ok);
            p.doc.Model().SetFloorFontName(u"DejaVu Sans"_s);
            p.doc.Model().SetAutoSize(autoSize);
        };
        Project drawn(&m_font1, &m_font2);
        make(drawn);
        drawn.preview.SetMatrices(&drawn.led2, &drawn.led3, &drawn.led4);
        // Draws every preview and the small-font one, which fits the character regions as a side
        // effect. The later save uses default options.
        drawn.preview.PreviewOut(true, true, true, true, true);
        drawn.preview.PreviewKleinerFontOut();
        QString error;
        const QString drawnFile = m_dir.filePath(u"drawn.orv"_s);
        QVERIFY2(drawn.doc.Save(drawnFile, ProjectDocument::SaveOptions(), &error), qPrintable(error));

        // This document has no preview and no matrices, so only FitTextRegions in the save can fit
        // its regions.
        ProjectDocument fitted(&m_font1, &m_font2);
        const QString templ = QStringLiteral(ORV_BIN_DIR "/") + ProjectDocument::TemplateFileName(upright);
        QVERIFY(fitted.NewFromTemplate(templ, 7, displayModel, upright).Ok);
        fitted.Model().SetFloorFontName(u"DejaVu Sans"_s);
        fitted.Model().SetAutoSize(autoSize);
        ProjectDocument::SaveOptions options;
        options.FitTextRegions = true;
        const QString fittedFile = m_dir.filePath(u"fitted.orv"_s);
        QVERIFY2(fitted.Save(fittedFile, options, &error), qPrintable(error));

        QFile a(drawnFile), b(fittedFile);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Fitting during the save must give exactly the bytes that drawing gave.
        QCOMPARE(b.readAll(), a.readAll());
    }

    /// Saving, converting and generating never make an LED matrix: what the command
    /// line's new, bitmap, convert and generate run, from the template to the flash file.
    void savingAndGeneratingMakeNoMatrix()
    {
        // Reads LedMatrix's creation counter before the loop, which runs new, bitmap, save,
        // convert and generate for 6 projects.
        const int before = LedMatrix::InstancesCreated();
        for (int displayModel : {0, 1, 2}) {
            for (bool upright : {false, true}) {
                ProjectDocument doc(&m_font1, &m_font2);
                const QString templ = QStringLiteral(ORV_BIN_DIR "/") + ProjectDocument::TemplateFileName(upright);
                QVERIFY(doc.NewFromTemplate(templ, 5, displayModel, upright).Ok);
                doc.Model().SetFloorFontName(u"DejaVu Sans"_s);
                // Bitmaps set through slots stand for the command line's bitmap step.
                doc.SetSlotBitmap(BitmapSlot::ArrowSlot(1), pattern(20, 20));
                doc.SetSlotBitmap(BitmapSlot::StateSlot(2), pattern(30, 10));
                ProjectDocument::SaveOptions options;
                options.FitTextRegions = true;
                const QString file = m_dir.filePath(u"nomatrix.orv"_s);
                QString error;
                QVERIFY2(doc.Save(file, options, &error), qPrintable(error));
                // A file just saved is already in the current format.
                QCOMPARE(ProjectDocument::Convert(file).Result, ConvertResult::Status::CurrentFormat);

                LfsGenerator gen;
                ProjectDocument::GenerateOptions generateOptions;
                generateOptions.OutputFileName = m_dir.filePath(u"nomatrix.lfs"_s);
                generateOptions.FlashSizeData = LfsGenerator::DefaultFlashSizeData;
                generateOptions.FlashSize = LfsGenerator::DefaultFlashSize;
                // The generator is prepared from the stored file, not from the document in memory.
                QVERIFY(ProjectDocument::PrepareGeneration(file, generateOptions, gen).ok());
                DisplayGlyphSource glyphs;
                // Model 0 uses the first font and the other models the second.
                const TUserFont *font = displayModel == 0 ? &m_font1 : &m_font2;
                glyphs.SetUserFonts(font, font);
                gen.SetGlyphSource(&glyphs);
                gen.ProgramFolder = QStringLiteral(ORV_BIN_DIR); // the stand-in templates
                const LfsGenerator::Outcome outcome = gen.Run();
                QVERIFY2(outcome.Success, qPrintable(gen.Report.Lines().join(u'\n')));
                QVERIFY(QFile::exists(generateOptions.OutputFileName));
            }
        }
        // None of the six full runs constructed an LedMatrix.
        QCOMPARE(LedMatrix::InstancesCreated(), before);
        // The counter counts: drawing makes one.
        { LedMatrix drawing; }
        QCOMPARE(LedMatrix::InstancesCreated(), before + 1);
    }

    /// The document exists before the bitmap fonts are loaded; given later, they
    /// count the layouts' character rows and columns as if given at once, also for a
    /// layout turned upright meanwhile.
    void documentBeforeTheBitmapFonts()
    {
        // A document made without fonts counts 0 columns in its first layout.
        ProjectDocument late;
        ProjectDocument early(&m_font1, &m_font2);
        QCOMPARE(late.Model().Layouts().At(0)->Columns, 0);
        // Both documents are turned upright before "late" gets its fonts, so the fonts must count
        // the upright layouts.
        late.Model().SetVerticalMounting(true);
        early.Model().SetVerticalMounting(true);
        late.Model().SetUserFonts(&m_font1, &m_font2);
        // Every layout must match in font, rows and columns, with columns above zero.
        for (int i = 0; i < DisplayLayouts::Count; ++i) {
            const TDisplay *a = late.Model().Layouts().At(i);
            const TDisplay *b = early.Model().Layouts().At(i);
            QCOMPARE(a->UserFont, b->UserFont);
            QCOMPARE(a->Rows, b->Rows);
            QCOMPARE(a->Columns, b->Columns);
            QVERIFY(a->Columns > 0);
        }
    }

    void prepareGenerationReadsTheStoredProject()
    {
        // Model 2, so the proposed output name carries the vfd_256x128 prefix.
        auto p = newProject(2);
        QVERIFY(p);
        const QByteArray bytes = saved(*p, u"gen.orv"_s);
        QVERIFY(!bytes.startsWith("save failed"));
        const QString file = m_dir.filePath(u"gen.orv"_s);
        // An unsaved edit: preparation reads the file, so the generator still sees 6 floors.
        p->doc.SetFloorCount(9); // not saved: the stored project is what counts

        LfsGenerator gen;
        ProjectDocument::GenerateOptions options;
        options.FlashSizeData = 1000;
        options.FlashSize = 2000;
        const ProjectReadResult read = ProjectDocument::PrepareGeneration(file, options, gen);
        QVERIFY2(read.ok(), qPrintable(read.Error));
        // The generator's project copy equals the record read from the file, byte for byte.
        QCOMPARE(gen.ProjectCopy.toBytes(), read.Contents->Record.toBytes());
        QCOMPARE(int(gen.ProjectCopy.FloorCount), 6);
        // With no output name given, the name proposed for the stored model and project path is
        // used.
        QCOMPARE(gen.OutputFileName, m_dir.filePath(u"vfd_256x128_gen.lfs"_s));
        QCOMPARE(gen.FlashSizeData, 1000);
        QCOMPARE(gen.FlashSize, 2000);

        // An explicit output name replaces the proposed one.
        options.OutputFileName = m_dir.filePath(u"out.lfs"_s);
        QVERIFY(ProjectDocument::PrepareGeneration(file, options, gen).ok());
        QCOMPARE(gen.OutputFileName, options.OutputFileName);

        const QString broken = m_dir.filePath(u"broken.orv"_s);
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a project");
        f.close();
        options.OutputFileName = m_dir.filePath(u"other.lfs"_s);
        // The output name and FlashSizeData are changed before the failed call so the test can
        // show that none of these options reached the generator.
        options.FlashSizeData = 5;
        const ProjectReadResult bad = ProjectDocument::PrepareGeneration(broken, options, gen);
        QVERIFY(!bad.ok());
        // The error text begins with the path of the unreadable file.
        QVERIFY(bad.Error.startsWith(broken));
        // After the failed read, the generator keeps the output name and flash size from the last
        // successful call.
        QCOMPARE(gen.OutputFileName, m_dir.filePath(u"out.lfs"_s));
        QCOMPARE(gen.FlashSizeData, 1000);
    }
};

// Creates the application object the translator test needs and runs the private slots, with
// initTestCase first.
QTEST_MAIN(TestProjectDocument)
#include "test_projectdocument.moc"
