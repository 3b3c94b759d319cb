// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapeditor/copycut.h"

#include "widgets/keyboardaccess.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A tool window with only a title bar, since the customize hint together with the title hint
// leaves out the other title buttons; it is modal, with "cut" ticked at the start.
TfrmCopyCut::TfrmCopyCut(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    KeyboardAccess::Watch(this);
    setObjectName(u"frmCopyCut"_s);
    setWindowTitle(tr("Kelvra ORV-Editor"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(tr("Was soll mit dem jetzt durch den Rahmen verdeckten Hintergrund beim Verschieben "
                           "des Rahmens geschehen?"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    CBCut = new QCheckBox(tr("Hintergrund löschen  (Ausschneiden)"));
    CBCut->setObjectName(u"CBCut"_s);
    CBCut->setChecked(true);
    CBCopy = new QCheckBox(tr("Hintergrund beibehalten (Kopieren)"));
    CBCopy->setObjectName(u"CBCopy"_s);
    layout->addWidget(CBCut);
    layout->addWidget(CBCopy);
    auto *buttons = new QDialogButtonBox;
    BtnOK = buttons->addButton(QDialogButtonBox::Ok);
    BtnOK->setObjectName(u"BtnOK"_s);
    BtnCancel = buttons->addButton(tr("Abbruch"), QDialogButtonBox::RejectRole);
    BtnCancel->setObjectName(u"BtnCancel"_s);
    layout->addWidget(buttons);
    // OK accepts and "Abbruch" rejects; either way the boxes keep their state for the next time
    // the dialog is shown.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked fires only on user clicks, and each handler sets the other box to the opposite
    // state, so exactly one box is ticked after every click, even when a box is unticked.
    connect(CBCut, &QCheckBox::clicked, this, &TfrmCopyCut::CBCutClick);
    connect(CBCopy, &QCheckBox::clicked, this, &TfrmCopyCut::CBCopyClick);
    setMinimumWidth(360);
}

bool TfrmCopyCut::Cut() const
{
    return CBCut->isChecked();
}

void TfrmCopyCut::CBCutClick()
{
    CBCopy->setChecked(!CBCut->isChecked());
}

void TfrmCopyCut::CBCopyClick()
{
    CBCut->setChecked(!CBCopy->isChecked());
}
