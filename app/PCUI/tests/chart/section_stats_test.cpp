// The range menu over a right-button drag and the statistics of the range: the figures against
// hand computations, and the menu's and the pop-up's effect on the chart's selection and scroll.
#include <QTest>

#include "app/PCUI/chart/popups/chart_section_menu_panel.h"
#include "app/PCUI/chart/popups/kline_section_pop.h"
#include "app/PCUI/chart/popups/window_chart_popups.h"
#include "app/PCUI/tests/chart/chart_controls_fixture.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::chart_test {
namespace {

KLineNode node(double open, double high, double low, double close, std::int64_t volume = 10) {
    KLine bar = viewport_test::bar(0, open, high, low, close);
    bar.volume = volume;
    return KLineNode(bar);
}

TEST(SectionFigures, MatchHandComputations) {
    // Three bars with gaps between them: 100 -> 110, 112 -> 121, 120 -> 118.
    const std::vector<KLineNode> bars = {node(100, 111, 99, 110), node(112, 122, 111, 121),
                                         node(120, 121, 117, 118)};
    const SectionFigures all = SectionFigures::compute(bars, 0, 2, 2);
    EXPECT_EQ(all.count, 3);
    EXPECT_DOUBLE_EQ(all.startPrice, 100);
    EXPECT_DOUBLE_EQ(all.endPrice, 118);
    // From the first open to the last close: +18, +18 %; the sum of the bars' own percents
    // (10 + 8.04 - 1.67) and of their changes (10 + 9 - 2) would miss the gaps.
    EXPECT_DOUBLE_EQ(all.change, 18);
    EXPECT_DOUBLE_EQ(all.percent, 18);
    EXPECT_DOUBLE_EQ(all.lowest, 99);
    EXPECT_DOUBLE_EQ(all.highest, 122);
    EXPECT_DOUBLE_EQ(all.average, (110 + 121 + 118) / 3.0);
    EXPECT_EQ(all.volume, 30);
    EXPECT_EQ(all.rising, 2);
    EXPECT_EQ(all.falling, 1);
    EXPECT_EQ(all.flat, 0);
}

TEST(SectionFigures, EdgeRanges) {
    const std::vector<KLineNode> bars = {node(10.004, 10.01, 10.0, 10.001), node(5, 6, 4, 5.5)};
    struct Case {
        const char* what;
        int s;
        int e;
        int count;
        double change;
        double percent;
        int flat;
    };
    const Case cases[] = {
        // Rounded to 2 decimals both prices are 10.00: flat, though the change is -0.003.
        {"one flat bar", 0, 0, 1, 10.001 - 10.004, (10.001 - 10.004) / 10.004 * 100, 1},
        {"indices past the list are skipped", 1, 5, 1, 0.5, 10, 0},
        {"no bar", -1, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SectionFigures f = SectionFigures::compute(bars, c.s, c.e, 2);
        EXPECT_EQ(f.count, c.count) << c.what;
        EXPECT_NEAR(f.change, c.change, 1e-9) << c.what;
        EXPECT_NEAR(f.percent, c.percent, 1e-9) << c.what;
        EXPECT_EQ(f.flat, c.flat) << c.what;
        EXPECT_EQ(f.rising + f.falling + f.flat, f.count) << c.what;
    }
    const SectionFigures one = SectionFigures::compute(bars, 1, 1, 2);
    EXPECT_DOUBLE_EQ(one.percent, bars[1].fPercent());
    const SectionFigures none = SectionFigures::compute(bars, -1, -1, 2);
    EXPECT_EQ(none.highest, 0);
    EXPECT_EQ(none.lowest, 0);
}

class SectionMenuTest : public ChartControlsTest {
  protected:
    void SetUp() override {
        ChartControlsTest::SetUp();
        engine::PortRegistry::current().install<ChartPopups>(std::make_shared<WindowChartPopups>());
    }
    QWidget* canvas() const { return body_->candle()->customPaint(); }
    SectionManager& section() { return ChartViewport::of(chart(0))->klineSectionManager(); }
    void rightDrag(QPoint from, QPoint to) {
        scope_.reset();
        QTest::mousePress(canvas(), Qt::RightButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = from + (to - from) * i / 4;
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(canvas()->mapToGlobal(at)),
                             Qt::NoButton, Qt::RightButton, {});
            QCoreApplication::sendEvent(canvas(), &move);
        }
        QTest::mouseRelease(canvas(), Qt::RightButton, {}, to);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // A right drag over the chart and the menu's first row: the statistics pop-up.
    KlineSectionPopShow* openStatistics() {
        rightDrag({500, 220}, {300, 200});
        ChartSectionMenuPanel* menu = ChartSectionMenuPanel::inst();
        if (menu == nullptr) return nullptr;
        click(menu->rowWidget(0));
        run(400);
        return floating<KlineSectionPopShow>("klineSectionPopShow");
    }
};

TEST_F(SectionMenuTest, ClosingTheMenuElsewhereClearsTheSelection) {
    rightDrag({300, 200}, {500, 220});
    ChartSectionMenuPanel* menu = ChartSectionMenuPanel::inst();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(section().startPos().has_value());
    ChartSectionMenuPanel::hideP();
    run();
    EXPECT_FALSE(section().startPos().has_value());
    EXPECT_EQ(ChartSectionMenuPanel::inst(), nullptr);
}

TEST_F(SectionMenuTest, StatisticsKeepTheBandAndHoldTheChartUntilThePopUpCloses) {
    auto* stats = openStatistics();
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(section().startPos().has_value());
    EXPECT_TRUE(section().enable());
    ChartViewport& view = *ChartViewport::of(chart(0));
    EXPECT_TRUE(view.bLockMove);
    ASSERT_GE(stats->iStartIndex(), 0);
    const int bars = stats->iEndIndex() - stats->iStartIndex() + 1;
    EXPECT_EQ(stats->valueOf(QStringLiteral("周期：")), QString::number(bars));
    const SectionFigures f =
        SectionFigures::compute(chart(0).vtKLineNode, stats->iStartIndex(), stats->iEndIndex(), 0);
    EXPECT_EQ(stats->figures().count, f.count);
    // Rising bars: the rise is in the rise colour.
    EXPECT_EQ(stats->colorOf(QStringLiteral("涨幅：")), SkinMgr::KLineRed());

    post(topics::kHideSection);
    run(500);
    EXPECT_EQ(floating<KlineSectionPopShow>("klineSectionPopShow"), nullptr);
    EXPECT_FALSE(view.bLockMove);
    EXPECT_FALSE(section().startPos().has_value());
}

// The user's own rise and fall colours, as the colour panel stores them.
struct UserColors final : KLineColorSource {
    SkinMgr::KLineColorSettings klineColors() override { return settings; }
    SkinMgr::KLineColorSettings settings{false, 0xFF8A2BE2, 0xFF1E90FF};
};

// Over rising bars and over the same bars falling, the signed figures rise and fall in the
// colours the candles take, the inverse setting swapping them, never in the skin's default red
// and green; the lowest and highest prices, always above 0, in the rise colour.
TEST_F(SectionMenuTest, TheStatisticsRiseAndFallInTheUsersColours) {
    auto colors = std::make_shared<UserColors>();
    engine::PortRegistry::current().install<KLineColorSource>(colors);
    const QColor purple = QColor::fromRgba(0xFF8A2BE2);
    const QColor blue = QColor::fromRgba(0xFF1E90FF);
    struct Case {
        bool inverse;
        bool falling;
        QColor change;
        QColor price;
    };
    const Case cases[] = {{false, false, purple, purple},
                          {false, true, blue, purple},
                          {true, false, blue, blue},
                          {true, true, purple, blue}};
    const std::vector<KLineNode> rising = chart(0).vtKLineNode;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.falling ? "falling" : "rising") << (c.inverse ? ", inverse" : ""));
        colors->settings.inverColor = c.inverse;
        SkinMgr::setInverseKLineColor();
        chart(0).vtKLineNode = rising;
        // Falling: the rising prices in reverse, each bar's open and close swapped.
        if (c.falling) {
            auto& bars = chart(0).vtKLineNode;
            for (std::size_t i = 0; i < bars.size(); ++i) {
                const KLineNode& from = rising[rising.size() - 1 - i];
                bars[i].fOpen = from.fClose;
                bars[i].fClose = from.fOpen;
                bars[i].fHight = from.fHight;
                bars[i].fLow = from.fLow;
            }
        }
        auto* stats = openStatistics();
        ASSERT_NE(stats, nullptr);
        ASSERT_GT(stats->figures().count, 0);
        for (const char* key : {"起始价：", "终止价：", "涨幅：", "涨跌："})
            EXPECT_EQ(stats->colorOf(QString::fromUtf8(key)), c.change) << key;
        for (const char* key : {"最低价：", "最高价："})
            EXPECT_EQ(stats->colorOf(QString::fromUtf8(key)), c.price) << key;
        post(topics::kHideSection);
        run(500);
    }
    chart(0).vtKLineNode = rising;
    colors->settings = {};
    SkinMgr::setInverseKLineColor();
}

TEST_F(SectionMenuTest, AmplificationZoomsToTheRangeAndClearsIt) {
    const double before = chart(0).fSpaceX;
    rightDrag({300, 200}, {420, 220});
    ChartSectionMenuPanel* menu = ChartSectionMenuPanel::inst();
    ASSERT_NE(menu, nullptr);
    click(menu->rowWidget(1));
    run(400);
    EXPECT_GT(chart(0).fSpaceX, before);
    EXPECT_FALSE(section().startPos().has_value());
}

// The statistics' labels read in the window's language at 100 % and 150 % in both skins, while
// a figure is still found by its Simplified label.
TEST_F(SectionMenuTest, TheStatisticsReadInTheWindowsLanguageAtEitherScale) {
    testing::forEachWindowLook([this] { run(); },
                               [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
                                   auto* stats = openStatistics();
                                   ASSERT_NE(stats, nullptr);
                                   EXPECT_EQ(check.faults(*stats, "statistics"), "");
                                   EXPECT_FALSE(stats->valueOf(QStringLiteral("阴线：")).isEmpty());
                                   post(topics::kHideSection);
                                   run(500);
                               });
}

}  // namespace
}  // namespace quillon::chart_test
