#pragma once

#include <QPointF>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon::testing {

struct Ohlcv {
    double open, high, low, close;
    std::int64_t volume;
};

// 40 bars of a made-up instrument: rises, falls, one unchanged close (bar 12).
inline const std::vector<Ohlcv> kFixtureBars = {
    {19.79, 20.31, 18.89, 18.95, 5980}, {18.46, 19.39, 18.29, 18.66, 1380},
    {18.58, 18.65, 17.21, 17.55, 8960}, {17.63, 19.20, 17.16, 18.70, 1130},
    {18.79, 19.57, 18.50, 18.54, 1860}, {18.29, 18.38, 17.19, 17.44, 8850},
    {17.66, 18.12, 16.56, 16.71, 1490}, {16.77, 16.82, 15.56, 15.72, 7460},
    {15.76, 16.80, 15.02, 16.43, 4200}, {16.19, 17.46, 15.99, 16.90, 6380},
    {16.66, 16.93, 16.29, 16.65, 6730}, {17.23, 17.56, 15.70, 16.31, 2050},
    {16.83, 17.60, 16.31, 16.31, 6210}, {16.73, 17.88, 16.17, 17.63, 6580},
    {17.63, 18.40, 17.56, 18.34, 3260}, {18.31, 18.75, 17.75, 18.70, 7120},
    {18.79, 19.58, 18.22, 19.22, 7340}, {19.04, 20.38, 18.55, 20.10, 5550},
    {19.57, 20.31, 19.37, 20.21, 4500}, {20.71, 20.84, 20.38, 20.70, 3340},
    {21.16, 22.62, 20.94, 21.93, 4750}, {22.51, 23.25, 22.33, 22.95, 1340},
    {22.56, 22.75, 21.53, 21.92, 6530}, {21.54, 21.66, 20.59, 21.02, 6740},
    {21.10, 22.74, 20.69, 22.19, 6820}, {22.38, 23.33, 21.68, 22.96, 7460},
    {23.32, 23.64, 22.98, 23.06, 6990}, {22.94, 23.73, 21.85, 22.20, 1620},
    {22.01, 22.01, 20.82, 20.94, 1530}, {21.48, 21.81, 21.31, 21.75, 4350},
    {21.33, 21.61, 20.45, 20.74, 1750}, {20.28, 21.06, 19.87, 20.25, 3690},
    {19.75, 20.02, 18.59, 18.80, 8980}, {19.03, 19.23, 18.27, 19.07, 4200},
    {18.65, 18.77, 18.23, 18.75, 7080}, {19.19, 19.87, 18.90, 19.66, 2210},
    {19.49, 19.92, 18.42, 18.82, 7010}, {18.49, 20.03, 17.81, 19.24, 8750},
    {18.93, 19.57, 18.53, 18.69, 5540}, {18.52, 18.54, 17.17, 17.39, 3150},
};

inline KLineNode makeNode(const Ohlcv& b, int index) {
    KLineNode node;
    node.iIndex = index;
    node.iTime = 1700000000 + 60 * index;
    node.fOpen = b.open;
    node.fHight = b.high;
    node.fLow = b.low;
    node.fClose = b.close;
    node.iVolume = b.volume;
    node.bRed = b.open < b.close;
    return node;
}

// A chart with bars, the bars in view and a crosshair, as the sub-chart indicators read it.
class SubChart : public IndicatorChart {
  public:
    std::span<const KLineNode> bars() const override { return nodes; }
    std::span<const std::size_t> drawnBars() const override { return drawn; }
    double barSpacing() const override { return spacing; }
    bool isTrendView() const override { return trend; }
    bool isChartCell() const override { return !trend; }
    const StockInfo* instrument() const override { return stock.get(); }
    std::optional<QPointF> crossLocalPos() const override { return cross; }
    std::optional<QPointF> crossGlobalPos() const override { return crossGlobal; }
    const KLineNode* crossBar() const override {
        return crossIndex && *crossIndex < nodes.size() ? &nodes[*crossIndex] : nullptr;
    }
    bool isMouseOver() const override { return cross.has_value(); }
    double chartWidth() const override { return width; }
    double priceAxisWidth() const override { return axis; }

    void load(std::span<const Ohlcv> fixture) {
        nodes.clear();
        for (const Ohlcv& b : fixture)
            nodes.push_back(makeNode(b, static_cast<int>(nodes.size())));
    }
    // Every bar in view, spaced evenly across the width.
    void showAll() {
        drawn.clear();
        const double step = width / static_cast<double>(std::max<std::size_t>(1, nodes.size()));
        spacing = step;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            drawn.push_back(i);
            nodes[i].setPosX(step * (static_cast<double>(i) + 0.5), std::floor(step * 0.35));
        }
    }

    std::vector<KLineNode> nodes;
    std::vector<std::size_t> drawn;
    double spacing = 10;
    bool trend = false;
    std::unique_ptr<StockInfo> stock;
    std::optional<QPointF> cross;
    std::optional<QPointF> crossGlobal;
    std::optional<std::size_t> crossIndex;
    double width = 600;
    // The price axis at the right of the chart; the panes' values stand in it.
    double axis = 0;
};

class SubHost : public IndicatorHost {
  public:
    IndicatorChart* chart() const override { return const_cast<SubChart*>(&subChart); }
    int innerIndicatorCount() const override { return 0; }
    int innerIndexOf(const IndicatorBase&) const override { return -1; }
    bool mainIndicatorsShown() const override { return true; }
    void removeIndicator(IndicatorBase&, bool) override {}
    void indicatorSettingChanged(IndicatorBase&, std::size_t) override {}
    void saveCharts() override {}
    void openSettingPage(IndicatorBase&, QWidget*) override {}

    SubChart subChart;
};

// The type's default setting with the given periods in its first lines.
inline std::unique_ptr<IndicatorSettingBase> settingWith(IndicatorType type,
                                                         std::vector<std::int64_t> periods) {
    auto setting = IndicatorSettingBase::createSettingByType(type);
    setting->defaultSetting();
    for (std::size_t k = 0; k < periods.size() && k < setting->vtLine.size(); ++k)
        setting->vtLine[k].period = periods[k];
    return setting;
}

}  // namespace quillon::testing
