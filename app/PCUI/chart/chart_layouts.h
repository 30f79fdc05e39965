#pragma once

#include <array>
#include <vector>

namespace quillon {

// One cell of a grid layout. Row 0 is the bottom row; the rectangle is measured from the grid's
// left and bottom edges.
struct LayoutInfo {
    int column = 0;
    int row = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    double left = 0;
    double bottom = 0;
    double width = 0;
    double height = 0;

    // Places the cell for cells of w x h with 2 pixels between neighbours.
    void updateInfo(double w, double h);
};

// The 24 layouts of the chart grid and the geometry of their cells.
namespace chart_layouts {

inline constexpr int kLayoutCount = 24;
inline constexpr double kGap = 2;
inline constexpr double kMinCell = 10;

// Columns and rows by layout type; entries 24 to 27 belong to no layout.
inline constexpr std::array<int, 28> kColumns = {1, 2, 1, 2, 2, 2, 2, 3, 2, 3, 3, 2, 2, 4,
                                                 4, 4, 3, 3, 2, 2, 6, 6, 3, 4, 4, 4, 4, 4};
inline constexpr std::array<int, 28> kRows = {1, 1, 2, 2, 2, 2, 2, 3, 2, 2, 2, 3, 3, 4,
                                              4, 4, 3, 2, 4, 4, 2, 2, 3, 4, 4, 4, 4, 4};

// The cells of a layout in chart order, not yet placed; none for a type outside 0 to 23.
std::vector<LayoutInfo> cellsOf(int type);
int columns(int type);
int rows(int type);

// The cells of a layout placed in a grid area of W x H.
std::vector<LayoutInfo> placedCells(int type, double W, double H);

}  // namespace chart_layouts
}  // namespace quillon
