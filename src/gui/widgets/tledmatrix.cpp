// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/tledmatrix.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

TLEDMATRIX::TLEDMATRIX(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted from the screen raster; nothing behind needs erasing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("LED-Matrix")); // the owners name what it shows

    connect(&m_core, &LedMatrix::updateRequested, this, qOverload<>(&QWidget::update));
    connect(&m_core, &LedMatrix::paintRequested, this, qOverload<>(&QWidget::repaint));
    connect(&m_core, &LedMatrix::updateRequested, this, &TLEDMATRIX::RefreshDescription);
    connect(&m_core, &LedMatrix::paintRequested, this, &TLEDMATRIX::RefreshDescription);
    connect(&m_core, &LedMatrix::sizeChanged, this, &TLEDMATRIX::applySize);
    connect(&m_core, &LedMatrix::cursorChanged, this, &TLEDMATRIX::applyCursor);
    connect(&m_core, &LedMatrix::hintChanged, this, &TLEDMATRIX::applyHint);

    applySize(m_core.Width(), m_core.Height());
    applyCursor(m_core.Cursor());
}

TLEDMATRIX::~TLEDMATRIX() = default;

QSize TLEDMATRIX::sizeHint() const
{
    return QSize(m_core.Width(), m_core.Height());
}

QSize TLEDMATRIX::minimumSizeHint() const
{
    return sizeHint();
}

void TLEDMATRIX::applySize(int width, int height)
{
    setFixedSize(width, height);
    updateGeometry();
    update();
}

void TLEDMATRIX::applyCursor(LedMatrix::CursorShape shape)
{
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
    // The raster's alpha carries no meaning (colours keep only 24 bits): show it as RGB32.
    QImage img = m_core.Paint();
    if (img.format() == QImage::Format_ARGB32)
        img.reinterpretAsFormat(QImage::Format_RGB32);
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), img, r);
    // Outside the raster (only while a new size is on its way): background colour.
    const QRect shown(0, 0, img.width(), img.height());
    if (!shown.contains(r)) {
        const QRegion rest = QRegion(r).subtracted(shown);
        for (const QRect &part : rest)
            p.fillRect(part, QColor::fromRgb(m_core.ColorBG() | 0xFF000000u));
    }
    if (hasFocus())
        paintFocusMark(p);
}

void TLEDMATRIX::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_lastMouse = pos;
    Q_EMIT mouseDown(pos.x(), pos.y(), event->button(), event->modifiers());
    QWidget::mousePressEvent(event);
}

void TLEDMATRIX::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_lastMouse = pos;
    m_mouseInside = true;
    Q_EMIT mouseMove(pos.x(), pos.y(), event->buttons(), event->modifiers());
    if (m_core.HintEnabled())
        applyHint();
    QWidget::mouseMoveEvent(event);
}

void TLEDMATRIX::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_lastMouse = pos;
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
    RefreshDescription();
}

void TLEDMATRIX::RefreshDescription()
{
    if (!m_describer)
        return;
    const QString text = m_describer();
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

// ---- Keyboard ----------------------------------------------------------------------------------

QPoint TLEDMATRIX::KeyCell() const
{
    return QPoint(qBound(0, m_keyCell.x(), m_core.LEDCountX() - 1), qBound(0, m_keyCell.y(), m_core.LEDCountY() - 1));
}

void TLEDMATRIX::SetKeyCell(const QPoint &cell)
{
    m_keyCell = cell;
    m_keyCell = KeyCell();
    update();
}

QPoint TLEDMATRIX::CellCentre(const QPoint &cell) const
{
    const int pitch = m_core.LEDSize() + m_core.LEDDistance();
    return QPoint(m_core.LEDDistance() + cell.x() * pitch + m_core.LEDSize() / 2,
                  m_core.LEDDistance() + cell.y() * pitch + m_core.LEDSize() / 2);
}

void TLEDMATRIX::paintFocusMark(QPainter &p) const
{
    // A frame in the gap around the LEDs and a box around the cursor's LED, in the
    // highlight colour and its opposite, so it shows on lit and unlit LEDs alike.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(Qt::NoBrush);
    const QColor mark = palette().color(QPalette::Highlight);
    p.setPen(QPen(mark, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const int pitch = m_core.LEDSize() + m_core.LEDDistance();
    const QPoint cell = KeyCell();
    const QRect led(m_core.LEDDistance() + cell.x() * pitch, m_core.LEDDistance() + cell.y() * pitch,
                    m_core.LEDSize(), m_core.LEDSize());
    const QRect box = led.adjusted(-1, -1, 0, 0);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(box.adjusted(-1, -1, 1, 1));
    p.setPen(QPen(mark, 1, Qt::SolidLine));
    p.drawRect(box);
}

void TLEDMATRIX::finishExtending()
{
    if (m_extendAnchor.x() < 0)
        return;
    m_extendAnchor = QPoint(-1, -1);
    Q_EMIT keyExtendFinished(KeyCell());
}

void TLEDMATRIX::openContextMenuAtKeyCell()
{
    const QPoint pos = CellCentre(KeyCell());
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, mapToGlobal(pos));
    QWidget::event(&menu);
}

void TLEDMATRIX::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    m_menuKeyHandled = false;
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && shift)) {
        m_menuKeyHandled = event->key() == Qt::Key_Menu;
        openContextMenuAtKeyCell();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->isAutoRepeat()) {
            event->accept();
            return;
        }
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
    case Qt::Key_End: cell.rx() = m_core.LEDCountX() - 1; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const QPoint from = KeyCell();
    SetKeyCell(cell);
    Q_EMIT keyCellMoved(KeyCell());
    if (shift) {
        if (m_extendAnchor.x() < 0)
            m_extendAnchor = from;
        Q_EMIT keyExtended(m_extendAnchor, KeyCell());
    } else {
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
    update();
    QWidget::focusInEvent(event);
}

void TLEDMATRIX::focusOutEvent(QFocusEvent *event)
{
    finishExtending();
    update();
    QWidget::focusOutEvent(event);
}
