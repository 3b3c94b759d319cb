// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

/// Where the program's windows open. Every window's first size and place fit the
/// available area of its screen; the main window, the bitmap editor, the
/// generator and the transfer window open where the user left them (kept in the
/// settings file, section "WINDOWS").
///
/// Wayland leaves the place of a window to the compositor: there only sizes are
/// set, and windows are never moved by the program.
namespace WindowPlacement {

inline constexpr char kSection[] = "WINDOWS";

/// True where the window system honours the places the program gives its windows.
bool CanPlace();
/// \a frame made to fit into \a area: no larger than it, moved inside it.
QRect FitInto(const QRect &frame, const QRect &area);
/// The settings key a window's size and place are kept under; empty for windows
/// that open at their default place each time.
QString KeyFor(const QWidget *window);

/// Installed on the application: places every window at its first showing and
/// keeps the remembered ones' geometry when they are hidden.
class Placer : public QObject
{
public:
    Placer(const QString &settingsPath, QObject *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// Restores \a window's remembered geometry, then fits it into its screen.
    void Place(QWidget *window) const;
    void Remember(const QWidget *window) const;

private:
    QString m_settingsPath;
};

} // namespace WindowPlacement
