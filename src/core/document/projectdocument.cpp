// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/projectdocument.h"

#include "display/displaymodels.h"
#include "display/display.h"
#include "lfs/lfsgenerator.h"
#include "preview/preview.h"
#include "project/fontembedding.h"
#include "project/projectfile.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

/// Ids of the steps that merge while they follow each other.
enum MergeId {
    // Starting at 1 keeps every id clear of −1, which DocumentCommand treats as "never merge".
    MergeFloorText = 1,
    MergeSpecialText,
    MergeMonthNames,
    MergeAutoSizeChars,
    MergeFontSize,
    MergeOffsetX,
    MergeOffsetY,
    MergeFloorCount,
};

} // namespace

ProjectDocument::ProjectDocument(const TUserFont *font1, const TUserFont *font2, QObject *parent)
    : QObject(parent), m_model(std::make_unique<ProjectModel>(font1, font2)),
      m_state(std::make_unique<EditorState>(*m_model))
{
    // The stack's clean state is the saved state, so modified is its negation. Save's setClean and
    // every undo back to that point clear it.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
}

ProjectDocument::~ProjectDocument()
{
    // The commands refer to the model: they go first, telling nobody.
    blockSignals(true);
    // This relies on the model still existing here; the commands' restore functions hold
    // references to it.
    m_undo.clear();
}

// ---- Workflows ---------------------------------------------------------------------------

ProjectOpenResult ProjectDocument::Open(const QString &path, const ProjectApplyOptions &options)
{
    const bool wasOpen = m_state->IsProjectOpen();
    // While the file loads, the editor state reports no open project. On failure the earlier value
    // is put back, so a failed open leaves a previously open project usable.
    m_state->SetProjectOpen(false);
    ProjectOpenResult result = ProjectMapping::OpenProjectFile(*m_model, path, options);
    if (!result.Ok) {
        m_state->SetProjectOpen(wasOpen);
        return result;
    }
    // The rebuilt label: a file without labels (the templates have none) shows its
    // floor's default instead of empty floor characters.
    m_state->SetSampleText(m_model->FloorLabel(m_state->CurrentFloorRow()));
    // A new project speaks the program's language (the templates hold German names);
    // the clock shows the project's month names at once, not only after a page change.
    if (options.Template)
        m_model->MonthNames = ProjectModel::LanguageMonthNames();
    // The month names go to the model after the template's German names have been replaced.
    m_model->TakeOverMonthNames();
    m_state->SetFlag(EditorState::NewProjectBuilding, false);
    m_state->SetProjectOpen(true);
    // A template has no file of its own, so no file name is kept for it.
    m_fileName = options.Template ? QString() : path;
    // Undo steps refer to the previous project's data and must not outlive it.
    ClearHistory();
    return result;
}

ProjectOpenResult ProjectDocument::NewFromTemplate(const QString &templatePath, int floorCount, int displayModel,
                                                   bool upright, ProjectApplyOptions options)
{
    options.Template = true;
    options.TemplateFloorCount = floorCount;
    options.TemplateDisplayModel = displayModel;
    options.TemplateVertical = upright;
    // Open clears this flag only when it succeeds; clearing it here as well covers a failed open.
    m_state->SetFlag(EditorState::NewProjectBuilding, true);
    ProjectOpenResult result = Open(templatePath, options);
    m_state->SetFlag(EditorState::NewProjectBuilding, false);
    return result;
}

QString ProjectDocument::TemplateFileName(bool upright)
{
    return upright ? u"newvproject.dat"_s : u"newproject.dat"_s;
}

bool ProjectDocument::Save(const QString &path, const SaveOptions &options, QString *error, QStringList *warnings)
{
    if (options.FitTextRegions)
        Preview::FitTextRegions(*m_model, m_state->SampleText());
    const bool carry = options.IncludeFontFiles && options.FontSearch;
    const FontSection fonts = carry ? FontEmbedding::ForFamily(m_model->FloorFontName(), *options.FontSearch, warnings)
                                    : FontSection();
    // This is true only when carrying fonts was asked for and no font file was found for the
    // family.
    if (options.FontNotCarried)
        *options.FontNotCarried = carry && fonts.Files.isEmpty();
    if (!ProjectMapping::SaveProjectFile(*m_model, path, fonts, error, warnings))
        return false;
    m_fileName = path;
    // Marks this point as unmodified, so undoing past it shows the project as changed again.
    m_undo.setClean();
    return true;
}

ConvertResult ProjectDocument::Convert(const QString &path)
{
    return ProjectFile::ConvertOldProject(path);
}

QString ProjectDocument::ProposedFlashFileName(const QString &projectPath, DisplayModel model)
{
    const QFileInfo project(projectPath);
    const QString prefix = QString::fromLatin1(DisplayModels::Info(model).FilePrefix);
    // For example, "/a/lift.v2.dat" becomes "/a/" + prefix + "lift.v2.lfs", since completeBaseName
    // keeps every dot but the last.
    return QDir(project.path()).filePath(prefix + project.completeBaseName() + u".lfs"_s);
}

ProjectReadResult ProjectDocument::PrepareGeneration(const QString &projectPath, const GenerateOptions &options,
                                                     LfsGenerator &generator)
{
    // The record is all the generator reads: the carried font files stay in the file.
    ProjectReadResult read = ProjectFile::readRecord(projectPath);
    if (!read.ok())
        return read;
    const ProjectRecord &record = read.Contents->Record;
    generator.ProjectCopy = record;
    generator.OutputFileName = !options.OutputFileName.isEmpty()
        ? options.OutputFileName
        : ProposedFlashFileName(projectPath, DisplayModels::Clamped(record.DisplayModel));
    generator.FlashSizeData = options.FlashSizeData;
    generator.FlashSize = options.FlashSize;
    return read;
}

void ProjectDocument::ClearHistory()
{
    m_undo.clear();
}

// ---- Snapshots -----------------------------------------------------------------------------

ProjectDocument::Geometry ProjectDocument::captureGeometry() const
{
    // Flattens the rectangles of every layout, in layout order and then rect order, into one list.
    Geometry g;
    for (int i = 0; i < DisplayLayouts::Count; ++i)
        for (const auto &r : m_model->Layouts().At(i)->Rects)
            g.push_back({r->Rect, r->SavedRect, r->Active});
    return g;
}

void ProjectDocument::restoreGeometry(const Geometry &geometry)
{
    size_t n = 0;
    for (int i = 0; i < DisplayLayouts::Count; ++i) {
        for (const auto &r : m_model->Layouts().At(i)->Rects) {
            // This walks the same order as captureGeometry and stops at the end of a shorter
            // snapshot. A layout whose rect count or order changed since the capture would receive
            // the wrong rectangles.
            if (n >= geometry.size())
                return;
            const RegionGeometry &g = geometry[n++];
            r->Rect = g.Rect;
            r->SavedRect = g.SavedRect;
            r->Active = g.Active;
        }
    }
}

ProjectDocument::FloorTable ProjectDocument::captureFloorTexts() const
{
    FloorTable t;
    for (int c = 1; c <= ProjectModel::FloorTextColumns; ++c)
        for (int r = 1; r <= ProjectModel::MaxFloorCount; ++r)
            t[size_t((c - 1) * ProjectModel::MaxFloorCount + r - 1)] = m_model->FloorText(c, r);
    return t;
}

void ProjectDocument::restoreFloorTexts(const FloorTable &table)
{
    for (int c = 1; c <= ProjectModel::FloorTextColumns; ++c)
        for (int r = 1; r <= ProjectModel::MaxFloorCount; ++r)
            m_model->SetFloorText(c, r, table[size_t((c - 1) * ProjectModel::MaxFloorCount + r - 1)]);
    // One notification after the whole table, instead of one per cell.
    m_model->NotifyFloorTextsChanged();
}

ProjectDocument::LayoutState ProjectDocument::CaptureLayout(const TDisplay &layout)
{
    LayoutState state;
    state.reserve(layout.Rects.size());
    for (const auto &r : layout.Rects)
        state.push_back({r->Rect, r->SavedRect, r->Active, r->Bitmaps});
    return state;
}

// ---- Edits -----------------------------------------------------------------------------------

template <typename V, typename Getter, typename Setter>
void ProjectDocument::editOption(const QString &text, V value, Getter get, Setter set, int id)
{
    using State = std::pair<V, Geometry>;
    ProjectModel &m = *m_model;
    // The snapshot pairs the option with all region geometry, so undo also puts back regions that
    // the option change moved. Geometry is restored after the setter, so the setter cannot
    // overwrite it, and previews are requested last.
    edit<State>(
        text, [this, &m, get] { return State(V((m.*get)()), captureGeometry()); },
        [this, &m, set](const State &s) {
            (m.*set)(s.first);
            restoreGeometry(s.second);
            m.RequestPreviews();
        },
        [&m, set, value] { (m.*set)(value); }, id);
}

void ProjectDocument::SetDisplayModel(DisplayModel model)
{
    editOption(tr("Anzeigetyp ändern"), model, &ProjectModel::Model, &ProjectModel::SetDisplayModel);
}

void ProjectDocument::SetShowDateTime(bool on)
{
    editOption(tr("Datum/Uhrzeit ein/aus"), on, &ProjectModel::ShowDateTime, &ProjectModel::SetShowDateTime);
}

void ProjectDocument::SetShowArrows(bool on)
{
    editOption(tr("Pfeile ein/aus"), on, &ProjectModel::ShowArrows, &ProjectModel::SetShowArrows);
}

void ProjectDocument::SetShowFloorBitmaps(bool on)
{
    editOption(tr("Etagenbitmaps ein/aus"), on, &ProjectModel::ShowFloorBitmaps,
               &ProjectModel::SetShowFloorBitmaps);
}

void ProjectDocument::SetShowLogo(bool on)
{
    editOption(tr("Statische Bitmap ein/aus"), on, &ProjectModel::ShowLogo, &ProjectModel::SetShowLogo);
}

void ProjectDocument::SetShowWhileMoving(bool on)
{
    editOption(tr("Etagenbitmap während der Fahrt"), on, &ProjectModel::ShowWhileMoving,
               &ProjectModel::SetShowWhileMoving);
}

void ProjectDocument::SetSpecialBitmapsOnly(bool on)
{
    editOption(tr("Sonderzustände ohne Text"), on, &ProjectModel::SpecialBitmapsOnly,
               &ProjectModel::SetSpecialBitmapsOnly);
}

void ProjectDocument::SetAutoSize(bool on)
{
    editOption(tr("Automatische Grösse"), on, &ProjectModel::AutoSize, &ProjectModel::SetAutoSize);
}

void ProjectDocument::SetAlignment(int mode)
{
    editOption(tr("Ausrichtung ändern"), mode, &ProjectModel::Alignment, &ProjectModel::SetAlignment);
}

void ProjectDocument::SetFloorTextDigits(int digits)
{
    editOption(tr("Stellenzahl ändern"), digits, &ProjectModel::FloorTextDigits,
               &ProjectModel::SetFloorTextDigits);
}

void ProjectDocument::SetVerticalMounting(bool on)
{
    editOption(tr("Einbaulage ändern"), on, &ProjectModel::VerticalMounting, &ProjectModel::SetVerticalMounting);
}

void ProjectDocument::SetInfraredReceiver(bool on)
{
    ProjectModel &m = *m_model;
    // The change only assigns the field; only the restore path announces it with
    // NotifyOptionChanged.
    edit<bool>(
        tr("Infrarotempfänger ein/aus"), [&m] { return m.InfraredReceiver; },
        [this, &m](bool v) {
            m.InfraredReceiver = v;
            m.NotifyOptionChanged(ProjectModel::Option::InfraredReceiver);
        },
        [&m, on] { m.InfraredReceiver = on; });
}

void ProjectDocument::SetCharsetChoice(int choice)
{
    ProjectModel &m = *m_model;
    edit<int>(
        tr("Zeichensatz ändern"), [&m] { return m.CharsetChoice; },
        [this, &m](int v) {
            m.CharsetChoice = v;
            m.NotifyOptionChanged(ProjectModel::Option::CharsetChoice);
        },
        [&m, choice] { m.CharsetChoice = choice; });
}

void ProjectDocument::SetAutoSizeChars(const QString &chars)
{
    ProjectModel &m = *m_model;
    edit<QString>(
        tr("Zeichen für die automatische Grösse ändern"), [&m] { return m.AutoSizeChars; },
        [this, &m](const QString &v) {
            m.AutoSizeChars = v;
            m.NotifyOptionChanged(ProjectModel::Option::AutoSizeChars);
            m.RequestPreviews();
        },
        [&m, chars] { m.AutoSizeChars = chars; }, MergeAutoSizeChars);
}

void ProjectDocument::ToggleTextLine(int line)
{
    using State = std::tuple<int, int, FloorTable>;
    ProjectModel &m = *m_model;
    edit<State>(
        tr("Textzeilen ändern"),
        [this, &m] { return State(m.FirstTextLine(), m.LastTextLine(), captureFloorTexts()); },
        [this, &m](const State &s) {
            m.SetTextLines(std::get<0>(s), std::get<1>(s));
            restoreFloorTexts(std::get<2>(s));
        },
        [&m, line] { m.ToggleTextLine(line); });
}

void ProjectDocument::SetTextLines(int first, int last)
{
    using State = std::tuple<int, int, FloorTable>;
    ProjectModel &m = *m_model;
    edit<State>(
        tr("Textzeilen ändern"),
        [this, &m] { return State(m.FirstTextLine(), m.LastTextLine(), captureFloorTexts()); },
        [this, &m](const State &s) {
            m.SetTextLines(std::get<0>(s), std::get<1>(s));
            restoreFloorTexts(std::get<2>(s));
        },
        [&m, first, last] { m.SetTextLines(first, last); });
}

// ---- Font ---------------------------------------------------------------------------------------

namespace {

/// The floor font as a project keeps it, with the size the working font draws with.
struct FontState
{
    // Equality over all seven fields lets a merged font step be recognised as unchanged.
    QString Name;
    bool Bold = false;
    bool Italic = false;
    int Size = 0;
    // The working font's size is kept beside the project's size; the two are captured separately.
    int WorkSize = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    friend bool operator==(const FontState &a, const FontState &b)
    {
        return a.Name == b.Name && a.Bold == b.Bold && a.Italic == b.Italic && a.Size == b.Size
            && a.WorkSize == b.WorkSize && a.OffsetX == b.OffsetX && a.OffsetY == b.OffsetY;
    }
};

FontState captureFont(const ProjectModel &m)
{
    return {m.FloorFontName(), m.FloorFontBold(), m.FloorFontItalic(), m.FloorFontSize(), m.WorkFont.Size,
            m.FloorTextOffsetX(), m.FloorTextOffsetY()};
}

void restoreFont(ProjectModel &m, const FontState &s)
{
    m.SetFloorFontName(s.Name);
    m.SetFloorFontBold(s.Bold);
    m.SetFloorFontItalic(s.Italic);
    m.SetFloorFontSize(s.Size);
    m.SetFloorTextOffsetX(s.OffsetX);
    m.SetFloorTextOffsetY(s.OffsetY);
    // This is set after all setters, so the captured working size wins over whatever the setters
    // leave behind.
    m.WorkFont.Size = s.WorkSize;
    m.RequestPreviews();
}

} // namespace

template <typename Change>
void ProjectDocument::editFont(const QString &text, Change change, int id)
{
    ProjectModel &m = *m_model;
    edit<FontState>(
        text, [&m] { return captureFont(m); }, [&m](const FontState &s) { restoreFont(m, s); },
        [&m, &change] { change(m); }, id);
}

void ProjectDocument::SetFloorFontName(const QString &name)
{
    // An id of −1 means a name, bold or italic change is always its own step. Size and offsets
    // merge while the same control keeps changing.
    editFont(tr("Schrift ändern"), [&name](ProjectModel &m) { m.SetFloorFontName(name); }, -1);
}

void ProjectDocument::SetFloorFontBold(bool on)
{
    editFont(tr("Fettschrift ein/aus"), [on](ProjectModel &m) { m.SetFloorFontBold(on); }, -1);
}

void ProjectDocument::SetFloorFontItalic(bool on)
{
    editFont(tr("Kursivschrift ein/aus"), [on](ProjectModel &m) { m.SetFloorFontItalic(on); }, -1);
}

void ProjectDocument::SetFloorFontSize(int size)
{
    editFont(tr("Schriftgrösse ändern"), [size](ProjectModel &m) { m.SetFloorFontSize(size); }, MergeFontSize);
}

void ProjectDocument::SetFloorTextOffsetX(int x)
{
    editFont(tr("Text links/rechts verschieben"), [x](ProjectModel &m) { m.SetFloorTextOffsetX(x); }, MergeOffsetX);
}

void ProjectDocument::SetFloorTextOffsetY(int y)
{
    editFont(tr("Text hoch/tief verschieben"), [y](ProjectModel &m) { m.SetFloorTextOffsetY(y); }, MergeOffsetY);
}

// ---- Floors and texts -----------------------------------------------------------------------------

void ProjectDocument::SetFloorCount(int count)
{
    using State = std::pair<int, FloorTable>;
    ProjectModel &m = *m_model;
    edit<State>(
        tr("Etagenanzahl ändern"), [this, &m] { return State(m.FloorCount(), captureFloorTexts()); },
        [this, &m](const State &s) {
            // The count is set before the texts, so the texts of every row are put back after the
            // count changes.
            m.SetFloorCount(s.first);
            restoreFloorTexts(s.second);
        },
        [&m, count] { m.SetFloorCount(count); }, MergeFloorCount);
}

void ProjectDocument::SetFloorText(int column, int row, const QString &text)
{
    // Out-of-range cells are ignored silently, and no undo step is recorded.
    if (column < 1 || column > ProjectModel::FloorTextColumns || row < 1 || row > ProjectModel::MaxFloorCount)
        return;
    ProjectModel &m = *m_model;
    edit<QString>(
        column == 1 ? tr("Etagenbezeichnung ändern") : tr("Etagentext ändern"),
        [&m, column, row] { return m.FloorText(column, row); },
        [this, &m, column, row](const QString &v) {
            m.SetFloorText(column, row, v);
            // Lets the view bring the restored cell into sight.
            Q_EMIT floorTextRestored(column, row);
        },
        [&m, column, row, &text] { m.SetFloorText(column, row, text); }, MergeFloorText,
        qint64(column) * 1000 + row);
}

void ProjectDocument::InitFloorTexts(bool reset)
{
    ProjectModel &m = *m_model;
    edit<FloorTable>(
        reset ? tr("Etagenbezeichnungen zurücksetzen") : tr("Etagenbezeichnungen ändern"),
        [this] { return captureFloorTexts(); }, [this](const FloorTable &t) { restoreFloorTexts(t); },
        [&m, reset] { m.InitFloorTexts(reset); });
}

void ProjectDocument::CentreSingleCharLabels()
{
    ProjectModel &m = *m_model;
    edit<FloorTable>(
        tr("Etagenbezeichnungen zentrieren"), [this] { return captureFloorTexts(); },
        [this](const FloorTable &t) { restoreFloorTexts(t); }, [&m] { m.CentreSingleCharLabels(); });
    // Shows the current floor's label in the editor after the change.
    m_state->ShowCurrentLabel();
}

void ProjectDocument::SetSpecialText(int row, const QString &text)
{
    if (row < 1 || row > ProjectModel::SpecialStateCount)
        return;
    ProjectModel &m = *m_model;
    edit<QString>(
        tr("Sonderzustandstext ändern"), [&m, row] { return m.SpecialText(row); },
        [this, &m, row](const QString &v) {
            // Selecting the row first means the text appears in the row being shown, both on edit
            // and on undo.
            m_state->SetCurrentSpecialRow(row);
            m.SetSpecialText(row, v);
        },
        [this, &m, row, &text] {
            m_state->SetCurrentSpecialRow(row);
            m.SetSpecialText(row, text);
        },
        MergeSpecialText, row);
}

void ProjectDocument::SetMonthNames(const QStringList &names)
{
    ProjectModel &m = *m_model;
    edit<QStringList>(
        tr("Monatsnamen ändern"), [&m] { return m.MonthNames; },
        [this, &m](const QStringList &v) {
            m.MonthNames = v;
            m.NotifyOptionChanged(ProjectModel::Option::MonthNames);
        },
        [&m, &names] { m.MonthNames = names; }, MergeMonthNames);
}

void ProjectDocument::SetSpecialBitmap(DisplayModel model, int row, const QImage &bitmap)
{
    ProjectModel &m = *m_model;
    const auto get = [&m, model, row] {
        // An empty slot is captured as a null image, so undoing an assignment passes a null image
        // back to SetSpecialBitmap.
        const QImage *b = m.SpecialBitmap(model, row);
        return b ? *b : QImage();
    };
    edit<QImage>(
        bitmap.isNull() ? tr("Bitmap entfernen") : tr("Bitmap zuweisen"), get,
        [this, &m, model, row](const QImage &v) {
            m.SetSpecialBitmap(model, row, v);
            m_state->SelectSpecialRow(row);
        },
        [&m, model, row, &bitmap] { m.SetSpecialBitmap(model, row, bitmap); });
}

// ---- Regions ---------------------------------------------------------------------------------------

void ProjectDocument::CommitRegionDrag(TDisplay *layout, const LayoutState &atPress)
{
    // Returns while an undo or redo of a region step is restoring rectangles, so signals raised by
    // that restore cannot push a new command during the stack's own undo or redo.
    if (!layout || m_restoring)
        return;
    LayoutState now = CaptureLayout(*layout);
    // A drag that ended where it began records nothing.
    if (now == atPress)
        return;
    const auto restore = [this, layout](const LayoutState &s) {
        const QScopedValueRollback<bool> restoring(m_restoring, true);
        // The snapshot is applied by position and is limited to the shorter of snapshot and
        // layout.
        for (size_t i = 0; i < s.size() && i < layout->Rects.size(); ++i) {
            TDisplayRect &r = *layout->Rects[i];
            r.Rect = s[i].Rect;
            r.SavedRect = s[i].SavedRect;
            r.Active = s[i].Active;
            r.Bitmaps = s[i].Bitmaps;
        }
        Q_EMIT regionsRestored(layout);
    };
    // The layout already shows the "after" state, and DocumentCommand skips its first redo, so
    // pushing does not reapply it.
    m_undo.push(new DocumentCommand<LayoutState>(tr("Bereich verschieben"), atPress, std::move(now), restore));
}

void ProjectDocument::BeginRegionDrag(TDisplay *layout)
{
    m_dragLayout = layout;
    // The snapshot at press is what the finished drag is compared with and what undo returns to.
    m_dragStart = layout ? CaptureLayout(*layout) : LayoutState();
    m_dragKept = layout ? RegionEdit::KeptRegions(*layout) : std::vector<RegionEdit::KeptRegion>();
}

bool ProjectDocument::EndRegionDrag(TDisplay *layout, RegionDrag &drag, const TDisplay *main)
{
    // Refuses an end for a layout other than the one whose drag began.
    if (!layout || layout != m_dragLayout)
        return false;
    // The drag is over from here, whatever the outcome.
    m_dragLayout = nullptr;
    // A click that moved nothing is no edit.
    if (RegionEdit::EndUnmovedDrag(*layout, drag, m_dragKept))
        return false;
    // A non-null main layout selects the small-font handling, which may refuse the drag.
    if (main) {
        if (!RegionEdit::EndSmallFontDrag(*layout, drag, main))
            return false;
    } else {
        TDisplayRect *dragged = drag.Dragged(*layout);
        if (!dragged)
            return false;
        drag.Stop();
        // The dragged rectangle becomes its own saved position before the character regions are
        // aligned to it.
        dragged->SavedRect = dragged->Rect;
        RegionEdit::AlignCharacterRegions(*layout, *dragged);
    }
    // The commit compares against the snapshot from BeginRegionDrag, so every change since the
    // press becomes one undo step.
    CommitRegionDrag(layout, m_dragStart);
    return true;
}
