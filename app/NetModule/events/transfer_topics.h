#pragma once

// The bank-futures transfers' and the exercise orders' notices, beside the window's topic table:
// only the transfer, history and exercise screens and their stores include them.

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/topics.h"

namespace quillon::topics {
// A transfer succeeded: the transfer panel clears its inputs.
inline constexpr Topic<void> kFutuMoneyCall{"futuMoneyCall"};
// A page of the transfer history was stored.
inline constexpr Topic<void> kUpdateTransferFlowData{"updateTransferFlowData"};
// The fund password was changed.
inline constexpr Topic<void> kFutuTradingAccountPasswordUpdate{"FutuTradingAccountPasswordUpdate"};
}  // namespace quillon::topics
