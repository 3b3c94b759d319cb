// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledmatrix/ledmatrix.h"

#include <QWidget>

#include <functional>
#include <vector>

/// The LED matrix control: shows the screen raster of its LedMatrix, keeps its
/// size to the matrix's control size, and reports mouse events in control pixels
/// of the core's raster so the owner can run its region editing. The owner's
/// mouse handling sets the cursor shape and hint in core().
///
/// On a scaled screen the matrix is drawn in the screen's device pixels: every
/// LED and every gap gets the same whole number of device pixels (LED size and
/// gap times the scale, rounded, with the pitch kept close to the scaled pitch),
/// so no LED comes out wider than its neighbour; at scale 1 it is the screen
/// raster pixel for pixel. Shown pixels are always opaque.
///
/// The control also takes the keyboard focus and then shows a focus frame and an LED
/// cursor: the arrow keys move the cursor (Ctrl+arrows by eight LEDs, Home/End to a
/// row's ends), Space and Enter activate the LED under it, Shift+arrows extend from
/// where Shift went down, and the menu key or Shift+F10 opens the context menu at it.
/// What activating and extending mean is the owner's (keyActivated, keyExtended).
class TLEDMATRIX : public QWidget
{
    Q_OBJECT
public:
    explicit TLEDMATRIX(QWidget *parent = nullptr);
    ~TLEDMATRIX() override;

    LedMatrix &core() { return m_core; }
    const LedMatrix &core() const { return m_core; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The LED under the keyboard cursor (always inside the matrix).
    QPoint KeyCell() const;
    void SetKeyCell(const QPoint &cell);
    /// The centre of \a cell in widget (logical) pixels.
    QPoint CellCentre(const QPoint &cell) const;

    /// Says in words what the matrix shows ("Etage 3, Pfeil aufwärts, Uhrzeit 12:05");
    /// asked after every drawing, its answer becomes the accessible description.
    void SetDescriber(std::function<QString()> describer);
    void RefreshDescription();

    /// How one axis of the matrix lies in device pixels.
    struct DeviceAxis
    {
        int led = 1; ///< device pixels of an LED
        int gap = 1; ///< device pixels of a gap
        int pitch() const { return led + gap; }
    };
    static DeviceAxis deviceAxis(int ledSize, int ledDistance, qreal dpr);
    /// The control pixel of the core's raster under a position in this widget
    /// (floor: a position anywhere inside a device pixel belongs to it).
    QPoint toControlPixel(const QPointF &pos) const;

Q_SIGNALS:
    void mouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseMove(int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void mouseUp(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    /// The keyboard cursor moved to \a cell.
    void keyCellMoved(QPoint cell);
    /// Space or Enter on the LED \a cell.
    void keyActivated(QPoint cell);
    /// Shift+arrow: \a anchor is the LED where Shift went down, \a cell the cursor now.
    void keyExtended(QPoint anchor, QPoint cell);
    /// Shift released (or the focus lost) after keyExtended: the extension is complete.
    void keyExtendFinished(QPoint cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applySize();
    /// Device geometry for the current scale and core geometry; false when unchanged.
    bool updateDeviceGeometry();
    int toControl(qreal logical) const;
    void applyCursor(LedMatrix::CursorShape shape);
    void applyHint();
    void hideHint();
    /// Draws the focus frame and the LED cursor into the device image within \a clip.
    void paintFocusMark(const QRect &clip);
    /// The device pixels of the LED \a cell in the shown image.
    QRect deviceCell(const QPoint &cell) const;
    void finishExtending();
    void openContextMenuAtKeyCell();

    LedMatrix m_core;
    // Device geometry the shown image is laid out in.
    qreal m_dpr = 0;
    int m_geomSize = 0, m_geomDistance = -1, m_geomCountX = 0, m_geomCountY = 0;
    DeviceAxis m_axis;
    QImage m_shown;                     ///< device pixels, opaque
    std::vector<int> m_colMap, m_rowMap; ///< shown column/row -> raster column/row
    QPoint m_lastMouse{-1, -1};
    bool m_mouseInside = false;
    bool m_hintShown = false;
    std::function<QString()> m_describer;
    QPoint m_keyCell{0, 0};
    QPoint m_extendAnchor{-1, -1}; ///< where Shift+arrows started, (-1, -1) when not extending
    bool m_menuKeyHandled = false; ///< the menu key opened the menu; the platform's own event is dropped
};
