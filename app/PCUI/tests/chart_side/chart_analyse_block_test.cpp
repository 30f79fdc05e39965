// An analysis block's date pickers: a day that crosses the other end is refused with its
// reminder, another one reloads the block with the new range.
#include <QLabel>
#include <QTest>

#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/DataBase/trading/futu_analyse_data.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCUI/chart/side/chart_data_panel.h"
#include "engine/core/engine_window.h"

namespace quillon::favorites_test {
namespace {

// Runs the block inside the favorites test window and gives it a loaded chart without any request
// to a server.
class AnalyseBlock : public FavoritesWindow {
  protected:
    // Posts the chart under id 101, the id the test's block is built with. The ASSERT ends only
    // this helper, not the calling test.
    void arrive(ChartAnalyseChart& block) {
        auto chart = std::make_shared<ChartAnalyseData>();
        chart->start = "2024-01-01";
        chart->end = "2024-12-31";
        chart->xLabels = {"2024-01", "2024-02"};
        // The end index is exclusive, so 2 shows both labels.
        chart->endIndex = 2;
        post(topics::kDownAnalyseSuccess, AnalyseChartResult{101, chart});
        ASSERT_TRUE(block.chart());
    }
};

TEST_F(AnalyseBlock, APickedDayReloadsTheRangeUnlessItCrossesTheOtherEnd) {
    struct Case {
        const char* name;
        bool start;
        QDate day;
        const char* refused;  // the reminder, or none
        std::optional<std::string> nextStart, nextEnd;
    };
    // Only a day strictly past the other end is refused; a start on the end's own day gives a
    // range of one day. In the accepted cases the end that wasn't picked comes from the chart on
    // show: a start of 2024-03-01 keeps the end 2024-12-31.
    const std::vector<Case> cases = {
        {"a start after the end", true, QDate(2025, 1, 1), "起始时间不能大于结束时间", {}, {}},
        {"an end before the start", false, QDate(2023, 12, 31), "结束时间不能小于起始时间", {}, {}},
        {"a later start", true, QDate(2024, 3, 1), nullptr, "2024-03-01", "2024-12-31"},
        {"an earlier end", false, QDate(2024, 6, 30), nullptr, "2024-01-01", "2024-06-30"},
        {"a start on the end's day", true, QDate(2024, 12, 31), nullptr, "2024-12-31",
         "2024-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own block, because an accepted pick drops the chart that the next
        // case would need.
        ChartAnalyseChart block({101, "社会库存"}, 328);
        arrive(block);
        // Listens only after the chart has arrived, so the reminders it records come from the pick
        // alone.
        net_test::Posts posts({topics::kAddRemindInfo});
        if (c.start)
            block.pickStart(c.day);
        else
            block.pickEnd(c.day);
        if (c.refused) {
            EXPECT_EQ(posts.errors(), (std::vector<std::string>{c.refused}));
            EXPECT_TRUE(block.chart()) << "a refused day leaves the block as it was";
            // No new range may be left pending after a refusal, or a later load could use it.
            EXPECT_FALSE(block.nextStart());
        } else {
            EXPECT_TRUE(posts.errors().empty());
            EXPECT_FALSE(block.chart()) << "the block waits for the new range";
            EXPECT_EQ(block.nextStart(), c.nextStart);
            EXPECT_EQ(block.nextEnd(), c.nextEnd);
        }
    }
}

// The text has just enough digits to read back as the same double, always without an exponent, and
// whole numbers get a ".0". So 1e21 is written out with its 21 zeros. A missing value reads 0.0,
// the same as a real zero.
TEST_F(AnalyseBlock, LegendValuesShowTheShortestFormThatReadsBackTheSame) {
    const struct {
        std::optional<double> value;
        const char* shown;
    } cases[] = {
        {3456.7, "3456.7"},
        {0.1, "0.1"},
        {3456, "3456.0"},
        {-12.25, "-12.25"},
        {0, "0.0"},
        {std::nullopt, "0.0"},
        {123456789, "123456789.0"},
        // Round large and small figures stay in fixed notation.
        {300000, "300000.0"},
        {1e-4, "0.0001"},
        {-2e7, "-20000000.0"},
        {1.5e-7, "0.00000015"},
        {1e21, "1000000000000000000000.0"},
    };
    ChartAnalyseChart block({101, "社会库存"}, 328);
    auto chart = std::make_shared<ChartAnalyseData>();
    chart->xLabels = {"2024-01"};
    chart->endIndex = 1;
    // Each case becomes a line of its own over the same single label, so one answer and one cursor
    // position show all the texts at once.
    for (const auto& c : cases)
        chart->lines.push_back({.name = "s", .nodes = {AnalyseNode{.value = c.value}}});
    post(topics::kDownAnalyseSuccess, AnalyseChartResult{101, chart});
    ASSERT_TRUE(block.chart());
    block.setCursor(0);
    const QStringList lines = block.legendTexts();
    // The extra entry is the date at the top, which is why the values are read from index 1. With
    // every line on the left axis there are no axis headings to count.
    ASSERT_EQ(lines.size(), std::ssize(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[static_cast<int>(i) + 1].toStdString(), std::string("s ") + cases[i].shown);
}

// Once a series uses the right axis, the legend puts a heading before each axis's series.
TEST_F(AnalyseBlock, TheLegendHeadsItsAxesAndItsIconsHideAndShowTheirSeries) {
    ChartAnalyseChart block({101, "社会库存"}, 328, &engine_->window());
    auto chart = std::make_shared<ChartAnalyseData>();
    chart->xLabels = {"2024-01"};
    chart->endIndex = 1;
    chart->lines.push_back({.name = "库存", .nodes = {AnalyseNode{.value = 1.5}}});
    chart->lines.push_back(
        {.name = "价格", .nodes = {AnalyseNode{.value = 3710}}, .axis = ChartYAxis::Right});
    post(topics::kDownAnalyseSuccess, AnalyseChartResult{101, chart});
    // Compared as pointers: the block shares the chart instead of copying it, so a click on an
    // icon shows up in chart->lines below.
    ASSERT_EQ(block.chart(), chart) << "the block shows the store's chart itself";
    EXPECT_EQ(block.legendTexts(),
              (QStringList{"数据时间：2024-01", "左轴", "库存 1.5", "右轴", "价格 3710.0"}));
    // The number in the name is the line's index, so this is the icon of the second series.
    auto* icon = block.findChild<QWidget*>("analyseSeries1");
    ASSERT_TRUE(icon);
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_FALSE(chart->lines[1].visible);
    // The date, two headings and two series. A hidden series has to stay in the legend, since its
    // icon is the way to show it again.
    EXPECT_EQ(block.legendTexts().size(), 5) << "a hidden series keeps its item and value";
    // Lets the legend finish its update first. The icon is then looked up by name again, so the
    // test doesn't rely on the first widget outliving the click.
    engine::testing::drainEvents();
    QTest::mouseClick(block.findChild<QWidget*>("analyseSeries1"), Qt::LeftButton);
    EXPECT_TRUE(chart->lines[1].visible);
}

}  // namespace
}  // namespace quillon::favorites_test
