/*
 * Downloads the catalogue's JSON configuration through fetch and applies it to the StockInfo
 * records that getStock finds. updateConfig starts a round of requests and sets the time of the
 * next one, which checkConfigRefresh waits for. The night list is requested only after the main
 * codes have been applied, because it is resolved through the pRealStock links they set. An answer
 * handled here whose status is not 200, or whose body is not a JSON object, leaves the earlier
 * data as it was.
 */
#include <QDateTime>

#include <cctype>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/quotes/tc_point_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/utils.h"

// The catalogue's configuration files: replacement names, main codes, night list, risk tags.
namespace quillon {

namespace {

// getStockListItem compares these names exactly with strNameCN and strShowName; if nothing matches
// it returns null and the list is left unfilled.
constexpr const char* kFutures = "国内期货";
constexpr const char* kMainList = "主力";
constexpr const char* kNightList = "夜盘";
// The pinyin job's answer has been stored once this instrument has its initials.
constexpr const char* kPinyinSign = "600519.SH";

// Exceptions are switched off, so malformed text comes back as a discarded value that callers must
// test for before using it.
StockData::Json parseObject(const std::string& body) {
    return StockData::Json::parse(body, nullptr, false);
}

}  // namespace

// Gives the first 9:00 local time strictly after serverTime, in seconds. At 08:59 that is today's
// 9:00; at 09:00 exactly the hour test already passes, so it is tomorrow's.
std::int64_t StockData::nextConfigTime(std::int64_t serverTime) {
    QDateTime local = QDateTime::fromSecsSinceEpoch(serverTime);
    QDate day = local.date();
    if (local.time().hour() >= 9) day = day.addDays(1);
    return QDateTime(day, QTime(9, 0, 0)).toSecsSinceEpoch();
}

// bForce reaches only updateStockConfig; the other requests are made whatever its value.
void StockData::updateConfig(bool bForce) {
    LogUtils::i("StockData updateConfig");
    // Before the first server time the computer's clock stands in, as on the window's tick.
    std::int64_t now = UserData::GetInstance().getServerTime();
    if (now <= 0) now = Utils::GetTimeStamp();
    // The deadline moves before any answer arrives, so a failed download does not make
    // checkConfigRefresh start another round before the next 9:00.
    iNextConfigTime = nextConfigTime(now);
    updateStockConfig(bForce);
    downloadSzStConfig();
    downloadFutuRecodeFile();
    updateFutuRiskConfig();
    TCPointData::GetInstance().requestProductTable();
}

void StockData::checkConfigRefresh(std::int64_t clock) {
    // Before the load the lists would find no instruments and the day's refresh would be spent.
    if (!bLoaded || iNextConfigTime >= clock) return;
    updateConfig();
}

void StockData::downloadSzStConfig() {
    fetch("updateCodeName", {.repeat = true}, [this](int status, std::vector<std::uint8_t> body) {
        applyCodeNames(status, std::string(body.begin(), body.end()));
    });
}

void StockData::applyCodeNames(int status, const std::string& body) {
    if (status != 200) return;
    const Json document = parseObject(body);
    if (document.is_discarded() || !document.is_object()) {
        LogUtils::e("updateCodeName: not a JSON object");
        return;
    }
    // The original names go back first. A code dropped from the new file thus loses its
    // replacement, and the loop below saves original names rather than earlier replacements.
    for (const auto& [key, name] : mapOldName)
        if (StockInfo* stock = getStock(key)) stock->strName = name;
    mapOldName.clear();
    const auto codes = document.find("codes");
    if (codes == document.end() || !codes->is_array()) return;
    for (const auto& entry : *codes) {
        if (!entry.is_object()) continue;
        const auto code = entry.find("code");
        const auto name = entry.find("name");
        if (code == entry.end() || !code->is_string() || name == entry.end() || !name->is_string())
            continue;
        StockInfo* stock = getStock(code->get<std::string>());
        if (!stock) continue;
        // A key listed twice keeps the file's name as the one to restore.
        mapOldName.emplace(stock->strCodeMarket, stock->strName);
        stock->strName = name->get<std::string>();
    }
}

void StockData::downloadFutuRecodeFile() {
    fetch("FutuRecode", {.repeat = true}, [this](int status, std::vector<std::uint8_t> body) {
        if (status == 200) parseFutuMainCode(body);
    });
}

// Returns false, with the old links and lists untouched, unless the body holds a non-empty
// "mcodes" array. All checks come before the reset for that reason.
bool StockData::parseFutuMainCode(std::span<const std::uint8_t> body) {
    if (body.empty() || !bLoaded) return false;
    const Json document = Json::parse(body.begin(), body.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        if (document.is_discarded()) LogUtils::e("FutuRecode: not JSON");
        return false;
    }
    const auto codes = document.find("mcodes");
    if (codes == document.end() || !codes->is_array() || codes->empty()) return false;
    // The new file replaces the whole mapping: without this reset, a contract that is no longer
    // the main one would keep its flag.
    for (StockInfo* stock : vtStockOrder_) {
        stock->pRealStock = nullptr;
        stock->isMain = false;
        for (StockInfo* twin : stock->vtSameKey)
            twin->isMain = false;
    }
    StockListItem* mainList = getStockListItem(kFutures, kMainList);
    if (mainList) mainList->vtStock.clear();
    for (const auto& entry : *codes) {
        if (!entry.is_object()) continue;
        const auto mcode = entry.find("mcode");
        const auto recode = entry.find("re_code");
        if (mcode == entry.end() || !mcode->is_string() || recode == entry.end() ||
            !recode->is_string())
            continue;
        StockInfo* main = getStock(mcode->get<std::string>());
        StockInfo* real = getStock(recode->get<std::string>());
        if (!main || !real) continue;
        // The link runs from the main code to the actual contract, while the flag and the list
        // entry go to the contract itself. Its vtSameKey records carry the same flag.
        main->pRealStock = real;
        real->isMain = true;
        for (StockInfo* twin : real->vtSameKey)
            twin->isMain = true;
        if (mainList) mainList->vtStock.push_back(real);
    }
    // addOption builds iSortValue from isMain and from the month at the end of strJianPin, so it
    // has to run after the flags are set. Without initials the month would count as 0.
    if (const StockInfo* sign = getStock(kPinyinSign); sign && !sign->strJianPin.empty())
        addOption();
    post(topics::kFinishFutuRecodeList);
    downloadFutuNightFile();
    return true;
}

void StockData::downloadFutuNightFile() {
    fetch("FutuNight", {.repeat = true}, [this](int status, std::vector<std::uint8_t> body) {
        if (status == 200) parseFutuNight(std::string(body.begin(), body.end()));
    });
}

// True means the body held a non-empty "codes" array, even if the night list does not exist or no
// code could be resolved.
bool StockData::parseFutuNight(const std::string& body) {
    if (body.empty() || !bLoaded) return false;
    const Json document = parseObject(body);
    if (document.is_discarded() || !document.is_object()) {
        if (document.is_discarded()) LogUtils::e("FutuNight: not JSON");
        return false;
    }
    const auto codes = document.find("codes");
    if (codes == document.end() || !codes->is_array() || codes->empty()) return false;
    StockListItem* nightList = getStockListItem(kFutures, kNightList);
    if (nightList) {
        nightList->vtStock.clear();
        for (const auto& code : *codes) {
            if (!code.is_string() || code.get_ref<const std::string&>().empty()) continue;
            const StockInfo* main = getStock(code.get<std::string>());
            // The file names main codes, but the list receives the contracts behind them; a code
            // without a pRealStock link is left out.
            if (main && main->pRealStock) nightList->vtStock.push_back(main->pRealStock);
        }
    }
    // The simulated-trading picker list is rebuilt from the new list at its next use once that
    // cache exists.
    return true;
}

void StockData::updateFutuRiskConfig() {
    fetch("futuTip", {}, [this](int status, std::vector<std::uint8_t> body) {
        applyFutuTip(status, std::string(body.begin(), body.end()));
    });
}

void StockData::applyFutuTip(int status, const std::string& body) {
    if (status != 200) return;
    const Json document = parseObject(body);
    if (document.is_discarded() || !document.is_object()) {
        LogUtils::e("futuTip: not a JSON object");
        return;
    }
    // Cleared only once the document has parsed, so a bad answer keeps the previous tags.
    mapFutuTip.clear();
    // The exchange name is not used: tags from every list share one map, and a uid that occurs
    // again takes the tag read last.
    for (const auto& [exchange, list] : document.items()) {
        if (!list.is_array()) continue;
        for (const auto& tip : list) {
            if (!tip.is_object()) continue;
            const auto uid = tip.find("uid");
            const auto tag = tip.find("tag");
            if (uid == tip.end() || !uid->is_string() || tag == tip.end() ||
                !tag->is_number_integer())
                continue;
            mapFutuTip[uid->get<std::string>()] = tag->get<std::int64_t>();
        }
    }
}

// Only the looked-up code is upper-cased, so "600519.sh" searches for "600519.SH"; the stored uids
// stay as the file wrote them. An empty result means no tag is known, which differs from a tag of
// 0.
std::optional<std::int64_t> StockData::getFutuTip(const std::string& code) const {
    std::string key = code;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = mapFutuTip.find(key);
    if (it == mapFutuTip.end()) return std::nullopt;
    return it->second;
}

}  // namespace quillon
