// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmapedit/bitmapeditor.h"

#include <QDialog>
#include <QImage>

#include <functional>

class LedMatrix;
class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class TDisplay;
class TLEDMATRIX;
class TfrmCopyCut;
class BitmapSourcePages;

/// The modal pixel editor for one bitmap: its LED matrix, the pen and selection tools,
/// invert, clear, mirrors, the clipboard, the external graphics editor, undo and redo.
/// The editing itself is BitmapEditor's; the dialog turns mouse positions into LED
/// cells and buttons into calls.
///
/// Made once and reused. A caller builds a one-region layout of the bitmap's size,
/// attaches LED's matrix to it, puts the starting bitmap there, sets EditDisplay and
/// EditRectName and the caption, and runs exec(); after OK, BGBitmap() is the result.
class TBitmap_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit TBitmap_Dialog(QWidget *parent = nullptr);
    ~TBitmap_Dialog() override;

    TDisplay *EditDisplay = nullptr;
    QString EditRectName;
    /// The external graphics editor's command ("GraphicEditor"/"CMD").
    QString GraphicEditorCommand = QStringLiteral("mspaint");
    /// The program folder; "temp.bmp" goes there, or to the user's data folder when
    /// it cannot be written.
    QString ProgramFolder;

    /// Shows a warning (tests record it instead).
    std::function<void(const QString &)> ShowWarning;
    /// Asks "Änderungen verwerfen?" before the dialog is closed without OK after
    /// changes (tests answer instead); true discards them.
    std::function<bool()> AskDiscard;

    /// The result after OK: what the matrix showed.
    QImage BGBitmap() const { return m_editor.BGBitmap(); }
    BitmapEditor &Editor() { return m_editor; }
    TfrmCopyCut *CopyCut() const { return m_copyCut; }
    LedMatrix &Matrix();

    /// The LED colours of the preview matrix (FormCreate takes them from LED2).
    void CopyColorsFrom(const LedMatrix &source);
    /// The cancel button's hint for this opening (empty for none).
    void SetCancelHint(const QString &hint);
    /// Where "temp.bmp" is exchanged with the external editor.
    QString TempBitmapPath() const;

    // Controls (named as in the program's other windows).
    TLEDMATRIX *LED = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QToolButton *ToolButtonPreviewRect = nullptr;
    QToolButton *ToolButtonPaint = nullptr;
    QToolButton *ToolButtonHorizontal = nullptr;
    QToolButton *ToolButtonVertikal = nullptr;
    QToolButton *ToolButtonUndo = nullptr;
    QToolButton *ToolButtonRedo = nullptr;
    QPushButton *ButtonInvertieren = nullptr;
    QPushButton *ButtonClear = nullptr;
    QSlider *GaugeBar1 = nullptr;
    QLabel *LabelZoom = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QAction *AEditCopy = nullptr;
    QAction *AEditPaste = nullptr;
    QAction *AGrafikEditor = nullptr;
    QAction *ABitmapNeuLaden = nullptr;
    QAction *AUndo = nullptr;
    QAction *ARedo = nullptr;
    /// The pages "Bitmap-Datei", "Font" and "Text".
    BitmapSourcePages *PageControl1 = nullptr;

    /// The pencil cursor of the pen tool (hot spot at the tip).
    /// The pen tool's cursor, 32 x 32 logical pixels drawn at \a dpr device pixels each.
    static QCursor PencilCursor(qreal dpr = 1.0);

protected:
    void showEvent(QShowEvent *event) override;
    /// A picture file dropped on the matrix loads as if chosen in the file list.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    /// Escape, "Bitmap nicht Übernehmen" and the window's close button: after changes
    /// only when the user agrees to discard them.
    void reject() override;

private:
    void FormActivate();
    void BtnOKClick();
    void LEDMouseDown(int x, int y);
    void LEDMouseMove(int x, int y);
    void LEDMouseUp(int x, int y);
    void LEDKeyActivated(QPoint cell);
    void LEDKeyExtended(QPoint anchor, QPoint cell);
    void LEDKeyExtendFinished(QPoint cell);
    /// Scrolls the LED cursor into view and tells screen readers what is under it.
    void showKeyCell();
    void GaugeBar1Change(int position);
    void ActionList1Update();
    void AEditCopyExecute();
    void AEditPasteExecute();
    void AGrafikEditorExecute();
    void ABitmapNeuLadenExecute();
    void toolChanged(BitmapEditor::Tool tool);
    void applyCursor();
    QPoint cellAt(int x, int y) const;
    void warn(const QString &text);
    void externalEditorFinished(const QString &commandLine, int exitCode, bool crashed, const QString &logPath);

    BitmapEditor m_editor;
    TfrmCopyCut *m_copyCut = nullptr;
    bool m_keySelecting = false; ///< Shift+arrows are drawing a selection
};
