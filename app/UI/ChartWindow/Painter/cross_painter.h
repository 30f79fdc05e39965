#pragma once

#include <QPointF>
#include <QRectF>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/trading/draw_condition_orders.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "engine/async/stream.h"

class QPainter;
class QSizeF;

namespace quillon {

class KLineParse;
class ChartViewport;
class STWarn;

// One drawn alert line.
struct WarnItem {
    // x where the price text starts, y of the line.
    QPointF ptLabel;
    std::int64_t iWarnID = 0;
    std::string strCodeMarket;
};

// One drawn condition-order line.
struct ConditionItem {
    std::string strOrderID;
};

enum class DrawConditionTag {
    DrawConditionTag_IconDelete,
    DrawConditionTag_IconDrag,
    DrawConditionTag_IconLock,
    DrawConditionTag_IconUnLock,
    DrawConditionTag_Icon,
    DrawConditionTag_Text,
};

// The topmost layer of a chart's candle canvas: the crosshair with its price label and
// add-alert button, the instrument's alert lines with their buttons, the condition-order lines
// and the draw-line order being placed; and the pointer actions on them.
//
// A dragged alert line shows its new price here only: the alert list keeps the price the
// gateway holds until the gateway answers the change, so a refused change snaps back.
class KLineCrossPainter {
  public:
    explicit KLineCrossPainter(KLineParse& chart);
    ~KLineCrossPainter();

    void paint(QPainter& painter, const QSizeF& size);
    void onTap(QPointF p);
    void onTapUp(QPointF p);
    void onMoveUpdate(QPointF p);

    bool onHitTest() const;
    int onHitTestWarn() const;
    bool onHitTestConditionBtn() const;
    bool onHitTestIndicatorResize() const;
    bool onHitTestAutoScale() const;

    // What the last paint drew.
    const std::vector<WarnItem>& warnItems() const { return vtWarnItem; }
    const std::vector<QRectF>& warnButtons() const { return vtWarnBtnRect; }
    const std::vector<ConditionItem>& conditionItems() const { return vtConditionItem; }
    const std::optional<QRectF>& conditionRect(DrawConditionTag tag) const {
        return mapConditionRect[static_cast<std::size_t>(tag)];
    }
    const QRectF& addWarnRect() const { return rcAddWarn; }
    // The crosshair's price label: its box and price; none when not drawn.
    const std::optional<QRectF>& crossLabel() const { return crossLabel_; }
    double crossPrice() const { return fCrossPrice; }
    bool drawCondition() const { return bDrawCondition; }
    bool crossLinesDrawn() const { return crossLines_; }
    int hoverWarn() const { return iHoverWarn; }
    int hoverCondition() const { return iHoverCondition; }
    double dragConditionPrice() const { return fDragConditionPrice; }
    // The price an alert line shows in place of its stored one: while dragged, and after the
    // drop until the gateway answered.
    std::optional<double> shownWarnPrice(std::int64_t warnId) const;

  private:
    struct WarnOverride {
        std::int64_t id = 0;
        double price = 0;
    };

    ChartViewport* view() const;
    void paintWarn(QPainter& painter, const QSizeF& size);
    void paintWarnOperate(QPainter& painter, const WarnItem& item);
    void paintDrawCondition2(QPainter& painter, const QSizeF& size);
    void paintCross(QPainter& painter, const QSizeF& size);
    void paintDrawCondition(QPainter& painter, const QSizeF& size,
                            const FutuDrawConditionData& pending, double y);
    // The orange price label of a condition line; answers the anchor of its text.
    QPointF paintConditionLabel(QPainter& painter, const QSizeF& size, double price, double y);
    // The order text box with its right edge at `right`; answers its width.
    double paintDrawConditionData(QPainter& painter, const FutuDrawConditionData& order,
                                  double right, double y);
    void paintGlyph(QPainter& painter, char32_t code, QColor color, QPointF at) const;
    std::string conditionText(const FutuDrawConditionData& order, double price) const;
    double lastPrice() const;
    void endPending();

    KLineParse& chart_;
    QRectF rcAddWarn;
    std::vector<QRectF> vtWarnBtnRect;
    int iHoverWarn = 0;
    double fCrossPrice = 0;
    std::vector<WarnItem> vtWarnItem;
    int iHoverCondition = -1;
    int iDragCondition = -1;
    bool bDrawCondition = false;
    std::array<std::optional<QRectF>, 6> mapConditionRect{};
    std::vector<ConditionItem> vtConditionItem;
    std::vector<FutuDrawConditionData> conditions_;
    double fDragConditionPrice = -1;
    std::optional<QRectF> crossLabel_;
    bool crossLines_ = false;
    std::optional<WarnOverride> dragWarn_;
    std::optional<WarnOverride> pendingWarn_;

    TextCache small_;
    TextCache default_;
    TextCache hanSans_;
    DashedLine warnDash_{5, 2.5};
    engine::Subscription warnResult_;
    engine::Subscription warnChange_;
};

}  // namespace quillon
