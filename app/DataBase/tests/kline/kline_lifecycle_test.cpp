// A chart model's binding, restoring, reloading and ending, with recording managers and the
// trading side's order points recorded.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/user_default.h"

namespace quillon::kline_test {
namespace {

using net_test::Posts;

// One log is shared by the chart's order and overlay managers and by the order-points port, so a
// test can check the order of calls across all three. The two StockInfo pointers are borrowed: the
// catalogue took ownership in addStock.
class KLineLifecycle : public KLineWindow {
  protected:
    void SetUp() override {
        KLineWindow::SetUp();
        // The base SetUp has to run first, as it enters the main window's scope before anything is
        // put into the current registry.
        engine::PortRegistry::current().install<KLineOrderPoints>(
            std::make_shared<RecordingOrderPoints>(log_));
        gold_ = &StockData::GetInstance().addStock(std::make_unique<StockInfo>("XAUUSD", "GOODS"));
        oil_ = &StockData::GetInstance().addStock(std::make_unique<StockInfo>("USOIL", "GOODS"));
        StockData::GetInstance().setLoaded(true);
    }
    // A main chart with recording order and overlay managers.
    std::unique_ptr<KLineParse> chart(KLineViewType view = KLineViewType::horizonal) {
        KLineParse::Managers managers;
        managers.orders = std::make_unique<RecordingOrders>(log_);
        auto overlays = std::make_unique<RecordingOverlays>(log_);
        // The raw pointer is taken before the manager is moved into the chart. It is valid only as
        // long as that chart lives, and a second call to chart() points it at the newer chart's
        // overlays.
        overlays_ = overlays.get();
        managers.overlay = std::move(overlays);
        return std::make_unique<KLineParse>(QuoteType::QuoteType_HOUR, view, 2, nullptr,
                                            std::move(managers));
    }
    // Hands over the log and leaves it empty, so each check sees only the calls since the previous
    // one. A bare calls() throws away what the preparation logged.
    std::vector<std::string> calls() { return std::exchange(*log_, {}); }

    CallLog log_ = std::make_shared<std::vector<std::string>>();
    RecordingOverlays* overlays_ = nullptr;
    StockInfo* gold_ = nullptr;
    StockInfo* oil_ = nullptr;
};

TEST_F(KLineLifecycle, BindingObservesTheInstrumentAndRebindingReloadsNothing) {
    auto k = chart();
    Posts posts({topics::kHideSection});
    k->setStockInfo(gold_);
    // The locked data is asked for by the full key, code and market, while the repaint
    // notification below is matched against the code alone.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"initMarOrderInfo", "loadLockDataByCode XAUUSD.GOODS"}));
    EXPECT_EQ(posts.count(topics::kHideSection), 1);

    // The repaint notification carries the plain code.
    struct Case {
        const char* posted;
        bool repaints;
    };
    for (const Case& c : {Case{"XAUUSD", true}, Case{"XAUUSD.GOODS", false}, Case{"USOIL", false},
                          Case{"", false}}) {
        // The count is taken afresh for each case, so the difference is 1 for a match and 0
        // otherwise, whatever binding or earlier cases added.
        const auto before = k->iRepaintCount;
        post(topics::kKLineRepaint, std::string(c.posted));
        EXPECT_EQ(k->iRepaintCount - before, c.repaints ? 1u : 0u) << c.posted;
    }

    // The same instrument again: the observers are taken anew, once each, nothing reloads.
    k->setStockInfo(gold_);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(posts.count(topics::kHideSection), 2);
    // An observer left over from the first binding would make this difference 2, which is why the
    // test asks for exactly 1 and not just for a repaint.
    auto before = k->iRepaintCount;
    post(topics::kKLineRepaint, std::string("XAUUSD"));
    EXPECT_EQ(k->iRepaintCount - before, 1u);

    // Unbound: no observers, nothing posted.
    k->setStockInfo(nullptr);
    before = k->iRepaintCount;
    post(topics::kKLineRepaint, std::string("XAUUSD"));
    EXPECT_EQ(k->iRepaintCount, before);
    EXPECT_EQ(posts.count(topics::kHideSection), 2);
}

TEST_F(KLineLifecycle, RestoringAnEntryBindsAndTakesItsStyleWithoutLoadingOrSaving) {
    auto k = chart();
    ChartInfo info;
    info.strCodeMarket = "USOIL.GOODS";
    info.klineType = 3;
    // The entry stores the period as its position in the period table, not as the enumerator
    // itself, so the test converts it the same way.
    info.timeType = quoteTypeIndex(QuoteType::QuoteType_4hour);
    info.scaleX = 5.5;
    info.candleScaleX = 4.5;
    info.height = 0.6;
    info.max = true;
    info.layout = 4;
    info.visibleAll = false;
    info.lockAll = true;
    info.indicatorEx = ChartInfo::Json::parse(R"([{"type":7,"height":0.2,"setting":{}}])");
    k->initChartInfo(info);

    EXPECT_EQ(k->pStockInfo, oil_);
    EXPECT_EQ(k->eQuoteType, QuoteType::QuoteType_4hour);
    // The period is taken over but no base period is set yet; together with the empty request list
    // below this shows that restoring starts no load.
    EXPECT_EQ(k->eBaseQuoteType, QuoteType::QuoteType_MAX);  // the host loads it
    EXPECT_EQ(k->eKLineType, KLineType::area);
    EXPECT_DOUBLE_EQ(k->scaleX, 5.5);
    EXPECT_DOUBLE_EQ(k->candleScaleX, 4.5);
    EXPECT_DOUBLE_EQ(k->height, 0.6);
    EXPECT_TRUE(k->max);
    EXPECT_EQ(k->layout, 4);
    EXPECT_FALSE(k->managers.drawing->isVisibleAll());
    EXPECT_TRUE(k->managers.drawing->isLockAll());
    EXPECT_EQ(k->managers.indicator->indicatorExist(), info.indicatorEx);
    EXPECT_TRUE(network_->requests.empty());
    // Restoring must not write the chart list back. The setters a user's action goes through, such
    // as setKLineType with its default argument, do save it.
    EXPECT_EQ(UserDefault::GetStringForKey("chart"), "");
    // The order matters: the instrument is bound first, and only then is the drawing type passed
    // on to the overlays, as the number 3 from the entry.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"initMarOrderInfo", "loadLockDataByCode USOIL.GOODS",
                                        "overlay.setKLineType 3"}));

    // An instrument the catalogue no longer has changes nothing.
    ChartInfo gone = info;
    gone.strCodeMarket = "GONE.X";
    // 9 lies inside the allowed zoom range, so a scale that stays at 5.5 proves the entry was
    // ignored as a whole and not merely clamped.
    gone.scaleX = 9;
    gone.max = false;
    k->initChartInfo(gone);
    EXPECT_EQ(k->pStockInfo, oil_);
    EXPECT_DOUBLE_EQ(k->scaleX, 5.5);
    EXPECT_TRUE(k->max);
    EXPECT_TRUE(calls().empty());
}

// A stored or pasted zoom is held to the range the wheel allows.
TEST_F(KLineLifecycle, AStoredOrPastedZoomOutOfRangeIsClamped) {
    auto k = chart();
    struct Case {
        double stored, taken;
    };
    // The range is 0.25 to 20: 0.0001 and -3 rise to 0.25, 500 falls to 20 and 7 passes through.
    // NaN needs care of its own, because each comparison with it is false and a plain clamp would
    // let it through; here it must become 0.25.
    const Case cases[] = {{0.0001, 0.25}, {-3, 0.25}, {500, 20}, {std::nan(""), 0.25}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ChartInfo info;
        info.strCodeMarket = "USOIL.GOODS";
        info.scaleX = info.candleScaleX = c.stored;
        k->initChartInfo(info);
        EXPECT_DOUBLE_EQ(k->scaleX, c.taken);
        EXPECT_DOUBLE_EQ(k->candleScaleX, c.taken);
        // The paste carries the raw stored number again, so without a clamp on this second path
        // 500 would replace the 20 that restoring had set.
        k->pasteChartStyle(info, false);
        EXPECT_DOUBLE_EQ(k->scaleX, c.taken);
        EXPECT_DOUBLE_EQ(k->candleScaleX, c.taken);
    }
}

TEST_F(KLineLifecycle, ChangingTheDrawingTypeSavesTheChartListUnlessToldNot) {
    auto k = chart();
    // With false the overlays are still told of the new type; only the saving is left out. That is
    // why the log further down holds both calls, 2 for line and 4 for bar.
    k->setKLineType(KLineType::line, false);
    EXPECT_EQ(UserDefault::GetStringForKey("chart"), "");
    k->setKLineType(KLineType::bar);
    EXPECT_EQ(k->eKLineType, KLineType::bar);
    EXPECT_NE(UserDefault::GetStringForKey("chart"), "");
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"overlay.setKLineType 2", "overlay.setKLineType 4"}));
}

TEST_F(KLineLifecycle, ReloadsPostTheirNotificationsAfterTheOverlaysReloaded) {
    auto k = chart();
    k->setStockInfo(gold_);
    // The main chart has index 2 and this overlay 10000, which is how the requests below are told
    // apart.
    KLineParse& overlay = overlays_->add(*k, 10000);
    overlay.setStockInfo(oil_);
    k->setKLineTimeType(QuoteType::QuoteType_HOUR);
    overlay.setKLineTimeType(QuoteType::QuoteType_HOUR);
    // Setting the two periods may already have asked for history; only the requests of the
    // reconnect are to be counted.
    network_->requests.clear();

    std::vector<KLineParse*> order;
    auto seen = observe(topics::kReconnect, [&](KLineParse* const& c) { order.push_back(c); });
    k->onReconnect();
    // Only the main chart is told to reconnect, and it takes its overlay along. Requests and
    // notifications run in opposite orders: the main chart asks for history first (2, then 10000),
    // but its notification comes after the overlay's, so whoever receives it finds the overlays
    // already reloading.
    EXPECT_EQ(order, (std::vector<KLineParse*>{&overlay, k.get()}));
    ASSERT_EQ(network_->requests.size(), 2u);
    EXPECT_EQ(network_->requests[0].chartIndex, 2);
    EXPECT_EQ(network_->requests[1].chartIndex, 10000);

    Posts posts({topics::kChangeIndicator});
    k->refreshEx();
    ASSERT_EQ(posts.count(topics::kChangeIndicator), 1);
    // The notification carries the main chart itself, and the count of 1 shows the overlay posts
    // none of its own here.
    EXPECT_EQ(std::any_cast<KLineParse*>(*posts.last(topics::kChangeIndicator)), k.get());
    // The period switch's own clear keeps the overlays.
    EXPECT_EQ(overlays_->charts.size(), 1u);
}

TEST_F(KLineLifecycle, ClearingRemovesTheOverlaysUnlessThePeriodChanges) {
    struct Case {
        const char* name;
        bool isSetTimeJump;
        bool removed;
    };
    for (const Case& c :
         {Case{"another instrument", false, true}, Case{"a period switch", true, false}}) {
        auto k = chart();
        overlays_->add(*k, 10001);
        calls();
        // A height other than the default, so that the reset to 1.0 is visible in both cases.
        k->height = 0.4;
        k->clear(c.isSetTimeJump);
        EXPECT_EQ(overlays_->charts.empty(), c.removed) << c.name;
        EXPECT_DOUBLE_EQ(k->height, 1.0) << c.name;
        // The one call is the overlays' removal. A period switch must log nothing, since the
        // overlays stay and follow the main chart to the new period.
        EXPECT_EQ(calls().size(), c.removed ? 1u : 0u) << c.name;
    }
}

TEST_F(KLineLifecycle, DestroyingReleasesObserversAndWithdrawsOrderPoints) {
    auto k = chart();
    k->setStockInfo(gold_);
    calls();
    k->destroy();
    // The withdrawal needs the instrument's code, so it has to happen before the chart lets go of
    // the instrument, which is null right afterwards.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"orders.destroy", "hideOrderPointMsgByCode XAUUSD"}));
    EXPECT_EQ(k->pStockInfo, nullptr);
    const auto before = k->iRepaintCount;
    post(topics::kKLineRepaint, std::string("XAUUSD"));
    // The instrument itself is still alive in the catalogue, so both notifications are real ones;
    // an observer that was not released would reach the chart and raise the count.
    post(topics::kAdvQuote, gold_);
    EXPECT_EQ(k->iRepaintCount, before);

    // Without an instrument there is nothing to withdraw.
    auto empty = chart();
    calls();
    empty->destroy();
    EXPECT_EQ(calls(), std::vector<std::string>{"orders.destroy"});
}

// Only the normal and horizontal views ask, and only when they hold bars, because the span runs
// from the first bar's time to the last one's. Two hourly bars at 1700000000 and 1700003600 give
// exactly these two numbers.
TEST_F(KLineLifecycle, OrderPointsAreAskedForTheSpanOfTheBarsOfCandleCharts) {
    struct Case {
        KLineViewType view;
        bool bars;
        bool asks;
    };
    const Case cases[] = {
        {KLineViewType::normal, true, true},      {KLineViewType::horizonal, true, true},
        {KLineViewType::trend, true, false},      {KLineViewType::temp, true, false},
        {KLineViewType::horizonal, false, false},
    };
    for (const Case& c : cases) {
        auto k = chart(c.view);
        k->setStockInfo(gold_);
        if (c.bars)
            k->insertHistoryKLine({bar(1700000000, 1, 2, 1, 2, 1), bar(1700003600, 1, 2, 1, 2, 1)},
                                  1);
        // Binding has logged its own calls by now; they are dropped so that only the refresh is
        // compared.
        calls();
        k->refreshKLineOrder();
        EXPECT_EQ(calls(), c.asks ? std::vector<std::string>{"addOrderPointMsg XAUUSD "
                                                             "1700000000 1700003600"}
                                  : std::vector<std::string>{})
            << static_cast<int>(c.view) << " " << c.bars;
    }
}

}  // namespace
}  // namespace quillon::kline_test
