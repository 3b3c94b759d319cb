// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/colortext.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class Simulation;
class SimulationTimer;
class TLEDMATRIX;
struct PageContext;

/// The page "Simulation": the simulated indicator LED1 centred in its panel, the
/// hall-call list "Tableau:" (one entry per floor, highest floor first, the ticked
/// entry is the floor the car is at), the ten special-state boxes, the LED look (size,
/// softening, colour pair and its editing) and the demonstration run. The playing is
/// the core's Simulation; the page shows and forwards.
class SimulationPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StateCount = 10;

    explicit SimulationPage(PageContext &context, QWidget *parent = nullptr);
    ~SimulationPage() override;

    /// The simulation; made on first use with the context's project, view state and
    /// previews (null before the window's creation made them).
    Simulation *Engine();
    /// The timer the simulation waits on; to be set before the first use (tests pass a
    /// ManualSimulationTimer). Default: the program's timer.
    void UseTimer(std::unique_ptr<SimulationTimer> timer);

    /// Entering the page: the hall calls are rebuilt from the current floor labels, the
    /// state boxes cleared, LED1 becomes the main layout's matrix, and the entry of the
    /// current floor row becomes the current call, ticked and shown.
    void EnterPage();
    /// Leaving the page (or the project): a travel stops, the state boxes are cleared
    /// and the main layout gets LED2 back.
    void LeavePage();
    /// One entry per floor from the highest (count - 1) down to 0, each showing the
    /// label of its floor's grid row; nothing ticked.
    void FillAussenruf();
    /// Unticks all ten state boxes.
    void ClearStates();

    /// Index of the ticked hall-call entry (0 for the top one), -1 when there is none.
    /// Entry k stands for floor grid row k + 1.
    int CurrentCall() const;

    // Handlers.
    void CBAussenrufClickCheck(QListWidgetItem *item);
    /// LED1's description: the floor shown, the arrow, the state or the clock.
    QString DescribeLED1() const;
    void CBStatusChange(QCheckBox *box);
    void GaugeBarLEDSizeChange(int position);
    void GaugeBarSoftLevelChange(int position);
    void GaugeBarColorChange(int position);
    void ColorPickerBGChange(QRgb color);
    void ColorPickerFGChange(QRgb color);
    void SpeedButtonColorSaveClick();
    void CBFarbenEditClick();
    void BtnFahrtAbspielenClick();
    /// The window was resized: when the space shown is lower than LED1 the LED size goes
    /// down to 2 (never up), then LED1 is centred.
    void FormResize();
    /// Centres LED1 in LEDPanel (never above or left of the panel's origin).
    void CentreLED1();

    /// The window read the settings: the colour pairs and "Edit )" follow.
    void SettingsLoaded();
    /// The colour pairs were (re)loaded: the colour slider gets 1..count at 1, pair 1
    /// is applied.
    void ColorPairsLoaded();
    /// Pair \a p (1-based) on LED1 and in the two colour pickers.
    void ApplyColorPair(int p);

    /// Asks for a colour, starting at \a current; an invalid colour when cancelled.
    /// Replaceable for tests; the default is the colour dialog (basic and custom
    /// colours).
    std::function<QColor(const QColor &current, const QString &title)> ChooseColor;

    QScrollArea *LEDScroll = nullptr; ///< shows LEDPanel, scrolling when LED1 is larger
    QWidget *LEDPanel = nullptr;       ///< the panel LED1 is centred in
    TLEDMATRIX *LED1 = nullptr;
    QLabel *LabelTableau = nullptr;
    QListWidget *CBAussenruf = nullptr;
    QGroupBox *GroupBox6 = nullptr; ///< "Zustand:"
    QCheckBox *CBUeberlast = nullptr;
    QCheckBox *CBSonderfahrt = nullptr;
    QCheckBox *CBAusserBetrieb = nullptr;
    QCheckBox *CBBrandfall = nullptr;
    QCheckBox *CBFeuerwehrfahrt = nullptr;
    QCheckBox *CBWartung = nullptr;
    QCheckBox *CBVollLast = nullptr;
    QCheckBox *CBEvakuierung = nullptr;
    QCheckBox *CBBeladung = nullptr;
    QCheckBox *CBCustom = nullptr;
    /// The ten boxes in the numbering of the special states (index 0 is state 1).
    std::array<QCheckBox *, StateCount> StateBoxes{};

    QSlider *GaugeBarLEDSize = nullptr;   ///< "LED-Grösse:" 1..6
    QSlider *GaugeBarSoftLevel = nullptr; ///< "Soft-Level:" 0..3
    QSlider *GaugeBarColor = nullptr;     ///< "LED-Farbe:" 1..number of pairs
    QCheckBox *CBFarbenEdit = nullptr;    ///< "Edit )"
    QWidget *PanelEditColor = nullptr;
    QToolButton *SpeedButtonColorSave = nullptr;
    QToolButton *ColorPickerBG = nullptr; ///< LED-off colour ("LED")
    QToolButton *ColorPickerFG = nullptr; ///< LED-on colour ("Schrift")
    QPushButton *BtnFahrtAbspielen = nullptr;

Q_SIGNALS:
    /// The clock line may tick (false while a special state stands in for it).
    void clockRunningChanged(bool running);

private:
    void onCurrentCallChanged(int index);
    void onStateChanged(int state);
    void showPickerColor(QToolButton *picker, QRgb color);
    void pickColor(QToolButton *picker, bool on);

    int colorCount() const;

    PageContext &m_context;
    std::unique_ptr<SimulationTimer> m_timer;
    std::unique_ptr<Simulation> m_engine;
    /// The last picture drawn, as LED1's description tells it: row, arrow, state.
    int m_shownRow = 0;
    int m_shownArrow = 0; ///< 0 none, 1 up, 2 down
    int m_shownState = 0;
};
