#pragma once

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// A trade plan: entry, end of the span, a level above and one below, with the zones shaded
// and the first entry and exit the chart's bars give marked.
class DrawToolLongPos : public DrawToolBase {
  public:
    explicit DrawToolLongPos(DrawToolManager& manager,
                             DrawingType type = DrawingType::eDrawingType_longPos)
        : DrawToolBase(manager, type, 2) {}
    bool addDrawPoint(std::int64_t time, double price, bool bTip = true) override;
    void loadPoint(const DrawToolInfo& record) override;
    void moveSelectPoint(std::int64_t time, double price, bool isMoveCenter = false) override;
    void onFinishedUpdatePos(bool isX) override;
    bool checkCustomSel(const QPointF& point) override;
    void paint(QPainter& canvas, const QSizeF& size) override;
    void getTargetKLine();

    std::vector<QPointF> resultPos;

  protected:
    bool isLong() const { return drawingType == DrawingType::eDrawingType_longPos; }
    void paintTexts(QPainter& canvas);
};

class DrawToolShortPos final : public DrawToolLongPos {
  public:
    explicit DrawToolShortPos(DrawToolManager& manager)
        : DrawToolLongPos(manager, DrawingType::eDrawingType_shortPos) {}
};

}  // namespace quillon
