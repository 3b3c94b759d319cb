// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/bitmapactions.h"

#include "bitmapeditor/bitmapdialog.h"
#include "bitmapeditor/bitmapsourcepages.h"
#include "display/display.h"
#include "document/bitmapassignment.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "pages/extendedpage.h"
#include "pages/flooricons.h"
#include "pages/floortextpage.h"
#include "preview/preview.h"
#include "project/projectmodel.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Builds the five actions, places them on whichever pages the context supplies, and ties their
// enabling to the model's signals.
BitmapActions::BitmapActions(const BitmapActionsContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    setObjectName(u"BitmapActions"_s);
    // Each action is created with this object as parent, so the actions are deleted together with
    // it.
    const auto action = [this](const QString &name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    aPfeileLaden = action(u"aPfeileLaden"_s, tr("Pfeil-Bitmap editieren..."));
    aStatischeBitmapLaden = action(u"aStatischeBitmapLaden"_s, tr("Logo-Bitmap editieren ..."));
    aEtagenBitmapLaden = action(u"aEtagenBitmapLaden"_s, tr("Etagen-Bitmap editieren ..."));
    aPfeileUmdrehen = action(u"aPfeileUmdrehen"_s, tr("Entgegengesetzten Pfeil aus aktuellem Pfeil erzeugen"));
    ABitmapLaden = action(u"ABitmapLaden"_s, tr("Bitmap zuweisen ..."));
    connect(aPfeileLaden, &QAction::triggered, this, &BitmapActions::aPfeileLadenExecute);
    connect(aStatischeBitmapLaden, &QAction::triggered, this, &BitmapActions::aStatischeBitmapLadenExecute);
    connect(aEtagenBitmapLaden, &QAction::triggered, this, &BitmapActions::aEtagenBitmapLadenExecute);
    connect(aPfeileUmdrehen, &QAction::triggered, this, &BitmapActions::aPfeileUmdrehenExecute);
    connect(ABitmapLaden, &QAction::triggered, this, &BitmapActions::ABitmapLadenExecute);

    // The first list passed to AddBitmapActions holds all four actions; the second leaves out the
    // opposite-arrow action.
    if (FloorTextPage *page = context.FloorPage) {
        // Pictures on the upright tool bar beside the preview; the captions are their
        // hints.
        using FloorIcons::Picture;
        aPfeileLaden->setIcon(FloorIcons::BitmapTool(Picture::Arrows, true));
        aPfeileUmdrehen->setIcon(FloorIcons::BitmapTool(Picture::OppositeArrow, false));
        aStatischeBitmapLaden->setIcon(FloorIcons::BitmapTool(Picture::Logo, true));
        aEtagenBitmapLaden->setIcon(FloorIcons::BitmapTool(Picture::FloorBitmap, true));
        page->AddBitmapActions({aPfeileLaden, aPfeileUmdrehen, aStatischeBitmapLaden, aEtagenBitmapLaden},
                               {aPfeileLaden, aStatischeBitmapLaden, aEtagenBitmapLaden});
    }
    if (ExtendedPage *page = context.extendedPage) {
        // The button copies the action's text, triggers the action when clicked and follows the
        // action's enabled state. The page's layout takes it in through AddBitmapButton.
        BitBtn1 = new QPushButton(ABitmapLaden->text());
        BitBtn1->setObjectName(u"BitBtn1"_s);
        connect(BitBtn1, &QPushButton::clicked, ABitmapLaden, &QAction::trigger);
        connect(ABitmapLaden, &QAction::enabledChanged, BitBtn1, &QPushButton::setEnabled);
        page->AddBitmapButton(BitBtn1);
    }
    // A change to the display options or to any bitmap re-evaluates which actions are enabled.
    if (ProjectModel *m = context.Document ? &context.Document->Model() : nullptr) {
        connect(m, &ProjectModel::optionChanged, this, &BitmapActions::updateActions);
        connect(m, &ProjectModel::bitmapChanged, this, &BitmapActions::updateActions);
    }
    // This sets the first enabling; without a document every action, including ABitmapLaden,
    // starts disabled.
    updateActions();
}

BitmapActions::~BitmapActions() = default;

TBitmap_Dialog *BitmapActions::Dialog()
{
    // The dialog is built once and then reused, so whatever it holds between edits carries over to
    // the next edit.
    if (m_dialog)
        return m_dialog;
    m_dialog = new TBitmap_Dialog(m_context.Window);
    if (!m_context.SettingsPath.isEmpty()) {
        // The picture folder tree opens where a picture was last loaded from.
        BitmapSourcePages *pages = m_dialog->PageControl1;
        // The folder is read from the graphic-editor section of the settings file; a missing key
        // gives an empty folder.
        pages->SetPictureFolder(IniFile(m_context.SettingsPath).ReadString(Keys::kGraphicEditor, Keys::kPictureFolder, QString()));
        // The lambda captures the settings path by value, so it does not depend on m_context after
        // this point.
        connect(pages, &BitmapSourcePages::pictureFolderUsed, this, [path = m_context.SettingsPath](const QString &folder) {
            // Not kept when the file cannot be written; the tree still shows it now.
            IniFile(path).WriteString(Keys::kGraphicEditor, Keys::kPictureFolder, folder);
        });
    }
    if (const FloorTextPage *page = m_context.FloorPage) {
        // The symbol-font page offers the floor-text page's "Sonstige Fonts" too.
        m_dialog->PageControl1->OtherFontNames = [page] {
            QStringList names;
            for (const auto &font : page->ListedFonts(true))
                names << font.first;
            return names;
        };
        // The text page lists the families the main window lists, as it lists them.
        m_dialog->PageControl1->TextFonts = [page] {
            QList<BitmapSourcePages::ListedFont> fonts;
            // Both parts of each pair are passed on unchanged, keeping the page's order.
            for (const auto &font : page->ListedFonts())
                fonts.append({font.first, font.second});
            return fonts;
        };
    }
    return m_dialog;
}

void BitmapActions::updateActions()
{
    // The pages, and with them these actions, are shown only while a project is open.
    const ProjectModel *m = m_context.Document ? &m_context.Document->Model() : nullptr;
    // The arrow editor and the opposite-arrow action both depend on ShowArrows, so they are always
    // enabled together.
    aPfeileLaden->setEnabled(m && m->ShowArrows());
    aPfeileUmdrehen->setEnabled(m && m->ShowArrows());
    aStatischeBitmapLaden->setEnabled(m && m->ShowLogo());
    aEtagenBitmapLaden->setEnabled(m && m->ShowFloorBitmaps());
    ABitmapLaden->setEnabled(m != nullptr);
}

bool BitmapActions::edit(const BitmapSlot &slot, const LedMatrix &source)
{
    // The document must be set before this runs; the callers check only for their page.
    ProjectModel &m = m_context.Document->Model();
    const EditorState &view = m_context.Document->State();
    // The current floor's number and the current special state's name go into the request, which
    // uses them to pick the slot's bitmap and captions.
    const QString floor = QString::number(m.FloorNumber(view.CurrentFloorRow()));
    const QString state = ProjectModel::SpecialStateName(view.CurrentSpecialRow());
    const BitmapEditRequest request = BitmapAssignment::EditRequest(m, slot, floor, state);
    // For an invalid request the editor is not opened, Finish is not called and false is returned.
    if (!request.IsValid())
        return false;
    const int w = request.Size.width();
    const int h = request.Size.height();
    // The corners are 0,0 and w-1,h-1, so a 32 x 16 request gives (0,0,31,15), covering every LED.
    const TRect whole(0, 0, w - 1, h - 1);

    // The temporary layout has one region covering the whole matrix. It uses the main display's
    // user font when a main display exists, and no font otherwise.
    TDisplay layout(request.LayoutName, w, h, m.MainDisplay() ? m.MainDisplay()->UserFont : nullptr);
    layout.AddRect(request.RegionName, request.RegionCaption, whole, true);
    TBitmap_Dialog *dlg = Dialog();
    LedMatrix &matrix = dlg->Matrix();
    // The layout draws into the dialog's own matrix. The LED size and spacing come from the
    // preview matrix, so the editor matches the preview it was opened from.
    layout.Matrix = &matrix;
    matrix.SetLEDSize(source.LEDSize());
    matrix.SetLEDDistance(source.LEDDistance());
    layout.ApplySize();
    // The matrix is cleared before the starting picture is drawn, so nothing from the previous
    // edit stays on the reused dialog.
    matrix.ClearAll();
    QImage start = BitmapAssignment::StartingPicture(m, request);
    matrix.PutBitmap(start, whole, false);
    // Colours come from the floor preview whenever a floor page exists, even when a special-state
    // bitmap is being edited.
    if (m_context.FloorPage)
        dlg->CopyColorsFrom(m_context.FloorPage->PreviewMatrix());
    dlg->EditDisplay = &layout;
    dlg->EditRectName = request.RegionName;
    dlg->GraphicEditorCommand = m_context.GraphicEditorCommand ? m_context.GraphicEditorCommand() : QString();
    dlg->ProgramFolder = m_context.ProgramFolder;
    dlg->setWindowTitle(request.DialogCaption);
    if (slot.What == BitmapSlot::Kind::Floor)
        dlg->SetCancelHint(tr("Ohne Übernehmen wird das Bitmap dieser Etage entfernt."));

    // exec() blocks until the dialog closes. Finish is called with the result and the editor's
    // bitmap whether or not the dialog was accepted.
    const bool accepted = dlg->exec() == QDialog::Accepted;
    BitmapAssignment::Finish(*m_context.Document, slot, accepted, dlg->BGBitmap());

    // The layout lives on this stack frame, so the reused dialog and the matrix must stop pointing
    // at it before it goes out of scope.
    dlg->EditDisplay = nullptr;
    layout.Clear();
    layout.Matrix = nullptr;
    return accepted;
}

void BitmapActions::redrawFloorPreview()
{
    // The preview is redrawn only when the editor state allows previews at that moment.
    if (m_context.Previews && m_context.Document->State().PreviewsAllowed())
        m_context.Previews->Refresh(true);
}

void BitmapActions::aStatischeBitmapLadenExecute()
{
    if (!m_context.FloorPage)
        return;
    // The result is not used; the preview is redrawn whether the edit was accepted or cancelled.
    edit(BitmapSlot::LogoSlot(), m_context.FloorPage->PreviewMatrix());
    redrawFloorPreview();
}

void BitmapActions::aEtagenBitmapLadenExecute()
{
    if (!m_context.FloorPage)
        return;
    // The slot is the floor in the current floor row when the action is triggered.
    edit(BitmapSlot::FloorSlot(m_context.Document->State().CurrentFloorRow()), m_context.FloorPage->PreviewMatrix());
    redrawFloorPreview();
}

void BitmapActions::aPfeileLadenExecute()
{
    if (!m_context.FloorPage)
        return;
    const bool down = m_context.Document->State().ArrowDown();
    // Slot 0 is passed for the down arrow and slot 1 for the up arrow. The preview is redrawn even
    // when the edit is cancelled, but only an accepted edit leads to the question.
    const bool accepted = edit(BitmapSlot::ArrowSlot(down ? 0 : 1), m_context.FloorPage->PreviewMatrix());
    redrawFloorPreview();
    if (!accepted)
        return;
    // When AskTurnArrow is set it replaces the message box; otherwise Yes in the box counts as
    // agreement.
    const bool turn = AskTurnArrow
        ? AskTurnArrow()
        : QMessageBox::question(m_context.Window, tr("Pfeil-Drehen?"),
                                tr("Soll auch der entgegengesetzte Pfeil aus diesem Pfeil erzeugt werden?"),
                                QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    if (turn)
        aPfeileUmdrehenExecute();
}

void BitmapActions::aPfeileUmdrehenExecute()
{
    if (!m_context.FloorPage)
        return;
    EditorState &view = m_context.Document->State();
    // A negative result means no arrow was made. Otherwise the result is the slot that was
    // written, with 0 meaning the down arrow, as in aPfeileLadenExecute.
    const int target = BitmapAssignment::MakeOppositeArrow(*m_context.Document, view.ArrowDown());
    if (target < 0)
        return;
    // The new arrow is the one shown.
    view.SetArrowDown(target == 0);
    // Redrawing after the view switches shows the newly made arrow.
    redrawFloorPreview();
}

void BitmapActions::ABitmapLadenExecute()
{
    if (!m_context.extendedPage)
        return;
    const EditorState &view = m_context.Document->State();
    // The row is read before the editor opens, so the preview and the page refer to the row that
    // was edited.
    const int row = view.CurrentSpecialRow();
    edit(BitmapSlot::StateSlot(row), m_context.extendedPage->SpecialMatrix());
    // The special-state preview for that row is redrawn whether the edit was accepted or not; the
    // page then re-checks its remove button.
    if (m_context.Previews && view.PreviewsAllowed())
        m_context.Previews->PreviewSonderzeichenOut(row, true);
    m_context.extendedPage->ActionListSonderzeichenUpdate();
}
