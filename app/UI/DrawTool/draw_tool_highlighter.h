/*
 * Declares a stroke drawing that is fed by drag events rather than by placed points, and that
 * switches between following the chart and staying fixed on the canvas.
 */
#pragma once

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// One point of a free-hand stroke.
struct CMPoint {
    QPointF pos;
    TouchType type = TouchType::move;
};

// Free-hand strokes kept as offsets from one anchor; lives in memory only.
class DrawToolHighlighter final : public DrawToolBase {
  public:
    explicit DrawToolHighlighter(DrawToolManager& manager);
    void paint(QPainter& canvas, const QSizeF& size) override;
    bool addDrawPoint(std::int64_t time, double price, bool bTip = true) override;
    bool onDragCall(std::int64_t time, double price, const QPointF& position,
                    TouchType tag = TouchType::move) override;
    bool isFinished() const override { return isFinish; }
    void finish() override;
    void removeCall() override;
    bool checkCenterPoint(const QPointF& point) override;
    void updateCenterPos() override;
    void updatePosX(double firstX, double spacing) override;
    void updatePosY(double scaleY, double bottomOffset, double lowestPrice, double height) override;
    std::optional<std::vector<std::uint8_t>> saveHistoryCall() override;
    int loadHistoryCall(std::span<const std::uint8_t> snapshot) override;
    void afterRecover() override;
    void changeArPos(const QSizeF& size);
    void updateDrawPoint();

    // Chart scale taken at construction and not refreshed by the position updates.
    double fCKLineSpaceX;
    double fCScaleY;
    double fCMinValue;
    // The anchor as fractions of the canvas size; empty until a paint with an anchor and a
    // non-empty canvas.
    std::optional<QPointF> arPos;
    std::optional<QSizeF> arSize;
    std::vector<CMPoint> strokePoints;
    // Distance of the stroke point at the same index from the anchor; updateDrawPoint() adds
    // centerPos to it.
    std::vector<QPointF> strokeOffsets;
    // Holds the anchor between loadHistoryCall() and afterRecover().
    DrawPoint historyPoint;

  private:
    void lockChart(bool locked);
};

}  // namespace quillon
