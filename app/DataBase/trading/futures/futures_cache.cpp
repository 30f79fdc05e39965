/*
 * Builds the futures broker catalogue from two downloaded JSON files and answers the login
 * screen's lookups from it. getFutuAConfig starts both downloads; the answers go to applyConfig,
 * which hands sections to resetFutuData, and to applyBankList. The results are split between this
 * cache and FuturesManager. While brokerConfig is empty, a lookup of a name or icon starts the
 * download itself and answers from two small built-in tables. The password notices at the end
 * share the one-shot flag isShowPswErr.
 */
#include "app/DataBase/trading/futures/futures_cache.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = FuturesCache::Json;

struct BuiltIn {
    const char* id;
    const char* name;
    const char* icon;
};
// Until the configuration arrives: the production brokers, then those of the test servers.
constexpr BuiltIn kBrokers[] = {{"4500", "国投安信", "img/futu_icon_0.png"},
                                {"7090", "国泰君安", "img/futu_icon_1.png"}};
constexpr BuiltIn kBrokersDebug[] = {{"4580", "国投安信", "img/futu_icon_0.png"},
                                     {"2071", "国泰君安", "img/futu_icon_1.png"}};

// Both tables are walked with the fixed length 2, so they must keep exactly two entries: a third
// would not be found, and with one the loop would read past the end. nullptr means the id is in
// neither table.
const BuiltIn* builtIn(const std::string& id) {
    for (const auto* table : {std::begin(kBrokers), std::begin(kBrokersDebug)})
        for (const BuiltIn* b = table; b != table + 2; ++b)
            if (id == b->id) return b;
    return nullptr;
}

bool debugServers() {
    return GlobalStartup::isDebugServer();
}

// A missing key and a value of another type both give the fallback, so a sorttag written as the
// number 3 reads as "0". An empty string is returned as it stands.
std::string textOr(const Json& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

int msgType(const Json& broker) {
    const auto it = broker.find("msgtype");
    if (it == broker.end()) return 7;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        int value = 7;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // The end test refuses half-read text: "12" gives 12, while "12a" stops at the letter and
        // falls through to 7.
        if (ec == std::errc{} && end == s.data() + s.size()) return value;
    }
    return 7;
}

// A sort tag as a number; a tag that is no number sorts as 0.
long long sortNumber(const std::string& tag) {
    // from_chars takes no leading blank or plus sign, so "12" gives 12 but " 12" and "+12" give 0,
    // as does a number too large for long long.
    long long value = 0;
    const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), value);
    return ec == std::errc{} && end == tag.data() + tag.size() ? value : 0;
}

// The body of a 200 answer; none for any other outcome.
void get(const char* key, std::function<void(std::optional<std::string_view>)> done) {
    // Without a transport or an address, done runs before get returns. The key is kept as a bare
    // pointer until the answer comes, so it must be a string literal or live as long.
    HttpTransport* http = engine::PortRegistry::current().optional<HttpTransport>();
    const std::string url = Config::GetInstance().getString(key);
    if (!http || url.empty()) return done(std::nullopt);
    HttpTransport::Request request;
    request.url = url;
    http->request(std::move(request))
        .then([key, done = std::move(done)](const engine::Result<HttpTransport::Answer>& r) {
            if (!r.ok() || r->status != 200) {
                LogUtils::e(std::string("futures configuration: ") + key + " not loaded");
                return done(std::nullopt);
            }
            // The view points into the answer's body, so done must finish with the text or copy it
            // before returning.
            done(std::string_view(reinterpret_cast<const char*>(r->body.data()), r->body.size()));
        });
}

}  // namespace

void FuturesCache::getFutuAConfig() {
    if (downloading_) return;
    // Set before the request, because get can call back before it returns; set afterwards, the
    // flag would stay true and block later downloads.
    downloading_ = true;
    get("futureTraConfig", [](std::optional<std::string_view> body) {
        FuturesCache& cache = FuturesCache::GetInstance();
        cache.downloading_ = false;
        if (body) cache.applyConfig(*body, debugServers());
    });
    get("bank_not_passwd", [](std::optional<std::string_view> body) {
        if (body) FuturesCache::GetInstance().applyBankList(*body);
    });
}

bool FuturesCache::applyConfig(std::string_view text, bool debug) {
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so leaves by the same branch as a wrong top level.
    const Json config = Json::parse(text, nullptr, false);
    if (!config.is_object()) {
        LogUtils::e("futures configuration: not a JSON object");
        return false;
    }
    const char* real = debug ? "sim" : "trade";
    const char* simulated = debug ? "simTest" : "simPrd";
    if (const auto it = config.find(real); it != config.end() && it->is_object())
        resetFutuData(*it);
    // The simulated section comes second, so a broker listed in both keeps its row from here. The
    // ids held so far are dropped only when this section exists; otherwise the set stays as it
    // was.
    if (const auto it = config.find(simulated); it != config.end() && it->is_object()) {
        arrSimFutuBrokeID.clear();
        resetFutuData(*it, true);
    }
    // Covers a login that finished before the configuration arrived, when the broker may not yet
    // have been known as simulated. The mode is raised here and not lowered.
    FuturesManager& manager = FuturesManager::GetInstance();
    if (manager.futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn &&
        isSimBroker(manager.brokerID))
        manager.setIsSimulated(true);
    post(topics::kFutuSimApplyAccout, std::string{});
    return true;
}

void FuturesCache::applyBankList(std::string_view text) {
    const Json list = Json::parse(text, nullptr, false);
    if (!list.is_object() || !list.contains("bankList") || !list["bankList"].is_array()) return;
    for (const Json& bank : list["bankList"])
        if (bank.is_object()) arrBankId2NoPsw.insert(textOr(bank, "bankID", {}));
    // Rows without a bankID all entered the set as one empty string, so a single erase removes
    // them. Ids from earlier lists stay, as the set is not cleared.
    arrBankId2NoPsw.erase(std::string{});
}

// Merges a section into what is known: a broker seen again has its row and settings overwritten,
// and earlier brokers and blocks remain. The blocks are read first, so a section without a brokers
// array still blocks.
void FuturesCache::resetFutuData(const Json& section, bool isSim) {
    if (const auto it = section.find("block"); it != section.end() && it->is_array())
        for (const Json& id : *it)
            if (id.is_string()) blockedBrokers[id.get<std::string>()] = true;
    const auto brokers = section.find("brokers");
    if (brokers == section.end() || !brokers->is_array()) return;
    FuturesManager& manager = FuturesManager::GetInstance();
    std::map<std::string, int> types;
    const std::string contact = Config::GetInstance().getString("ContactPhone");
    for (const Json& broker : *brokers) {
        if (!broker.is_object()) continue;
        const std::string id = textOr(broker, "brokerid", {});
        if (id.empty()) continue;
        if (isSim) arrSimFutuBrokeID.insert(id);
        brokerConfig[id] = broker;
        manager.brokerAlgoType[id] = textOr(broker, "algotype", "1");
        manager.brokerMoneyRule[id] = textOr(broker, "moneyRule", "");
        manager.brokerContact[id] = textOr(broker, "contact", contact);
        manager.brokerErrorLogin[id] = textOr(broker, "errorLogin", "5");
        manager.brokerSortTag[id] = textOr(broker, "sorttag", "0");
        types[id] = msgType(broker);
        if (std::find(brokerIds.begin(), brokerIds.end(), id) == brokerIds.end())
            brokerIds.push_back(id);
        // try_emplace leaves an existing entry alone, so an investor id already stored for the
        // broker survives a new configuration.
        manager.brokerData.try_emplace(id);
    }
    manager.resetAnnouncement(types);
}

bool FuturesCache::needsConfig() {
    if (!brokerConfig.empty()) return false;
    getFutuAConfig();
    return true;
}

// nullopt means the broker is not in the table in use. A broker that is only built in loses its
// name once a configuration without it has filled brokerConfig.
std::optional<std::string> FuturesCache::getBrokerTips(const std::string& brokerId) {
    if (needsConfig()) {
        if (const BuiltIn* b = builtIn(brokerId)) return std::string(b->name);
        return std::nullopt;
    }
    const auto it = brokerConfig.find(brokerId);
    if (it == brokerConfig.end()) return std::nullopt;
    return textOr(it->second, "name", {});
}

std::string FuturesCache::getBrokerTips2(const std::string& brokerId) {
    return getBrokerTips(brokerId).value_or(Own().unknownBroker().toStdString());
}

std::string FuturesCache::getBrokerIcon(const std::string& brokerId) {
    if (needsConfig()) {
        if (const BuiltIn* b = builtIn(brokerId)) return b->icon;
        return kFallbackIcon;
    }
    const auto it = brokerConfig.find(brokerId);
    if (it == brokerConfig.end()) return kFallbackIcon;
    const std::string icon = textOr(it->second, "icon", {});
    return icon.empty() ? std::string(kFallbackIcon) : icon;
}

std::optional<std::string> FuturesCache::getSelBrokerID2() const {
    if (setSelTempBrokerID) return setSelTempBrokerID;
    const FuturesManager& manager = FuturesManager::GetInstance();
    if (!manager.brokerID.empty()) return manager.brokerID;
    if (!manager.brokerData.empty()) return manager.brokerData.begin()->first;
    return std::nullopt;
}

// Not const like getSelBrokerID2, because asking for the name can start the configuration
// download.
std::optional<std::string> FuturesCache::getSelBrokerID() {
    std::optional<std::string> id = getSelBrokerID2();
    if (!id || !getBrokerTips(*id)) return std::nullopt;
    return id;
}

std::string FuturesCache::getInvestorIDByBrokerID(const std::string& brokerId) const {
    const auto& data = FuturesManager::GetInstance().brokerData;
    const auto it = data.find(brokerId);
    return it == data.end() ? std::string{} : it->second;
}

std::vector<std::string> FuturesCache::sortedBrokers() const {
    const FuturesManager& manager = FuturesManager::GetInstance();
    std::vector<std::string> ids;
    for (const auto& [id, investor] : manager.brokerData)
        ids.push_back(id);
    // A broker without a tag counts as 0. Comparing numbers puts "9" before "10", which a text
    // comparison would reverse.
    auto tag = [&](const std::string& id) {
        const auto it = manager.brokerSortTag.find(id);
        return sortNumber(it == manager.brokerSortTag.end() ? "0" : it->second);
    };
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
        const bool simA = isSimBroker(a);
        const bool simB = isSimBroker(b);
        // Two simulated brokers compare as equal in both directions, which keeps the ordering
        // valid and lets the stable sort leave them in table order.
        if (simA || simB) return simA && !simB;
        return tag(a) < tag(b);
    });
    return ids;
}

// The acceptance is stored under the user id, so it does not carry over to another user. For a
// visitor setRiskTips stores nothing.
bool FuturesCache::isRiskTips() const {
    const UserData& user = UserData::GetInstance();
    if (user.isVisitor()) return true;
    return UserDefault::GetBoolForKey("futuRiskTips_" + user.getStrUserID());
}

void FuturesCache::setRiskTips() {
    const UserData& user = UserData::GetInstance();
    if (!user.isVisitor()) UserDefault::SetBoolForKey("futuRiskTips_" + user.getStrUserID(), true);
}

namespace {

std::string spacedContact(const std::string& contact) {
    std::string out;
    for (char c : contact)
        out += c == '/' ? std::string(" / ") : std::string(1, c);
    return out;
}

// The broker of the login screen's limit of wrong passwords and its telephone.
std::pair<std::string, std::string> limitAndContact() {
    const FuturesManager& manager = FuturesManager::GetInstance();
    const std::string broker =
        FuturesCache::GetInstance().getSelBrokerID2().value_or(manager.brokerID);
    // An empty entry counts like a missing one, so a broker configured with an empty contact shows
    // the general telephone.
    auto value = [&](const std::map<std::string, std::string>& table, std::string fallback) {
        const auto it = table.find(broker);
        return it == table.end() || it->second.empty() ? fallback : it->second;
    };
    return {value(manager.brokerErrorLogin, "5"),
            spacedContact(
                value(manager.brokerContact, Config::GetInstance().getString("ContactPhone")))};
}

// Once per login attempt.
bool takeNotice() {
    // Both notices draw on the same flag, so the first one shown uses it up and a later call does
    // nothing until the flag is set again.
    FuturesCache& cache = FuturesCache::GetInstance();
    if (!cache.isShowPswErr) return false;
    cache.isShowPswErr = false;
    return true;
}

FuturesPasswordNotices* notices() {
    return engine::PortRegistry::current().optional<FuturesPasswordNotices>();
}

}  // namespace

std::string FuturesCache::passwordErrText(const std::string& limit, const std::string& contact) {
    return "不合法登录，密码或账号输入错误，错误次数超过" + limit +
           "次，账号可能会被锁定，若忘记账号密码，请致电开户期货公司客服 " + contact;
}

std::string FuturesCache::lockedErrText(const std::string& contact) {
    return "连续登录失败次数超限，登录被禁止，请致电开户期货公司客服 " + contact;
}

std::string FuturesCache::brokerContactText() {
    return limitAndContact().second;
}

void FuturesCache::showPasswordErr() {
    if (!takeNotice()) return;
    const auto [limit, contact] = limitAndContact();
    if (FuturesPasswordNotices* port = notices()) return port->showPasswordErr(limit, contact);
    GlobalDialogs::ShowError(passwordErrText(limit, contact));
}

void FuturesCache::showPasswordErr2() {
    if (!takeNotice()) return;
    const auto [limit, contact] = limitAndContact();
    if (FuturesPasswordNotices* port = notices()) return port->showPasswordErr2(contact);
    GlobalDialogs::ShowError(lockedErrText(contact));
}

}  // namespace quillon
