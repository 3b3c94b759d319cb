// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapeditor/imagecolorwidget.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

ImageColorWidget::ImageColorWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageColor"));
    setMinimumSize(160, 120);
    // Without tracking, move events arrive only while a button is held, so a drag is the only
    // thing the move handler sees.
    setMouseTracking(false);
}

void ImageColorWidget::SetPicture(const QImage &picture)
{
    m_picture = picture;
    // LED rasters carry no alpha: shown opaque.
    m_view = picture;
    // Only ARGB32 is relabelled as RGB32 in place, so its alpha bytes are ignored when painted;
    // m_picture keeps the original, and other formats are painted as they are.
    if (m_view.format() == QImage::Format_ARGB32)
        m_view.reinterpretAsFormat(QImage::Format_RGB32);
    // A new picture ends any drag in progress, so a stale anchor cannot move the rectangle.
    m_dragging = false;
    update();
}

void ImageColorWidget::SetImportRect(const QRectF &rect)
{
    m_rect = rect;
    update();
    Q_EMIT importRectChanged();
}

double ImageColorWidget::Scale() const
{
    if (m_picture.isNull() || width() < 1 || height() < 1)
        return 1.0;
    // Example: a 320x240 view and a 640x360 picture give min(0.5, 0.667) = 0.5, so the picture
    // fills the width and leaves a strip below it, since it is painted from the top-left corner.
    return qMin(double(width()) / m_picture.width(), double(height()) / m_picture.height());
}

QPoint ImageColorWidget::toPicture(const QPointF &pos) const
{
    const double s = Scale();
    // The picture pixel the position lies in (floor, not the nearest corner; the
    // small allowance keeps a pixel's own edge in it despite the division).
    return QPoint(int(std::floor(pos.x() / s + 1e-9)), int(std::floor(pos.y() / s + 1e-9)));
}

QRectF ImageColorWidget::viewRect() const
{
    const double s = Scale();
    // No offset is added because the picture is painted from the origin; only the scale maps
    // picture pixels to view pixels.
    return QRectF(m_rect.left() * s, m_rect.top() * s, m_rect.width() * s, m_rect.height() * s);
}

void ImageColorWidget::ImageColorMouseDown(const QPointF &pos)
{
    if (m_picture.isNull())
        return;
    m_anchor = toPicture(pos);
    m_dragging = true;
    // A press inside the rectangle keeps it and only sets the anchor for the drag; a press outside
    // moves its top-left corner to the pressed pixel, with the size rounded to whole pixels.
    if (!viewRect().contains(pos)) {
        const QRectF r(m_anchor, QSizeF(std::round(m_rect.width()), std::round(m_rect.height())));
        SetImportRect(r);
    }
}

void ImageColorWidget::ImageColorMouseMove(const QPointF &pos)
{
    if (!m_dragging || !viewRect().contains(pos))
        return;
    const QPoint p = toPicture(pos);
    // Moves within the same picture pixel change nothing. Example: anchor (10,5) and the pointer
    // reaching pixel (12,5) give d = (2,0), so the rectangle shifts two pixels right and the
    // anchor becomes (12,5).
    if (p == m_anchor)
        return;
    const QPoint d = p - m_anchor;
    m_anchor = p;
    SetImportRect(m_rect.translated(d));
}

void ImageColorWidget::ImageColorMouseUp()
{
    m_dragging = false;
}

void ImageColorWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (m_picture.isNull())
        return;
    const double s = Scale();
    p.drawImage(QRectF(0, 0, m_picture.width() * s, m_picture.height() * s), m_view);
    p.setPen(QPen(QColor(0xFF, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    const QRectF r = viewRect();
    // One is taken off each side so the 1-pixel pen stays inside the rectangle; qMax keeps
    // rectangles narrower than a view pixel from turning negative.
    p.drawRect(QRectF(r.left(), r.top(), qMax(0.0, r.width() - 1), qMax(0.0, r.height() - 1)));
}

void ImageColorWidget::mousePressEvent(QMouseEvent *event)
{
    ImageColorMouseDown(event->position());
}

void ImageColorWidget::mouseMoveEvent(QMouseEvent *event)
{
    ImageColorMouseMove(event->position());
}

void ImageColorWidget::mouseReleaseEvent(QMouseEvent *)
{
    ImageColorMouseUp();
}
