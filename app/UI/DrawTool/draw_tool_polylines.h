#pragma once

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// Two lines placed symmetrically about the base line of anchors 0 and 1, at the height of
// anchor 2.
class DrawToolParallelLine final : public DrawToolBase {
  public:
    explicit DrawToolParallelLine(DrawToolManager& manager)
        : DrawToolBase(manager, DrawingType::eDrawingType_parallel, 3) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkCustomSel(const QPointF& point) override;
    void updatePosX(double firstX, double spacing) override;
    bool addDrawPoint(std::int64_t time, double price, bool bTip = true) override;
    void finish() override;

    std::vector<QPointF> channelCorners;
};

// An open chain of up to 24 anchors.
class DrawToolPolyLine : public DrawToolBase {
  public:
    static constexpr int kMaxPoints = 24;

    explicit DrawToolPolyLine(DrawToolManager& manager,
                              DrawingType type = DrawingType::eDrawingType_polygonalLine)
        : DrawToolBase(manager, type, 2) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool addDrawPoint(std::int64_t time, double price, bool bTip = true) override;
    void finish() override;
    void onDoubleTap2() override;

  protected:
    QPainterPath chain() const;
    void paintHandles(QPainter& canvas);
};

// The chain closed and filled once it is finished.
class DrawToolPolygon final : public DrawToolPolyLine {
  public:
    explicit DrawToolPolygon(DrawToolManager& manager)
        : DrawToolPolyLine(manager, DrawingType::eDrawingType_polygon) {}
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool checkCustomSel(const QPointF& point) override;
    bool checkForSelectFinish(const QPointF& point) override;
};

}  // namespace quillon
