#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/DataBase/kline/chart_model_managers.h"
#include "app/DataBase/kline/kline_order_records.h"

namespace quillon {

// The window's channels that feed chart order markers, one feed per channel. The composition
// root installs it (also as the charts' KLineOrderPoints: a span request goes to every channel
// that trades the instrument) and registers each channel's store in it.
class KLineOrderFeeds : public KLineOrderPoints {
  public:
    static constexpr const char* kPortName = "KLineOrderFeeds";

    // Replaces the channel's feed; null removes it.
    void setFeed(KLineOrderType type, std::shared_ptr<KLineOrderFeed> feed);
    const KLineOrderFeed* feed(KLineOrderType type) const;

    // The records of the instrument from every channel, in channel order.
    std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo& stock) const;
    // A shown record as its channel's store holds it now; null when it went. Without a feed of
    // its channel there is nothing newer than what is shown.
    KLineOrderRecordPtr current(const KLineOrderRecordPtr& shown) const;

    void addOrderPointMsg(const StockInfo& stock, std::int64_t begin, std::int64_t end) override;
    void hideOrderPointMsgByCode(const std::string& strCode) override;
    // The condition-order locks are kept by the condition-order book itself.
    void loadLockDataByCode(const std::string&) override {}

  private:
    std::map<KLineOrderType, std::shared_ptr<KLineOrderFeed>> feeds_;
};

}  // namespace quillon
