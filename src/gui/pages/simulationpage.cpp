// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/simulationpage.h"

#include "app/appcontext.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "pages/pagecontext.h"
#include "preview/preview.h"
#include "project/projectmodel.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "simulation/simulation.h"
#include "simulation/simulationtimer.h"
#include "widgets/keyactivate.h"
#include "widgets/tledmatrix.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds a horizontal slider with the given range and starting position. A page step of 1 makes
// PageUp, PageDown and clicks on the groove move it by one position, the same as the arrow keys.
QSlider *makeGaugeBar(const QString &name, int minimum, int maximum, int position)
{
    auto *bar = new QSlider(Qt::Horizontal);
    bar->setObjectName(name);
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setMinimumWidth(80);
    return bar;
}

} // namespace

// Only the widgets are built here. The Simulation is made later, on the first call of Engine(), so
// a timer given to UseTimer after construction still reaches it.
SimulationPage::SimulationPage(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"TabSheetSimulation"_s);
    // LED1 centred in its panel; the panel scrolls when large LEDs make the matrix
    // bigger than the space shown.
    LEDScroll = new QScrollArea(this);
    LEDScroll->setFocusPolicy(Qt::NoFocus); // the matrix in it takes the keys
    LEDScroll->setObjectName(u"LEDScroll"_s);
    LEDScroll->setWidgetResizable(true);
    LEDScroll->setFrameShape(QFrame::NoFrame);
    LEDPanel = new QWidget;
    LEDPanel->setObjectName(u"LEDPanel"_s);
    LED1 = new TLEDMATRIX(LEDPanel);
    LED1->setObjectName(u"LED1"_s);
    LED1->setAccessibleName(tr("Simulation"));
    LED1->SetDescriber([this] { return DescribeLED1(); });
    LEDScroll->setWidget(LEDPanel);
    // LEDScroll resizes LEDPanel to fit, so a panel held at least as large as the matrix makes the
    // area scroll once the matrix outgrows it. The matrix is then re-centred for its new size.
    connect(&LED1->core(), &LedMatrix::sizeChanged, this, [this](int width, int height) {
        LEDPanel->setMinimumSize(width, height);
        CentreLED1();
    });

    LabelTableau = new QLabel(tr("Tableau:"));
    CBAussenruf = new QListWidget;
    CBAussenruf->setObjectName(u"CBAussenruf"_s);
    CBAussenruf->setSelectionMode(QAbstractItemView::SingleSelection);
    LabelTableau->setBuddy(CBAussenruf);
    // A click passes the entry's row to the simulation as a hall call; the tick comes only later,
    // from the editor state.
    connect(CBAussenruf, &QListWidget::itemClicked, this, &SimulationPage::CBAussenrufClickCheck);
    // Space and Enter call the focused floor (the labels start with a space: Space would
    // otherwise only jump to the next floor).
    activateOnSpaceAndEnter(CBAussenruf, [this](const QModelIndex &index) {
        CBAussenrufClickCheck(CBAussenruf->item(index.row()));
    });

    GroupBox6 = new QGroupBox(tr("Zustand:"));
    GroupBox6->setObjectName(u"GroupBox6"_s);
    struct Box
    {
        QCheckBox **field;
        const char *name;
        QString caption;
    };
    // The order of this table fixes the special-state numbers: box i stands for state i + 1, which
    // CBStatusChange and onStateChanged rely on. "Custom" is the only caption that is not
    // translated.
    const Box boxes[StateCount] = {
        {&CBUeberlast, "CBUeberlast", tr("Ueberlast")},
        {&CBSonderfahrt, "CBSonderfahrt", tr("Sonderfahrt")},
        {&CBAusserBetrieb, "CBAusserBetrieb", tr("Ausser Betrieb")},
        {&CBBrandfall, "CBBrandfall", tr("Brandfall")},
        {&CBFeuerwehrfahrt, "CBFeuerwehrfahrt", tr("Feuerwehrfahrt")},
        {&CBWartung, "CBWartung", tr("Wartung")},
        {&CBVollLast, "CBVollLast", tr("Volllast")},
        {&CBEvakuierung, "CBEvakuierung", tr("Evakuierung")},
        {&CBBeladung, "CBBeladung", tr("Beladung")},
        {&CBCustom, "CBCustom", u"Custom"_s},
    };
    auto *stateLayout = new QVBoxLayout(GroupBox6);
    for (int i = 0; i < StateCount; ++i) {
        auto *box = new QCheckBox(boxes[i].caption);
        box->setObjectName(QString::fromLatin1(boxes[i].name));
        *boxes[i].field = box;
        // The array repeats the named fields so that a handler can turn a box into its state
        // number by its index.
        StateBoxes[size_t(i)] = box;
        stateLayout->addWidget(box);
        // Only the user's clicks: the page's own changes to the boxes are no clicks.
        connect(box, &QCheckBox::clicked, this, [this, box] { CBStatusChange(box); });
    }

    BtnFahrtAbspielen = new QPushButton(tr("Fahrt abspielen"));
    BtnFahrtAbspielen->setObjectName(u"BtnFahrtAbspielen"_s);
    connect(BtnFahrtAbspielen, &QPushButton::clicked, this, &SimulationPage::BtnFahrtAbspielenClick);

    // The LED look.
    GaugeBarLEDSize = makeGaugeBar(u"GaugeBarLEDSize"_s, 1, 6, 1);
    GaugeBarSoftLevel = makeGaugeBar(u"GaugeBarSoftLevel"_s, 0, 3, 0);
    // The colour slider starts at 1..1; ColorPairsLoaded later sets its range to the number of
    // pairs read.
    GaugeBarColor = makeGaugeBar(u"GaugeBarColor"_s, 1, 1, 1);
    connect(GaugeBarLEDSize, &QSlider::valueChanged, this, &SimulationPage::GaugeBarLEDSizeChange);
    connect(GaugeBarSoftLevel, &QSlider::valueChanged, this, &SimulationPage::GaugeBarSoftLevelChange);
    connect(GaugeBarColor, &QSlider::valueChanged, this, &SimulationPage::GaugeBarColorChange);
    auto *sizeLabel = new QLabel(tr("LED-Grösse:"));
    sizeLabel->setBuddy(GaugeBarLEDSize);
    auto *softLabel = new QLabel(tr("Soft-Level:"));
    softLabel->setBuddy(GaugeBarSoftLevel);
    auto *colorLabel = new QLabel(tr("LED-Farbe:"));
    // Named, not a buddy: the page has more controls than letters for mnemonics.
    GaugeBarColor->setAccessibleName(tr("LED-Farbe"));
    CBFarbenEdit = new QCheckBox(tr("Edit )"));
    CBFarbenEdit->setObjectName(u"CBFarbenEdit"_s);
    CBFarbenEdit->setAccessibleName(tr("Farben editieren"));
    // Ticked until SettingsLoaded sets it from the program settings.
    CBFarbenEdit->setChecked(true);
    connect(CBFarbenEdit, &QCheckBox::clicked, this, &SimulationPage::CBFarbenEditClick);

    PanelEditColor = new QWidget;
    PanelEditColor->setObjectName(u"PanelEditColor"_s);
    SpeedButtonColorSave = new QToolButton;
    SpeedButtonColorSave->setObjectName(u"SpeedButtonColorSave"_s);
    // The button text is on two lines, while its accessible name is the same words on one line.
    SpeedButtonColorSave->setText(tr("Save") + u"\n"_s + tr("Color"));
    SpeedButtonColorSave->setAccessibleName(tr("Save") + u' ' + tr("Color"));
    connect(SpeedButtonColorSave, &QToolButton::clicked, this, &SimulationPage::SpeedButtonColorSaveClick);
    ColorPickerBG = new QToolButton;
    ColorPickerBG->setObjectName(u"ColorPickerBG"_s);
    ColorPickerFG = new QToolButton;
    ColorPickerFG->setObjectName(u"ColorPickerFG"_s);
    connect(ColorPickerBG, &QToolButton::clicked, this, [this] { pickColor(ColorPickerBG, false); });
    connect(ColorPickerFG, &QToolButton::clicked, this, [this] { pickColor(ColorPickerFG, true); });
    auto *bgLabel = new QLabel(tr("LED"));
    auto *fgLabel = new QLabel(tr("Schrift"));
    // The pickers show only their colour: the labels beside them name them (no
    // mnemonics through the labels, as above).
    ColorPickerBG->setAccessibleName(bgLabel->text());
    ColorPickerBG->setToolTip(bgLabel->text());
    ColorPickerFG->setAccessibleName(fgLabel->text());
    ColorPickerFG->setToolTip(fgLabel->text());
    auto *editLayout = new QHBoxLayout(PanelEditColor);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addWidget(SpeedButtonColorSave);
    editLayout->addWidget(bgLabel);
    editLayout->addWidget(ColorPickerBG);
    editLayout->addWidget(fgLabel);
    editLayout->addWidget(ColorPickerFG);

    // The default chooser gives an invalid QColor on cancel, and pickColor then leaves the colour
    // unchanged.
    ChooseColor = [this](const QColor &current, const QString &title) {
        // Basic and custom colours; no colours of the desktop's scheme.
        QColorDialog dialog(current, this);
        dialog.setWindowTitle(title);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
    };

    // The look under the matrix, in three rows.
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(u"("_s));
    editRow->addWidget(CBFarbenEdit);
    editRow->addStretch();
    auto *look = new QGridLayout;
    look->addWidget(sizeLabel, 0, 0);
    look->addWidget(GaugeBarLEDSize, 0, 1);
    look->addLayout(editRow, 0, 2);
    look->addWidget(softLabel, 1, 0);
    look->addWidget(GaugeBarSoftLevel, 1, 1);
    look->addWidget(PanelEditColor, 1, 2);
    look->addWidget(colorLabel, 2, 0);
    look->addWidget(GaugeBarColor, 2, 1);
    look->addWidget(BtnFahrtAbspielen, 2, 2, Qt::AlignLeft);
    // The empty fourth column takes all spare width, which keeps the three columns of the look
    // packed to the left.
    look->setColumnStretch(3, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(LEDScroll, 1);
    left->addLayout(look);
    auto *side = new QVBoxLayout;
    side->addWidget(LabelTableau);
    side->addWidget(CBAussenruf, 1);
    side->addWidget(GroupBox6);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
}

SimulationPage::~SimulationPage() = default;

// This takes effect only before the first Engine() call, which moves m_timer into the Simulation;
// a timer stored later is never used.
void SimulationPage::UseTimer(std::unique_ptr<SimulationTimer> timer)
{
    m_timer = std::move(timer);
}

// The engine is built once and reused. It dereferences the context's Model, State and Previews, so
// the window must have filled these in first.
Simulation *SimulationPage::Engine()
{
    if (m_engine)
        return m_engine.get();
    EditorState *state = m_context.State;
    m_engine = std::make_unique<Simulation>(*m_context.Model, *state, *m_context.Previews, std::move(m_timer));
    m_engine->SetMatrix(&LED1->core());
    // Each picture the simulation draws is stored for DescribeLED1: the arrow becomes 1 for up, 2
    // for down and 0 otherwise. LED1 is then told to refresh its description.
    connect(m_engine.get(), &Simulation::stepShown, this, [this](const SimulationStep &step) {
        m_shownRow = step.Row;
        m_shownArrow = step.Direction == SimulationStep::Arrow::Up ? 1 : step.Direction == SimulationStep::Arrow::Down ? 2 : 0;
        m_shownState = step.State;
        LED1->RefreshDescription();
    });
    // The list and the boxes show the simulation's part of the editor state.
    connect(state, &EditorState::changed, this, [this, state](EditorState::Item item) {
        if (item == EditorState::Item::SimulationCall)
            onCurrentCallChanged(state->SimulationCall());
        else if (item == EditorState::Item::SimulationState)
            onStateChanged(state->SimulationState());
    });
    connect(m_engine.get(), &Simulation::clockRunningChanged, this, &SimulationPage::clockRunningChanged);
    // Floor labels or the floor count changed on the page (an undo): the list follows,
    // the tick stays on the call.
    const auto refill = [this] {
        if (!m_engine || !m_engine->IsEntered())
            return;
        FillAussenruf();
        onCurrentCallChanged(CurrentCall());
    };
    connect(m_context.Model, &ProjectModel::floorTextsChanged, this, refill);
    connect(m_context.Document, &ProjectDocument::floorTextRestored, this, refill);
    return m_engine.get();
}

// Gives 0 when either pointer is missing; otherwise the stored count is clamped into
// 0..kMaxColorPairs, so a negative count gives 0. ApplyColorPair and SpeedButtonColorSaveClick use
// this bound to keep their index into ColorPairs in range.
int SimulationPage::colorCount() const
{
    return m_context.ColorCount && m_context.ColorPairs ? qBound(0, *m_context.ColorCount, ProgramSettings::kMaxColorPairs)
                                                        : 0;
}

int SimulationPage::CurrentCall() const
{
    // Read from the editor state, not from the list's ticks.
    return m_context.State->SimulationCall();
}

// Signals are blocked so that clearing and refilling the list calls no click or selection
// handlers.
void SimulationPage::FillAussenruf()
{
    const QSignalBlocker b(CBAussenruf);
    CBAussenruf->clear();
    const ProjectModel *model = m_context.Model;
    // Floor n stands in grid row FloorCount - n: the top entry is row 1.
    const int count = model->FloorCount();
    for (int floor = count - 1; floor >= 0; --floor) {
        auto *item = new QListWidgetItem(model->FloorLabel(count - floor), CBAussenruf);
        // The ticks follow the simulated car, not the user's clicks.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Each box is unticked with its signals blocked, so handlers connected to its signals are not run.
void SimulationPage::ClearStates()
{
    for (QCheckBox *box : StateBoxes) {
        const QSignalBlocker b(box);
        box->setChecked(false);
    }
}

// The list must be filled before the tick is set, because onCurrentCallChanged can only tick
// entries that already exist. The boxes start cleared for the simulation's Enter.
void SimulationPage::EnterPage()
{
    FillAussenruf();
    ClearStates();
    CentreLED1();
    if (Simulation *engine = Engine())
        engine->Enter();
    // The refilled list ticks the call also when it is the one of the last visit
    // (the state then reports no change).
    onCurrentCallChanged(CurrentCall());
}

// An engine is never created here; only an existing engine that is entered gets left.
void SimulationPage::LeavePage()
{
    if (m_engine && m_engine->IsEntered())
        m_engine->Leave();
    ClearStates();
}

// Row 0, the value before any picture was shown, gives an empty description. For row 3 with an up
// arrow, no state and ShowDateTime set, the result is "Etage " plus the trimmed label of row 3,
// then ", Pfeil aufwärts, Uhrzeit " and the current hh:mm.
QString SimulationPage::DescribeLED1() const
{
    const ProjectModel *model = m_context.Model;
    if (m_shownRow <= 0)
        return QString();
    QStringList parts{tr("Etage %1").arg(model->FloorLabel(m_shownRow).trimmed())};
    if (m_shownArrow == 1)
        parts << tr("Pfeil aufwärts");
    else if (m_shownArrow == 2)
        parts << tr("Pfeil abwärts");
    if (m_shownState > 0)
        parts << ProjectModel::SpecialStateName(m_shownState).trimmed();
    else if (model->ShowDateTime())
        parts << tr("Uhrzeit %1").arg(QTime::currentTime().toString(u"hh:mm"_s));
    return parts.join(u", "_s);
}

// Engine() may create the engine here, but a call is passed on only while it is entered; the list
// row is the call index.
void SimulationPage::CBAussenrufClickCheck(QListWidgetItem *item)
{
    Simulation *engine = Engine();
    if (!engine || !item || !engine->IsEntered())
        return;
    engine->Call(CBAussenruf->row(item));
}

// A box's index plus one is its state number: CBBrandfall, at index 3, sends state 4. Afterwards
// the boxes are set again from ActiveState, so a change the simulation did not take is undone on
// screen.
void SimulationPage::CBStatusChange(QCheckBox *box)
{
    Simulation *engine = Engine();
    const auto it = std::find(StateBoxes.begin(), StateBoxes.end(), box);
    if (!engine || it == StateBoxes.end() || !engine->IsEntered())
        return;
    engine->SetState(int(it - StateBoxes.begin()) + 1, box->isChecked());
    // The boxes show what the simulation shows (a box unticked that was not shown, a
    // change refused while a state is being drawn).
    onStateChanged(engine->ActiveState());
}

// Exactly the entry at index is ticked. An index of -1 or one past the end unticks all entries and
// leaves the current row as it was.
void SimulationPage::onCurrentCallChanged(int index)
{
    const QSignalBlocker b(CBAussenruf);
    for (int i = 0; i < CBAussenruf->count(); ++i)
        CBAussenruf->item(i)->setCheckState(i == index ? Qt::Checked : Qt::Unchecked);
    if (index >= 0 && index < CBAussenruf->count())
        CBAussenruf->setCurrentRow(index);
}

// At most one box ends up ticked: state n ticks box n - 1. State 0, or any value outside 1..10,
// unticks them all.
void SimulationPage::onStateChanged(int state)
{
    for (int i = 0; i < StateCount; ++i) {
        QCheckBox *box = StateBoxes[size_t(i)];
        const QSignalBlocker b(box);
        box->setChecked(i + 1 == state);
    }
}

// The boxes are cleared before the demonstration starts.
void SimulationPage::BtnFahrtAbspielenClick()
{
    Simulation *engine = Engine();
    if (!engine || !engine->IsEntered())
        return;
    ClearStates();
    engine->PlayDemo();
}

void SimulationPage::GaugeBarLEDSizeChange(int position)
{
    LED1->core().SetLEDSize(position);
    CentreLED1();
}

// Position 0 turns the softening off, while 1..3 set that count and turn it on. Redraw shows the
// change at once.
void SimulationPage::GaugeBarSoftLevelChange(int position)
{
    LedMatrix &m = LED1->core();
    m.SetSoftenCount(position);
    m.SetSoftenOut(position > 0);
    m.Redraw();
}

void SimulationPage::GaugeBarColorChange(int position)
{
    ApplyColorPair(position);
}

// p is 1-based. When colorCount() is 0, every p is ignored. The LED picker shows the pair's off
// colour and the text picker its on colour.
void SimulationPage::ApplyColorPair(int p)
{
    if (p < 1 || p > colorCount())
        return;
    const SimColorPair &pair = m_context.ColorPairs[p - 1];
    Simulation::ApplyColorPair(LED1->core(), pair);
    showPickerColor(ColorPickerBG, pair.Off);
    showPickerColor(ColorPickerFG, pair.On);
}

// The blocker stops setValue from calling GaugeBarColorChange, so pair 1 is applied exactly once,
// below. The range stays at least 1..1 even with no pairs.
void SimulationPage::ColorPairsLoaded()
{
    {
        const QSignalBlocker b(GaugeBarColor);
        GaugeBarColor->setRange(1, qMax(1, colorCount()));
        GaugeBarColor->setValue(1);
    }
    ApplyColorPair(1);
}

// Without settings, editing stays on. The panel's visibility is set here because changing the box
// in code does not run CBFarbenEditClick, which would also write the ini file.
void SimulationPage::SettingsLoaded()
{
    {
        const QSignalBlocker b(CBFarbenEdit);
        CBFarbenEdit->setChecked((!m_context.Settings || m_context.Settings->EditColors));
    }
    PanelEditColor->setVisible(CBFarbenEdit->isChecked());
    ColorPairsLoaded();
}

// The colour is kept in the "color" property, which pickColor reads back as the dialog's start
// colour. The swatch gets a one-pixel black outline inside its 24x16 pixels. The tooltip set in
// the constructor is replaced by the colour's text.
void SimulationPage::showPickerColor(QToolButton *picker, QRgb color)
{
    picker->setProperty("color", QVariant::fromValue(color));
    QPixmap swatch(24, 16);
    swatch.fill(QColor::fromRgb(color));
    {
        QPainter p(&swatch);
        p.setPen(Qt::black);
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    }
    picker->setIcon(QIcon(swatch));
    // The alpha bits are masked off so that the text shows only red, green and blue.
    const QRgb rgb = color & 0xFFFFFF;
    picker->setToolTip(u"#"_s + ColorText::Format(&rgb, 1));
}

// Nothing changes when there is no chooser or the dialog is cancelled. on picks the text colour,
// otherwise the LED colour.
void SimulationPage::pickColor(QToolButton *picker, bool on)
{
    if (!ChooseColor)
        return;
    const QRgb current = picker->property("color").value<QRgb>();
    const QColor chosen = ChooseColor(QColor::fromRgb(current), on ? tr("Schrift") : tr("LED"));
    if (!chosen.isValid())
        return;
    if (on)
        ColorPickerFGChange(chosen.rgb());
    else
        ColorPickerBGChange(chosen.rgb());
}

// Only the off colour changes; the text picker below sets both the unknown and the on colour to
// the same value.
void SimulationPage::ColorPickerBGChange(QRgb color)
{
    LED1->core().SetColorOff(color);
    showPickerColor(ColorPickerBG, color & 0xFFFFFF);
}

void SimulationPage::ColorPickerFGChange(QRgb color)
{
    LED1->core().SetColorUnk(color);
    LED1->core().SetColorOn(color);
    showPickerColor(ColorPickerFG, color & 0xFFFFFF);
}

// The LED1 colours are saved into the pair under the slider, both in memory and in the simulation
// section as key COLOR<p>; slider position 3 writes COLOR3. The in-memory pair changes even when
// the write fails, and a failure is reported only when a message sink is set.
void SimulationPage::SpeedButtonColorSaveClick()
{
    const int p = GaugeBarColor->value();
    if (p < 1 || p > colorCount())
        return;
    const LedMatrix &m = LED1->core();
    const QRgb colors[2] = {m.ColorOff(), m.ColorOn()};
    m_context.ColorPairs[p - 1] = SimColorPair{colors[0], colors[1]};
    IniFile ini(m_context.App->SettingsPath());
    if (!ini.WriteString(Keys::kSimulation, u"COLOR"_s + QString::number(p), ColorText::Format(colors, 2))
        && m_context.Messages)
        m_context.Messages(u"Error: "_s + ini.ErrorString(), QMessageBox::Critical);
}

// The choice is written to the settings file at once. Focus then goes to the hall-call list.
void SimulationPage::CBFarbenEditClick()
{
    const bool on = CBFarbenEdit->isChecked();
    PanelEditColor->setVisible(on);
    IniFile ini(m_context.App->SettingsPath());
    if (!ini.WriteBool(Keys::kSimulation, Keys::kEditColors, on) && m_context.Messages)
        m_context.Messages(u"Error: "_s + ini.ErrorString(), QMessageBox::Critical);
    CBAussenruf->setFocus();
}

// With a panel 400 wide and LED1 300 wide, x is 50. With LED1 500 wide, the negative offset is
// clamped to 0, so scrolling starts at the matrix's left edge.
void SimulationPage::CentreLED1()
{
    LED1->move(qMax(0, (LEDPanel->width() - LED1->width()) / 2),
               qMax(0, (LEDPanel->height() - LED1->height()) / 2));
}

// setValue runs GaugeBarLEDSizeChange, which already centres; the centring below covers the case
// where the size does not change.
void SimulationPage::FormResize()
{
    // A matrix too high for the space shown gets smaller LEDs; it never grows here.
    if (LEDScroll->viewport()->height() < LED1->height() && GaugeBarLEDSize->value() > 2)
        GaugeBarLEDSize->setValue(2);
    CentreLED1();
}
