/*
 * Implements what sub-chart indicators share: the title text, access to setting lines, access to
 * the chart's bars, volume counting and the conversion from a pane height back to a value. Bars
 * come through klineParse, and without it the accessors return empty results instead of failing.
 * Settings are guarded in the same way.
 */
#include "app/UI/Indicator/Sub/sub_indicator.h"

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"

namespace quillon {

SubIndicator::SubIndicator(IndicatorType type, IndicatorHost& manager,
                           std::unique_ptr<IndicatorSettingBase> setting, double share)
    : IndicatorBase(type, manager, std::move(setting), share) {}

// Both parts are virtual calls, so a subclass can change the name, the bracketed part or, through
// titlePeriods, just the lines listed.
std::string SubIndicator::getPeriodString() const {
    return getTypeName() + getPeriodString2();
}

std::string SubIndicator::getPeriodString2() const {
    const std::vector<std::size_t> lines = titlePeriods();
    if (lines.empty()) return {};
    std::string text = "(";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k) text += ',';
        text += std::to_string(period(lines[k]));
    }
    return text + ')';
}

// A missing setting gives 0 too, so code that divides by the period or uses it as a window width
// has to allow for 0.
int SubIndicator::period(std::size_t line) const {
    if (!setting || line >= setting->vtLine.size()) return 0;
    return static_cast<int>(setting->periodOf(line));
}

QColor SubIndicator::lineColor(std::size_t line) const {
    if (!setting || line >= setting->vtLine.size()) return {};
    QColor color = QColor::fromRgba(setting->vtLine[line].color);
    // fromRgba keeps the alpha stored in the setting, which could leave legend text see-through.
    color.setAlpha(255);
    return color;
}

std::span<const KLineNode> SubIndicator::bars() const {
    return klineParse ? klineParse->bars() : std::span<const KLineNode>();
}

BarColumns SubIndicator::columns() const {
    return klineParse ? klineParse->columns() : BarColumns{};
}

std::span<const double> SubIndicator::closes() const {
    return klineParse ? klineParse->closes() : std::span<const double>();
}

// The pointers refer to bars held elsewhere and are good only while those bars stay in place.
// Positions past the last bar are skipped, so the result can be shorter than drawnBars().
std::vector<const KLineNode*> SubIndicator::displayedBars() const {
    std::vector<const KLineNode*> shown;
    if (!klineParse) return shown;
    const auto all = klineParse->bars();
    const auto positions = klineParse->drawnBars();
    shown.reserve(positions.size());
    for (std::size_t at : positions)
        if (at < all.size()) shown.push_back(&all[at]);
    return shown;
}

// Applies the same bounds test as displayedBars, but builds no list and stops at the first hit.
bool SubIndicator::hasDisplayedBars() const {
    if (!klineParse) return false;
    const std::size_t count = klineParse->bars().size();
    for (std::size_t at : klineParse->drawnBars())
        if (at < count) return true;
    return false;
}

bool SubIndicator::displayedVolume() const {
    for (const KLineNode* bar : displayedBars())
        if (bar->iVolume > 0) return true;
    return false;
}

bool SubIndicator::countsInLots() const {
    const StockInfo* stock = klineParse ? klineParse->instrument() : nullptr;
    return stock && (stock->strMarket == "SH" || stock->strMarket == "SZ");
}

double SubIndicator::countedVolume(std::int64_t volume) const {
    if (!countsInLots()) return static_cast<double>(volume);
    // The cast cuts off the fraction, so adding 0.5 rounds halves up for volumes of zero or more:
    // 149 gives 1.99 and becomes 1, 150 gives 2.0 and becomes 2.
    return static_cast<double>(static_cast<std::int64_t>(static_cast<double>(volume) * 0.01 + 0.5));
}

std::span<const double> SubIndicator::countedVolumes(const BarColumns& bars,
                                                     std::vector<double>& lots) const {
    // Here `lots` is left untouched. Otherwise the result views `lots`, which must then outlive it
    // and keep its size.
    if (!countsInLots()) return bars.volume;
    // The column holds each volume as a double already: the same rounding as countedVolume.
    lots.resize(bars.volume.size());
    for (std::size_t i = 0; i < lots.size(); ++i)
        lots[i] = static_cast<double>(static_cast<std::int64_t>(bars.volume[i] * 0.01 + 0.5));
    return lots;
}

// Inverts the placement of values, measuring up from the pane's bottom. With a pane height of 100,
// a draw height of 80 and a range of 10 to 50, y = 60 gives 40 / 80 * 40 + 10 = 30. Heights above
// the value area give values beyond the maximum; fDrawHeight must not be 0.
double SubIndicator::crossValue(double y, double paneHeight) const {
    return (paneHeight - y) / fDrawHeight * (maxValue - minValue) + minValue;
}

double barCenterX(const KLineNode& bar) {
    return bar.vtPoint[6].x;
}

// Positive when point 1 lies right of the centre, point 6; both are read as the chart last placed
// them.
double barHalfWidth(const KLineNode& bar) {
    return bar.vtPoint[1].x - bar.vtPoint[6].x;
}

// The 'f' format keeps large values out of exponent notation.
QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

}  // namespace quillon
