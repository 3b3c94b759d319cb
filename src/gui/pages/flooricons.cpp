// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/flooricons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <functional>

namespace {

// Side of the square grid that every drawing uses, in logical pixels; the engine scales it to the
// requested size, so at 32 x 32 pixels each unit is drawn 2 pixels wide.
constexpr int kSize = 16;

using Drawing = std::function<void(QPainter &, const QColor &ink)>;

/// Draws its picture (16 x 16 logical pixels) at whatever size and scale it is
/// asked for, each time in the text colour of the palette in force then: the
/// pictures follow a change of theme or palette (light on a dark theme) as soon as
/// their buttons repaint, and stay sharp on scaled screens.
class DrawnIconEngine : public QIconEngine
{
public:
    // Takes the drawing by move; each clone gets its own copy of it.
    explicit DrawnIconEngine(Drawing draw) : m_draw(std::move(draw)) {}

    // Asks for a pixmap at device-pixel size and marks it with the same ratio. For example, a 16 x
    // 16 rect on a screen with ratio 2 draws a 32 x 32 pixmap that still fills exactly the 16 x 16
    // logical rect. A painter without a device counts as ratio 1.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    // The ink is read from the application palette on every call, never stored, so each repaint
    // uses the palette in force then. Disabled mode takes the Disabled group's button text colour;
    // every other mode takes the Active one. The icon state is ignored.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette pal = QGuiApplication::palette();
        const QColor ink = pal.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                     QPalette::ButtonText);
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        // An empty size returns the transparent pixmap unpainted, because a painter cannot open on
        // an empty pixmap.
        if (size.isEmpty())
            return pm;
        QPainter p(&pm);
        // Maps the 16-unit grid onto the whole pixmap; a non-square size stretches the picture
        // rather than centring it.
        p.scale(qreal(size.width()) / kSize, qreal(size.height()) / kSize);
        m_draw(p, ink);
        // Ends the painter before the pixmap is returned, so nothing still draws into the copy
        // handed out.
        p.end();
        return pm;
    }

    // Any size can be drawn, so the requested size is returned unchanged instead of being rounded
    // to a listed size.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Only hints for callers that list sizes; pixmap() draws any size it is given.
        return {QSize(kSize, kSize), QSize(2 * kSize, 2 * kSize)};
    }
    // Copies of the QIcon, for example a changed icon on an action, each need their own engine.
    QIconEngine *clone() const override { return new DrawnIconEngine(m_draw); }
    QString key() const override { return QStringLiteral("orvdrawn"); }

private:
    Drawing m_draw;
};

// The QIcon takes ownership of the new engine.
QIcon drawn(Drawing draw)
{
    return QIcon(new DrawnIconEngine(std::move(draw)));
}

} // namespace

namespace FloorIcons {

// The 6-pixel block sits at 3 for mode 0, at (16 - 6) / 2 = 5 for mode 1, and at 16 - 3 - 6 = 7
// for mode 2, so it ends at 13, inside the frame that spans 1..14. Any other mode falls back to 3.
QIcon Alignment(int mode)
{
    return drawn([mode](QPainter &p, const QColor &ink) {
        p.setPen(QPen(ink, 1));
        p.drawRect(1, 1, kSize - 3, kSize - 3);
        const int block = 6;
        int offset = 3;
        if (mode == 1)
            offset = (kSize - block) / 2;
        else if (mode == 2)
            offset = kSize - 3 - block;
        p.fillRect(offset, offset, block, block, ink);
    });
}

QIcon RegionFrames()
{
    return drawn([](QPainter &p, const QColor &ink) {
        p.setPen(QPen(ink, 1, Qt::DashLine));
        p.drawRect(1, 1, kSize - 4, kSize - 4);
        // The corner handle is always red; unlike the frame, it does not follow the palette.
        p.fillRect(kSize - 5, kSize - 5, 4, 4, Qt::red);
    });
}

QIcon BitmapTool(Picture picture, bool edit)
{
    return drawn([picture, edit](QPainter &p, const QColor &ink) { drawBitmapTool(p, ink, picture, edit); });
}

// Antialiased with a 1.2-wide pen, on the same 16-unit grid. The arrow lambda draws an up arrow
// with its tip at 1.5 and the shaft from the base at 6.5 down to 14.5; a down arrow is mirrored,
// with its tip at 14.5 and the shaft from 1.5 to its base at 9.5. The head is filled in the
// current pen colour.
void drawBitmapTool(QPainter &p, const QColor &ink, Picture picture, bool edit)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPen pen(ink, 1.2);
    p.setPen(pen);
    const auto arrow = [&p](qreal x, bool up) {
        QPainterPath head;
        const qreal tip = up ? 1.5 : 14.5;
        const qreal base = up ? 6.5 : 9.5;
        head.moveTo(x, tip);
        head.lineTo(x - 3.5, base);
        head.lineTo(x + 3.5, base);
        head.closeSubpath();
        p.fillPath(head, p.pen().color());
        p.drawLine(QPointF(x, up ? base : 1.5), QPointF(x, up ? 14.5 : base));
    };
    switch (picture) {
    case Picture::Clock:
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
        p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
        break;
    case Picture::Arrows:
        arrow(4.5, true);
        arrow(11.5, false);
        break;
    case Picture::Logo:
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        // From here on, shapes are filled in the ink, so both the circle and the small square are
        // solid; the brush stays set only within this painter.
        p.setBrush(ink);
        p.drawEllipse(QRectF(4, 5.5, 5, 5));
        p.drawRect(QRectF(9.5, 6.5, 3, 3));
        break;
    case Picture::FloorBitmap:
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        for (qreal y : {4.5, 8.0, 11.5})
            p.drawLine(QPointF(2.5, y), QPointF(13.5, y));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        break;
    case Picture::OppositeArrow:
        arrow(5.5, true);
        // The dashed link between the two arrows is always dark grey; the pen is then reset so
        // that the second arrow is drawn in the ink again.
        p.setPen(QPen(Qt::darkGray, 1.2, Qt::DashLine));
        p.drawLine(QPointF(8, 8), QPointF(14, 8));
        p.setPen(pen);
        arrow(12, false);
        break;
    }
    // Drawn after the picture so the pencil lies on top of it.
    if (edit) {
        // A pencil from the bottom-right corner.
        p.setPen(QPen(QColor(0xC0, 0x40, 0x00), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 9), QPointF(10, 14));
        p.setPen(QPen(ink, 1));
        p.drawPoint(QPointF(9.5, 14.5));
    }
}

} // namespace FloorIcons
