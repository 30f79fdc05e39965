/*
 * Keeps the alert list in step with the gateway's messages and the catalogue's load. Alerts given
 * to addWarnData too early go to vtPending_, and onFinishSymbolList later passes them through the
 * same method, which filters them and merges them into vtWarn_. Fired alerts skip that wait and go
 * straight into the list. Edits are made on copies.
 */
#include "app/DataBase/alerts/warn_data.h"

#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/NetModule/events/notify_center.h"

namespace quillon {

WarnData::WarnData() {
    symbolsReady_ = observe(topics::kFinishSymbolList, [this] { onFinishSymbolList(); });
}

void WarnData::addWarnData(std::shared_ptr<STWarn> warn) {
    if (!warn) return;
    StockData& stocks = StockData::GetInstance();
    if (!stocks.bLoaded) {
        vtPending_.push_back(std::move(warn));
        return;
    }
    if (!stocks.getStock(warn->strCodeMarket)) return;
    // The id alone does not match here: an alert with the same id under another code key is
    // appended beside the held one.
    for (auto& held : vtWarn_) {
        if (held->strCodeMarket == warn->strCodeMarket && held->iWarnID == warn->iWarnID) {
            held = std::move(warn);
            return;
        }
    }
    vtWarn_.push_back(std::move(warn));
}

void WarnData::triggerWarning(std::shared_ptr<STWarn> warn) {
    if (!warn) return;
    const auto it = std::find_if(vtWarn_.begin(), vtWarn_.end(),
                                 [&](const auto& held) { return held->iWarnID == warn->iWarnID; });
    // Stored before the catalogue check, so a fired alert of an unknown instrument is kept but not
    // announced.
    if (it != vtWarn_.end())
        *it = warn;
    else
        vtWarn_.push_back(warn);
    if (!StockData::GetInstance().getStock(warn->strCodeMarket)) return;
    post(topics::kWarnChange);
    post(topics::kTriggerWarn, warn);
}

void WarnData::removeWarnByID(std::int64_t id) {
    const auto hasId = [id](const auto& held) { return held->iWarnID == id; };
    std::erase_if(vtWarn_, hasId);
    // A delete that overtakes the catalogue's load must not come back with it.
    std::erase_if(vtPending_, hasId);
    post(topics::kWarnChange);
}

void WarnData::clear() {
    vtWarn_.clear();
    // The waiting alerts are part of the list: a clear or a new list replaces them too.
    vtPending_.clear();
}

std::shared_ptr<STWarn> WarnData::getWarnByID(std::int64_t id) const {
    for (const auto& held : vtWarn_) {
        if (held->iWarnID == id) return held;
    }
    return nullptr;
}

std::shared_ptr<STWarn> WarnData::changePriceByWarnID(std::int64_t id, double currentPrice,
                                                      double value,
                                                      std::optional<std::int64_t> iWarnTime,
                                                      std::optional<WarnType> type) {
    const std::shared_ptr<STWarn> stored = getWarnByID(id);
    if (!stored) return nullptr;
    // The stored object is shared with callers of getWarnByID and list, so an edit in place would
    // show there at once.
    auto warn = std::make_shared<STWarn>(*stored);
    // A value equal to the current price makes a fall alert: at a current price of 10.5, 10.6 is a
    // rise and 10.5 a fall.
    warn->setEType(
        type.value_or(value > currentPrice ? WarnType::eWarnType_more : WarnType::eWarnType_less));
    if (warn->isTime()) {
        // The repetition count.
        warn->iWarnValue = static_cast<std::int64_t>(std::trunc(value));
        warn->fPrice = 0;
    } else {
        warn->iWarnValue = STWarn::priceToValue(value);
        warn->fPrice = value;
    }
    // Without a time the copy gets 0, not the stored alert's time.
    warn->iWarnTime = iWarnTime.value_or(0);
    return warn;
}

void WarnData::noteFullList(std::int64_t largestId) {
    serverMaxId_ = largestId;
    ++fullLists_;
}

std::int64_t WarnData::nextWarnID() const {
    // With a server maximum of 12 and held ids 9 and 15 the answer is 16; with nothing known it is
    // 1.
    std::int64_t largest = serverMaxId_;
    for (const auto& held : vtWarn_)
        largest = std::max(largest, held->iWarnID);
    for (const auto& held : vtPending_)
        largest = std::max(largest, held->iWarnID);
    return largest + 1;
}

std::vector<std::shared_ptr<STWarn>> WarnData::getWarnListByCode(
    const std::string& strCodeMarket) const {
    std::vector<std::shared_ptr<STWarn>> open;
    for (const auto& held : vtWarn_) {
        if (held->strCodeMarket == strCodeMarket && held->iWarnCount == 0) open.push_back(held);
    }
    return open;
}

void WarnData::onFinishSymbolList() {
    // Moved out first, because addWarnData appends to vtPending_ again while the catalogue is not
    // marked as loaded, and a loop over the member would then run on a vector that grows under it.
    auto waiting = std::move(vtPending_);
    vtPending_.clear();
    for (auto& warn : waiting)
        addWarnData(std::move(warn));
}

}  // namespace quillon
