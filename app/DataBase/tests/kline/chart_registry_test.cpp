// The window's chart registry: its nine models, the routing of K-line replies, subscription
// items, reconnection, the cells' flags and the saved chart list.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QTimeZone>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/chart_model_managers.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"

namespace quillon::kline_test {
namespace {

using net_test::Posts;
using Json = ChartManager::Json;

// Base fixture of the registry tests. It puts four instruments in the catalogue, from which the
// tests bind charts by key, and it reaches the nine charts through the registry itself, so state
// set through at() is the state the registry acts on. ChartRouting and ChartClosing build their
// own chart arrangements on top of it.
class ChartRegistry : public KLineWindow {
  protected:
    void SetUp() override {
        KLineWindow::SetUp();
        // Nothing listens there: downloads end at once.
        setOss("http://127.0.0.1:1/h/");
        // The catalogue is looked up by code and market joined with a dot, so the pair XAUUSD and
        // GOODS is found later as "XAUUSD.GOODS". A key spelled any other way in a test would not
        // name one of these four.
        for (const auto& [code, market] : std::vector<std::pair<const char*, const char*>>{
                 {"XAUUSD", "GOODS"}, {"USOIL", "GOODS"}, {"EURUSD", "FXCM"}, {"XAGUSD", "GOODS"}})
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market));
        // Marked loaded last, once the four instruments can already be looked up.
        StockData::GetInstance().setLoaded(true);
    }
    ChartManager& registry() { return ChartManager::GetInstance(); }
    StockInfo* stock(const std::string& key) { return StockData::GetInstance().getStock(key); }
    // Dereferences the registry's pointer without a check, so the index has to be one of the nine,
    // 0 to 8. Overlays and quote-wall tiles, numbered 10000 and 101 in these tests, are reached by
    // other means.
    KLineParse& at(int i) { return *registry().chartAt(i); }
    // Binds and loads a chart in a period.
    void load(KLineParse& chart, const std::string& key, QuoteType type) {
        // The order matters: old bars go first, then the instrument is bound, and the period comes
        // last because setting it is what loads the chart. Binding alone loads nothing, which the
        // subscription test uses for cell 4.
        chart.clear();
        chart.setStockInfo(stock(key));
        chart.setKLineTimeType(type);
    }
    // Builds a history reply that names one file, so a chart that accepts it gains exactly one
    // entry in vtHistoryFile. The tests vary instrument, chart index and base period; direction,
    // time and count stay the same throughout.
    HistoryFileResult reply(const std::string& key, int index, int period) {
        HistoryFileResult r;
        r.strCodeMarket = key;
        r.iChartIndex = index;
        // Direction, time and count describe one file ending at the latest data. iCount has to
        // agree with the single name placed in vtFileName below.
        r.iDirection = -1;
        r.iQuoteType = period;
        r.iTime = HistoryFiles::kLatestTime;
        r.iCount = 1;
        // Never downloaded: the store has no address here.
        r.vtFileName = {"k1.1.1700000000.1700000060.1"};
        return r;
    }
};

// A chart's iChartIndex equals its position here. History replies are routed by that number, so
// the other tests can write a plain cell index into a reply.
TEST_F(ChartRegistry, HoldsNineTimeShareCellChartsNumberedInOrder) {
    const auto& charts = registry().charts();
    ASSERT_EQ(charts.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(charts[i]->iChartIndex, i);
        EXPECT_EQ(charts[i]->eQuoteType, QuoteType::QuoteType_timeShar1min);
        EXPECT_EQ(charts[i]->eViewType, KLineViewType::horizonal);
        EXPECT_EQ(charts[i]->eBaseQuoteType, QuoteType::QuoteType_MAX);
    }
    EXPECT_EQ(ChartManager::chartListKey(), "chart");
}

TEST_F(ChartRegistry, ChartWindowsKeepTheirListUnderTheirOwnKey) {
    for (const std::string key : {"chart2", "chart3", "chart4"}) {
        // The last digit less '1' gives the number passed along with the key: "chart2" gives 1,
        // "chart4" gives 3. The scope ends with each pass, so the next key is read in its own
        // window and not in the one before.
        engine::Engine::Scope scope(open(key, key.back() - '1'));
        EXPECT_EQ(ChartManager::chartListKey(), key);
    }
}

// Gold 15 minutes in cell 0; oil 1 minute in cell 1 with gold 15 minutes overlaid; two tiles
// of the quote wall, gold and oil in the time-share.
class ChartRouting : public ChartRegistry {
  protected:
    void SetUp() override {
        ChartRegistry::SetUp();
        load(at(0), "XAUUSD.GOODS", QuoteType::QuoteType_15min);
        auto overlays = std::make_unique<RecordingOverlays>(log_);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // Cell 1 owns the overlay manager from then on, and overlays_ is valid only as long as
        // that cell keeps it.
        overlays_ = overlays.get();
        at(1).managers.overlay = std::move(overlays);
        load(at(1), "USOIL.GOODS", QuoteType::QuoteType_MINUTE);
        // The overlay is created under chart index 10000, the number a history reply must carry to
        // reach it. It shows the same instrument and period as cell 0, so the two must gain bars
        // together although they hang in different places.
        load(overlays_->add(at(1), 10000), "XAUUSD.GOODS", QuoteType::QuoteType_15min);
        for (const char* key : {"XAUUSD.GOODS", "USOIL.GOODS"}) {
            // Both tiles carry index 101. An index therefore cannot tell them apart, and the
            // instrument has to decide which of them takes a history reply.
            walls_.push_back(std::make_unique<KLineParse>(QuoteType::QuoteType_timeShar1min,
                                                          KLineViewType::trend, 101));
            // Quoted, so that the time-share asks at once.
            stock(key)->iQuoteTime = 1;
            load(*walls_.back(), key, QuoteType::QuoteType_timeShar1min);
            // The registry is handed a bare pointer while walls_ keeps ownership, so each tile
            // must be unregistered before it is destroyed.
            registry().addQuoteWallChart(walls_.back().get());
        }
    }
    // Runs while walls_ is still alive, since the fixture's members are destroyed only after
    // TearDown. Unregistering here keeps the registry from holding pointers to destroyed tiles,
    // and it comes before the base class takes its own setup down.
    void TearDown() override {
        for (const auto& wall : walls_)
            registry().removeQuoteWallChart(wall.get());
        ChartRegistry::TearDown();
    }
    KLineParse& overlay() { return *overlays_->charts.front(); }
    // Bars of cells 0 and 1, the overlay and the two tiles.
    std::vector<std::size_t> barCounts() {
        // The order of these five numbers is the order in the expected lists of the tests: cell 0,
        // cell 1, the overlay on cell 1, the gold tile, the oil tile. fileCounts uses the same
        // order.
        return {at(0).vtKLineNode.size(), at(1).vtKLineNode.size(), overlay().vtKLineNode.size(),
                walls_[0]->vtKLineNode.size(), walls_[1]->vtKLineNode.size()};
    }
    std::vector<std::size_t> fileCounts() {
        return {at(0).vtHistoryFile.size(), at(1).vtHistoryFile.size(),
                overlay().vtHistoryFile.size(), walls_[0]->vtHistoryFile.size(),
                walls_[1]->vtHistoryFile.size()};
    }

    // Shared with the recording overlay manager, which gets its own reference in SetUp.
    CallLog log_ = std::make_shared<std::vector<std::string>>();
    RecordingOverlays* overlays_ = nullptr;
    std::vector<std::unique_ptr<KLineParse>> walls_;
};

TEST_F(ChartRouting, BarsReachEveryChartOfTheirInstrumentAndBasePeriod) {
    // One delivery and the bar counts after it. The counts accumulate over the table, so a row is
    // right only after the rows above it, and inserting or moving one changes the expectations
    // below.
    struct Case {
        const char* name;
        bool realTime;
        const char* key;
        int period;
        std::vector<std::size_t> bars;
    };
    // The period is the base period of the delivered bars, not the one on display. Gold 15-minute
    // charts are fed by period 2, so the first row gives cell 0 and the overlay a bar each, while
    // the gold tile waits for period 1 in the third row. The unknown key and the daily bar change
    // nothing.
    const Case cases[] = {
        {"first bars of gold 5 min", false, "XAUUSD.GOODS", 2, {1, 0, 1, 0, 0}},
        {"first bars of oil 1 min", false, "USOIL.GOODS", 1, {1, 1, 1, 0, 1}},
        {"first bars of gold 1 min", false, "XAUUSD.GOODS", 1, {1, 1, 1, 1, 1}},
        {"first bars of an unknown key", false, "NONE.X", 1, {1, 1, 1, 1, 1}},
        {"a real-time bar of gold 5 min", true, "XAUUSD.GOODS", 2, {2, 1, 2, 1, 1}},
        // Tiles take real-time bars as well as first bars.
        {"a real-time bar of oil 1 min", true, "USOIL.GOODS", 1, {2, 2, 2, 1, 2}},
        {"a real-time bar of gold 1 day", true, "XAUUSD.GOODS", 5, {2, 2, 2, 1, 2}},
    };
    std::int64_t time = 1700000000;
    for (const Case& c : cases) {
        if (c.realTime) {
            // Each real-time bar is an hour later than the one before, for example 1700003600
            // after 1700000000. That is longer than any period shown here, so an accepted bar must
            // open a new one. A smaller step could fall into the last 15-minute bar and leave the
            // count as it was.
            registry().updateKline(c.key, bar(time += 3600, 1, 2, 1, 2, 1), c.period);
        } else {
            FirstKLine first;
            first.strCodeMarket = c.key;
            first.iQuoteType = c.period;
            // First bars share the starting time, since the clock moves only for real-time rows.
            // Each row brings a single bar, so an accepting chart goes from 0 to 1.
            first.vtKLine = {bar(time, 1, 2, 1, 2, 1)};
            registry().addFirstKLine(first);
        }
        EXPECT_EQ(barCounts(), c.bars) << c.name;
    }
}

TEST_F(ChartRouting, HistoryRepliesGoByChartIndexAndTilesCheckTheirOwn) {
    // As with the bars, the file counts carry over from row to row. A reply that nobody keeps
    // shows as a row equal to the one above it.
    struct Case {
        const char* name;
        HistoryFileResult reply;
        std::vector<std::size_t> files;
    };
    // Index 101 is offered to both tiles and the instrument decides: the oil reply raises only the
    // last count, the gold reply only the one before it. Index 7000 belongs to no chart, so its
    // reply is dropped without effect.
    const Case cases[] = {
        {"cell 0", reply("XAUUSD.GOODS", 0, 2), {1, 0, 0, 0, 0}},
        {"the overlay", reply("XAUUSD.GOODS", 10000, 2), {1, 0, 1, 0, 0}},
        // Cell 1 takes it (and drops it: not its instrument); the overlay is not asked.
        {"cell 1 for gold", reply("XAUUSD.GOODS", 1, 2), {1, 0, 1, 0, 0}},
        {"the tiles, for oil", reply("USOIL.GOODS", 101, 1), {1, 0, 1, 0, 1}},
        {"the tiles, for gold", reply("XAUUSD.GOODS", 101, 1), {1, 0, 1, 1, 1}},
        {"nobody", reply("USOIL.GOODS", 7000, 1), {1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        registry().getHistoryFileName(c.reply);
        EXPECT_EQ(fileCounts(), c.files) << c.name;
    }
}

TEST_F(ChartRouting, SubscriptionItemsNameEveryChartShownPeriodAndReconnectReloadsEveryChart) {
    at(4).setStockInfo(stock("EURUSD.FXCM"));  // bound, never loaded
    // Neither being out of use nor having no data keeps a bound chart from subscribing:
    // EURUSD.FXCM:22 is expected below. The same chart must stay out of the reconnection, where it
    // appears in neither list.
    at(4).bUsing = false;
    std::set<std::string> codes;
    registry().getKlineQuote(codes);
    // An item is the instrument key, a colon and the number of the period shown, not of its base
    // period: 15 minutes is 14, 1 minute is 1 and the time-share is 22. Cell 0 and the overlay
    // both ask for XAUUSD.GOODS:14, which the set holds once, so six charts give five items.
    EXPECT_EQ(codes, (std::set<std::string>{"XAUUSD.GOODS:14", "USOIL.GOODS:1", "EURUSD.FXCM:22",
                                            "XAUUSD.GOODS:22", "USOIL.GOODS:22"}));

    // Loading the charts in SetUp already sent requests. They are dropped here so that the indexes
    // collected below come from the reconnection alone.
    network_->requests.clear();
    std::vector<KLineParse*> reconnected;
    auto seen =
        observe(topics::kReconnect, [&](KLineParse* const& c) { reconnected.push_back(c); });
    registry().onReconnect();
    // An overlay is announced before the cell that carries it, and the tiles come after the cells.
    // The requests further down run differently, with cell 1 asking before its overlay 10000, so
    // the two orders are checked separately.
    EXPECT_EQ(reconnected, (std::vector<KLineParse*>{&at(0), &overlay(), &at(1), walls_[0].get(),
                                                     walls_[1].get()}));
    std::vector<int> asked;
    for (const auto& r : network_->requests)
        asked.push_back(r.chartIndex);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 10000, 101, 101}));
}

// A drawing manager with a drawing in progress until Enter finishes it.
class RegistryDrawingInProgress final : public DrawToolManagerBase {
  public:
    bool onKeyFinishDraw() override { return std::exchange(drawing, false); }
    bool drawing = true;
};

TEST_F(ChartRegistry, EnterFinishesADrawingFirstThenOpensTheQuoteListOnTheSelectedInstrument) {
    Posts posts({topics::kTapLeftPanel});
    GlobalMarketData& quotes = GlobalMarketData::GetInstance();
    // Neither a missing selection nor a selected chart without an instrument may open the quote
    // list. The count is read after both calls, so it covers the two cases together.
    registry().onKeyEnterCall();  // nothing selected
    registry().setSelect(&at(2));
    registry().onKeyEnterCall();  // selected, no instrument
    EXPECT_EQ(posts.count(topics::kTapLeftPanel), 0);

    load(at(2), "EURUSD.FXCM", QuoteType::QuoteType_15min);
    at(2).managers.drawing = std::make_unique<RegistryDrawingInProgress>();
    // This Enter ends the drawing and must go no further: no panel is opened and the quote list's
    // initial instrument stays null. The same key press repeated below does both.
    registry().onKeyEnterCall();
    EXPECT_EQ(posts.count(topics::kTapLeftPanel), 0);
    EXPECT_EQ(quotes.initStockInfo, nullptr);

    registry().onKeyEnterCall();
    ASSERT_EQ(posts.count(topics::kTapLeftPanel), 1);
    // The notice carries an int, and any_cast needs that exact type. The instrument travels
    // separately, through initStockInfo.
    EXPECT_EQ(std::any_cast<int>(*posts.last(topics::kTapLeftPanel)), 3);
    EXPECT_EQ(quotes.initStockInfo, stock("EURUSD.FXCM"));
}

// A canvas that records the zoom it is handed.
class RegistryZoomViewport final : public ChartViewportBase {
  public:
    void getNeedDrawKLine() override {}
    void repaint(bool) override {}
    void onChartCleared() override {}
    void onBarsAdded() override {}
    void scaleByValue(double relativeX, double value) override {
        taken.emplace_back(relativeX, value);
    }
    double zoomAnchorX() const override { return anchor; }
    void updateSpaceX() override {}
    void updateExternalPos() override {}
    bool setKLinePositionX(double) override { return true; }
    double anchor = 0;
    std::vector<std::pair<double, double>> taken;
};

TEST_F(ChartRegistry, ZoomLinkageReachesTheOtherChartsInUseWithAnInstrument) {
    // The canvases live on the stack and the charts only point to them, so the loop at the end of
    // the test must unhook them before they go.
    RegistryZoomViewport views[4];
    for (int i = 0; i < 4; ++i) {
        at(i).viewport = &views[i];
        at(i).bUsing = true;
    }
    // Cells 0, 1 and 3 get an instrument and cell 3 is then taken out of use. Cells 2 and 3 thus
    // each fail one of the two conditions, and cell 1 alone meets both without being the source.
    for (int i : {0, 1, 3})
        at(i).setStockInfo(stock("XAUUSD.GOODS"));
    at(3).bUsing = false;
    at(0).fChartWidth = 800;
    at(0).scaleX = 3.5;
    views[0].anchor = 200;
    registry().setAllKLineScale(at(0));
    EXPECT_TRUE(views[0].taken.empty());  // the source itself
    // The anchor is passed on as a share of the source's width, 200 / 800 = 0.25, so charts of
    // other widths zoom about the matching point. The second number is the source's scaleX as it
    // stands, 3.5, not a factor.
    EXPECT_EQ(views[1].taken, (std::vector<std::pair<double, double>>{{0.25, 3.5}}));
    EXPECT_TRUE(views[2].taken.empty());  // no instrument
    EXPECT_TRUE(views[3].taken.empty());  // not in use
    for (int i = 0; i < 4; ++i)
        at(i).viewport = nullptr;
}

TEST_F(ChartRegistry, WheelSwitchPostsTheNegatedSumOncePerTickUntilEnded) {
    std::vector<std::pair<bool, double>> switched;
    auto seen = observe(topics::kChartSwitchMouse, [&](const topics::ChartSwitchMouse& m) {
        switched.emplace_back(m.forward, m.amount);
    });
    EXPECT_FALSE(registry().chartMouseRunning());
    registry().changeMouse(120);
    registry().changeMouse(-40);
    EXPECT_TRUE(registry().chartMouseRunning());
    // The tick takes the sum gathered so far, 120 - 40 = 80, and clears it. That is why the second
    // tick posts nothing and the later -30 is not mixed with the old 80.
    registry().onChartMouseTick();
    registry().onChartMouseTick();  // idle: nothing
    registry().changeMouse(-30);
    registry().onChartMouseTick();
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_FALSE(switched[0].first);
    // The sum is negated and multiplied by 1.7: 80 becomes -136 with forward false, and -30
    // becomes 51 with forward true. The flag thus follows the sign of the posted amount.
    EXPECT_DOUBLE_EQ(switched[0].second, -80 * 1.7);
    EXPECT_TRUE(switched[1].first);
    EXPECT_DOUBLE_EQ(switched[1].second, 30 * 1.7);
    // The timer keeps running while idle; only the end stops it.
    EXPECT_TRUE(registry().chartMouseRunning());
    registry().endChartMouse();
    EXPECT_FALSE(registry().chartMouseRunning());
}

TEST_F(ChartRegistry, TheSavedListIsNineObjectsInListOrder) {
    load(at(2), "XAUUSD.GOODS", QuoteType::QuoteType_15min);
    at(2).bUsing = true;
    at(2).max = true;
    at(2).layout = 1;
    at(2).scaleX = 4.5;
    at(2).eKLineType = KLineType::line;
    at(2).managers.indicator->setIndicatorExist(Json::parse(R"([{"type":1,"height":0.25}])"));
    at(2).vtStoredOverlay = {{"XAGUSD.GOODS", StoredOverlay::kByTrend}};
    // Moves cell 2 to the end of the registry's list while its chart index stays 2. The saved
    // order becomes 0, 1, 3 to 8, 2, so entry 8 below is cell 2 and entry 2 is the untouched cell
    // 3.
    registry().setLast(&at(2));
    const Json list = registry().encodeChart();
    ASSERT_EQ(list.size(), 9u);
    // Compared as text, so the order of the members and the form of the numbers are fixed too,
    // such as 3.0 for a whole zoom. Adding or moving a member in the stored form has to be matched
    // here.
    EXPECT_EQ(list[8].dump(),
              R"({"code":"XAUUSD.GOODS","klineType":2,"timeType":14,"scaleX":4.5,)"
              R"("candleScaleX":3.0,"using":true,"indicatorEx":[{"type":1,"height":0.25}],)"
              R"("indicator":[],"max":true,"height":1.0,"layout":1,"visibleAll":true,)"
              R"("lockAll":false,"overlay":[{"code":"XAGUSD.GOODS","type":1}]})");
    EXPECT_EQ(list[2].dump(),
              R"({"code":"","klineType":0,"timeType":22,"scaleX":3.0,"candleScaleX":3.0,)"
              R"("using":false,"indicatorEx":[],"indicator":[],"max":false,"height":1.0,)"
              R"("layout":0,"visibleAll":true,"lockAll":false,"overlay":[]})");

    ASSERT_TRUE(registry().saveDataToLocal());
    // The stored string is the encoded list without any wrapper. Reading it back must give the
    // entries in the same order, which is why the full entry is looked for at position 8 again.
    EXPECT_EQ(UserDefault::GetStringForKey("chart"), list.dump());
    registry().loadDataFromLocal();
    ASSERT_EQ(registry().vtChartInfo.size(), 9u);
    const ChartInfo& back = registry().vtChartInfo[8];
    EXPECT_EQ(back.strCodeMarket, "XAUUSD.GOODS");
    EXPECT_EQ(back.klineType, 2);
    EXPECT_EQ(back.timeType, 14);
    EXPECT_DOUBLE_EQ(back.scaleX, 4.5);
    EXPECT_TRUE(back.bUsing);
    EXPECT_TRUE(back.max);
    EXPECT_EQ(back.layout, 1);
    EXPECT_EQ(back.indicatorEx, Json::parse(R"([{"type":1,"height":0.25}])"));
    EXPECT_EQ(back.overlays,
              (std::vector<StoredOverlay>{{"XAGUSD.GOODS", StoredOverlay::kByTrend}}));
}

TEST_F(ChartRegistry, WithNothingStoredTheDefaultCodesOpenInFifteenMinuteCandles) {
    // No list has been stored at this point. The four default entries are built with layout 0,
    // unlike a stored entry without a layout, which is read as 999.
    registry().loadDataFromLocal();
    std::vector<std::string> codes;
    for (const ChartInfo& info : registry().vtChartInfo) {
        codes.push_back(info.strCodeMarket);
        EXPECT_EQ(info.timeType, 14);
        EXPECT_EQ(info.klineType, 0);
        EXPECT_TRUE(info.bUsing);
        EXPECT_DOUBLE_EQ(info.height, 1.0);
        EXPECT_EQ(info.layout, 0);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"XAUUSD.GOODS", "XAGUSD.GOODS", "USOIL.GOODS",
                                               "EURUSD.FXCM"}));

    // A stored empty list is a valid list of no charts and must not bring the defaults back. Only
    // an absent or unreadable list does.
    UserDefault::SetStringForKey("chart", "[]");
    registry().loadDataFromLocal();
    EXPECT_TRUE(registry().vtChartInfo.empty());

    // A damaged list starts the charts as on a first run and says so.
    Posts logs({topics::kShowLog});
    // The text breaks off in the middle of the entry, so it cannot be parsed. Nothing of it is
    // used, and the four default charts return with a single log line for the whole list.
    UserDefault::SetStringForKey("chart", "[{\"code\":");
    registry().loadDataFromLocal();
    EXPECT_EQ(registry().vtChartInfo.size(), 4u);
    EXPECT_EQ(logs.count(topics::kShowLog), 1);
}

TEST(ChartListEntry, MissingOrMistypedMembersTakeDefaultsAndAreNamed) {
    const char* good = R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":2.5,"using":true})";
    // The default values are those of the complete entry, so a row states only what differs.
    // Members are filled by position, so a row that changes a late one must repeat those before
    // it. New fields belong at the end, or existing rows shift.
    struct Case {
        const char* name;
        const char* entry;
        std::vector<std::string> problems;
        std::string code = "A.B";
        int klineType = 1;
        int timeType = 5;
        double scaleX = 2.5;
        bool bUsing = true;
        double candleScaleX = 3.0;
        double height = 1.0;
        int layout = 999;
    };
    // Required members are code, klineType, timeType, scaleX and using: a missing or mistyped one
    // is named and replaced by "", 0, 0, 3.0 or false. Optional ones may be absent or null without
    // a word, but a wrong type is still named, as the layout given as text shows. The other
    // members of the entry keep their stored values.
    const Case cases[] = {
        {"complete", good, {}},
        {"optional members null",
         R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":2.5,"using":true,"candleScaleX":null,)"
         R"("height":null,"layout":null,"max":null,"indicatorEx":null})",
         {}},
        {"optional members set",
         R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":2.5,"using":true,"candleScaleX":4.0,)"
         R"("height":0.5,"layout":3})",
         {},
         "A.B",
         1,
         5,
         2.5,
         true,
         4.0,
         0.5,
         3},
        {"a whole-number zoom",
         R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":2,"using":true})",
         {},
         "A.B",
         1,
         5,
         2.0},
        {"no code",
         R"({"klineType":1,"timeType":5,"scaleX":2.5,"using":true})",
         {"\"code\" missing"},
         ""},
        {"a numeric code",
         R"({"code":7,"klineType":1,"timeType":5,"scaleX":2.5,"using":true})",
         {"\"code\" is number"},
         ""},
        {"a drawing type as text",
         R"({"code":"A.B","klineType":"1","timeType":5,"scaleX":2.5,"using":true})",
         {"\"klineType\" is string"},
         "A.B",
         0},
        {"a drawing type out of range",
         R"({"code":"A.B","klineType":5,"timeType":5,"scaleX":2.5,"using":true})",
         {"\"klineType\" 5 out of range"},
         "A.B",
         0},
        {"no period",
         R"({"code":"A.B","klineType":1,"scaleX":2.5,"using":true})",
         {"\"timeType\" missing"},
         "A.B",
         1,
         0},
        {"the no-period value",
         R"({"code":"A.B","klineType":1,"timeType":23,"scaleX":2.5,"using":true})",
         {"\"timeType\" 23 out of range"},
         "A.B",
         1,
         0},
        {"a zoom as text",
         R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":"2.5","using":true})",
         {"\"scaleX\" is string"},
         "A.B",
         1,
         5,
         3.0},
        {"a zero zoom",
         R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":0.0,"using":true})",
         {"\"scaleX\" 0 is not positive"},
         "A.B",
         1,
         5,
         3.0},
        {"in use as a number",
         R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":2.5,"using":1})",
         {"\"using\" is number"},
         "A.B",
         1,
         5,
         2.5,
         false},
        {"a layout as text",
         R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":2.5,"using":true,"layout":"2"})",
         {"\"layout\" is string"}},
        {"not an object", R"([1,2])", {"not an object but array"}, "", 0, 0, 3.0, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        // The parser reports through the list and still returns an entry, so the fields are
        // checked in the failing rows as well.
        const ChartInfo info = ChartInfo::fromJson(Json::parse(c.entry), problems);
        EXPECT_EQ(problems, c.problems) << c.name;
        EXPECT_EQ(info.strCodeMarket, c.code) << c.name;
        EXPECT_EQ(info.klineType, c.klineType) << c.name;
        EXPECT_EQ(info.timeType, c.timeType) << c.name;
        EXPECT_DOUBLE_EQ(info.scaleX, c.scaleX) << c.name;
        EXPECT_EQ(info.bUsing, c.bUsing) << c.name;
        EXPECT_DOUBLE_EQ(info.candleScaleX, c.candleScaleX) << c.name;
        // The defaults 1.0 for height and 999 for layout are applied while an object is being
        // read. The array row never gets that far and keeps the initial 0 of both. It is
        // recognised by its opening bracket.
        EXPECT_DOUBLE_EQ(info.height, c.entry[0] == '[' ? 0.0 : c.height) << c.name;
        EXPECT_EQ(info.layout, c.entry[0] == '[' ? 0 : c.layout) << c.name;
    }
}

TEST(ChartListEntry, OverlaysAreReadWhereStoredAndABadOneIsLeftOutAndNamed) {
    // Left without its closing brace, so that the overlay member can be appended before the entry
    // is closed. Parsed alone it would be malformed.
    const std::string head =
        R"({"code":"A.B","klineType":1,"timeType":5,"scaleX":2.5,"using":true)";
    struct Case {
        const char* name;
        const char* overlay;  // the member, or none
        std::vector<StoredOverlay> overlays;
        std::vector<std::string> problems;
    };
    // The number in a message is the position in the stored list, not among the overlays kept:
    // entries 0 and 1 are left out, and entry 2 is still read and becomes the first overlay. A
    // value that is not a list gives one message and no overlays.
    const Case cases[] = {
        {"a list written before overlays were kept", nullptr, {}, {}},
        {"by price and by trend",
         R"([{"code":"C.D","type":0},{"code":"E.F","type":1}])",
         {{"C.D", StoredOverlay::kByPrice}, {"E.F", StoredOverlay::kByTrend}},
         {}},
        {"a kind beyond the two and an entry without a code",
         R"([{"code":"C.D","type":2},{"type":0},{"code":"E.F","type":1}])",
         {{"E.F", StoredOverlay::kByTrend}},
         {R"("overlay" 0 is {"code":"C.D","type":2}; left out)",
          R"("overlay" 1 is {"type":0}; left out)"}},
        {"not a list", R"("C.D")", {}, {"\"overlay\" is string"}},
    };
    for (const Case& c : cases) {
        // A null overlay adds nothing, giving an entry that ends right after "using". The null
        // test has to come first, because appending a null char pointer to a string is undefined.
        const std::string entry =
            head + (c.overlay ? std::string(R"(,"overlay":)") + c.overlay : "") + "}";
        std::vector<std::string> problems;
        const ChartInfo info = ChartInfo::fromJson(Json::parse(entry), problems);
        EXPECT_EQ(info.overlays, c.overlays) << c.name;
        EXPECT_EQ(problems, c.problems) << c.name;
    }
}

TEST_F(ChartRegistry, ABadStoredEntryIsRestoredByPositionWithDefaultsAndLogged) {
    // Two entries, of which the second has a mistyped drawing type. Dropping it would move later
    // charts up by one place, so it stays at position 1 with its code and period 5 intact and only
    // the drawing type falls back to 0.
    UserDefault::SetStringForKey(
        "chart",
        R"([{"code":"USOIL.GOODS","klineType":1,"timeType":14,"scaleX":4.0,"using":true},)"
        R"({"code":"XAUUSD.GOODS","klineType":"candle","timeType":5,"scaleX":3.0,"using":true}])");
    Posts logs({topics::kShowLog});
    registry().loadDataFromLocal();
    ASSERT_EQ(registry().vtChartInfo.size(), 2u);
    EXPECT_EQ(registry().vtChartInfo[1].strCodeMarket, "XAUUSD.GOODS");
    EXPECT_EQ(registry().vtChartInfo[1].klineType, 0);
    EXPECT_EQ(registry().vtChartInfo[1].timeType, 5);
    ASSERT_EQ(logs.count(topics::kShowLog), 1);
    const auto line = std::any_cast<std::string>(*logs.last(topics::kShowLog));
    // The line names the storage key, the entry counted from 0, and the member at fault. Only a
    // part of it is searched for, so text around it may vary.
    EXPECT_NE(line.find("chart list \"chart\" entry 1: \"klineType\" is string; default taken"),
              std::string::npos)
        << line;
}

// Which chart is selected, in use and maximised after closing one.
class ChartClosing : public ChartRegistry {
  protected:
    struct Cell {
        const char* key;  // none: empty
        bool bUsing, bSelect, max;
    };
    // Fills the cells from 0 upwards and leaves those beyond the list as they were. The flags are
    // written after loading, so the values in the row are the ones the test starts from.
    void cells(std::initializer_list<Cell> cells) {
        int i = 0;
        for (const Cell& cell : cells) {
            KLineParse& k = at(i++);
            if (cell.key) load(k, cell.key, QuoteType::QuoteType_15min);
            k.bUsing = cell.bUsing;
            k.bSelect = cell.bSelect;
            k.max = cell.max;
        }
    }
    // Puts the state of the first n cells into words, so that a failed comparison shows which flag
    // differs. "open" means an instrument is bound, whatever the flags say.
    std::vector<std::string> state(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            const KLineParse& k = at(i);
            out.push_back(std::string(k.pStockInfo ? "open" : "empty") +
                          (k.bUsing ? " using" : "") + (k.bSelect ? " selected" : "") +
                          (k.max ? " max" : ""));
        }
        return out;
    }
};

TEST_F(ChartClosing, TheLastOpenChartStaysEvenWhenAnEmptyOneIsClosed) {
    cells({{"XAUUSD.GOODS", true, true, false}, {nullptr, true, false, false}});
    // The refusal reads in the window's language.
    for (const auto& [language, refusal] :
         {std::pair{1, "至少保留一个图表窗口"}, std::pair{0, "Keep at least one chart window"}}) {
        SCOPED_TRACE(language);
        intl::applyLanguage(language);
        Posts posts({topics::kAddRemindInfo, topics::kCloseChart});
        registry().closeChart(&at(1));
        EXPECT_EQ(state(2), (std::vector<std::string>{"open using selected", "empty using"}));
        ASSERT_EQ(posts.count(topics::kAddRemindInfo), 1);
        EXPECT_EQ(
            std::any_cast<std::shared_ptr<RemindData>>(*posts.last(topics::kAddRemindInfo))->strMsg,
            refusal);
        EXPECT_EQ(posts.count(topics::kCloseChart), 0);
        EXPECT_EQ(UserDefault::GetStringForKey("chart"), "");
    }
    // The language outlives the loop, which ends with 0, so it is set back to 1 here.
    intl::applyLanguage(1);
}

TEST_F(ChartClosing, ClosingTheSelectedChartSelectsTheNextOpenOne) {
    struct Case {
        const char* name;
        std::int64_t layoutType;
        std::initializer_list<Cell> cells;
        std::vector<std::string> after;
        int changedUsing;
    };
    // A closed chart loses its instrument but stays in use, hence "empty using". The change-of-use
    // notice is expected only where a chart out of use has to step in. Maximising comes from the
    // closed chart being maximised, or from one chart being left in a layout other than 0: rows
    // three and four differ only in that layout number.
    const Case cases[] = {
        {"the next in use takes selection and max",
         4,
         {{"XAUUSD.GOODS", true, true, true},
          {"USOIL.GOODS", true, false, false},
          {"EURUSD.FXCM", true, false, false}},
         {"empty using", "open using selected max", "open using"},
         0},
        {"none other in use: the first open one comes into use maximised",
         4,
         {{"XAUUSD.GOODS", true, true, false}, {"USOIL.GOODS", false, false, false}},
         {"empty using", "open using selected max"},
         1},
        {"down to one in a multi-chart layout: maximised",
         4,
         {{"XAUUSD.GOODS", true, true, false}, {"USOIL.GOODS", true, false, false}},
         {"empty using", "open using selected max"},
         0},
        {"down to one in the one-chart layout: not maximised",
         0,
         {{"XAUUSD.GOODS", true, true, false}, {"USOIL.GOODS", true, false, false}},
         {"empty using", "open using selected"},
         0},
    };
    for (const Case& c : cases) {
        // The rows share one registry, so all nine charts are emptied and their flags dropped
        // first. Otherwise a chart left open by one row could be chosen as the next selection in
        // another.
        for (KLineParse* k : registry().charts()) {
            k->clear();
            k->setStockInfo(nullptr);
            k->bUsing = k->bSelect = k->max = false;
        }
        // The layout has to be set before the close, which consults it when one chart remains.
        SettingData::GetInstance().setLayoutType(c.layoutType);
        cells(c.cells);
        Posts posts({topics::kChangeUsingChart, topics::kCloseChart});
        registry().closeChart(&at(0));
        EXPECT_EQ(state(static_cast<int>(c.after.size())), c.after) << c.name;
        EXPECT_EQ(posts.count(topics::kChangeUsingChart), c.changedUsing) << c.name;
        EXPECT_EQ(posts.count(topics::kCloseChart), 1) << c.name;
    }
}

TEST_F(ChartClosing, OpeningANewInstrumentTakesTheFirstEmptyChartOrTheLast) {
    cells({{"XAUUSD.GOODS", true, true, false}, {nullptr, false, false, false}});
    // Cell 1 is the first without an instrument, so it is taken although it is not in use, and it
    // opens in the time-share. Cell 0 keeps its gold.
    EXPECT_EQ(registry().openWithNew(stock("USOIL.GOODS")), &at(1));
    EXPECT_EQ(at(1).eQuoteType, QuoteType::QuoteType_timeShar1min);
    for (int i = 2; i < 9; ++i)
        load(at(i), "EURUSD.FXCM", QuoteType::QuoteType_HOUR);
    // Once cells 2 to 8 are filled no empty chart is left, and the last of the list must give way.
    // Moving cell 0 to the end makes it that one, which shows that "last" means the list order and
    // not the highest index.
    registry().pushBack(&at(0));
    EXPECT_EQ(registry().openWithNew(stock("XAGUSD.GOODS")), &at(0));
    EXPECT_EQ(at(0).pStockInfo, stock("XAGUSD.GOODS"));
    // Silver is what the chart just reopened already shows, so the call reports false. Oil, shown
    // by a different chart, reports true.
    EXPECT_FALSE(registry().setSelectStockInfo(stock("XAGUSD.GOODS")));
    EXPECT_TRUE(registry().setSelectStockInfo(stock("USOIL.GOODS")));
}

// ---- Calendar marks ----

std::shared_ptr<CalendarDateModel> release(std::optional<std::int64_t> id, std::int64_t msecs,
                                           CalendarPublicState state) {
    auto item = std::make_shared<CalendarDateModel>();
    item->dataId = id;
    item->pubTime = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
    item->publicState = state;
    return item;
}

TEST_F(ChartRegistry, CalendarMarksFilePublishedReleasesOncePerSecondAndId) {
    // 1,700,000,000,999 ms falls into second 1,700,000,000, as do the times ending in 000 and 500.
    // The repeat and the other release with id 7 are therefore duplicates, id 8 joins the same
    // second, and the unpublished id 9 and the null pointer are ignored.
    const auto first = release(7, 1'700'000'000'999, CalendarPublicState::Public);
    registry().addCalendarData(first);
    registry().addCalendarData(first);
    registry().addCalendarData(release(7, 1'700'000'000'000, CalendarPublicState::Public));
    registry().addCalendarData(release(8, 1'700'000'000'500, CalendarPublicState::Public));
    registry().addCalendarData(release(9, 1'700'000'000'000, CalendarPublicState::Unpublic));
    // Without an id nothing says two releases are one: both are filed.
    registry().addCalendarData(
        release(std::nullopt, 1'700'000'060'000, CalendarPublicState::Public));
    registry().addCalendarData(
        release(std::nullopt, 1'700'000'060'000, CalendarPublicState::Public));
    registry().addCalendarData(nullptr);

    const auto& marks = registry().calendarMarks();
    ASSERT_EQ(marks.size(), 2u);
    const auto& second = marks.at(1'700'000'000);
    ASSERT_EQ(second.size(), 2u);
    // Compares pointers: the release filed first stays, and the later one with the same id does
    // not replace it.
    EXPECT_EQ(second[0], first);
    EXPECT_EQ(second[1]->dataId, 8);
    EXPECT_EQ(marks.at(1'700'000'060).size(), 2u);
}

// ---- Chart styles ----

// An indicator manager that records what a pasted style asks of it.
class StyleIndicators final : public IndicatorManagerBase {
  public:
    void setKLineTimeType(QuoteType type) override { rebuilt.push_back(type); }
    void checkLayoutTypes(const Json& layout) const override { checked.push_back(layout); }
    std::vector<QuoteType> rebuilt;
    mutable std::vector<Json> checked;
};

// A canvas that places bars three pixels per unit of bar width.
class StyleViewport final : public ChartViewportBase {
  public:
    explicit StyleViewport(KLineParse& chart) : chart_(chart) {}
    void getNeedDrawKLine() override { ++placed; }
    void repaint(bool) override {}
    void onChartCleared() override {}
    void onBarsAdded() override {}
    void scaleByValue(double, double) override {}
    double zoomAnchorX() const override { return 0; }
    // Bar spacing follows the chart's scaleX at the time of the call, so a zoom of 2 gives 6
    // pixels. A pasted zoom reaches the positions only after this has run.
    void updateSpaceX() override { chart_.fSpaceX = 3 * chart_.scaleX; }
    void updateExternalPos() override { ++external; }
    bool setKLinePositionX(double x) override {
        chart_.fOffsetX = x;
        return true;
    }
    int placed = 0;
    int external = 0;

  private:
    KLineParse& chart_;
};

TEST_F(ChartRegistry, ACopiedStyleCarriesTypePeriodZoomValuesAndIndicators) {
    load(at(1), "XAUUSD.GOODS", QuoteType::QuoteType_HOUR);
    at(1).eKLineType = KLineType::bar;
    at(1).scaleX = 5;
    at(1).candleScaleX = 4;
    const Json layout = Json::parse(R"([{"type":"MA","height":0.0}])");
    at(1).managers.indicator->setIndicatorExist(layout);
    at(1).layout = 3;

    const ChartInfo style = at(1).copyChartStyle();
    // The drawing type and period are stored as numbers, the same form the saved list uses: bar is
    // 4 and line is 2. Both zoom values are copied, the one for candles separately.
    EXPECT_EQ(style.klineType, 4);
    EXPECT_EQ(style.timeType, quoteTypeIndex(QuoteType::QuoteType_HOUR));
    EXPECT_DOUBLE_EQ(style.scaleX, 5);
    EXPECT_DOUBLE_EQ(style.candleScaleX, 4);
    EXPECT_EQ(style.indicatorEx, layout);
    // Only the style: nothing of the cell or the instrument.
    EXPECT_EQ(style.strCodeMarket, "");
    EXPECT_EQ(style.layout, 0);
}

TEST_F(ChartRegistry, PastingAStyleWithItsPeriodReloadsTheChartAndTellsItsPeriodStrip) {
    load(at(0), "XAUUSD.GOODS", QuoteType::QuoteType_15min);
    auto indicators = std::make_unique<StyleIndicators>();
    StyleIndicators& seen = *indicators;
    // Installed after loading, so the recorder sees only what the paste asks for. The chart owns
    // it, and the reference taken before the move stays good until the manager is replaced.
    at(0).managers.indicator = std::move(indicators);
    Posts posts({topics::kSetTimeByQuoteType, topics::kChangeIndicator});

    ChartInfo style;
    style.klineType = 2;
    style.timeType = quoteTypeIndex(QuoteType::QuoteType_DAILY);
    style.scaleX = 6;
    style.candleScaleX = 6;
    style.indicatorEx = Json::parse(R"([{"type":"BOLL","height":0.0}])");
    // Without a second argument the period is pasted too. The chart changes period, drawing type
    // and indicators, has the layout checked once, and saves the list at once, which is why the
    // stored text is read back below.
    at(0).pasteChartStyle(style);

    // The notice names the chart as well as the period, so a period strip can tell whether it is
    // meant. The second paste finds the period already set, and the count stays at 1.
    const auto choice = posts.lastAs<topics::ChartPeriodChoice>(topics::kSetTimeByQuoteType);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->chart, &at(0));
    EXPECT_EQ(choice->timeType, style.timeType);
    EXPECT_EQ(at(0).eQuoteType, QuoteType::QuoteType_DAILY);
    EXPECT_EQ(at(0).eKLineType, KLineType::line);
    EXPECT_EQ(seen.indicatorExist(), style.indicatorEx);
    ASSERT_EQ(seen.checked.size(), 1u);
    EXPECT_EQ(seen.checked[0], style.indicatorEx);
    EXPECT_EQ(posts.count(topics::kChangeIndicator), 1);
    const Json saved = Json::parse(UserDefault::GetStringForKey("chart"));
    EXPECT_EQ(saved[0]["timeType"], style.timeType);
    EXPECT_EQ(saved[0]["klineType"], 2);

    // The same period again: the strip is not told.
    at(0).pasteChartStyle(style);
    EXPECT_EQ(posts.count(topics::kSetTimeByQuoteType), 1);
}

TEST_F(ChartRegistry, PastingWithoutThePeriodKeepsItAndTheFirstShownBarAtTheLeftEdge) {
    load(at(0), "XAUUSD.GOODS", QuoteType::QuoteType_15min);
    auto indicators = std::make_unique<StyleIndicators>();
    StyleIndicators& seen = *indicators;
    at(0).managers.indicator = std::move(indicators);
    StyleViewport view(at(0));
    at(0).viewport = &view;
    // Bars lie 900 seconds apart to match the 15-minute period, and iIndex equals the position in
    // the vector. The shown bars are set by hand as indexes, the first being 12.
    for (int i = 0; i < 20; ++i) {
        KLineNode node;
        node.iIndex = i;
        node.iTime = 1'700'000'000 + i * 900;
        at(0).vtKLineNode.push_back(node);
    }
    at(0).vtDrawNode = {12, 13, 14};
    Posts posts({topics::kSetTimeByQuoteType});

    ChartInfo style;
    style.timeType = quoteTypeIndex(QuoteType::QuoteType_DAILY);
    style.scaleX = 2;
    style.candleScaleX = 2;
    // False leaves the period out, so the daily value in the style must have no effect. The
    // remaining parts, the zoom among them, are still taken.
    at(0).pasteChartStyle(style, false);

    EXPECT_EQ(posts.count(topics::kSetTimeByQuoteType), 0);
    EXPECT_EQ(at(0).eQuoteType, QuoteType::QuoteType_15min);
    // The indicators are rebuilt even though the period is the same, and with the chart's own 15
    // minutes rather than the style's daily.
    EXPECT_EQ(seen.rebuilt, std::vector<QuoteType>{QuoteType::QuoteType_15min});
    EXPECT_DOUBLE_EQ(at(0).fSpaceX, 6);
    // Bar 12 was the first shown and a bar now takes 3 * 2 = 6 pixels, so the offset is -12 * 6 =
    // -72. The spacing must be renewed before the offset is worked out, or the view would jump to
    // other bars.
    EXPECT_DOUBLE_EQ(at(0).fOffsetX, -72);
    EXPECT_EQ(view.placed, 1);
    EXPECT_EQ(view.external, 1);
    // The canvas is a local object, so the chart must let go of it before the test returns.
    at(0).viewport = nullptr;
}

TEST_F(ChartRegistry, AStyleOutsideTheTablesKeepsTheChartsTypeAndPeriod) {
    load(at(0), "XAUUSD.GOODS", QuoteType::QuoteType_15min);
    at(0).eKLineType = KLineType::area;
    Posts posts({topics::kSetTimeByQuoteType});
    ChartInfo style;
    // Neither 9 as a drawing type nor 23 as a period is an entry of its table. Each is passed over
    // and the chart keeps area and 15 minutes; the period strip hears nothing, since no period
    // changed.
    style.klineType = 9;
    style.timeType = 23;
    at(0).pasteChartStyle(style);
    EXPECT_EQ(at(0).eKLineType, KLineType::area);
    EXPECT_EQ(at(0).eQuoteType, QuoteType::QuoteType_15min);
    EXPECT_EQ(posts.count(topics::kSetTimeByQuoteType), 0);
}

}  // namespace
}  // namespace quillon::kline_test
