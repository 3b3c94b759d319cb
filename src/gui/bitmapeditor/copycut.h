// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

/// The question after a selection was drawn in the bitmap editor: moving the selection
/// clears the background it uncovers ("Ausschneiden") or leaves it ("Kopieren"). It is
/// made once; the last answer stays in force for the next question and every drop.
class TfrmCopyCut : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCopyCut(QWidget *parent = nullptr);

    /// Whether "cut" is the answer now.
    bool Cut() const;

    QLabel *Label1 = nullptr;
    QCheckBox *CBCut = nullptr;
    QCheckBox *CBCopy = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void CBCutClick();
    void CBCopyClick();
};
