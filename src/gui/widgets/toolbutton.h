// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QToolButton>

/// A flat tool button of the pages and dialogs: object name, caption, hint and whether
/// it stays pressed.
inline QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint,
                                   bool checkable)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}
