// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapeditor/bitmapdialog.h"
#include "util/intmath.h"

#include "bitmapedit/imagefile.h"
#include "bitmapeditor/copycut.h"
#include "bitmapeditor/bitmapsourcepages.h"
#include "display/display.h"
#include "util/atomicfile.h"
#include "widgets/fitscrollarea.h"
#include "widgets/keyboardaccess.h"
#include "widgets/tledmatrix.h"
#include "widgets/toolbutton.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

} // namespace

// Connects a matrix widget, tool buttons, menus and source pages to a BitmapEditor, which does the
// editing while the dialog only translates input. The matrix reports pixel positions, which cellAt
// turns into LED cells for the editor's MouseDown, MouseMove and MouseUp; Space and Shift+arrows
// are fed into the same three calls, so the keyboard acts like a click or a drag. Tool changes
// come back through toolChanged, which sets the buttons with their signals blocked so that they do
// not call the editor again. Each non-spontaneous showing runs FormActivate, which resets the
// tools and opens the editor on EditDisplay and EditRectName, and done closes the editor however
// the dialog ends. The external editor writes a BMP to TempBitmapPath and starts a parentless
// QProcess, and ABitmapNeuLaden reads that same path back into the editor.
TBitmap_Dialog::TBitmap_Dialog(QWidget *parent) : QDialog(parent)
{
    KeyboardAccess::Watch(this);
    setObjectName(u"Bitmap_Dialog"_s);
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    // Menus.
    auto *menuBar = new QMenuBar(this);
    // setMenuBar places the bar above every item of the layout instead of adding it as one of
    // them.
    layout->setMenuBar(menuBar);
    QMenu *clipboard = menuBar->addMenu(tr("Zwischenablage"));
    AEditCopy = clipboard->addAction(tr("Kopieren"));
    AEditCopy->setObjectName(u"AEditCopy"_s);
    AEditCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    AEditPaste = clipboard->addAction(tr("Einfügen"));
    AEditPaste->setObjectName(u"AEditPaste"_s);
    AEditPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QMenu *external = menuBar->addMenu(tr("Externe Programme "));
    AGrafikEditor = external->addAction(tr("Externer Grafikeditor"));
    AGrafikEditor->setObjectName(u"AGrafikEditor"_s);
    ABitmapNeuLaden = external->addAction(tr("Bitmap aus temp.bmp neu laden"));
    ABitmapNeuLaden->setObjectName(u"ABitmapNeuLaden"_s);
    for (QAction *a : {AEditCopy, AEditPaste})
        a->setShortcutContext(Qt::WindowShortcut);

    // Tools.
    auto *tools = new QHBoxLayout;
    // The last argument is true for the two buttons whose toggled signal picks a tool, and false
    // for the one-shot buttons that connect clicked.
    ToolButtonPreviewRect = makeToolButton(nullptr, u"ToolButtonPreviewRect"_s, tr("Rahmen"),
                                       tr("Markierungsrahmen. Nach Einschalten kann mit der Maus ein "
                                          "Display-Bereich auswählt werden !"),
                                       true);
    ToolButtonPaint = makeToolButton(nullptr, u"ToolButtonPaint"_s, tr("Stift"), tr("Zeichenstift"), true);
    ToolButtonHorizontal = makeToolButton(nullptr, u"ToolButtonHorizontal"_s, u"\u2194"_s, tr("Horizontale Drehung"), false);
    ToolButtonVertikal = makeToolButton(nullptr, u"ToolButtonVertikal"_s, u"\u2195"_s, tr("Vertikale Drehung"), false);
    AUndo = new QAction(tr("Rückgängig"), this);
    AUndo->setObjectName(u"AUndo"_s);
    AUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ARedo = new QAction(tr("Wiederholen"), this);
    ARedo->setObjectName(u"ARedo"_s);
    ARedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The undo actions sit in no menu, so they are added to the dialog itself, because a QAction's
    // shortcut works only while the action belongs to a visible widget.
    addAction(AUndo);
    addAction(ARedo);
    ToolButtonUndo = makeToolButton(nullptr, u"ToolButtonUndo"_s, QString(), QString(), false);
    // With a default action the button takes the action's text, shortcut and enabled state, and
    // clicking it triggers the action.
    ToolButtonUndo->setDefaultAction(AUndo);
    ToolButtonRedo = makeToolButton(nullptr, u"ToolButtonRedo"_s, QString(), QString(), false);
    ToolButtonRedo->setDefaultAction(ARedo);
    ButtonInvertieren = new QPushButton(tr("Invertieren"));
    ButtonInvertieren->setObjectName(u"ButtonInvertieren"_s);
    ButtonClear = new QPushButton(tr("Löschen"));
    ButtonClear->setObjectName(u"ButtonClear"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{ToolButtonPreviewRect, ToolButtonPaint, ToolButtonHorizontal,
                                                       ToolButtonVertikal, ToolButtonUndo, ToolButtonRedo,
                                                       ButtonInvertieren, ButtonClear})
        tools->addWidget(w);
    tools->addSpacing(16);
    LabelZoom = new QLabel(tr("Zoom-Level"));
    tools->addWidget(LabelZoom);
    GaugeBar1 = new QSlider(Qt::Horizontal);
    GaugeBar1->setObjectName(u"GaugeBar1"_s);
    LabelZoom->setBuddy(GaugeBar1);
    // Each step is an LED size passed to SetLEDSize by GaugeBar1Change; FormActivate sets the
    // slider from the matrix's current size.
    GaugeBar1->setRange(1, 20);
    GaugeBar1->setMinimumWidth(120);
    tools->addWidget(GaugeBar1);
    tools->addStretch(1);
    // Tools, matrix and sources scroll together on a screen too small for them.
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addLayout(tools);

    // The matrix.
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    LED = new TLEDMATRIX;
    LED->setObjectName(u"LED"_s);
    LED->setAccessibleName(tr("Bitmap"));
    // The matrix takes the keys; the scroll area around it needs no focus of its own.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    // Only a starting size: the caller attaches the matrix to a layout of the bitmap's size before
    // exec.
    LED->core().SetLEDCountX(100);
    LED->core().SetLEDCountY(100);
    ScrollBox1->setWidget(LED);
    // The matrix keeps its own size, so zooming in makes it larger and brings up scroll bars
    // instead of squeezing the cells into the viewport.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setMinimumSize(400, 240);
    bodyLayout->addWidget(ScrollBox1, 1);
    PageControl1 = new BitmapSourcePages(m_editor);
    // Warnings from the pages also go through warn, so a ShowWarning set by tests records them as
    // well.
    PageControl1->ShowWarning = [this](const QString &text) { warn(text); };
    bodyLayout->addWidget(PageControl1, 1);
    layout->addWidget(new FitScrollArea(body), 1);
    // Drops are handled in eventFilter, which needs both the matrix accepting drops and this
    // dialog installed as its filter.
    LED->setAcceptDrops(true);
    LED->installEventFilter(this);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BtnOK = new QPushButton(tr("Bitmap Übernehmen"));
    BtnOK->setObjectName(u"BtnOK"_s);
    BtnCancel = new QPushButton(tr("Bitmap nicht Übernehmen"));
    BtnCancel->setObjectName(u"BtnCancel"_s);
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancel);
    layout->addLayout(bottom);
    resize(900, 820);

    m_copyCut = new TfrmCopyCut(this);
    // The editor calls this when it needs the copy or cut choice; the return value says whether to
    // go on, and CutBackground is read back even when the user cancels.
    m_editor.AskCopyCut = [this] {
        const bool ok = m_copyCut->exec() == QDialog::Accepted;
        m_editor.CutBackground = m_copyCut->Cut();
        return ok;
    };
    // Seeds the choice before the first question, since the editor may read CutBackground without
    // asking.
    m_editor.CutBackground = m_copyCut->Cut();

    connect(BtnOK, &QPushButton::clicked, this, &TBitmap_Dialog::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // toolChanged sets these buttons back with their signals blocked, so the editor's own tool
    // change does not loop back here.
    connect(ToolButtonPaint, &QToolButton::toggled, this, [this](bool on) { m_editor.SetPen(on); });
    connect(ToolButtonPreviewRect, &QToolButton::toggled, this, [this](bool on) { m_editor.SetSelection(on); });
    connect(ToolButtonHorizontal, &QToolButton::clicked, this, [this] { m_editor.MirrorHorizontal(); });
    connect(ToolButtonVertikal, &QToolButton::clicked, this, [this] { m_editor.MirrorVertical(); });
    connect(ButtonInvertieren, &QPushButton::clicked, this, [this] {
        m_editor.Invert();
        LED->setFocus(); // the focus leaves the button
    });
    connect(ButtonClear, &QPushButton::clicked, this, [this] {
        m_editor.ClearBitmap();
        LED->setFocus();
    });
    connect(GaugeBar1, &QSlider::valueChanged, this, &TBitmap_Dialog::GaugeBar1Change);
    connect(AEditCopy, &QAction::triggered, this, &TBitmap_Dialog::AEditCopyExecute);
    connect(AEditPaste, &QAction::triggered, this, &TBitmap_Dialog::AEditPasteExecute);
    connect(AGrafikEditor, &QAction::triggered, this, &TBitmap_Dialog::AGrafikEditorExecute);
    connect(ABitmapNeuLaden, &QAction::triggered, this, &TBitmap_Dialog::ABitmapNeuLadenExecute);
    // The actions follow the stack's canUndo and canRedo, which fire only on a change, so both
    // start disabled.
    QUndoStack &undo = m_editor.UndoStack();
    connect(AUndo, &QAction::triggered, &undo, &QUndoStack::undo);
    connect(ARedo, &QAction::triggered, &undo, &QUndoStack::redo);
    connect(&undo, &QUndoStack::canUndoChanged, AUndo, &QAction::setEnabled);
    connect(&undo, &QUndoStack::canRedoChanged, ARedo, &QAction::setEnabled);
    AUndo->setEnabled(false);
    ARedo->setEnabled(false);
    connect(&m_editor, &BitmapEditor::toolChanged, this, &TBitmap_Dialog::toolChanged);
    // The matrix emits pixel coordinates; the lambdas drop the button state and pass the position
    // to cellAt through the LEDMouse methods.
    connect(LED, &TLEDMATRIX::mouseDown, this, [this](int x, int y) { LEDMouseDown(x, y); });
    connect(LED, &TLEDMATRIX::mouseMove, this, [this](int x, int y, Qt::MouseButtons) { LEDMouseMove(x, y); });
    connect(LED, &TLEDMATRIX::mouseUp, this, [this](int x, int y) { LEDMouseUp(x, y); });
    connect(LED, &TLEDMATRIX::keyCellMoved, this, &TBitmap_Dialog::showKeyCell);
    connect(LED, &TLEDMATRIX::keyActivated, this, &TBitmap_Dialog::LEDKeyActivated);
    connect(LED, &TLEDMATRIX::keyExtended, this, &TBitmap_Dialog::LEDKeyExtended);
    connect(LED, &TLEDMATRIX::keyExtendFinished, this, &TBitmap_Dialog::LEDKeyExtendFinished);
    // The matrix sets its own cursor shapes; the pen keeps the pencil over them.
    connect(&LED->core(), &LedMatrix::cursorChanged, this, &TBitmap_Dialog::applyCursor);
    // Paste is enabled only while the clipboard holds an image, updated on every clipboard change
    // and once now.
    if (QClipboard *cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, &TBitmap_Dialog::ActionList1Update);
    ActionList1Update();
    // Return in a field of the pages (font size, line spacing, the path) must not press
    // a button: a dialog's first button would otherwise be "Invertieren".
    for (QPushButton *button : findChildren<QPushButton *>()) {
        // Buttons in a dialog are auto-default, so a focused button would still take Return unless
        // this is cleared as well.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

TBitmap_Dialog::~TBitmap_Dialog() = default;

LedMatrix &TBitmap_Dialog::Matrix()
{
    return LED->core();
}

void TBitmap_Dialog::CopyColorsFrom(const LedMatrix &source)
{
    LedMatrix &m = LED->core();
    m.SetColorOff(source.ColorOff());
    m.SetColorOn(source.ColorOn());
    m.SetColorUnk(source.ColorUnk());
    m.SetBoxColorOff(source.BoxColorOff());
    m.SetBoxColorOn(source.BoxColorOn());
    m.SetBoxColorUnk(source.BoxColorUnk());
}

void TBitmap_Dialog::SetCancelHint(const QString &hint)
{
    BtnCancel->setToolTip(hint);
}

QString TBitmap_Dialog::TempBitmapPath() const
{
    // The program folder is used only when it is a writable folder and temp.bmp is either absent
    // or writable; otherwise the file goes to orvedit/temp.bmp under the user's data folder.
    const QFileInfo folder(ProgramFolder);
    if (!ProgramFolder.isEmpty() && folder.isDir() && folder.isWritable()) {
        const QFileInfo file(QDir(ProgramFolder).filePath(u"temp.bmp"_s));
        if (!file.exists() || file.isWritable())
            return file.filePath();
    }
    // Writing and reloading both call this, so they find the same file as long as the folder's
    // state does not change between them.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(u"orvedit/temp.bmp"_s);
}

QCursor TBitmap_Dialog::PencilCursor(qreal dpr)
{
    // A pencil pointing down to the left; the tip is the hot spot. Drawn in the
    // screen's device pixels, so it stays sharp on a scaled screen.
    const qreal scale = dpr > 0 ? dpr : 1.0;
    // With dpr 2 the pixmap is 64 x 64 device pixels, while the device pixel ratio lets the
    // painting below still use 32 x 32 logical coordinates.
    QPixmap pix(QSize(32, 32) * scale);
    pix.setDevicePixelRatio(scale);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset centres the one-pixel outlines on pixels; the origin is the tip near
    // the lower left corner.
    p.translate(1.5, 30.5);
    // A negative angle turns counter-clockwise on screen, so the pencil's axis runs up and to the
    // right; its far end at 38 units lands about 27 units from the tip in each direction, inside
    // the 32-unit square.
    p.rotate(-45);
    QPainterPath tip;
    tip.moveTo(0, 0);
    tip.lineTo(8, -3.5);
    tip.lineTo(8, 3.5);
    tip.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xF0, 0xD0, 0xA0));
    p.drawPath(tip);
    p.setBrush(Qt::black);
    // A smaller triangle of the same shape fills the point of the tip.
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(3, -1.3), QPointF(3, 1.3)}));
    p.setBrush(QColor(0xF0, 0xC0, 0x20));
    // The body runs from the end of the tip at 8 over 24 units, and the end piece covers the last
    // 6 units.
    p.drawRect(QRectF(8, -3.5, 24, 7));
    p.setBrush(QColor(0xE0, 0x80, 0x80));
    p.drawRect(QRectF(32, -3.5, 6, 7));
    p.end();
    // The hot spot (1, 30) is in logical pixels, at the tip drawn at (1.5, 30.5).
    return QCursor(pix, 1, 30);
}

// ---- Opening and closing --------------------------------------------------------------------

void TBitmap_Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not reset the tools or reopen the editor.
    if (!event->spontaneous())
        FormActivate();
}

bool TBitmap_Dialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LED && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QList<QUrl> urls = drop->mimeData() ? drop->mimeData()->urls() : QList<QUrl>();
        // Only a single local file is taken; returning false leaves other drags to the matrix's
        // normal handling.
        if (urls.size() != 1 || !urls.first().isLocalFile())
            return false;
        // Accepting the DragEnter is what lets the Drop arrive afterwards.
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            PageControl1->LoadPicture(urls.first().toLocalFile());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TBitmap_Dialog::FormActivate()
{
    {
        // The buttons are unchecked without calling SetPen or SetSelection on the editor.
        const QSignalBlocker b1(ToolButtonPaint);
        const QSignalBlocker b2(ToolButtonPreviewRect);
        ToolButtonPaint->setChecked(false);
        ToolButtonPreviewRect->setChecked(false);
        ToolButtonPreviewRect->setEnabled(true);
    }
    // The editor is opened only when a display has been set.
    if (EditDisplay)
        m_editor.Open(EditDisplay, EditRectName);
    {
        // Shows the matrix's LED size without running GaugeBar1Change and its redraw.
        const QSignalBlocker b(GaugeBar1);
        GaugeBar1->setValue(LED->core().LEDSize());
    }
    // The copy or cut choice lives on in m_copyCut between openings and is read again for this
    // one.
    m_editor.CutBackground = m_copyCut->Cut();
    PageControl1->FormActivate();
    ActionList1Update();
    applyCursor();
}

void TBitmap_Dialog::BtnOKClick()
{
    // The result is taken before accept, because done closes the editor afterwards.
    m_editor.Accept();
    accept();
}

void TBitmap_Dialog::reject()
{
    // Asks only while the dialog is shown and the undo stack differs from its clean state; the
    // default answer is No.
    if (isVisible() && !m_editor.UndoStack().isClean()) {
        const bool discard = AskDiscard
            ? AskDiscard()
            : QMessageBox::question(this, windowTitle(), tr("Änderungen verwerfen?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes;
        if (!discard)
            return;
    }
    QDialog::reject();
}

void TBitmap_Dialog::done(int result)
{
    // Whatever closes the dialog ends a tool's gesture; the layout is the caller's.
    QDialog::done(result);
    // Runs after QDialog::done, so the dialog's result is already set when the editor closes.
    m_editor.Close();
    // The cancel hint belongs to a single opening and is cleared for the next one.
    SetCancelHint(QString());
}

// ---- Mouse ------------------------------------------------------------------------------------------

QPoint TBitmap_Dialog::cellAt(int x, int y) const
{
    const LedMatrix &m = LED->core();
    // Cell size is the widget size over the LED count, kept at least 1 so that a widget smaller
    // than its count cannot cause a division by zero.
    const int cw = qMax(1, m.Width() / qMax(1, m.LEDCountX()));
    const int ch = qMax(1, m.Height() / qMax(1, m.LEDCountY()));
    // With width 500 and 100 LEDs the cell is 5 pixels; x = 12 gives column 2, while x = -3 gives
    // -1, so a drag past the left edge lands outside the bitmap instead of in column 0.
    return QPoint(floorDiv(x, cw), floorDiv(y, ch));
}

void TBitmap_Dialog::LEDMouseDown(int x, int y)
{
    m_editor.MouseDown(cellAt(x, y));
}

void TBitmap_Dialog::LEDMouseMove(int x, int y)
{
    m_editor.MouseMove(cellAt(x, y));
}

void TBitmap_Dialog::LEDMouseUp(int x, int y)
{
    m_editor.MouseUp(cellAt(x, y));
    // Puts the pencil back over any cursor the matrix set during the gesture.
    applyCursor();
}

// ---- Keyboard on the matrix --------------------------------------------------------------------

void TBitmap_Dialog::LEDKeyActivated(QPoint cell)
{
    // Space toggles the LED under the cursor with the pen, as a click of the pen would.
    if (m_editor.CurrentTool() != BitmapEditor::Tool::Pen)
        ToolButtonPaint->setChecked(true);
    // A MouseDown and MouseUp on the same cell make the editor treat the key as a single click;
    // checking the pen button above selects the pen through its toggled connection.
    m_editor.MouseDown(cell);
    m_editor.MouseUp(cell);
    applyCursor();
    showKeyCell();
}

void TBitmap_Dialog::LEDKeyExtended(QPoint anchor, QPoint cell)
{
    // Shift+arrows draw a selection from where Shift went down, as a drag would.
    if (!m_keySelecting) {
        if (m_editor.CurrentTool() != BitmapEditor::Tool::Selection)
            ToolButtonPreviewRect->setChecked(true);
        // Only the first Shift+arrow starts the gesture at the anchor; later ones just move its
        // end, and the flag keeps a second MouseDown from being sent.
        m_keySelecting = true;
        m_editor.MouseDown(anchor);
    }
    m_editor.MouseMove(cell);
    showKeyCell();
}

void TBitmap_Dialog::LEDKeyExtendFinished(QPoint cell)
{
    // Nothing to finish when no extension started, for example when Shift was released without an
    // arrow key.
    if (!m_keySelecting)
        return;
    m_keySelecting = false;
    m_editor.MouseUp(cell);
    applyCursor();
}

void TBitmap_Dialog::showKeyCell()
{
    const QPoint c = LED->CellCentre(LED->KeyCell());
    // The margins of twice the LED size keep neighbouring cells in view too; at size 5 that is 10
    // pixels on each side.
    ScrollBox1->ensureVisible(c.x(), c.y(), 2 * LED->core().LEDSize(), 2 * LED->core().LEDSize());
    const QPoint cell = LED->KeyCell();
    // The top byte of the ARGB value is masked off, so a pixel counts as lit when any red, green
    // or blue bit is set, whatever its alpha.
    const bool lit = (LED->core().contentPixel(cell.x(), cell.y()) & 0x00FFFFFFu) != 0;
    // Positions are read out from 1: cell (0, 0) is spoken as 1, 1.
    LED->setAccessibleDescription(tr("Bitmap %1 x %2 Pixel, Cursor %3, %4: %5")
                                      .arg(LED->core().LEDCountX())
                                      .arg(LED->core().LEDCountY())
                                      .arg(cell.x() + 1)
                                      .arg(cell.y() + 1)
                                      .arg(lit ? tr("an") : tr("aus")));
}

// ---- Tools and settings ------------------------------------------------------------------------

void TBitmap_Dialog::toolChanged(BitmapEditor::Tool tool)
{
    // Blocked so that setting the buttons does not call SetPen or SetSelection on the editor
    // again.
    const QSignalBlocker b1(ToolButtonPaint);
    const QSignalBlocker b2(ToolButtonPreviewRect);
    ToolButtonPaint->setChecked(tool == BitmapEditor::Tool::Pen);
    ToolButtonPreviewRect->setChecked(tool == BitmapEditor::Tool::Selection);
    if (tool != BitmapEditor::Tool::Pen) {
        ToolButtonPreviewRect->setEnabled(true);
        // applyCursor sets a cursor only for the pen, so other tools replace the pencil with the
        // arrow here.
        LED->setCursor(Qt::ArrowCursor);
    }
    applyCursor();
}

void TBitmap_Dialog::applyCursor()
{
    if (m_editor.CurrentTool() == BitmapEditor::Tool::Pen)
        LED->setCursor(PencilCursor(LED->devicePixelRatioF()));
}

void TBitmap_Dialog::GaugeBar1Change(int position)
{
    // The size alone does not repaint; Redraw shows the new zoom.
    LED->core().SetLEDSize(position);
    LED->core().Redraw();
}

void TBitmap_Dialog::ActionList1Update()
{
    const QClipboard *cb = QGuiApplication::clipboard();
    const QMimeData *data = cb ? cb->mimeData() : nullptr;
    AEditPaste->setEnabled(data && data->hasImage());
}

// ---- Clipboard and external editor -------------------------------------------------------------

void TBitmap_Dialog::AEditCopyExecute()
{
    // An empty result means there is nothing to copy, and the clipboard is left as it was.
    const QImage work = m_editor.CopyImage();
    if (work.isNull())
        return;
    // Opaque, so that other programs see black and white rather than transparency.
    QGuiApplication::clipboard()->setImage(work.convertToFormat(QImage::Format_RGB32));
}

void TBitmap_Dialog::AEditPasteExecute()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (!picture.isNull())
        m_editor.Paste(picture);
}

void TBitmap_Dialog::AGrafikEditorExecute()
{
    const QString path = TempBitmapPath();
    // Creates the data folder when the fallback path is used for the first time.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    {
        // The BMP is built in memory first, so a failed encoding leaves the existing temp.bmp
        // untouched, and the file is then written in a single call.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "BMP");
        // 24 bits per pixel: the BMP writer stores RGB888 that way.
        const QImage picture = m_editor.CopyImage().convertToFormat(QImage::Format_RGB888);
        if (picture.isNull() || !writer.write(picture)) {
            warn(tr("Fehler beim Schreiben von %1").arg(path));
            return;
        }
    }
    QString error;
    if (!AtomicFile::WriteFile(path, bytes, &error)) {
        warn(tr("Fehler beim Schreiben: %1").arg(error));
        return;
    }
    // The path is quoted so that splitCommand keeps it as one argument: mspaint with /home/a
    // b/temp.bmp gives the program mspaint and the single argument /home/a b/temp.bmp.
    const QString commandLine = GraphicEditorCommand.trimmed() + u" \""_s + QDir::toNativeSeparators(path) + u'"';
    QStringList args = QProcess::splitCommand(commandLine);
    const QString program = args.isEmpty() ? QString() : args.takeFirst();
    // An empty or blank command leaves no program to start.
    if (program.isEmpty()) {
        warn(tr("Der externe Grafikeditor konnte nicht gestartet werden:\n%1").arg(commandLine));
        return;
    }
    // What the command prints goes into a file of its own, not into the terminal; its
    // last line explains a failure. The process has no parent: closing the editor, or
    // the program, leaves a running graphics program alone.
    QTemporaryFile log(QDir(QDir::tempPath()).filePath(u"orvedit-grafikeditor-XXXXXX.log"_s));
    // The log must outlive this QTemporaryFile, which is destroyed on return while the process
    // still writes to it; the handlers below remove it.
    log.setAutoRemove(false);
    if (!log.open()) {
        warn(tr("Der externe Grafikeditor konnte nicht gestartet werden:\n%1").arg(commandLine));
        return;
    }
    const QString logPath = log.fileName();
    // Only the name is kept; the process opens the file itself.
    log.close();
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(logPath, QIODevice::Truncate);
    process->setStandardInputFile(QProcess::nullDevice());
    // The process can outlive the dialog, so the handlers call back only while self still points
    // to it.
    QPointer<TBitmap_Dialog> self(this);
    // The process is the context object, so each handler lives exactly as long as the process it
    // cleans up.
    connect(process, &QProcess::finished, process, [self, process, commandLine, logPath](int code, QProcess::ExitStatus status) {
        if (self)
            self->externalEditorFinished(commandLine, code, status == QProcess::CrashExit, logPath);
        QFile::remove(logPath);
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, process, [self, process, commandLine, logPath](QProcess::ProcessError error) {
        // Only a failed start is handled here, since QProcess does not emit finished then; any
        // other error still ends in finished, which cleans up.
        if (error != QProcess::FailedToStart)
            return;
        if (self)
            self->warn(tr("Der externe Grafikeditor konnte nicht gestartet werden:\n%1\n%2")
                           .arg(commandLine, process->errorString()));
        QFile::remove(logPath);
        process->deleteLater();
    });
    process->start(program, args);
}

void TBitmap_Dialog::externalEditorFinished(const QString &commandLine, int exitCode, bool crashed,
                                            const QString &logPath)
{
    // A normal exit with code 0 stays silent.
    if (!crashed && exitCode == 0)
        return;
    QString last;
    QFile file(logPath);
    if (file.open(QIODevice::ReadOnly)) {
        // The end of the output is enough to find its last line.
        if (file.size() > 4096)
            file.seek(file.size() - 4096);
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n');
        // Walks back from the end to the first line that is not blank, so trailing newlines do not
        // hide the message.
        for (auto it = lines.crbegin(); it != lines.crend() && last.isEmpty(); ++it)
            last = it->trimmed();
    }
    QString text = crashed ? tr("Der externe Grafikeditor ist abgestürzt:\n%1").arg(commandLine)
                           : tr("Der externe Grafikeditor ist mit dem Fehler %1 beendet worden:\n%2")
                                 .arg(exitCode)
                                 .arg(commandLine);
    if (!last.isEmpty())
        text += u"\n\n"_s + last;
    warn(text);
}

void TBitmap_Dialog::warn(const QString &text)
{
    // Tests set ShowWarning to record the text instead of showing a message box.
    if (ShowWarning)
        ShowWarning(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void TBitmap_Dialog::ABitmapNeuLadenExecute()
{
    // The same reading as the picture page: by content, with the size limits.
    const ImageReadResult read = ImageFile::Read(TempBitmapPath());
    if (!read.ok()) {
        warn(read.Error);
        return;
    }
    // The image replaces the bitmap only after a successful read; any warnings from the read are
    // shown afterwards.
    m_editor.Reload(*read.Image);
    for (const QString &w : read.Warnings)
        warn(w);
}
