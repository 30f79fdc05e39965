// The futures analysis charts against the sandbox's report service over loopback: the tags of a
// product, a chart with its range, colours and axes, the address of a chart request, and the
// failures.
#include "app/DataBase/trading/futu_analyse_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "sandbox/services/analysis/analysis_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using net_test::Posts;

class AnalysisWindow : public testing::SandboxHttpWindow<sandbox::AnalysisService> {
  protected:
    StockInfo& stock(const std::string& code, const std::string& market) {
        engine::Engine::Scope scope(window());
        StockData::GetInstance().setLoaded(true);
        return StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market));
    }
    bool pumpUntilPosted(const Posts& posts, TopicName topic) {
        return engine::testing::pumpUntil([&] { return posts.count(topic) > 0; }, 5000ms);
    }
};

TEST(FutuAnalyseProduct, IsTheLettersInFrontOfTheFirstDigit) {
    EXPECT_EQ(FutuAnalyseData::productCode("RB2405"), "RB");
    EXPECT_EQ(FutuAnalyseData::productCode("000300"), std::nullopt);
    EXPECT_EQ(FutuAnalyseData::productCode("XAUUSD"), std::nullopt);
}

TEST_F(AnalysisWindow, TheTagsOfAProductArriveGroupedInOrder) {
    StockInfo& rb = stock("RB2405", "SHF");
    std::optional<Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts.emplace(std::initializer_list<TopicName>{topics::kDownAnalyseTag});
        FutuAnalyseData::GetInstance().requestChartTagData(rb);
    }
    ASSERT_TRUE(pumpUntilPosted(*posts, topics::kDownAnalyseTag));
    engine::Engine::Scope scope(window());
    EXPECT_EQ(posts->lastAs<StockInfo*>(topics::kDownAnalyseTag), &rb);
    const auto& lists = FutuAnalyseData::GetInstance().tagLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].type, "库存");
    ASSERT_EQ(lists[0].tags.size(), 2u);
    EXPECT_EQ(lists[0].tags[1].id, 102);
    EXPECT_EQ(lists[0].tags[1].name, "仓单");
}

TEST_F(AnalysisWindow, ACodeWithoutAProductAsksNothing) {
    StockInfo& index = stock("000300", "SH");
    engine::Engine::Scope scope(window());
    Posts posts({topics::kDownAnalyseTag});
    FutuAnalyseData::GetInstance().requestChartTagData(index);
    engine::testing::drainEvents();
    EXPECT_EQ(posts.total(), 0);
}

TEST_F(AnalysisWindow, AProductWithoutChartsShowsTheMessageAndStillNotifies) {
    StockInfo& unknown = stock("ZZ2405", "DCE");
    std::optional<Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts.emplace(
            std::initializer_list<TopicName>{topics::kDownAnalyseTag, topics::kAddRemindInfo});
        FutuAnalyseData::GetInstance().requestChartTagData(unknown);
    }
    ASSERT_TRUE(pumpUntilPosted(*posts, topics::kDownAnalyseTag));
    EXPECT_EQ(posts->errors(), (std::vector<std::string>{"没有该品种的分析数据"}));
    engine::Engine::Scope scope(window());
    EXPECT_TRUE(FutuAnalyseData::GetInstance().tagLists().empty());
}

TEST_F(AnalysisWindow, TheTagsOfAProductAskedForEarlierAreDroppedWhenTheyComeLate) {
    StockInfo& rb = stock("RB2405", "SHF");
    StockInfo& unknown = stock("ZZ2405", "DCE");
    std::optional<Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts.emplace(std::initializer_list<TopicName>{topics::kDownAnalyseTag, topics::kShowLog});
        FutuAnalyseData::GetInstance().requestChartTagData(rb);
        FutuAnalyseData::GetInstance().requestChartTagData(unknown);
    }
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] {
            return posts->count(topics::kDownAnalyseTag) > 0 &&
                   posts->logged("came after another product");
        },
        5000ms));
    engine::Engine::Scope scope(window());
    EXPECT_EQ(posts->count(topics::kDownAnalyseTag), 1);
    EXPECT_EQ(posts->lastAs<StockInfo*>(topics::kDownAnalyseTag), &unknown);
    EXPECT_TRUE(FutuAnalyseData::GetInstance().tagLists().empty());
    posts.reset();
}

struct HalfCase {
    const char* name;
    int month;
    int start;
    int end;
};

class AnalysisHalves : public AnalysisWindow, public ::testing::WithParamInterface<HalfCase> {};

TEST_P(AnalysisHalves, AChartOfASplitYearShowsTheHalfOfTheMonth) {
    const HalfCase& c = GetParam();
    std::optional<Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts.emplace(std::initializer_list<TopicName>{topics::kDownAnalyseSuccess});
        FutuAnalyseData& data = FutuAnalyseData::GetInstance();
        data.setMonthForTesting([month = c.month] { return month; });
        data.requestChartData(101, std::nullopt, "2024-01-01");
    }
    ASSERT_TRUE(pumpUntilPosted(*posts, topics::kDownAnalyseSuccess));
    EXPECT_EQ(service_.lastChartQuery(), "tag_id=101&start=2024-01-01");
    const auto result = posts->lastAs<AnalyseChartResult>(topics::kDownAnalyseSuccess);
    ASSERT_TRUE(result && result->chart);
    EXPECT_EQ(result->tagId, 101);
    const ChartAnalyseData& chart = *result->chart;
    EXPECT_EQ(chart.xLabels.size(), 12u);
    EXPECT_EQ(chart.selectIndex, 11);
    EXPECT_EQ(chart.startIndex, c.start);
    EXPECT_EQ(chart.endIndex, c.end);
}

INSTANTIATE_TEST_SUITE_P(Months, AnalysisHalves,
                         ::testing::Values(HalfCase{"March", 3, 0, 6},
                                           HalfCase{"September", 9, 6, 12}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnalysisWindow, SeriesTakeTheirColoursAxesAndGaps) {
    std::optional<Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts.emplace(std::initializer_list<TopicName>{topics::kDownAnalyseSuccess});
        FutuAnalyseData::GetInstance().requestChartData(201, "2024-12-31", "2024-01-01");
    }
    ASSERT_TRUE(pumpUntilPosted(*posts, topics::kDownAnalyseSuccess));
    EXPECT_EQ(service_.lastChartQuery(), "tag_id=201&start=2024-01-01&end=2024-12-31");
    engine::Engine::Scope scope(window());
    const auto& charts = FutuAnalyseData::GetInstance().charts();
    ASSERT_TRUE(charts.contains(201));
    const ChartAnalyseData& chart = *charts.at(201);
    // Not split by year: the second half.
    EXPECT_EQ(chart.startIndex, 6);
    EXPECT_EQ(chart.endIndex, 12);
    ASSERT_EQ(chart.lines.size(), 2u);
    // The left axis's line first; colours follow the answer's order.
    EXPECT_EQ(chart.lines[0].name, "库存");
    EXPECT_EQ(chart.lines[0].axis, ChartYAxis::Left);
    EXPECT_TRUE(chart.lines[0].bold);
    EXPECT_EQ(chart.lines[0].color, 0x9B7DE1u);
    EXPECT_EQ(chart.lines[1].name, "价格");
    EXPECT_EQ(chart.lines[1].axis, ChartYAxis::Right);
    EXPECT_EQ(chart.lines[1].color, 0xFE7241u);
    ASSERT_EQ(chart.lines[1].nodes.size(), 12u);
    EXPECT_FALSE(chart.lines[1].nodes[4].value);
    EXPECT_EQ(chart.lines[1].nodes[5].value, 3650);
    EXPECT_TRUE(chart.haveRightAxis());
    ChartAnalyseData hidden = chart;
    hidden.lines[1].visible = false;
    EXPECT_TRUE(hidden.haveRightAxis());
    EXPECT_FALSE(hidden.haveRightAxis(true));
}

TEST_F(AnalysisWindow, ARefusedOrFailedChartPostsItsFailure) {
    std::optional<Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts.emplace(
            std::initializer_list<TopicName>{topics::kDownAnalyseFail, topics::kAddRemindInfo});
        FutuAnalyseData::GetInstance().requestChartData(999);
    }
    ASSERT_TRUE(pumpUntilPosted(*posts, topics::kDownAnalyseFail));
    EXPECT_EQ(posts->lastAs<int>(topics::kDownAnalyseFail), 999);
    EXPECT_EQ(posts->errors(), (std::vector<std::string>{"图表不存在"}));

    service_.setFailing(true);
    posts->clear();
    {
        engine::Engine::Scope scope(window());
        FutuAnalyseData::GetInstance().requestChartData(101);
    }
    ASSERT_TRUE(pumpUntilPosted(*posts, topics::kDownAnalyseFail));
    EXPECT_EQ(posts->lastAs<int>(topics::kDownAnalyseFail), 101);
    EXPECT_TRUE(posts->errors().empty());
}

}  // namespace
}  // namespace quillon
