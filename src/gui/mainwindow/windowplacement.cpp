// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/windowplacement.h"

#include "settings/inifile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace WindowPlacement {

bool CanPlace()
{
    // Any platform whose name begins with "wayland" is covered, so "wayland" and its variants such
    // as "wayland-egl" all count as unable to place windows.
    return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

QRect FitInto(const QRect &frame, const QRect &area)
{
    // With no usable area, for example when no screen is known, the frame comes back unchanged.
    if (area.isEmpty())
        return frame;
    // The size is shrunk first so that the moves below can always bring the whole frame inside.
    // For example, a 400 x 300 frame at x 1800 in a 1920-wide area starting at 0 has its right
    // edge at 2199, which is past 1919, so moveRight puts its left edge at 1520.
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QString KeyFor(const QWidget *window)
{
    // Only these four object names are remembered. The key is the upper-cased name, for example
    // "MAINFORM" for the main window.
    static const QString remembered[] = {u"MainForm"_s, u"Bitmap_Dialog"_s, u"BinaerForm"_s, u"ZskUebertragung"_s};
    const QString name = window ? window->objectName() : QString();
    for (const QString &key : remembered) {
        if (name == key)
            return key.toUpper();
    }
    return QString();
}

Placer::Placer(const QString &settingsPath, QObject *parent) : QObject(parent), m_settingsPath(settingsPath) {}

bool Placer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Every path returns false, so the event always reaches the widget; the filter only watches.
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // Spontaneous show and hide events come from the window system, not from show() or hide()
    // calls, so they neither place a window nor store its geometry.
    if (!w || !w->isWindow() || event->spontaneous())
        return false;
    const Qt::WindowType kind = w->windowType();
    if (kind == Qt::Popup || kind == Qt::ToolTip || kind == Qt::SplashScreen || kind == Qt::Desktop)
        return false;
    static const char kPlaced[] = "orvPlaced";
    // The dynamic property marks a window as placed, so only its first non-spontaneous Show places
    // it. Hide stores geometry only for windows this filter has already placed.
    if (type == QEvent::Show && !w->property(kPlaced).toBool()) {
        w->setProperty(kPlaced, true);
        Place(w);
    } else if (type == QEvent::Hide && w->property(kPlaced).toBool()) {
        Remember(w);
    }
    return false;
}

void Placer::Place(QWidget *window) const
{
    const QString key = KeyFor(window);
    if (!key.isEmpty() && !m_settingsPath.isEmpty()) {
        // The saved value is the base64 text of saveGeometry() in the WINDOWS section. An empty
        // value leaves the window at its default geometry.
        const QString saved = IniFile(m_settingsPath).ReadString(QString::fromLatin1(kSection), key, QString());
        // restoreGeometry checks what it reads and keeps the window on a screen.
        if (!saved.isEmpty())
            window->restoreGeometry(QByteArray::fromBase64(saved.toLatin1()));
    }
    const QScreen *screen = window->screen();
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window system adds, where known already.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize room = area.size() - frame;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    if (!CanPlace())
        return;
    const QRect outer(window->frameGeometry().topLeft(), window->size() + frame);
    // A window without owner that never was placed opens in the middle of the
    // area (dialogs come centred over their owner already).
    QRect fitted = FitInto(outer, area);
    // Only a window with no parent and no WA_Moved flag is centred; every other window keeps the
    // fitted position.
    if (!window->parentWidget() && !window->testAttribute(Qt::WA_Moved))
        fitted.moveCenter(area.center());
    // The window is moved only when the fitted corner differs from the current one.
    if (fitted.topLeft() != window->frameGeometry().topLeft())
        window->move(fitted.topLeft());
}

void Placer::Remember(const QWidget *window) const
{
    const QString key = KeyFor(window);
    // A minimized window's geometry is not stored. Each store opens the settings file again
    // through IniFile.
    if (key.isEmpty() || m_settingsPath.isEmpty() || window->isMinimized())
        return;
    IniFile(m_settingsPath)
        .WriteString(QString::fromLatin1(kSection), key, QString::fromLatin1(window->saveGeometry().toBase64()));
}

} // namespace WindowPlacement
