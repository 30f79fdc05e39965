#pragma once

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// The channel of the picker: a base line, its parallel at the height of a third tap, a dotted
// middle line and the band between them, with handles at the four ends and the two middles.
class DrawToolParallelLineEx final : public DrawToolBase {
  public:
    explicit DrawToolParallelLineEx(DrawToolManager& manager)
        : DrawToolBase(manager, DrawingType::eDrawingType_parallelEx, 3) {}
    bool addDrawPoint(std::int64_t time, double price, bool bTip = true) override;
    bool addMoveDrawPoint(std::int64_t time, double price) override;
    void moveSelectPoint(std::int64_t time, double price, bool isMoveCenter = false) override;
    void finish() override;
    void updatePosX(double firstX, double spacing) override;
    void updateCenterPos() override;
    bool checkCustomSel(const QPointF& point) override;
    bool checkVisible(const QSizeF& size) override;
    void paint(QPainter& canvas, const QSizeF& size) override;
    // The canvas corners inside the channel (top-left, bottom-left, bottom-right, top-right),
    // infinite where a corner lies outside.
    std::array<QPointF, 4> getDrawLinePos(const QSizeF& size) const;

  private:
    void drawDi(QPainter& canvas, const std::vector<QPointF>& polygon);
    void resetMiddles();
    std::array<QPointF, 4> quad() const;
};

}  // namespace quillon
