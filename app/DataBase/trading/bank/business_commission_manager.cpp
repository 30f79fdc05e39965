/*
 * Keeps the window's bank orders in four stores, asks for today's orders and takes in the replies.
 * A day store sends its query with its own tag, and the tag that comes with a reply picks the
 * store to fill. Each row is then added, replaced or removed under its order number, and one
 * notice afterwards tells listeners to reload the list. The stores and the latest query tag live
 * together in one singleton, so they share a lifetime.
 */
#include "app/DataBase/trading/bank/business_commission_manager.h"

#include <array>

#include "app/DataBase/trading/bank/bank_support.h"
#include "app/DataBase/trading/bank_records.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

using namespace bank_json;
using namespace bank_support;

// The four stores of a window, by request tag.
struct CommissionStores : engine::Singleton<CommissionStores> {
    // The number given to each store fixes its role for good: initData derives the history flag
    // and trade type from it, and replies are routed by the same numbers.
    BusinessCommissionManager deferred{2};
    BusinessCommissionManager spot{3};
    BusinessCommissionManager spotHistory{7};
    BusinessCommissionManager deferredHistory{6};
    int requestTag = 3;
};

CommissionStores& stores() {
    return CommissionStores::GetInstance();
}

std::string replaced(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

}  // namespace

BusinessCommissionManager::BusinessCommissionManager(int requestTag) : iRequestTag(requestTag) {
    initData();
}

void BusinessCommissionManager::initData() {
    // Tag 6, for example, gives a history store of trade type 2, and tag 3 a day store of trade
    // type 1.
    bHistory = iRequestTag == 6 || iRequestTag == 7;
    iTradeType = iRequestTag == 2 || iRequestTag == 6 ? 2 : 1;
}

BusinessCommissionManager& BusinessCommissionManager::GetInstance() {
    return stores().deferred;
}
BusinessCommissionManager& BusinessCommissionManager::GetSInstance() {
    return stores().spot;
}
BusinessCommissionManager& BusinessCommissionManager::GetHInstance() {
    return stores().spotHistory;
}
// The history pair is named the other way round from the day pair: GetSInstance is the spot store,
// but this one holds deferred orders.
BusinessCommissionManager& BusinessCommissionManager::GetHSInstance() {
    return stores().deferredHistory;
}
// Returns a reference, so an assignment to the call's result changes the value for all four
// stores.
int& BusinessCommissionManager::s_CommissionRequestTag() {
    return stores().requestTag;
}

void BusinessCommissionManager::refreshCommission() {
    if (BusinessManager::GetInstance().iTradeNo != 0 && !bHistory) getCommissionDataNB();
}

void BusinessCommissionManager::getCommissionDataNB() {
    const std::int64_t tradeNo = BusinessManager::GetInstance().iTradeNo;
    // Repeats the checks of refreshCommission because this method is public too. A trade number of
    // 0 means there is no account to ask for.
    if (tradeNo == 0 || bHistory) return;
    s_CommissionRequestTag() = iRequestTag;
    requests().sendDelegateNB(
        IcbcMetalDelegateNB::today(tradeNo, iRequestTag, BusinessManager::getCurDay()));
}

// Takes the history replies and addCommissionJN the day replies; a tag outside a method's own pair
// is ignored.
void BusinessCommissionManager::addCommissionJ(const BankReply& reply, int tag) {
    if (tag == 6) GetHSInstance().addCommission(reply);
    if (tag == 7) GetHInstance().addCommission(reply);
}

void BusinessCommissionManager::addCommissionJN(const BankReply& reply, int tag) {
    if (tag == 2) GetInstance().addCommission(reply);
    if (tag == 3) GetSInstance().addCommission(reply);
}

// Works row by row, so a value of the wrong kind ends the reply there: rows handled earlier keep
// their effect, later ones are not read, and no notice goes out. A null reply or one without the
// list changes nothing and is not announced either.
void BusinessCommissionManager::addCommission(const BankReply& reply) {
    if (!reply) return;
    guarded("addCommission", [&] {
        const Json* list = optList(*reply, "delegation_detail");
        if (!list) return;
        int tag = -1;
        bool removed = false;
        for (const Json& row : *list) {
            // The order number may come as text or as an integer, and "123" and 123 lead to the
            // same key. A missing number or an integer 0 cannot name an order, so the row is
            // skipped.
            const Json* number = find(row, "order_no");
            std::string rowKey;
            if (number && number->is_string()) {
                rowKey = number->get<std::string>();
            } else {
                const std::int64_t orderNo = intOr0(row, "order_no");
                if (orderNo == 0) continue;
                rowKey = std::to_string(orderNo);
            }
            // A row with neither number nor weight withdraws the order; missing values count as 0
            // here. The erase stands first in the expression so that it still runs after an
            // earlier removal.
            if (intOr0(row, "entrust_number") == 0 && intOr0(row, "entrust_weight") == 0) {
                removed = mapCommission.erase(rowKey) > 0 || removed;
                continue;
            }
            // The results are dropped, but the reads still check the kind: a text in "market_id"
            // ends the reply before this row is stored. Without them such a reply would be
            // accepted.
            for (const char* unused : {"trading_type", "market_id", "order_type",
                                       "business_direction", "remnant_weight", "channel_sign"})
                intOr0(row, unused);
            textOrEmpty(row, "ex_order_no");
            textOrEmpty(row, "revocation_time");
            const std::string contract = textOrEmpty(row, "contract_id");
            const std::string declared = reqText(row, "declaretime");
            const std::int64_t price = reqInt(row, "match_price");
            const std::int64_t status = reqInt(row, "status");
            // The clock may come as "09.30.15", while bankChinaMs reads only colons.
            const std::string time = replaced(declared, '.', ':');
            BCommissionData data;
            data.iOrderTime = bankChinaMs(textOrEmpty(row, "trade_date") + " " + time);
            const std::string inserted = textOrEmpty(row, "inser_time");
            // The insert time is optional and an empty one leaves iInsertTime untouched, whereas a
            // declared time that does not parse ends the reply.
            if (!inserted.empty())
                data.iInsertTime = bankChinaMs(textOrEmpty(row, "trade_date") + " " +
                                               replaced(inserted, '.', ':'));
            data.contract_id = contract;
            // The price comes in hundredths, so 45678 becomes 456.78; for a contract whose price
            // unit is 0 it is divided by a further thousand, giving 0.45678.
            data.fPrice = static_cast<double>(price) * 0.01;
            if (BusinessManager::GetInstance().getCodePriceUnit(contract) == 0)
                data.fPrice *= 0.001;
            // The texts are found by position, so a new one must not shift the others. A missing
            // position flag reads as 0 and shows as an opening order.
            data.arrText = {
                contract,
                time,
                TransactionDef::getDoubleString2(data.fPrice, true),
                std::to_string(intOr0(row, "entrust_number")),
                std::to_string(intOr0(row, "remnant_number")),
                (intOr0(row, "position_flag") == 0 ? Own().tickOpen() : Own().tickClose())
                    .toStdString(),
                getOrderStatus(status - 1)};
            // Stored only after all values of the row were read, so a bad row never leaves a
            // half-filled order; an order already under this key is replaced whole.
            mapCommission[rowKey] = std::move(data);
            tag = iRequestTag;
        }
        // arrCommissionShow holds copies, so a removed order could linger in it; added or replaced
        // rows alone do not clear it.
        if (removed) arrCommissionShow.clear();
        // A reply that changed no row is still this store's.
        if (tag == -1) tag = iRequestTag;
        // Sent once after the loop and for the whole list, even when the list was empty.
        postList(topics::kUpdateBOrder, tag);
    });
}

// Takes the status code less one: code 4 arrives as 3 and picks "OrderStatus_PartFilled", while
// code 13 picks the last key, "bOrderStatue_15".
std::string BusinessCommissionManager::getOrderStatus(std::int64_t index) {
    // The text table's keys of the bank's order states, in the order of their codes.
    static constexpr std::array<const char*, 13> kKeys = {
        "bOrderStatue_1", "bOrderStatue_2",  "bOrderStatue_3",  "OrderStatus_PartFilled",
        "bOrderStatue_5", "bOrderStatue_6",  "cancelFailed",    "bOrderStatue_8",
        "bOrderStatue_9", "bOrderStatue_10", "bOrderStatue_11", "bOrderStatue_12",
        "bOrderStatue_15"};
    // Checked before the array is indexed; a code of 0 arrives as -1 and gets the
    // "bOrderStatue_None" text.
    const bool known = index >= 0 && index < static_cast<std::int64_t>(kKeys.size());
    return S()
        .messageByName(known ? kKeys[static_cast<std::size_t>(index)] : "bOrderStatue_None")
        .toStdString();
}

// Posts no notice, so a caller that needs the view refreshed must announce it.
void BusinessCommissionManager::clearCommissionData() {
    mapCommission.clear();
    arrCommissionShow.clear();
}

}  // namespace quillon
