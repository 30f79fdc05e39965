#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

class StockInfo;
struct OrderRtn;

// Every futures order the user places: the order records filled with their codes per kind,
// exchange and offset, a market price turned into what each exchange accepts, and the request
// handed to the futures channel. Each routine answers whether it sent; a refusal shows its
// warning and changes nothing.
struct FuturesPlacement {
    // The price kinds of the order forms.
    enum PriceKind { kTyped = -1, kMarket = 0, kOpponent = 1, kQueue = 2, kLatest = 3 };

    // Markets that take no market orders: SHF, INE and the options of GFEX.
    static bool takesNoMarketOrders(const StockInfo& stock);
    // The price a market order of that side carries where the exchange takes no market order:
    // the limit-up price for a buy and the limit-down price for a sell, so that it can fill;
    // the last price without limit prices; 0 on the other markets.
    static double getOrderStopAndProfitPrice(const StockInfo& stock, bool isBuy);
    // A limit price on the contract's tick grid, moved inward (down for a buy, up for a sell),
    // in the instrument's decimals.
    static double onTickInside(const StockInfo& stock, double limit, bool isBuy);
    // "2" for SHF, INE and GFEX options, "G" for CF, else "1".
    static char getOrderStopAndProfitType(const StockInfo& stock);
    // getOrderStopAndProfitPrice in the instrument's decimals.
    static std::string getOrderStopAndProfitShow(const StockInfo& stock, bool isBuy);
    // The market rule: "1" becomes a limit order at the limit price on SHF, INE and GFEX
    // options, "1" and "G" become "G" at 0 on CF, "1" stays at 0 elsewhere.
    static void applyMarketRule(const StockInfo& stock, bool isBuy, char& priceType, double& price);

    struct PriceTypeShow {
        int type = kTyped;
        // The caption's localisation key.
        const char* key = "transactionLimitPrice";
    };
    static PriceTypeShow getOrderPriceType(const OrderRtn& order);
    // The price-type code of a price kind for the order's own side: a buy takes the ask ("8")
    // and queues on the bid ("C"), a sell the other way round, whatever the offset.
    static char priceTypeCode(int priceKind, bool isBuy);

    struct Order {
        char contingent = '1';
        double price = 0;
        char offset = '0';
        char priceType = '2';
        double stopPrice = 0;
        char timeCondition = '3';
        std::int64_t volume = 0;
        std::string instrumentId;
        std::string market;
        bool isBuy = true;
        bool isCondition = false;
        std::optional<bool> isConditionLine;
    };
    // 3022 for any ordinary kind.
    static bool sendFuturesOrder(Order order);
    static bool sendFuturesOrderDefault(const std::string& instrumentId, bool isBuy, bool isMarket,
                                        std::int64_t volume, double price);
    // Without `num` the whole position closes.
    static bool sendFuturesCloseDefault(const std::string& positionKey,
                                        std::optional<std::int64_t> num = std::nullopt,
                                        double price = 0, bool isMarket = true);
    // The contingent condition of a condition kind: 0 at or above "6", 1 at or below "8",
    // 2 above "5", 3 (and any other) below "7".
    static char conditionCode(int conditionKind);
    // conditionKind 0 at or above, 1 at or below, 2 above, 3 below; offsetKind 0 open, 1
    // close, 2 close today.
    static bool sendFuturesOrderCondition(const std::string& instrumentId, double trigger,
                                          int conditionKind, int offsetKind, bool isDay, bool isBuy,
                                          std::int64_t volume, char priceType, double price,
                                          bool isConditionLine = false);
    static bool sendFuturesOrderLossProfit(const std::string& instrumentId, bool isStopLoss,
                                           std::int64_t volume, const std::string& positionKey,
                                           double trigger);
    // An opening order with a stop-loss trigger, a take-profit trigger or both (0: not set);
    // a trigger on the wrong side of the last price is refused.
    static bool sendFuturesPLOrderDefault(const std::string& instrumentId, bool isBuy,
                                          bool isMarket, std::int64_t volume, double price,
                                          double takeProfitTrigger, double stopLossTrigger);
    // 3034: the opening order and, for each trigger above 0, its closing order (stop-loss
    // first).
    struct PLOrder {
        double price = 0;
        char priceType = '2';
        std::int64_t volume = 0;
        std::string instrumentId;
        std::string market;
        bool isBuy = true;
        char takeProfitType = 0;
        char stopLossType = 0;
        double takeProfitPrice = 0;
        double takeProfitTrigger = 0;
        double stopLossPrice = 0;
        double stopLossTrigger = 0;
    };
    static bool sendFuturesPLOrder(PLOrder order);
    // Whether a stop-loss and take-profit request on a position may go: its warning and false
    // when not. A price below 0 is not set; one that is not a number is refused.
    static bool judgeFuturesOrderLossProfit(const std::string& instrumentId, double stopLossPrice,
                                            std::int64_t takeProfitVolume,
                                            std::int64_t stopLossVolume,
                                            const std::string& positionKey, double takeProfitPrice);
    // offsetKind 1 close, 2 close today, else open.
    static bool sendFuturesParkedOrderDefault(const std::string& instrumentId, int offsetKind,
                                              bool isBuy, bool isMarket, std::int64_t volume,
                                              double price);
    static bool sendFuturesParkedOrder(const std::string& instrumentId, bool isBuy, double price,
                                       std::int64_t volume, char priceType, char timeCondition,
                                       char offsetFlag);
};

}  // namespace quillon
