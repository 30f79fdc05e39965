/*
 * Holds one value per line and bar for K lines and turns them into polylines and a legend. A
 * subclass fills vtValue, either for all bars through one of the sizing helpers or for a single
 * live bar through recordFor. setPos then converts the values of the drawn bars into points, which
 * paint strokes itself and addLines hands to a collector. The value vectors of all lines are
 * resized together, so the length of the first one stands for the record count.
 */
#include "app/UI/Indicator/Main/line_series_indicator.h"

#include <QPainter>

#include "app/DataBase/kline/kline.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"

namespace quillon {

using mainchart::kNoValue;

template <std::size_t K>
LineSeriesIndicator<K>::LineSeriesIndicator(IndicatorType type, IndicatorHost& manager,
                                            std::unique_ptr<IndicatorSettingBase> setting,
                                            double share)
    : IndicatorBase(type, manager, std::move(setting), share) {}

// A line without an entry in the setting gets a default pen and stays hidden. The points are
// dropped as well, so nothing is stroked until setPos runs again.
template <std::size_t K>
void LineSeriesIndicator<K>::initPainter() {
    for (std::size_t k = 0; k < K; ++k) {
        const bool has = setting && k < setting->vtLine.size();
        vtPaint[k] = has ? mainchart::linePen(setting->vtLine[k]) : QPen();
        vtVisible[k] = has && setting->vtLine[k].visible;
        vtLinePos[k].clear();
    }
}

template <std::size_t K>
std::int64_t LineSeriesIndicator<K>::period(std::size_t line) const {
    return setting ? setting->periodOf(line) : 0;
}

template <std::size_t K>
void LineSeriesIndicator<K>::resetRecords(std::size_t count) {
    for (auto& values : vtValue)
        values.assign(count, kNoValue);
}

// An empty bar list leaves the old records in place, unlike sizedRecords, which then shrinks them
// to none.
template <std::size_t K>
std::span<const KLineNode> LineSeriesIndicator<K>::freshRecords() {
    const auto bars = klineParse ? klineParse->bars() : std::span<const KLineNode>();
    if (!bars.empty()) resetRecords(bars.size());
    return bars;
}

// Resizing puts NaN only into added records; the others keep their previous values, so the caller
// also has to write NaN itself where a bar has no value.
template <std::size_t K>
std::span<const KLineNode> LineSeriesIndicator<K>::sizedRecords() {
    const auto bars = klineParse ? klineParse->bars() : std::span<const KLineNode>();
    for (auto& values : vtValue)
        values.resize(bars.size(), kNoValue);
    return bars;
}

template <std::size_t K>
BarColumns LineSeriesIndicator<K>::sizedColumns() {
    const BarColumns bars = klineParse ? klineParse->columns() : BarColumns{};
    for (auto& values : vtValue)
        values.resize(bars.size(), kNoValue);
    return bars;
}

// Never shortens: with 100 records, index 100 makes 101 and index 40 changes nothing. A jump over
// several bars leaves NaN in the records between.
template <std::size_t K>
void LineSeriesIndicator<K>::growRecords(std::size_t index) {
    if (index < recordCount()) return;
    for (auto& values : vtValue)
        values.resize(index + 1, kNoValue);
}

template <std::size_t K>
std::optional<std::size_t> LineSeriesIndicator<K>::recordFor(const KLineNode& node) {
    const std::size_t at = mainchart::indexOf(node);
    // The bound is tested before growing, so an index outside the bar list cannot lengthen the
    // records.
    if (!klineParse || at >= klineParse->bars().size()) return std::nullopt;
    growRecords(at);
    return at;
}

template <std::size_t K>
bool LineSeriesIndicator<K>::drawsBar(std::size_t line, std::size_t index) const {
    return mainchart::hasValue(vtValue[line][index]);
}

template <std::size_t K>
void LineSeriesIndicator<K>::setPos(double yScale, double yOffset, double minValue, double baseY) {
    const PriceMapping m{yScale, yOffset, minValue, baseY};
    for (auto& points : vtLinePos)
        points.clear();
    if (!klineParse) return;
    const auto bars = klineParse->bars();
    for (const std::size_t at : klineParse->drawnBars()) {
        // Records and bars can differ in length until the next computation, so both bounds are
        // tested.
        if (at >= bars.size() || at >= recordCount()) continue;
        const double x = bars[at].vtPoint[4].x;
        // A bar refused by drawsBar adds no point, so the polyline joins its neighbours straight
        // across the gap.
        for (std::size_t k = 0; k < K; ++k)
            if (drawsBar(k, at)) vtLinePos[k].emplace_back(x, mainchart::priceY(m, vtValue[k][at]));
    }
}

template <std::size_t K>
void LineSeriesIndicator<K>::paint(QPainter& painter, const QSizeF& /*size*/) {
    if (recordCount() == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t k = 0; k < K; ++k)
        if (vtVisible[k]) mainchart::strokePolyline(painter, vtPaint[k], vtLinePos[k]);
    painter.restore();
}

// Stops with false at the first line the collector refuses, with the earlier ones already handed
// over. Having no records counts as success, and a line of one point is skipped just as
// strokePolyline skips it.
template <std::size_t K>
bool LineSeriesIndicator<K>::addLines(ThinLines& lines) const {
    if (recordCount() == 0) return true;
    for (std::size_t k = 0; k < K; ++k)
        if (vtVisible[k] && vtLinePos[k].size() >= 2 && !lines.add(vtLinePos[k], vtPaint[k]))
            return false;
    return true;
}

template <std::size_t K>
QString LineSeriesIndicator<K>::valueText(std::size_t /*line*/, double v) const {
    return mainchart::fixed(v, mainchart::decimalsOf(klineParse));
}

template <std::size_t K>
QString LineSeriesIndicator<K>::getTitleText(std::vector<IndicatorTextSpan>& spans) {
    const auto at = mainchart::legendIndex(klineParse, recordCount());
    if (!at) return QString::fromStdString(getTypeName());
    for (std::size_t k = 0; k < K; ++k) {
        const QColor colour = setting && k < setting->vtLine.size()
                                  ? mainchart::lineColor(setting->vtLine[k])
                                  : QColor();
        spans.push_back(
            {lineLabel(k) + valueText(k, mainchart::shownValue(vtValue[k][*at])), colour});
    }
    return legendTitle();
}

// The member bodies live in this source file, so each line count in use needs an instantiation
// here; another K would compile against the header and then fail to link.
template class LineSeriesIndicator<1>;
template class LineSeriesIndicator<3>;
template class LineSeriesIndicator<4>;
template class LineSeriesIndicator<6>;

}  // namespace quillon
