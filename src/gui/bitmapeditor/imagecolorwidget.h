// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

/// The picture view of the page "Bitmap-Datei" (ImageColor): the loaded picture scaled
/// to fit, from the top-left corner, with the red import rectangle on top. The
/// rectangle is kept in picture pixels; a press jumps it there (unless on it), a drag
/// moves it by whole pixels. Every change of the rectangle is announced, so the target
/// follows it while it is dragged.
class ImageColorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageColorWidget(QWidget *parent = nullptr);

    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    void SetImportRect(const QRectF &rect);
    const QRectF &ImportRect() const { return m_rect; }
    /// View pixels per picture pixel: the smaller of the two ratios (1 without picture).
    double Scale() const;
    bool ImportDragging() const { return m_dragging; }
    QPoint ImportAnchor() const { return m_anchor; }

    /// The press, drag and release in view pixels (the mouse events call them).
    void ImageColorMouseDown(const QPointF &pos);
    void ImageColorMouseMove(const QPointF &pos);
    void ImageColorMouseUp();

Q_SIGNALS:
    void importRectChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint toPicture(const QPointF &pos) const;
    QRectF viewRect() const;

    QImage m_picture;
    QImage m_view; ///< m_picture as painted
    QRectF m_rect;
    bool m_dragging = false;
    QPoint m_anchor;
};
