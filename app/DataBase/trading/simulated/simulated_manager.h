#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/simulated_books.h"
#include "app/DataBase/trading/trading_enums.h"
#include "engine/core/singleton.h"

namespace quillon {

struct AdvancedQuote;
struct OrderCallback;
struct SimOrderRow;
struct SimulatedOrderData;

namespace engine {
class Timer;
}

// What the simulated trading data sends on the trade gateway; the window's composition root
// installs the channel's senders.
class SimulatedRequests {
  public:
    static constexpr const char* kPortName = "SimulatedRequests";
    virtual ~SimulatedRequests() = default;
    virtual void sendPlaceOrder(const SimulatedOrderData& order) = 0;
    virtual void sendApplyAccount(int accountKind, const std::string& userId) = 0;
    virtual void sendApplyMoney(const std::string& account) = 0;
    virtual void sendReacquireOrder() = 0;
    virtual void sendCloseOrder(const std::string& clientOrderId, const std::string& orderId) = 0;
    virtual void sendWithdraw(const std::string& clientOrderId, const std::string& orderId) = 0;
    virtual void sendChangeOrder(const std::string& orderId, double stopLoss,
                                 double takeProfit) = 0;
    virtual void sendHistoryOrder(std::int64_t start, std::int64_t end,
                                  const std::string& account) = 0;
    virtual void sendTDSettle(const std::string& account, std::int64_t start, std::int64_t end) = 0;
};

// One simulated order, changed in place by every report of its id.
struct OrderRecordData {
    static constexpr std::size_t kOrderTexts = 17;
    static constexpr std::size_t kHistoryTexts = 16;

    bool bLong = false;
    std::int64_t iOrderTime = 0;  // ms
    std::string stockCode;        // "code.market"
    int iStatus = 0;              // character code '0'..'7'
    std::int64_t iVolume = 0;     // wire units
    double fOpenPrice = 0;
    std::int64_t iCloseTime = 0;
    double fStopLoss = 0;
    double fTakeProfit = 0;
    double fMultiplier = 0;
    std::string strOrderID;
    std::string strVolume;
    double fProfitLoss = 0;
    bool bLoss = true;
    bool bPending = true;
    std::string strDecimalType = "%.2f";
    std::int64_t iDecimalNum = 2;
    std::vector<std::string> arrShowData;

    bool isClosed() const {
        return iStatus == '0' + static_cast<int>(OrderStatus::OrderStatus_Closed);
    }
};

struct ItemOrderData {
    std::string strID;
    std::string strCodeKey;  // history entries only
    OrderRecordData Data;
};

struct PositionData {
    static constexpr std::size_t kTexts = 8;
    std::string stockCode;
    std::string strMarket;
    std::string strCode;
    std::int64_t iVolume = 0;
    bool bLong = true;
    StockAccountType eAccountType = StockAccountType::StockAccountType_None;
    bool bLoss = true;
    std::vector<std::string> arrShowData;
};

struct ItemPositionData {
    std::string strPositionKey;  // "code.market.B" or ".S"
    PositionData Data;
};

struct SimTDSettleData {
    std::vector<std::string> arrShowData;
};

// The funds of one simulated account.
struct SimulatedUserData {
    double fBalance = 0;
    double fAvailable = 0;
    std::int32_t iLeverage = 0;
    double fMargin = 0;
    double fFloatProfit = 0;
};

// The window's simulated trading data: the user's practice accounts and their funds, every
// reported order and the live ones per account, positions, history, the TD settlement, the
// hands table and the formulas that turn wire units and quotes into hands, rates and profit.
// Records are owned here and change in place; screens keep an order id and look it up.
class SimulatedManager : public engine::Singleton<SimulatedManager> {
  public:
    using OrderEntry = std::pair<std::string, ItemOrderData*>;
    using OrderList = std::vector<OrderEntry>;
    static constexpr double kEpsilon = 0.000001;
    static constexpr int kRefreshMs = 3000;

    SimulatedManager();
    ~SimulatedManager();

    // ---- State (accounts, funds, texts) ----
    void clearData();
    static std::optional<std::string> getAccountStrByTag(StockAccountType type);
    static StockAccountType getAccountTypeByStr(const std::string& account);
    void initStockAccount(const std::vector<std::string>& accounts);
    void updateStockAccount(const SimApplyAccount& reply);
    bool judgeStockAccount(StockAccountType type) const { return arrStockAccount.contains(type); }
    void openAccount(StockAccountType type);
    static std::string getSimDefaultCodeByType(StockAccountType type);
    void updateTransactionData(const DataCallback& funds);
    SimulatedUserData getSimulateData(StockAccountType type) const;
    std::string getShowTotalData(int index, StockAccountType type) const;
    bool isRequestMoney(StockAccountType type) const;
    static bool checkOrderStatus(int status, OrderStatus value);
    // The status key of a report, with the reminder of this window's request it answers;
    // `placedHere` tells that the report answers a placement of this window.
    std::string judgeOrderStatus(const OrderCallback& order, bool placedHere);
    // This window placed an order of the account under the client order number, or asked the
    // order cancelled.
    void orderSent(const std::string& clientOrderId, const std::string& account);
    void cancelSent(const std::string& orderId);
    // The text of an order error code; a code without one names itself.
    static std::string errorTip(int code);
    void insertCloseIDBySet(const std::string& id) { setCloseID.insert(id); }
    bool judgeCloseIDBySet(const std::string& id) const { return setCloseID.contains(id); }
    void removeCloseIDBySet(const std::string& id) { setCloseID.erase(id); }
    void updateRecordPosition();
    void updateRecordOrder();
    void updateTradeData();
    void updateSimulatedShow(bool seen);
    nlohmann::ordered_json backupTradeData() const;
    void initFloatData(const nlohmann::ordered_json& data);

    // ---- Orders, positions, settlement ----
    void dealWithHistoryOrder(const OrderCallback& order);
    void setHistoryData(const HistoryOrder& page, bool isPoint = false);
    static bool compHistoryData(const OrderEntry& a, const OrderEntry& b);
    void dealPosition(const PositionCallback& position);
    void addPositionData(const std::string& key, PositionData data);
    void removePositionData(const std::string& key);
    void updateItemPositionData(const std::string& key, double profit);
    void updateSimTDSettleData(const SimTDSettle& settle);
    int getStockOrder(const std::string& key, std::vector<ItemOrderData*>& list) const;
    OrderList* getList2Type(StockAccountType type);
    std::vector<std::pair<std::string, ItemPositionData*>> getPosiList2Type(
        StockAccountType type) const;
    std::set<std::string> getPositionCode() const;
    void clearHistory() { arrHistoryData.clear(); }
    // Asks for the history of an account type over [start, end) in seconds; only the reply of
    // the account asked last is taken, so a late reply never shows under another account.
    void requestHistory(std::int64_t start, std::int64_t end, StockAccountType type);
    // Asks for the deferred-delivery account's daily settlement over [start, end) in seconds.
    void requestTDSettle(std::int64_t start, std::int64_t end);
    const std::string& historyAccount() const { return strHistoryAccount; }
    void sendSimlatedOrder(std::int64_t quantity, const StockInfo& stock, double price,
                           double takeProfit, double stopLoss, const std::string& side,
                           const std::string& type);
    ItemOrderData* findOrder(const std::string& id) const;

    // ---- Formulas ----
    static TransactionType getTransactionType(const std::string& market, const std::string& code);
    void updateHands2Future(const std::string& market, const std::string& code, int units);
    int getHands2CodeMarket(const std::string& market, const std::string& code) const;
    static int getTDHandsNumberByCode(const std::string& code);
    double getMinUnit(const StockInfo& stock) const;
    double getLotsNumber(const StockInfo& stock) const;
    // Hands of a wire quantity as the rows show them.
    double handsOf(const std::string& market, const std::string& code, std::int64_t units) const;
    static double GetCurrentRate(const AdvancedQuote& quote, const std::string& key, bool buy);
    static double getOrderIncome(const AdvancedQuote& quote, OrderRecordData& order);
    bool updateProfit(const std::string& key, bool recompute, const AdvancedQuote* quote);
    void updateAllProfitLoss();
    void onAdvQuote(const StockInfo& stock);

    std::map<StockAccountType, SimulatedUserData> arrSimulateData;
    std::map<StockAccountType, OrderList> arrOrderList;
    std::map<std::string, std::map<std::string, int>> arrHands2Future;
    // Insertion order kept by the key list beside the map.
    std::map<std::string, std::unique_ptr<ItemPositionData>> arrPositionData;
    std::vector<std::string> positionOrder;
    std::set<std::string> setCloseID;
    std::map<std::string, std::unique_ptr<ItemOrderData>> arrOrderData;
    std::vector<std::string> orderOrder;
    std::map<StockAccountType, std::string> arrStockAccount;
    std::vector<std::pair<std::string, std::shared_ptr<ItemOrderData>>> arrHistoryData;
    // The orders of the markers' replies in the order taken, and where each id stands there.
    std::vector<std::pair<std::string, std::shared_ptr<ItemOrderData>>> arrHistoryOrderPoint;
    std::unordered_map<std::string, std::size_t> historyOrderPointAt;
    // A placement of this window waiting for its first report.
    struct PendingPlacement {
        std::string clientOrderId;
        std::string account;
    };
    // The requests of this window waiting for their report: placements in the order sent,
    // cancels by the order they name. A report answers only its own request, so a refusal
    // leaves no mark a later report of another order could take for its success.
    std::vector<PendingPlacement> pendingOrders;
    std::set<std::string> pendingCancels;
    std::vector<std::pair<std::string, SimTDSettleData>> arrTDSettleData;

  private:
    // The placement of this window a report answers: the one of its client order number, or,
    // when it names none of this window's, the oldest of its account, if the order is new here.
    // The gateway is not bound to echo the client order number.
    std::vector<PendingPlacement>::iterator placementOf(const OrderCallback& order);
    // The report answered the requests it names.
    void settle(const OrderCallback& order);
    void resetOrderLists();
    std::string strHistoryAccount;
    void restartRefresh();
    std::unique_ptr<engine::Timer> refreshTimer;
};

// Row texts shared by the order tables and tests.
namespace simulated_text {
// "yyyy/MM/dd HH:mm:ss" of a time in ms, in the display time zone.
std::string timeText(std::int64_t ms);
// The hands text of a row: a fraction trimmed to two decimals, a whole number plainly.
std::string handsText(double hands);
// The profit text: tiny non-zero values keep the instrument's decimals.
std::string profitText(double profit, const char* format, std::int64_t decimals);
}  // namespace simulated_text

}  // namespace quillon
