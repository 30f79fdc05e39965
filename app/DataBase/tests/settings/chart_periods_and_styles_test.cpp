/*
 * Checks that chart period lists and saved chart styles can be stored and read again. The period
 * test edits one list in a window, looks at the stored strings and then opens a second window that
 * must pick up the same order. The style tests go through the chartStyle file, written either by
 * addStyle or as raw text, and read it back with loadStyle. Each test opens its own windows and
 * enters an engine scope before it uses the singletons.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "app/DataBase/kline/chart_time_manager.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/tests/settings/settings_test_support.h"
#include "app/PCData/global_files.h"
#include "app/PCData/user_default.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using settings_test::Posts;
using settings_test::Windows;
using Json = nlohmann::ordered_json;

TEST(ChartPeriods, DefaultListsAndLookups) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    const ChartTimeManager& m = ChartTimeManager::getInstance();
    ASSERT_EQ(m.vtSingleTime.size(), 22u);
    ASSERT_EQ(m.vtMultiTime.size(), 22u);
    EXPECT_EQ(m.vtSingleTime.front(), "分时");
    EXPECT_EQ(m.vtSingleTime.back(), "年K");
    // The two lists order their periods differently, so an index from one must not be used in the
    // other: position 5 is the daily period here and five minutes in the single list.
    EXPECT_EQ(m.vtMultiTime[5], "日K");
    EXPECT_EQ(m.vtMultiTime.back(), "月K");
    ASSERT_EQ(m.vtSingleType.size(), 22u);
    // The type lists run parallel to the title lists, so entry i of one describes entry i of the
    // other.
    EXPECT_EQ(m.vtSingleType[0], QuoteType::QuoteType_timeShar1min);
    EXPECT_EQ(m.vtSingleType[5], QuoteType::QuoteType_Item5MINUTES);
    EXPECT_EQ(m.vtMultiType[4], QuoteType::QuoteType_HOUR);

    // "更多" is a known title with the type QuoteType_MAX. An unknown or empty title gives no value,
    // so callers have to test the result before using it.
    const std::vector<std::pair<const char*, std::optional<QuoteType>>> names = {
        {"更多", QuoteType::QuoteType_MAX},
        {"30分", QuoteType::QuoteType_Item30MINUTES},
        {"12时", QuoteType::QuoteType_12hour},
        {"季K", QuoteType::QuoteType_QUARTERLY},
        {"7分", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, type] : names)
        EXPECT_EQ(ChartTimeManager::getQuoteTypeByTitle(name), type) << name;
}

TEST(ChartPeriods, AnEditedOrderIsStoredForItsListOnlyAndReadBack) {
    Windows windows;
    Engine& main = windows.open();
    Posts posts;
    posts.watch(main, {topics::kSortTime});
    {
        Engine::Scope scope(main);
        // "bogus" has no period type and is dropped from both lists, which keeps titles and types
        // at the same length and index. The stored order leaves it out too.
        ChartTimeManager::getInstance().updateTime({"日K", "bogus", "1分"}, /*single=*/false);
        const ChartTimeManager& m = ChartTimeManager::getInstance();
        EXPECT_EQ(m.vtMultiTime, (std::vector<std::string>{"日K", "1分"}));
        EXPECT_EQ(m.vtMultiType, (std::vector<QuoteType>{QuoteType::QuoteType_DAILY,
                                                         QuoteType::QuoteType_MINUTE}));
        EXPECT_EQ(m.vtSingleTime, ChartTimeManager::defaultSingleTime());
        EXPECT_EQ(UserDefault::GetStringListForKey("SetTimeMG"),
                  (std::vector<std::string>{"日K", "1分"}));
        // Only the list that was edited gets a stored order, so the other one goes on using its
        // defaults.
        EXPECT_TRUE(UserDefault::GetStringListForKey("SetTime").empty());
    }
    EXPECT_EQ(posts.count(topics::kSortTime), 1);

    // A later window reads the stored order.
    Engine& chart = windows.open("chart2", 2);
    Engine::Scope scope(chart);
    EXPECT_EQ(ChartTimeManager::getInstance().vtMultiTime,
              (std::vector<std::string>{"日K", "1分"}));
    EXPECT_EQ(ChartTimeManager::getInstance().vtSingleTime.size(), 22u);
}

// The name set here must not survive, since addStyle stores the style under the name passed to it.
ChartInfo style(int kline, int period, double zoom, Json indicators, double candle = 3.0) {
    ChartInfo s;
    s.klineType = kline;
    s.timeType = period;
    s.scaleX = zoom;
    s.candleScaleX = candle;
    s.indicatorEx = std::move(indicators);
    s.name = "ignored";
    return s;
}

TEST(ChartStyles, SavedStylesComeBackInOrderWithTheirNames) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    ChartStyleData& data = ChartStyleData::GetInstance();
    data.addStyle("日线蜡烛", style(0, 5, 1.0, Json::parse(R"([{"name":"MA","param":[5,10]}])")));
    data.addStyle("line", style(2, 1, 2.5, Json::array()));

    QFile f(windows.path("chartStyle"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares the whole text, so key order, the .0 of whole doubles and the array without spaces
    // are part of the file format.
    EXPECT_EQ(
        f.readAll().toStdString(),
        R"([{"klineType":0,"timeType":5,"scaleX":1.0,"candleScaleX":3.0,"indicatorEx":[{"name":"MA","param":[5,10]}],"indicator":[],"name":"日线蜡烛"},)"
        R"({"klineType":2,"timeType":1,"scaleX":2.5,"candleScaleX":3.0,"indicatorEx":[],"indicator":[],"name":"line"}])");

    ASSERT_TRUE(data.loadStyle().isReady());
    ASSERT_EQ(data.vtStyle.size(), 2u);
    EXPECT_EQ(data.vtStyle[0].name, "日线蜡烛");
    EXPECT_EQ(data.vtStyle[0].indicatorEx[0]["name"], "MA");
    EXPECT_EQ(data.vtStyle[1].name, "line");
    EXPECT_DOUBLE_EQ(data.vtStyle[1].scaleX, 2.5);

    // Index 2 is one past the last of two styles, so nothing is removed and false is returned.
    EXPECT_FALSE(data.deleteStyle(2));
    EXPECT_EQ(data.vtStyle.size(), 2u);
    EXPECT_TRUE(data.deleteStyle(0));
    // Loading again after the delete shows that it reached the file and not just the list in
    // memory.
    data.loadStyle();
    ASSERT_EQ(data.vtStyle.size(), 1u);
    EXPECT_EQ(data.vtStyle[0].name, "line");
    data.deleteAllStyle();
    data.loadStyle();
    EXPECT_TRUE(data.vtStyle.empty());
}

TEST(ChartStyles, TheCandleScaleComesBackFromTheFileAndIsThreeWhereItIsMissing) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    ChartStyleData& data = ChartStyleData::GetInstance();
    // The scale of 5.0 differs from the default of 3.0, so a value that was lost in the file could
    // not pass unnoticed.
    data.addStyle("wide", style(0, 5, 2.0, Json::array(), 5.0));
    ASSERT_TRUE(data.loadStyle().isReady());
    ASSERT_EQ(data.vtStyle.size(), 1u);
    EXPECT_DOUBLE_EQ(data.vtStyle[0].candleScaleX, 5.0);

    // A file written before the candle scale was kept.
    GlobalFiles::SaveToString(
        "chartStyle",
        R"([{"klineType":1,"timeType":3,"scaleX":2.0,"indicatorEx":[],"indicator":[],"name":"old"}])");
    data.loadStyle();
    ASSERT_EQ(data.vtStyle.size(), 1u);
    EXPECT_DOUBLE_EQ(data.vtStyle[0].candleScaleX, 3.0);
    EXPECT_DOUBLE_EQ(data.vtStyle[0].scaleX, 2.0);
    EXPECT_EQ(data.vtStyle[0].klineType, 1);
    EXPECT_EQ(data.vtStyle[0].timeType, 3);
}

TEST(ChartStyles, EmptyOrDamagedFilesGiveWhatCanBeRead) {
    // Each text is paired with the number of styles expected from it. An object at the top level
    // or a cut-off array gives none; in the last row the object is kept and the string beside it
    // skipped.
    const std::vector<std::pair<const char*, std::size_t>> files = {
        {"", 0},
        {"{\"klineType\":1}", 0},
        {"[1,", 0},
        {R"([{"name":"no indicators","klineType":3},"junk"])", 1},
    };
    for (const auto& [text, count] : files) {
        SCOPED_TRACE(text);
        Windows windows;
        Engine& main = windows.open();
        Engine::Scope scope(main);
        GlobalFiles::SaveToString("chartStyle", text);
        ChartStyleData& data = ChartStyleData::GetInstance();
        // This entry is in the list before loading, so a count of 0 also shows that loadStyle
        // drops old styles when the file cannot be read.
        data.vtStyle.push_back({});
        data.loadStyle();
        ASSERT_EQ(data.vtStyle.size(), count);
        if (count == 1) {
            EXPECT_EQ(data.vtStyle[0].klineType, 3);
            // A default Json value is null, so a style without the key must be given an empty
            // array for code that walks its indicators.
            EXPECT_TRUE(data.vtStyle[0].indicatorEx.is_array());
            EXPECT_TRUE(data.vtStyle[0].indicatorEx.empty());
        }
    }
}

}  // namespace
}  // namespace quillon
