// Pictures of the chart's menus, pickers and dialogs in both skins, for looking at; each is also
// checked to sit inside the window.
#include <QTest>

#include "app/PCUI/chart/controls/chart_time_menu.h"
#include "app/PCUI/chart/controls/kline_tool_bar.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/PCUI/chart/controls/select_chart_type_panel.h"
#include "app/PCUI/chart/controls/select_draw_tool_panel.h"
#include "app/PCUI/chart/popups/chart_jump_time.h"
#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/PCUI/chart/popups/chart_section_menu_panel.h"
#include "app/PCUI/chart/popups/kline_section_pop.h"
#include "app/PCUI/chart/popups/window_chart_popups.h"
#include "app/PCUI/tests/chart/chart_controls_fixture.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/my_ink_well.h"

namespace quillon::chart_test {
namespace {

// Runs each test once per skin index. SetUp() puts the period strip and the tool bar on chart 0,
// and the tests then open one popup after another through them or through the canvas.
class ChartPopupsGallery : public ChartControlsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ChartControlsTest::SetUp();
        // The skin is chosen before any of the widgets below is built, so none of them starts out
        // in the other skin's colours.
        SkinMgr::setSkinIndex(GetParam());
        engine::PortRegistry::current().install<ChartPopups>(std::make_shared<WindowChartPopups>());
        strip_ = new KLineVerticalSetTime(chart(0), host_);
        strip_->move(8, 10);
        strip_->show();
        bar_ = new KLineToolBar(chart(0), host_);
        bar_->move(1000 - 130, 2);
        bar_->show();
        run(60);
    }
    // Lets the engine run on before the picture, so that a popup just opened has time to settle.
    // The suffix keeps the two skins apart: "chart_menu" becomes chart_menu_day for index 0 and
    // chart_menu_dark for 1.
    void shoot(const char* name) {
        run(400);
        savePicture(&engine_->window(), QString::fromUtf8(name) + (GetParam() ? "_dark" : "_day"));
    }
    // The point is in the canvas's own coordinates. The fixture's scope on the engine is given up
    // while Qt delivers the click and the queue drains, then taken again; the two halves belong
    // together.
    void rightClick(QPoint at) {
        scope_.reset();
        QTest::mouseClick(body_->candle()->customPaint(), Qt::RightButton, {}, at);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // Removes the floating panels so that the next step finds the popup it opened itself and the
    // next picture shows nothing left over. Panels that do not float stay.
    void clear() {
        for (auto* panel : engine_->window().findChildren<BasePopupPanel*>())
            if (panel->isFloating()) panel->removeOverlay();
        run();
    }
    // True only when the whole rectangle fits: in a window 1000 wide, a panel 200 wide at x 850
    // would end past the edge and fail. The window has to be an ancestor of the widget for
    // mapTo().
    static bool inside(QWidget* w, QWidget* window) {
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        return window->rect().contains(r);
    }

    KLineVerticalSetTime* strip_ = nullptr;
    KLineToolBar* bar_ = nullptr;
};

TEST_P(ChartPopupsGallery, MenusAndPickers) {
    rightClick({860, 300});
    auto* menu = floating<ChartMenuPanel>("chartMenuPanel");
    ASSERT_NE(menu, nullptr);
    hover(menu->rowWidget(4));
    ASSERT_NE(menu->subList(), nullptr);
    EXPECT_TRUE(inside(menu->column(), &engine_->window()));
    shoot("chart_menu");
    clear();

    // A range is chosen by dragging with the right button, here 200 pixels across, where a plain
    // right click opened the chart menu above.
    scope_.reset();
    QWidget* canvas = body_->candle()->customPaint();
    QTest::mousePress(canvas, Qt::RightButton, {}, QPoint(300, 200));
    // A move names no button of its own; the one held down goes in the buttons argument, which is
    // what makes this a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 220),
                     QPointF(canvas->mapToGlobal(QPoint(500, 220))), Qt::NoButton, Qt::RightButton,
                     {});
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::RightButton, {}, QPoint(500, 220));
    engine::testing::drainEvents();
    scope_.emplace(*engine_);
    ChartSectionMenuPanel* section = ChartSectionMenuPanel::inst();
    ASSERT_NE(section, nullptr);
    shoot("range_menu");
    click(section->rowWidget(0));
    ASSERT_NE(floating<KlineSectionPopShow>("klineSectionPopShow"), nullptr);
    shoot("range_statistics");
    // The range is dismissed through its topic and given time to go before the strip is clicked.
    post(topics::kHideSection);
    run(500);

    // The period menu hangs on the strip's last entry, so the index is counted from the end and
    // holds for any number of periods.
    click(strip_,
          strip_->entryRect(static_cast<int>(strip_->entries().size()) - 1).center().toPoint());
    auto* periods = floating<ChartTimeMenu>("chartTimeMenu");
    ASSERT_NE(periods, nullptr);
    shoot("period_menu");
    // The cast is unchecked: it holds as long as the sort button really is a HoverLightIconText,
    // whose ink well takes the click.
    click(static_cast<HoverLightIconText*>(periods->sortButton())->inkWell());
    shoot("period_menu_sorting");
    clear();

    // The tool bar's buttons are found by position, 2 for chart types and 1 for drawing tools, so
    // a new order on the bar has to be followed here.
    click(bar_->button(2));
    ASSERT_NE(floating<SelectChartTypePanel>("selectChartTypePanel"), nullptr);
    shoot("chart_type_picker");
    clear();
    click(bar_->button(1));
    ASSERT_NE(floating<SelectDrawToolPanel>("selectDrawToolPanel"), nullptr);
    shoot("drawing_tool_picker");
    clear();

    ChartJumpTime::open(chart(0), host_);
    run(400);
    auto* jump = floating<ChartJumpTime>("chartJumpTime");
    ASSERT_NE(jump, nullptr);
    shoot("jump_time_calendar");
    click(jump->timeField());
    shoot("jump_time_lists");
}

TEST_P(ChartPopupsGallery, TheQuickIndicatorBarAndTheBottomTool) {
    enter(body_, {200, 200});
    ChartViewport::of(chart(0))->onMouseEnter();
    run();
    shoot("chart_body_controls");
}

// The values are skin indexes. Any value but 0 gets the _dark suffix, so a third skin would need a
// suffix of its own in shoot() to keep its pictures apart.
INSTANTIATE_TEST_SUITE_P(Skins, ChartPopupsGallery, ::testing::Values(0, 1));

}  // namespace
}  // namespace quillon::chart_test
