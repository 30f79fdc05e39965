#include "app/DataBase/quotes/quote_feed.h"

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"

namespace quillon {

QuoteFeed::QuoteFeed() {
    // True is a trading gateway that dropped: the quotes still come.
    lost_ = observe(topics::kNetDisconnect, [this](bool trade) {
        if (!trade) stale_ = true;
    });
    back_ = observe(topics::kNetConnectSuccess, [this] { stale_ = false; });
}

}  // namespace quillon
