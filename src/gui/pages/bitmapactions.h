// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/bitmapslot.h"

#include <QObject>
#include <QString>

#include <functional>

class LedMatrix;
class Preview;
class ProjectDocument;
class QAction;
class QPushButton;
class QWidget;
class TBitmap_Dialog;
class ExtendedPage;
class FloorTextPage;

/// What the bitmap actions need of the main window.
struct BitmapActionsContext
{
    ProjectDocument *Document = nullptr;
    Preview *Previews = nullptr;
    FloorTextPage *FloorPage = nullptr;
    ExtendedPage *extendedPage = nullptr;
    /// The window the editor is shown over.
    QWidget *Window = nullptr;
    /// The external graphics editor's command, read when the editor opens.
    std::function<QString()> GraphicEditorCommand;
    QString ProgramFolder;
    /// The settings file; the editor's picture folder is kept there (empty: not kept).
    QString SettingsPath;
};

/// The actions that open the bitmap editor for the arrow, the logo, the floor bitmap of
/// the selected floor and the bitmap of the selected special state, the opposite arrow,
/// and their places: the floor page's option tool bar and LED2's context menu, the
/// special-state page's "Bitmap zuweisen ..." button. Each result is one step of the
/// project's history.
class BitmapActions : public QObject
{
    Q_OBJECT
public:
    BitmapActions(const BitmapActionsContext &context, QObject *parent = nullptr);
    ~BitmapActions() override;

    QAction *aPfeileLaden = nullptr;
    QAction *aStatischeBitmapLaden = nullptr;
    QAction *aEtagenBitmapLaden = nullptr;
    QAction *aPfeileUmdrehen = nullptr;
    QAction *ABitmapLaden = nullptr;
    QPushButton *BitBtn1 = nullptr; ///< "Bitmap zuweisen ..." on the special-state page

    /// The bitmap editor, built when it is first asked for (it is not needed to start).
    TBitmap_Dialog *Dialog();

    /// Answers "Pfeil-Drehen?" (tests answer without a message box); true for Yes.
    std::function<bool()> AskTurnArrow;

    void aPfeileLadenExecute();
    void aStatischeBitmapLadenExecute();
    void aEtagenBitmapLadenExecute();
    void ABitmapLadenExecute();
    void aPfeileUmdrehenExecute();
    /// Enables the actions by the options that show their bitmaps.
    void updateActions();

private:
    /// Opens the editor on \a slot with the slot's stored bitmap, at the LED size of the
    /// preview matrix \a source; true when it was closed with OK.
    bool edit(const BitmapSlot &slot, const LedMatrix &source);
    void redrawFloorPreview();

    BitmapActionsContext m_context;
    TBitmap_Dialog *m_dialog = nullptr;
};
