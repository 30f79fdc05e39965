/*
 * Keeps the order, trade and parked-order books of the account and sends the requests that query,
 * cancel or change them. Each reply is turned into a row of ready-made cell texts and stored in a
 * map by id; a getter later sorts the map into two lists, futures and options, and returns the one
 * for the selected tab. A built flag of 1 means the lists match the map, and storing a row sets it
 * back to -1. A freeze flag keeps the old lists readable while the map is cleared and refilled,
 * until the end of a reply lifts it. Freeze before clearing, or the old rows disappear at once.
 */
#include "app/DataBase/trading/futures/futures_order_books.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_display_time.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// The holder types exist because one book class is needed in several independent instances, while
// a Singleton gives one instance per type. Each book lives inside its own holder, and the
// GetInstance functions below reach into it.
struct TodayOrders : engine::Singleton<TodayOrders> {
    FuturesCommissionManager book{1};
};
struct HistoryOrders : engine::Singleton<HistoryOrders> {
    FuturesCommissionManager book{2};
};
struct TodayTrades : engine::Singleton<TodayTrades> {
    FuturesTradeManager book{3};
};
struct FuturesHistoryTrades : engine::Singleton<FuturesHistoryTrades> {
    FuturesTradeManager book{7};
};
// Has the same tag as the futures history book but is a separate type, so the two tabs page
// through their histories with their own rows and time limits.
struct OptionHistoryTrades : engine::Singleton<OptionHistoryTrades> {
    FuturesTradeManager book{7};
};
struct ParkedOrders : engine::Singleton<ParkedOrders> {
    FuturesPrepartionManager book;
};

// Picks index 1 (options) or 0 (futures) in the two-element list arrays. It is read at each call,
// so a getter follows the tab without a rebuild.
bool optionsTab() {
    return FuturesSelection::GetInstance().selOptions;
}

// An order carries the exchange id it was sent with, or the market code ("SHF") when a
// condition order fired it; the exchange column shows the exchange id for both.
std::string exchangeIdOf(const std::string& exchangeOrMarket) {
    // An empty lookup result leaves the text as it came, so an order that names an exchange never
    // ends up with a blank cell.
    std::string exchange = FuturesContracts::getExchange(exchangeOrMarket);
    return exchange.empty() ? exchangeOrMarket : exchange;
}

// Text made only of blanks gives an empty string, which the order number cell relies on. For "
// 123 " first is 2 and last is 4, so three characters are taken from position 2.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Only the part after the last ":" of a gateway status message is shown.
std::string statusText(const std::string& message) {
    // "a:b:c" gives "c", and a message without a colon is shown whole. Only the ASCII colon is
    // searched for.
    const auto colon = message.rfind(':');
    return colon == std::string::npos ? message : message.substr(colon + 1);
}

// Builds a text key, not a readable word: kind "Direction" and code '0' give
// "TThostFtdcDirectionType_0". The row cells store this key, so a reader has to look it up before
// showing it.
std::string codeKey(const char* kind, char code) {
    std::string key = "TThostFtdc";
    key.append(kind).append("Type_");
    key.push_back(code);
    return key;
}

std::string priceText(const StockInfo& stock, double value) {
    return TransactionDef::getDoubleString4(value, stock.getDecimalType(),
                                            stock.getDecimalTypeNuber());
}

// Either sign is enough. The result decides which of the two tabs the row is sorted into.
bool isOptionOf(const StockInfo& stock) {
    return stock.isOption || stock.strNType == "OPTION";
}

// The word of a code for the trading log; "值:" and the code when the table lacks it.
std::string word(const TradePrameName::Table& table, char code) {
    return TradePrameName::showParameName(std::string(1, code), table);
}

// Works for a record type that has BrokerID and InvestorID. The account is read when the request
// is made, so do not keep a filled record across a change of account. The caller sets the
// remaining fields.
template <class R>
R ofAccount() {
    R record;
    const FuturesManager& manager = FuturesManager::GetInstance();
    record.BrokerID = manager.brokerID;
    record.InvestorID = manager.investorID;
    return record;
}

// The message carries the tag but no rows. Callers therefore store rows and drop freeze flags
// first, so that a listener reading the book in response gets the new state.
void announce(int tag) {
    post(topics::kUpdateFOrder, topics::CustomEventData{tag, -1, ""});
}

// Refills both tabs in one pass, so a tab change needs no new sort. The lists share the row
// objects with the map through shared pointers, which is why a frozen list stays usable after the
// map has been cleared.
template <class Row, class Map, class Less>
void rebuild(std::array<BookList<Row>, 2>& tabs, const Map& rows, Less less,
             const std::function<bool(const Row&)>& belongs) {
    for (auto& list : tabs)
        list.clear();
    for (const auto& [key, row] : rows)
        if (belongs(*row)) tabs[row->isOption ? 1 : 0].emplace_back(key, row);
    // The stable sort keeps rows that compare equal in the order of the map walk, so rows with the
    // same time do not swap places between rebuilds of an unchanged map.
    for (auto& list : tabs)
        std::stable_sort(list.begin(), list.end(),
                         [&](const auto& a, const auto& b) { return less(*a.second, *b.second); });
}

// The whole text must be a number that fits 64 bits. Blanks, a leading "+", trailing letters, an
// empty text or an overflow give nullopt, so callers trim first.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// An order priced by its type (对手价, 排队价, ...) carries no price of its own: its type stands
// in the price column instead of a 0.
std::string orderPriceText(const StockInfo& stock, const OrderRtn& o) {
    // Both conditions are needed: an order with a price type that still carries a price shows that
    // price. The type's word is resolved here, when the row is built, unlike the neighbouring
    // cells that keep a key.
    const FuturesPlacement::PriceTypeShow type = FuturesPlacement::getOrderPriceType(o);
    if (type.type != FuturesPlacement::kTyped && o.LimitPrice == 0)
        return S().messageByName(type.key).toStdString();
    return priceText(stock, o.LimitPrice);
}

}  // namespace

// Compares by value when both ids are whole numbers, so "10" ranks above "9", where a text
// comparison would put "9" first. If either is not a number, the untrimmed texts are compared.
bool idGreater(const std::string& a, const std::string& b) {
    const auto x = wholeNumber(trimmed(a));
    const auto y = wholeNumber(trimmed(b));
    if (x && y) return *x > *y;
    return a > b;
}

// Sorts the condition code into the list the order belongs to. A code outside these ranges gives
// none: in the live book such an order is still stored and can be found by id, but readList puts
// it in none of the three lists.
OrderKind orderKindOf(char c) {
    if (c == '1' || c == '4') return OrderKind::normal;
    if (c == '2' || c == '3') return OrderKind::profitLoss;
    if ((c >= '5' && c <= '9') || (c >= 'A' && c <= 'H')) return OrderKind::condition;
    return OrderKind::none;
}

// ---- Orders ---------------------------------------------------------------------------------

FuturesCommissionManager& FuturesCommissionManager::GetInstance() {
    return TodayOrders::GetInstance().book;
}
FuturesCommissionManager& FuturesCommissionManager::GetHisInstance() {
    return HistoryOrders::GetInstance().book;
}

// The single way into orderMap, for list replies, history pages and pushed reports alike. A
// missing order with isLast set means the reply had no rows; the list must still be ended then, or
// a frozen list would stay frozen.
void FuturesCommissionManager::addCommissionData(const std::optional<OrderRtn>& order, bool isLast,
                                                 bool isHis, bool isNewOrder) {
    if (!order) {
        if (isLast) listEnded(std::nullopt);
        return;
    }
    const OrderRtn& o = *order;
    // The history book has one list, so its orders count as normal whatever their condition code
    // is. readList makes the same exception.
    const OrderKind kind = listTag == 2 ? OrderKind::normal : orderKindOf(o.ContingentCondition);
    // The contract supplies the name, the price decimals and the tab, so no row can be built
    // without it.
    StockInfo* stock = FuturesContracts::getCodeInfo(o.InstrumentID);
    if (!stock) {
        // The row is dropped, but the list still ends here.
        if (isLast) listEnded(kind);
        return;
    }
    // A new row is built for each report instead of changing the stored one, because a sorted list
    // may still share the old object.
    auto row = std::make_shared<FCommissionData>();
    row->data = o;
    row->orderId = o.OrderID;
    row->isLong = o.Direction == '0';
    row->isOption = isOptionOf(*stock);
    // The two groups end with different status codes: '0' for plain orders, 'c' for the others.
    // Status '0' makes a plain order finished and not cancellable, while a condition order with
    // '0' is unfinished and cancellable. Status '5' is not cancellable in either group, yet does
    // not count as finished.
    const bool plain = o.ContingentCondition == '1' || o.ContingentCondition == '4';
    row->finished = plain ? o.OrderStatus == '0' : o.OrderStatus == 'c';
    row->cancellable = plain ? o.OrderStatus != '0' && o.OrderStatus != '5'
                             : o.OrderStatus != 'c' && o.OrderStatus != '5';
    auto& t = row->texts;
    t[0] = stock->strName;
    t[1] = o.InstrumentID;
    t[2] = exchangeIdOf(o.ExchangeID);
    // Until the order has a system number, which may also arrive as blanks, the cell shows the
    // order's own id.
    t[3] = trimmed(o.OrderSysID).empty() ? trimmed(o.OrderID) : trimmed(o.OrderSysID);
    t[4] = codeKey("Direction", o.Direction);
    t[5] = codeKey("OffsetFlag", o.OffsetFlag);
    t[6] = codeKey("OrderPriceType", o.OrderPriceType);
    t[7] = orderPriceText(*stock, o);
    t[8] = std::to_string(o.Volume);
    t[9] = codeKey("OrderStatus", o.OrderStatus);
    t[10] = codeKey("OrderSubmitStatus", o.OrderSubmitStatus);
    t[11] = codeKey("ContingentCondition", o.ContingentCondition);
    t[12] = codeKey("TimeCondition", o.TimeCondition);
    t[13] = priceText(*stock, o.StopPrice);
    t[14] = o.TradingDay;
    // The trading day names the exchange's session and stays; the insert time is China time and
    // shows in the display time zone.
    const QDateTime inserted = futuresDisplayMoment(o.TradingDay, o.InsertTime);
    // When date and time give no valid moment, the time is shown as it was received, without
    // conversion.
    t[15] = inserted.isValid() ? inserted.toString("HH:mm:ss").toStdString() : o.InsertTime;
    t[16] = codeKey("HedgeFlag", o.HedgeFlag);
    t[17] = statusText(o.StatusMsg);

    // Only live orders go to the trading log; paging through the history would otherwise log old
    // orders again.
    if (!isHis) {
        const std::string when = o.TradingDay.empty() || o.InsertTime.empty() || !inserted.isValid()
                                     ? std::string("--/--")
                                     : inserted.toString("MM/dd HH:mm:ss").toStdString();
        TradeLog::showMsg("期货订单数据(含损盈条件等)：id: " + o.OrderID + ", " + stock->strName +
                          ", " + word(TradePrameName::direction(), o.Direction) + ", 价格: " +
                          TransactionDef::getDoubleString(o.LimitPrice) + ",报单状态：" +
                          word(TradePrameName::orderStatus(), o.OrderStatus) + ", " + when + ", " +
                          word(TradePrameName::contingentCondition(), o.ContingentCondition));
    }
    // The normal lists are marked stale for every kind, which costs at most one extra sort, since
    // readList still filters by kind. The other two are marked only when their own kind changes.
    // Without the mark the getter would go on returning lists that lack this row.
    normalBuilt = -1;
    if (kind == OrderKind::profitLoss) profitLossBuilt = -1;
    if (kind == OrderKind::condition) conditionBuilt = -1;
    // A report with a known id replaces the earlier row. The reference is taken from the map
    // because row is empty after the move.
    const FCommissionData& stored = *(orderMap[o.OrderID] = std::move(row));
    // Only the live book feeds the cache's condition list; clearItemCommissionData empties it for
    // the same book. isNewOrder is true only on the path where futuRtnOrderCall first confirms an
    // order.
    if (listTag == 1 && kind == OrderKind::condition)
        FuturesCache::GetInstance().addDrawConditionID(stored, isNewOrder);
    if (isLast) listEnded(kind);
}

// The flags drop before the announcement, because a listener that reads a list in response would
// otherwise still be given the frozen one.
void FuturesCommissionManager::listEnded(std::optional<OrderKind> kind) {
    // A list ends its own kind's freeze; a reply that carried no row ends every freeze it could
    // have answered.
    resetNormal = false;
    if (!kind || kind == OrderKind::profitLoss) resetProfitLoss = false;
    if (!kind || kind == OrderKind::condition) resetCondition = false;
    announce(listTag);
    if (listTag != 1) return;
    for (int tag : {5, 4, 6, 5})
        announce(tag);
}

// Takes one page of history. hisNextEndTime goes to 0 first, so an empty or final page leaves
// getMoreCommissionData with nothing to ask for.
void FuturesCommissionManager::addCommissionData2(const HisOrderRtn& page) {
    hisNextEndTime = 0;
    if (page.rows.empty()) return announce(listTag);
    // Only the last row of the final page ends the list. With three rows and no further page that
    // is i = 2; while HasMore is set no row does, and the announcement waits until the next end
    // time is stored.
    for (std::size_t i = 0; i < page.rows.size(); ++i)
        addCommissionData(page.rows[i].order, !page.HasMore && i + 1 == page.rows.size(), true);
    if (!page.HasMore) return;
    // The next page ends just before the last row of this one: a time of 5000 gives 4999. This
    // relies on the last row being the oldest of its page.
    hisNextEndTime = page.rows.back().order.InsertTimeEx - 1;
    announce(listTag);
}

// Handles a pushed order report: it shows at most one message, then stores the row. insertNotified
// and cancelNotified remember which orders have had their message, since reports for an order can
// repeat. Clearing the books leaves both maps alone, so an order already announced is not
// announced again.
void FuturesCommissionManager::futuRtnOrderCall(const OrderRtn& o) {
    TradeLog::showMsg("订单状态更新回调 id: " + o.OrderID + ",报单状态：" +
                      word(TradePrameName::orderStatus(), o.OrderStatus) + ", 报单提交状态：" +
                      word(TradePrameName::orderSubmitStatus(), o.OrderSubmitStatus));
    const std::string msg = o.StatusMsg;
    // A refused order also has status '5', so this test comes before the cancel branch, which
    // would otherwise be able to claim it.
    if (o.OrderStatus == '5' && o.OrderSubmitStatus == '4') {
        GlobalDialogs::HideLoading();
        GlobalDialogs::ShowWarning(
            intl::formatText(Own().futuresOrderFailedBecause(), {msg}).toStdString());
        TradeLog::showMsg("下单失败：" + msg + ", " + o.OrderID);
    } else if ((o.OrderStatus == 'a' || o.OrderStatus == 'b') &&
               !insertNotified.contains(o.OrderID)) {
        insertNotified[o.OrderID] = o.OrderID;
        GlobalDialogs::HideLoading();
        GlobalDialogs::ShowInfo(Own().tradeDone().toStdString());
        TradeLog::showMsg("下单回调:操作成功 " + o.OrderID);
        const OrderKind kind = orderKindOf(o.ContingentCondition);
        // Chooses the list to move to. Code '2' gives the profit and loss tag, '1' the commission
        // tag and '6' the condition tag. The test against '5' works only because profit and loss
        // codes have been taken out before it.
        FuturesSelection::GetInstance().addPositioned(
            kind == OrderKind::profitLoss ? FutuPositionedTag::ProfitLossTag
            : o.ContingentCondition < '5' ? FutuPositionedTag::CommissionTag
                                          : FutuPositionedTag::ConditionTag);
        // Stores the row here with the new-order mark and returns, so the call at the end does not
        // store the same report again without the mark.
        return addCommissionData(o, true, false, true);
    } else if (o.OrderStatus == '5' && !cancelNotified.contains(o.OrderID)) {
        // A plain order counts as cancelled only with submit status '3'. Without it nothing is
        // noted in cancelNotified, so a later report that does carry '3' still brings the message.
        // Condition codes from '5' up need no submit status.
        if (o.OrderSubmitStatus == '3') {
            GlobalDialogs::HideLoading();
            cancelNotified[o.OrderID] = o.OrderID;
            GlobalDialogs::ShowInfo(S().cancelSuccess().toStdString());
            TradeLog::showMsg("撤单成功 " + o.OrderID);
        } else if (o.ContingentCondition >= '5') {
            cancelNotified[o.OrderID] = o.OrderID;
            GlobalDialogs::HideLoading();
            GlobalDialogs::ShowInfo(S().cancelSuccess().toStdString());
            TradeLog::showMsg("撤单成功2 " + o.OrderID);
        }
    }
    // A pushed report acts as a complete list of one row, so it also ends a freeze of its kind and
    // announces the change.
    addCommissionData(o, true);
}

// Shares insertNotified with the success path, so the first outcome of an order is the one shown:
// a failure after a confirmation stays silent, and the reverse. No row is stored here.
void FuturesCommissionManager::futuRtnOrderCallFaile(const OrderRtn& o) {
    TradeLog::showMsg("下单失败回调 1 " + o.OrderID);
    if (insertNotified.contains(o.OrderID)) return;
    insertNotified[o.OrderID] = o.OrderID;
    GlobalDialogs::ShowWarning(Own().futuresOrderFailed().toStdString());
    TradeLog::showMsg("下单失败（确定订单） " + o.OrderID);
}

// Shares cancelNotified with the cancel messages of futuRtnOrderCall, so a failure that follows a
// reported cancel is not shown. The order's row stays as it was.
void FuturesCommissionManager::futuRtnOrderCallFaile2(const OrderActionRtn& action) {
    TradeLog::showMsg("撤单失败回调 " + action.OrderID);
    if (cancelNotified.contains(action.OrderID)) return;
    cancelNotified[action.OrderID] = action.OrderID;
    TradeLog::showMsg("撤单失败（确定订单） " + action.OrderID);
    GlobalDialogs::ShowWarning(S().cancelFailed().toStdString());
}

// Puts cancellable orders on top and the newest first within each group. Equal rows must compare
// false both ways, as the sort requires.
bool FuturesCommissionManager::compCommissionData(const FCommissionData& a,
                                                  const FCommissionData& b) {
    if (a.cancellable != b.cancellable) return a.cancellable;
    return a.data.InsertTimeEx > b.data.InsertTimeEx;
}

// For the profit and loss and the condition lists: status 'b' comes first, then the newest. Being
// cancellable plays no part here.
bool FuturesCommissionManager::compCommissionDataCP(const FCommissionData& a,
                                                    const FCommissionData& b) {
    const bool x = a.data.OrderStatus == 'b';
    const bool y = b.data.OrderStatus == 'b';
    if (x != y) return x;
    return a.data.InsertTimeEx > b.data.InsertTimeEx;
}

// Shared by the three getters. Pass one of the three real kinds; none would fall through to the
// condition lists. The returned reference is to a member that the next rebuild refills, so do not
// hold iterators into it across later reads.
const BookList<FCommissionData>& FuturesCommissionManager::readList(OrderKind kind) {
    auto& tabs = kind == OrderKind::normal       ? normalLists_
                 : kind == OrderKind::profitLoss ? profitLossLists_
                                                 : conditionLists_;
    int& built = kind == OrderKind::normal       ? normalBuilt
                 : kind == OrderKind::profitLoss ? profitLossBuilt
                                                 : conditionBuilt;
    const bool frozen = kind == OrderKind::normal       ? resetNormal
                        : kind == OrderKind::profitLoss ? resetProfitLoss
                                                        : resetCondition;
    // While frozen the old list is returned and the flag stays stale, so the first read after the
    // freeze does the rebuild.
    if (built != 1 && !frozen) {
        built = 1;
        const bool history = listTag == 2;
        rebuild<FCommissionData>(
            tabs, orderMap, kind == OrderKind::normal ? compCommissionData : compCommissionDataCP,
            [&](const FCommissionData& row) {
                return history || orderKindOf(row.data.ContingentCondition) == kind;
            });
    }
    return tabs[optionsTab() ? 1 : 0];
}

const BookList<FCommissionData>& FuturesCommissionManager::getItemCommissionMap() {
    return readList(OrderKind::normal);
}
const BookList<FCommissionData>& FuturesCommissionManager::getItemProfitLossCommissionMap() {
    return readList(OrderKind::profitLoss);
}
const BookList<FCommissionData>& FuturesCommissionManager::getItemConditionCommissionMap() {
    return readList(OrderKind::condition);
}

// The pointer belongs to the book. A new report for the same id replaces the row and a clear drops
// it, so use the pointer at once and do not store it.
const FCommissionData* FuturesCommissionManager::getCommissionInfoByID(
    const std::string& id) const {
    const auto it = orderMap.find(id);
    return it == orderMap.end() ? nullptr : it->second.get();
}

// Without a registered port nothing is sent and the caller is not told. The same holds for the
// other queries here.
void FuturesCommissionManager::getCommissionData() {
    if (auto* port = engine::PortRegistry::current().optional<FuturesRequests>())
        port->send(ofAccount<QryOrder>());
}

void FuturesCommissionManager::updateCPOrder() {
    if (auto* port = engine::PortRegistry::current().optional<FuturesRequests>()) {
        port->sendCondOrderQuery(ofAccount<QryInvestor>());
        port->sendPLOrderQuery(ofAccount<QryInvestor>());
    }
}

// Starts a new history search. The lists are emptied directly, so the old result vanishes even
// before the first page arrives. The start time is kept for the later pages, which change only the
// end.
void FuturesCommissionManager::getFirstCommissionData(std::int64_t start, std::int64_t end) {
    orderMap.clear();
    for (auto& list : normalLists_)
        list.clear();
    hisStartTime = start;
    requestPage(start, end);
}

// Zero means no further page. A page that arrives twice adds no duplicates, since rows are stored
// by order id.
void FuturesCommissionManager::getMoreCommissionData() {
    if (hisNextEndTime == 0) return;
    requestPage(hisStartTime, hisNextEndTime);
}

void FuturesCommissionManager::requestPage(std::int64_t start, std::int64_t end) {
    normalBuilt = -1;
    auto query = ofAccount<QryHisOrder>();
    // Both times must not be negative: the cast would turn -1 into the largest 64-bit value.
    query.StartTime = static_cast<std::uint64_t>(start);
    query.EndTime = static_cast<std::uint64_t>(end);
    TradeLog::showMsg("期货历史委托：开始：" + std::to_string(start) +
                      " 结束: " + std::to_string(end));
    if (auto* port = futuresOrderRequests()) port->send(query);
}

void FuturesCommissionManager::sendFutuOrderCancel(const std::string& instrumentId,
                                                   const std::string& orderId) {
    if (instrumentId.empty() || orderId.empty()) return;
    auto action = ofAccount<InputOrderAction>();
    action.OrderID = orderId;
    action.InstrumentID = instrumentId;
    // The cancel goes out even when the order is not in the book; a known row only adds the system
    // number and the exchange.
    if (const FCommissionData* row = getCommissionInfoByID(orderId)) {
        action.OrderSysID = row->data.OrderSysID;
        action.ExchangeID = row->data.ExchangeID;
    }
    if (auto* port = futuresOrderRequests()) port->send(action);
}

// Unlike sendFutuOrderCancel this needs the order to be in the book. Action flag '1' cancels,
// while the two modify methods send '0' with the same request type.
void FuturesCommissionManager::sendFutuCPOrderCancel(const std::string& orderId) {
    if (orderId.empty() || !getCommissionInfoByID(orderId)) return;
    auto request = ofAccount<UpdatePLCondReq>();
    request.OrderID = orderId;
    request.ActionFlag = '1';
    if (auto* port = futuresOrderRequests()) port->send(request, true);
}

// Changes only the trigger price. The request describes the whole order, so direction, offset,
// limit price, volume and the rest are copied from the stored row. If a precondition fails it
// returns without a message.
void FuturesCommissionManager::sendFutuCPOrderModify(const std::string& orderId,
                                                     double triggerPrice, double lastPrice) {
    if (!FuturesPositions::GetInstance().positionsReady || orderId.empty() || triggerPrice <= 0)
        return;
    const FCommissionData* row = getCommissionInfoByID(orderId);
    if (!row) return;
    const OrderRtn& o = row->data;
    auto request = ofAccount<UpdatePLCondReq>();
    request.OrderID = orderId;
    request.ActionFlag = '0';
    request.StopPrice = triggerPrice;
    // The side of the trigger follows from the last price: with a last price of 3500, a trigger of
    // 3510 gives '6' and 3490 gives '8'. An equal price gives '6'.
    request.ContingentCondition = triggerPrice >= lastPrice ? '6' : '8';
    request.Direction = o.Direction;
    request.OffsetFlag = o.OffsetFlag;
    request.LimitPrice = o.LimitPrice;
    request.Volume = o.Volume;
    request.OrderPriceType = o.OrderPriceType;
    request.TimeCondition = o.TimeCondition;
    if (auto* port = futuresOrderRequests()) port->send(request, false);
}

// Replaces all terms of a condition order with the given ones. True means the request was handed
// to the port, not that the change was accepted.
bool FuturesCommissionManager::sendFutuCPOrderModify2(const std::string& code, double triggerPrice,
                                                      int conditionKind, int offsetKind, bool isGFD,
                                                      bool isLong, double limitPrice,
                                                      std::int64_t volume,
                                                      const std::string& orderId,
                                                      char priceTypeCode) {
    // A confirmed change that cannot go says so rather than vanish.
    if (!FuturesPositions::GetInstance().positionsReady) {
        GlobalDialogs::ShowWarning(Own().futuresPositionsLoading().toStdString());
        return false;
    }
    if (!FuturesContracts::getCodeInfo(code)) {
        GlobalDialogs::ShowWarning(Own().futuresInstrumentDataError().toStdString());
        return false;
    }
    // The upper limit belongs to the cast below: volume arrives with 64 bits but is sent with 32,
    // and a larger number would be changed silently.
    if (orderId.empty() || volume <= 0 || volume > std::numeric_limits<std::int32_t>::max()) {
        GlobalDialogs::ShowWarning(Own().futuresOrderDataError().toStdString());
        return false;
    }
    auto request = ofAccount<UpdatePLCondReq>();
    request.ActionFlag = '0';
    request.OrderID = orderId;
    request.StopPrice = triggerPrice;
    request.Direction = isLong ? '0' : '1';
    // Kind 1 becomes '1' and kind 2 becomes '3'; other values become '0'.
    request.OffsetFlag = offsetKind == 1 ? '1' : offsetKind == 2 ? '3' : '0';
    // Only price type '2' carries a limit price; other types send 0. orderPriceText looks for that
    // same 0 when it shows the type in place of a price.
    request.LimitPrice = priceTypeCode == '2' ? limitPrice : 0;
    request.Volume = static_cast<std::int32_t>(volume);
    request.OrderPriceType = priceTypeCode;
    request.TimeCondition = isGFD ? '3' : '5';
    request.ContingentCondition = FuturesPlacement::conditionCode(conditionKind);
    FuturesOrderRequests* port = futuresOrderRequests();
    if (!port) return false;
    port->send(request, true);
    return true;
}

// Can only set the freeze; passing false does not lift it. That is left to listEnded.
void FuturesCommissionManager::resetData(bool reset) {
    if (!reset) return;
    resetNormal = resetCondition = resetProfitLoss = true;
}

// Frozen lists keep their rows for the reader while the map empties. The stale marks then make the
// first read after the freeze show only what has arrived since.
void FuturesCommissionManager::clearItemCommissionData() {
    hisStartTime = hisNextEndTime = 0;
    if (!resetNormal)
        for (auto& list : normalLists_)
            list.clear();
    if (!resetCondition)
        for (auto& list : conditionLists_)
            list.clear();
    if (!resetProfitLoss)
        for (auto& list : profitLossLists_)
            list.clear();
    orderMap.clear();
    normalBuilt = conditionBuilt = profitLossBuilt = -1;
    if (listTag == 1) FuturesCache::GetInstance().clearDrawCondition();
}

// ---- Trades ---------------------------------------------------------------------------------

FuturesTradeManager& FuturesTradeManager::GetInstance() {
    return TodayTrades::GetInstance().book;
}
// The book is chosen by the tab at the moment of the call, so do not keep the reference across a
// tab change.
FuturesTradeManager& FuturesTradeManager::GetHisInstance() {
    return optionsTab() ? OptionHistoryTrades::GetInstance().book
                        : FuturesHistoryTrades::GetInstance().book;
}

// The trade id alone is not used as the key: with the direction added, a buy and a sell under one
// id on the same exchange stay two rows. Id "100", "SHFE" and '0' give "100SHFE0".
std::string FuturesTradeManager::tradeKey(const TradeRtn& t) {
    return t.TradeID + t.ExchangeID + t.Direction;
}

// Follows the same pattern as addCommissionData: a missing trade or an unknown contract stores
// nothing but still ends the list when it was the last.
void FuturesTradeManager::addTradeData(const std::optional<TradeRtn>& trade, bool isLast) {
    if (!trade) {
        if (isLast) listEnded();
        return;
    }
    const TradeRtn& t = *trade;
    TradeLog::showMsg("期货成交订单, 订单号 " + t.OrderSysID + "，" + t.InstrumentID + ", " +
                      t.TradeDate + " " + t.TradeTime +
                      "，价格:" + TransactionDef::getDoubleString(t.Price) + ", " +
                      word(TradePrameName::direction(), t.Direction));
    StockInfo* stock = FuturesContracts::getCodeInfo(t.InstrumentID);
    if (!stock) {
        TradeLog::showMsg("期货成交订单, 未找到品种信息");
        if (isLast) listEnded();
        return;
    }
    auto row = std::make_shared<FTradeData>();
    row->data = t;
    row->isLong = t.Direction == '0';
    // A close profit of exactly 0 counts as a loss here.
    row->isLoss = !(t.CloseProfit > 0);
    row->isOption = isOptionOf(*stock);
    auto& x = row->texts;
    x[0] = stock->strName;
    x[1] = t.InstrumentID;
    x[2] = exchangeIdOf(t.ExchangeID);
    x[3] = trimmed(t.TradeID);
    x[4] = trimmed(t.OrderSysID);
    x[5] = codeKey("Direction", t.Direction);
    x[6] = codeKey("OffsetFlag", t.OffsetFlag);
    x[7] = priceText(*stock, t.Price);
    x[8] = std::to_string(t.Volume);
    x[9] = TransactionDef::getDoubleString2(t.CloseProfit);
    x[10] = TransactionDef::getDoubleString2(t.MktCloseProfit);
    // Date and time are converted together, so both cells can differ from the received ones when
    // the display time zone puts the trade on another day.
    const QDateTime at = futuresDisplayMoment(t.TradeDate, t.TradeTime);
    x[11] = at.isValid() ? at.toString("HH:mm:ss").toStdString() : t.TradeTime;
    x[12] = at.isValid() ? at.toString("yyyy/MM/dd").toStdString() : t.TradeDate;
    x[13] = codeKey("HedgeFlag", t.HedgeFlag);
    tradeBuilt = -1;
    tradeMap[tradeKey(t)] = std::move(row);
    if (isLast) listEnded();
}

void FuturesTradeManager::listEnded() {
    resetTrade = false;
    announce(listTag);
}

// Pages like addCommissionData2: the end time for the next page is set before the announcement,
// and only the last row of the final page ends the list.
void FuturesTradeManager::addTradeData2(const HisTradeRtn& page) {
    hisNextEndTime = 0;
    if (page.rows.empty()) return announce(listTag);
    for (std::size_t i = 0; i < page.rows.size(); ++i)
        addTradeData(page.rows[i].trade, !page.HasMore && i + 1 == page.rows.size());
    if (!page.HasMore) return;
    hisNextEndTime = page.rows.back().trade.TradeTimeEx - 1;
    announce(listTag);
}

bool FuturesTradeManager::compTradeData(const FTradeData& a, const FTradeData& b) {
    return a.data.TradeTimeEx > b.data.TradeTimeEx;
}

// Works like readList without the split by kind: stale lists are rebuilt on reading, unless
// frozen.
const BookList<FTradeData>& FuturesTradeManager::getItemTradeMap() {
    if (tradeBuilt != 1 && !resetTrade) {
        tradeBuilt = 1;
        rebuild<FTradeData>(tradeLists_, tradeMap, compTradeData,
                            [](const FTradeData&) { return true; });
    }
    return tradeLists_[optionsTab() ? 1 : 0];
}

void FuturesTradeManager::getTradeData() {
    TradeLog::showMsg("查询期货当日成交");
    if (auto* port = engine::PortRegistry::current().optional<FuturesRequests>())
        port->send(ofAccount<QryTrade>());
}

// Lists and map are emptied together, so they agree without touching tradeBuilt; the first row
// that arrives marks the lists stale.
void FuturesTradeManager::getHisTradeData(std::int64_t start, std::int64_t end) {
    for (auto& list : tradeLists_)
        list.clear();
    tradeMap.clear();
    TradeLog::showMsg("期货历史成交：开始：" + std::to_string(start) +
                      " 结束: " + std::to_string(end));
    requestPage(start, end);
}

void FuturesTradeManager::getMoreTradeData() {
    if (hisNextEndTime == 0) return;
    requestPage(hisStartTime, hisNextEndTime);
}

void FuturesTradeManager::requestPage(std::int64_t start, std::int64_t end) {
    // The start is stored here rather than by the caller, so getMoreTradeData can repeat it with
    // an earlier end.
    hisStartTime = start;
    auto query = ofAccount<QryHisTrade>();
    query.StartTime = static_cast<std::uint64_t>(start);
    query.EndTime = static_cast<std::uint64_t>(end);
    TradeLog::showMsg("期货历史成交：" + std::to_string(start) + " - " + std::to_string(end));
    if (auto* port = futuresOrderRequests()) port->send(query);
}

void FuturesTradeManager::resetData(bool reset) {
    if (reset) resetTrade = true;
}

// A frozen list keeps its rows, as in the order book, and the stale mark makes it catch up once
// the freeze ends.
void FuturesTradeManager::clearItemTradeData() {
    hisStartTime = hisNextEndTime = 0;
    if (!resetTrade)
        for (auto& list : tradeLists_)
            list.clear();
    tradeMap.clear();
    tradeBuilt = -1;
}

// ---- Parked orders --------------------------------------------------------------------------

FuturesPrepartionManager& FuturesPrepartionManager::GetInstance() {
    return ParkedOrders::GetInstance().book;
}

void FuturesPrepartionManager::getPrepartionData() {
    if (auto* port = engine::PortRegistry::current().optional<FuturesRequests>())
        port->send(ofAccount<QryParkedOrder>());
}

void FuturesPrepartionManager::addPrepartionData(const std::optional<ParkedOrderRtn>& record,
                                                 bool last) {
    // Every exit goes through this, so a reply whose last record is missing or has an unknown
    // contract still lifts the freeze. For a good record it runs after the row is stored, so
    // listeners find it.
    const auto end = [&] {
        if (!last) return;
        resetData = false;
        announce(listTag);
    };
    if (!record) return end();
    const ParkedOrderRtn& p = *record;
    StockInfo* stock = FuturesContracts::getCodeInfo(p.InstrumentID);
    if (!stock) return end();
    auto row = std::make_shared<FPrepartionData>();
    row->data = p;
    row->parkedOrderId = p.ParkedOrderID;
    row->isLong = p.Direction == '0';
    // The record has to be copied into the row before this call, which judges the row as a whole.
    row->cancellable = cancellationAllowed(*row);
    row->isOption = isOptionOf(*stock);
    auto& t = row->texts;
    t[0] = stock->strName;
    t[1] = p.InstrumentID;
    t[2] = exchangeIdOf(p.ExchangeID);
    t[3] = trimmed(p.ParkedOrderID);
    t[4] = codeKey("Direction", p.Direction);
    t[5] = codeKey("OffsetFlag", p.OffsetFlag);
    t[6] = TransactionDef::getDoubleString2(p.LimitPrice);
    t[7] = std::to_string(p.Volume);
    t[8] = codeKey("ContingentCondition", p.ContingentCondition);
    t[9] = codeKey("ParkedOrderStatus", p.Status);
    t[10] = codeKey("TimeCondition", p.TimeCondition);
    t[11] = std::to_string(p.MinVolume);
    t[12] = statusText(p.StatusMsg);
    prepartionDirty = -1;
    prepartionMap[p.ParkedOrderID] = std::move(row);
    end();
}

void FuturesPrepartionManager::operationCallback() {
    GlobalDialogs::ShowInfo(Own().tradeDone().toStdString());
    TradeLog::showMsg("预埋单操作成功");
    FuturesSelection::GetInstance().addPositioned(FutuPositionedTag::PrepartionTag);
}

void FuturesPrepartionManager::sendRemoveOrder(const std::string& parkedOrderId) {
    if (parkedOrderId.empty()) return;
    TradeLog::showMsg("预埋单删除 " + parkedOrderId);
    auto request = ofAccount<RemoveParkedOrder>();
    request.ParkedOrderID = parkedOrderId;
    if (auto* port = futuresOrderRequests()) port->send(request);
}

// The list is requested again instead of erasing the row here, so the book keeps showing what the
// replies report.
void FuturesPrepartionManager::onRemoveOrderCall() {
    getPrepartionData();
    GlobalDialogs::ShowInfo(Own().futuresParkedRemoved().toStdString());
}

const FPrepartionData* FuturesPrepartionManager::getPrepartionInfoByID(
    const std::string& id) const {
    const auto it = prepartionMap.find(id);
    return it == prepartionMap.end() ? nullptr : it->second.get();
}

// Orders by id with the higher one first, so "10" stands before "9".
bool FuturesPrepartionManager::compPrepartionData(const FPrepartionData& a,
                                                  const FPrepartionData& b) {
    return idGreater(a.parkedOrderId, b.parkedOrderId);
}

// Despite its name, prepartionDirty is 1 when the lists are up to date and -1 when they need a
// rebuild.
const BookList<FPrepartionData>& FuturesPrepartionManager::getItemPrepartionMap() {
    if (prepartionDirty != 1 && !resetData) {
        prepartionDirty = 1;
        rebuild<FPrepartionData>(prepartionLists_, prepartionMap, compPrepartionData,
                                 [](const FPrepartionData&) { return true; });
    }
    return prepartionLists_[optionsTab() ? 1 : 0];
}

void FuturesPrepartionManager::clearItemPrepartionData() {
    if (!resetData)
        for (auto& list : prepartionLists_)
            list.clear();
    prepartionMap.clear();
    prepartionDirty = -1;
}

// As in the other books, false is ignored; the end of a parked-order reply lifts the freeze.
void FuturesPrepartionManager::setResetData(bool reset) {
    if (reset) resetData = true;
}

// ---- Session --------------------------------------------------------------------------------

void resetFuturesOrderBooks(bool closed) {
    // Freezes the live books when closed is true. Call it before clearFuturesOrderBooks, which
    // spares only lists that are already frozen. The history books are not frozen here.
    if (!closed) return;
    FuturesPositions::GetInstance().resetData = true;
    FuturesCommissionManager::GetInstance().resetData(true);
    FuturesTradeManager::GetInstance().resetData(true);
    FuturesPrepartionManager::GetInstance().setResetData(true);
}

// Empties the maps of the three live books. Lists frozen by resetFuturesOrderBooks stay readable
// until the next reply ends.
void clearFuturesOrderBooks() {
    FuturesCommissionManager::GetInstance().clearItemCommissionData();
    FuturesTradeManager::GetInstance().clearItemTradeData();
    FuturesPrepartionManager::GetInstance().clearItemPrepartionData();
}

// Names the two trade holders directly, because GetHisInstance would reach only the book of the
// selected tab and leave the other one filled.
void clearFuturesHistoryBooks() {
    HistoryOrders::GetInstance().book.clearItemCommissionData();
    FuturesHistoryTrades::GetInstance().book.clearItemTradeData();
    OptionHistoryTrades::GetInstance().book.clearItemTradeData();
}

}  // namespace quillon
