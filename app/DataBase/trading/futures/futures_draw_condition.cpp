// The futures cache's draw-line condition orders: the chart's lines built from today's book,
// the drawn order waiting for its tap, and the per-instrument locks kept in the preferences.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

bool drawn(const FCommissionData& row) {
    return row.data.IsConditionLine == 1 && !row.finished && row.cancellable;
}

int orderTypeTag(char offsetFlag) {
    return offsetFlag == '1' ? 1 : offsetFlag == '3' ? 2 : 0;
}

}  // namespace

void FuturesCache::addDrawConditionID(const FCommissionData& row, bool isNewOrder) {
    const std::string& id = row.data.OrderID;
    const auto known = [&] {
        return std::find(drawConditionIDs.begin(), drawConditionIDs.end(), id) !=
               drawConditionIDs.end();
    };
    if (drawn(row)) {
        if (!known()) drawConditionIDs.push_back(id);
        if (isNewOrder) newDrawConditionIDs.insert(id);
    }
    // A known line changed (moved, triggered, cancelled): the instrument's charts redraw.
    if (known()) post(topics::kKLineRepaint, row.data.InstrumentID);
}

void FuturesCache::clearDrawCondition() {
    drawConditionIDs.clear();
    newDrawConditionIDs.clear();
}

const std::vector<FutuDrawConditionData>& FuturesCache::getDrawConditionShow(
    const std::string& code, bool rebuild) {
    if (!rebuild) return drawConditionShow;
    std::map<std::string, bool> unlocked;
    for (const FutuDrawConditionData& line : drawConditionShow)
        unlocked[line.strOrderID] = line.isMove;
    // The stored locks of every instrument win over what the lines showed.
    for (const auto& [key, ids] : conditionLockData)
        for (const std::string& id : ids)
            unlocked[id] = false;
    drawConditionShow.clear();
    const FuturesCommissionManager& book = FuturesCommissionManager::GetInstance();
    for (const std::string& id : drawConditionIDs) {
        const FCommissionData* row = book.getCommissionInfoByID(id);
        if (!row || !row->cancellable || row->finished || row->data.InstrumentID != code) continue;
        const OrderRtn& o = row->data;
        FutuDrawConditionData line;
        line.iOrderTypeTag = orderTypeTag(o.OffsetFlag);
        const FuturesPlacement::PriceTypeShow type = FuturesPlacement::getOrderPriceType(o);
        line.iPriceType = type.type;
        line.strPriceType = S().messageByName(type.key).toStdString();
        line.price = o.LimitPrice;
        line.num = static_cast<int>(o.Volume);
        line.isLong = row->isLong;
        line.isMarket = o.OrderPriceType == '1';
        line.isGFD = o.TimeCondition != '5';
        line.conditionPrice = o.StopPrice;
        line.strOrderID = id;
        const auto remembered = unlocked.find(id);
        line.isMove =
            newDrawConditionIDs.contains(id) || remembered == unlocked.end() || remembered->second;
        if (remembered != unlocked.end()) unlocked.erase(remembered);
        newDrawConditionIDs.erase(id);
        drawConditionShow.push_back(std::move(line));
    }
    return drawConditionShow;
}

void FuturesCache::sendConditionOrder(const StockInfo& info, double triggerPrice) {
    const std::optional<FutuDrawConditionData> order = std::exchange(drawConditionData, {});
    if (!order) return;
    const double last = info.tAdvQuote ? info.tAdvQuote->fPrice : NAN;
    // Comparisons with NaN are false, so a missing price falls to "at or below".
    const int kind = triggerPrice >= last ? 0 : 1;
    FuturesPlacement::sendFuturesOrderCondition(
        info.strCode, triggerPrice, kind, order->iOrderTypeTag, order->isGFD, order->isLong,
        order->num, FuturesPlacement::priceTypeCode(order->iPriceType, order->isLong), order->price,
        true);
}

void FuturesCache::saveLockDataByCode(const std::string& codeKey, const std::string& orderId,
                                      bool lock) {
    if (codeKey.empty() || orderId.empty()) return;
    // The next rebuild starts from the shown lines, so they take the new state too.
    for (FutuDrawConditionData& line : drawConditionShow)
        if (line.strOrderID == orderId) line.isMove = !lock;
    std::set<std::string>& ids = conditionLockData[codeKey];
    if (lock)
        ids.insert(orderId);
    else
        ids.erase(orderId);
    if (ids.empty()) {
        conditionLockData.erase(codeKey);
        UserDefault::removeKey(lockKey(codeKey));
        return;
    }
    UserDefault::SetStringListForKey(lockKey(codeKey), {ids.begin(), ids.end()});
}

void FuturesCache::loadLockDataByCode(const std::string& codeKey) {
    if (codeKey.empty()) return;
    if (const auto it = conditionLockData.find(codeKey);
        it != conditionLockData.end() && !it->second.empty())
        return;
    const std::vector<std::string> stored = UserDefault::GetStringListForKey(lockKey(codeKey));
    conditionLockData[codeKey] = {stored.begin(), stored.end()};
}

}  // namespace quillon
