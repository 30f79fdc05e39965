// The chart toolbar and its two pickers: maximise, restore and close act on the chart registry,
// the chart-type picker sets the type (and the toolbar shows it), the drawing-tool picker starts
// drawings and switches the chart's drawing flags.
#include <QTest>

#include "app/DataBase/settings/guide_data.h"
#include "app/PCUI/chart/controls/kline_tool_bar.h"
#include "app/PCUI/chart/controls/select_chart_type_panel.h"
#include "app/PCUI/chart/controls/select_draw_tool_panel.h"
#include "app/PCUI/tests/chart/chart_controls_fixture.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/generated/l10n.h"

namespace quillon::chart_test {
namespace {

// Puts a toolbar for chart 0 on the fixture's host and works it by clicking its buttons by index:
// 1 opens the drawing tools, 2 the chart types, 3 maximises or restores, and 4 closes. openTypes
// and openTools click and hand back the picker, or null when none came up. The results are read
// from the chart, the shared settings, the posted messages and the buttons' own pictures and
// tooltips.
class ChartToolBarTest : public ChartControlsTest {
  protected:
    void SetUp() override {
        ChartControlsTest::SetUp();
        bar_ = new KLineToolBar(chart(0), host_);
        bar_->move(860, 4);
        bar_->show();
        run();
    }
    SelectChartTypePanel* openTypes() {
        click(bar_->button(2));
        return floating<SelectChartTypePanel>("selectChartTypePanel");
    }
    SelectDrawToolPanel* openTools() {
        click(bar_->button(1));
        return floating<SelectDrawToolPanel>("selectDrawToolPanel");
    }

    KLineToolBar* bar_ = nullptr;
};

TEST_F(ChartToolBarTest, MaximiseTurnsIntoRestoreAndBack) {
    SettingData::GetInstance().layoutType = std::int64_t{8};
    // A second chart gets an instrument, so that chart 0 is not the only one in use when it is
    // maximised.
    load(chart(1), other_);
    // Picture and tooltip name what a click will do, not the present state: chart_max.png while
    // the chart is normal, chart_min.png once it is maximised.
    EXPECT_EQ(bar_->button(3)->image(), "img/chart_max.png");
    EXPECT_EQ(bar_->button(3)->toolTip(), S().maxWindow());
    click(bar_->button(3));
    EXPECT_TRUE(chart(0).max);
    EXPECT_EQ(ChartManager::GetInstance().getMaxChart(), &chart(0));
    EXPECT_EQ(bar_->button(3)->image(), "img/chart_min.png");
    EXPECT_EQ(bar_->button(3)->toolTip(), S().minWindow());
    click(bar_->button(3));
    EXPECT_FALSE(chart(0).max);
    EXPECT_EQ(bar_->button(3)->image(), "img/chart_max.png");
}

// The inked pixels of a button's picture in its top-left and bottom-right quarters: both of the
// two arrows, whichever way they point.
struct ArrowInk {
    int topLeft = 0;
    int bottomRight = 0;
};

ArrowInk arrowInk(QWidget* button) {
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The corner pixel stands for the background, so the button's picture must leave that corner
    // free of ink.
    const QColor ground = shot.pixelColor(0, 0);
    ArrowInk ink;
    const int w = shot.width(), h = shot.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The three channel differences are added up. On white, a grey of 230 gives 75 and
            // counts as ink, while 240 gives 45 and is skipped, which leaves out faint smoothing
            // at the edges.
            const int d = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                          std::abs(c.blue() - ground.blue());
            if (d < 60) continue;
            // Only two opposite quarters are counted. With an odd width such as 25, columns 0 to
            // 11 are left and 12 to 24 are right, so the middle column goes to the right.
            if (x < w / 2 && y < h / 2) ++ink.topLeft;
            if (x >= w / 2 && y >= h / 2) ++ink.bottomRight;
        }
    return ink;
}

TEST_F(ChartToolBarTest, TheMaximiseAndRestoreButtonsEachShowTwoWholeArrows) {
    SettingData::GetInstance().layoutType = std::int64_t{8};
    load(chart(1), other_);
    for (int scale : {0, 2}) {
        setScale(scale);
        for (int skin : {0, 1}) {
            SkinMgr::setSkinIndex(skin);
            // A new toolbar for each scale and skin, made after both are set, and placed lower
            // than bar_ so that the two do not share a position.
            KLineToolBar bar(chart(0), host_);
            bar.move(860, 60);
            bar.show();
            run();
            for (bool maximised : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "scale setting " << scale << ", skin " << skin
                                                  << (maximised ? ", restore" : ", maximise"));
                // The maximised state belongs to the chart, not to this toolbar, so a click is
                // made only when the state differs from the wanted one.
                if (chart(0).max != maximised) click(bar.button(3));
                ASSERT_EQ(chart(0).max, maximised);
                const ArrowInk ink = arrowInk(bar.button(3));
                // The limits grow with the button: a side of 24 asks for at least 576 / 40 = 14
                // inked pixels in each quarter.
                const int side = bar.button(3)->width();
                // An arrow's head and shaft in each quarter, alike in both.
                EXPECT_GE(ink.topLeft, side * side / 40);
                EXPECT_GE(ink.bottomRight, side * side / 40);
                // The quarters may differ by a quarter of the larger one: with 40 pixels in one,
                // the other needs at least 30.
                EXPECT_LE(std::abs(ink.topLeft - ink.bottomRight),
                          std::max(ink.topLeft, ink.bottomRight) / 4);
            }
            // Restores the chart before this toolbar goes, so the next skin starts from the normal
            // state.
            if (chart(0).max) click(bar.button(3));
        }
    }
}

TEST_F(ChartToolBarTest, CloseRefusesTheLastChartWithAnInstrumentAndEmptiesAnother) {
    // Chart 0 is the only one with an instrument here, so the click must change nothing. Once
    // chart 1 has one too, closing chart 1 is allowed and takes its instrument away.
    click(bar_->button(4));
    EXPECT_EQ(chart(0).pStockInfo, stock_);
    load(chart(1), other_);
    KLineToolBar second(chart(1), host_);
    click(second.button(4));
    EXPECT_EQ(chart(1).pStockInfo, nullptr);
    EXPECT_EQ(chart(0).pStockInfo, stock_);
}

TEST_F(ChartToolBarTest, TheTypePickerSetsTheTypeAndTheToolbarFollows) {
    SelectChartTypePanel* picker = openTypes();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->shownDescription(), 0);
    // Line and area share one text, as the two candle kinds do.
    struct Hover {
        int row;
        QString text;
    };
    for (const Hover& h :
         {Hover{2, S().areaInfo()}, Hover{1, S().candlesticksInfo()}, Hover{4, S().barsInfo()}}) {
        hover(picker->row(h.row));
        EXPECT_EQ(picker->descriptionText(), h.text) << h.row;
    }
    // Both collectors start after the hovering, so they hear only what the click on row 3 posts:
    // one redraw, and nothing to the other charts.
    Count redraws(topics::kSetKlineType);
    Posts<KLineType> toAll(topics::kChartTypeToAll);
    click(picker->row(3));
    EXPECT_EQ(chart(0).eKLineType, KLineType::area);
    EXPECT_EQ(redraws.n, 1);
    EXPECT_TRUE(toAll.values.empty());
    EXPECT_EQ(bar_->button(2)->image(), "img/chartType/chartType_3.png");
    run(400);
    EXPECT_EQ(floating<SelectChartTypePanel>("selectChartTypePanel"), nullptr);
}

TEST_F(ChartToolBarTest, GlobalApplySendsThisChartsTypeToEveryChart) {
    chart(0).setKLineType(KLineType::bar);
    SelectChartTypePanel* picker = openTypes();
    ASSERT_NE(picker, nullptr);
    Posts<KLineType> toAll(topics::kChartTypeToAll);
    click(picker->globalApply());
    // The setting and the stored kind change with the click itself, while the message is checked
    // only after run().
    EXPECT_TRUE(SettingData::GetInstance().chartToAll.get());
    EXPECT_EQ(SettingData::GetInstance().tempKlineType.get(), 4);
    run();
    EXPECT_EQ(toAll.values, std::vector<KLineType>{KLineType::bar});
    // With the global setting on, picking a row is sent to the other charts as well. back() is
    // used because the bar message is still first in the list.
    click(picker->row(1));
    EXPECT_EQ(toAll.values.back(), KLineType::candle_hollow);
}

TEST_F(ChartToolBarTest, TheToolPickerStartsADrawingOfThePickedKind) {
    SelectDrawToolPanel* picker = openTools();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->tooltips().front(), S().messageByName("graphical1"));
    ASSERT_EQ(picker->tooltips().size(), 30u);
    click(picker->toolButton(0));
    DrawToolManager& m = drawings(chart(0));
    ASSERT_EQ(m.drawTools.size(), 1u);
    EXPECT_EQ(m.drawState, DrawToolState::eDrawToolState_drawing);
    run(400);
    EXPECT_EQ(floating<SelectDrawToolPanel>("selectDrawToolPanel"), nullptr);
}

TEST_F(ChartToolBarTest, TheToolPickerStartsNothingOnATimeShareChart) {
    // Set before the picker opens; the picker still comes up, but picking a tool adds no drawing.
    chart(0).eViewType = KLineViewType::trend;
    SelectDrawToolPanel* picker = openTools();
    ASSERT_NE(picker, nullptr);
    click(picker->toolButton(5));
    EXPECT_TRUE(drawings(chart(0)).drawTools.empty());
}

TEST_F(ChartToolBarTest, TheHeaderSwitchesTheChartsDrawingsAndDeleteAllKeepsItOpen) {
    DrawToolManager& m = drawings(chart(0));
    // Locks the drawings before the picker exists, so the header has to read the state on opening
    // and offer to unlock.
    m.switchAllToolIsLock();
    SelectDrawToolPanel* picker = openTools();
    ASSERT_NE(picker, nullptr);
    using H = SelectDrawToolPanel::Header;
    // The header read the flag changed before it opened.
    EXPECT_EQ(picker->headerButton(H::lockAll)->toolTip(), S().unlockAll());
    click(picker->headerButton(H::magnet));
    EXPECT_TRUE(m.isMagnet);
    click(picker->headerButton(H::lockAll));
    EXPECT_FALSE(m.lockAll);
    EXPECT_EQ(picker->headerButton(H::lockAll)->toolTip(), S().lockAll());
    click(picker->headerButton(H::visibleAll));
    EXPECT_FALSE(m.visibleAll);
    EXPECT_EQ(picker->headerButton(H::visibleAll)->toolTip(), S().showAll());
    // Gives the delete button a drawing to remove; without one the empty list below would prove
    // nothing.
    m.createByType(DrawingType::eDrawingType_HorizontalLine);
    click(picker->headerButton(H::deleteAll));
    EXPECT_TRUE(m.drawTools.empty());
    // The same wait after which the other tests find a picker closed, so still finding this one
    // shows that it stays open.
    run(400);
    EXPECT_EQ(floating<SelectDrawToolPanel>("selectDrawToolPanel"), picker);
}

TEST_F(ChartToolBarTest, OnlyTheFirstChartsToolbarCarriesTheGuideAnchor) {
    GuideData::Init();
    KLineToolBar first(chart(0), host_);
    KLineToolBar second(chart(1), host_);
    // The second toolbar is made last, so if it took the anchor as well, the key would point to it
    // and not to the first.
    EXPECT_EQ(GuideData::getKeyByIndex(1).widget(), &first);
}

}  // namespace
}  // namespace quillon::chart_test
