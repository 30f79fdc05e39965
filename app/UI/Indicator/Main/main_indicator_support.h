#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

class QPainter;

namespace quillon {

class IndicatorLine;
class IndicatorSettingBase;

// Shared pieces of the indicators drawn over the candles.
namespace mainchart {

// A bar without a value of a line; the legend shows it as 0 and no line is drawn through it.
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
inline bool hasValue(double v) {
    return !std::isnan(v);
}
inline double shownValue(double v) {
    return hasValue(v) ? v : 0.0;
}

// The chart's price-to-y mapping; a mapping without a fitted range gives no finite y.
inline double priceY(const PriceMapping& m, double v) {
    return m.baseY - ((v - m.minValue) * m.yScale + m.yOffset);
}
// The price at a height of the candle area; NaN while no range is fitted.
double priceAt(const PriceMapping& m, double y);

// A stroke in the line's colour and width (or the given width), anti-aliasing by the painter.
QPen linePen(const IndicatorLine& line, std::optional<double> width = std::nullopt);
QColor lineColor(const IndicatorLine& line);
// One stroke and one shown flag per line of the record, in line order; empty without one.
void linePaints(const IndicatorSettingBase* setting, std::vector<QPen>& paints,
                std::vector<bool>& visible);
// The instrument's price decimals; 2 without an instrument.
int decimalsOf(const IndicatorChart* chart);
QString fixed(double v, int decimals);
// The shortest text that reads back to the same double, a whole number keeping ".0".
QString shortest(double v);
// The bar the legend shows: the crosshair's bar when it lies within the records, else the last
// record; none without records.
std::optional<std::size_t> legendIndex(const IndicatorChart* chart, std::size_t count);
std::vector<double> closesOf(std::span<const KLineNode> bars);
// The native simple average of the values over `period` as a line of as many values: none
// before the first full window, and none at all when the library fails (logged, false).
bool averageLine(std::span<const double> values, std::int64_t period, std::span<double> line);
// The native average of exactly these values (a real-time bar's window); none on a failure.
double windowAverage(std::span<const double> window);
// Index of a bar of the chart's list; bars() hands out nodes in index order.
std::size_t indexOf(const KLineNode& node);
// A legend font of the indicator's size.
QFont legendFont(double size);
QFont labelFont(double size);
void strokePolyline(QPainter& painter, const QPen& pen, std::span<const QPointF> points);
// "(" + periods joined by "," + ")".
std::string periodList(std::span<const std::int64_t> periods, const char* separator = ",");
// Seconds since 1970 as China wall-clock fields (UTC+8), whatever the computer's zone.
struct ChinaTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // 1 Monday .. 7 Sunday.
    int weekday = 4;
};
ChinaTime chinaTime(std::int64_t seconds);
std::int64_t fromChinaTime(int year, int month, int day, int hour, int minute, int second);
// The same as the time axis shows times: moved by the window's display time zone.
ChinaTime displayTime(std::int64_t seconds);
std::int64_t fromDisplayTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace mainchart
}  // namespace quillon
