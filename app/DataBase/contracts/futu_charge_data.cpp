/*
 * Looks up a product's margin rate and multiplier in a table downloaded on demand and then held in
 * memory. Questions that arrive before the table queue in waiting_, and the first of them starts
 * the one download that serves them all. Its reply empties the queue, fills table_ and answers
 * each queued code. Rows and questions both go through productKey, so contracts of one product
 * meet at the same entry.
 */
#include "app/DataBase/contracts/futu_charge_data.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

std::optional<double> numberOf(const nlohmann::json& item, const char* key) {
    const auto it = item.find(key);
    if (it == item.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        try {
            // stod reads a leading number, so "8%" gives 8; text without one, or a number out of
            // range, throws and counts as absent.
            return std::stod(it->get<std::string>());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string FutuChargeData::productKey(std::string_view code) {
    std::string key;
    for (const char c : code) {
        if (c == '.') break;
        if (std::isdigit(static_cast<unsigned char>(c))) continue;
        key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return key;
}

std::optional<std::map<std::string, FutuChargeData::Entry>> FutuChargeData::decode(
    std::string_view body) {
    const nlohmann::json outer = nlohmann::json::parse(body, nullptr, false);
    if (outer.is_discarded()) return std::nullopt;
    // A body may be the table itself or a JSON string holding its text. A failed inner parse gives
    // a discarded value, which the object check turns away.
    const nlohmann::json table =
        outer.is_string() ? nlohmann::json::parse(outer.get<std::string>(), nullptr, false) : outer;
    if (!table.is_object()) return std::nullopt;
    const auto list = table.find("mcodes");
    if (list == table.end() || !list->is_array()) return std::nullopt;
    std::map<std::string, Entry> entries;
    for (const auto& item : *list) {
        // The contains test must come first: operator[] on a const object requires the key to
        // exist.
        if (!item.is_object() || !item.contains("mcode") || !item["mcode"].is_string()) continue;
        // When several rows reduce to one product, the last one stands.
        entries[productKey(item["mcode"].get<std::string>())] =
            Entry{numberOf(item, "futuresmargin"), numberOf(item, "contrier")};
    }
    return entries;
}

void FutuChargeData::getFutuChargeData(const std::string& strCodeMarket) {
    if (!table_.empty()) {
        answer(strCodeMarket);
        return;
    }
    waiting_.push_back(strCodeMarket);
    // A non-empty queue doubles as the "download running" mark.
    if (waiting_.size() > 1) return;  // the download is on its way
    const std::string url = Config::GetInstance().getString(kUrlKey);
    if (url.empty()) {
        // A code left in the queue would make later questions wait for a download that never
        // started.
        waiting_.clear();
        LogUtils::e("futures margins: no address under \"futuCharge\"");
        return;
    }
    DataHttp::GetInstance().send({.method = DataRequest::Method::get, .url = url}, alive_,
                                 [this](int status, std::vector<std::uint8_t> body) {
                                     // Emptied before any of the returns below, so after a bad
                                     // reply the next question can start a new download.
                                     auto asked = std::move(waiting_);
                                     waiting_.clear();
                                     if (status != 200) return;
                                     auto table = decode(DataHttp::textOf(body));
                                     if (!table) {
                                         LogUtils::e("futures margins: the table does not read");
                                         return;
                                     }
                                     table_ = std::move(*table);
                                     if (table_.empty()) return;
                                     for (const std::string& code : asked)
                                         answer(code);
                                 });
}

void FutuChargeData::answer(const std::string& strCodeMarket) const {
    // An unknown product is still answered, with found left unset by this code and no figures.
    topics::FutuChargeAnswer reply{.strCodeMarket = strCodeMarket};
    if (const auto it = table_.find(productKey(strCodeMarket)); it != table_.end()) {
        reply.found = true;
        reply.margin = it->second.margin;
        reply.contrier = it->second.contrier;
    }
    post(topics::kContractData, reply);
}

}  // namespace quillon
