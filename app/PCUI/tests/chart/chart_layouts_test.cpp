// The 24 layouts of the chart grid: where each cell of each layout lies in a grid area.
#include <gtest/gtest.h>

#include <QRectF>
#include <vector>

#include "app/PCUI/chart/chart_layouts.h"

namespace quillon {
namespace {

// Rectangles as left, top, width, height in Qt's orientation (top down) for a grid of W x H.
std::vector<QRectF> rectsOf(int type, double W, double H) {
    std::vector<QRectF> rects;
    // Cells come with their bottom edge measured upwards from the foot of the area, while QRectF
    // grows downwards, so the top is H - bottom - height. In layout 2, chart 0 sits at bottom 0
    // with height 302, which gives 606 - 0 - 302 = 304.
    for (const LayoutInfo& c : chart_layouts::placedCells(type, W, H))
        rects.emplace_back(c.left, H - c.bottom - c.height, c.width, c.height);
    return rects;
}

// One hand-worked expectation. The position in `cells` is the chart's number, since the comparison
// goes index by index; the same rectangles in another order would fail.
struct LayoutCase {
    int type;
    std::vector<QRectF> cells;
};

// A grid area of 1006 x 606: with 2 columns a cell is (1006 - 4) / 2 = 501 wide, with 3
// columns 333.33, 4: 249.5, 6: 165.67; with 2 rows a cell is (606 - 2) / 2 = 302 high, with 3
// rows 200.67, with 4: 150. Worked out by hand from the layout drawings.
const std::vector<LayoutCase>& cases() {
    // Columns and rows are cut differently. Each column gives up 2 pixels, the last one included,
    // so 3 columns share 1006 - 6 and a full-width cell ends at 1004. Rows give up only the gaps
    // between them, so 3 rows share 606 - 4 and a full-height cell reaches 606.
    const double c3 = (1006 - 6) / 3.0;
    const double r3 = (606 - 4) / 3.0;
    // Six columns let layouts 20 and 21 mix halves and thirds: a half spans 3 columns and 2 inner
    // gaps, 3 * 165.67 + 4 = 501, and a third spans 2 columns and 1 gap, 2 * 165.67 + 2 = 333.33.
    const double c6 = (1006 - 12) / 6.0;
    // Built on the first call and kept for the whole run, which is what makes returning a
    // reference to it valid.
    static const std::vector<LayoutCase> kCases = {
        {0, {{0, 0, 1004, 606}}},
        {1, {{0, 0, 501, 606}, {503, 0, 501, 606}}},
        // Chart 0 in the bottom half, chart 1 in the top half.
        {2, {{0, 304, 1004, 302}, {0, 0, 1004, 302}}},
        {3, {{0, 0, 1004, 302}, {0, 304, 501, 302}, {503, 304, 501, 302}}},
        {4, {{0, 0, 501, 302}, {503, 0, 501, 302}, {0, 304, 1004, 302}}},
        {5, {{0, 0, 501, 302}, {503, 0, 501, 606}, {0, 304, 501, 302}}},
        {6, {{0, 0, 501, 606}, {503, 0, 501, 302}, {503, 304, 501, 302}}},
        {7, {{0, 0, c3, 606}, {c3 + 2, 0, c3, 606}, {2 * c3 + 4, 0, c3, 606}}},
        // Chart 0 top left, 1 top right, 2 bottom left, 3 bottom right.
        {8, {{0, 0, 501, 302}, {503, 0, 501, 302}, {0, 304, 501, 302}, {503, 304, 501, 302}}},
        {9,
         {{0, 0, c3, 302},
          {c3 + 2, 0, c3, 302},
          {2 * c3 + 4, 0, c3, 302},
          {0, 304, 3 * c3 + 4, 302}}},
        // The bottom row filled from right to left.
        {10,
         {{0, 0, 3 * c3 + 4, 302},
          {2 * c3 + 4, 304, c3, 302},
          {c3 + 2, 304, c3, 302},
          {0, 304, c3, 302}}},
        {11,
         {{0, 0, 501, 606}, {503, 0, 501, r3}, {503, r3 + 2, 501, r3}, {503, 2 * r3 + 4, 501, r3}}},
        {12, {{0, 0, 501, r3}, {0, r3 + 2, 501, r3}, {0, 2 * r3 + 4, 501, r3}, {503, 0, 501, 606}}},
        {13,
         {{0, 0, 1004, 454},
          {0, 456, 249.5, 150},
          {251.5, 456, 249.5, 150},
          {503, 456, 249.5, 150},
          {754.5, 456, 249.5, 150}}},
        {14,
         {{0, 456, 249.5, 150},
          {0, 304, 249.5, 150},
          {0, 152, 249.5, 150},
          {0, 0, 249.5, 150},
          {251.5, 0, 752.5, 606}}},
        {15,
         {{0, 0, 752.5, 606},
          {754.5, 0, 249.5, 150},
          {754.5, 152, 249.5, 150},
          {754.5, 304, 249.5, 150},
          {754.5, 456, 249.5, 150}}},
        {16,
         {{0, 0, 2 * c3 + 2, 2 * r3 + 2},
          {2 * c3 + 4, 0, c3, r3},
          {2 * c3 + 4, r3 + 2, c3, r3},
          {0, 2 * r3 + 4, c3, r3},
          {c3 + 2, 2 * r3 + 4, c3, r3},
          {2 * c3 + 4, 2 * r3 + 4, c3, r3}}},
        {17,
         {{0, 0, c3, 302},
          {c3 + 2, 0, c3, 302},
          {2 * c3 + 4, 0, c3, 302},
          {0, 304, c3, 302},
          {c3 + 2, 304, c3, 302},
          {2 * c3 + 4, 304, c3, 302}}},
        {18,
         {{0, 0, 501, 302},
          {0, 304, 501, 302},
          {503, 0, 501, 150},
          {503, 152, 501, 150},
          {503, 304, 501, 150},
          {503, 456, 501, 150}}},
        {19,
         {{0, 0, 501, 150},
          {0, 152, 501, 150},
          {0, 304, 501, 150},
          {0, 456, 501, 150},
          {503, 0, 501, 302},
          {503, 304, 501, 302}}},
        {20,
         {{0, 0, 3 * c6 + 4, 302},
          {3 * c6 + 6, 0, 3 * c6 + 4, 302},
          {0, 304, 2 * c6 + 2, 302},
          {2 * c6 + 4, 304, 2 * c6 + 2, 302},
          {4 * c6 + 8, 304, 2 * c6 + 2, 302}}},
        {21,
         {{0, 0, 2 * c6 + 2, 302},
          {2 * c6 + 4, 0, 2 * c6 + 2, 302},
          {4 * c6 + 8, 0, 2 * c6 + 2, 302},
          {0, 304, 3 * c6 + 4, 302},
          {3 * c6 + 6, 304, 3 * c6 + 4, 302}}},
        {22,
         {{0, 0, c3, r3},
          {c3 + 2, 0, c3, r3},
          {2 * c3 + 4, 0, c3, r3},
          {0, r3 + 2, c3, r3},
          {c3 + 2, r3 + 2, c3, r3},
          {2 * c3 + 4, r3 + 2, c3, r3},
          {0, 2 * r3 + 4, c3, r3},
          {c3 + 2, 2 * r3 + 4, c3, r3},
          {2 * c3 + 4, 2 * r3 + 4, c3, r3}}},
        {23,
         {{0, 0, 501, 302},
          {503, 0, 249.5, 150},
          {754.5, 0, 249.5, 150},
          {503, 152, 249.5, 150},
          {754.5, 152, 249.5, 150},
          {0, 304, 249.5, 150},
          {251.5, 304, 249.5, 150},
          {503, 304, 249.5, 150},
          {754.5, 304, 249.5, 150},
          {0, 456, 249.5, 150},
          {251.5, 456, 249.5, 150},
          {503, 456, 249.5, 150},
          {754.5, 456, 249.5, 150}}},
    };
    return kCases;
}

// Thirds and sixths have no exact binary value, hence the tolerance. EXPECT instead of ASSERT
// reports all the wrong edges of a cell at once.
void expectNear(const QRectF& got, const QRectF& want) {
    EXPECT_NEAR(got.left(), want.left(), 1e-6);
    EXPECT_NEAR(got.top(), want.top(), 1e-6);
    EXPECT_NEAR(got.width(), want.width(), 1e-6);
    EXPECT_NEAR(got.height(), want.height(), 1e-6);
}

TEST(ChartLayouts, EveryLayoutPlacesItsCellsWhereItsDrawingHasThem) {
    // Guards the table itself: a row dropped from it would otherwise leave a layout untested
    // without any failure.
    ASSERT_EQ(cases().size(), 24u);
    for (const LayoutCase& c : cases()) {
        SCOPED_TRACE(c.type);
        const std::vector<QRectF> got = rectsOf(c.type, 1006, 606);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(got.size(), c.cells.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            expectNear(got[i], c.cells[i]);
        }
    }
}

// Whatever the area, the cells of a layout cover the grid without overlapping and keep 2
// pixels between neighbours, so their areas add up to the grid's less the gaps.
TEST(ChartLayouts, CellsTileTheAreaWithTwoPixelGaps) {
    for (int type = 0; type < chart_layouts::kLayoutCount; ++type) {
        for (const auto& [W, H] : {std::pair{1006.0, 606.0}, {1920.0, 1000.0}, {700.0, 433.0}}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " " << W << "x" << H);
            const std::vector<QRectF> rects = rectsOf(type, W, H);
            const int cols = chart_layouts::columns(type);
            const int rows = chart_layouts::rows(type);
            // The size of a single grid cell by the same uneven rule: for 1006 x 606 with 2
            // columns and 2 rows, w = (1006 - 4) / 2 = 501 and h = (606 - 2) / 2 = 302.
            const double w = (W - 2 * cols) / cols;
            const double h = (H - 2 * (rows - 1)) / rows;
            double covered = 0;
            for (std::size_t i = 0; i < rects.size(); ++i) {
                // Grown by 1 pixel on each side, two cells that lie exactly 2 pixels apart just
                // touch.
                const QRectF grown = rects[i].adjusted(-1, -1, 1, 1);
                // Counts a cell together with its share of the gaps. A cell spanning 2 columns is
                // 2 * 501 + 2 = 1004 wide and counts as 1006, the same as two single cells of 503,
                // so spans need no special case.
                covered += (rects[i].width() + 2) * (rects[i].height() + 2);
                EXPECT_GE(rects[i].left(), -1e-9);
                EXPECT_GE(rects[i].top(), -1e-9);
                // The right limit is W - 2 because the last column keeps its gap; the lower limit
                // is the full H.
                EXPECT_LE(rects[i].right(), W - 2 + 1e-6);
                EXPECT_LE(rects[i].bottom(), H + 1e-6);
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(grown.intersects(
                        rects[j].adjusted(-1, -1, 1, 1).adjusted(0.001, 0.001, -0.001, -0.001)))
                        << i << " and " << j << " are closer than 2 pixels";
            }
            // Together with the bounds and the overlap check this rules out holes. Layout 2 at
            // 1006 x 606 gives 2 * 1006 * 304 = 611648, equal to 2 * 503 * 2 * 304.
            EXPECT_NEAR(covered, cols * (w + 2) * rows * (h + 2), 1e-3);
        }
    }
}

TEST(ChartLayouts, TinyAreasStillGiveTenPixelCellsAndUnknownTypesNone) {
    // Three columns in 20 pixels would be (20 - 6) / 3 = 4.67 wide and three rows in 15 would be
    // 3.67 high, both below the floor of 10.
    for (const LayoutInfo& c : chart_layouts::placedCells(22, 20, 15)) {
        EXPECT_GE(c.width, 10);
        EXPECT_GE(c.height, 10);
    }
    const auto nine = chart_layouts::placedCells(22, 20, 15);
    // The second column starts after the raised width and the gap, 10 + 2 = 12; placed by the
    // unraised width it would start at 6.67 and overlap the first.
    EXPECT_DOUBLE_EQ(nine[1].left, 12);
    // -1 and 24 are the nearest values on either side of the valid range 0 to 23.
    for (int type : {-1, 24, 27, 100}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(chart_layouts::cellsOf(type).empty());
    }
    // The last valid type: one cell of 2 x 2 quarters and 12 single ones fill the 4 x 4 grid.
    EXPECT_EQ(chart_layouts::cellsOf(23).size(), 13u);
}

}  // namespace
}  // namespace quillon
