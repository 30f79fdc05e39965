/*
 * Routes the charts' order-marker requests to the store registered for each channel and joins the
 * stores' answers. Record queries and span requests reach just the stores that trade the
 * instrument, while hiding by code goes to every store. setFeed erases a channel instead of
 * storing null, so the loops use each feed without a null check.
 */
#include "app/DataBase/kline/kline_order_feeds.h"

#include "app/NetModule/events/topics.h"

namespace quillon {

std::string_view toString(KLineOrderType type) {
    switch (type) {
        case KLineOrderType::Demo:
            return "KLineOrderType.Demo";
        case KLineOrderType::Icbc:
            return "KLineOrderType.Icbc";
        case KLineOrderType::Futu:
            return "KLineOrderType.Futu";
    }
    // Reached only by a value outside the enumeration, as each named one returns above.
    return "KLineOrderType.Futu";
}

bool endedWith(KLineOrderType type, topics::AccountEnd end) {
    switch (end) {
        case topics::AccountEnd::Futures:
            return type == KLineOrderType::Futu;
        case topics::AccountEnd::Simulated:
            return type == KLineOrderType::Demo;
        case topics::AccountEnd::Bank:
            return type == KLineOrderType::Icbc;
        case topics::AccountEnd::User:
            // Falls out to the true below, so Demo, Icbc and Futu orders all go.
            break;
    }
    return true;
}

void KLineOrderFeeds::setFeed(KLineOrderType type, std::shared_ptr<KLineOrderFeed> feed) {
    if (feed)
        feeds_[type] = std::move(feed);
    else
        feeds_.erase(type);
}

// The pointer is borrowed: replacing or removing the channel's feed may end its life.
const KLineOrderFeed* KLineOrderFeeds::feed(KLineOrderType type) const {
    const auto it = feeds_.find(type);
    return it == feeds_.end() ? nullptr : it->second.get();
}

std::vector<KLineOrderRecordPtr> KLineOrderFeeds::getStockOrder(const StockInfo& stock) const {
    std::vector<KLineOrderRecordPtr> all;
    for (const auto& [type, feed] : feeds_) {
        if (!feed->trades(stock)) continue;
        auto some = feed->getStockOrder(stock);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

KLineOrderRecordPtr KLineOrderFeeds::current(const KLineOrderRecordPtr& shown) const {
    if (!shown) return nullptr;
    const KLineOrderFeed* channel = feed(shown->type);
    // An id is unique only within its channel, so the record's own type has to choose the store.
    return channel ? channel->current(shown->id) : shown;
}

void KLineOrderFeeds::addOrderPointMsg(const StockInfo& stock, std::int64_t begin,
                                       std::int64_t end) {
    for (const auto& [type, feed] : feeds_)
        if (feed->trades(stock)) feed->addOrderPointMsg(stock, begin, end);
}

void KLineOrderFeeds::hideOrderPointMsgByCode(const std::string& strCode) {
    for (const auto& [type, feed] : feeds_)
        feed->hideOrderPointMsgByCode(strCode);
}

}  // namespace quillon
