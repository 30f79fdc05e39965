#include "app/PCUI/quotewall/quote_wall_logic.h"

#include <algorithm>
#include <cmath>

#include "app/DataBase/quotes/global_market_data.h"
#include "app/PCData/global_cipher.h"

namespace quillon {

SortType sortTypeForTitle(std::string_view title, bool futureSort, std::int64_t closeType) {
    if (title == "当前价") return SortType::price;
    if (title == "幅度") {
        if (!futureSort) return SortType::percent;
        if (closeType == 0) return SortType::prevSettlement;
        if (closeType == 2) return SortType::curOpen;
        return SortType::percent;
    }
    if (title == "成交额") return SortType::futuTurnover;
    if (title == "成交量") return SortType::volume;
    return SortType::none;
}

QuoteSortState* carryChangeSort(GlobalMarketData& model, std::int64_t closeType) {
    QuoteSortState* active = model.getSortState();
    if (!active) return nullptr;
    const auto isChange = [](SortType t) {
        return t == SortType::percent || t == SortType::prevSettlement || t == SortType::curOpen;
    };
    const SortType key = sortTypeForTitle("幅度", model.isFutureSort(), closeType);
    if (!isChange(active->eSortType) || active->eSortType == key) return active;
    QuoteSortState& carried = model.vtSortState[static_cast<std::size_t>(key)];
    carried.bUp = active->bUp;
    carried.bDown = active->bDown;
    carried.eDirection = active->eDirection;
    active->reset();
    return &carried;
}

TileGrid tileGrid(double available, double tileWidth) {
    if (tileWidth <= 0 || available <= 0) return {1, std::max(0.0, available), 8};
    int n = static_cast<int>(std::floor(available / tileWidth));
    double gap = 8;
    // The widest count whose gaps stay at 8 or more; at two the last gap stands, even below 8.
    while (n > 1) {
        gap = (available - n * tileWidth) / (n - 1);
        if (gap >= 8) break;
        --n;
    }
    // Tiles at most w wide: a row holds ⌈W ÷ (w + g)⌉ of them, sharing the width less the gaps.
    const int columns = std::max(1, static_cast<int>(std::ceil(available / (tileWidth + gap))));
    return {columns, (available - gap * (columns - 1)) / columns, gap};
}

SubclassBox subclassBox(int entries) {
    const int m = std::max(entries, 0);
    const int columns = std::max(1, (m + 9) / 10);
    return {108.0 * columns, m >= 10 ? 282.0 : 28.0 * m};
}

std::string cutName(std::string_view name, std::size_t limit) {
    return GlobalCipher::SplitUTF8StringForLength(name, limit);
}

int stepSelection(int selected, bool down, int count) {
    if (count <= 0) return -1;
    const int inside = std::min(selected, count - 1);
    return down ? std::min(inside + 1, count - 1) : std::max(inside - 1, 0);
}

bool ShownRowPager::tick(GlobalMarketData& model, bool search) {
    if (search) return false;
    const std::set<int>& shown = model.setVisibleIndex;
    if (shown == last_) return false;
    // Kept also when nothing is asked: a failed page is asked again only once the view moves.
    last_ = shown;
    return model.requestShownRows();
}

}  // namespace quillon
