/*
 * Turns the bank's trade-history pages and the chart's order points into records keyed by match
 * number, held in two shared stores tagged 5 and 4. A page row goes into both maps of its store,
 * an order point into mapAllHistory alone, which the chart lookups read. Static methods pick the
 * store, by an order type of 2 or by tag, and member methods work on that one. Markers hear of
 * page rows one by one and of order points in batches.
 */
#include "app/DataBase/trading/bank/business_history.h"

#include <fmt/format.h>

#include "app/DataBase/trading/bank/bank_support.h"
#include "app/DataBase/trading/bank_records.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using namespace bank_json;
using namespace bank_support;

// The tags are compared as plain numbers in findTrade and addHistoryDataJNew, so a change here has
// to be made there too.
struct HistoryStores : engine::Singleton<HistoryStores> {
    BusinessHistory trades{5};
    BusinessHistory deferredTrades{4};
};

std::string replaced(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

// The marker port is optional: with none installed the notice is dropped and the records stay
// stored.
void toMarkers(int storeTag, const std::vector<std::string>& matchNos, bool isArr) {
    if (auto* markers = engine::PortRegistry::current().optional<BankTradeMarkers>())
        markers->onUpdateKlineOrder(storeTag, matchNos, isArr);
}

// The times and price of a trade from its match date and time and its order date.
void stamp(BHistoryData& d, std::int64_t hundredths) {
    // Needs the dates, time, contract and direction already set in d. A match time of "09.30.15"
    // becomes "09:30:15", and that same time is joined to the order date for timeStampByInser.
    const std::string time = replaced(d.strMatchTime, '.', ':');
    d.timeStamp = bankChinaMs(d.strMatchDate + " " + time);
    if (!d.strOrderDate.empty()) d.timeStampByInser = bankChinaMs(d.strOrderDate + " " + time);
    d.fPrice = static_cast<double>(hundredths) * 0.01;
    // 560000 hundredths make a price of 5600; for a contract whose price unit is 0 a further
    // division by a thousand gives 5.6.
    if (BusinessManager::GetInstance().getCodePriceUnit(d.contract_id) == 0) d.fPrice *= 0.001;
    d.bBuy = d.iDirection == 1;
}

std::string weightText(double value) {
    // Values within a millionth of zero become a bare "0", which also keeps a tiny negative from
    // being formatted as "-0.000000".
    if (value > -0.000001 && value < 0.000001) return "0";
    return TransactionDef::changeDoubleString(fmt::format("{:.6f}", value));
}

}  // namespace

BusinessHistory& BusinessHistory::GetInstance() {
    return HistoryStores::GetInstance().trades;
}
BusinessHistory& BusinessHistory::GetDInstance() {
    return HistoryStores::GetInstance().deferredTrades;
}

void BusinessHistory::addHistoryDataJNew(const BankReply& reply) {
    if (!reply) return;
    guarded("addHistoryDataJNew", [&] {
        const Json& page = *reply;
        for (const char* number : {"pageNum", "pages", "pageSize"})
            intOr0(page, number);
        const Json* last = find(page, "isLastPage");
        if (!last || !last->is_boolean()) throw BadReply("\"isLastPage\" is not a boolean");
        if (const Json* first = find(page, "isFirstPage"); first && !first->is_boolean())
            throw BadReply("\"isFirstPage\" is not a boolean");
        const Json* list = optList(page, "list");
        if (!list) return;
        BusinessHistory& trades = GetInstance();
        BusinessHistory& deferred = GetDInstance();
        int lastTag = -1;
        for (const Json& row : *list) {
            const std::int64_t orderNo = intOr0(row, "orderNo");
            if (orderNo == 0) continue;
            for (const char* unused :
                 {"tradingType", "icbcCloseFlag", "transactionFee", "basicMarginRate"})
                intOr0(row, unused);
            BHistoryData d;
            d.iDirection = intOr0(row, "businessDirection");
            d.contract_id = textOrEmpty(row, "contractId");
            d.strOrderDate = reqText(row, "realMatchData");
            d.strMatchDate = reqText(row, "matchDate");
            d.strMatchTime = reqText(row, "matchTime");
            d.iMatchHand = intOr0(row, "matchHand");
            d.iAmount = reqInt(row, "amount");
            d.iPositionFlag = intOr0(row, "positionFlag");
            d.strMatchNo = textOrEmpty(row, "matchNo");
            // The quantity counts billionths of the unit shown: 1500000000 gives 1.5 in the weight
            // text below.
            const std::int64_t quantity = reqInt(row, "matchQuantity");
            // Has to come before arrText is built, because the price text is made from the fPrice
            // set here.
            stamp(d, reqInt(row, "matchPrice"));
            // The match date shows as the bank sent it.
            d.arrText = {
                d.contract_id,
                std::to_string(orderNo),
                weightText(static_cast<double>(quantity) * 0.000000001),
                TransactionDef::getDoubleString2(d.fPrice, true),
                TransactionDef::getDoubleString2(static_cast<double>(d.iAmount) * 0.01, true),
                replaced(d.strMatchTime, '.', ':'),
                d.strMatchDate,
                (d.iPositionFlag == 0   ? Own().tickOpen()
                 : d.iPositionFlag == 9 ? S().drawOther()
                                        : Own().tickClose())
                    .toStdString()};
            BusinessHistory& store = intOr0(row, "orderType") == 2 ? deferred : trades;
            lastTag = store.addHistoryData(d);
        }
        // lastTag names the store of the last row kept. 4 announces the deferred store alone, 5
        // the trades store alone; if every row was skipped it is still -1, both tests pass and
        // both are announced.
        if (lastTag != 5) deferred.dispatchHistoryEve();
        if (lastTag != 4) trades.dispatchHistoryEve();
    });
}

// A record without a match number is neither stored nor marked, yet the tag is still returned. A
// known match number overwrites its record, so reading a page twice adds no duplicates.
int BusinessHistory::addHistoryData(const BHistoryData& record) {
    if (record.strMatchNo.empty()) return iHistoryTag;
    mapHistory[record.strMatchNo] = record;
    mapAllHistory[record.strMatchNo] = record;
    toMarkers(iHistoryTag, {record.strMatchNo}, false);
    return iHistoryTag;
}

void BusinessHistory::dispatchHistoryEve() {
    postList(topics::kUpdateBOrder, iHistoryTag);
}

// Stops at the first store with a match, so out never mixes the two. Records come in string order
// of match number, "10" before "9". The pointers lead into map nodes: later insertions keep them
// valid, clearHistoryAllData does not.
int BusinessHistory::getStockOrder(const std::string& code, std::vector<const BHistoryData*>& out) {
    out.clear();
    for (BusinessHistory* store : {&GetInstance(), &GetDInstance()}) {
        for (const auto& [number, record] : store->mapAllHistory)
            if (record.contract_id == code) out.push_back(&record);
        if (!out.empty()) break;
    }
    return static_cast<int>(out.size());
}

// Any tag but 4 selects the tag-5 store. An unknown number gives null; other pointers end with
// their map entry.
const BHistoryData* BusinessHistory::findTrade(int storeTag, const std::string& matchNo) {
    BusinessHistory& store = storeTag == 4 ? GetDInstance() : GetInstance();
    const auto it = store.mapAllHistory.find(matchNo);
    return it == store.mapAllHistory.end() ? nullptr : &it->second;
}

void BusinessHistory::getOrderPointData(const std::string& code, const std::string& firstDay,
                                        const std::string& lastDay) {
    IcbcMetalOrderPoint query;
    query.iClientID = BusinessManager::GetInstance().iTradeNo;
    query.strStartDay = firstDay;
    query.strEndDay = lastDay;
    query.strCode = code;
    requests().sendOrderPoint(query);
}

void BusinessHistory::addOrderPointDataJ(const BankReply& list) {
    if (!list || !list->is_array() || list->empty()) return;
    guarded("addOrderPointDataJ", [&] {
        bool deferredTaken = false;
        bool tradesTaken = false;
        for (const Json& entry : *list) {
            const std::string matchNo = textOrEmpty(entry, "f");
            if (matchNo.empty()) continue;
            BHistoryData d;
            d.iAmount = intOr0(entry, "a");
            d.iDirection = intOr0(entry, "b");
            d.contract_id = textOrEmpty(entry, "c");
            d.strMatchDate = reqText(entry, "d");
            d.iMatchHand = intOr0(entry, "e");
            d.strMatchNo = matchNo;
            d.strMatchTime = reqText(entry, "g");
            d.strOrderDate = reqText(entry, "h");
            d.iPositionFlag = intOr0(entry, "i");
            const std::int64_t type = intOr0(entry, "j");
            stamp(d, reqInt(entry, "k"));
            BusinessHistory& store = type == 2 ? GetDInstance() : GetInstance();
            // Replaces a record that a history page left under this number, but only in this map;
            // the copy in mapHistory keeps its display texts.
            store.mapAllHistory[matchNo] = std::move(d);
            store.arrPointUpdate.push_back(matchNo);
            (type == 2 ? deferredTaken : tradesTaken) = true;
        }
        // Each store that took entries is announced; a reply that stored none announces the
        // tag-5 store's empty list.
        if (deferredTaken) GetDInstance().setOrderPointDataUpdate();
        if (tradesTaken || !deferredTaken) GetInstance().setOrderPointDataUpdate();
    });
}

// The list is swapped out before the markers are called, so numbers added during that call wait
// for the next notice.
void BusinessHistory::setOrderPointDataUpdate() {
    std::vector<std::string> taken;
    taken.swap(arrPointUpdate);
    toMarkers(iHistoryTag, taken, true);
}

// mapAllHistory stays, so getStockOrder and findTrade still find the trades.
void BusinessHistory::clearHistoryDataV() {
    mapHistory.clear();
    arrHistoryShow.clear();
}

void BusinessHistory::clearHistoryAllData() {
    clearHistoryDataV();
    mapAllHistory.clear();
    arrPointUpdate.clear();
}

}  // namespace quillon
