// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/newproject.h"

#include "display/displaymodels.h"
#include "widgets/keyboardaccess.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Models that carry an EnableKey get a radio button only when switchableModels is true, so the
// hardware group can hold fewer buttons than DisplayModels::All() lists.
TNewProject::TNewProject(bool switchableModels, QWidget *parent) : QDialog(parent)
{
    KeyboardAccess::Watch(this);
    setObjectName(u"NewProject"_s);
    setWindowTitle(tr("Neues ORV-Projekt"));
    setModal(true);

    RGHardware = new QGroupBox(tr("Hardware-Auswahl gewählte ORV:"), this);
    RGHardware->setObjectName(u"RGHardware"_s);
    HardwareButtons = new QButtonGroup(this);
    auto *items = new QVBoxLayout(RGHardware);
    // One item per model in stored order, its id the stored value.
    for (const DisplayModelInfo &m : DisplayModels::All()) {
        if (m.EnableKey && !switchableModels)
            continue;
        auto *rb = new QRadioButton(m.TranslatedNewProjectCaption(), RGHardware);
        rb->setObjectName(u"RGHardware"_s + QString::number(m.Stored()));
        // The button id is the model's stored value, not its position, so with a skipped model,
        // ids and positions differ.
        HardwareButtons->addButton(rb, m.Stored());
        items->addWidget(rb);
    }
    // The first model shown starts selected, so a checked id exists before the user picks one.
    HardwareButtons->buttons().constFirst()->setChecked(true);

    cbVertical = new QCheckBox(tr("Vertikale Ausrichtung"), this);
    cbVertical->setObjectName(u"cbVertical"_s);
    // The caption stands left of the box.
    cbVertical->setLayoutDirection(Qt::RightToLeft);

    auto *floorsLabel = new QLabel(tr("Wieviele Etagen hat der Lift insgesamt:"), this);
    EtagenUpDown = new QSpinBox(this);
    EtagenUpDown->setObjectName(u"EtagenUpDown"_s);
    EtagenUpDown->setRange(MinFloors, MaxFloors);
    // QSpinBox::setValue clamps, so the default of 4 becomes MinFloors or MaxFloors if it lies
    // outside that range.
    EtagenUpDown->setValue(4);
    // The number is typed or changed with the arrows; the spin box refuses what
    // lies outside the range.
    EditAnzahlEtagen = EtagenUpDown->findChild<QLineEdit *>();
    // The line edit is an internal child of the spin box and findChild can return null; it is
    // looked up only to give it an object name.
    if (EditAnzahlEtagen)
        EditAnzahlEtagen->setObjectName(u"EditAnzahlEtagen"_s);
    floorsLabel->setBuddy(EtagenUpDown);
    auto *floors = new QHBoxLayout;
    floors->addWidget(floorsLabel);
    floors->addWidget(EtagenUpDown);
    floors->addStretch();

    BitBtn1 = new QPushButton(tr("OK"), this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("Abbruch"), this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    // OK accepts and Abbruch rejects; ShowModalOver turns accept into true.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RGHardware);
    layout->addWidget(cbVertical, 0, Qt::AlignLeft);
    layout->addLayout(floors);
    layout->addStretch();
    layout->addLayout(buttons);
}

int TNewProject::HardwareIndex() const
{
    // checkedId() gives -1 when no button is checked; qMax maps that to 0. Otherwise the result is
    // the checked model's stored value.
    return qMax(0, HardwareButtons->checkedId());
}

void TNewProject::SetHardwareIndex(int index)
{
    // button() returns null for an id not in the group, such as a model left out for its
    // EnableKey, and then the selection stays unchanged.
    if (QAbstractButton *b = HardwareButtons->button(index))
        b->setChecked(true);
}

bool TNewProject::Vertical() const
{
    return cbVertical->isChecked();
}

int TNewProject::FloorCount() const
{
    return EtagenUpDown->value();
}

int TNewProject::HardwareCount() const
{
    // Counts only the buttons added, not every model in DisplayModels::All().
    return int(HardwareButtons->buttons().size());
}

bool TNewProject::ShowModalOver(QWidget *owner)
{
    // Placed by the window system as a dialog of its owner (centred over it on X11).
    adjustSize();
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    // True only when OK was clicked; Abbruch or closing the dialog gives false.
    return exec() == QDialog::Accepted;
}
