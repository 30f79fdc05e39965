/*
 * Supplies the helpers shared by the indicators drawn over the candles: price mapping, pens and
 * fonts, number texts, simple averages and calendar conversion. A missing value travels through
 * them as NaN, so a failed or impossible average yields NaN instead of a number that could be
 * drawn. The time functions work in whole seconds and shift by a fixed offset before splitting
 * into fields, so the computer's own time zone plays no part.
 */
#include "app/UI/Indicator/Main/main_indicator_support.h"

#include <fmt/format.h>

#include <QFont>
#include <QPainter>
#include <algorithm>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/kline.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_line.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/packages/indicator/indicator_helper.h"

namespace quillon::mainchart {

// Inverts priceY. With yScale 2, yOffset 10, minValue 100 and baseY 400, price 150 lies at y 290,
// and 100 + (400 − 290 − 10) / 2 gives 150 again. A zero scale would divide by zero, hence the
// early NaN.
double priceAt(const PriceMapping& m, double y) {
    if (m.yScale == 0 || !std::isfinite(m.yScale)) return kNoValue;
    return m.minValue + (m.baseY - y - m.yOffset) / m.yScale;
}

QColor lineColor(const IndicatorLine& line) {
    // fromRgba keeps the alpha channel, which the QColor constructor taking a QRgb would ignore.
    return QColor::fromRgba(line.color);
}

QPen linePen(const IndicatorLine& line, std::optional<double> width) {
    QPen pen(lineColor(line));
    pen.setWidthF(width.value_or(line.width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void linePaints(const IndicatorSettingBase* setting, std::vector<QPen>& paints,
                std::vector<bool>& visible) {
    paints.clear();
    visible.clear();
    if (!setting) return;
    for (const IndicatorLine& line : setting->vtLine) {
        paints.push_back(linePen(line));
        visible.push_back(line.visible);
    }
}

int decimalsOf(const IndicatorChart* chart) {
    const StockInfo* stock = chart ? chart->instrument() : nullptr;
    return stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 2;
}

QString fixed(double v, int decimals) {
    // fmt rejects a negative precision, so it is raised to 0.
    return QString::fromStdString(fmt::format("{:.{}f}", v, std::max(0, decimals)));
}

QString shortest(double v) {
    std::string text = fmt::format("{}", v);
    // 12 becomes "12.0", while "0.5" and "1e+20" stay as they are. The finite test keeps "inf" and
    // "nan" from gaining the suffix.
    if (std::isfinite(v) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return QString::fromStdString(text);
}

std::optional<std::size_t> legendIndex(const IndicatorChart* chart, std::size_t count) {
    if (count == 0) return std::nullopt;
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (const KLineNode* bar = chart ? chart->crossBar() : nullptr;
        bar && bar->iIndex >= 0 && static_cast<std::size_t>(bar->iIndex) < count)
        return static_cast<std::size_t>(bar->iIndex);
    return count - 1;
}

// A negative index is taken as bar 0, so callers only need to test the upper bound.
std::size_t indexOf(const KLineNode& node) {
    return static_cast<std::size_t>(node.iIndex < 0 ? 0 : node.iIndex);
}

std::vector<double> closesOf(std::span<const KLineNode> bars) {
    std::vector<double> closes(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i)
        closes[i] = bars[i].fClose;
    return closes;
}

// For period 5 the first four values are NaN and index 4 holds the average of values 0 to 4. A
// period below 1 or longer than the data fills the line with NaN and still returns true, since
// nothing failed.
bool averageLine(std::span<const double> values, std::int64_t period, std::span<double> line) {
    const std::size_t n = std::min(values.size(), line.size());
    if (period < 1 || n < static_cast<std::size_t>(period)) {
        std::fill(line.begin(), line.end(), kNoValue);
        return true;
    }
    const auto lead = static_cast<std::size_t>(period - 1);
    std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(lead), kNoValue);
    auto done = IndicatorHelper::computeMAInto(values.first(n), static_cast<int>(period),
                                               line.subspan(lead));
    if (done) return true;
    LogUtils::e("indicators: moving average failed: " + done.failure().message);
    // The whole line is cleared again, so that no partly written result remains beside the NaN
    // lead.
    std::fill(line.begin(), line.end(), kNoValue);
    return false;
}

// The window length serves as the period, so the library has exactly one value to write, into the
// local variable.
double windowAverage(std::span<const double> window) {
    double value = kNoValue;
    if (window.empty()) return value;
    auto done = IndicatorHelper::computeMAInto(window, static_cast<int>(window.size()),
                                               std::span<double>(&value, 1));
    if (!done) LogUtils::e("indicators: moving average failed: " + done.failure().message);
    return done ? value : kNoValue;
}

QFont legendFont(double size) {
    QFont font(QStringLiteral("HanSans"));
    // Qt accepts only pixel sizes above zero, so a tiny or zero size becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

QFont labelFont(double size) {
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(QFont::Normal);
    return font;
}

void strokePolyline(QPainter& painter, const QPen& pen, std::span<const QPointF> points) {
    if (points.size() < 2) return;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

// Periods 5, 10 and 20 give "(5,10,20)"; an empty list gives "()".
std::string periodList(std::span<const std::int64_t> periods, const char* separator) {
    std::string text = "(";
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (i) text += separator;
        text += std::to_string(periods[i]);
    }
    return text + ")";
}

namespace {

constexpr std::int64_t kChinaOffset = 8 * 3600;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year: January and
    // February belong to the year before. For 1970-01-01 that is year 1969, day 306 of it, and the
    // sum comes to 719468, so the result is 0.
    y -= m <= 2;
    // Integer division truncates towards zero, so negative years are moved down by 399 to round to
    // the lower era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy =
        (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

ChinaTime chinaTime(std::int64_t seconds) {
    const std::int64_t local = seconds + kChinaOffset;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // Times before the local epoch leave a negative remainder; a local −1 becomes 23:59:59 of day
    // −1.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    ChinaTime t;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    // 1970-01-01 was a Thursday.
    t.weekday = static_cast<int>(((days % 7) + 7 + 3) % 7) + 1;
    // Runs daysFromCivil backwards, with mp 0 for March and 11 for February. Day 0 gives yoe 369,
    // doy 306 and mp 10, hence January 1; the last step adds the year back for January and
    // February, giving 1970.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (t.month <= 2));
    return t;
}

// Undoes chinaTime: 1970-01-01 08:00:00 gives 0. The clock fields are simply added up, so hour 24
// carries into the next day.
std::int64_t fromChinaTime(int year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
           kChinaOffset;
}

ChinaTime displayTime(std::int64_t seconds) {
    return chinaTime(seconds + TimeZoneData::iTimeDiffSecond());
}

// Undoes displayTime as long as the display offset is the same at both calls.
std::int64_t fromDisplayTime(int year, int month, int day, int hour, int minute, int second) {
    return fromChinaTime(year, month, day, hour, minute, second) - TimeZoneData::iTimeDiffSecond();
}

}  // namespace quillon::mainchart
