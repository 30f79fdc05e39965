#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/DataBase/trading/trading_enums.h"
#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

// The order values a confirmation works on.
struct ConfirmOrder {
    bool isBuy = true;
    bool isMarket = true;
    bool isBreakthrough = false;
    // The practice channel; false sends through the futures channel.
    bool isSimulated = true;
    std::string quantity;  // as typed, in hands (shares for A-shares)
    std::string sendPrice;
};

// The gates and held-instrument sets shared by the trading screens of both channels, and the
// sending of a confirmed simulated order. The dialogs that open from here live with the
// simulated screens.
class TransactionManager : public engine::Singleton<TransactionManager> {
  public:
    // Makes the instrument the futures dock's contract when the futures link allows it and the
    // instrument is a tradable domestic futures contract; otherwise nothing.
    static void selectFutuStockInfo(StockInfo* stock);
    // The dock's selection moves to the instrument, in the view of its kind.
    static void moveFutuSelection(StockInfo& stock);
    // Whether a chart's order controls apply to the instrument.
    static bool judgeTransaction(const StockInfo* stock);
    // The reminder key that refuses an order, none when it may be confirmed.
    static std::optional<std::string> refusal(const StockInfo& stock, const ConfirmOrder& order);
    // The price row of a confirmation: "市价", "限价 p" or "限价 p (突破单)", localised.
    static std::string getDialogPricerShow(bool isMarket, const std::string& price,
                                           bool isBreakthrough);
    // The order of a confirmation, sent through the simulated trading data or the futures
    // channel.
    static void onConfirmOrder(const StockInfo& stock, const ConfirmOrder& order);
    // The order-type character of a confirmation.
    static std::string orderType(const ConfirmOrder& order);

    // The code keys held in a channel, built anew at each call from its position book.
    static const std::set<std::string>* getPositionCode(DealType type);
    static void clearPositionCodeByType(DealType type);
    static void sendPositionUpdateEvent(DealType type);

    std::map<DealType, std::set<std::string>> arrPositionCode;
};

}  // namespace quillon
