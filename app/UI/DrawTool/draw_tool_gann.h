#pragma once

#include "app/UI/DrawTool/draw_tool_shapes.h"

namespace quillon {

// Nine rays from anchor 0 at fixed proportions of the vector to anchor 1, with tinted bands.
class DrawToolGannFan final : public DrawToolRect {
  public:
    explicit DrawToolGannFan(DrawToolManager& manager)
        : DrawToolRect(manager, DrawingType::eDrawingType_GannFan) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    // The drawn segment of one ray; returns its index in rayStarts and rayEnds.
    int resetPos(QPointF origin, QPointF far, const QRectF& canvasRect);

    std::vector<QPointF> rayStarts;
    std::vector<QPointF> rayEnds;
    bool isOriginOut = true;
    bool isSortByX = true;
    int isForward = 1;
};

}  // namespace quillon
