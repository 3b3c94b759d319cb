// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fontitemdelegate.h"

#include <QPainter>
#include <QPalette>

// The delegate takes the given parent as its owner; SetWidgets passes the list itself, so each
// list's delegate goes with that list.
FontItemDelegate::FontItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QPixmap FontItemDelegate::ImageListFont(int index)
{
    // Both symbols are painted once, on the first call, and then kept for the rest of the program
    // as a function-local static.
    static const QPixmap images[2] = {
        [] {
            // Any other font: a small sheet with a folded corner.
            QPixmap pm(ImageSize, ImageSize);
            // The fill leaves every pixel outside the drawn shapes transparent, so the highlight
            // or base colour of the row shows around the symbol.
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setPen(QColor(0x60, 0x60, 0x60));
            p.setBrush(Qt::white);
            // The outline leaves out the top right corner from (8,1) to (10,3); the two lines
            // below draw the fold inside that cut.
            p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(8, 1), QPoint(10, 3), QPoint(10, 11), QPoint(2, 11)}));
            p.drawLine(8, 1, 8, 3);
            p.drawLine(8, 3, 10, 3);
            return pm;
        }(),
        [] {
            // A TrueType font: two overlapping "T" marks.
            QPixmap pm(ImageSize, ImageSize);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.fillRect(0, 1, 8, 2, QColor(0x80, 0x80, 0x80));
            p.fillRect(3, 1, 2, 9, QColor(0x80, 0x80, 0x80));
            // The black "T" is drawn after the grey one, 5 pixels right and 3 down, so it lies
            // over it where they cross.
            p.fillRect(5, 4, 8, 2, QColor(0x00, 0x00, 0x00));
            p.fillRect(8, 4, 2, 9, QColor(0x00, 0x00, 0x00));
            return pm;
        }(),
    };
    // Only 1 picks the TrueType symbol; 0, negative numbers and anything above 1 all give the
    // plain sheet.
    return images[index == 1 ? 1 : 0];
}

void FontItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    // Saving and restoring keeps the pen and font set here from carrying over to the next entry
    // the view paints.
    painter->save();
    painter->fillRect(r, selected ? pal.highlight() : pal.base());
    const QPixmap image = ImageListFont(index.data(TrueTypeRole).toBool() ? 1 : 0);
    // The symbol is centred vertically: in a 16-pixel row with the 13-pixel symbol the offset is
    // (16 - 13) / 2 = 1.
    painter->drawPixmap(r.left() + ImageLeft, r.top() + (r.height() - ImageSize) / 2, image);
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter->setFont(option.font);
    // qMax keeps the width at zero instead of negative when the row is narrower than TextLeft.
    const QRect textRect(r.left() + TextLeft, r.top(), qMax(0, r.width() - TextLeft), r.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize FontItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // The width is at least TextLeft plus the name's advance, so the name fits beside the symbol;
    // the height is always ItemHeight, whatever the base hint says.
    return QSize(qMax(base.width(), TextLeft + option.fontMetrics.horizontalAdvance(index.data().toString())),
                 ItemHeight);
}
