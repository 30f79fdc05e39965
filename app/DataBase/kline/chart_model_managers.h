#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class QPainter;
class QPointF;
class QSizeF;

namespace quillon {

class KLineParse;
class StockInfo;
struct KLineNode;
enum class QuoteType;
enum class KLineType;

// What a chart model asks of the managers that hang on it. The indicator, drawing and
// order-marker subsystems provide the real ones; a chart built without them gets the null
// managers below, which keep only what the saved chart list needs back.
class IndicatorManagerBase {
  public:
    using Json = nlohmann::ordered_json;

    virtual ~IndicatorManagerBase() = default;
    // A new period was loaded.
    virtual void setKLineTimeType(QuoteType /*type*/) {}
    virtual void afterAddKLine(const KLineNode& /*node*/, bool /*isNew*/) {}
    virtual void afterAddGroupKLine(int /*added*/) {}
    // Drops the indicators' values and gives the price pane its whole height back.
    virtual void clear() {}
    virtual void destroy() {}
    // The saved layout ({"type", "height", "setting"} entries) to build the indicators from.
    virtual void setIndicatorExist(Json layout) { vtIndicatorExist_ = std::move(layout); }
    // Whether the indicators were built from the layout since the manager was made.
    virtual bool hasInitIndicator() const { return false; }
    // The current indicators as a layout; the given layout while none were built.
    virtual Json save() const { return vtIndicatorExist_; }
    // Puts each type of a layout through the adding checks, which show their refusals.
    virtual void checkLayoutTypes(const Json& /*layout*/) const {}
    // Adds an indicator by its type code ("PPS", "VPC", ...), without saving.
    virtual void switchIndicator(std::string_view /*type*/) {}
    // The price pane's vertical mapping changed: pixels per price unit, bottom margin, lowest
    // shown value, pane height.
    virtual void setPos(double /*scaleY*/, double /*marginY*/, double /*minValue*/,
                        double /*height*/) {}

    const Json& indicatorExist() const { return vtIndicatorExist_; }

  private:
    Json vtIndicatorExist_ = Json::array();
};

class DrawToolManagerBase {
  public:
    virtual ~DrawToolManagerBase() = default;
    // Re-places the drawings after the bars moved.
    virtual void updatePosition() {}
    // Re-places them vertically during the animated refit, at its current margin and range.
    virtual void updatePositionEx(double /*marginY*/, double /*minPrice*/) {}
    // The lowest and highest price of the bars the drawings add to the screen (a forecast's
    // virtual bars), by close when `byClose`: the chart's vertical fit holds them too.
    virtual std::optional<std::pair<double, double>> shownPriceRange(bool /*byClose*/) {
        return std::nullopt;
    }
    virtual void afterAddGroupKLine(int /*added*/) {}
    // Loads the chart's drawings again.
    virtual void refreshDrawTool() {}
    virtual void destroy() {}
    // Paints the drawings over the bars, inside the price pane's clip.
    virtual void paint(QPainter& /*painter*/, const QSizeF& /*size*/) {}
    // A tap at pointer down, canvas position: true when a drawing took it.
    virtual bool onTap(const QPointF& /*position*/) { return false; }
    // Enter: finishes a drawing in progress; false when none was in progress.
    virtual bool onKeyFinishDraw() { return false; }
    // The pointer went up after a tap or a drag.
    virtual void onTapUp() {}
    // A drag that onTap took, at its canvas position.
    virtual void onDrag(const QPointF& /*position*/) {}
    // The pointer moved over the canvas without a button.
    virtual void onMouseMove(const QPointF& /*position*/) {}
    // A double tap: true when a drawing took it.
    virtual bool onDoubleTap() { return false; }
    // The all-shown and all-locked switches of the chart's drawings.
    virtual void setVisibleAll(bool visible) { bVisibleAll_ = visible; }
    virtual bool isVisibleAll() const { return bVisibleAll_; }
    virtual void setLockAll(bool locked) { bLockAll_ = locked; }
    virtual bool isLockAll() const { return bLockAll_; }

  private:
    bool bVisibleAll_ = true;
    bool bLockAll_ = false;
};

class KLineOrderManagerBase {
  public:
    virtual ~KLineOrderManagerBase() = default;
    // Loads the markers of the chart's instrument.
    virtual void initMarOrderInfo() {}
    // Evaluates and loads the markers again.
    virtual void refresDrawOrder() {}
    // Paints the order markers over the bars.
    virtual void paint(QPainter& /*painter*/, const QSizeF& /*size*/) {}
    // A tap-up at the canvas and window positions: opens the order list of a marker there.
    virtual void onTapUp(const QPointF& /*position*/, const QPointF& /*global*/) {}
    // The pointer moved over the canvas without a button: true when it is over a marker.
    virtual bool onMouseMove(const QPointF& /*position*/, const QPointF& /*global*/) {
        return false;
    }
    virtual void updatePosition() {}
    virtual void updatePositionEx(double /*marginY*/, double /*minPrice*/) {}
    virtual void afterAddGroupKLine(int /*added*/) {}
    virtual void destroy() {}
};

// The instruments overlaid on a main chart; each overlay is a chart of its own with the main
// chart as parent.
// An overlay as the chart list keeps it: the instrument and the kind.
struct StoredOverlay {
    // The chart menu's kinds, by position.
    static constexpr int kByPrice = 0;
    static constexpr int kByTrend = 1;

    std::string strCodeMarket;
    int type = kByPrice;
    bool operator==(const StoredOverlay&) const = default;
};

class OverlayManagerBase {
  public:
    virtual ~OverlayManagerBase() = default;
    // Shows the chart's stored overlays in place of those shown; a chart without a canvas
    // keeps them stored only.
    virtual void restoreStored() {}
    virtual std::vector<KLineParse*> overlayCharts() const { return {}; }
    virtual void setKLineType(KLineType /*type*/) {}
    // The main chart switched period: every overlay loads the same one.
    virtual void setKLineTimeType(QuoteType /*type*/) {}
    // Clears and destroys every overlay.
    virtual void removeAll() {}
    // Lines the overlay's bars up under the main chart's shown bars.
    virtual void getNeedDrawKLine(KLineParse& /*overlay*/) {}
    // An overlay's bars arrived or changed: it places nothing itself.
    virtual void afterAddGroupKLine(KLineParse& /*overlay*/) {}
    virtual void afterAddKLine(KLineParse& /*overlay*/, const KLineNode& /*node*/) {}
    // Asks for the overlay's history the main chart's span still lacks.
    virtual void checkRequestHistory(KLineParse& /*overlay*/) {}
    // The overlay paints follow the main chart's drawing type and zoom.
    virtual void updatePaint() {}
};

// The canvas's viewport of a chart: which bars are on screen and where. The chart canvas
// attaches one; a chart without one keeps the plain window of shown bars its history requests
// need.
class ChartViewportBase {
  public:
    // The bar-width zoom's range.
    static constexpr double kMinScaleX = 0.25;
    static constexpr double kMaxScaleX = 20;
    // A zoom within the range; anything that is not a number takes the narrowest.
    static double clampScaleX(double scale) {
        return !(scale >= kMinScaleX) ? kMinScaleX : std::min(scale, kMaxScaleX);
    }

    virtual ~ChartViewportBase() = default;
    // Recomputes the shown bars after the bars or the offset changed.
    virtual void getNeedDrawKLine() = 0;
    virtual void repaint(bool bForce) = 0;
    // The chart dropped its bars: no zoom timer, inertia or refit may run on.
    virtual void onChartCleared() = 0;
    // A batch of bars arrived: the price axis and the spacing follow before the view is placed.
    virtual void onBarsAdded() = 0;
    // One real-time bar was added or changed: a shown crosshair is placed again under its
    // pointer, else the legends are told to show the newest bar.
    virtual void onBarAdded() {}
    // Loading ended with history files that failed every try: the user is offered a retry.
    virtual void onHistoryFailed() {}
    // Zoom linkage: takes another chart's zoom, keeping the bar at that fraction of the width
    // under the anchor; nothing while history is loading or the crosshair shows.
    virtual void scaleByValue(double relativeX, double value) = 0;
    // Where the last zoom was anchored, in canvas x.
    virtual double zoomAnchorX() const = 0;
    // The bar spacing follows the chart's bar width.
    virtual void updateSpaceX() = 0;
    // The indicators, drawings and order markers follow the shown bars.
    virtual void updateExternalPos() = 0;
    // Places bar 0 at x within the limits of the view (the oldest bar never passes the middle).
    virtual bool setKLinePositionX(double x) = 0;
};

// The trading side's order points and condition-order locks as a chart asks for them. The
// trading caches install it; without it a chart shows no markers of accounts.
class KLineOrderPoints {
  public:
    static constexpr const char* kPortName = "KLineOrderPoints";
    virtual ~KLineOrderPoints() = default;

    // Asks every bound account that trades the instrument for its order points in the span.
    virtual void addOrderPointMsg(const StockInfo& stock, std::int64_t begin, std::int64_t end) = 0;
    // Withdraws the requests of the plain code.
    virtual void hideOrderPointMsgByCode(const std::string& strCode) = 0;
    // Loads the stored condition-order locks of the code key.
    virtual void loadLockDataByCode(const std::string& strCodeMarket) = 0;
};

}  // namespace quillon
