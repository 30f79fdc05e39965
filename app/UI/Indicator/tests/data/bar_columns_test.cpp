/*
 * Checks that the per-field columns a chart derives from its bars stay equal to those bars however
 * the list is altered. A chart over a plain vector is read once, changed, and read again, field by
 * field. One pass reads every column from the start; the other reads only the closes first and
 * asks for the rest later. Changes that neither the times nor the newest bar reveal are followed
 * by a notice to the chart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/indicator_chart.h"

namespace quillon {
namespace {

// Tests edit nodes directly, so the chart learns of a change only when its columns are next read
// or when barChanged() or barsReplaced() is called.
class ListChart : public IndicatorChart {
  public:
    // The span is made anew on each call; one kept from earlier may dangle after nodes grows.
    std::span<const KLineNode> bars() const override { return nodes; }
    bool isTrendView() const override { return false; }
    std::vector<KLineNode> nodes;
};

// Each field gets a different value, so mixed-up columns show: a close of 100 gives open 99, high
// 102, low 97 and volume 1000.
KLineNode bar(std::int64_t time, double close) {
    KLineNode n;
    n.iTime = time;
    n.fOpen = close - 1;
    n.fHight = close + 2;
    n.fLow = close - 3;
    n.fClose = close;
    n.iVolume = static_cast<std::int64_t>(close) * 10;
    return n;
}

// Bars are 60 apart in time and rise by 1: twelve from 100 close at 100 to 111.
std::vector<KLineNode> series(std::int64_t firstTime, int count, double firstClose) {
    std::vector<KLineNode> out;
    for (int i = 0; i < count; ++i)
        out.push_back(bar(firstTime + 60 * i, firstClose + i));
    return out;
}

void expectInStep(const ListChart& chart, const std::string& what) {
    const BarColumns c = chart.columns();
    // The size is asserted first because the loop indexes the columns by the bar count.
    ASSERT_EQ(c.size(), chart.nodes.size()) << what;
    for (std::size_t i = 0; i < chart.nodes.size(); ++i) {
        const KLineNode& n = chart.nodes[i];
        EXPECT_EQ(c.open[i], n.fOpen) << what << " bar " << i;
        EXPECT_EQ(c.high[i], n.fHight) << what << " bar " << i;
        EXPECT_EQ(c.low[i], n.fLow) << what << " bar " << i;
        EXPECT_EQ(c.close[i], n.fClose) << what << " bar " << i;
        EXPECT_EQ(c.volume[i], static_cast<double>(n.iVolume)) << what << " bar " << i;
    }
}

// Calls closes() and nothing else, so the other fields remain unrequested until expectInStep runs.
void expectClosesInStep(const ListChart& chart, const std::string& what) {
    const std::span<const double> closes = chart.closes();
    ASSERT_EQ(closes.size(), chart.nodes.size()) << what;
    for (std::size_t i = 0; i < chart.nodes.size(); ++i)
        EXPECT_EQ(closes[i], chart.nodes[i].fClose) << what << " bar " << i;
}

// Every way the bar list changes under the indicators: the columns, read after the change (with
// the notice the chart gives for it, where it gives one), hold the bars' prices.
TEST(BarColumns, FollowTheBarsThroughEveryKindOfChange) {
    struct Case {
        const char* what;
        std::function<void(ListChart&)> change;
    };
    const Case cases[] = {
        {"a new bar", [](ListChart& c) { c.nodes.push_back(bar(c.nodes.back().iTime + 60, 7)); }},
        {"ticks on the newest bar",
         [](ListChart& c) { c.nodes.back() = bar(c.nodes.back().iTime, 3); }},
        {"the newest bar's last tick, then a new bar",
         [](ListChart& c) {
             // Two edits without a read between them: the old newest bar goes from 111 to 55 and
             // then stops being the newest. Appending only the new bar would leave the stale 111.
             c.nodes.back().fClose = 55;
             c.nodes.push_back(bar(c.nodes.back().iTime + 60, 8));
         }},
        {"several bars at once",
         [](ListChart& c) {
             for (int i = 0; i < 5; ++i)
                 c.nodes.push_back(bar(c.nodes.back().iTime + 60, 20 + i));
         }},
        {"older history in front",
         [](ListChart& c) {
             // Ten bars starting 600 earlier end 60 before the present first bar, so the times
             // stay in order without a repeat.
             auto older = series(c.nodes.front().iTime - 600, 10, 1);
             c.nodes.insert(c.nodes.begin(), older.begin(), older.end());
         }},
        {"one older bar in front and the newest gone",
         [](ListChart& c) {
             // The count stays at twelve, so comparing sizes alone would miss that every bar has
             // moved by one place.
             c.nodes.pop_back();
             c.nodes.insert(c.nodes.begin(), bar(c.nodes.front().iTime - 60, 4));
         }},
        {"a bar inserted inside",
         [](ListChart& c) { c.nodes.insert(c.nodes.begin() + 3, bar(c.nodes[2].iTime + 30, 9)); }},
        {"fewer bars", [](ListChart& c) { c.nodes.resize(4); }},
        {"no bars", [](ListChart& c) { c.nodes.clear(); }},
        {"an older bar revised, with its notice",
         [](ListChart& c) {
             c.nodes[5].fHight = 1e3;
             // The count, the times and the newest bar are all unchanged, so only this notice
             // points to bar 5.
             c.barChanged(5);
         }},
        // Another instrument at the same times: nothing in the times tells it apart.
        {"the same times with other prices, with the notice of a new block",
         [](ListChart& c) {
             // The new series has the old start time and length, but its closes run from 500 to
             // 511.
             c.nodes = series(c.nodes.front().iTime, static_cast<int>(c.nodes.size()), 500);
             c.barsReplaced();
         }},
    };
    for (const Case& k : cases) {
        ListChart chart;
        chart.nodes = series(1'700'000'000, 12, 100);
        // This first read fills the columns, so the change meets existing data and not an empty
        // chart.
        expectInStep(chart, std::string(k.what) + " (before)");
        k.change(chart);
        expectInStep(chart, k.what);
        // And once more after a further tick on the newest bar.
        if (!chart.nodes.empty()) {
            // Skipped for the case that clears the bars, since back() needs at least one.
            chart.nodes.back().fClose += 0.5;
            expectInStep(chart, std::string(k.what) + ", then a tick");
        }
    }
    // A chart whose indicators read the closes alone until one asks for every field: the
    // closes follow the changes, and the fields asked for late hold every bar.
    for (const Case& k : cases) {
        // A new chart for each case, so no full read from the first loop has filled its columns.
        ListChart chart;
        chart.nodes = series(1'700'000'000, 12, 100);
        expectClosesInStep(chart, std::string(k.what) + " (closes, before)");
        k.change(chart);
        expectClosesInStep(chart, std::string(k.what) + " (closes)");
        // The first request for all the fields comes after the change, and must cover old bars as
        // well as new ones.
        expectInStep(chart, std::string(k.what) + " (every field, asked late)");
        if (!chart.nodes.empty()) {
            chart.nodes.back().fClose += 0.5;
            expectClosesInStep(chart, std::string(k.what) + ", then a tick (closes)");
            expectInStep(chart, std::string(k.what) + ", then a tick");
        }
    }
}

}  // namespace
}  // namespace quillon
