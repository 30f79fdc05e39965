#include "app/UI/common/images/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quillon {

void paintMaterialIcon(QPainter& painter, MaterialIcon icon, const QRectF& box,
                       const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24, box.height() / 24);
    QPen pen(color, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    switch (icon) {
        case MaterialIcon::brokenImage: {
            // A picture frame torn along a zigzag.
            const QPolygonF pieces[] = {
                QPolygonF(
                    {{3, 13.5}, {3, 3}, {21, 3}, {21, 11}, {18, 8}, {14, 12}, {10, 8}, {6, 12}}),
                QPolygonF({{3, 16.5},
                           {6, 15},
                           {10, 11},
                           {14, 15},
                           {18, 11},
                           {21, 14},
                           {21, 21},
                           {3, 21}}),
            };
            for (const QPolygonF& piece : pieces) {
                QPainterPath path;
                path.addPolygon(piece);
                path.closeSubpath();
                painter.fillPath(path, color);
            }
            break;
        }
        case MaterialIcon::autorenew: {
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const QRectF ring(5, 5, 14, 14);
            painter.drawArc(ring, 100 * 16, 150 * 16);
            painter.drawArc(ring, 280 * 16, 150 * 16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPolygon(QPolygonF({QPointF(9, 1.5), QPointF(14, 5), QPointF(9, 8.5)}));
            painter.drawPolygon(QPolygonF({QPointF(15, 15.5), QPointF(10, 19), QPointF(15, 22.5)}));
            break;
        }
        case MaterialIcon::done:
            painter.setPen(pen);
            painter.drawPolyline(
                QPolygonF({QPointF(4.5, 12.5), QPointF(9, 17), QPointF(19.5, 6.5)}));
            break;
        case MaterialIcon::close:
            painter.setPen(pen);
            painter.drawLine(QPointF(6, 6), QPointF(18, 18));
            painter.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
    }
    painter.restore();
}

}  // namespace quillon
