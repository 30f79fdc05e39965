#pragma once

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// The rectangle spanned by two anchors; the base of the two-point kinds.
class DrawToolRect : public DrawToolBase {
  public:
    DrawToolRect(DrawToolManager& manager, DrawingType type = DrawingType::eDrawingType_rect)
        : DrawToolBase(manager, type, 2) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkCustomSel(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;

  protected:
    bool hasTwoPoints() const { return points.size() == 2; }
    QRectF spanned() const;
    void paintHandles(QPainter& canvas);
};

class DrawToolNoSideRect : public DrawToolRect {
  public:
    explicit DrawToolNoSideRect(DrawToolManager& manager)
        : DrawToolRect(manager, DrawingType::eDrawingType_NoSideRect) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
};

// A price level across the chart with its price label.
class DrawToolHorizontalLine : public DrawToolBase {
  public:
    explicit DrawToolHorizontalLine(DrawToolManager& manager,
                                    DrawingType type = DrawingType::eDrawingType_HorizontalLine)
        : DrawToolBase(manager, type, 1) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkForSelect(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;

  protected:
    void grab(const QPointF& point);
};

// A bar time across the whole height.
class DrawToolVerticalLine : public DrawToolHorizontalLine {
  public:
    explicit DrawToolVerticalLine(DrawToolManager& manager)
        : DrawToolHorizontalLine(manager, DrawingType::eDrawingType_VerticalLine) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkForSelect(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;
};

// From the first point through the second to the edge of the chart.
class DrawToolRay : public DrawToolRect {
  public:
    explicit DrawToolRay(DrawToolManager& manager)
        : DrawToolRect(manager, DrawingType::eDrawingType_ray) {
        isExtend = true;
    }
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkCustomSel(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override { return DrawToolBase::checkVisible(size); }
    // A point on the ray beyond the canvas, finite in every direction.
    static QPointF farPoint(QPointF p0, QPointF p1, const QSizeF& size);
};

// A segment with an arrow head at the second point.
class DrawToolArrowLine : public DrawToolRect {
  public:
    explicit DrawToolArrowLine(DrawToolManager& manager)
        : DrawToolRect(manager, DrawingType::eDrawingType_arrow) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
};

}  // namespace quillon
