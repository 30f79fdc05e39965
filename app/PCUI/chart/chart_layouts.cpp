/*
 * Turns a layout type into rectangles for the cells of a chart grid. A static table holds the
 * cells in grid units; cellsOf copies them out unplaced, and placedCells derives one unit size
 * from the area and has updateInfo scale each cell by it. Rectangles are measured from the bottom
 * left, so a caller that places widgets from the top must flip them. An unknown type gives no
 * cells and a grid of 1 by 1.
 */
#include "app/PCUI/chart/chart_layouts.h"

#include <algorithm>

namespace quillon {
namespace {

struct Cell {
    int column, row, columnSpan, rowSpan;
};

// (column, row, column span, row span) in chart order; row 0 is the bottom row.
const std::array<std::vector<Cell>, chart_layouts::kLayoutCount>& table() {
    // The index is the layout type, and the spans must fit kColumns and kRows of the same type.
    // Type 3, for example, is a cell two columns wide in the upper row, then two single cells
    // below it.
    static const std::array<std::vector<Cell>, chart_layouts::kLayoutCount> kCells = {{
        {{0, 0, 1, 1}},
        {{0, 0, 1, 1}, {1, 0, 1, 1}},
        {{0, 0, 1, 1}, {0, 1, 1, 1}},
        {{0, 1, 2, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}},
        {{0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 2, 1}},
        {{0, 1, 1, 1}, {1, 0, 1, 2}, {0, 0, 1, 1}},
        {{0, 0, 1, 2}, {1, 1, 1, 1}, {1, 0, 1, 1}},
        {{0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}},
        {{0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}},
        {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {0, 0, 3, 1}},
        {{0, 1, 3, 1}, {2, 0, 1, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}},
        {{0, 0, 1, 3}, {1, 2, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}},
        {{0, 2, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 3}},
        {{0, 1, 4, 3}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}},
        {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}, {1, 0, 3, 4}},
        {{0, 0, 3, 4}, {3, 3, 1, 1}, {3, 2, 1, 1}, {3, 1, 1, 1}, {3, 0, 1, 1}},
        {{0, 1, 2, 2}, {2, 2, 1, 1}, {2, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}},
        {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}},
        {{0, 2, 1, 2}, {0, 0, 1, 2}, {1, 3, 1, 1}, {1, 2, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}},
        {{0, 3, 1, 1}, {0, 2, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {1, 2, 1, 2}, {1, 0, 1, 2}},
        {{0, 1, 3, 1}, {3, 1, 3, 1}, {0, 0, 2, 1}, {2, 0, 2, 1}, {4, 0, 2, 1}},
        {{0, 1, 2, 1}, {2, 1, 2, 1}, {4, 1, 2, 1}, {0, 0, 3, 1}, {3, 0, 3, 1}},
        {{0, 2, 1, 1},
         {1, 2, 1, 1},
         {2, 2, 1, 1},
         {0, 1, 1, 1},
         {1, 1, 1, 1},
         {2, 1, 1, 1},
         {0, 0, 1, 1},
         {1, 0, 1, 1},
         {2, 0, 1, 1}},
        {{0, 2, 2, 2},
         {2, 3, 1, 1},
         {3, 3, 1, 1},
         {2, 2, 1, 1},
         {3, 2, 1, 1},
         {0, 1, 1, 1},
         {1, 1, 1, 1},
         {2, 1, 1, 1},
         {3, 1, 1, 1},
         {0, 0, 1, 1},
         {1, 0, 1, 1},
         {2, 0, 1, 1},
         {3, 0, 1, 1}},
    }};
    return kCells;
}

bool known(int type) {
    return type >= 0 && type < chart_layouts::kLayoutCount;
}

}  // namespace

void LayoutInfo::updateInfo(double w, double h) {
    using chart_layouts::kGap;
    // With w = 100 and h = 50, a cell at column 0, row 1 that spans two columns gets left 0,
    // bottom 52, width 202 and height 50: a span also covers the gaps it crosses.
    left = column * (w + kGap);
    bottom = row * (h + kGap);
    width = columnSpan * w + kGap * (columnSpan - 1);
    height = rowSpan * h + kGap * (rowSpan - 1);
}

namespace chart_layouts {

std::vector<LayoutInfo> cellsOf(int type) {
    std::vector<LayoutInfo> cells;
    if (!known(type)) return cells;
    for (const Cell& c : table()[static_cast<std::size_t>(type)])
        cells.push_back(
            {.column = c.column, .row = c.row, .columnSpan = c.columnSpan, .rowSpan = c.rowSpan});
    return cells;
}

int columns(int type) {
    return known(type) ? kColumns[static_cast<std::size_t>(type)] : 1;
}

int rows(int type) {
    return known(type) ? kRows[static_cast<std::size_t>(type)] : 1;
}

std::vector<LayoutInfo> placedCells(int type, double W, double H) {
    const int cols = columns(type);
    const int rowCount = rows(type);
    // The width gives up one gap per column, so a gap stays free at the right edge: W = 404 with
    // two columns gives cells of 200 that end at 402. The height gives up only the gaps between
    // rows. The floor of kMinCell keeps sizes positive, but cells may then reach beyond a small
    // area.
    const double w = std::max(kMinCell, (W - kGap * cols) / cols);
    const double h = std::max(kMinCell, (H - kGap * (rowCount - 1)) / rowCount);
    std::vector<LayoutInfo> cells = cellsOf(type);
    for (LayoutInfo& cell : cells)
        cell.updateInfo(w, h);
    return cells;
}

}  // namespace chart_layouts
}  // namespace quillon
