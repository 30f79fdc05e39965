#pragma once

#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

struct KLineNode;

// A value in fixed-point notation with the given decimals.
std::string fixedText(double value, int decimals);
// The caption of the gain at the close: the table's text, its "&&" read as one "&" as a label
// shows it, since the box paints the text itself.
QString closeGainCaption();
// The colour at another alpha.
QColor withAlpha(QColor color, int alpha);

// Where a plan would have been entered and left: the first bar of the span whose range holds
// the entry price, then from that bar on the first whose high reaches the upper level or whose
// low reaches the lower one; the span's last bar at its close when none does.
struct PlanOutcome {
    std::size_t entryBar = 0;
    std::size_t exitBar = 0;
    double exitPrice = 0;
};
// The span runs over the bar indexes from `first` to `last` (either order), clamped to the bars.
std::optional<PlanOutcome> scanPlan(const std::vector<KLineNode>& bars, std::int64_t first,
                                    std::int64_t last, double entry, double upper, double lower);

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
