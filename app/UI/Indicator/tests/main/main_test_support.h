#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/tests/main/main_indicator_reference.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"

namespace quillon::main_test {

inline constexpr std::int64_t kStart = 1'700'000'000;

// A chart as the main-chart indicators read it: every bar drawn, laid out the way the canvas
// lays bars out (centre x = index × spacing + offset, prices by the mapping).
class TestChart : public IndicatorChart {
  public:
    std::span<const KLineNode> bars() const override { return nodes; }
    bool isTrendView() const override { return false; }
    const StockInfo* instrument() const override { return stock.get(); }
    PriceMapping priceMapping() const override { return mapping; }
    std::optional<QPointF> crossLocalPos() const override { return cross; }
    std::optional<QPointF> crossPos() const override { return cross; }
    double chartWidth() const override { return width; }
    std::span<const std::size_t> drawnBars() const override { return drawn; }
    double barSpacing() const override { return spacing; }
    double barOffsetX() const override { return offset; }
    double barHalfWidth() const override { return halfWidth; }
    double priceAxisWidth() const override { return axis; }
    const KLineNode* crossBar() const override {
        return crossIndex && *crossIndex < nodes.size() ? &nodes[*crossIndex] : nullptr;
    }
    bool historyLoaded() const override { return loaded; }
    int periodMinutes() const override { return minutes; }
    std::int64_t sessionOpenTime(std::int64_t time) const override {
        return sessions ? sessions(time) : 0;
    }

    void setStock(const std::string& code, const std::string& market, int decimals = 2) {
        stock = std::make_unique<StockInfo>(code, market);
        stock->iDecimal = decimals;
    }
    // A long history lays its bars out once, after the last of them (`laidOut` false).
    KLineNode& append(const BarRow& row, std::int64_t time, bool laidOut = true) {
        KLineNode node;
        node.iIndex = static_cast<int>(nodes.size());
        node.iTime = time;
        node.fOpen = row.open;
        node.fHight = row.high;
        node.fLow = row.low;
        node.fClose = row.close;
        node.iVolume = row.volume;
        node.bRed = row.open < row.close;
        nodes.push_back(node);
        if (laidOut) layout();
        return nodes.back();
    }
    // The newest bar's values overwritten in place, as a real-time bar of the same time does.
    KLineNode& replaceLast(const BarRow& row) {
        KLineNode& node = nodes.back();
        node.fOpen = row.open;
        node.fHight = row.high;
        node.fLow = row.low;
        node.fClose = row.close;
        node.iVolume = row.volume;
        node.bRed = row.open < row.close;
        layout();
        return nodes.back();
    }
    void loadFixture(std::size_t count = std::size(kBars)) {
        nodes.clear();
        for (std::size_t i = 0; i < count; ++i)
            append(kBars[i], kStart + 60 * static_cast<std::int64_t>(i));
    }
    // Every bar drawn, the price range fitted to them as the canvas fits it.
    void layout() {
        drawn.clear();
        double hi = -INFINITY, lo = INFINITY;
        for (const KLineNode& n : nodes) {
            hi = std::max(hi, n.fHight);
            lo = std::min(lo, n.fLow);
        }
        if (!nodes.empty() && fit) {
            mapping.baseY = height;
            mapping.minValue = lo;
            mapping.yOffset = height * 0.1;
            mapping.yScale = hi > lo ? height * 0.8 / (hi - lo) : 0;
        }
        for (KLineNode& n : nodes) {
            drawn.push_back(static_cast<std::size_t>(n.iIndex));
            const double x = std::floor(offset + n.iIndex * spacing);
            n.setPosX(x, std::floor(halfWidth));
            n.setPosY(mapping.yScale, mapping.yOffset, mapping.minValue, mapping.baseY);
        }
    }

    std::vector<KLineNode> nodes;
    std::vector<std::size_t> drawn;
    std::unique_ptr<StockInfo> stock;
    PriceMapping mapping;
    bool fit = true;
    double width = 640, height = 360;
    double spacing = 14, offset = 10, halfWidth = 4, axis = 60;
    std::optional<QPointF> cross;
    std::optional<std::size_t> crossIndex;
    bool loaded = true;
    int minutes = 1;
    std::function<std::int64_t(std::int64_t)> sessions;
};

// One window with a fixture chart and its manager building the real indicator classes.
class MainWindow {
  public:
    MainWindow() {
        GlobalStartup::setWritablePath(dir.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        intl::applyLanguage(1);
        chart.setStock("XAUUSD", "FX", 2);
        manager = std::make_unique<IndicatorManager>(chart);
    }

    // A free-standing indicator of the type with the given periods (the rest as defaults).
    std::unique_ptr<IndicatorBase> make(IndicatorType type,
                                        std::vector<std::int64_t> periods = {}) {
        auto setting = IndicatorManager::newSetting(type);
        for (std::size_t i = 0; i < periods.size() && i < setting->vtLine.size(); ++i)
            setting->vtLine[i].period = periods[i];
        return manager->createIndicator(type, 0.5, std::move(setting));
    }

    QTemporaryDir dir;
    engine::Engine* engine = &engine::Application::instance()->createEngine({.key = "main"});
    // The indicators compute synchronously: no event is pumped while it is open.
    std::optional<engine::Engine::Scope> scope{std::in_place, *engine};
    TestChart chart;
    std::unique_ptr<IndicatorManager> manager;
};

}  // namespace quillon::main_test
