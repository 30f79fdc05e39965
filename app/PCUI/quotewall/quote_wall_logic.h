#pragma once

// The quote wall's arithmetic and rules, apart from any widget: the sort key of a column, the
// tile grid, the subclass picker's size, the keyboard selection and the one-second pager of the
// server-sorted rows.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "app/DataBase/quotes/quote_sort_state.h"

namespace quillon {

class GlobalMarketData;

// The server sort key of a column title; `futureSort` is the domestic futures or options tab,
// whose change column follows the change base `closeType` (0 settlement, 2 open).
SortType sortTypeForTitle(std::string_view title, bool futureSort, std::int64_t closeType);

// A sort on the change column ("幅度") carried to the key that column sorts by in the category
// now shown, so that its arrow stays lit over the rows the service orders by it. Returns the
// active sort afterwards (null for none); a sort on another column stays as it is.
QuoteSortState* carryChangeSort(GlobalMarketData& model, std::int64_t closeType);

// The tiles of one grid row: how many, how wide, and the gap between them.
struct TileGrid {
    int columns = 1;
    double tileWidth = 0;
    double gap = 8;
};
// The grid for an available width W and a tile width w (both already scaled).
TileGrid tileGrid(double available, double tileWidth);

// The subclass picker for m entries ("全部" included): width and height in logical units.
struct SubclassBox {
    double width = 0;
    double height = 0;
};
SubclassBox subclassBox(int entries);

// A name cut to `limit` characters: a longer one keeps limit − 1 and gets "...".
std::string cutName(std::string_view name, std::size_t limit);

// The selection after an arrow key: Down from none selects the first row and stops at the
// last, Up stops at the first; a selection beyond the rows (they changed) is brought back
// inside. −1 when there are no rows.
int stepSelection(int selected, bool down, int count);
// The selection kept when the rows change: none.
inline int selectionAfterRowsChange() {
    return -1;
}

// The one-second tick of a column sort: asks for the rows in view, and 5 each side, only when
// they changed since the last tick and one of them has no sorted row yet; never for search
// results. A sort whose rows are all in costs the service nothing while it stays open.
class ShownRowPager {
  public:
    // True when a request went out.
    bool tick(GlobalMarketData& model, bool search);
    void forget() { last_.clear(); }
    const std::set<int>& last() const { return last_; }

  private:
    std::set<int> last_;
};

}  // namespace quillon
