#pragma once

#include <string>
#include <vector>

#include "app/DataBase/kline/kline_order_records.h"

namespace quillon {

struct ItemOrderData;

// A simulated order as the chart markers show it: on the bar of its order time, with the open
// or the closed order's card.
KLineOrderRecordPtr simulatedOrderRecord(const ItemOrderData& order);
std::vector<KLineOrderRecordPtr> simulatedOrderRecords(const std::vector<ItemOrderData*>& orders);

// The card's profit text: "+" before a gain, "0" inside the dead band, a loss with its sign.
std::string simulatedProfitShow(double profit);

// The simulated channel's feed of chart markers: the filled and closed orders of every
// instrument, matched by code key.
class SimulatedOrderFeed final : public KLineOrderFeed {
  public:
    bool trades(const StockInfo&) const override { return true; }
    std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo& stock) const override;
    KLineOrderRecordPtr current(const std::string& id) const override;
};

}  // namespace quillon
