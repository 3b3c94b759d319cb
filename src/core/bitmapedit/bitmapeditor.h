// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/regiondrag.h"

#include "text/fontspec.h"
#include "util/trect.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>

class TDisplay;
class TDisplayRect;
class LedMatrix;

/// The pixel editor without a window: the background raster (BGBitmap, the whole
/// bitmap), the foreground raster of a selection (VGBitmap, VGOriginal), the pen and
/// the selection tool, driven by LED cell coordinates. The dialog only turns mouse
/// positions into cells and buttons into calls.
///
/// It works on a one-region layout (EditDisplay) whose matrix shows the bitmap; the
/// caller builds that layout, puts the starting bitmap on its matrix and calls Open.
/// The result is what the matrix shows when Accept is called.
///
/// Every edit (a pen stroke, a selection drawn or dropped, invert, clear, a mirror,
/// paste, reload) is one step of UndoStack(); a step restores the rasters, the
/// selection and the tool that were in force.
class BitmapEditor : public QObject
{
    Q_OBJECT
public:
    enum class Tool { None, Pen, Selection };

    /// A pasted picture larger than this is kept only at the size it is shown in, so the
    /// undo history never holds more than a few such rasters.
    static constexpr qint64 MaxKeptPicturePixels = qint64(2048) * 2048;

    explicit BitmapEditor(QObject *parent = nullptr);
    ~BitmapEditor() override;

    // ---- Opening and closing ---------------------------------------------------------
    /// Starts editing: tools off, no selection, FullRect and SelRect := the region's
    /// rectangle, BGBitmap := the whole matrix, VGBitmap and VGOriginal empty, the
    /// work raster the background; the history is emptied. Returns false (changing
    /// nothing) when the layout has no matrix or no region \a rectName.
    bool Open(TDisplay *display, const QString &rectName);
    /// Accepting: BGBitmap := the whole matrix (what the user sees), which is returned.
    QImage Accept();
    /// Frees the foreground and forgets the layout (it belongs to the caller).
    void Close();

    TDisplay *EditDisplay() const { return m_display; }
    QString EditRectName() const { return m_rectName; }

    // ---- State -------------------------------------------------------------------------
    const TRect &FullRect() const { return m_fullRect; }
    const TRect &SelRect() const { return m_selRect; }
    /// SelRect while a selection holds a foreground, FullRect otherwise.
    TRect WorkRect() const { return foreground() ? m_selRect : m_fullRect; }
    const QImage &BGBitmap() const { return m_bg; }
    const QImage &VGBitmap() const { return m_vg; }
    const QImage &VGOriginal() const { return m_vgOriginal; }
    /// VGBitmap while a selection holds a foreground, BGBitmap otherwise (also while
    /// the selection tool is on but nothing is selected: the operations then act on
    /// the whole bitmap).
    const QImage &WorkBitmap() const { return foreground() ? m_vg : m_bg; }
    bool WorkIsForeground() const { return foreground(); }
    bool SelectionPlaced() const { return m_selectionPlaced; }
    bool SelectionDrawing() const { return m_selectionDrawing; }
    bool Painting() const { return m_painting; }
    quint32 PenColor() const { return m_penColor; }
    Tool CurrentTool() const { return m_tool; }

    /// The answer of the cut/copy question that stays in force for every drop: true
    /// clears the background under a selection when it is drawn and when it moves.
    bool CutBackground = true;
    /// Asked when a selection has been drawn; may change CutBackground. Returning
    /// false ("Abbruch") removes the selection. Without a handler the answer is OK.
    std::function<bool()> AskCopyCut;

    // ---- Tools ---------------------------------------------------------------------------
    void SetPen(bool on);
    void SetSelection(bool on);

    // ---- Mouse, in LED cells of the matrix (cells may lie outside it) ------------------
    void MouseDown(const QPoint &cell);
    void MouseMove(const QPoint &cell);
    void MouseUp(const QPoint &cell);

    // ---- Operations on the work raster ----------------------------------------------------
    /// Lit pixels (any colour bit) become off, black ones on; merged into the background.
    void Invert();
    /// The work raster all off; merged into the background.
    void ClearBitmap();
    /// Mirror left-right / top-bottom; shown, not merged (the selection stays movable).
    void MirrorHorizontal();
    void MirrorVertical();
    /// A picture of any size into the work raster: reduced to lit and unlit as an imported
    /// picture with "Nearest" (the whole picture first), then shown stretched over
    /// WorkRect. Without a selection it becomes the background at the bitmap's size; in
    /// a selection it is kept whole as the foreground's original, so that resizing
    /// samples the picture.
    void Paste(const QImage &picture);
    /// The picture read back from the external editor, treated as Paste (one step).
    void Reload(const QImage &picture);
    /// The import of a picture (BitmapSources::CutOrStretch): \a raster drawn into the
    /// work raster at (0, 0), kept as the foreground's original, merged into the
    /// background and shown. Imports that follow each other are one step.
    void ImportPicture(const QImage &raster);
    /// \a raster (WorkRect's size) becomes the work raster and is shown over WorkRect
    /// without being merged (a symbol character, typed text); one step named
    /// \a stepText, merged with a directly preceding one of the same name.
    void PutWork(const QImage &raster, const QString &stepText);
    /// The character fitted and centred into WorkRect through the layout's FontInfo
    /// (fit rectangle WorkRect grown by one to the right and down) and drawn white
    /// with DrawChar; the result becomes the work raster as with PutWork. Each
    /// character is a step of its own.
    void DrawSymbolChar(QChar ch, const FontSpec &font);
    /// What "Kopieren" puts on the clipboard: the work raster.
    QImage CopyImage() const;

    // ---- Drawing helpers (public for the dialog and for tests) ---------------------------
    /// Background on the whole matrix; with \a showWork also the work raster on WorkRect
    /// (stretched with \a stretch); then the matrix redraws.
    void PreviewOut(bool showWork, bool stretch);
    /// Every cell of WorkRect in the background takes the work raster's pixel (0 outside it).
    void MergeVGwithBG();

    QUndoStack &UndoStack() { return m_undo; }

    /// Row y of the result is row Height - 1 - y of \a raster.
    static QImage FlipVertical(const QImage &raster);
    /// Column x of the result is column Width - 1 - x of \a raster.
    static QImage FlipHorizontal(const QImage &raster);

Q_SIGNALS:
    /// The tool changed (also through undo/redo): the dialog sets its buttons and cursor.
    void toolChanged(BitmapEditor::Tool tool);

private:
    struct Snapshot;
    class Step;
    Snapshot capture() const;
    void restore(const Snapshot &s);
    /// Runs \a change as one step named \a text (nothing is pushed when nothing changed).
    void step(const QString &text, const std::function<void()> &change, bool merging = false);
    void beginStep();
    void endStep(const QString &text, bool merging = false);

    bool foreground() const { return m_workIsVG && !m_vg.isNull(); }
    QImage &work() { return foreground() ? m_vg : m_bg; }
    TDisplayRect *region() const;
    LedMatrix *matrix() const;
    QImage matrixImage() const;
    void selectionOff();
    void penOff();
    void refreshSelection();
    void clearBackground(const TRect &r);
    void penPaint(const QPoint &cell);
    void penLine(const QPoint &from, const QPoint &to);
    void setTool(Tool tool);
    void pasteInto(const QImage &picture);
    void putWork(const QImage &raster);

    TDisplay *m_display = nullptr;
    RegionDrag m_regionDrag;
    QString m_rectName;
    TRect m_fullRect;
    TRect m_selRect;
    QImage m_bg;
    QImage m_vg;
    QImage m_vgOriginal;
    bool m_workIsVG = false;
    bool m_selectionPlaced = false;
    bool m_selectionDrawing = false;
    /// The selection being drawn has been given a size by a drag (a click alone has none).
    bool m_selectionSized = false;
    bool m_painting = false;
    bool m_dragging = false;
    quint32 m_penColor = 0;
    QPoint m_penCell;
    Tool m_tool = Tool::None;
    /// The matrix shows exactly the background (a pen step may then draw single cells).
    bool m_matrixIsBG = false;

    QUndoStack m_undo;
    std::unique_ptr<Snapshot> m_pending;
    bool m_restoring = false;
};
