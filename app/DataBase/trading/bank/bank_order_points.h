#pragma once

#include <string>
#include <vector>

#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/trading/bank/bank_ports.h"

namespace quillon {

struct BHistoryData;

// A bank trade as the chart markers show it: on the bar of its order time (its match time
// without an order date), with the trade's card.
KLineOrderRecordPtr bankTradeRecord(const BHistoryData& trade);
// "多头开仓" and the rest, by direction and position flag.
std::string bankTradeTypeShow(const BHistoryData& trade);

// The bank channel's feed of chart markers: the account's trades of a bank contract, matched by
// plain code. The trade stores announce what they took through it; a chart's bar spans join
// the order-point queue while the account trades the contract.
class BankOrderPointFeed final : public KLineOrderFeed, public BankTradeMarkers {
  public:
    bool trades(const StockInfo& stock) const override;
    std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo& stock) const override;
    KLineOrderRecordPtr current(const std::string& matchNo) const override;
    void addOrderPointMsg(const StockInfo& stock, std::int64_t begin, std::int64_t end) override;
    void hideOrderPointMsgByCode(const std::string& strCode) override;

    void onUpdateKlineOrder(int storeTag, const std::vector<std::string>& matchNos,
                            bool isArr) override;
};

}  // namespace quillon
