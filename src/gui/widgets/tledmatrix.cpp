// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/tledmatrix.h"
#include "util/intmath.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// Fuzzy comparison, so a ratio reported as 1.0000001 still counts as scale 1 and takes the paths
// that skip the pixel maps and the device layout.
bool isUnitScale(qreal dpr)
{
    return qFuzzyCompare(dpr, qreal(1));
}

// Raster offset within one pitch for a device offset within one device pitch: the
// gap comes first, then the LED, each stretched to its device width.
int rasterOffset(int o, int size, int distance, const TLEDMATRIX::DeviceAxis &axis)
{
    // o lies in [0, pitch). Example: LED 3, gap 1 at scale 1.5 gives device LED 5 and gap 1; o = 3
    // maps to 1 + (3 - 1) * 3 / 5 = 2. With a gap of 0 this branch is never taken, so there is no
    // division by zero.
    if (o < axis.gap)
        return o * distance / axis.gap;
    return distance + (o - axis.gap) * size / axis.led;
}

} // namespace

TLEDMATRIX::TLEDMATRIX(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted from the screen raster; nothing behind needs erasing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Tracking delivers moves without a pressed button, which the hint and the owner's
    // cursor-shape handling need.
    setMouseTracking(true);
    // StrongFocus lets Tab and clicks give the control the keyboard cursor.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("LED-Matrix")); // the owners name what it shows

    // Both update and repaint requests also refresh the accessible description (see
    // RefreshDescription).
    connect(&m_core, &LedMatrix::updateRequested, this, qOverload<>(&QWidget::update));
    connect(&m_core, &LedMatrix::paintRequested, this, qOverload<>(&QWidget::repaint));
    connect(&m_core, &LedMatrix::updateRequested, this, &TLEDMATRIX::RefreshDescription);
    connect(&m_core, &LedMatrix::paintRequested, this, &TLEDMATRIX::RefreshDescription);
    connect(&m_core, &LedMatrix::sizeChanged, this, &TLEDMATRIX::applySize);
    connect(&m_core, &LedMatrix::cursorChanged, this, &TLEDMATRIX::applyCursor);
    connect(&m_core, &LedMatrix::hintChanged, this, &TLEDMATRIX::applyHint);

    // Lays out and sizes the control before its first show, with the core's starting cursor.
    applySize();
    applyCursor(m_core.Cursor());
}

TLEDMATRIX::~TLEDMATRIX() = default;

QSize TLEDMATRIX::sizeHint() const
{
    // At scale 1 the control is the core's size. Otherwise it is the device image in logical
    // pixels, rounded up: 61 device pixels at 1.5 give 41. The 1e-6 keeps an exact quotient such
    // as 60 / 1.5 from becoming 41 through floating-point error.
    if (m_shown.isNull() || isUnitScale(m_dpr))
        return QSize(m_core.Width(), m_core.Height());
    // Whole logical pixels that cover the device image.
    return QSize(int(std::ceil(m_shown.width() / m_dpr - 1e-6)), int(std::ceil(m_shown.height() / m_dpr - 1e-6)));
}

QSize TLEDMATRIX::minimumSizeHint() const
{
    // The control is fixed to its hint, so the minimum is the same.
    return sizeHint();
}

TLEDMATRIX::DeviceAxis TLEDMATRIX::deviceAxis(int ledSize, int ledDistance, qreal dpr)
{
    // A scale of 0 or below is treated as unscaled.
    if (isUnitScale(dpr) || dpr <= 0)
        return DeviceAxis{ledSize, ledDistance};
    // The pitch follows the scaled pitch, so the matrix keeps its size on the screen;
    // within it the LED gets its scaled size and the gap the rest (at least a pixel).
    const int pitch = qMax(ledDistance > 0 ? 2 : 1, qRound((ledSize + ledDistance) * dpr));
    // No gap: the whole pitch is LED. Example: LED 3, gap 1 at 1.25 gives pitch 5, LED 4, gap 1;
    // at 1.5 gives pitch 6, LED 5, gap 1.
    if (ledDistance == 0)
        return DeviceAxis{pitch, 0};
    // The upper bound of pitch - 1 leaves the gap at least one device pixel.
    const int led = qBound(1, qRound(ledSize * dpr), pitch - 1);
    return DeviceAxis{led, pitch - led};
}

bool TLEDMATRIX::updateDeviceGeometry()
{
    const qreal dpr = devicePixelRatioF();
    const LedMatrix &c = m_core;
    // m_geomDistance starts at -1, which no core distance matches, so the first call always builds
    // the image.
    if (dpr == m_dpr && c.LEDSize() == m_geomSize && c.LEDDistance() == m_geomDistance
        && c.LEDCountX() == m_geomCountX && c.LEDCountY() == m_geomCountY)
        return false;
    m_dpr = dpr;
    m_geomSize = c.LEDSize();
    m_geomDistance = c.LEDDistance();
    m_geomCountX = c.LEDCountX();
    m_geomCountY = c.LEDCountY();
    m_axis = deviceAxis(m_geomSize, m_geomDistance, dpr);
    const int p = m_axis.pitch();
    // Width is whole pitches plus the trailing gap after the last LED: 10 LEDs at pitch 6 with gap
    // 1 give 61. The 64-bit product avoids overflow before the 65535 clamp.
    const qint64 w = qint64(p) * m_geomCountX + m_axis.gap;
    const qint64 h = qint64(p) * m_geomCountY + m_axis.gap;
    m_shown = QImage(int(qMin<qint64>(w, 65535)), int(qMin<qint64>(h, 65535)), QImage::Format_RGB32);
    m_shown.setDevicePixelRatio(dpr);
    // The image starts filled with the opaque background.
    m_shown.fill(QColor::fromRgb(c.ColorBG() | 0xFF000000u));
    // Maps each device column or row to its raster one: whole pitches times the raster pitch, plus
    // the offset inside the pitch. Example: pitch 6, raster pitch 4, device 14 gives 2 * 4 +
    // rasterOffset(2) = 9.
    auto fillMap = [this](std::vector<int> &map, int length) {
        map.resize(size_t(qMax(0, length)));
        const int p = m_axis.pitch();
        const int rp = m_geomSize + m_geomDistance;
        for (int i = 0; i < length; ++i)
            map[size_t(i)] = (i / p) * rp + rasterOffset(i % p, m_geomSize, m_geomDistance, m_axis);
    };
    // The maps are sized to the clamped image, so paintEvent indexes them only within the image.
    fillMap(m_colMap, m_shown.width());
    fillMap(m_rowMap, m_shown.height());
    return true;
}

int TLEDMATRIX::toControl(qreal logical) const
{
    // Uses the cached scale, or the live one before the first layout.
    const qreal dpr = m_dpr > 0 ? m_dpr : devicePixelRatioF();
    const int device = int(std::floor(logical * dpr));
    if (isUnitScale(dpr) || m_axis.pitch() <= 0)
        return device;
    const int p = m_axis.pitch();
    // floorDiv and floor keep positions left of or above the matrix negative. Example: device -1
    // at pitch 6 gives -4 + 3 = -1, so drags outside the matrix report pixels outside it.
    const int i = floorDiv(device, p);
    return i * (m_geomSize + m_geomDistance) + rasterOffset(device - i * p, m_geomSize, m_geomDistance, m_axis);
}

QPoint TLEDMATRIX::toControlPixel(const QPointF &pos) const
{
    return QPoint(toControl(pos.x()), toControl(pos.y()));
}

void TLEDMATRIX::applySize()
{
    updateDeviceGeometry();
    // The fixed size stops layouts from stretching the control; updateGeometry tells them of the
    // new hint.
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

void TLEDMATRIX::applyCursor(LedMatrix::CursorShape shape)
{
    // A shape not listed keeps the arrow.
    Qt::CursorShape qt = Qt::ArrowCursor;
    switch (shape) {
    case LedMatrix::CursorShape::Arrow:
        qt = Qt::ArrowCursor;
        break;
    case LedMatrix::CursorShape::SizeNWSE:
        qt = Qt::SizeFDiagCursor;
        break;
    case LedMatrix::CursorShape::SizeNESW:
        qt = Qt::SizeBDiagCursor;
        break;
    case LedMatrix::CursorShape::PointingHand:
        qt = Qt::PointingHandCursor;
        break;
    }
    setCursor(qt);
}

void TLEDMATRIX::applyHint()
{
    if (m_core.HintEnabled() && m_mouseInside && !m_core.Hint().isEmpty()) {
        // m_lastMouse stays at (-1, -1) until the first mouse event; the tip then appears at the
        // widget's centre.
        const QPoint local = m_lastMouse.x() >= 0 ? m_lastMouse : rect().center();
        QToolTip::showText(mapToGlobal(local), m_core.Hint(), this);
        m_hintShown = true;
    } else {
        hideHint();
    }
}

void TLEDMATRIX::hideHint()
{
    // Only a tip this control showed; another widget's tooltip stays.
    if (m_hintShown && QToolTip::isVisible())
        QToolTip::hideText();
    m_hintShown = false;
}

void TLEDMATRIX::paintEvent(QPaintEvent *event)
{
    // A new scale (the window went to another screen) lays the matrix out anew.
    if (updateDeviceGeometry() && size() != sizeHint())
        setFixedSize(sizeHint());
    // The core's raster is fetched anew on every paint and copied into the device image below.
    const QImage img = m_core.Paint();
    QPainter p(this);
    // Source mode copies pixels without blending them with what lies behind.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor background = QColor::fromRgb(m_core.ColorBG() | 0xFF000000u);
    const QRect r = event->rect();
    if (img.isNull() || m_shown.isNull()) {
        p.fillRect(r, background);
        return;
    }
    // Device pixels of the exposed rectangle. The raster's alpha byte carries no
    // meaning (colours keep only 24 bits); shown pixels get full alpha, or a
    // translucent window would let the desktop show through.
    const QRect dr = QRect(QPoint(int(std::floor(r.left() * m_dpr)), int(std::floor(r.top() * m_dpr))),
                           QPoint(int(std::ceil((r.right() + 1) * m_dpr)) - 1,
                                  int(std::ceil((r.bottom() + 1) * m_dpr)) - 1))
                         .intersected(m_shown.rect());
    const int maxX = img.width() - 1;
    const int maxY = img.height() - 1;
    // Only at scale 1 with equal sizes is each shown pixel its raster pixel, so the maps are
    // skipped.
    const bool identity = isUnitScale(m_dpr) && img.size() == m_shown.size();
    for (int y = dr.top(); y <= dr.bottom(); ++y) {
        // The clamp to the raster's last row or column covers a raster smaller than the laid-out
        // image.
        const quint32 *src = reinterpret_cast<const quint32 *>(img.constScanLine(identity ? y : qMin(m_rowMap[size_t(y)], maxY)));
        quint32 *out = reinterpret_cast<quint32 *>(m_shown.scanLine(y));
        if (identity) {
            for (int x = dr.left(); x <= dr.right(); ++x)
                out[x] = src[x] | 0xFF000000u;
        } else {
            for (int x = dr.left(); x <= dr.right(); ++x)
                out[x] = src[qMin(m_colMap[size_t(x)], maxX)] | 0xFF000000u;
        }
    }
    // Beyond the device image (the rounding of the last logical pixel): background,
    // under the image's last partial pixel.
    const QRect whole(0, 0, int(m_shown.width() / m_dpr), int(m_shown.height() / m_dpr));
    if (!whole.contains(r)) {
        const QRegion rest = QRegion(r).subtracted(whole);
        for (const QRect &part : rest)
            p.fillRect(part, background);
    }
    // The mark goes into the image after the copy, so each paint without focus recopies those
    // pixels from the raster and removes it.
    if (hasFocus())
        paintFocusMark(dr);
    if (!dr.isEmpty())
        p.drawImage(QPointF(dr.left() / m_dpr, dr.top() / m_dpr), m_shown, dr);
}

void TLEDMATRIX::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = toControlPixel(event->position());
    // The last position is kept in logical widget pixels, for placing the hint.
    m_lastMouse = event->position().toPoint();
    // Mouse signals carry control pixels of the core's raster, not widget pixels.
    Q_EMIT mouseDown(pos.x(), pos.y(), event->button(), event->modifiers());
    QWidget::mousePressEvent(event);
}

void TLEDMATRIX::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = toControlPixel(event->position());
    m_lastMouse = event->position().toPoint();
    m_mouseInside = true;
    Q_EMIT mouseMove(pos.x(), pos.y(), event->buttons(), event->modifiers());
    if (m_core.HintEnabled())
        applyHint();
    QWidget::mouseMoveEvent(event);
}

void TLEDMATRIX::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = toControlPixel(event->position());
    m_lastMouse = event->position().toPoint();
    Q_EMIT mouseUp(pos.x(), pos.y(), event->button(), event->modifiers());
    QWidget::mouseReleaseEvent(event);
}

void TLEDMATRIX::leaveEvent(QEvent *event)
{
    m_mouseInside = false;
    hideHint();
    QWidget::leaveEvent(event);
}

bool TLEDMATRIX::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // Enter marks the mouse inside before any move, so applyHint can show a tip.
        m_mouseInside = true;
        break;
    case QEvent::ContextMenu:
        // The platform's own menu-key event after keyPressEvent opened the menu already.
        if (m_menuKeyHandled && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
            m_menuKeyHandled = false;
            event->accept();
            return true;
        }
        break;
    case QEvent::ToolTip:
        // Hints come from the core only; no stale widget tooltip.
        if (m_core.HintEnabled() && !m_core.Hint().isEmpty())
            applyHint();
        // Always consumed, so QWidget never shows its own tooltip.
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void TLEDMATRIX::SetDescriber(std::function<QString()> describer)
{
    m_describer = std::move(describer);
    // The description is set at once, not only after the next drawing.
    RefreshDescription();
}

void TLEDMATRIX::RefreshDescription()
{
    if (!m_describer)
        return;
    const QString text = m_describer();
    // Set only when the text changes, so repaints that change nothing leave the description
    // untouched.
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

// ---- Keyboard ----------------------------------------------------------------------------------

QPoint TLEDMATRIX::KeyCell() const
{
    // The stored cell is clamped to the current LED counts, so a matrix that shrank still yields a
    // cell inside it.
    return QPoint(qBound(0, m_keyCell.x(), m_core.LEDCountX() - 1), qBound(0, m_keyCell.y(), m_core.LEDCountY() - 1));
}

void TLEDMATRIX::SetKeyCell(const QPoint &cell)
{
    m_keyCell = cell;
    // Clamping on store keeps m_keyCell itself inside: Right at the last column stays there.
    m_keyCell = KeyCell();
    update();
}

QPoint TLEDMATRIX::CellCentre(const QPoint &cell) const
{
    const QRectF device = QRectF(deviceCell(cell));
    const qreal dpr = m_dpr > 0 ? m_dpr : 1.0;
    // Device-rect centre back in logical pixels, truncated. Example: cell (2, 0) at pitch 6, gap
    // 1, LED 5 covers x 13 to 17, centre 15.5, giving x 10 at scale 1.5.
    return QPoint(int(device.center().x() / dpr), int(device.center().y() / dpr));
}

void TLEDMATRIX::paintFocusMark(const QRect &clip)
{
    // Drawn into the device image, on the LED grid's device pixels: a frame along the
    // matrix's edge, and around the cursor's LED a ring in the highlight colour right
    // next to its pixels with a white ring outside it, so it shows on lit and unlit
    // LEDs alike.
    const auto ring = [this, &clip](const QRect &r, QRgb colour) {
        // Pixels outside the clip are skipped: those outside the exposed area and those of rings
        // reaching past the image's edge.
        const auto put = [&](int x, int y) {
            if (clip.contains(x, y))
                reinterpret_cast<QRgb *>(m_shown.scanLine(y))[x] = colour;
        };
        for (int x = r.left(); x <= r.right(); ++x) {
            put(x, r.top());
            put(x, r.bottom());
        }
        for (int y = r.top() + 1; y < r.bottom(); ++y) {
            put(r.left(), y);
            put(r.right(), y);
        }
    };
    const QRgb mark = palette().color(QPalette::Highlight).rgb() | 0xFF000000u;
    // The frame lies on the image's outermost pixels.
    ring(m_shown.rect(), mark);
    const QRect led = deviceCell(KeyCell());
    // The white ring goes first; the highlight ring then lies inside it, next to the LED.
    ring(led.adjusted(-2, -2, 2, 2), qRgb(255, 255, 255));
    ring(led.adjusted(-1, -1, 1, 1), mark);
}

QRect TLEDMATRIX::deviceCell(const QPoint &cell) const
{
    const int p = m_axis.pitch();
    // Index times pitch, after the leading gap: cell 2 at pitch 6 and gap 1 starts at 13.
    return QRect(cell.x() * p + m_axis.gap, cell.y() * p + m_axis.gap, m_axis.led, m_axis.led);
}

void TLEDMATRIX::finishExtending()
{
    // Only while extending. The anchor is reset before the emit, so keyExtendFinished fires once
    // per extension.
    if (m_extendAnchor.x() < 0)
        return;
    m_extendAnchor = QPoint(-1, -1);
    Q_EMIT keyExtendFinished(KeyCell());
}

void TLEDMATRIX::openContextMenuAtKeyCell()
{
    const QPoint pos = CellCentre(KeyCell());
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, mapToGlobal(pos));
    // Sent to QWidget::event directly so the override does not drop this event when
    // m_menuKeyHandled is already set.
    QWidget::event(&menu);
}

void TLEDMATRIX::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Cleared on every key, so only a menu-key press just before arms dropping the next keyboard
    // context-menu event.
    m_menuKeyHandled = false;
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && shift)) {
        // Only the menu key arms the drop; Shift+F10 opens the menu without it.
        m_menuKeyHandled = event->key() == Qt::Key_Menu;
        openContextMenuAtKeyCell();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Auto-repeat is swallowed, so holding Space or Enter activates once.
        if (event->isAutoRepeat()) {
            event->accept();
            return;
        }
        // Any extension ends first, so keyExtendFinished comes before keyActivated.
        finishExtending();
        Q_EMIT keyActivated(KeyCell());
        event->accept();
        return;
    }
    const int step = (event->modifiers() & Qt::ControlModifier) ? 8 : 1;
    QPoint cell = KeyCell();
    switch (event->key()) {
    case Qt::Key_Left: cell.rx() -= step; break;
    case Qt::Key_Right: cell.rx() += step; break;
    case Qt::Key_Up: cell.ry() -= step; break;
    case Qt::Key_Down: cell.ry() += step; break;
    case Qt::Key_Home: cell.rx() = 0; break;
    // Home and End move only along the row.
    case Qt::Key_End: cell.rx() = m_core.LEDCountX() - 1; break;
    default:
        // Other keys, such as Tab, go to QWidget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The cell before the move becomes the anchor. Example: from (3, 2), Shift+Right twice emits
    // keyExtended((3, 2), (4, 2)), then ((3, 2), (5, 2)). keyCellMoved fires even when clamping
    // left the cell unchanged.
    const QPoint from = KeyCell();
    SetKeyCell(cell);
    Q_EMIT keyCellMoved(KeyCell());
    if (shift) {
        if (m_extendAnchor.x() < 0)
            m_extendAnchor = from;
        Q_EMIT keyExtended(m_extendAnchor, KeyCell());
    } else {
        // A move without Shift ends any extension.
        finishExtending();
    }
}

void TLEDMATRIX::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat())
        finishExtending();
    QWidget::keyReleaseEvent(event);
}

void TLEDMATRIX::focusInEvent(QFocusEvent *event)
{
    // Repaints to draw the focus mark; focusOutEvent's repaint removes it.
    update();
    QWidget::focusInEvent(event);
}

void TLEDMATRIX::focusOutEvent(QFocusEvent *event)
{
    finishExtending();
    update();
    QWidget::focusOutEvent(event);
}
