/*
 * Keeps the symbol search's lists as pointers to instruments and mirrors the two user lists in the
 * preferences as plain codes. The hot list is rebuilt from the service's JSON; each change of a
 * user list writes that whole list back. The preference keys are worked out at every call from the
 * current user id, so the lists have to be loaded again after a change of user, before anything is
 * added. Otherwise the former user's entries would be stored under the new key.
 */
#include "app/DataBase/catalogue/hot_search_data.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"

namespace quillon {
namespace {

using StockList = std::vector<StockInfo*>;

// The window's hot list takes the reply where it arrives.
class HotListReader : public HotSearchReader {
  public:
    void hotSearchReceived(const std::string& body) override {
        HotSearchData::GetInstance().updateData(body);
    }
};

// Instruments are compared by strCodeMarket, not by address, so two objects with the same code
// count as one.
bool holds(const StockList& list, const StockInfo& stock) {
    return std::any_of(list.begin(), list.end(),
                       [&](const StockInfo* s) { return s->strCodeMarket == stock.strCodeMarket; });
}

void removeFrom(StockList& list, const StockInfo& stock) {
    std::erase_if(list,
                  [&](const StockInfo* s) { return s->strCodeMarket == stock.strCodeMarket; });
}

// Replaces the whole stored list; an empty list overwrites the former entries, which is how
// clearRecord() takes effect.
void store(const std::string& key, const StockList& list) {
    std::vector<std::string> codes;
    codes.reserve(list.size());
    for (const StockInfo* stock : list)
        codes.push_back(stock->strCodeMarket);
    UserDefault::SetStringListForKey(key, codes);
}

// The known instruments of a stored list, in stored order, without repeats.
StockList load(const std::string& key) {
    StockList list;
    const StockData& catalogue = StockData::GetInstance();
    for (const std::string& code : UserDefault::GetStringListForKey(key)) {
        StockInfo* stock = catalogue.getStock(code);
        // A code the catalogue does not know is left out here and also disappears from the
        // preferences at the next store().
        if (stock && !holds(list, *stock)) list.push_back(stock);
    }
    return list;
}

}  // namespace

std::string HotSearchData::historyKey() {
    return UserData::GetInstance().getStrUserID() + kHistorySuffix;
}

std::string HotSearchData::searchRecordKey() {
    return UserData::GetInstance().getStrUserID() + kSearchRecordSuffix;
}

void HotSearchData::updateData(const std::string& replyText) {
    // Without exceptions a malformed text gives a discarded value, which is no object and so ends
    // in the error branch below.
    const auto reply = nlohmann::json::parse(replyText, nullptr, /*allow_exceptions=*/false);
    const auto data = reply.is_object() ? reply.find("data") : reply.end();
    if (!reply.is_object() || data == reply.end() || !data->is_array()) {
        LogUtils::e("hot search: the reply holds no list; the hot list stays");
        return;
    }
    // Cleared only after the shape was checked, so a bad body keeps the former list, while a valid
    // empty array empties it.
    vtHotSearch.clear();
    const StockData& catalogue = StockData::GetInstance();
    for (const auto& item : *data) {
        if (!item.is_object()) continue;
        const auto code = item.find("code");
        const auto exchange = item.find("exchange");
        if (code == item.end() || exchange == item.end() || !code->is_string() ||
            !exchange->is_string())
            continue;
        // The catalogue key is code, dot, exchange: "rb2605" and "SHF" give "rb2605.SHF".
        StockInfo* stock =
            catalogue.getStock(code->get<std::string>() + "." + exchange->get<std::string>());
        if (stock && !holds(vtHotSearch, *stock)) vtHotSearch.push_back(stock);
    }
}

void HotSearchData::addHistory(StockInfo& stock) {
    // Removed before it is inserted, so reopening an instrument moves it to the front instead of
    // repeating it. The list keeps the address, so the instrument must outlive it.
    removeFrom(vtHistory, stock);
    vtHistory.insert(vtHistory.begin(), &stock);
    // The oldest entry is last: with 50 held, a new one makes 51 and the resize cuts the former
    // last.
    if (vtHistory.size() > kMaxHistory) vtHistory.resize(kMaxHistory);
    store(historyKey(), vtHistory);
    post(topics::kHistoryChange);
}

void HotSearchData::addSearchRecord(StockInfo& stock) {
    removeFrom(vtSearchRecord, stock);
    vtSearchRecord.push_back(&stock);
    // Here the oldest is first: with 9 records the range from begin to end - 8 holds just the
    // first one.
    if (vtSearchRecord.size() > kMaxSearchRecord)
        vtSearchRecord.erase(vtSearchRecord.begin(),
                             vtSearchRecord.end() - static_cast<std::ptrdiff_t>(kMaxSearchRecord));
    store(searchRecordKey(), vtSearchRecord);
}

void HotSearchData::clearRecord() {
    vtSearchRecord.clear();
    store(searchRecordKey(), vtSearchRecord);
}

void HotSearchData::loadHistoryFromLocal() {
    vtHistory = load(historyKey());
}

void HotSearchData::loadRecordFromLocal() {
    vtSearchRecord = load(searchRecordKey());
}

std::shared_ptr<HotSearchReader> HotSearchData::reader() {
    return std::make_shared<HotListReader>();
}

}  // namespace quillon
