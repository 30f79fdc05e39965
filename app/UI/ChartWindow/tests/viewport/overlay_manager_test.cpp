/*
 * Exercises overlays, further instruments drawn over a main chart, from adding them through their
 * placing and painting to their removal. Each overlay is a chart of its own with a number, a
 * history request and observers, while the main chart keeps a stored list from which a new manager
 * can restore them. The fixture builds a main chart with its manager; tests feed bars by hand,
 * then read node positions, recorded requests and notices. Two further tests cover the chart
 * numbers, which are handed out per engine.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/remind_data.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"
#include "app/UI/ChartWindow/overlay_manager.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/generated/own_texts.h"

namespace quillon::viewport_test {
namespace {

constexpr std::int64_t kMonday = 1'704'067'200;  // 1 January 2024, 08:00 China time
constexpr std::int64_t kDay = 86400;

// Keeps the codes whose order points were hidden, so that tests can tell which instruments a
// removal cleaned up; the other calls are ignored.
class OverlayPointsRecorder final : public KLineOrderPoints {
  public:
    void addOrderPointMsg(const StockInfo&, std::int64_t, std::int64_t) override {}
    void hideOrderPointMsgByCode(const std::string& code) override { hidden.push_back(code); }
    void loadLockDataByCode(const std::string&) override {}
    std::vector<std::string> hidden;
};

// A daily main chart of 600519.SH with its overlay manager; the reminders shown are recorded.
class Overlays : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        points_ = std::make_shared<OverlayPointsRecorder>();
        engine::PortRegistry::current().install<KLineOrderPoints>(points_);
        reminds_ = observe(topics::kAddRemindInfo, [this](const std::shared_ptr<RemindData>& r) {
            errors_.push_back(r->strMsg);
        });
        changes_ = observe(topics::kChangeChartOverlay,
                           [this](KLineParse* main) { changedCharts_.push_back(main); });
        makeMain(QuoteType::QuoteType_DAILY);
    }
    void TearDown() override {
        // The callbacks write into the fixture's vectors, which are destroyed before the
        // subscriptions, being declared after them. Ending the subscriptions here keeps a late
        // notice from reaching a dead vector.
        reminds_ = {};
        changes_ = {};
        ViewportTest::TearDown();
    }
    // Can be called again within a test to change the period. The new manager replaces the one
    // held, so pointers taken from the former manager must not be used afterwards.
    void makeMain(QuoteType type) {
        makeChart(type, KLineViewType::horizonal, 800, 400);
        chart().setStockInfo(&main_);
        chart().iTimeValue = quoteTypeMinutes(type);
        chart().managers.overlay = std::make_unique<OverlayManager>(chart(), clock_);
    }
    // The cast holds because makeMain and the tests store nothing but an OverlayManager there; the
    // pointer must not be null when this is called.
    OverlayManager& manager() { return static_cast<OverlayManager&>(*chart().managers.overlay); }
    // Monday to Thursday at about 100.
    void loadMain() {
        load({bar(kMonday, 100, 102, 99, 101), bar(kMonday + kDay, 101, 103, 100, 102),
              bar(kMonday + 2 * kDay, 102, 104, 101, 103),
              bar(kMonday + 3 * kDay, 103, 105, 102, 104)});
    }

    StockInfo main_{"600519", "SH"};
    StockInfo gold_{"AU2406", "SHF"};
    StockInfo silver_{"AG2406", "SHF"};
    std::shared_ptr<OverlayPointsRecorder> points_;
    engine::Subscription reminds_;
    engine::Subscription changes_;
    std::vector<std::string> errors_;
    std::vector<KLineParse*> changedCharts_;
};

TEST_F(Overlays, AnInstrumentIsOverlaidOnceAndNeverOnItself) {
    ASSERT_NE(manager().addOverlay(&gold_, OverlayType::Price), nullptr);
    EXPECT_EQ(manager().addOverlay(&gold_, OverlayType::Trend), nullptr);
    EXPECT_EQ(manager().addOverlay(&main_, OverlayType::Price), nullptr);
    EXPECT_EQ(manager().overlayCharts().size(), 1u);
    EXPECT_EQ(errors_, (std::vector<std::string>{Own().overlaySameTwice().toStdString(),
                                                 Own().overlaySameAsMain().toStdString()}));
    // One notice for one success: the two refusals return null, send a reminder and announce no
    // change. The second is refused although its kind differs, so the instrument alone decides.
    EXPECT_EQ(changedCharts_, std::vector<KLineParse*>{&chart()});
}

TEST_F(Overlays, AnOverlayIsAChartOfTheSamePeriodAndZoomAskingItsOwnHistory) {
    loadMain();
    network_->requests.clear();
    KLineParse* overlay = manager().addOverlay(&gold_, OverlayType::Price);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->pParent, &chart());
    EXPECT_EQ(overlay->eQuoteType, QuoteType::QuoteType_DAILY);
    EXPECT_EQ(overlay->scaleX, chart().scaleX);
    EXPECT_EQ(overlay->fChartWidth, 800);
    // An overlay gets no manager of its own, so overlays cannot be nested.
    EXPECT_EQ(overlay->managers.overlay, nullptr);
    ASSERT_EQ(network_->requests.size(), 1u);
    // 10000 opens the number block of window index 0. The request carries the time of the main
    // chart's last bar, Thursday.
    EXPECT_EQ(network_->requests[0].chartIndex, 10000);
    EXPECT_EQ(network_->requests[0].code, "AU2406.SHF");
    EXPECT_EQ(network_->requests[0].time, kMonday + 3 * kDay);
    // The main chart's period switch reaches it.
    chart().setKLineTimeType(QuoteType::QuoteType_WEEKLY);
    EXPECT_EQ(overlay->eQuoteType, QuoteType::QuoteType_WEEKLY);
    EXPECT_EQ(manager().overlayCharts().size(), 1u);
}

TEST_F(Overlays, BarsLineUpByTimeUnderTheMainBarsWithGaps) {
    loadMain();
    KLineParse* overlay = manager().addOverlay(&gold_, OverlayType::Price);
    overlay->insertHistoryKLine(
        {bar(kMonday, 100, 101, 99, 100.5), bar(kMonday + kDay, 100.5, 101, 99, 100),
         bar(kMonday + 3 * kDay, 100, 102, 99, 101)},
        0);
    ASSERT_EQ(overlay->vtDrawNode.size(), 3u);
    // The overlay has no Wednesday bar, so its third bar belongs under main bar 3 and place 2
    // stays empty.
    const std::size_t mainAt[] = {0, 1, 3};
    for (std::size_t i = 0; i < 3; ++i) {
        const KLineNode& node = overlay->vtKLineNode[overlay->vtDrawNode[i]];
        const KLineNode& under = chart().vtKLineNode[mainAt[i]];
        EXPECT_EQ(node.iTime, under.iTime);
        EXPECT_EQ(node.vtPoint[4].x, under.vtPoint[6].x);
        EXPECT_TRUE(node.isHollow);
    }
    // On the main chart's price scale: 100.5 sits where the main chart puts 100.5.
    const KLineNode& monday = overlay->vtKLineNode[0];
    ChartViewport& mainView = view();
    // 100.5 is Monday's close. y grows downwards on the 400 px canvas, hence the subtraction, and
    // the floor matches positions kept in whole pixels.
    EXPECT_EQ(
        monday.vtPoint[6].y,
        std::floor(400 - ((100.5 - mainView.fMinPrice) * mainView.fScaleY + mainView.fMarginY)));
    // Its candles: rising ones outlined, falling ones filled.
    const ChartViewport* overlayView = ChartViewport::of(*overlay);
    ASSERT_NE(overlayView, nullptr);
    // Monday (100 to 100.5) and Thursday (100 to 101) rise, Tuesday (100.5 to 100) falls: two
    // rising paths against one falling.
    EXPECT_EQ(overlayView->pathRise.subPaths.size(), 2u);
    EXPECT_EQ(overlayView->pathRise.subPaths[0]->elementCount(), 11);
    EXPECT_EQ(overlayView->pathFall.subPaths.size(), 1u);
}

TEST_F(Overlays, APriceOverlayKeepsTheMainScaleATrendOverlayFillsThePriceArea) {
    loadMain();
    const std::vector<KLine> doubled = {
        bar(kMonday, 200, 204, 198, 202), bar(kMonday + kDay, 202, 206, 200, 204),
        bar(kMonday + 2 * kDay, 204, 208, 202, 206), bar(kMonday + 3 * kDay, 206, 210, 204, 208)};
    KLineParse* price = manager().addOverlay(&gold_, OverlayType::Price);
    price->insertHistoryKLine(doubled, 0);
    KLineParse* trend = manager().addOverlay(&silver_, OverlayType::Trend);
    trend->insertHistoryKLine(doubled, 0);
    // Far above the main candles, off the canvas.
    for (std::size_t at : price->vtDrawNode)
        EXPECT_LT(price->vtKLineNode[at].vtPoint[4].y, 0);
    // The trend overlay's own range spans the price area: 10 % from the top and the bottom.
    EXPECT_EQ(trend->vtKLineNode[3].vtPoint[4].y, 40);
    EXPECT_EQ(trend->vtKLineNode[0].vtPoint[5].y, 360);
}

TEST_F(Overlays, AFarPricedOverlayByPriceSaysItLiesOffTheScale) {
    loadMain();
    // Raises the main chart's own four bars by shift: 100 gives a range of 199 to 205, clear of
    // the main 99 to 105, while 1 gives 100 to 106, which overlaps it.
    const auto shifted = [](double shift) {
        std::vector<KLine> bars;
        for (int i = 0; i < 4; ++i)
            bars.push_back(bar(kMonday + i * kDay, 100 + shift + i, 102 + shift + i, 99 + shift + i,
                               101 + shift + i));
        return bars;
    };
    manager().addOverlay(&gold_, OverlayType::Price)->insertHistoryKLine(shifted(100), 0);
    KLineParse* near = manager().addOverlay(&silver_, OverlayType::Price);
    near->insertHistoryKLine(shifted(1), 0);
    const auto& overlays = manager().overlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_TRUE(manager().liesOffScale(*overlays[0]));
    EXPECT_FALSE(manager().liesOffScale(*overlays[1]));

    KLineOverlayPainter legend(chart());
    // Just a surface to paint on: paint fills texts(), here one entry per overlay in the order
    // they were added, and no pixel is read.
    QImage image(800, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    legend.paint(painter, image.size());
    ASSERT_EQ(legend.texts().size(), 2u);
    const std::string note = Own().overlayOffScale().toStdString();
    EXPECT_NE(legend.texts()[0].find(note), std::string::npos) << legend.texts()[0];
    EXPECT_EQ(legend.texts()[1].find(note), std::string::npos) << legend.texts()[1];

    // By trend it fills the price area on its own scale.
    manager().removeOverlay(near);
    // The instrument had to be removed first, since a second overlay of it would be refused. The
    // new one is added behind gold and so takes index 1 again.
    manager().addOverlay(&silver_, OverlayType::Trend)->insertHistoryKLine(shifted(100), 0);
    EXPECT_FALSE(manager().liesOffScale(*manager().overlays()[1]));
}

TEST_F(Overlays, TheChartKeepsItsOverlaysForTheNextCanvasUntilTheyAreClosed) {
    StockData& stocks = StockData::GetInstance();
    // Restoring finds instruments by code in the catalogue, so these have to be entries there;
    // gold_ and silver_ are plain members of the fixture.
    StockInfo& gold = stocks.addStock(std::make_unique<StockInfo>("AU2406", "SHF"));
    StockInfo& silver = stocks.addStock(std::make_unique<StockInfo>("AG2406", "SHF"));
    stocks.setLoaded(true);
    ASSERT_NE(manager().addOverlay(&gold, OverlayType::Price), nullptr);
    ASSERT_NE(manager().addOverlay(&silver, OverlayType::Trend), nullptr);
    const std::vector<StoredOverlay> both = {{"AU2406.SHF", StoredOverlay::kByPrice},
                                             {"AG2406.SHF", StoredOverlay::kByTrend}};
    EXPECT_EQ(chart().vtStoredOverlay, both);

    // The canvas goes (a layout change) and a new one comes: the same overlays, same kinds.
    manager().removeAllOverlay();
    // removeAllOverlay takes the overlay charts away but leaves the stored list, unlike
    // deleteAllOverlay, which empties both. The list lives on the chart and so outlasts the
    // manager replaced next.
    EXPECT_EQ(chart().vtStoredOverlay, both);
    chart().managers.overlay = std::make_unique<OverlayManager>(chart(), clock_);
    manager().restoreStored();
    ASSERT_EQ(manager().overlays().size(), 2u);
    EXPECT_EQ(manager().overlays()[0]->chart->pStockInfo, &gold);
    EXPECT_EQ(manager().overlays()[1]->eOverlayType, OverlayType::Trend);
    // One the catalogue lacks now stays in the list, shown once it is known again.
    chart().vtStoredOverlay.push_back({"ZN2406.SHF", StoredOverlay::kByPrice});
    manager().restoreStored();
    // Restoring again with gold and silver already shown adds no duplicates, and the unknown code
    // is skipped without losing its entry.
    EXPECT_EQ(manager().overlays().size(), 2u);
    EXPECT_EQ(chart().vtStoredOverlay.size(), 3u);
    chart().vtStoredOverlay.pop_back();

    // Closed by its icon, it is forgotten.
    manager().overlays()[0]->closeButton.setPos({10, 10});
    chart().bShowCross = false;
    // The tap lands on gold's icon, placed at (10, 10). Unlike removeAllOverlay, this removal also
    // drops the stored entry.
    ASSERT_TRUE(manager().onTap({12, 12}));
    EXPECT_EQ(chart().vtStoredOverlay,
              (std::vector<StoredOverlay>{{"AG2406.SHF", StoredOverlay::kByTrend}}));
    // Another instrument starts without overlays.
    chart().clear();
    EXPECT_TRUE(chart().vtStoredOverlay.empty());
}

TEST_F(Overlays, TheUsersRemoveAllForgetsThemForTheNextCanvas) {
    ASSERT_NE(manager().addOverlay(&gold_, OverlayType::Price), nullptr);
    ASSERT_NE(manager().addOverlay(&silver_, OverlayType::Trend), nullptr);
    // Drops the notices of the two additions, so the single one expected below stands for the
    // removal of both overlays together.
    changedCharts_.clear();
    manager().deleteAllOverlay();
    EXPECT_TRUE(manager().overlayCharts().empty());
    EXPECT_TRUE(chart().vtStoredOverlay.empty());
    EXPECT_EQ(changedCharts_, std::vector<KLineParse*>{&chart()});
    chart().managers.overlay = std::make_unique<OverlayManager>(chart(), clock_);
    manager().restoreStored();
    EXPECT_TRUE(manager().overlayCharts().empty());
}

TEST_F(Overlays, BarChartsStrokeOverlaysWithTheZoomedWidth) {
    loadMain();
    manager().addOverlay(&gold_, OverlayType::Price);
    chart().eKLineType = KLineType::candle;
    // updatePaint derives the paints from the type just written: candles outline rising bodies and
    // fill falling ones, while bars are stroked in both directions.
    manager().updatePaint();
    EXPECT_EQ(manager().vtRisePaint[0].style, OverlayPaint::Style::Stroke);
    EXPECT_EQ(manager().vtFallPaint[0].style, OverlayPaint::Style::Fill);
    chart().eKLineType = KLineType::bar;
    manager().setKLineType(KLineType::bar);
    // Entry 1 is styled although there is just one overlay: entries go by colour index. The width
    // is 0.6 times the horizontal zoom, here 0.6 × 3 = 1.8.
    EXPECT_DOUBLE_EQ(manager().vtRisePaint[1].strokeWidth, 0.6 * 3);
    EXPECT_EQ(manager().vtFallPaint[1].style, OverlayPaint::Style::Stroke);
    EXPECT_EQ(manager().overlayCharts()[0]->eKLineType, KLineType::bar);
    view().scaleByMouse({400, 200}, -200);
    EXPECT_DOUBLE_EQ(manager().vtRisePaint[0].strokeWidth, 0.6 * chart().scaleX);
    EXPECT_EQ(manager().vtRisePaint[0].color, SkinMgr::overlayColor()[0]);
    EXPECT_EQ(manager().vtRisePaint[1].color, SkinMgr::overlayColor()[1]);
}

TEST_F(Overlays, AShortOverlayAsksForTheHistoryMissingOnEitherSide) {
    loadMain();
    chart().fOffsetX = 0;
    chart().fSpaceX = 100;
    // Main bars now stand at x 0, 100, 200 and 300. The fields were written directly, so this has
    // to run before the shown bars match them.
    view().getNeedDrawKLine();
    KLineParse* overlay = manager().addOverlay(&gold_, OverlayType::Price);
    overlay->insertHistoryKLine(
        {bar(kMonday + kDay, 100, 101, 99, 100.5), bar(kMonday + 2 * kDay, 100, 101, 99, 100.5)},
        0);
    network_->requests.clear();
    // Its bars stand at 100 and 200 of 800.
    manager().checkRequestHistory(*overlay);
    ASSERT_EQ(network_->requests.size(), 2u);
    // The later side is asked first. Each request starts one second beyond the bar held at that
    // end, so that bar is not asked for again: +1 with direction 1, −1 with direction −1.
    EXPECT_EQ(network_->requests[0].time, kMonday + 2 * kDay + 1);
    EXPECT_EQ(network_->requests[0].direction, 1);
    EXPECT_EQ(network_->requests[1].time, kMonday + kDay - 1);
    EXPECT_EQ(network_->requests[1].direction, -1);
}

TEST_F(Overlays, TheCloseIconRemovesItsOverlayWithItsObserversAndNumber) {
    // Replaces the daily chart of SetUp, as the quote check further down depends on a time-share
    // period.
    makeMain(QuoteType::QuoteType_timeShar1min);
    KLineParse* goldChart = manager().addOverlay(&gold_, OverlayType::Price);
    KLineParse* silverChart = manager().addOverlay(&silver_, OverlayType::Trend);
    ASSERT_NE(goldChart, nullptr);
    ASSERT_NE(silverChart, nullptr);
    EXPECT_EQ(goldChart->iChartIndex, 10000);
    EXPECT_EQ(silverChart->iChartIndex, 10001);
    changedCharts_.clear();
    // A reference to the manager's list: after the tap below, index 0 means silver, no longer
    // gold.
    auto& buttons = manager().overlays();
    buttons[0]->closeButton.setPos({10, 10});
    buttons[1]->closeButton.setPos({10, 40});
    EXPECT_FALSE(manager().onTap({40, 40}));
    // A desktop mouse hovers with no long-press crosshair.
    chart().bShowCross = false;
    EXPECT_TRUE(manager().onHitTest({12, 12}));
    EXPECT_FALSE(manager().onHitTest({40, 12}));
    EXPECT_TRUE(manager().onTap({12, 12}));
    EXPECT_EQ(manager().overlayCharts(), std::vector<KLineParse*>{silverChart});
    EXPECT_EQ(changedCharts_, std::vector<KLineParse*>{&chart()});
    EXPECT_EQ(points_->hidden, std::vector<std::string>{"AU2406"});
    EXPECT_FALSE(OverlayChartNumbers::GetInstance().inUse(10000));
    EXPECT_TRUE(OverlayChartNumbers::GetInstance().inUse(10001));
    // A time-share overlay asks for its history with the first quote: the removed one hears
    // none any more, the other still does.
    network_->requests.clear();
    // Quotes are posted for both instruments, so a leftover observer of gold would show as a
    // second request.
    post(topics::kAdvQuote, &gold_);
    post(topics::kAdvQuote, &silver_);
    ASSERT_EQ(network_->requests.size(), 1u);
    EXPECT_EQ(network_->requests[0].chartIndex, 10001);

    manager().removeAllOverlay();
    EXPECT_TRUE(manager().overlayCharts().empty());
    EXPECT_FALSE(OverlayChartNumbers::GetInstance().inUse(10001));
    EXPECT_EQ(points_->hidden, (std::vector<std::string>{"AU2406", "AG2406"}));
    EXPECT_EQ(changedCharts_.size(), 2u);
    // Nothing left to remove: the chart's views are not rebuilt for nothing.
    manager().removeAllOverlay();
    EXPECT_EQ(changedCharts_.size(), 2u);
}

TEST_F(Overlays, ClearingTheMainChartForAnotherInstrumentRemovesEveryOverlay) {
    manager().addOverlay(&gold_, OverlayType::Price);
    // clear(true) leaves overlays in place; the plain clear also removes them.
    chart().clear(true);
    EXPECT_EQ(manager().overlayCharts().size(), 1u);
    chart().clear();
    EXPECT_TRUE(manager().overlayCharts().empty());
}

// Numbers go out in 16 bits: each window has its own block below the next window's.
TEST(OverlayNumbers, EachWindowDrawsFromItsOwnBlockAndSkipsNumbersInUse) {
    struct Case {
        int index;
        int first, end;
    };
    // Window i owns 10000 × (i + 1) up to the next 10000, end excluded and capped at 65536. Window
    // 5 thus has 60000 to 65535 instead of a full block, and window 6, which would begin at 70000,
    // gets an empty one.
    for (const Case c : {Case{0, 10000, 20000}, Case{2, 30000, 40000}, Case{5, 60000, 65536},
                         Case{6, 65536, 65536}}) {
        SCOPED_TRACE(c.index);
        auto& window = engine::Application::instance()->createEngine(
            {.key = "overlay" + std::to_string(c.index), .index = c.index});
        {
            // GetInstance answers for the engine in scope, which gives each window its own
            // numbers. The inner block ends the scope before the engine is deleted.
            engine::Engine::Scope scope(window);
            auto& numbers = OverlayChartNumbers::GetInstance();
            EXPECT_EQ(numbers.first(), c.first);
            EXPECT_EQ(numbers.end(), c.end);
            if (c.first == c.end) {
                EXPECT_EQ(numbers.allocate(), std::nullopt);
            } else {
                EXPECT_EQ(numbers.allocate(), c.first);
                EXPECT_EQ(numbers.allocate(), c.first + 1);
            }
        }
        delete &window;
    }
}

TEST(OverlayNumbers, ABlockWrapsAroundPastTheNumbersStillInUse) {
    auto& window = engine::Application::instance()->createEngine({.key = "video", .index = 5});
    {
        engine::Engine::Scope scope(window);
        auto& numbers = OverlayChartNumbers::GetInstance();
        std::vector<int> taken;
        while (const auto n = numbers.allocate())
            taken.push_back(*n);
        EXPECT_EQ(taken.size(), 65536u - 60000u);
        EXPECT_EQ(taken.back(), 65535);
        numbers.release(60003);
        numbers.release(61000);
        // The last number given was 65535, so finding 60003 means the search went back to the
        // start of the block and passed 60000 to 60002, still taken. 61000 follows, then the block
        // is full again.
        EXPECT_EQ(numbers.allocate(), 60003);
        EXPECT_EQ(numbers.allocate(), 61000);
        EXPECT_EQ(numbers.allocate(), std::nullopt);
    }
    delete &window;
}

}  // namespace
}  // namespace quillon::viewport_test
