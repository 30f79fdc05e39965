#pragma once

// The notices the quote wall's screens exchange among themselves.
#include <optional>
#include <utility>
#include <vector>

#include "app/NetModule/events/topics.h"

namespace quillon {

struct QuoteSortState;

namespace topics {

// The category or sub-category changed in the category bar.
inline constexpr Topic<void> kSwitchQuoteWall{"onSwitchQuoteWall"};
// The subclass picker chose a subclass.
inline constexpr Topic<void> kSwitchQuoteWallSubclass{"onSwitchQuoteWallSubclass"};
// Search results, or none when the search box became empty.
using QuoteWallList = std::optional<std::vector<StockInfo*>>;
inline constexpr Topic<QuoteWallList> kQuoteWallSearch{"onQuoteWallSearch"};
// The table/tile switch flipped; the search results to hand to the new view.
inline constexpr Topic<QuoteWallList> kSwitchQuoteWallStyle{"onSwitchQuoteWallStyle"};
// The column editor went away: the table reloads its columns.
inline constexpr Topic<void> kQuoteSetTitle{"quoteSetTitle"};
// A header cell's sort after its click.
inline constexpr Topic<QuoteSortState*> kQuoteSort{"quoteSort"};
// A header drag: the dragged column and the pointer's window x.
inline constexpr Topic<std::pair<int, double>> kQuoteTitle{"quoteTitle"};
inline constexpr Topic<int> kQuoteTitleEnd{"quoteTitleEnd"};
// A header drop: [dragged column, target column].
inline constexpr Topic<std::pair<int, int>> kQuoteTitleSet{"quoteTitleSet"};
// The table's selected instrument, or none.
inline constexpr Topic<StockInfo*> kSelectFuture{"selectFuture"};
inline constexpr Topic<int> kSelectQuoteIndex{"selectQuoteIndex"};
// The pointer entered or left a row of the instrument.
inline constexpr Topic<StockInfo*> kQuoteEnter{"quoteEnter"};
inline constexpr Topic<StockInfo*> kQuoteExit{"quoteExit"};

}  // namespace topics
}  // namespace quillon
