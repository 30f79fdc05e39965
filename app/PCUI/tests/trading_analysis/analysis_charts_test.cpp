// The account analysis charts: the volume axis, the risk markers, the value texts and bar
// lengths, and the segmented buttons.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "app/PCData/global_startup.h"
#include "app/PCUI/trading/analysis/futu_account_analysis_view.h"
#include "app/PCUI/trading/analysis/segment_label_btn.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Checks the pure chart calculations of the analysis namespace against tables of worked values,
// then two widgets built on the fixture's host_. The calculations take plain numbers or optionals
// and return texts, positions and lengths, so most tests just loop over cases and name the failing
// one in the message. The widget tests depend on order: the scale is set before the risk chart is
// built, and the segment row gets its width before clicks are aimed at it.
class AnalysisCharts : public testing::ControlsTest {};

TEST_F(AnalysisCharts, TheAxisTopFollowsTheLeadingDigit) {
    struct Case {
        double maximum;
        double top;
        std::vector<std::string> labels;
    };
    // The top is the next 1, 2 or 5 times a power of ten, never under 10: 15 gives 20, 35 gives
    // 50, 70 gives 100. Six labels split it into five equal steps. The tops 20000 and 500000 are
    // labelled in units of ten thousand, so 15000 ends at "2".
    const std::vector<Case> cases = {
        {0, 10, {"0", "2", "4", "6", "8", "10"}},
        {1, 10, {"0", "2", "4", "6", "8", "10"}},
        {15, 20, {"0", "4", "8", "12", "16", "20"}},
        {35, 50, {"0", "10", "20", "30", "40", "50"}},
        {70, 100, {"0", "20", "40", "60", "80", "100"}},
        {15000, 20000, {"0", "0.4", "0.8", "1.2", "1.6", "2"}},
        {250000.7, 500000, {"0", "10", "20", "30", "40", "50"}},
    };
    for (const Case& c : cases) {
        const analysis::AxisDesc desc = analysis::getDataYDesc(c.maximum);
        EXPECT_DOUBLE_EQ(desc.top, c.top) << c.maximum;
        EXPECT_EQ(desc.labels, c.labels) << c.maximum;
    }
}

TEST_F(AnalysisCharts, TheRatioMarkerSplitsTwelveParts) {
    const std::string loss = S().messageByName("loss").toStdString();
    const std::string profit = S().messageByName("recordTitle_1_10").toStdString();
    struct Case {
        std::optional<TradeaRiskModel> risk;
        std::string text;
        double width;
        double left;
        int red;
    };
    // The first risk number is the loss share, the second the profit share; red parts follow
    // profit, so 0.92 * 12 = 11.04 gives 11. One part is 313.5 / 12 = 26.125. With 11 red parts
    // the marker still sits at nine, 104.5 + 9 * 26.125 - 72 = 267.625. All zeros read like no
    // data, and a 0.95 loss is shown as 100%.
    const std::vector<Case> cases = {
        {std::nullopt, "0%0%", 80, 67.5, 0},
        {TradeaRiskModel{0, 0, 0}, "0%0%", 80, 67.5, 0},
        {TradeaRiskModel{0.5, 0.5, 0}, profit + ":50% / " + loss + ":50%", 150,
         104.5 + 6 * 313.5 / 12 - 72, 6},
        // The percent sign is written, not read as a format.
        {TradeaRiskModel{0.95, 0.05, 0}, loss + ":100%", 80, 198.125, 0},
        {TradeaRiskModel{0, 1, 0}, profit + ":100%", 80, 198.125, 12},
        {TradeaRiskModel{0.08, 0.92, 0}, profit + ":92% / " + loss + ":8%", 150, 267.625, 11},
    };
    for (const Case& c : cases) {
        const analysis::RiskMarker m = analysis::ratioMarker(c.risk);
        EXPECT_EQ(m.text, c.text);
        EXPECT_DOUBLE_EQ(m.width, c.width) << c.text;
        EXPECT_DOUBLE_EQ(m.left, c.left) << c.text;
        EXPECT_EQ(m.redParts, c.red) << c.text;
    }
}

TEST_F(AnalysisCharts, LevelAndFrequencyMarkers) {
    // The three levels lie 95 apart.
    EXPECT_DOUBLE_EQ(analysis::forceMarker(2).left, 306.75);
    EXPECT_DOUBLE_EQ(analysis::forceMarker(1).left, 211.75);
    EXPECT_DOUBLE_EQ(analysis::forceMarker(0).left, 116.75);
    struct Case {
        std::optional<double> frequency;
        const char* key;
    };
    // Both limits belong to the lower class: exactly 20 is still "middle" and exactly 1 is
    // "someTime", which an absent frequency gets too.
    for (const Case& c : {Case{21, "frequent"}, Case{20, "middle"}, Case{1.5, "middle"},
                          Case{1, "someTime"}, Case{std::nullopt, "someTime"}})
        EXPECT_EQ(analysis::frequencyMarker(c.frequency).text,
                  S().messageByName(c.key).toStdString())
            << c.key;
}

TEST_F(AnalysisCharts, ValueTextsAndBarLengths) {
    EXPECT_EQ(analysis::volumeValueText(12, 90, false), "12");
    // The second argument picks the unit: 12 stays "12" beside 90, but beside 15000 it becomes 12
    // / 10000.
    EXPECT_EQ(analysis::volumeValueText(12, 15000, false), "0.0012");
    EXPECT_EQ(analysis::volumeValueText(25000, 25000, true), "2.50");
    EXPECT_EQ(analysis::volumeValueText(0, 25000, true), "0");
    // A lone product fills the whole 236 though 3 is a tenth of 30; with two products, 15 of 30
    // gives half, 118. A zero divisor gives 0.
    EXPECT_DOUBLE_EQ(analysis::productBarLength(3, 30, 1), 236);
    EXPECT_DOUBLE_EQ(analysis::productBarLength(15, 30, 2), 118);
    EXPECT_DOUBLE_EQ(analysis::productBarLength(5, 0, 2), 0);
}

// The three risk blocks fit the height the volume chart takes, so a dock that shows the volume
// chart shows all of the risk chart too, at any scale.
TEST_F(AnalysisCharts, TheRiskChartIsNoTallerThanTheVolumeChartWithBars) {
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Declared before the chart so that it outlives it, and both sides of the comparison are
        // worked out at the same scale.
        const GlobalStartup::ScopedScale scoped(scale);
        RiskBarChart risk(host_);
        // The volume chart with bars: its header, the 176-high canvas and the scroll bar.
        EXPECT_LE(risk.minimumHeight(), UiScale::px(40 + 176 + 12));
    }
}

TEST_F(AnalysisCharts, ASegmentTapReportsItsIndexAndMarksItsLabel) {
    std::vector<int> chosen;
    SegmentLabelbtn row(
        {"a", "b", "b"}, "b", [&](int i) { chosen.push_back(i); }, host_);
    row.setFixedWidth(300);
    row.show();
    EXPECT_EQ(row.height(), 26);
    // At width 300, x 250 falls in the last third and x 20 in the first. Tapping the segment
    // already chosen reports again, hence 2 twice.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(250, 10));
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(250, 10));
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(chosen, (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(row.chosen(), "a");
    // A different class from the row above, with a capital B and height 32. "z" matches no label,
    // and a position left of the row gives -1.
    SegmentLabelBtn none({"x", "y"}, "z", nullptr, host_);
    EXPECT_EQ(none.height(), 32);
    EXPECT_EQ(none.segmentAt(-1), -1);
}

}  // namespace
}  // namespace quillon
