// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/displayrect.h"
#include "display/regionedit.h"
#include "document/bitmapslot.h"
#include "document/documentcommand.h"
#include "editor/editorstate.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"

#include <QObject>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <array>
#include <memory>
#include <vector>

class FontFiles;
class LfsGenerator;
class Preview;
class TDisplay;
class TUserFont;

/// One open project: its model, its file name and its undo stack, with the workflows
/// that read, create and write it (open, new from a template, save, convert). The
/// editor and the command-line tool both go through it.
///
/// Every change of project data goes through one of the edit functions below: each
/// changes the model through its setters (so the controls and previews follow as
/// before) and pushes one undoable step. The project is modified exactly when the
/// undo stack is away from its clean state; open, new and save make it clean.
class ProjectDocument : public QObject
{
    Q_OBJECT
public:
    /// \a font1 and \a font2 as for ProjectModel: not owned, must outlive the document;
    /// null until they are loaded (ProjectModel::SetUserFonts gives them then).
    explicit ProjectDocument(const TUserFont *font1 = nullptr, const TUserFont *font2 = nullptr,
                             QObject *parent = nullptr);
    ~ProjectDocument() override;

    ProjectModel &Model() { return *m_model; }
    const ProjectModel &Model() const { return *m_model; }
    QUndoStack &UndoStack() { return m_undo; }
    /// What the editor shows of the project (selected rows, sample text, state word):
    /// changing it is no step and never makes the project modified.
    EditorState &State() { return *m_state; }
    const EditorState &State() const { return *m_state; }
    bool IsModified() const { return !m_undo.isClean(); }

    /// The file the project was last opened from or saved to; empty for a new project.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &path) { m_fileName = path; }

    // ---- Workflows ---------------------------------------------------------------------
    /// Reads and applies \a path (the model is unchanged on an error). On success the
    /// file name is \a path, the history is empty and clean, the project is open and
    /// the selected floor's label is the sample text. The previews stay off while the
    /// project is applied.
    ProjectOpenResult Open(const QString &path, const ProjectApplyOptions &options = ProjectApplyOptions());

    /// A new project from the template \a templatePath with the new-project choices
    /// (\a displayModel as stored: 0 VFD 128, 1 LCD 240, 2 VFD 256). The project has no
    /// file name; the history is empty and clean.
    ProjectOpenResult NewFromTemplate(const QString &templatePath, int floorCount, int displayModel, bool upright,
                                      ProjectApplyOptions options = ProjectApplyOptions());
    /// The template beside the program a new project starts from.
    static QString TemplateFileName(bool upright);

    struct SaveOptions
    {
        /// The stored character regions are those a drawing of the previews leaves
        /// (Preview::FitTextRegions: auto-size shrinks them to the fitted glyph box);
        /// nothing is drawn for it.
        bool FitTextRegions = false;
        /// The floor font's TrueType and OpenType files travel with the project.
        bool IncludeFontFiles = false;
        const FontFiles *FontSearch = nullptr;
        /// Set to true when the files should travel but the family has none that can.
        bool *FontNotCarried = nullptr;
    };
    /// Writes the project to \a path; the old file stays on a failure (\a error says
    /// why). On success the file name is \a path and the current state is the clean one.
    bool Save(const QString &path, const SaveOptions &options, QString *error, QStringList *warnings = nullptr);
    /// Converts an older-format project file in place.
    static ConvertResult Convert(const QString &path);

    /// The flash-file name proposed for the project file \a projectPath: the same folder
    /// and name with the extension ".lfs", behind the prefix of \a model
    /// ("vfd_128x64_", "lcd_240x128_", "vfd_256x128_").
    static QString ProposedFlashFileName(const QString &projectPath, DisplayModel model);

    struct GenerateOptions
    {
        /// Empty for the proposed name (ProposedFlashFileName with the stored model).
        QString OutputFileName;
        qint32 FlashSizeData = 0;
        qint32 FlashSize = 0;
    };
    /// The first half of generating a flash file, the same in the editor and the
    /// command-line tool: reads the stored project \a projectPath, the generator's only
    /// input (nothing is saved or fitted here), and sets up \a generator with its record,
    /// the output file and the flash sizes. On an error (see the result) \a generator is
    /// unchanged. Running it (LfsGenerator::Run, or LfsGeneratorThread) is the caller's.
    static ProjectReadResult PrepareGeneration(const QString &projectPath, const GenerateOptions &options,
                                               LfsGenerator &generator);

    /// Forgets the history (a project was closed); clean.
    void ClearHistory();

    // ---- Edits (each one undoable step) -------------------------------------------------
    void SetDisplayModel(DisplayModel model);
    void SetShowDateTime(bool on);
    void SetShowArrows(bool on);
    void SetShowFloorBitmaps(bool on);
    void SetShowLogo(bool on);
    void SetShowWhileMoving(bool on);
    void SetSpecialBitmapsOnly(bool on);
    void SetAutoSize(bool on);
    void SetAlignment(int mode);
    void SetFloorTextDigits(int digits);
    void SetVerticalMounting(bool on);
    void SetInfraredReceiver(bool on);
    void SetCharsetChoice(int choice);
    void SetAutoSizeChars(const QString &chars);
    void ToggleTextLine(int line);
    void SetTextLines(int first, int last);

    void SetFloorFontName(const QString &name);
    void SetFloorFontBold(bool on);
    void SetFloorFontItalic(bool on);
    void SetFloorFontSize(int size);
    void SetFloorTextOffsetX(int x);
    void SetFloorTextOffsetY(int y);

    void SetFloorCount(int count);
    /// A typed cell of the floor-text table (column 1 the label).
    void SetFloorText(int column, int row, const QString &text);
    /// Every label back to its floor's default.
    void ResetFloorLabels() { InitFloorTexts(true); }
    /// Rebuilds the labels (ProjectModel::InitFloorTexts) as one step.
    void InitFloorTexts(bool reset);
    void CentreSingleCharLabels();
    void SetSpecialText(int row, const QString &text);
    void SetMonthNames(const QStringList &names);
    /// Sets (or with a null image clears) the bitmap of a special state.
    void SetSpecialBitmap(DisplayModel model, int row, const QImage &bitmap);
    /// Stores (or with a null image empties) a bitmap slot of the selected model as one
    /// step; an arrow takes its small-font arrow, scaled from it, into the same step.
    /// Nothing for a slot that does not exist.
    void SetSlotBitmap(const BitmapSlot &slot, const QImage &bitmap);

    /// What a layout keeps of its regions, for the step a mouse drag makes.
    struct RegionState
    {
        TRect Rect;
        TRect SavedRect;
        bool Active = false;
        std::array<QImage, TDisplayRect::SlotCount> Bitmaps;
        friend bool operator==(const RegionState &a, const RegionState &b)
        {
            return a.Rect == b.Rect && a.SavedRect == b.SavedRect && a.Active == b.Active
                && a.Bitmaps == b.Bitmaps;
        }
    };
    using LayoutState = std::vector<RegionState>;
    static LayoutState CaptureLayout(const TDisplay &layout);
    /// A drag of \a layout's regions ended: one step from \a atPress (CaptureLayout at
    /// the press) to the regions now, including the partner regions that followed.
    /// Nothing when nothing changed.
    void CommitRegionDrag(TDisplay *layout, const LayoutState &atPress);

    /// The mouse was pressed on \a layout (a main or a small-font layout): what its
    /// regions were is kept for the end of the drag.
    void BeginRegionDrag(TDisplay *layout);
    /// The mouse was released, ending \a drag: the dragged region is committed, the
    /// partner rule applied (the small arrows fitted on a small-font layout, \a main
    /// giving the arrows) and the whole drag becomes one step. False, changing nothing
    /// but stopping the drag, for a click that moved nothing; false when no region was
    /// dragged. The caller redraws on true.
    bool EndRegionDrag(TDisplay *layout, RegionDrag &drag, const TDisplay *main = nullptr);

Q_SIGNALS:
    void modifiedChanged(bool modified);
    /// An undo or redo put the regions of \a layout back; they need drawing.
    void regionsRestored(TDisplay *layout);
    /// An undo or redo changed the cell (column, row) of the floor-text table.
    void floorTextRestored(int column, int row);

private:
    /// The rectangles and Active flags of every region of the nine layouts: the option
    /// setters change the flags (a file may store them otherwise), turning and drawing
    /// change the rectangles, and an undo must give back the stored ones.
    struct RegionGeometry
    {
        TRect Rect;
        TRect SavedRect;
        bool Active = false;
        friend bool operator==(const RegionGeometry &a, const RegionGeometry &b)
        {
            return a.Rect == b.Rect && a.SavedRect == b.SavedRect && a.Active == b.Active;
        }
    };
    using Geometry = std::vector<RegionGeometry>;
    Geometry captureGeometry() const;
    void restoreGeometry(const Geometry &geometry);
    using FloorTable = std::array<QString, ProjectModel::FloorTextColumns * ProjectModel::MaxFloorCount>;
    FloorTable captureFloorTexts() const;
    void restoreFloorTexts(const FloorTable &table);

    /// Captures the state, runs \a change, captures again and pushes the step when
    /// something changed.
    template <typename State, typename Capture, typename Restore, typename Change>
    void edit(const QString &text, Capture capture, Restore restore, Change change, int id = -1,
              qint64 key = 0)
    {
        // What the controls send back while an undo or redo puts data back is no step.
        if (m_restoring) {
            change();
            return;
        }
        State before = capture();
        change();
        State after = capture();
        if (before == after)
            return;
        m_undo.push(new DocumentCommand<State>(
            text, std::move(before), std::move(after),
            [this, restore](const State &s) {
                const QScopedValueRollback<bool> restoring(m_restoring, true);
                restore(s);
            },
            id, key));
    }
    /// An option with its getter and setter; the regions' geometry travels with it.
    template <typename V, typename Getter, typename Setter>
    void editOption(const QString &text, V value, Getter get, Setter set, int id = -1);

    /// The floor font, its size and the text offsets change together as one state.
    template <typename Change>
    void editFont(const QString &text, Change change, int id);

    std::unique_ptr<ProjectModel> m_model;
    std::unique_ptr<EditorState> m_state;
    bool m_restoring = false;
    TDisplay *m_dragLayout = nullptr;
    LayoutState m_dragStart;
    std::vector<RegionEdit::KeptRegion> m_dragKept;
    QUndoStack m_undo;
    QString m_fileName;
};
