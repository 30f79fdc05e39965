/*
 * Sets up a chart screen once per test and lets the test drive it by time, click and hover. SetUp
 * installs the network recorder first, then gives the charts their managers and canvases, loads
 * and selects chart 0, and shows its body. The helpers run, click and hover share scope_: each
 * closes it, drains the events and opens it again, so test code between them always has it open.
 * Posts and Count gather what topics send while a test acts.
 */
#pragma once

// The window's nine charts with what the composition root gives every chart (indicator and
// drawing managers, canvases), chart 0 showing an instrument with bars in a single-chart body.
// Events are pumped with no scope open, as the running application pumps them.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <memory>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::chart_test {

class ChartControlsTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Simplified Chinese, as a window that has read its language setting.
        intl::applyLanguage(1);
        engine_->window().resize(1200, 800);
        host_->resize(1200, 800);
        network_ = std::make_shared<viewport_test::RecordingKLineNetwork>();
        engine::PortRegistry::current().install<KLineNetwork>(network_);
        ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
        for (KLineParse* chart : ChartManager::GetInstance().charts()) {
            installIndicatorManager(*chart);
            installDrawToolManager(*chart);
            ChartCanvases::GetInstance().install(*chart);
        }
        SettingData::GetInstance().layoutType = std::int64_t{0};
        stock_ = &StockData::GetInstance().addStock(
            std::make_unique<StockInfo>("EURUSD", "FX", "EURUSD"));
        // In the catalogue but on no chart, so a test has a second instrument to switch to.
        other_ =
            &StockData::GetInstance().addStock(std::make_unique<StockInfo>("CL", "NYM", "美原油"));
        load(chart(0), stock_);
        ChartManager::GetInstance().setSelect(&chart(0));
        body_ = new ChartWindow(chart(0), host_);
        body_->setGeometry(0, 40, 1000, 500);
        body_->show();
        // Drains the events raised by showing the body, so a test starts from a settled window.
        run();
    }
    void TearDown() override {
        // Emplacing ends a scope still open and starts a new one, so the base teardown has one in
        // either case.
        scope_.emplace(*engine_);
        ControlsTest::TearDown();
    }
    static KLineParse& chart(int i) { return *ChartManager::GetInstance().chartAt(i); }
    static void load(KLineParse& c, StockInfo* stock, QuoteType type = QuoteType::QuoteType_15min) {
        c.setStockInfo(stock);
        c.eQuoteType = type;
        c.iTimeValue = quoteTypeMinutes(type);
        c.eViewType = KLineViewType::horizonal;
        c.eKLineType = KLineType::candle;
        c.bUsing = true;
        // The arguments are fixed: another type changes eQuoteType and iTimeValue, not the bars.
        c.insertHistoryKLine(viewport_test::risingBars(300, 1'700'000'000, 900), 0);
        c.bLoadFinish = true;
    }
    static DrawToolManager& drawings(KLineParse& c) {
        // Needs the manager SetUp installed; with another kind the cast gives null.
        return *dynamic_cast<DrawToolManager*>(c.managers.drawing.get());
    }
    // Runs the window's events with no scope open.
    void run(int ms = 0) {
        scope_.reset();
        // With ms at 0 there is no wait, but pending events are still drained.
        if (ms) engine::testing::wait(ms);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    void click(QWidget* w, QPoint at = {}) {
        scope_.reset();
        // QPoint(0, 0) counts as null too, so asking for the top-left corner clicks the centre:
        // (49, 19) in a 100 by 40 widget.
        if (at.isNull()) at = w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    void hover(QWidget* w) {
        scope_.reset();
        enter(w, w->rect().center());
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    template <class T>
    T* floating(const char* name) const {
        return engine_->window().findChild<T*>(QString::fromUtf8(name));
    }
    void savePicture(QWidget* w, const QString& name) const {
        const QString dir = QDir::temp().filePath("quillon-chart-controls");
        QDir().mkpath(dir);
        // A failed save returns from this helper only; the calling test goes on, marked as failed.
        ASSERT_TRUE(w->grab().save(dir + "/" + name + ".png"));
    }

    std::shared_ptr<viewport_test::RecordingKLineNetwork> network_;
    // The catalogue was handed both instruments; these pointers do not own them.
    StockInfo* stock_ = nullptr;
    StockInfo* other_ = nullptr;
    ChartWindow* body_ = nullptr;
};

// Records the posts of one topic.
template <class T>
struct Posts {
    // The callback captures this, so the object must stay where it was built.
    explicit Posts(const Topic<T>& topic)
        : sub(observe(topic, [this](const T& value) { values.push_back(value); })) {}
    std::vector<T> values;
    // Declared after values, so it is made once the vector exists and destroyed before it.
    engine::Subscription sub;
};

struct Count {
    explicit Count(const Topic<void>& topic) : sub(observe(topic, [this] { ++n; })) {}
    int n = 0;
    engine::Subscription sub;
};

}  // namespace quillon::chart_test
