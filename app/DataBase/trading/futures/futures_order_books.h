#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/trading/futures_records.h"

namespace quillon {

// An order as the dock's order tables show it: the record, its flags and one text per column.
struct FCommissionData {
    static constexpr std::size_t kColumns = 18;
    std::string orderId;
    bool isLong = false;
    bool isOption = false;
    bool finished = false;
    bool cancellable = false;
    OrderRtn data;
    std::array<std::string, kColumns> texts;
};

struct FTradeData {
    static constexpr std::size_t kColumns = 14;
    bool isLong = false;
    bool isLoss = false;
    bool isOption = false;
    TradeRtn data;
    std::array<std::string, kColumns> texts;
};

struct FPrepartionData {
    static constexpr std::size_t kColumns = 13;
    std::string parkedOrderId;
    bool isLong = false;
    bool isOption = false;
    bool cancellable = false;
    ParkedOrderRtn data;
    std::array<std::string, kColumns> texts;
};

// The order kinds by trigger condition: ordinary ("1", "4"), stop-loss or take-profit ("2",
// "3"), condition ("5" and above); none for any other code.
enum class OrderKind { normal, profitLoss, condition, none };
OrderKind orderKindOf(char contingentCondition);

// The rows of one tab list: (key, row) pairs in the table's order. A list shares its rows, so
// a list kept frozen through a reconnection outlives the rows the book has dropped.
template <class Row>
using BookList = std::vector<std::pair<std::string, std::shared_ptr<const Row>>>;

// The futures orders of the logged-in account: today's instance (list tag 1) holds the
// ordinary, stop-loss/take-profit and condition orders from the queries and the pushed returns;
// the history instance (tag 2) the pages of the order history. Each list is split into the
// futures and the options tab and rebuilt lazily. Every order's insert and cancel outcome is
// announced once per window.
class FuturesCommissionManager {
  public:
    explicit FuturesCommissionManager(int listTag) : listTag(listTag) {}
    static FuturesCommissionManager& GetInstance();
    static FuturesCommissionManager& GetHisInstance();

    // ---- Replies ----
    void addCommissionData(const std::optional<OrderRtn>& order, bool isLast, bool isHis = false,
                           bool isNewOrder = false);
    void addCommissionData2(const HisOrderRtn& page);
    void futuRtnOrderCall(const OrderRtn& order);
    void futuRtnOrderCallFaile(const OrderRtn& order);
    void futuRtnOrderCallFaile2(const OrderActionRtn& action);

    // ---- Reads (the store's own lists, valid until the next change) ----
    const BookList<FCommissionData>& getItemCommissionMap();
    const BookList<FCommissionData>& getItemProfitLossCommissionMap();
    const BookList<FCommissionData>& getItemConditionCommissionMap();
    const FCommissionData* getCommissionInfoByID(const std::string& id) const;
    static bool compCommissionData(const FCommissionData& a, const FCommissionData& b);
    static bool compCommissionDataCP(const FCommissionData& a, const FCommissionData& b);

    // ---- Requests ----
    void getCommissionData();
    void updateCPOrder();
    void getFirstCommissionData(std::int64_t start, std::int64_t end);
    void getMoreCommissionData();
    void sendFutuOrderCancel(const std::string& instrumentId, const std::string& orderId);
    void sendFutuCPOrderCancel(const std::string& orderId);
    void sendFutuCPOrderModify(const std::string& orderId, double triggerPrice, double lastPrice);
    // A condition order changed from its dialog: conditionKind 0 at or above, 1 at or below,
    // 2 above, 3 below; offsetKind 0 open, 1 close, 2 close today. False when nothing was sent
    // (the warning names why).
    bool sendFutuCPOrderModify2(const std::string& code, double triggerPrice, int conditionKind,
                                int offsetKind, bool isGFD, bool isLong, double limitPrice,
                                std::int64_t volume, const std::string& orderId,
                                char priceTypeCode);

    // ---- Session ----
    void resetData(bool reset);
    void clearItemCommissionData();

    std::map<std::string, std::string> insertNotified;
    std::map<std::string, std::string> cancelNotified;
    bool resetNormal = false;
    bool resetCondition = false;
    bool resetProfitLoss = false;
    int normalBuilt = -1;
    int conditionBuilt = -1;
    int profitLossBuilt = -1;
    int listTag;
    std::map<std::string, std::shared_ptr<const FCommissionData>> orderMap;
    std::int64_t hisStartTime = 0;
    std::int64_t hisNextEndTime = 0;

  private:
    struct Lists {
        std::array<BookList<FCommissionData>, 2> tabs;  // [false] futures, [true] options
        int* built;
        bool* reset;
    };
    const BookList<FCommissionData>& readList(OrderKind kind);
    // The end of a reply list: the notices go out and the kinds' freezes end.
    void listEnded(std::optional<OrderKind> kind);
    void requestPage(std::int64_t start, std::int64_t end);

    std::array<BookList<FCommissionData>, 2> normalLists_;
    std::array<BookList<FCommissionData>, 2> conditionLists_;
    std::array<BookList<FCommissionData>, 2> profitLossLists_;
};

// The trades of the logged-in account: today's instance (tag 3) and one history instance per
// tab (tag 7), each split into the futures and the options tab, newest first.
class FuturesTradeManager {
  public:
    explicit FuturesTradeManager(int listTag) : listTag(listTag) {}
    static FuturesTradeManager& GetInstance();
    // The history instance of the tab showing now.
    static FuturesTradeManager& GetHisInstance();

    void addTradeData(const std::optional<TradeRtn>& trade, bool isLast);
    void addTradeData2(const HisTradeRtn& page);
    const BookList<FTradeData>& getItemTradeMap();
    static bool compTradeData(const FTradeData& a, const FTradeData& b);
    static std::string tradeKey(const TradeRtn& trade);

    void getTradeData();
    void getHisTradeData(std::int64_t start, std::int64_t end);
    void getMoreTradeData();
    void resetData(bool reset);
    void clearItemTradeData();

    bool resetTrade = false;
    int tradeBuilt = -1;
    int listTag;
    std::map<std::string, std::shared_ptr<const FTradeData>> tradeMap;
    std::int64_t hisNextEndTime = 0;
    std::int64_t hisStartTime = 0;

  private:
    void listEnded();
    void requestPage(std::int64_t start, std::int64_t end);
    std::array<BookList<FTradeData>, 2> tradeLists_;
};

// The parked orders of the logged-in account (tag 4), greatest id first per tab.
class FuturesPrepartionManager {
  public:
    static FuturesPrepartionManager& GetInstance();

    void getPrepartionData();
    void addPrepartionData(const std::optional<ParkedOrderRtn>& row, bool last);
    void operationCallback();
    void sendRemoveOrder(const std::string& parkedOrderId);
    void onRemoveOrderCall();
    const FPrepartionData* getPrepartionInfoByID(const std::string& id) const;
    static bool cancellationAllowed(const FPrepartionData& row) { return row.data.Status == '1'; }
    const BookList<FPrepartionData>& getItemPrepartionMap();
    static bool compPrepartionData(const FPrepartionData& a, const FPrepartionData& b);
    void clearItemPrepartionData();
    void setResetData(bool reset);

    bool resetData = false;
    int prepartionDirty = -1;
    int listTag = 4;
    std::map<std::string, std::shared_ptr<const FPrepartionData>> prepartionMap;

  private:
    std::array<BookList<FPrepartionData>, 2> prepartionLists_;
};

// Ids of the gateway compared as numbers where both are whole numbers, else as text.
bool idGreater(const std::string& a, const std::string& b);

// The futures connection closed (true) or came back (false) while an account is logged in:
// the books' tables keep their rows until the next complete reply.
void resetFuturesOrderBooks(bool closed);
// The session's books empty (login, logout, clear notice).
void clearFuturesOrderBooks();
// The history pages of orders and of both trade tabs empty: they belong to the account.
void clearFuturesHistoryBooks();

}  // namespace quillon
