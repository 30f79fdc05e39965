// A chart cell's inner geometry: when it shows the chart at all, the header's height, the
// detail panel and news strip of a single chart, and what is left for the candles.
#include <gtest/gtest.h>

#include "app/PCUI/chart/chart_panel.h"

namespace quillon {
namespace {

// One row of the table: the inputs given to layoutOf() and the layout expected back. Layout fields
// that a row leaves out keep the struct's own defaults and are still compared, so a row with no
// news height also checks that none was set aside. The named fields have to stand in the order
// ChartPanelLayout declares them, or the table does not compile.
struct GeometryCase {
    const char* what;
    ChartPanelInputs in;
    ChartPanelLayout want;
};

// Starting point of the rows: a cell of the given size with an instrument. The other inputs keep
// the defaults of ChartPanelInputs, and the expected numbers rely on them, so a changed default
// there can shift many rows at once.
ChartPanelInputs cell(double w, double h) {
    ChartPanelInputs in;
    in.width = w;
    in.height = h;
    in.hasInstrument = true;
    return in;
}

// Changes its own copy and returns it, so a row can switch settings inside the table's braces
// without touching another row.
template <class F>
ChartPanelInputs with(ChartPanelInputs in, F&& change) {
    change(in);
    return in;
}

TEST(ChartPanelGeometry, FollowsTheCellsSizeSettingsAndSingleState) {
    // The plain rows show the arithmetic. A cell 400 high and 625 wide gives 55 to the header; the
    // canvas box keeps 400 - 55 = 345 and the candles 18 less, 327. At 624 wide the header takes
    // 32, which leaves 368 and 350. Pane heights come off the candles alone. The side column takes
    // 160 from the canvas but not from the header, so 800 becomes 640, and a cell exactly 160 wide
    // goes without it.
    const std::vector<GeometryCase> cases = {
        {"a cell 64 wide shows the placeholder", cell(64, 400), {.placeholder = true}},
        {"no instrument shows the placeholder",
         with(cell(800, 400), [](auto& i) { i.hasInstrument = false; }),
         {.placeholder = true}},
        {"65 wide shows the chart with the small header",
         cell(65, 400),
         {.canvasWidth = 65,
          .headerWidth = 65,
          .headerHeight = 32,
          .canvasHeight = 350,
          .canvasBoxHeight = 368}},
        {"625 wide takes the full header",
         cell(625, 400),
         {.canvasWidth = 625,
          .headerWidth = 625,
          .headerHeight = 55,
          .canvasHeight = 327,
          .canvasBoxHeight = 345}},
        {"624 wide the small one",
         cell(624, 400),
         {.canvasWidth = 624,
          .headerWidth = 624,
          .headerHeight = 32,
          .canvasHeight = 350,
          .canvasBoxHeight = 368}},
        {"the panes come off the candles",
         with(cell(800, 400), [](auto& i) { i.paneHeights = 100; }),
         {.canvasWidth = 800,
          .headerWidth = 800,
          .headerHeight = 55,
          .canvasHeight = 227,
          .canvasBoxHeight = 345}},
        {"a single chart in the main window: detail panel, bottom margin, expanded news",
         with(cell(1200, 800),
              [](auto& i) {
                  // The detail panel takes 330 of the 1200, so canvas and header both end at 870.
                  // The expanded news takes 183 and leaves the box 562; the candles get 516,
                  // because the bottom margin of 28 and the fixed 18 come off them but not off the
                  // box.
                  i.single = true;
                  i.showChartDetail = true;
                  i.openChartNews = true;
              }),
         {.canvasWidth = 870,
          .headerWidth = 870,
          .headerHeight = 55,
          .newsHeight = 183,
          .canvasHeight = 800 - 18 - 55 - 28 - 183,
          .canvasBoxHeight = 800 - 55 - 183,
          .bottomMargin = 28,
          .detailPanel = true,
          .detailWidth = 330,
          .detailHeight = 802}},
        {"a chart window's detail panel keeps no gap",
         with(cell(1200, 800),
              [](auto& i) {
                  i.single = true;
                  i.showChartDetail = true;
                  // Outside the main window the panel is 328 wide, so the canvas gains 2 and
                  // reaches 872. openChartNews is not set here, which makes the strip 28 high
                  // instead of 183.
                  i.mainWindow = false;
              }),
         {.canvasWidth = 872,
          .headerWidth = 872,
          .headerHeight = 55,
          .newsHeight = 28,
          .canvasHeight = 800 - 18 - 55 - 28 - 28,
          .canvasBoxHeight = 800 - 55 - 28,
          .bottomMargin = 28,
          .detailPanel = true,
          .detailWidth = 328,
          .detailHeight = 802}},
        {"full screen has no news strip",
         with(cell(1200, 800),
              [](auto& i) {
                  i.single = true;
                  // The bottom margin stays although the strip goes: 699 for the candles, 745 for
                  // the box.
                  i.fullScreen = true;
              }),
         {.canvasWidth = 1200,
          .headerWidth = 1200,
          .headerHeight = 55,
          .canvasHeight = 800 - 18 - 55 - 28,
          .canvasBoxHeight = 800 - 55,
          .bottomMargin = 28}},
        {"a chart of several with its side column",
         with(cell(800, 400), [](auto& i) { i.sideColumn = true; }),
         {.canvasWidth = 640,
          .headerWidth = 800,
          .headerHeight = 55,
          .canvasHeight = 327,
          .canvasBoxHeight = 345,
          .sideColumn = true}},
        {"the side column needs more width than its own",
         with(cell(160, 400), [](auto& i) { i.sideColumn = true; }),
         {.canvasWidth = 160,
          .headerWidth = 160,
          .headerHeight = 32,
          .canvasHeight = 350,
          .canvasBoxHeight = 368}},
        {"sizes follow the scale",
         with(cell(1000, 600),
              [](auto& i) {
                  // The scale enlarges the fixed parts and not the cell: 18, 55 and 28 become 27,
                  // 82.5 and 42 inside the same 1000 by 600, which leaves the candles 406.5.
                  i.scale = 1.5;
                  i.single = true;
              }),
         {.canvasWidth = 1000,
          .headerWidth = 1000,
          .headerHeight = 82.5,
          .newsHeight = 42,
          .canvasHeight = 600 - 27 - 82.5 - 42 - 42,
          .canvasBoxHeight = 600 - 82.5 - 42,
          .bottomMargin = 42}},
        {"without the panels built a single chart keeps its width and has no strip",
         with(cell(1200, 800),
              [](auto& i) {
                  i.single = true;
                  i.showChartDetail = true;
                  // The setting still asks for the panel, but one that is not built must not cost
                  // the canvas any width. The same holds for the strip below, whose 28 go back to
                  // the candles.
                  i.detailPanelBuilt = false;
                  i.newsStripBuilt = false;
              }),
         {.canvasWidth = 1200,
          .headerWidth = 1200,
          .headerHeight = 55,
          .canvasHeight = 800 - 18 - 55 - 28,
          .canvasBoxHeight = 800 - 55,
          .bottomMargin = 28}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartPanelLayout got = ChartPanel::layoutOf(c.in);
        EXPECT_EQ(got.placeholder, c.want.placeholder);
        // A placeholder cell has no chart to measure, so its sizes are left open.
        if (c.want.placeholder) continue;
        EXPECT_DOUBLE_EQ(got.canvasWidth, c.want.canvasWidth);
        EXPECT_DOUBLE_EQ(got.headerWidth, c.want.headerWidth);
        EXPECT_DOUBLE_EQ(got.headerHeight, c.want.headerHeight);
        EXPECT_DOUBLE_EQ(got.newsHeight, c.want.newsHeight);
        EXPECT_DOUBLE_EQ(got.canvasHeight, c.want.canvasHeight);
        EXPECT_DOUBLE_EQ(got.canvasBoxHeight, c.want.canvasBoxHeight);
        EXPECT_DOUBLE_EQ(got.bottomMargin, c.want.bottomMargin);
        EXPECT_EQ(got.sideColumn, c.want.sideColumn);
        EXPECT_EQ(got.detailPanel, c.want.detailPanel);
        EXPECT_DOUBLE_EQ(got.detailWidth, c.want.detailWidth);
        EXPECT_DOUBLE_EQ(got.detailHeight, c.want.detailHeight);
    }
}

}  // namespace
}  // namespace quillon
