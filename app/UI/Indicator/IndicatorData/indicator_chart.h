#pragma once

#include <QPointF>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace quillon {

class KLineParse;
class StockInfo;
struct KLineNode;

// The chart's vertical mapping of the candle area: a price v lies at
// y = baseY − ((v − minValue) × yScale + yOffset).
struct PriceMapping {
    double yScale = 0;
    double yOffset = 0;
    double minValue = 0;
    double baseY = 0;
};

// The bars' prices one field to an array, in bar order: a full pass over a long history reads
// 8 bytes a bar instead of a whole bar record.
struct BarColumns {
    std::span<const double> open, high, low, close, volume;
    std::size_t size() const { return close.size(); }
    bool empty() const { return close.empty(); }
};

// One price field of the bars.
enum class BarField : std::uint8_t { open, high, low, close, volume };

// The arrays behind BarColumns, brought in step with a chart's bars on demand. Only the fields
// ever asked for are held: most indicators read the close alone, and a long history costs 8
// bytes a bar for each field held.
class BarColumnStore {
  public:
    // In step with `bars`: when the oldest bar and the formerly newest one are where they were,
    // only the bars from the formerly newest on are copied again (a live bar's update, new
    // bars); anything else copies every bar.
    BarColumns sync(std::span<const KLineNode> bars);
    // The same for one field; the other fields are copied only once asked for.
    std::span<const double> sync(std::span<const KLineNode> bars, BarField field);
    // The next sync copies every bar: bars before the newest were replaced.
    void invalidate() { valid_ = false; }
    // The next sync copies the bars from this position on as well.
    void changedFrom(std::size_t index) { dirtyFrom_ = std::min(dirtyFrom_, index); }

  private:
    static constexpr std::size_t kFields = 5;
    using FieldSet = std::array<bool, kFields>;

    // Every held field and those of `wanted` in step with `bars`.
    void bringInStep(std::span<const KLineNode> bars, const FieldSet& wanted);
    void copy(std::span<const KLineNode> bars, const FieldSet& fields, std::size_t from,
              std::size_t to);
    std::span<const double> column(BarField field) const {
        return columns_[static_cast<std::size_t>(field)];
    }

    std::array<std::vector<double>, kFields> columns_;
    FieldSet held_{};
    std::size_t size_ = 0;
    std::int64_t firstTime_ = 0;
    std::int64_t lastTime_ = 0;
    bool valid_ = false;
    std::size_t dirtyFrom_ = std::numeric_limits<std::size_t>::max();
};

// The chart model as its indicators and their manager read it. The chart data model provides
// the real one; tests provide their own.
class IndicatorChart {
  public:
    virtual ~IndicatorChart() = default;
    // Every loaded bar, oldest first; a bar's index is its position here.
    virtual std::span<const KLineNode> bars() const = 0;
    // The same bars as columns. Bars before the newest are taken as unchanged until
    // barsReplaced(); a new newest bar or an update of it is picked up by itself.
    BarColumns columns() const { return columns_.sync(bars()); }
    // The closes alone, in step as columns() is.
    std::span<const double> closes() const { return columns_.sync(bars(), BarField::close); }
    // A block of bars was inserted or the bar list was replaced.
    void barsReplaced() const { columns_.invalidate(); }
    // The bar at this position was added or updated in place.
    void barChanged(std::size_t index) const { columns_.changedFrom(index); }
    // Positions in bars() of the bars in view, oldest first.
    virtual std::span<const std::size_t> drawnBars() const { return {}; }
    // The distance between two bars' centres in the current zoom.
    virtual double barSpacing() const { return 0; }
    virtual bool isTrendView() const = 0;

    // The model itself, the payload of "changeIndicator"; null for charts without one.
    virtual KLineParse* model() const { return nullptr; }
    // A chart cell of the grid (normal or horizontal view), as opposed to trend and temporary.
    virtual bool isChartCell() const { return !isTrendView(); }
    // The 1-minute time-share period is shown.
    virtual bool isTimeShare() const { return false; }
    // Absent before a symbol is set.
    virtual const StockInfo* instrument() const { return nullptr; }
    // The candle area's share of the height against the sub-chart panes.
    virtual double heightPercent() const { return heightPercent_; }
    virtual void setHeightPercent(double share) { heightPercent_ = share; }
    virtual PriceMapping priceMapping() const { return {}; }
    // The pointer's position on the canvas while the crosshair is shown.
    virtual std::optional<QPointF> crossLocalPos() const { return std::nullopt; }
    // The crosshair point, its x snapped to the bar's centre, while the crosshair is shown.
    virtual std::optional<QPointF> crossPos() const { return crossLocalPos(); }
    // While the crosshair is shown: the pointer's window position, which the panes map to their
    // own y, and the bar under it (null over empty space).
    virtual std::optional<QPointF> crossGlobalPos() const { return std::nullopt; }
    virtual const KLineNode* crossBar() const { return nullptr; }
    // Whether the pointer is over the chart.
    virtual bool isMouseOver() const { return false; }
    // The x of each vertical grid line.
    virtual std::vector<double> timeGridX() const { return {}; }
    // The chart's canvas width, which its panes take.
    virtual double chartWidth() const { return 0; }
    // Stores the window's whole chart list.
    virtual void saveChartList() {}

    // What the main-chart indicators place and compute by.
    // A bar's centre x is its index × the spacing + the offset.
    virtual double barOffsetX() const { return 0; }
    // Half the body width of a candle, which follows the zoom.
    virtual double barHalfWidth() const { return 3; }
    // The width kept free for the price labels at the right edge.
    virtual double priceAxisWidth() const { return 0; }
    // Every history file the chart asked for has arrived (or there is none further).
    virtual bool historyLoaded() const { return false; }
    // The shown period's length in minutes (1440 for days).
    virtual int periodMinutes() const { return 0; }
    // The start of the instrument's trading session holding a time; 0 when unknown.
    virtual std::int64_t sessionOpenTime(std::int64_t /*time*/) const { return 0; }

  private:
    double heightPercent_ = 1.0;
    mutable BarColumnStore columns_;
};

}  // namespace quillon
