/*
 * Replaces the stored analyses of the bank account with the contents of each reply. The three add
 * methods work alike: a refused reply is ignored, the "result" object is checked, the old lists
 * are emptied and refilled, and kTradingAnalysis is posted with 1 for products, 2 for risk or 3
 * for volume, so listeners know which one changed.
 */
#include "app/DataBase/trading/bank/trade_analysis_data_manger.h"

#include "app/DataBase/trading/bank/bank_support.h"

namespace quillon {
namespace {

using namespace bank_json;
using namespace bank_support;

// Each add method calls this before it clears anything, so a reply without a "result" object keeps
// the previous analysis. The reference points into the reply and lives no longer than it.
const Json& result(const Json& reply) {
    const Json* r = find(reply, "result");
    if (!r || !r->is_object()) throw BadReply("\"result\" is missing");
    return *r;
}
// Turns the null that optList can give into a BadReply, so callers can loop over the result
// directly.
const Json& list(const Json& o, const char* key) {
    const Json* l = optList(o, key);
    if (!l) throw BadReply(std::string("\"") + key + "\" is missing");
    return *l;
}

}  // namespace

void TradeAnalysisDataManger::addRiskData(const BankReply& reply) {
    if (!reply) return;
    guarded("addRiskData", [&] {
        const Json& r = result(*reply);
        arrRisk.clear();
        const Json* pl = find(r, "plRate");
        if (!pl || !pl->is_object()) throw BadReply("\"plRate\" is missing");
        arrRisk.push_back(
            {reqNumber(*pl, "loss"), reqNumber(*pl, "profit"), reqNumber(r, "transRate")});
        post(topics::kTradingAnalysis, 2);
    });
}

void TradeAnalysisDataManger::addProductData(const BankReply& reply) {
    if (!reply) return;
    guarded("addProductData", [&] {
        const Json& r = result(*reply);
        arrProductByNumber.clear();
        arrProductByMoney.clear();
        for (const Json& row : list(r, "byNumber")) {
            const std::int64_t number = reqInt(row, "number");
            optNumber(row, "percent");
            arrProductByNumber.push_back({number, reqText(row, "tradeProduct")});
            iMaxNumber = std::max(iMaxNumber, number);
        }
        // An amount of 12399 is kept as 123, and iMaxMoney is compared in the same whole yuan.
        for (const Json& row : list(r, "byMoney")) {
            // Hundredths of a yuan to whole yuan, toward zero.
            const std::int64_t yuan = reqInt(row, "number") / 100;
            optNumber(row, "percent");
            arrProductByMoney.push_back({yuan, reqText(row, "tradeProduct")});
            iMaxMoney = std::max(iMaxMoney, yuan);
        }
        post(topics::kTradingAnalysis, 1);
    });
}

void TradeAnalysisDataManger::addVolumeData(const BankReply& reply) {
    if (!reply) return;
    guarded("addVolumeData", [&] {
        const Json& r = result(*reply);
        arrVolumeByNumber.clear();
        arrVolumeByMoney.clear();
        for (const Json& row : list(r, "byNumber"))
            arrVolumeByNumber.push_back({reqInt(row, "sum"), reqText(row, "time")});
        for (const Json& row : list(r, "byMoney"))
            arrVolumeByMoney.push_back({reqInt(row, "sum"), reqText(row, "time")});
        post(topics::kTradingAnalysis, 3);
    });
}

// Back to the state before any reply, with both maxima at 0. No topic is posted.
void TradeAnalysisDataManger::clear() {
    arrProductByNumber.clear();
    iMaxNumber = 0;
    arrProductByMoney.clear();
    iMaxMoney = 0;
    arrRisk.clear();
    arrVolumeByNumber.clear();
    arrVolumeByMoney.clear();
}

}  // namespace quillon
