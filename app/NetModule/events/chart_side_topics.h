#pragma once

// The chart side panels' own notices, beside the window's topic table: only those panels
// include them.

#include "app/NetModule/events/topics.h"

namespace quillon {
struct BillboardAnswer;
}

namespace quillon::topics {

// The pointer over the industry-chain diagram: true for the hand over a node.
inline constexpr Topic<bool> kSetChainCursor{"onSetChainCursor"};

// A billboard answer: the contracts that have one, or a ranking with its type and day.
inline constexpr Topic<BillboardAnswer> kDownloadBill{"downloadBill"};

}  // namespace quillon::topics
