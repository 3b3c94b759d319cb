// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenu;
class QString;
class QWidget;

/// What keyboard and screen-reader users need of every window beyond its own controls.
///
/// Keyboard mnemonics ("&" letters) for a window's controls, in whatever language its
/// texts are: the menu bar's menus, buttons, check boxes, radio buttons, tool buttons
/// with a word as caption and labels that have a buddy each get one, unique among the
/// controls that can be seen together (the window's fixed part and the pages of each
/// page control shown at one time). A letter the text already marks stays when it is
/// free; otherwise the first free letter of a word's start, then any free letter or
/// digit. Menus get unique letters among their own entries.
namespace KeyboardAccess {

/// Assigns the window's mnemonics and names its tool bars' overflow buttons each time it
/// is shown (texts and controls added after the window was built are covered then).
void Watch(QWidget *window);
/// \a text as it reads on the screen: without its mnemonic mark ("&&" is one "&"), for
/// a window title or a name taken from a caption.
QString Plain(const QString &text);
/// Gives every message box the program shows (its buttons: "&OK", "&Ja" ...) its
/// mnemonics as it is shown; once per application, later calls do nothing.
void WatchMessageBoxes();
/// Assigns the mnemonics once.
void AssignMnemonics(QWidget *window);
/// Unique letters among the entries of \a menu.
void AssignMenuMnemonics(QMenu *menu);
/// Gives the "»" buttons of the window's tool bars (the entries that do not fit) a
/// name and a tool tip.
void NameOverflowButtons(QWidget *window);
/// Gives every control that a label names (its buddy) that label's text as its
/// accessible name, where it has none of its own: item views and sliders do not take
/// it from the label by themselves.
void NameFromBuddies(QWidget *window);

} // namespace KeyboardAccess
