// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/extendedpage.h"

#include "app/appcontext.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "project/projectmodel.h"
#include "pages/pagecontext.h"
#include "settings/programsettings.h"
#include "display/display.h"
#include "display/regionedit.h"
#include "pages/sondertextdelegate.h"
#include "preview/preview.h"
#include "settings/inifile.h"
#include "widgets/tledmatrix.h"

#include <QAbstractEventDispatcher>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// There is one grid row per special state. Model rows are numbered from 1 and grid rows from 0, so
// every crossing between them adds or subtracts 1.
constexpr int kSpecialRows = ProjectModel::SpecialStateCount;
// One pair is the start-up default, so the field can show it.
constexpr int kMinColors = 1;
// This is the top of the colour-count field's range; AnzahlColorUpDownChangingEx ignores values
// outside kMinColors to kMaxColors.
constexpr int kMaxColors = ProgramSettings::kMaxColorPairs;

/// A tab whose matrix sits at its top-left corner.
QWidget *matrixTab(TLEDMATRIX *matrix)
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    // The stretch below the matrix takes the spare height, so the matrix keeps its own size at the
    // top of the tab.
    layout->addWidget(matrix, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    return tab;
}

/// An up-down field whose number is changed by its arrows only.
class ArrowsOnlySpinBox : public QSpinBox
{
public:
    // The read-only line edit refuses typed digits; stepping still works and always stays within
    // the range.
    explicit ArrowsOnlySpinBox(QWidget *parent = nullptr) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

QLabel *navyLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QPalette p = label->palette();
    // The navy colour is set through the palette's WindowText role, which QLabel uses for its
    // text.
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label->setPalette(p);
    return label;
}

QLabel *noteLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// Each occurrence is counted, not each distinct character: "Mär\nMär" gives 2.
int refusedMonthChars(const QString &text)
{
    static const QString refused = u"äüößÄÖÜ"_s;
    int n = 0;
    for (const QChar c : text)
        n += refused.contains(c) ? 1 : 0;
    return n;
}

} // namespace

// Builds the three tabs and wires LED4's mouse signals; the model is attached later by
// ConnectModel.
ExtendedPage::ExtendedPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"TabSheetErweitert"_s);
    LED3 = new TLEDMATRIX;
    LED3->setObjectName(u"LED3"_s);
    LED4 = new TLEDMATRIX;
    LED4->setObjectName(u"LED4"_s);
    LED3->setAccessibleName(tr("Sonderzeichen-Vorschau"));
    LED4->setAccessibleName(tr("Vorschau kleiner Zeichensatz"));
    // The describer reads the model and the editor state each time it is called, so both must be
    // set by then.
    LED3->SetDescriber([this] {
        const ProjectModel *model = m_context.Model;
        const int row = m_context.State->CurrentSpecialRow();
        return tr("Sonderzeichen %1: %2").arg(ProjectModel::SpecialStateName(row).trimmed(),
                                              model->SpecialText(row).trimmed());
    });

    PageControlErweitert = new QTabWidget(this);
    PageControlErweitert->setObjectName(u"PageControlErweitert"_s);
    // buildSonderTab places LED3 in its right column, so LED3 has to be created first.
    buildSonderTab();
    TabSheetKleinerFont = matrixTab(LED4);
    TabSheetKleinerFont->setObjectName(u"TabSheetKleinerFont"_s);
    buildOptionsTab();
    PageControlErweitert->addTab(TabSheetSonderzeichen, tr("Sonderzeichen"));
    PageControlErweitert->addTab(TabSheetKleinerFont, tr("Kleiner Zeichensatz"));
    PageControlErweitert->addTab(TabSheetOptionen, tr("Optionen"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControlErweitert);

    // These adapters pass on only the arguments the handlers use; the mouse button matters only on
    // press.
    connect(LED4, &TLEDMATRIX::mouseDown, this,
            [this](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers) { LED4MouseDown(x, y, button); });
    connect(LED4, &TLEDMATRIX::mouseMove, this,
            [this](int x, int y, Qt::MouseButtons, Qt::KeyboardModifiers) { LED4MouseMove(x, y); });
    connect(LED4, &TLEDMATRIX::mouseUp, this,
            [this](int x, int y, Qt::MouseButton, Qt::KeyboardModifiers) { LED4MouseUp(x, y); });
}

ExtendedPage::~ExtendedPage() = default;

void ExtendedPage::buildSonderTab()
{
    TabSheetSonderzeichen = new QWidget;
    TabSheetSonderzeichen->setObjectName(u"TabSheetSonderzeichen"_s);

    // Column 0 holds the state names and column 1 the texts, which are edited through the
    // delegate.
    sgSonder = new QTableWidget(kSpecialRows, 2);
    sgSonder->setObjectName(u"sgSonder"_s);
    sgSonder->setAccessibleName(tr("Sonderzeichen"));
    sgSonder->verticalHeader()->hide();
    sgSonder->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSonder->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgSonder->setTabKeyNavigation(false); // Tab leaves the grid, arrows move inside
    // Editing starts on a double click, on the platform's edit key, on any typed key, or on a
    // click into the cell that is already selected.
    sgSonder->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_delegate = new SonderTextDelegate(sgSonder);
    sgSonder->setItemDelegateForColumn(1, m_delegate);
    InitStringGridSonderzeichen();
    // The grid starts on the first state's text cell.
    sgSonder->setCurrentCell(0, 1);
    // The width is the two column widths set in InitStringGridSonderzeichen (87 + 107), plus the
    // frame on both sides, plus a vertical scroll bar, so both columns fit without horizontal
    // scrolling.
    sgSonder->setFixedWidth(87 + 107 + 2 * sgSonder->frameWidth()
                            + sgSonder->verticalScrollBar()->sizeHint().width());
    connect(m_delegate, &SonderTextDelegate::textEdited, this,
            [this](int row, int column, const QString &text) { sgSonderSetEditText(column, row + 1, text); });
    connect(sgSonder, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) {
                // The row is -1 when the grid has no current cell; that case is ignored.
                if (row >= 0)
                    sgSonderSelectCell(column, row + 1);
            });
    // A text committed another way than by typing (e.g. pasted by a cell's action).
    connect(sgSonder, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        ProjectModel *model = m_context.Model;
        // Only the text column is stored. A text the model already holds, for example one set
        // through showSpecialText, is not sent back.
        if (item->column() != 1)
            return;
        const int row = item->row() + 1;
        if (model->SpecialText(row) != item->text())
            sgSonderSetEditText(1, row, item->text());
    });

    Label15 = navyLabel(tr("Achtung:"));
    Label15->setObjectName(u"Label15"_s);
    QFont bold = Label15->font();
    bold.setBold(true);
    Label15->setFont(bold);
    Label15Text = navyLabel(tr("Wenn ein Bitmap zugewiesen ist, werden bei diesem Zustand die "
                               "Etagentexte/Pfeile  NICHT mehr angezeigt !"));
    Label15Text->setObjectName(u"Label15Text"_s);
    Label15Text->setWordWrap(true);

    BitBtn2 = new QPushButton(tr("Bitmap entfernen"));
    BitBtn2->setObjectName(u"BitBtn2"_s);
    // The button stays disabled until ActionListSonderzeichenUpdate finds a bitmap for the current
    // row.
    BitBtn2->setEnabled(false);
    connect(BitBtn2, &QPushButton::clicked, this, &ExtendedPage::ABitmapEntfernenExecute);

    auto *left = new QVBoxLayout;
    // The grid is as high as its ten rows; the note and the button follow below it.
    int gridHeight = sgSonder->horizontalHeader()->sizeHint().height() + 2 * sgSonder->frameWidth();
    for (int row = 0; row < kSpecialRows; ++row)
        gridHeight += sgSonder->rowHeight(row);
    sgSonder->setFixedHeight(gridHeight);
    left->addWidget(sgSonder);
    left->addWidget(Label15);
    left->addWidget(Label15Text);
    left->addWidget(BitBtn2, 0, Qt::AlignLeft);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(LED3, 0, Qt::AlignLeft | Qt::AlignTop);
    right->addStretch();
    auto *layout = new QHBoxLayout(TabSheetSonderzeichen);
    layout->addLayout(left);
    // The right column gets stretch factor 1, so spare width goes to the preview side and the grid
    // column keeps its fixed width.
    layout->addLayout(right, 1);
}

void ExtendedPage::buildOptionsTab()
{
    TabSheetOptionen = new QWidget;
    TabSheetOptionen->setObjectName(u"TabSheetOptionen"_s);

    auto *editorBox = new QGroupBox(tr("Externer Grafik-Editor (Befehl):"));
    ExternerEditor = new QLineEdit;
    ExternerEditor->setObjectName(u"ExternerEditor"_s);
    (new QVBoxLayout(editorBox))->addWidget(ExternerEditor);
    // Every keystroke writes straight into the shared editor command. It adds no project edit and
    // nothing is written to the settings file here.
    connect(ExternerEditor, &QLineEdit::textChanged, this,
            [this](const QString &text) { *m_context.ExternalEditor = text; });

    GroupBoxAutosize = new QGroupBox(tr("Autosize-Optimierung:"));
    // The field shows these characters until loadFromModel replaces them with the project's; its
    // maximum length is the model's limit.
    edFontChars = new QLineEdit(u"EGUTDBAKP0123456789"_s);
    edFontChars->setObjectName(u"edFontChars"_s);
    edFontChars->setMaxLength(ProjectModel::MaxAutoSizeCharsLength);
    (new QVBoxLayout(GroupBoxAutosize))->addWidget(edFontChars);
    // textEdited fires only on user input, so setText in loadFromModel cannot come back as a
    // project edit.
    connect(edFontChars, &QLineEdit::textEdited, this, &ExtendedPage::edFontCharsChange);

    GroupBoxZeichensatz = new QGroupBox(tr("Zu generierender Zeichensatz:"));
    LBZeichensatz = new QListWidget;
    LBZeichensatz->setAccessibleName(tr("Zu generierender Zeichensatz"));
    LBZeichensatz->setObjectName(u"LBZeichensatz"_s);
    LBZeichensatz->addItems({tr("Sonderzeichen ,  0 - 9 "), tr("Sonderzeichen ,  0 - 9 , A-Z"),
                             tr("Sonderzeichen ,  0 - 9 , A-Z, a-z")});
    // Row 1 is selected until loadFromModel shows the project's choice.
    LBZeichensatz->setCurrentRow(1);
    // The list is exactly three rows high plus its frames and four pixels, enough for its three
    // entries.
    LBZeichensatz->setFixedHeight(LBZeichensatz->sizeHintForRow(0) * 3 + 2 * LBZeichensatz->frameWidth() + 4);
    (new QVBoxLayout(GroupBoxZeichensatz))->addWidget(LBZeichensatz);
    connect(LBZeichensatz, &QListWidget::currentRowChanged, this, &ExtendedPage::LBZeichensatzClick);

    GroupBoxEtagenOptionen = new QGroupBox(tr("Etagen-Optionen :"));
    GroupBoxEtagenOptionen->setObjectName(u"GroupBoxEtagenOptionen"_s);
    EtagenAnzahlUpDown = new QSpinBox;
    EtagenAnzahlUpDown->setObjectName(u"EtagenAnzahlUpDown"_s);
    EtagenAnzahlUpDown->setRange(ProjectModel::MinFloorCount, ProjectModel::MaxFloorCount);
    EtagenAnzahlUpDown->setValue(5);
    // EdEtagenAnzahl and EtagenAnzahlUpDown are the same spin box.
    EdEtagenAnzahl = EtagenAnzahlUpDown;
    // Every value change, including each arrow step, sets the document's floor count. Programmatic
    // changes are silenced with signal blockers elsewhere.
    connect(EtagenAnzahlUpDown, &QSpinBox::valueChanged, this, &ExtendedPage::EdEtagenAnzahlChange);
    BtnEtaTxtReset = new QPushButton(tr("EtagenTexte zurücksetzen"));
    BtnEtaTxtReset->setObjectName(u"BtnEtaTxtReset"_s);
    connect(BtnEtaTxtReset, &QPushButton::clicked, this, &ExtendedPage::BtnEtaTxtResetClick);
    BtnETaZentrieren = new QPushButton(tr("Einstellige Etagentexte zentrieren"));
    BtnETaZentrieren->setObjectName(u"BtnETaZentrieren"_s);
    connect(BtnETaZentrieren, &QPushButton::clicked, this, &ExtendedPage::BtnETaZentrierenClick);
    {
        auto *g = new QGridLayout(GroupBoxEtagenOptionen);
        auto *countLabel = new QLabel(tr("Etagenanzahl:"));
        countLabel->setBuddy(EtagenAnzahlUpDown);
        g->addWidget(countLabel, 0, 0);
        g->addWidget(EtagenAnzahlUpDown, 0, 1, Qt::AlignLeft);
        g->addWidget(BtnEtaTxtReset, 1, 0, 1, 2);
        g->addWidget(BtnETaZentrieren, 2, 0, 1, 2);
        g->addWidget(noteLabel(tr("Die Werte werden nur intern vom Editor benutzt, beeinflussen den "
                                  "binären Output  also nicht !")),
                     3, 0, 1, 2);
    }

    CBInfrarot = new QCheckBox(tr("Infrarot-Receiver einschalten"));
    CBInfrarot->setObjectName(u"CBInfrarot"_s);
    // The check boxes show these defaults until a project is loaded.
    CBInfrarot->setChecked(true);
    // clicked fires only on user action, unlike toggled, so setChecked in loadFromModel does not
    // reach the handlers.
    connect(CBInfrarot, &QCheckBox::clicked, this, &ExtendedPage::CBInfrarotClick);

    CBSZOhneText = new QCheckBox(tr("Sonderzeichen-Bitmaps ohne Texte"));
    CBSZOhneText->setObjectName(u"CBSZOhneText"_s);
    connect(CBSZOhneText, &QCheckBox::clicked, this, &ExtendedPage::AKeineSZTexteExecute);
    QLabel *szNote = noteLabel(tr("Die Sonderzeichen-Bitmaps (sofern zugewiesen) nehmen dann die gesamte "
                                  "Anzeigenbreite ein.       Wenn keine Bitmap zugewiesen ist, wird der "
                                  "Text normal angezeigt."));

    CBSaveTT = new QCheckBox(tr("True-Type Fonts mit in die Projektdateien aufnehmen"));
    CBSaveTT->setObjectName(u"CBSaveTT"_s);
    CBSaveTT->setChecked(true);
    connect(CBSaveTT, &QCheckBox::clicked, this, &ExtendedPage::CBSaveTTClick);

    AnzahlColorUpDown = new ArrowsOnlySpinBox;
    AnzahlColorUpDown->setObjectName(u"AnzahlColorUpDown"_s);
    AnzahlColorUpDown->setRange(kMinColors, kMaxColors);
    // valueChanged also fires for setValue, which is why ConnectModel blocks the box while it
    // loads the stored count.
    connect(AnzahlColorUpDown, &QSpinBox::valueChanged, this, &ExtendedPage::AnzahlColorUpDownChangingEx);
    auto *colorRow = new QHBoxLayout;
    auto *colorLabel = new QLabel(tr("Anzahl Farben in der Simulation:"));
    colorLabel->setBuddy(AnzahlColorUpDown);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(AnzahlColorUpDown);
    colorRow->addStretch();

    MemoMonate = new QPlainTextEdit;
    MemoMonate->setObjectName(u"MemoMonate"_s);
    MemoMonate->setLineWrapMode(QPlainTextEdit::NoWrap);
    // textChanged also fires for setPlainText, so every programmatic change to the memo is made
    // under a signal blocker.
    connect(MemoMonate, &QPlainTextEdit::textChanged, this, &ExtendedPage::MemoMonateChange);
    auto *monthLabel = new QLabel(tr("Abkürzungen Monats - namen (1-12):"));
    monthLabel->setBuddy(MemoMonate);

    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(editorBox);
    leftColumn->addWidget(GroupBoxAutosize);
    leftColumn->addWidget(GroupBoxZeichensatz);
    leftColumn->addWidget(GroupBoxEtagenOptionen);
    leftColumn->addStretch();
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(CBInfrarot);
    rightColumn->addWidget(CBSZOhneText);
    rightColumn->addWidget(szNote);
    rightColumn->addWidget(CBSaveTT);
    rightColumn->addLayout(colorRow);
    rightColumn->addWidget(monthLabel);
    rightColumn->addWidget(MemoMonate, 1);
    auto *layout = new QHBoxLayout(TabSheetOptionen);
    layout->addLayout(leftColumn, 1);
    layout->addLayout(rightColumn, 1);
}

void ExtendedPage::ConnectModel()
{
    ProjectModel *model = m_context.Model;
    // Only the first call connects; later calls return at once, so no signal is connected twice.
    if (m_attached)
        return;
    m_attached = true;

    {
        // The blockers stop the loaded values from being sent back: no settings write and no
        // colorCountChanged.
        const QSignalBlocker b1(ExternerEditor);
        const QSignalBlocker b2(CBSaveTT);
        const QSignalBlocker b3(AnzahlColorUpDown);
        ExternerEditor->setText(*m_context.ExternalEditor);
        CBSaveTT->setChecked(m_context.Settings->SaveIncludeTtf);
        AnzahlColorUpDown->setValue(*m_context.ColorCount);
    }

    connect(model, &ProjectModel::specialTextChanged, this, &ExtendedPage::showSpecialText);
    connect(m_context.State, &EditorState::changed, this, [this](EditorState::Item item) {
        if (item == EditorState::Item::CurrentSpecialRow) {
            showCurrentSpecialRow();
            ActionListSonderzeichenUpdate();
        }
    });
    connect(model, &ProjectModel::optionChanged, this, [this](ProjectModel::Option option) {
        ProjectModel *m = m_context.Model;
        // Options that touch a single widget refresh only that widget, under a blocker; the others
        // reload every field.
        switch (option) {
        case ProjectModel::Option::SpecialBitmapsOnly: {
            const QSignalBlocker b(CBSZOhneText);
            CBSZOhneText->setChecked(m->SpecialBitmapsOnly());
            break;
        }
        case ProjectModel::Option::FloorCount: {
            const QSignalBlocker b(EtagenAnzahlUpDown);
            EtagenAnzahlUpDown->setValue(m->FloorCount());
            break;
        }
        case ProjectModel::Option::InfraredReceiver:
        case ProjectModel::Option::CharsetChoice:
        case ProjectModel::Option::AutoSizeChars:
        case ProjectModel::Option::MonthNames:
            loadFromModel();
            break;
        default:
            break;
        }
    });
    // A project load ends by selecting its display model.
    connect(model, &ProjectModel::displayModelChanged, this, [this] {
        loadFromModel();
        ActionListSonderzeichenUpdate();
    });
    connect(m_context.State, &EditorState::specialPreviewRequested, this, &ExtendedPage::ActionListSonderzeichenUpdate);
    connect(model, &ProjectModel::bitmapChanged, this, [this](DisplayModel, ProjectModel::Bitmap bitmap) {
        if (bitmap == ProjectModel::Bitmap::Special)
            ActionListSonderzeichenUpdate();
    });
    // The enabling rule is evaluated whenever the application goes idle, so a bitmap
    // stored by any action enables the button without telling the page.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &ExtendedPage::ActionListSonderzeichenUpdate);
    // This fills the fields once at attach time; later changes come in through the signals above.
    loadFromModel();
    ActionListSonderzeichenUpdate();
}

void ExtendedPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The fields are reloaded on every show, so the page matches the model even if an update was
    // not applied while it was hidden.
    loadFromModel();
    ActionListSonderzeichenUpdate();
}

void ExtendedPage::loadFromModel()
{
    const ProjectModel *model = m_context.Model;
    // Rows are numbered from 1 to kSpecialRows, as in the model.
    for (int row = 1; row <= kSpecialRows; ++row)
        showSpecialText(row);
    showCurrentSpecialRow();

    // With every field blocked, filling them starts no change handler, so loading creates no edit.
    const QSignalBlocker b1(edFontChars);
    const QSignalBlocker b2(LBZeichensatz);
    const QSignalBlocker b3(EtagenAnzahlUpDown);
    const QSignalBlocker b4(CBInfrarot);
    const QSignalBlocker b5(CBSZOhneText);
    const QSignalBlocker b6(MemoMonate);
    // The text is replaced only when it differs. Typing goes to the model and comes back through
    // optionChanged, and resetting equal text would move the cursor.
    if (edFontChars->text() != model->AutoSizeChars)
        edFontChars->setText(model->AutoSizeChars);
    // Values 0 to 2 match the list's three entries.
    if (model->CharsetChoice >= 0 && model->CharsetChoice <= 2) {
        LBZeichensatz->setCurrentRow(model->CharsetChoice);
    } else {
        // A project whose value matches no entry selects none.
        LBZeichensatz->setCurrentRow(-1);
        // The selection is cleared as well, so no entry shows as chosen.
        LBZeichensatz->clearSelection();
    }
    EtagenAnzahlUpDown->setValue(model->FloorCount());
    CBInfrarot->setChecked(model->InfraredReceiver);
    CBSZOhneText->setChecked(model->SpecialBitmapsOnly());
    const QString months = model->MonthNames.join(u'\n');
    // As with the font characters, an equal text is not set again, so the user's cursor and undo
    // history stay intact while typing.
    if (MemoMonate->toPlainText() != months)
        MemoMonate->setPlainText(months);
}

void ExtendedPage::showSpecialText(int row)
{
    const ProjectModel *model = m_context.Model;
    QTableWidgetItem *item = sgSonder->item(row - 1, 1);
    // Rows outside the grid, such as 0, have no item and are ignored.
    if (!item)
        return;
    const QString text = model->SpecialText(row);
    if (item->text() != text) {
        // The blocker keeps itemChanged from firing, so showing a model text never writes it back.
        const QSignalBlocker b(sgSonder);
        item->setText(text);
    }
}

void ExtendedPage::showCurrentSpecialRow()
{
    const EditorState *state = m_context.State;
    if (!state)
        return;
    const int row = state->CurrentSpecialRow() - 1;
    // Nothing is done when the grid already has that row current, which also ends the loop through
    // currentCellChanged.
    if (sgSonder->currentRow() == row)
        return;
    const QSignalBlocker b(sgSonder);
    // The current column is kept; column 1 is used when no column is current.
    sgSonder->setCurrentCell(row, sgSonder->currentColumn() < 0 ? 1 : sgSonder->currentColumn());
}

void ExtendedPage::InitStringGridSonderzeichen()
{
    const QSignalBlocker b(sgSonder);
    sgSonder->setHorizontalHeaderLabels({tr("Zustand"), tr("Anzeigetext")});
    sgSonder->setColumnWidth(0, 87);
    sgSonder->setColumnWidth(1, 107);
    for (int row = 1; row <= kSpecialRows; ++row) {
        auto *name = new QTableWidgetItem(ProjectModel::SpecialStateName(row));
        // The name cells have no ItemIsEditable flag, so they can be selected but not edited.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        sgSonder->setItem(row - 1, 0, name);
        // The default texts show until a model is attached and showSpecialText replaces them.
        sgSonder->setItem(row - 1, 1, new QTableWidgetItem(ProjectModel::DefaultSpecialText(row)));
    }
}

void ExtendedPage::sgSonderSelectCell(int /*column*/, int row)
{
    EditorState *state = m_context.State;
    if (!state)
        return;
    // While the simulation draws a special state over the floor, the matrix keeps it.
    state->SelectSpecialRow(row, !state->TestFlag(EditorState::SpecialStateDrawing));
    ActionListSonderzeichenUpdate();
}

void ExtendedPage::sgSonderSetEditText(int /*column*/, int row, const QString &text)
{
    // Rows outside 1 to kSpecialRows are ignored.
    if (row < 1 || row > kSpecialRows)
        return;
    // The model signals the edit (the window records it), makes the row current and
    // asks for the special-state preview.
    m_context.Document->SetSpecialText(row, text);
}

void ExtendedPage::CommitCellEdit()
{
    // This commits any text still in an open cell editor and closes it; without a delegate it does
    // nothing.
    if (m_delegate)
        m_delegate->CommitAndClose();
}

void ExtendedPage::ActionListSonderzeichenUpdate()
{
    const ProjectModel *model = m_context.Model;
    // The button is enabled only when the current display model has a bitmap for the current
    // special row; without a model it is disabled.
    const bool has = model && model->SpecialBitmap(model->Model(), m_context.State->CurrentSpecialRow());
    // setEnabled is called only on a change, since this runs at every idle of the event loop.
    if (BitBtn2->isEnabled() != has)
        BitBtn2->setEnabled(has);
}

void ExtendedPage::ABitmapEntfernenExecute()
{
    ProjectModel *model = m_context.Model;
    const int row = m_context.State->CurrentSpecialRow();
    // Only an existing bitmap is removed, so clicking without one adds no edit; the preview is
    // redrawn either way.
    if (model->SpecialBitmap(model->Model(), row)) {
        m_context.Document->SetSpecialBitmap(model->Model(), row, QImage());
    }
    m_context.Previews->PreviewSonderzeichenOut(row, true);
    ActionListSonderzeichenUpdate();
}

void ExtendedPage::AKeineSZTexteExecute()
{
    const bool on = CBSZOhneText->isChecked();
    // The model changes only when the check differs from it; otherwise the current special state
    // is just redrawn.
    if (m_context.Model->SpecialBitmapsOnly() != on)
        m_context.Document->SetSpecialBitmapsOnly(on); // redraws the special state
    else
        m_context.Previews->PreviewSonderzeichenOut(m_context.State->CurrentSpecialRow(), true);
    CBSZOhneText->clearFocus();
}

void ExtendedPage::LED4MouseDown(int x, int y, Qt::MouseButton button)
{
    // Only the left button starts a region drag; other buttons are ignored.
    if (button != Qt::LeftButton)
        return;
    TDisplay *klein = m_context.Model->KleinDisplay();
    // The document is told before the drag starts, so EndRegionDrag can turn the whole drag into
    // one step.
    m_context.Document->BeginRegionDrag(klein);
    m_regionDrag.MouseDown(*klein, x, y);
}

void ExtendedPage::LED4MouseMove(int x, int y)
{
    m_regionDrag.MouseMove(*m_context.Model->KleinDisplay(), x, y);
}

void ExtendedPage::LED4MouseUp(int /*x*/, int /*y*/)
{
    ProjectModel *model = m_context.Model;
    TDisplay *klein = model->KleinDisplay();
    // The drag is one step; a click that moved nothing is none.
    if (m_context.Document->EndRegionDrag(klein, m_regionDrag, model->MainDisplay())) {
        // The small-font regions and their preview are redrawn only when the drag changed
        // something.
        klein->Clear();
        klein->ShowRects();
        m_context.Previews->PreviewKleinerFontOut();
    }
    // The cursor goes back to the arrow whether or not anything moved.
    klein->SetCursor(LedMatrix::CursorShape::Arrow);
}

void ExtendedPage::EdEtagenAnzahlChange()
{
    // The model rebuilds the floor texts, marks the edit and asks for a cleared,
    // framed floor preview.
    m_context.Document->SetFloorCount(EtagenAnzahlUpDown->value());
}

void ExtendedPage::BtnEtaTxtResetClick()
{
    m_context.Document->ResetFloorLabels();
}

void ExtendedPage::BtnETaZentrierenClick()
{
    m_context.Document->CentreSingleCharLabels();
}

void ExtendedPage::edFontCharsChange()
{
    ProjectModel *model = m_context.Model;
    // An unchanged text makes no edit and no redraw.
    if (model->AutoSizeChars == edFontChars->text())
        return;
    m_context.Document->SetAutoSizeChars(edFontChars->text());
    m_context.Previews->PreviewKleinerFontOut();
}

void ExtendedPage::LBZeichensatzClick()
{
    ProjectModel *model = m_context.Model;
    const int row = LBZeichensatz->currentRow();
    // Rows outside 0 to 2, including -1 for no selection, and the choice already stored, are
    // ignored.
    if (row < 0 || row > 2 || model->CharsetChoice == row)
        return;
    m_context.Document->SetCharsetChoice(row);
}

void ExtendedPage::CBInfrarotClick()
{
    ProjectModel *model = m_context.Model;
    // No edit is made when the model already holds the checked value.
    if (model->InfraredReceiver == CBInfrarot->isChecked())
        return;
    m_context.Document->SetInfraredReceiver(CBInfrarot->isChecked());
}

void ExtendedPage::CBSaveTTClick()
{
    const bool on = CBSaveTT->isChecked();
    // The in-memory setting changes first and stays changed even if the file write fails; the
    // failure is then reported through Messages when one is set.
    m_context.Settings->SaveIncludeTtf = on;
    IniFile ini(m_context.App->SettingsPath());
    if (!ini.WriteBool(Keys::kSettingsUpper, Keys::kSaveIncludeTtf, on) && m_context.Messages)
        m_context.Messages(u"Error: "_s + ini.ErrorString(), QMessageBox::Critical);
}

void ExtendedPage::AnzahlColorUpDownChangingEx(int value)
{
    // Values outside the range are dropped without a write or a signal.
    if (value < kMinColors || value > kMaxColors)
        return;
    IniFile ini(m_context.App->SettingsPath());
    if (!ini.WriteInteger(Keys::kSimulation, Keys::kColors, value) && m_context.Messages)
        m_context.Messages(u"Error: "_s + ini.ErrorString(), QMessageBox::Critical);
    // colorCountChanged is emitted even when the settings write failed.
    Q_EMIT colorCountChanged(value);
}

QString ExtendedPage::InvalidMonthCharsMessage()
{
    return tr("Ungültige Zeichen, bitte wieder entfernen!") + u"\n\n"_s
        + tr("Die Zeichen ÄÖÜäöüß werden nicht unterstützt.");
}

void ExtendedPage::MemoMonateChange()
{
    const QString text = MemoMonate->toPlainText();
    ProjectModel *model = m_context.Model;
    if (!model) {
        if (refusedMonthChars(text) > 0 && m_context.Messages)
            m_context.Messages(InvalidMonthCharsMessage(), QMessageBox::Warning);
        return;
    }
    // An edit that brings a refused character is taken back before the warning: the
    // memo shows what the project keeps, the cursor stays where the edit began. (A
    // project file may hold such characters; removing them is always possible.)
    const QString kept = model->MonthNames.join(u'\n');
    // Counts are compared, not contents: with "Mär" kept (1), typing another "ä" gives 2 and is
    // taken back, while deleting one gives 0 and is accepted.
    if (refusedMonthChars(text) > refusedMonthChars(kept)) {
        const int position = MemoMonate->textCursor().position();
        {
            const QSignalBlocker blocker(MemoMonate);
            MemoMonate->setPlainText(kept);
        }
        QTextCursor cursor = MemoMonate->textCursor();
        // The cursor moves back by the length the edit added: typing one character at position 5
        // leaves it at 6, and the text is one longer, so it returns to 5. Clamping keeps larger
        // pastes within the kept text.
        cursor.setPosition(qBound(0, position - int(text.size() - kept.size()), int(kept.size())));
        MemoMonate->setTextCursor(cursor);
        if (m_context.Messages)
            m_context.Messages(InvalidMonthCharsMessage(), QMessageBox::Warning);
        return;
    }
    // An empty memo splits into one empty string, and a trailing newline adds an empty last name.
    const QStringList lines = text.split(u'\n');
    // An unchanged list adds no edit.
    if (lines == model->MonthNames)
        return;
    m_context.Document->SetMonthNames(lines);
}

// ---- What the bitmap actions use ----------------------------------------------------------------

namespace {

/// The box layout under \a layout that holds \a widget, and its index there.
QBoxLayout *layoutHolding(QLayout *layout, QWidget *widget, int *index)
{
    // A null layout ends this branch of the search; the same check also handles items that hold
    // widgets, not layouts.
    if (!layout)
        return nullptr;
    const int i = layout->indexOf(widget);
    if (i >= 0) {
        *index = i;
        // When the layout holding the widget is not a box layout, null comes back at once and no
        // other layout is searched.
        return qobject_cast<QBoxLayout *>(layout);
    }
    for (int n = 0; n < layout->count(); ++n) {
        if (QBoxLayout *found = layoutHolding(layout->itemAt(n)->layout(), widget, index))
            return found;
    }
    return nullptr;
}

} // namespace

const LedMatrix &ExtendedPage::SpecialMatrix() const
{
    // Returns the core matrix behind LED3, which is the matrix the bitmap editor takes its LED
    // size from.
    return LED3->core();
}

void ExtendedPage::AddBitmapButton(QPushButton *button)
{
    int index = -1;
    QWidget *holder = BitBtn2->parentWidget();
    // The new button goes at BitBtn2's index, just before it. If BitBtn2 is not found in a box
    // layout, the button is not added.
    if (QBoxLayout *box = layoutHolding(holder ? holder->layout() : nullptr, BitBtn2, &index))
        box->insertWidget(index, button, 0, Qt::AlignLeft);
}
