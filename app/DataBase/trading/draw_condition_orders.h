#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillon {

class StockInfo;

// One futures condition order as the chart draws it: an untriggered order of the instrument,
// or the draw-line order the user is placing.
struct FutuDrawConditionData {
    // The price types of an order; limit carries its own price.
    enum PriceType { kLimit = -1, kMarket = 0, kOpponent = 1, kQueue = 2, kLatest = 3 };

    double conditionPrice = 0;
    double price = 0;
    int num = 0;
    // The order's own side: closing a long sells, closing a short buys.
    bool isLong = true;
    bool isMarket = false;
    // Valid for the trading day; false: until cancelled.
    bool isGFD = true;
    // 0 opening, 1 closing, 2 closing today.
    int iOrderTypeTag = 0;
    int iPriceType = kLimit;
    // The localised caption of the price type.
    std::string strPriceType;
    std::string strOrderID;
    bool isMove = true;
};

// The futures cache's condition orders and commands as the chart's crosshair layer uses them.
// The futures trading data implements it and the window's composition root installs it.
class DrawConditionOrders {
  public:
    static constexpr const char* kPortName = "DrawConditionOrders";
    virtual ~DrawConditionOrders() = default;

    // The instrument's untriggered condition orders, rebuilt on each call.
    virtual std::vector<FutuDrawConditionData> getDrawConditionShow(const std::string& strCode) = 0;
    // The draw-line order being placed, if any.
    virtual std::optional<FutuDrawConditionData> drawConditionData() const = 0;
    // Whether the futures account trades the instrument, so a chart of it may take the
    // draw-line order.
    virtual bool tradesOn(const StockInfo& stock) const = 0;
    // Sends the pending draw-line order with the trigger price and clears it.
    virtual void sendConditionOrder(const StockInfo& stock, double price) = 0;
    // Adds the order id to, or removes it from, the instrument's stored locks.
    virtual void saveLockDataByCode(const std::string& strCodeMarket, const std::string& orderId,
                                    bool locked) = 0;
    virtual void sendFutuCPOrderModify(const std::string& orderId, double price,
                                       double lastPrice) = 0;
    virtual void sendFutuCPOrderCancel(const std::string& orderId) = 0;
};

}  // namespace quillon
