// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/floortextpage.h"

#include "app/appcontext.h"
#include "mainwindow/fontitemdelegate.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "pages/pagecontext.h"
#include "settings/programsettings.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "display/regionedit.h"
#include "pages/floorgrid.h"
#include "pages/flooricons.h"
#include "pages/floorspinbox.h"
#include "preview/preview.h"
#include "widgets/tledmatrix.h"
#include "widgets/toolbutton.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTime>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column widths applied in showFloorTexts: column 0 holds the floor number, column 1 the label,
// and columns 2 onwards the text lines.
constexpr int kNumberColumnWidth = 50;
constexpr int kLabelColumnWidth = 40;
constexpr int kLineColumnWidth = 193;


// A checkable action owned by parent, with no icon; callers add icon and tool tip.
QAction *makeToggle(QObject *parent, const QString &name, const QString &caption)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(name);
    a->setCheckable(true);
    return a;
}

// With the default action set, the button takes its icon, tool tip and checked state from the
// action, and a click triggers the action.
QToolButton *buttonFor(QWidget *parent, QAction *action, const QString &name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    return b;
}

// The setChecked and setValue helpers change a control without emitting its signals. When the page
// mirrors the model, the handlers therefore do not run and do not write the same value back to the
// document as a new edit.
void setChecked(QAbstractButton *b, bool on)
{
    const QSignalBlocker blocker(b);
    b->setChecked(on);
}

void setChecked(QAction *a, bool on)
{
    const QSignalBlocker blocker(a);
    a->setChecked(on);
}

void setValue(QSpinBox *box, int value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

} // namespace

// The builders run in this order because buildLayout places widgets that the three builders before
// it create. The handlers connected here write through m_context; the page follows the model only
// after ConnectModel.
FloorTextPage::FloorTextPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"TabSheetGrund"_s);

    GroupBoxEtagenanzeige = new QGroupBox(tr("Etagenanzeige:"), this);
    RB_VFD1 = new QRadioButton(tr("ORV-VFD  (128 x 64 )"), GroupBoxEtagenanzeige);
    RB_LCD = new QRadioButton(tr("ORV-LCD  (240 x 128)"), GroupBoxEtagenanzeige);
    RB_VFD2 = new QRadioButton(tr("ORV-VFD  (256 x 128 )"), GroupBoxEtagenanzeige);
    RB_VFD1->setObjectName(u"RB_VFD1"_s);
    RB_LCD->setObjectName(u"RB_LCD"_s);
    RB_VFD2->setObjectName(u"RB_VFD2"_s);
    // The LCD entry is pressed at start-up.
    RB_LCD->setChecked(true);
    auto *models = new QVBoxLayout(GroupBoxEtagenanzeige);
    models->addWidget(RB_VFD1);
    models->addWidget(RB_LCD);
    models->addWidget(RB_VFD2);

    PageControlFont = new QTabWidget(this);
    PageControlFont->setObjectName(u"PageControlFont"_s);
    LBFont = new QListWidget;
    LBFont->setObjectName(u"LBFont"_s);
    LBFont->setSortingEnabled(true);
    LBFont2 = new QListWidget;
    LBFont2->setObjectName(u"LBFont2"_s);
    // Each tab sheet is its list itself, so comparing currentWidget() with TabSheetOtherFont tells
    // whether LBFont2 is on show.
    TabSheetWinFont = LBFont;
    TabSheetOtherFont = LBFont2;
    PageControlFont->addTab(TabSheetWinFont, tr("System-Fonts"));
    PageControlFont->addTab(TabSheetOtherFont, tr("Sonstige Fonts"));
    // Each list is named by its tab.
    for (int i = 0; i < PageControlFont->count(); ++i)
        PageControlFont->widget(i)->setAccessibleName(PageControlFont->tabText(i));
    // Switching tabs applies the current entry of the list that is now shown, through LBFontClick.
    connect(PageControlFont, &QTabWidget::currentChanged, this, &FloorTextPage::PageControlFontChange);
    for (QListWidget *list : {LBFont, LBFont2}) {
        // A click chooses, also on the entry already selected; the keyboard chooses
        // by moving the selection. Filling the lists from code chooses nothing.
        connect(list, &QListWidget::itemClicked, this, &FloorTextPage::LBFontClick);
        // currentRowChanged also fires for changes made from code and for mouse presses;
        // fontListRowChanged keeps only keyboard moves.
        connect(list, &QListWidget::currentRowChanged, this, [this, list] { fontListRowChanged(list); });
    }

    buildGrid();
    buildToolBars();
    buildPreviewArea();
    buildLayout();
}

FloorTextPage::~FloorTextPage() = default;

void FloorTextPage::buildGrid()
{
    sgET = new FloorGrid(this);
    sgET->setObjectName(u"sgET"_s);
    sgET->setAccessibleName(tr("Etagentexte"));
    sgET->verticalHeader()->hide();
    sgET->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing on a selected cell opens its editor and starts with that key.
    sgET->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    sgET->setToolTip(tr("Einstellige Texte können zentriert dargestellt werden,") + u"\r\n"_s
                     + tr("indem ein Leerzeichen angehängt wird z.B: \"1<leer>\" = zentriert,") + u"\r\n"_s
                     + tr("aber  \"<leer>1\" = nicht zentriert"));
    // itemChanged also fires for setText from code; showFloorTexts blocks the grid's signals, so
    // only user edits reach the document.
    connect(sgET, &QTableWidget::itemChanged, this, &FloorTextPage::sgETCellChanged);
    // currentCellChanged also passes the previous cell; the lambda forwards only the new row and
    // column.
    connect(sgET, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { sgETCurrentCellChanged(row, column); });
}

void FloorTextPage::buildToolBars()
{
    // Font style, size and offsets.
    ToolBarFont = new QToolBar(this);
    ToolBarFont->setObjectName(u"ToolBarFont"_s);
    // The helper returns the bold and italic buttons as a pair, unpacked into the two members.
    std::tie(ToolButtonBold, ToolButtonItalic) = makeFontStyleButtons(ToolBarFont, tr("Fett"), tr("Kursiv"));
    connect(ToolButtonBold, &QToolButton::clicked, this, &FloorTextPage::ToolButtonBoldClick);
    connect(ToolButtonItalic, &QToolButton::clicked, this, &FloorTextPage::ToolButtonItalicClick);

    edFontSize = new QSpinBox(ToolBarFont);
    edFontSize->setObjectName(u"edFontSize"_s);
    // The start values here stand until showOptions shows the model's values.
    edFontSize->setRange(-300, 300);
    edFontSize->setValue(90);
    edFontSize->setToolTip(tr("Schriftgrösse"));
    edHochTief = new FloorReverseSpinBox(ToolBarFont);
    edHochTief->setObjectName(u"edHochTief"_s);
    edHochTief->setRange(-300, 300);
    edHochTief->setValue(0);
    edHochTief->setToolTip(tr("Text nach oben / unten verschieben"));
    edLinksRechts = new QSpinBox(ToolBarFont);
    edLinksRechts->setObjectName(u"edLinksRechts"_s);
    edLinksRechts->setRange(-200, 200);
    edLinksRechts->setValue(0);
    edLinksRechts->setToolTip(tr("Text nach links / rechts verschieben"));
    // All three fields also report changes made from code; showOptions sets them with signals
    // blocked.
    connect(edFontSize, &QSpinBox::valueChanged, this, &FloorTextPage::edFontSizeChange);
    connect(edHochTief, &QSpinBox::valueChanged, this, &FloorTextPage::edHochTiefChange);
    connect(edLinksRechts, &QSpinBox::valueChanged, this, &FloorTextPage::edLinksRechtsChange);

    ToolBarFont->addWidget(ToolButtonBold);
    ToolBarFont->addWidget(ToolButtonItalic);
    ToolBarFont->addSeparator();
    // Each field with its label, which names it and carries its mnemonic.
    const auto labelled = [](QToolBar *bar, const QString &text, QWidget *field) {
        auto *label = new QLabel(text, bar);
        label->setBuddy(field);
        bar->addWidget(label);
        bar->addWidget(field);
    };
    labelled(ToolBarFont, tr("Grösse:"), edFontSize);
    labelled(ToolBarFont, tr(" Hoch/Tief:"), edHochTief);
    labelled(ToolBarFont, tr(" Links/Rechts:"), edLinksRechts);

    // Region frames, sample text, number of characters, arrow direction, LED size.
    ToolBarPreview = new QToolBar(this);
    ToolBarPreview->setObjectName(u"ToolBarPreview"_s);
    aShowRect = makeToggle(this, u"aShowRect"_s, tr("Bereiche anzeigen"));
    aShowRect->setIcon(FloorIcons::RegionFrames());
    aShowRect->setToolTip(tr("Bereiche anzeigen und mit der Maus verändern"));
    aShowRect->setChecked(true);
    connect(aShowRect, &QAction::triggered, this, &FloorTextPage::aShowRectExecute);
    ToolButtonPreviewRect = buttonFor(ToolBarPreview, aShowRect, u"ToolButtonPreviewRect"_s);

    edText = new QLineEdit(ToolBarPreview);
    edText->setObjectName(u"edText"_s);
    // Limits the sample text to the length the model allows for a floor label.
    edText->setMaxLength(ProjectModel::MaxLabelLength);
    edText->setText(u"EG"_s);
    // Wide enough for four characters as wide as "W".
    edText->setFixedWidth(edText->fontMetrics().horizontalAdvance(u"WWWW"_s));
    connect(edText, &QLineEdit::textChanged, this, &FloorTextPage::edTextChange);

    LabelStellen = new QLabel(tr("Anzahl Stellen im Etagentext:"), ToolBarPreview);
    ToolButton18 = makeToolButton(ToolBarPreview, u"ToolButton18"_s, u"0"_s, tr("Kein Etagentext"), true);
    ToolButton19 = makeToolButton(ToolBarPreview, u"ToolButton19"_s, u"1"_s, tr("Etagentext 1-stellig"), true);
    ToolButton20 = makeToolButton(ToolBarPreview, u"ToolButton20"_s, u"2"_s, tr("Etagentext 2-stellig"), true);
    // An exclusive group keeps exactly one of the three digit buttons pressed; showOptions loosens
    // this to release all three.
    auto *digits = new QButtonGroup(this);
    digits->setExclusive(true);
    for (QToolButton *b : {ToolButton18, ToolButton19, ToolButton20})
        digits->addButton(b);
    connect(ToolButton18, &QToolButton::clicked, this, &FloorTextPage::ToolButton18Click);
    connect(ToolButton19, &QToolButton::clicked, this, &FloorTextPage::ToolButton19Click);
    connect(ToolButton20, &QToolButton::clicked, this, &FloorTextPage::ToolButton20Click);

    // Up and down form a second exclusive pair; up is pressed at start-up.
    ToolButtonArrowUp = makeToolButton(ToolBarPreview, u"ToolButtonArrowUp"_s, u"\u2191"_s,
                                   tr("Pfeil aufwärts anzeigen"), true);
    ToolButtonArrowDown = makeToolButton(ToolBarPreview, u"ToolButtonArrowDown"_s, u"\u2193"_s,
                                     tr("Pfeil abwärts anzeigen"), true);
    auto *arrows = new QButtonGroup(this);
    arrows->setExclusive(true);
    arrows->addButton(ToolButtonArrowUp);
    arrows->addButton(ToolButtonArrowDown);
    ToolButtonArrowUp->setChecked(true);
    connect(ToolButtonArrowUp, &QToolButton::clicked, this, &FloorTextPage::ToolButtonArrowUpClick);
    connect(ToolButtonArrowDown, &QToolButton::clicked, this, &FloorTextPage::ToolButtonArrowDownClick);

    GaugeBar1 = new QSlider(Qt::Horizontal, ToolBarPreview);
    GaugeBar1->setAccessibleName(tr("LED-Grösse"));
    GaugeBar1->setObjectName(u"GaugeBar1"_s);
    // LED sizes 1..6, one step per page key.
    GaugeBar1->setRange(1, 6);
    GaugeBar1->setPageStep(1);
    GaugeBar1->setFixedWidth(60);
    GaugeBar1->setToolTip(tr("LED-Grösse der Vorschau"));
    connect(GaugeBar1, &QSlider::valueChanged, this, &FloorTextPage::GaugeBar1Change);

    ToolButtonSenkrecht = makeToolButton(ToolBarPreview, u"ToolButtonSenkrecht"_s, u"\u21BB"_s,
                                     tr("Vertikal / Horizontal"), true);
    connect(ToolButtonSenkrecht, &QToolButton::clicked, this, &FloorTextPage::ToolButtonSenkrechtClick);

    ToolBarPreview->addWidget(ToolButtonPreviewRect);
    ToolBarPreview->addSeparator();
    labelled(ToolBarPreview, tr("Beispiel text:"), edText);
    ToolBarPreview->addSeparator();
    ToolBarPreview->addWidget(LabelStellen);
    for (QToolButton *b : {ToolButton18, ToolButton19, ToolButton20})
        ToolBarPreview->addWidget(b);
    ToolBarPreview->addSeparator();
    ToolBarPreview->addWidget(ToolButtonArrowUp);
    ToolBarPreview->addWidget(ToolButtonArrowDown);
    // The upright mounting comes from the new-project dialog or the project file.
    ToolBarPreview->addWidget(ToolButtonSenkrecht)->setVisible(false);

    // Auto-size, alignment and display options.
    ToolBarOptions = new QToolBar(this);
    ToolBarOptions->setObjectName(u"ToolBarOptions"_s);
    aAutoSize = makeToggle(this, u"aAutoSize"_s, tr("Auto"));
    aAutoSize->setToolTip(tr("Schriftgrösse automatisch anpassen"));
    aAutoSize->setChecked(true);
    connect(aAutoSize, &QAction::triggered, this, &FloorTextPage::aAutoSizeExecute);
    ToolButtonAutoSize = buttonFor(ToolBarOptions, aAutoSize, u"ToolButtonAutoSize"_s);

    ToolButtonAutoLeft = makeToolButton(ToolBarOptions, u"ToolButtonAutoLeft"_s, QString(),
                                    tr("Textausrichtung Oben Links"), true);
    ToolButtonAutoMiddle = makeToolButton(ToolBarOptions, u"ToolButtonAutoMiddle"_s, QString(),
                                      tr("Textausrichtung Mitte"), true);
    ToolButtonAutoRight = makeToolButton(ToolBarOptions, u"ToolButtonAutoRight"_s, QString(),
                                     tr("Textausrichtung Unten Rechts"), true);
    auto *align = new QButtonGroup(this);
    align->setExclusive(true);
    int mode = 0;
    for (QToolButton *b : {ToolButtonAutoLeft, ToolButtonAutoMiddle, ToolButtonAutoRight}) {
        // mode runs 0, 1, 2, the same values that the click handlers pass to SetAlignment, so each
        // icon matches its button.
        b->setIcon(FloorIcons::Alignment(mode++));
        align->addButton(b);
    }
    ToolButtonAutoMiddle->setChecked(true);
    connect(ToolButtonAutoLeft, &QToolButton::clicked, this, &FloorTextPage::ToolButtonAutoLeftClick);
    connect(ToolButtonAutoMiddle, &QToolButton::clicked, this, &FloorTextPage::ToolButtonAutoMiddleClick);
    connect(ToolButtonAutoRight, &QToolButton::clicked, this, &FloorTextPage::ToolButtonAutoRightClick);

    aDatumUhrzeit = makeToggle(this, u"aDatumUhrzeit"_s, tr("Datum / Uhrzeit"));
    aPfeile = makeToggle(this, u"aPfeile"_s, tr("Pfeil-Bitmap"));
    aStatischeBitmap = makeToggle(this, u"aStatischeBitmap"_s, tr("Logo-Bitmap"));
    aEtagenBitmap = makeToggle(this, u"aEtagenBitmap"_s, tr("Etagen-Bitmap"));
    aDatumUhrzeit->setChecked(true);
    aPfeile->setChecked(true);
    connect(aDatumUhrzeit, &QAction::triggered, this, &FloorTextPage::aDatumUhrzeitExecute);
    connect(aPfeile, &QAction::triggered, this, &FloorTextPage::aPfeileExecute);
    connect(aStatischeBitmap, &QAction::triggered, this, &FloorTextPage::aStatischeBitmapExecute);
    connect(aEtagenBitmap, &QAction::triggered, this, &FloorTextPage::aEtagenBitmapExecute);
    // The switches on the upright tool bar beside the preview, as pictures with their
    // hints; the bitmap actions follow them there.
    ToolBar4 = new QToolBar(this);
    ToolBar4->setObjectName(u"ToolBar4"_s);
    ToolBar4->setOrientation(Qt::Vertical);
    using FloorIcons::Picture;
    // Pairs each display switch with its picture and hint; edit is false, so the plain picture is
    // used, without the pencil.
    const struct
    {
        QAction *Action;
        Picture Icon;
        QString Hint;
    } switches[] = {{aDatumUhrzeit, Picture::Clock, tr("Datum/Uhrzeit")},
                    {aPfeile, Picture::Arrows, tr("Pfeile-Bitmaps")},
                    {aStatischeBitmap, Picture::Logo, tr("Logo-Bitmap")},
                    {aEtagenBitmap, Picture::FloorBitmap, tr("Etagen-Bitmaps")}};
    for (const auto &s : switches) {
        s.Action->setIcon(FloorIcons::BitmapTool(s.Icon, false));
        s.Action->setToolTip(s.Hint);
    }
    // These buttons mirror the four actions, so a change of the model through showOptions also
    // shows on them.
    ToolButtonDatumUhrzeit = buttonFor(ToolBar4, aDatumUhrzeit, u"ToolButtonDatumUhrzeit"_s);
    ToolButtonPfeileBmp = buttonFor(ToolBar4, aPfeile, u"ToolButtonPfeileBmp"_s);
    ToolButtonLogoBmp = buttonFor(ToolBar4, aStatischeBitmap, u"ToolButtonLogoBmp"_s);
    ToolButtonEtaBmp = buttonFor(ToolBar4, aEtagenBitmap, u"ToolButtonEtaBmp"_s);

    ToolBarOptions->addWidget(ToolButtonAutoSize);
    for (QToolButton *b : {ToolButtonAutoLeft, ToolButtonAutoMiddle, ToolButtonAutoRight})
        ToolBarOptions->addWidget(b);
    for (QToolButton *b : {ToolButtonDatumUhrzeit, ToolButtonPfeileBmp, ToolButtonLogoBmp, ToolButtonEtaBmp})
        ToolBar4->addWidget(b);
    // The zoom sits at the end of the shortest bar, so it never folds away.
    ToolBarFont->addSeparator();
    // addWidget reparents the slider into ToolBarFont, although it was created on ToolBarPreview.
    ToolBarFont->addWidget(GaugeBar1);

    // Start-up: automatic sizing, so the manual inputs are off.
    for (QWidget *w : {static_cast<QWidget *>(edFontSize), static_cast<QWidget *>(edHochTief),
                       static_cast<QWidget *>(edLinksRechts)})
        w->setEnabled(false);
}

void FloorTextPage::buildPreviewArea()
{
    // Created without a parent; the scroll area takes it over in setWidget below.
    LED2 = new TLEDMATRIX;
    LED2->setObjectName(u"LED2"_s);
    LED2->setAccessibleName(tr("Vorschau"));
    // What the preview shows, for screen readers: floor, arrow, clock.
    LED2->SetDescriber([this] {
        const ProjectModel *model = m_context.Model;
        const EditorState *state = m_context.State;
        QStringList parts{tr("Etage %1").arg(model->FloorLabel(state->CurrentFloorRow()).trimmed())};
        if (model->ShowArrows())
            parts << (state->ArrowDown() ? tr("Pfeil abwärts") : tr("Pfeil aufwärts"));
        if (model->ShowDateTime())
            parts << tr("Uhrzeit %1").arg(QTime::currentTime().toString(u"hh:mm"_s));
        return parts.join(u", "_s);
    });
    // A right click only asks for the menu; the connection below opens it at that point in global
    // coordinates.
    LED2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LED2, &TLEDMATRIX::mouseDown, this,
            [this](int x, int y, Qt::MouseButton button) { LED2MouseDown(x, y, button); });
    connect(LED2, &TLEDMATRIX::mouseMove, this, [this](int x, int y) { LED2MouseMove(x, y); });
    connect(LED2, &TLEDMATRIX::mouseUp, this, [this](int x, int y) { LED2MouseUp(x, y); });

    PopupMenuLED2 = new QMenu(this);
    PopupMenuLED2->setObjectName(u"PopupMenuLED2"_s);
    MenuEtagentextzeilen = PopupMenuLED2->addMenu(tr("Etagentextzeilen"));
    MenuEtagentextzeilen->setObjectName(u"MenuEtagentextzeilen"_s);
    for (int line = 1; line <= ProjectModel::TextLineCount; ++line) {
        QAction *a = makeToggle(this, u"aEtagentext"_s + QString::number(line),
                                tr("Etagentext Zeile ") + QString::number(line));
        connect(a, &QAction::triggered, this, [this, line] { aEtagentextExecute(line); });
        MenuEtagentextzeilen->addAction(a);
        aEtagentext[size_t(line - 1)] = a;
    }
    connect(LED2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuLED2->popup(LED2->mapToGlobal(pos)); });

    LEDScrollArea = new QScrollArea(this);
    LEDScrollArea->setFocusPolicy(Qt::NoFocus); // the matrix in it takes the keys
    LEDScrollArea->setObjectName(u"LEDScrollArea"_s);
    LEDScrollArea->setWidget(LED2);
    // The matrix keeps its own size; when it is larger than the area, scroll bars appear instead
    // of the matrix shrinking.
    LEDScrollArea->setWidgetResizable(false);
    LEDScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cbOpt_EtaBitmapDrive = new QCheckBox(tr("Etagenbitmaps / Etagentexte auch während der Fahrt anzeigen "), this);
    cbOpt_EtaBitmapDrive->setObjectName(u"cbOpt_EtaBitmapDrive"_s);
    // showOptions shows this box only while floor bitmaps are switched on.
    cbOpt_EtaBitmapDrive->setVisible(false);
    connect(cbOpt_EtaBitmapDrive, &QCheckBox::clicked, this, &FloorTextPage::cbOpt_EtaBitmapDriveClick);
}

void FloorTextPage::buildLayout()
{
    // The left column stays narrow; the preview and its tool bars take the width.
    GroupBoxEtagenanzeige->setMaximumWidth(240);
    PageControlFont->setMaximumWidth(240);
    auto *left = new QVBoxLayout;
    left->addWidget(GroupBoxEtagenanzeige);
    left->addWidget(PageControlFont, 1);

    // The three tool bars above the matrix, so that a whole LCD at LED size 1 fits
    // beside the left column in the window's opening size.
    auto *preview = new QWidget;
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(ToolBarFont);
    previewColumn->addWidget(ToolBarPreview);
    previewColumn->addWidget(ToolBarOptions);
    auto *matrixRow = new QHBoxLayout;
    matrixRow->addWidget(ToolBar4);
    matrixRow->addWidget(LEDScrollArea, 1);
    previewColumn->addLayout(matrixRow, 1);
    previewColumn->addWidget(cbOpt_EtaBitmapDrive);

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(u"Splitter"_s);
    Splitter->addWidget(sgET);
    Splitter->addWidget(preview);
    // The grid and the preview share the height 1 : 3 when the window resizes; the opening split
    // is 200 to 500, and neither part can be collapsed.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 3);
    Splitter->setChildrenCollapsible(false);
    Splitter->setSizes({200, 500});

    auto *page = new QHBoxLayout(this);
    page->addLayout(left);
    page->addWidget(Splitter, 1);
}

// ---- Following the model ------------------------------------------------------------------

void FloorTextPage::ConnectModel()
{
    // Connects first and then fills once, so the page starts with the project as it is. The model,
    // state and document must exist by now, and each further call would connect the handlers
    // again.
    ProjectModel *m = m_context.Model;
    connect(m, &ProjectModel::optionChanged, this, &FloorTextPage::onOptionChanged);
    // Every change of the editor state refreshes the options; only a change of the current row
    // moves the grid's selection.
    connect(m_context.State, &EditorState::changed, this, [this](EditorState::Item item) {
        if (item == EditorState::Item::CurrentFloorRow)
            showCurrentFloorRow();
        showOptions();
    });
    connect(m, &ProjectModel::floorTextsChanged, this, [this] {
        // Every project that is opened or created rebuilds its floor texts: from then on
        // the digit buttons show the number of characters, also when it did not change.
        m_digitsShown = true;
        showFloorTexts();
        showOptions();
    });
    // An undo or redo of a typed cell shows it and moves the grid to it; selecting its
    // row draws the preview.
    connect(m_context.Document, &ProjectDocument::floorTextRestored, this, [this](int column, int row) {
        showFloorTexts();
        if (row >= 1 && row <= sgET->rowCount() && column < sgET->columnCount())
            sgET->setCurrentCell(row - 1, column);
    });
    showFloorTexts();
    showOptions();
}

void FloorTextPage::onOptionChanged(ProjectModel::Option option)
{
    using O = ProjectModel::Option;
    // From the first change of the digits on, showOptions presses the digit button that matches.
    if (option == O::FloorTextDigits)
        m_digitsShown = true;
    // Floor count and text lines rebuild the texts, which the model reports itself.
    if (option == O::FloorFont)
        showFloorFont();
    showOptions();
}

// The family is looked up in the list on show first; it is selected and its tab raised there, and
// the search stops. A family in neither list leaves both lists as they are.
void FloorTextPage::showFloorFont()
{
    // The lists show the font the project has, e.g. after an undo; choosing it again
    // here is no edit.
    const ProjectModel *m = m_context.Model;
    // The list on show first: a family listed in both stays on its tab.
    const bool otherShown = PageControlFont->currentWidget() == TabSheetOtherFont;
    // Example: with "Sonstige Fonts" on show and the family in both lists, LBFont2 matches first,
    // so the tab does not jump to the system fonts.
    for (QListWidget *list : {otherShown ? LBFont2 : LBFont, otherShown ? LBFont : LBFont2}) {
        const QList<QListWidgetItem *> found = list->findItems(m->FloorFontName(), Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        // The selection is moved only when it differs, and with signals blocked, so neither
        // LBFontClick nor fontListRowChanged runs.
        if (!list->currentItem() || list->currentItem()->text() != m->FloorFontName()) {
            const QSignalBlocker blocker(list);
            list->setCurrentItem(found.first());
        }
        QWidget *tab = list == LBFont ? TabSheetWinFont : TabSheetOtherFont;
        if (PageControlFont->currentWidget() != tab) {
            // Blocked so that PageControlFontChange does not apply the font a second time as an
            // edit.
            const QSignalBlocker blocker(PageControlFont);
            PageControlFont->setCurrentWidget(tab);
        }
        return;
    }
}

void FloorTextPage::showCurrentFloorRow()
{
    const EditorState *state = m_context.State;
    // The state counts rows from 1. The method returns when the row is out of the grid's range or
    // already selected, so the current column is left alone.
    const int current = state ? state->CurrentFloorRow() : 0;
    if (current < 1 || current > sgET->rowCount() || sgET->currentRow() == current - 1)
        return;
    const QSignalBlocker blocker(sgET);
    // Keeps the current column, held inside the grid; with no current column (-1) it becomes 0.
    sgET->setCurrentCell(current - 1, qBound(0, sgET->currentColumn(), sgET->columnCount() - 1));
}

void FloorTextPage::showFloorTexts()
{
    const ProjectModel *m = m_context.Model;
    // A cell still being edited belongs to the texts being replaced.
    sgET->DiscardEdit();
    const QSignalBlocker blocker(sgET);
    const int rows = m->FloorCount();
    const int columns = m->ShownFloorColumns();
    // Items of rows and columns that remain are kept and only get new text; the cells that were
    // added are created in the loop below.
    sgET->setRowCount(rows);
    sgET->setColumnCount(columns);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << m->FloorColumnHeader(c);
    sgET->setHorizontalHeaderLabels(headers);
    sgET->setColumnWidth(0, kNumberColumnWidth);
    sgET->setColumnWidth(1, kLabelColumnWidth);
    for (int c = 2; c < columns; ++c)
        sgET->setColumnWidth(c, kLineColumnWidth);

    for (int r = 0; r < rows; ++r) {
        const int row = r + 1;
        QTableWidgetItem *number = sgET->item(r, 0);
        if (!number) {
            number = new QTableWidgetItem;
            // The number column can be selected but not edited; sgETCellChanged also ignores
            // column 0.
            number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            sgET->setItem(r, 0, number);
        }
        // The model counts rows from 1, the grid from 0.
        number->setText(QString::number(m->FloorNumber(row)));
        for (int c = 1; c < columns; ++c) {
            QTableWidgetItem *cell = sgET->item(r, c);
            if (!cell) {
                cell = new QTableWidgetItem;
                sgET->setItem(r, c, cell);
            }
            // Grid column c is the model's text column c, from the label in column 1 onwards.
            cell->setText(m->FloorText(c, row));
        }
    }
    // Selects the current row again while signals are still blocked, so the editor state is not
    // told about it.
    const int current = m_context.State->CurrentFloorRow();
    if (current >= 1 && current <= rows)
        sgET->setCurrentCell(current - 1, qBound(0, sgET->currentColumn(), columns - 1));
}

void FloorTextPage::showOptions()
{
    const ProjectModel *m = m_context.Model;
    // Auto-size disables the manual size and offset fields and enables the three alignment
    // buttons; without auto-size it is the other way round.
    const bool autoSize = m->AutoSize();
    setChecked(aAutoSize, autoSize);
    for (QWidget *w : {static_cast<QWidget *>(edFontSize), static_cast<QWidget *>(edHochTief),
                       static_cast<QWidget *>(edLinksRechts)})
        w->setEnabled(!autoSize);
    for (QToolButton *b : {ToolButtonAutoLeft, ToolButtonAutoMiddle, ToolButtonAutoRight})
        b->setEnabled(autoSize);
    setChecked(ToolButtonAutoLeft, m->AlignTopLeft());
    setChecked(ToolButtonAutoMiddle, m->AlignCentre());
    setChecked(ToolButtonAutoRight, m->AlignBottomRight());

    // Until the first project, digits change or click, the digit buttons keep their start state.
    if (m_digitsShown) {
        // An exclusive group keeps its pressed button: a project whose value matches
        // no button releases all three.
        QButtonGroup *group = ToolButton18->group();
        if (group)
            group->setExclusive(false);
        setChecked(ToolButton18, m->FloorTextDigits() == 2);
        setChecked(ToolButton19, m->FloorTextDigits() == 1);
        setChecked(ToolButton20, m->FloorTextDigits() == 0);
        if (group)
            group->setExclusive(true);
    }

    setValue(edFontSize, m->FloorFontSize());
    setValue(edHochTief, m->FloorTextOffsetY());
    setValue(edLinksRechts, m->FloorTextOffsetX());
    setChecked(ToolButtonBold, m->FloorFontBold());
    setChecked(ToolButtonItalic, m->FloorFontItalic());
    const EditorState &state = *m_context.State;
    // Set only when the text differs, so the cursor of a user who is typing is not reset.
    if (edText->text() != state.SampleText()) {
        const QSignalBlocker blocker(edText);
        edText->setText(state.SampleText());
    }

    for (int line = 1; line <= ProjectModel::TextLineCount; ++line)
        setChecked(aEtagentext[size_t(line - 1)], m->TextLineTicked(line));

    setChecked(aShowRect, state.ShowRectsButton());
    // Only turns the hint off; aShowRectExecute turns it on again when the frames button is
    // pressed.
    if (!state.ShowRectsButton())
        LED2->core().SetHintEnabled(false);

    setChecked(aDatumUhrzeit, m->ShowDateTime());
    setChecked(aPfeile, m->ShowArrows());
    setChecked(aStatischeBitmap, m->ShowLogo());
    setChecked(aEtagenBitmap, m->ShowFloorBitmaps());
    setChecked(ToolButtonArrowDown, state.ArrowDown());
    setChecked(ToolButtonArrowUp, !state.ArrowDown());
    // The arrow direction can be chosen only while arrows are shown.
    ToolButtonArrowDown->setEnabled(m->ShowArrows());
    ToolButtonArrowUp->setEnabled(m->ShowArrows());
    cbOpt_EtaBitmapDrive->setVisible(m->ShowFloorBitmaps());
    setChecked(cbOpt_EtaBitmapDrive, m->ShowWhileMoving());
    setChecked(ToolButtonSenkrecht, m->VerticalMounting());
}

// ---- Floor grid -----------------------------------------------------------------------------

void FloorTextPage::InitStringGridEtagenTexte(int Count, bool Reset)
{
    // Saves a cell still open before the texts are rebuilt.
    CommitCellEdit();
    // The floor count rebuilds the texts without reset; the rebuild below applies Reset.
    m_context.Document->SetFloorCount(Count);
    m_context.Document->InitFloorTexts(Reset);
}

void FloorTextPage::CommitCellEdit()
{
    sgET->CommitEdit();
}

void FloorTextPage::sgETCellChanged(QTableWidgetItem *item)
{
    // Column 0 is the read-only number; the model counts rows from 1.
    if (!item || item->column() < 1)
        return;
    // Kept as typed; the preview takes it over when the row is selected again.
    m_context.Document->SetFloorText(item->column(), item->row() + 1, item->text());
}

void FloorTextPage::sgETCurrentCellChanged(int row, int column)
{
    // The row is -1 when the grid loses its current cell, for example when it is emptied.
    if (row < 0)
        return;
    // Passes the row counting from 1, as the editor state expects.
    sgETSelectCell(column, row + 1);
}

void FloorTextPage::sgETSelectCell(int /*column*/, int row)
{
    // The editor state presses the arrow of the direction the selection moved, makes the
    // row current and its label the sample text, and asks for the preview.
    if (EditorState *state = m_context.State)
        state->SelectFloorRow(row);
}

// ---- Font and text ------------------------------------------------------------------------

void FloorTextPage::edTextChange(const QString &text)
{
    if (EditorState *state = m_context.State)
        state->SetSampleText(text);
}

void FloorTextPage::edFontSizeChange(int size)
{
    // While auto-sizing the field only shows the fitted size.
    if (ProjectModel *m = m_context.Model; m && !m->AutoSize())
        m_context.Document->SetFloorFontSize(size);
}

void FloorTextPage::edHochTiefChange(int offset)
{
    // Offsets go to the document unchecked; showOptions sets these fields with signals blocked, so
    // the model's own values are not written back.
    m_context.Document->SetFloorTextOffsetY(offset);
}

void FloorTextPage::edLinksRechtsChange(int offset)
{
    m_context.Document->SetFloorTextOffsetX(offset);
}

void FloorTextPage::ToolButtonBoldClick()
{
    // The button is already toggled when the click arrives, so its checked state is the new value.
    m_context.Document->SetFloorFontBold(ToolButtonBold->isChecked());
}

void FloorTextPage::ToolButtonItalicClick()
{
    m_context.Document->SetFloorFontItalic(ToolButtonItalic->isChecked());
}

// Pressing the mouse moves the row while a button is held; that choice is answered on release
// through itemClicked, so it is not applied twice.
void FloorTextPage::fontListRowChanged(QListWidget *list)
{
    // Only a choice of the user: the keyboard in the focused list. A mouse click is
    // answered when the button is released (itemClicked).
    if (list->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton)
        LBFontClick();
}

void FloorTextPage::LBFontClick()
{
    ProjectModel *m = m_context.Model;
    // LBFont2 counts only while its tab is shown and it has entries; otherwise the system list
    // decides.
    const bool other = PageControlFont->currentWidget() == TabSheetOtherFont && LBFont2->count() > 0;
    const QListWidgetItem *item = other ? LBFont2->currentItem() : LBFont->currentItem();
    // Without a selected entry the font stays as it is.
    if (item && item->text() != m->FloorFontName()) {
        m_context.Document->SetFloorFontName(item->text());
        return; // the model asks for the preview
    }
    m_context.Previews->PreviewOut(true, true, true, true, true);
}

void FloorTextPage::PageControlFontChange(int /*index*/)
{
    LBFontClick();
}

// ---- Automatic sizing, alignment, characters ---------------------------------------------------

void FloorTextPage::aAutoSizeExecute()
{
    // The action is already toggled; the model's value decides.
    if (ProjectModel *m = m_context.Model)
        m_context.Document->SetAutoSize(!m->AutoSize());
    showOptions();
}

void FloorTextPage::ToolButtonAutoLeftClick()
{
    // 0 is top left, 1 the centre and 2 bottom right, as in AlignTopLeft, AlignCentre and
    // AlignBottomRight.
    m_context.Document->SetAlignment(0);
    showOptions();
}

void FloorTextPage::ToolButtonAutoMiddleClick()
{
    m_context.Document->SetAlignment(1);
    showOptions();
}

void FloorTextPage::ToolButtonAutoRightClick()
{
    m_context.Document->SetAlignment(2);
    showOptions();
}

void FloorTextPage::ToolButton18Click()
{
    // ToolButton18 stands for the value 2, ToolButton19 for 1 and ToolButton20 for 0, the same
    // mapping showOptions uses.
    m_context.Document->SetFloorTextDigits(2);
    m_digitsShown = true;
    showOptions();
}

void FloorTextPage::ToolButton19Click()
{
    m_context.Document->SetFloorTextDigits(1);
    m_digitsShown = true;
    showOptions();
}

void FloorTextPage::ToolButton20Click()
{
    m_context.Document->SetFloorTextDigits(0);
    m_digitsShown = true;
    showOptions();
}

void FloorTextPage::aEtagentextExecute(int line)
{
    // Saves a cell still open, since the model rebuilds the grid.
    CommitCellEdit();
    // The action is already toggled; the model toggles from its own ticks, keeps them
    // one run and rebuilds the grid, and the mirror ticks the actions again.
    m_context.Document->ToggleTextLine(line);
    showOptions();
}

// ---- Region frames and mouse editing -------------------------------------------------------------

void FloorTextPage::aShowRectExecute()
{
    EditorState *state = m_context.State;
    if (!state)
        return;
    // The action is already toggled, so its checked state is the new value. The previews take it
    // over only while the editor state allows them; the hint on LED2 follows at once.
    const bool on = aShowRect->isChecked();
    state->SetShowRectsButton(on);
    if (state->PreviewsAllowed())
        m_context.Previews->ApplyShowRectsButton();
    LED2->core().SetHintEnabled(on);
}

void FloorTextPage::LED2MouseDown(int x, int y, Qt::MouseButton button)
{
    ProjectModel *m = m_context.Model;
    // A drag begins only with the left button while region frames are shown. It also needs the
    // main display to be drawn on LED2, and the document must see the start before the drag
    // changes any region.
    if (!m_context.State->ShowRectsButton() || button != Qt::LeftButton)
        return;
    TDisplay *d = m->MainDisplay();
    if (d->Matrix == &LED2->core()) {
        m_context.Document->BeginRegionDrag(d);
        m_regionDrag.MouseDown(*d, x, y);
    }
}

void FloorTextPage::LED2MouseMove(int x, int y)
{
    ProjectModel *m = m_context.Model;
    if (!m_context.State->ShowRectsButton())
        return;
    TDisplay *d = m->MainDisplay();
    // Moves are ignored while frames are hidden or while another matrix shows the main display.
    if (d->Matrix == &LED2->core())
        m_regionDrag.MouseMove(*d, x, y);
}

void FloorTextPage::LED2MouseUp(int /*x*/, int /*y*/)
{
    // Does not look at the frames button; EndRegionDrag decides whether there was a drag that
    // changed something. Only then is the display redrawn with its frames and the preview output
    // again. The cursor is reset in every case.
    TDisplay *d = m_context.Model->MainDisplay();
    // The drag with the regions that followed it is one step; a click that moved
    // nothing is none.
    if (m_context.Document->EndRegionDrag(d, m_regionDrag)) {
        d->Clear();
        d->ShowRects();
        m_context.Previews->PreviewOut(true, true, true, true, true);
    }
    LED2->core().SetCursor(LedMatrix::CursorShape::Arrow);
}

void FloorTextPage::GaugeBar1Change(int position)
{
    // The slider position is the LED size, 1..6.
    LED2->core().SetLEDSize(position);
}

void FloorTextPage::ShowLEDSize()
{
    // Blocked so that the size just read is not set on the matrix again through GaugeBar1Change.
    const QSignalBlocker blocker(GaugeBar1);
    GaugeBar1->setValue(LED2->core().LEDSize());
}

// ---- Display options -----------------------------------------------------------------------------

void FloorTextPage::cbOpt_EtaBitmapDriveClick()
{
    m_context.Document->SetShowWhileMoving(cbOpt_EtaBitmapDrive->isChecked());
}

void FloorTextPage::ToolButtonSenkrechtClick()
{
    // Flipped from the model's value, as with the other switches.
    if (ProjectModel *m = m_context.Model)
        m_context.Document->SetVerticalMounting(!m->VerticalMounting());
    showOptions();
}

void FloorTextPage::ToolButtonArrowUpClick()
{
    // The direction is kept only in the editor state; the document is not told.
    if (EditorState *state = m_context.State)
        state->SetArrowDown(false);
}

void FloorTextPage::ToolButtonArrowDownClick()
{
    if (EditorState *state = m_context.State)
        state->SetArrowDown(true);
}

void FloorTextPage::aDatumUhrzeitExecute()
{
    if (ProjectModel *m = m_context.Model)
        m_context.Document->SetShowDateTime(!m->ShowDateTime());
    showOptions();
}

void FloorTextPage::aPfeileExecute()
{
    if (ProjectModel *m = m_context.Model)
        m_context.Document->SetShowArrows(!m->ShowArrows());
    showOptions();
}

void FloorTextPage::aStatischeBitmapExecute()
{
    if (ProjectModel *m = m_context.Model)
        m_context.Document->SetShowLogo(!m->ShowLogo());
    showOptions();
}

void FloorTextPage::aEtagenBitmapExecute()
{
    if (ProjectModel *m = m_context.Model)
        m_context.Document->SetShowFloorBitmaps(!m->ShowFloorBitmaps());
    showOptions();
}

// ---- What the bitmap actions use ----------------------------------------------------------------

const LedMatrix &FloorTextPage::PreviewMatrix() const
{
    return LED2->core();
}

// Lists each font name with its TrueTypeRole flag, LBFont first and then LBFont2; with otherOnly
// set, only LBFont2 is listed.
QList<QPair<QString, bool>> FloorTextPage::ListedFonts(bool otherOnly) const
{
    QList<QPair<QString, bool>> fonts;
    for (const QListWidget *list : {LBFont, LBFont2}) {
        if (otherOnly && list != LBFont2)
            continue;
        for (int i = 0; list && i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            fonts.append({item->text(), item->data(FontItemDelegate::TrueTypeRole).toBool()});
        }
    }
    return fonts;
}

// The bitmap actions go after a separator, below the display switches on ToolBar4 and below the
// text-line submenu in the preview's menu.
void FloorTextPage::AddBitmapActions(const QList<QAction *> &toolBar, const QList<QAction *> &menu)
{
    ToolBar4->addSeparator();
    ToolBar4->addActions(toolBar);
    PopupMenuLED2->addSeparator();
    PopupMenuLED2->addActions(menu);
}
