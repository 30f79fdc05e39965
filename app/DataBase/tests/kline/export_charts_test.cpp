// The support and resistance export: its six charts, the levels it collects and the JSON it
// leaves on the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/chart_model_managers.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/remind_data.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::kline_test {
namespace {

using namespace std::chrono_literals;
using net_test::Posts;
using Levels = std::vector<double>;

// Checks the export at two depths. The first test calls splitLevels directly with plain numbers.
// The others drive whole exports through the exporter from GetInstance: updateKline builds the
// charts, maps posted on kIndicatorCallback stand in for the results, and copyData or the export's
// own wait turns what was collected into JSON. One stock and the clipboard are the state these
// steps share, so a test sets the price and the clipboard first, then starts the export, then
// posts results.
TEST(ExportLevels, SplitAtThePriceAndThinnedBeyondSixBySpacing) {
    struct Case {
        const char* name;
        Levels levels;
        double price, space;
        // Both lists run outwards from the price: supports fall, resistances rise. The vectors are
        // compared element by element, so a wrong order fails as a wrong level does.
        Levels supports, resistances;
    };
    // Up to six levels on a side are kept whatever their gaps. With more, each level is measured
    // against the last one kept, not its neighbour: from 10 with spacing 2, 12 is dropped and 14
    // stays, since 14 - 10 = 4 is more than 2.
    const Case cases[] = {
        {"five supports are all kept, highest first",
         {1, 5, 3, 2, 4},
         10,
         0.1,
         {5, 4, 3, 2, 1},
         {}},
        {"a level at the price resists", {9, 10, 11}, 10, 0.1, {9}, {10, 11}},
        {"nine supports: six at most, each more than the spacing below the last",
         {9.95, 9.9, 9.5, 9.0, 8.9, 8.0, 7.5, 7.45, 6.0},
         10,
         0.3,
         {9.95, 9.5, 9.0, 8.0, 7.5, 6.0},
         {}},
        {"a gap of exactly the spacing is not enough",
         {10, 12, 14, 16, 18, 20, 22},
         0,
         2,
         {},
         {10, 14, 18, 22}},
        {"nine resistances thinned from the lowest up",
         {10.0, 10.05, 10.2, 10.5, 10.55, 11, 12, 13, 14},
         10,
         0.1,
         {},
         {10.0, 10.2, 10.5, 11, 12, 13}},
        {"thinning may leave fewer than six",
         {1, 1.01, 1.02, 1.03, 1.04, 1.05, 1.06},
         2,
         0.5,
         {1.06},
         {}},
        {"no levels", {}, 10, 0.1, {}, {}},
    };
    for (const Case& c : cases) {
        const auto [supports, resistances] =
            ChartDataManager::splitLevels(c.levels, c.price, c.space);
        EXPECT_EQ(supports, c.supports) << c.name;
        EXPECT_EQ(resistances, c.resistances) << c.name;
    }
}

// An indicator manager that records the indicators an export asks for.
class ExportIndicators final : public IndicatorManagerBase {
  public:
    explicit ExportIndicators(std::vector<std::string>& added) : added_(added) {}
    void switchIndicator(std::string_view type) override { added_.emplace_back(type); }

  private:
    // Refers to a list the installer owns, so the installer must outlive the charts that hold
    // these managers.
    std::vector<std::string>& added_;
};

// The root's installer: every export chart gets a recording indicator manager.
class ExportInstaller final : public ChartManagerInstaller {
  public:
    void installManagers(KLineParse& chart) override {
        // The list is added before the manager is made, so back() is this chart's own, and a chart
        // that asks for nothing still counts as an empty list.
        added.emplace_back();
        chart.managers.indicator = std::make_unique<ExportIndicators>(added.back());
    }
    // Per installed chart, in order; a deque keeps each list where its manager points.
    std::deque<std::vector<std::string>> added;
};

class ExportCharts : public KLineWindow {
  protected:
    void SetUp() override {
        KLineWindow::SetUp();
        engine::PortRegistry::current().install<ChartManagerInstaller>(installer_);
        setOss("http://127.0.0.1:1/h/");
        stock_ = std::make_unique<StockInfo>("XAUUSD", "GOODS", "现货黄金");
        stock_->iDecimal = 2;
        stock_->strPrice = "2350.00";
        // A marker text: finding it again later proves that nothing was copied.
        QGuiApplication::clipboard()->setText("before");
    }
    ChartDataManager& exporter() { return ChartDataManager::GetInstance(); }
    // Posts results as the indicators would. Tests call copyData straight afterwards, so they rely
    // on the results having been collected when this returns.
    static void results(std::map<std::string, std::string> data) {
        post(topics::kIndicatorCallback, std::move(data));
    }
    static std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

    // The charts keep this very address, so the stock must stay alive while an export runs.
    std::unique_ptr<StockInfo> stock_;
    std::shared_ptr<ExportInstaller> installer_ = std::make_shared<ExportInstaller>();
};

TEST_F(ExportCharts, EachChartHasItsIndicatorsInstalledBeforeTheLevelsAreAsked) {
    exporter().updateKline(stock_.get());
    ASSERT_EQ(installer_->added.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // The 15-minute chart alone asks for PPS, and asks for it before VPC. The lists compare in
        // order, so swapping the two requests fails.
        const bool pivots = ChartDataManager::vtQuoteType[i] == QuoteType::QuoteType_15min;
        const std::vector<std::string> expected =
            pivots ? std::vector<std::string>{"PPS", "VPC"} : std::vector<std::string>{"VPC"};
        EXPECT_EQ(installer_->added[i], expected) << i;
    }
}

TEST_F(ExportCharts, SixChartsOfTheirOwnNumbersLoadTheSixPeriods) {
    exporter().updateKline(stock_.get());
    const auto& charts = exporter().vtKLineParse;
    ASSERT_EQ(charts.size(), 6u);
    // The base period each chart requests its history under. Three charts share base 4, so their
    // replies can be told apart by chart number only.
    const std::vector<int> bases = {2, 3, 4, 4, 4, 5};
    std::set<int> numbers;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        EXPECT_EQ(charts[i]->eQuoteType, ChartDataManager::vtQuoteType[i]);
        EXPECT_EQ(charts[i]->eViewType, KLineViewType::normal);
        EXPECT_EQ(charts[i]->pStockInfo, stock_.get());
        // A set drops duplicates, so two charts with the same number would leave fewer than six
        // entries below.
        numbers.insert(charts[i]->iChartIndex);
        ASSERT_GT(network_->requests.size(), i);
        EXPECT_EQ(network_->requests[i].chartIndex, charts[i]->iChartIndex);
        EXPECT_EQ(network_->requests[i].quoteType, bases[i]);
    }
    EXPECT_EQ(numbers, (std::set<int>{200, 201, 202, 203, 204, 205}));
    for (int cell = 0; cell < ChartManager::kChartCount; ++cell)
        EXPECT_FALSE(numbers.contains(cell));

    // The quote codes end in six different numbers, one per period, where the history requests
    // above use just four bases.
    std::set<std::string> codes;
    exporter().getKlineQuote(codes);
    EXPECT_EQ(codes,
              (std::set<std::string>{"XAUUSD.GOODS:14", "XAUUSD.GOODS:3", "XAUUSD.GOODS:4",
                                     "XAUUSD.GOODS:16", "XAUUSD.GOODS:18", "XAUUSD.GOODS:5"}));

    // A history reply reaches the chart of its number only; the cells never see these.
    HistoryFileResult reply;
    reply.strCodeMarket = "XAUUSD.GOODS";
    // Charts 202 and 204 also load base 4, so a reply matched by period alone would reach them
    // too.
    reply.iChartIndex = 203;
    reply.iDirection = -1;
    reply.iQuoteType = 4;
    reply.iTime = HistoryFiles::kLatestTime;
    reply.iCount = 1;
    reply.vtFileName = {"k1.1.1700000000.1700000060.1"};
    exporter().getHistoryFileName(reply);
    for (std::size_t i = 0; i < charts.size(); ++i)
        EXPECT_EQ(charts[i]->vtHistoryFile.size(), i == 3 ? 1u : 0u) << i;
}

TEST_F(ExportCharts, TheSummaryOnTheClipboardIsByteExact) {
    Posts posts({topics::kAddRemindInfo});
    exporter().updateKline(stock_.get());
    // Levels from separate results add up: these three and the four posted below are split
    // together at 2350.00. The level equal to the price goes to R.
    results({{"vpc", R"({"value":[2300.5,2349.99,2310]})"}});
    // Rounded to the stock's two decimals, 2351.456 becomes 2351.46. The key "other" must not show
    // up in the JSON.
    results({{"pps", "2351.456"}, {"other", "x"}});
    results({{"vpc", R"({"value":[2350,2400,2360.25,2340]})"}});
    results({{"url", "https://img.example/a.png"}});
    exporter().copyData();
    // Keys stand in the order their results arrived, and whole levels keep a decimal, as in
    // 2340.0.
    EXPECT_EQ(clipboard(),
              R"({"vpc":{"S":[2349.99,2340.0,2310.0,2300.5],"R":[2350.0,2360.25,2400.0]},)"
              R"("pps":2351.46,"url":"https://img.example/a.png"})");
    ASSERT_EQ(posts.count(topics::kAddRemindInfo), 1);
    EXPECT_EQ(
        std::any_cast<std::shared_ptr<RemindData>>(*posts.last(topics::kAddRemindInfo))->strMsg,
        "数据已经拷贝");
    EXPECT_TRUE(exporter().vtKLineParse.empty());
    // Ended: later results are not collected.
    const auto summary = exporter().mapData;
    results({{"url", "late"}});
    EXPECT_EQ(exporter().mapData, summary);

    // The next export builds six new charts; a failed capture's empty address is left out.
    exporter().updateKline(stock_.get());
    EXPECT_EQ(exporter().vtKLineParse.size(), 6u);
    // The one level in the JSON below also shows that levels, pps and address of the export before
    // are not carried over.
    results({{"vpc", R"({"value":[2340.5]})"}, {"url", ""}});
    exporter().copyData();
    EXPECT_EQ(clipboard(), R"({"vpc":{"S":[2340.5],"R":[]}})");
}

TEST_F(ExportCharts, TheWaitKeepsTheClipboardAndEndsAtTheTimeLimit) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> posted;
        std::string clipboard;
        const char* remind;
    };
    const Case cases[] = {
        {"levels but no address: copied without it",
         {{"vpc", R"({"value":[2351]})"}},
         R"({"vpc":{"S":[],"R":[2351.0]}})",
         "数据已经拷贝"},
        {"an address but no levels: nothing copied", {{"url", "u"}}, "before", "导出超时"},
        {"nothing at all", {}, "before", "导出超时"},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText("before");
        // Leaves a window for the checks below: 2200 ms is past the first look at 2 s and still
        // 300 ms short of this limit.
        exporter().exportTimeout = 2500ms;
        // Made anew for each case, so that the count of reminders starts at zero.
        Posts posts({topics::kAddRemindInfo});
        exporter().updateKline(stock_.get());
        // The last case posts nothing at all, rather than an empty map.
        if (!c.posted.empty()) results(c.posted);
        // The first look after 2 s finds something missing and waits on.
        engine::testing::wait(2200);
        EXPECT_EQ(clipboard(), "before") << c.name;
        EXPECT_FALSE(exporter().vtKLineParse.empty()) << c.name;
        // Emptied charts mark the end of the export. The next case starts another on the same
        // exporter, so this one has to be over first.
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return exporter().vtKLineParse.empty(); },
                                               std::chrono::seconds(5)))
            << c.name;
        EXPECT_EQ(clipboard(), c.clipboard) << c.name;
        ASSERT_EQ(posts.count(topics::kAddRemindInfo), 1) << c.name;
        EXPECT_EQ(
            std::any_cast<std::shared_ptr<RemindData>>(*posts.last(topics::kAddRemindInfo))->strMsg,
            c.remind)
            << c.name;
    }
}

TEST_F(ExportCharts, AnInstrumentWithoutAPriceWaitsForOne) {
    stock_->strPrice = "--";
    exporter().updateKline(stock_.get());
    results({{"vpc", R"({"value":[2351]})"}, {"url", "u"}});
    // Without a price the levels cannot be split. This call must neither copy nor discard: the
    // second copyData succeeds with the same results, none posted again.
    exporter().copyData();
    EXPECT_EQ(clipboard(), "before");
    // The price at the time of copying decides the side: 2351 lies below 2352, so it is a support.
    stock_->strPrice = "2352.00";
    exporter().copyData();
    EXPECT_EQ(clipboard(), R"({"url":"u","vpc":{"S":[2351.0],"R":[]}})");
}

TEST_F(ExportCharts, SpacingFollowsTheInstrumentsName) {
    struct Case {
        const char* name;
        StockAccountType type;
        double space;
    };
    // The name is looked at before the account type: 白银T+D gets 0.1 although its type is FXSpot,
    // which gives 欧元美元 0.001. Where a name holds both 黄金 and 原油, 黄金 decides, giving 2 and not 0.3.
    const Case cases[] = {
        {"现货黄金", StockAccountType::StockAccountType_None, 2},
        {"黄金原油", StockAccountType::StockAccountType_None, 2},
        {"白银T+D", StockAccountType::StockAccountType_FXSpot, 0.1},
        {"美原油", StockAccountType::StockAccountType_None, 0.3},
        {"欧元美元", StockAccountType::StockAccountType_FXSpot, 0.001},
        {"标普500", StockAccountType::StockAccountType_None, 0.1},
    };
    for (const Case& c : cases) {
        StockInfo stock("X", "Y", c.name);
        stock.eAccountType = c.type;
        exporter().pStockInfo = &stock;
        EXPECT_DOUBLE_EQ(exporter().getSpace(), c.space) << c.name;
    }
    // The stocks were local to the loop, so the shared exporter must not keep the address of the
    // last one.
    exporter().pStockInfo = nullptr;
}

}  // namespace
}  // namespace quillon::kline_test
