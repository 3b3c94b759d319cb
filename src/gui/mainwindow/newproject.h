// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

/// The new-project dialog: display model, mounting and number of floors. It is made
/// once and kept, so the next new project offers the previous choices again.
class TNewProject : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinFloors = 2;
    static constexpr int MaxFloors = 64;

    /// \a switchableModels offers the models that a settings key can switch off
    /// (DisplayModelInfo::EnableKey, "ENABLEVFD256"); the others are always offered.
    explicit TNewProject(bool switchableModels, QWidget *parent = nullptr);

    /// The chosen model's stored value (DisplayModel).
    int HardwareIndex() const;
    void SetHardwareIndex(int index);
    bool Vertical() const;
    int FloorCount() const;
    /// Number of hardware items offered.
    int HardwareCount() const;

    /// Shown centred on the parent; true when closed with OK.
    bool ShowModalOver(QWidget *owner);

    QGroupBox *RGHardware = nullptr;
    QButtonGroup *HardwareButtons = nullptr;
    QCheckBox *cbVertical = nullptr;
    QLineEdit *EditAnzahlEtagen = nullptr; ///< the spin box's text
    QSpinBox *EtagenUpDown = nullptr;
    QPushButton *BitBtn1 = nullptr; ///< OK
    QPushButton *BitBtn2 = nullptr; ///< "Abbruch"
};
