#pragma once

#include <memory>

#include "app/DataBase/trading/futures_books.h"

namespace quillon {

// The futures channel's order, trade and parked-order books of this window: the rows go to the
// order, trade and parked stores.
class WindowFuturesOrderBooks final : public FuturesOrderBook,
                                      public FuturesTradeBook,
                                      public FuturesParkedBook {
  public:
    void addCommissionData(const std::optional<OrderRtn>& order, bool last) override;
    void futuRtnOrderCall(const OrderRtn& order) override;
    void futuRtnOrderCallFaile(const OrderRtn& order) override;
    void futuRtnOrderCallFaile2(const OrderActionRtn& action) override;
    void addCommissionData2(const HisOrderRtn& page) override;

    void addTradeData(const std::optional<TradeRtn>& trade, bool last) override;
    void addTradeData2(const HisTradeRtn& page) override;

    bool hasPrepartion(const std::string& parkedOrderId) override;
    void operationCallback() override;
    void addPrepartionData(const std::optional<ParkedOrderRtn>& row, bool last) override;
    void onRemoveOrderCall() override;
};

}  // namespace quillon
