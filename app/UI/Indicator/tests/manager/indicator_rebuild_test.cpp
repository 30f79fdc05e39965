#include <gtest/gtest.h>

#include <cmath>

#include "app/UI/Indicator/Main/moving_average_indicators.h"
#include "app/UI/Indicator/Sub/macd_indicators.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"

namespace quillon {
namespace {

using T = IndicatorType;

// A chart of the real indicator classes over bars whose closes wander.
class LateBarTest : public ::testing::Test {
  protected:
    LateBarTest() {
        for (int i = 0; i < 80; ++i)
            bars_.push_back(bar(i, 60 * i));
    }
    static KLineNode bar(int i, std::int64_t time) {
        KLineNode node;
        node.iTime = time;
        node.fClose = node.fOpen = 20 + 3 * std::sin(i * 0.7) + 0.1 * i;
        node.fHight = node.fClose + 1;
        node.fLow = node.fClose - 1;
        node.iVolume = 100 + i;
        return node;
    }
    // The bars in time order, each index its position.
    static void number(std::vector<KLineNode>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i].iIndex = static_cast<int>(i);
    }
    // The values of an MA and a MACD over the chart's bars now, newest last.
    struct Values {
        std::vector<double> ma;
        std::vector<double> dif;
    };
    static Values valuesOf(IndicatorManager& manager) {
        Values v;
        for (const auto& indicator : manager.vtIndicator) {
            if (const auto* ma = dynamic_cast<const IndicatorMA*>(indicator.get()))
                for (std::size_t i = 0; i < ma->recordCount(); ++i)
                    v.ma.push_back(ma->value(0, i));
            if (const auto* macd = dynamic_cast<const IndicatorMACD*>(indicator.get()))
                for (const auto& record : macd->records)
                    v.dif.push_back(record.values[0]);
        }
        return v;
    }
    static void expectSame(const std::vector<double>& got, const std::vector<double>& want,
                           const char* name) {
        ASSERT_EQ(got.size(), want.size()) << name;
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (std::isnan(want[i])) {
                EXPECT_TRUE(std::isnan(got[i])) << name << " bar " << i;
                continue;
            }
            EXPECT_NEAR(got[i], want[i], 1e-9) << name << " bar " << i;
        }
    }

    testing::ManagerWindow w_;
    std::vector<KLineNode> bars_;
};

// A live bar that arrives after a newer one is sorted into its place: every later value moves
// one bar on, so the indicators compute their whole series again.
TEST_F(LateBarTest, ABarSortedInBeforeTheNewestRecomputesEverySeries) {
    std::vector<KLineNode>& nodes = w_.chart.nodes;
    nodes = bars_;
    nodes.erase(nodes.begin() + 70);
    number(nodes);
    IndicatorManager manager(w_.chart);
    manager.setKLineTimeType(QuoteType::QuoteType_MINUTE);
    manager._addIndicator(T::MA);
    manager._addIndicator(T::MACD);

    nodes.insert(nodes.begin() + 70, bars_[70]);
    number(nodes);
    manager.afterAddKLine(nodes[70], true);

    IndicatorManager fresh(w_.chart);
    fresh._addIndicator(T::MA);
    fresh._addIndicator(T::MACD);
    const Values want = valuesOf(fresh);
    const Values got = valuesOf(manager);
    expectSame(got.ma, want.ma, "MA");
    expectSame(got.dif, want.dif, "MACD DIF");

    // An older bar corrected in place moves the later values of the averages too.
    nodes[40].fClose += 5;
    manager.afterAddKLine(nodes[40], false);
    IndicatorManager corrected(w_.chart);
    corrected._addIndicator(T::MA);
    corrected._addIndicator(T::MACD);
    expectSame(valuesOf(manager).dif, valuesOf(corrected).dif, "MACD DIF after a correction");
}

}  // namespace
}  // namespace quillon
