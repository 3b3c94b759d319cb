// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QToolButton>

#include <algorithm>
#include <tuple>
#include <utility>

/// A flat tool button of the pages and dialogs: object name, caption, hint and whether
/// it stays pressed. A caption that is a symbol ("B", "↑", "↻") is no name a screen
/// reader can say: the hint names the button then.
inline QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint,
                                   bool checkable)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    const auto letters = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    if (letters < 2 && !hint.isEmpty())
        b->setAccessibleName(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

/// The toggles of a font's style, "ToolButtonBold" ("B") and "ToolButtonItalic" ("I"),
/// each letter drawn in its style, with the caller's hints.
inline std::pair<QToolButton *, QToolButton *> makeFontStyleButtons(QWidget *parent, const QString &boldHint,
                                                                    const QString &italicHint)
{
    QToolButton *bold = makeToolButton(parent, QStringLiteral("ToolButtonBold"), QStringLiteral("B"), boldHint, true);
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    QToolButton *italic = makeToolButton(parent, QStringLiteral("ToolButtonItalic"), QStringLiteral("I"), italicHint, true);
    font = italic->font();
    font.setItalic(true);
    italic->setFont(font);
    return {bold, italic};
}
