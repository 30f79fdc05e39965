// The controls the chart body places: the quick indicator bar under a single chart and the
// bottom tool while the pointer is over the chart.
#include <gtest/gtest.h>
#include <QImage>

#include <QCursor>
#include <QTest>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/UI/ChartWindow/controls/chart_quck_indicator_panel.h"
#include "app/UI/ChartWindow/controls/kline_bottom_tool.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_more_pop.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/script_check.h"
#include "engine/core/bound.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::viewport_test {
namespace {

TEST(QuickIndicatorBar, ShowsSixEntriesPerListBelow1300AndEightFrom1300) {
    EXPECT_EQ(ChartQuckIndicatorPanel::shownCount(1299), 6);
    EXPECT_EQ(ChartQuckIndicatorPanel::shownCount(1300), 8);
}

// Sets up one chart model with loaded bars and a 1000 × 500 ChartWindow on it. Test code runs with
// the engine's scope current; run and click drop that scope while Qt handles events and take it
// again before they return.
class ChartBodyControlsTest : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        engine_->window().resize(1500, 800);
        host_->resize(1500, 800);
        // Layout 0 is the one under which the quick indicator bar shows; the first window test
        // switches to 1 to see it go.
        SettingData::GetInstance().layoutType = std::int64_t{0};
        StockInfo& stock = StockData::GetInstance().addStock(
            std::make_unique<StockInfo>("EURUSD", "FX", "EURUSD"));
        model_ = ChartManager::GetInstance().chartAt(0);
        installIndicatorManager(*model_);
        ChartCanvases::GetInstance().install(*model_);
        model_->setStockInfo(&stock);
        model_->eQuoteType = QuoteType::QuoteType_15min;
        model_->iTimeValue = 15;
        model_->eViewType = KLineViewType::horizonal;
        model_->eKLineType = KLineType::candle;
        model_->bUsing = true;
        // The step of 900 seconds matches the 15 minute quote type set above, so the 300 bars
        // follow one another without holes.
        model_->insertHistoryKLine(risingBars(300, 1'700'000'000, 900), 0);
        model_->bLoadFinish = true;
        window_ = new ChartWindow(*model_, host_);
        window_->setGeometry(0, 0, 1000, 500);
        window_->show();
        run();
    }
    void TearDown() override {
        // emplace ends a scope that is still held before it opens the new one, so the window is
        // destroyed with the engine current. The window also has to go before the base fixture
        // takes its own objects down.
        scope_.emplace(*engine_);
        delete window_;
        ViewportTest::TearDown();
    }
    // Lets queued events and layouts run. With ms = 0 it just drains the queue; a positive value
    // first waits that long, for work that depends on timers.
    void run(int ms = 0) {
        scope_.reset();
        if (ms) engine::testing::wait(ms);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // Presses the middle of the widget. The queue is drained before the scope returns, so the
    // caller can check the effects on the next line.
    void click(QWidget* w) {
        scope_.reset();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // Valid once SetUp has installed the indicator manager on the model, because the cast pointer
    // is dereferenced directly.
    IndicatorManager& indicators() {
        return *dynamic_cast<IndicatorManager*>(model_->managers.indicator.get());
    }
    std::vector<std::string> names(const std::vector<IndicatorType>& types) {
        std::vector<std::string> out;
        for (IndicatorType t : types)
            out.push_back(std::string(IndicatorShortName().at(t)));
        return out;
    }

    // Taken from ChartManager at position 0 and not deleted by this fixture, unlike window_, which
    // TearDown deletes.
    KLineParse* model_ = nullptr;
    ChartWindow* window_ = nullptr;
};

TEST_F(ChartBodyControlsTest, TheBarSitsUnderASingleChartOnly) {
    ChartQuckIndicatorPanel* bar = window_->quickIndicators();
    ASSERT_TRUE(bar->isVisibleTo(window_));
    // QRect::bottom() is the last row inside the rectangle, so a widget that reaches the lower
    // edge ends at height - 1. The + 1 in the next check turns it into the first row below the
    // time axis.
    EXPECT_EQ(bar->geometry().bottom(), window_->height() - 1);
    EXPECT_EQ(window_->timeAxis()->geometry().bottom() + 1, bar->geometry().top());
    SettingData::GetInstance().layoutType = std::int64_t{1};
    // Setting the layout type alone moves nothing here. Resizing to an unchanged size would send
    // no resize event, so the width shifts by one pixel to have the window laid out again.
    window_->resize(999, 500);
    run();
    EXPECT_FALSE(bar->isVisibleTo(window_));
    EXPECT_EQ(window_->timeAxis()->geometry().bottom(), window_->height() - 1);
    // The layout type is still 1 at this point: a chart with max set gets the bar back all the
    // same.
    model_->max = true;
    window_->resize(1000, 500);
    run();
    EXPECT_TRUE(bar->isVisibleTo(window_));
}

TEST_F(ChartBodyControlsTest, TheBarOffersTheThirdGroupThenTheFirstEntriesOfEachList) {
    const ChartQuckIndicatorPanel* bar = window_->quickIndicators();
    const InitData& data = InitData::GetInstance();
    std::vector<IndicatorType> expected;
    for (IndicatorType t : data.vtDrawEnjoyKLine)
        if (!indicators().isFilterIndicator(t)) expected.push_back(t);
    // The size of the first group depends on what isFilterIndicator lets through, so it is kept as
    // the offset at which the main list starts; the sub list starts 6 entries later.
    const std::size_t enjoy = expected.size();
    for (int i = 0; i < 6; ++i)
        expected.push_back(data.vtDrawInNormalKLine[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 6; ++i)
        expected.push_back(data.vtDrawOutNormalKLine[static_cast<std::size_t>(i)]);
    EXPECT_EQ(bar->shownTypes(), expected);
    const std::vector<IndicatorType> narrowMain(bar->shownTypes().begin() + enjoy,
                                                bar->shownTypes().begin() + enjoy + 6);
    EXPECT_EQ(names(narrowMain),
              (std::vector<std::string>{"MA", "BOLL", "MMV", "SAR", "PBX", "BBI"}));
    const std::vector<IndicatorType> narrowSub(bar->shownTypes().begin() + enjoy + 6,
                                               bar->shownTypes().end());
    EXPECT_EQ(names(narrowSub),
              (std::vector<std::string>{"成交量", "MACD", "KDJ", "CCI", "RSI", "RS"}));

    // 1400 is past the step at 1300, so both lists show 8 entries: 8 + 8 = 16 on top of the first
    // group.
    window_->resize(1400, 500);
    run();
    EXPECT_EQ(bar->shownTypes().size(), enjoy + 16);
}

TEST_F(ChartBodyControlsTest, ANarrowBarShowsFewerEntriesAndKeepsBothMoreButtonsWhole) {
    ChartQuckIndicatorPanel* bar = window_->quickIndicators();
    // These widths lie below 1300, so 6 is the upper bound per list; a bar too narrow for 6 may
    // show fewer, but must not cut a button.
    for (int width : {1000, 760, 600, 480}) {
        SCOPED_TRACE(width);
        window_->resize(width, 500);
        run();
        ASSERT_TRUE(bar->isVisibleTo(window_));
        const QImage shot = bar->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_LE(bar->shownPerList(), 6);
        for (bool main : {true, false}) {
            QWidget* more = bar->moreButton(main);
            ASSERT_NE(more, nullptr);
            // mapTo gives the position in the bar's coordinates, whatever widgets lie between the
            // bar and the button. right() is x + width - 1, hence the comparison with width() - 1;
            // the check on the entries maps the point just past the button and so compares with
            // width().
            const QRect at(more->mapTo(bar, QPoint(0, 0)), more->size());
            EXPECT_LE(at.right(), bar->width() - 1) << "the More button is cut";
        }
        for (IndicatorType type : bar->shownTypes()) {
            QWidget* b = bar->button(type);
            ASSERT_NE(b, nullptr);
            EXPECT_LE(b->mapTo(bar, QPoint(b->width(), 0)).x(), bar->width());
        }
    }
}

TEST_F(ChartBodyControlsTest, APressAddsTheIndicatorAndRelaysOutTheChart) {
    std::vector<KLineParse*> changes;
    auto sub = observe(topics::kChangeIndicator, [&](KLineParse* c) { changes.push_back(c); });
    QWidget* macd = window_->quickIndicators()->button(IndicatorType::MACD);
    ASSERT_NE(macd, nullptr);
    click(macd);
    // The size has to be asserted first, as the next line reads element 0.
    ASSERT_EQ(indicators().vtOutIndicator.size(), 1u);
    EXPECT_EQ(indicators().vtOutIndicator[0]->type, IndicatorType::MACD);
    // Compared as a whole list, so a second notice for the same press, or one that names another
    // chart, fails as well.
    EXPECT_EQ(changes, std::vector<KLineParse*>{model_});
    EXPECT_EQ(window_->panes().size(), 1u);
}

TEST_F(ChartBodyControlsTest, MoreOpensTheRestOfItsListAboveTheButton) {
    QWidget* more = window_->quickIndicators()->moreButton(true);
    ASSERT_NE(more, nullptr);
    click(more);
    // The pop-up has no meta-object of its own: a typed search would take any panel.
    IndicatorMorePop* pop = nullptr;
    for (auto* panel : engine_->window().findChildren<BasePopupPanel*>())
        if (auto* found = dynamic_cast<IndicatorMorePop*>(panel)) pop = found;
    ASSERT_NE(pop, nullptr);
    // At this width the bar itself shows the first 6 entries of the main list. The pop-up carries
    // on from there, so its item 0 is element 6 of the list.
    const int rest = static_cast<int>(InitData::GetInstance().vtDrawInNormalKLine.size()) - 6;
    EXPECT_EQ(pop->itemCount(), rest);
    EXPECT_EQ(pop->itemType(0), InitData::GetInstance().vtDrawInNormalKLine[6]);
    // Rows are 28 high with 10 added: 5 rows make 150. From 6 rows on the height stays at 28 × 6 +
    // 10 = 178.
    const double h = rest < 6 ? 28.0 * rest + 10 : 178;
    EXPECT_EQ(pop->popHeight(), h);
    const QPoint button = more->mapTo(&engine_->window(), QPoint(0, 0));
    // The right edges line up. Both sides are in window coordinates, and the + 1 makes up for
    // QRect::right() being the last column inside.
    EXPECT_EQ(pop->contentGeometry().right() + 1, button.x() + more->width());
}

// The strip and its More lists in each language: no text of another language, the Chinese
// names in the window's script, as many entries per list as in Simplified and none cut; a
// language switch rewrites the strip that is already built.
TEST_F(ChartBodyControlsTest, TheStripAndItsMoreListsReadInTheWindowsLanguage) {
    const intl::ScriptCheck check;
    ASSERT_TRUE(check.ready());
    // The texts are loaded before the notice is posted, so listeners that rewrite themselves find
    // the new language; run then lets them finish. The argument indexes supportedLocales: the
    // checks below expect no Chinese at 0, Simplified at 1 and Traditional at 2.
    const auto switchTo = [&](std::size_t locale) {
        S::load(intl::supportedLocales()[locale]);
        post(topics::kSetLanguage);
        run();
    };
    struct Case {
        std::size_t locale;
        const char* lso;
        const char* volume;
    };
    for (const double scale : {1.0, 1.5}) {
        // Set before the strip is built and kept until after it is deleted, so a strip lives under
        // a single scale.
        const GlobalStartup::ScopedScale scoped(scale);
        for (const int width : {1000, 900, 800}) {
            // Built in Simplified: the switch alone rewrites it.
            switchTo(1);
            // A strip of its own on the host, apart from the one window_ holds, so its width can
            // be set directly.
            auto* bar = new ChartQuckIndicatorPanel(*model_, host_);
            bar->setGeometry(0, 0, width, bar->height());
            bar->show();
            run();
            const int simplifiedCount = bar->shownPerList();
            // Simplified comes last, so the strip is also switched back from another language, and
            // the test ends in the language each round starts from.
            for (const Case& c : {Case{0, "LSO", "Volume"}, Case{2, "多空掛單", "成交量"},
                                  Case{1, "多空挂单", "成交量"}}) {
                SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(width) + " " +
                             std::to_string(c.locale));
                switchTo(c.locale);
                QStringList texts = bar->texts();
                for (bool main : {true, false}) {
                    // Built after the switch and never opened; its item names are all that is
                    // needed. The empty range of a list without a rest simply adds nothing.
                    IndicatorMorePop pop(0, main, indicators());
                    for (int i = 0; i < pop.itemCount(); ++i)
                        texts << QString::fromStdString(pop.itemName(i));
                }
                EXPECT_TRUE(texts.contains(QString::fromUtf8(c.volume)))
                    << texts.join('|').toStdString();
                EXPECT_EQ(QString::fromStdString(shownShortName(IndicatorType::LSO)),
                          QString::fromUtf8(c.lso));
                for (const QString& text : texts) {
                    const std::string utf8 = text.toStdString();
                    if (c.locale == 0) {
                        // The CJK blocks of Unicode begin at 0x2E80. A QChar is one UTF-16 unit,
                        // and the surrogates that encode rarer ideographs lie above that value
                        // too, so they are caught as well.
                        for (const QChar ch : text) {
                            EXPECT_LT(ch.unicode(), 0x2E80) << utf8 << " holds Chinese";
                        }
                    }
                    if (c.locale == 2) {
                        // The checker returns a string that is empty when it has nothing to
                        // report, so a failure prints what it found next to the text.
                        EXPECT_EQ(check.simplifiedOnly(utf8), "") << utf8;
                    }
                    if (c.locale == 1) {
                        EXPECT_EQ(check.traditionalOnly(utf8), "") << utf8;
                    }
                }
                // Names differ in length between languages, yet a switch must not push entries off
                // the strip; the count taken in Simplified is the measure.
                EXPECT_EQ(bar->shownPerList(), simplifiedCount) << "the same entries fit";
                for (IndicatorType type : bar->shownTypes()) {
                    QWidget* b = bar->button(type);
                    ASSERT_NE(b, nullptr);
                    EXPECT_LE(b->mapTo(bar, QPoint(b->width(), 0)).x(), bar->width());
                }
                for (bool main : {true, false})
                    EXPECT_LE(bar->moreButton(main)->mapTo(bar, QPoint(0, 0)).x() +
                                  bar->moreButton(main)->width(),
                              bar->width())
                        << "the More button is cut";
            }
            delete bar;
            run();
        }
    }
    // Switching changes what shownShortName returns, while the table keeps its Simplified entry.
    EXPECT_EQ(IndicatorShortName().at(IndicatorType::LSO), "多空挂单") << "the stored name";
}

TEST_F(ChartBodyControlsTest, TheBottomToolShowsWhileThePointerIsInAndHonoursTheLock) {
    KLineBottomTool* tool = window_->bottomTool();
    EXPECT_FALSE(tool->isVisibleTo(window_));
    ChartViewport& view = window_->viewport();
    // Enters through the viewport directly, so the test does not depend on where the real cursor
    // stands.
    view.onMouseEnter();
    run();
    ASSERT_TRUE(tool->isVisibleTo(window_));
    const QRect canvas = window_->candle()->geometry();
    // The tool starts 30 left of the canvas centre and ends 16 above its lower edge; the + 1 on
    // both sides turns QRect's last row into an edge.
    EXPECT_EQ(tool->x(), canvas.width() / 2 - 30);
    EXPECT_EQ(tool->geometry().bottom() + 1, canvas.bottom() + 1 - 16);

    // The same press is made twice, locked and unlocked, so the first check shows that the lock
    // held the chart still and the last that the button does move it.
    view.setIsLockMove(true);
    const double offset = model_->fOffsetX;
    click(tool->leftButton());
    EXPECT_EQ(model_->fOffsetX, offset);
    view.setIsLockMove(false);
    click(tool->leftButton());
    // Gives the move time to take effect before the offset is compared.
    run(600);
    EXPECT_NE(model_->fOffsetX, offset);

    // A leave counts where the pointer has gone off the chart.
    QCursor::setPos(window_->mapToGlobal(QPoint(-100, -100)));
    view.onMouseExit();
    run();
    EXPECT_FALSE(tool->isVisibleTo(window_));
}

// Wherever the lowest bar stands, its label stays whole and the tool stands clear of it: at the
// bottom centre when that is free, else beside the label, at 100 % and 150 %.
TEST_F(ChartBodyControlsTest, TheBottomToolStandsClearOfTheLowLabel) {
    // Counts the runs in which the tool left its centre place. Without it the loop could pass with
    // a tool that never had to move.
    int aside = 0;
    for (double factor : {1.0, 1.5}) {
        GlobalStartup::ScopedScale scale(factor);
        for (int lowAt : {250, 262, 266, 270, 274, 278}) {
            SCOPED_TRACE(QString("%1 %2").arg(factor).arg(lowAt).toStdString());
            // The window goes before its model is emptied and refilled, and the new one is built
            // under the current scale. The last one is left to TearDown.
            delete window_;
            std::vector<KLine> bars;
            for (int i = 0; i < 300; ++i) {
                // Makes a V with a single lowest bar: with lowAt = 270 that bar reaches down to
                // 98, its neighbours to 99. Moving lowAt by a few bars shifts the low label
                // sideways past the tool's centre place.
                const double p = 100 + std::abs(i - lowAt);
                bars.push_back(bar(1'700'000'000 + i * 900, p, p + 2, p - 2, p + 1));
            }
            model_->clear();
            model_->insertHistoryKLine(bars, 0);
            model_->bLoadFinish = true;
            window_ = new ChartWindow(*model_, host_);
            window_->setGeometry(0, 0, 1000, 500);
            window_->show();
            run();
            window_->viewport().onMouseEnter();
            run();
            // A frame: the tool follows the labels it painted.
            window_->grab();
            run();
            KLineBottomTool* tool = window_->bottomTool();
            ASSERT_TRUE(tool->isVisibleTo(window_));
            // The painter's marks are in the coordinates of its paint widget, the tool's geometry
            // in those of the window; this offset brings them together.
            const QPoint origin = window_->candle()->customPaint()->mapTo(window_, QPoint(0, 0));
            const MinMaxMark& low = window_->candle()->candlePainter()->minMark();
            const QRect label = low.textRect.toAlignedRect().translated(origin);
            // An empty rectangle intersects nothing, so without a painted label the overlap check
            // below would prove nothing.
            ASSERT_FALSE(label.isEmpty());
            const QRect candles = window_->candle()->geometry();
            EXPECT_TRUE(candles.contains(label)) << "the label is cut";
            EXPECT_FALSE(tool->geometry().intersects(label));
            // Nor does it stand on the bar's low that the label names.
            EXPECT_FALSE(tool->geometry().contains(low.anchor.toPoint() + origin));
            EXPECT_EQ(tool->geometry().bottom() + 1, candles.bottom() + 1 - 16);
            EXPECT_GE(tool->x(), 0);
            // Moving aside must not take the tool over the price axis at the right, so the axis
            // width is taken off the limit.
            EXPECT_LE(tool->geometry().right(),
                      candles.right() - window_->viewport().fPriceAxisWidth);
            if (tool->x() != candles.width() / 2 - 30) ++aside;
        }
    }
    // The low stood under the centre in some of them.
    EXPECT_GT(aside, 0);
}

}  // namespace
}  // namespace quillon::viewport_test
