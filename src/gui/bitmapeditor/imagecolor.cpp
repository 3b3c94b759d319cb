// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapeditor/imagecolor.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TImageColor::TImageColor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageColor"));
    setMinimumSize(160, 120);
    setMouseTracking(false);
}

// The original is kept for the import, and the view copy is shown; setting a picture ends any drag
// in progress.
void TImageColor::SetPicture(const QImage &picture)
{
    m_picture = picture;
    // LED rasters carry no alpha: shown opaque.
    m_view = picture;
    // ARGB32 and RGB32 share a pixel layout, so changing the format without converting makes the
    // alpha byte ignored and the picture shows opaque.
    if (m_view.format() == QImage::Format_ARGB32)
        m_view.reinterpretAsFormat(QImage::Format_RGB32);
    m_dragging = false;
    update();
}

void TImageColor::SetImportRect(const QRectF &rect)
{
    m_rect = rect;
    update();
    Q_EMIT importRectChanged();
}

double TImageColor::Scale() const
{
    // The factor fits the whole picture and keeps its aspect ratio; for example, a 320x240 widget
    // showing a 640x240 picture gives min(0.5, 1) = 0.5, and 1.0 is used with no picture or a
    // zero-sized widget.
    if (m_picture.isNull() || width() < 1 || height() < 1)
        return 1.0;
    return qMin(double(width()) / m_picture.width(), double(height()) / m_picture.height());
}

QPoint TImageColor::toPicture(const QPointF &pos) const
{
    const double s = Scale();
    // The picture pixel the position lies in (floor, not the nearest corner; the
    // small allowance keeps a pixel's own edge in it despite the division).
    return QPoint(int(std::floor(pos.x() / s + 1e-9)), int(std::floor(pos.y() / s + 1e-9)));
}

QRectF TImageColor::viewRect() const
{
    const double s = Scale();
    // The import rectangle in widget coordinates, at the same scale as the drawn picture.
    return QRectF(m_rect.left() * s, m_rect.top() * s, m_rect.width() * s, m_rect.height() * s);
}

void TImageColor::ImageColorMouseDown(const QPointF &pos)
{
    if (m_picture.isNull())
        return;
    // A press outside the frame moves the rectangle so that its top-left corner lies on the
    // pressed pixel, keeping its size rounded; a press inside only starts dragging from that
    // pixel.
    m_anchor = toPicture(pos);
    m_dragging = true;
    if (!viewRect().contains(pos)) {
        const QRectF r(m_anchor, QSizeF(std::round(m_rect.width()), std::round(m_rect.height())));
        SetImportRect(r);
    }
}

void TImageColor::ImageColorMouseMove(const QPointF &pos)
{
    // Only whole-pixel steps move the rectangle, and only while the pointer stays inside it; the
    // anchor advances with each step, so the steps add up.
    if (!m_dragging || !viewRect().contains(pos))
        return;
    const QPoint p = toPicture(pos);
    if (p == m_anchor)
        return;
    const QPoint d = p - m_anchor;
    m_anchor = p;
    SetImportRect(m_rect.translated(d));
}

void TImageColor::ImageColorMouseUp()
{
    m_dragging = false;
}

void TImageColor::paintEvent(QPaintEvent *)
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
    // Subtracting one pixel keeps the 1-pixel red pen inside the rectangle's area, and a width
    // below one is drawn as zero.
    p.drawRect(QRectF(r.left(), r.top(), qMax(0.0, r.width() - 1), qMax(0.0, r.height() - 1)));
}

void TImageColor::mousePressEvent(QMouseEvent *event)
{
    ImageColorMouseDown(event->position());
}

void TImageColor::mouseMoveEvent(QMouseEvent *event)
{
    ImageColorMouseMove(event->position());
}

void TImageColor::mouseReleaseEvent(QMouseEvent *)
{
    ImageColorMouseUp();
}
