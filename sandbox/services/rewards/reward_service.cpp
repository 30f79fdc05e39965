#include "sandbox/services/rewards/reward_service.h"

#include <fmt/format.h>

#include <algorithm>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/china_time.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kBalancePath = "/reward/my_coin";
constexpr const char* kCheckinPath = "/master/checkin_info";
constexpr const char* kRecordPath = "/reward/coin_record_list";
constexpr const char* kTradeDaysPath = "/qry_user_coin_data";
constexpr std::int32_t kGatewayOk = 200;
constexpr int kFirstDayCoins = 2;
constexpr int kSundayBonus = 10;

// The Monday of the week that holds `at`.
sys_days weekStart(sys_seconds at) {
    const sys_days day = floor<days>(at);
    return day - days(weekday(day).iso_encoding() - 1);
}

// "yyyy-MM-dd ..." as a day; none when the text does not start with a date.
std::optional<sys_days> dayOf(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d) != 3) return std::nullopt;
    const year_month_day ymd{year(y), month(m), day(d)};
    if (!ymd.ok()) return std::nullopt;
    return sys_days(ymd);
}

void answer(httplib::Response& response, const Json& body) {
    response.set_content(body.dump(), kJson);
}

Json refused() {
    return {{"status", 401}, {"message", "请先登录"}, {"data", nullptr}};
}

Json ok(Json data) {
    return {{"status", 200}, {"message", "success"}, {"data", std::move(data)}};
}

std::vector<std::uint8_t> gatewayReply(std::uint16_t opcode, const Json& json) {
    return BodyWriter(opcode).u32(kGatewayOk).str(json.dump()).take();
}

}  // namespace

RewardService::RewardService() : clock_([] { return system_clock::now(); }) {}

void RewardService::linkAccounts(
    std::function<std::optional<std::string>(const std::string&)> ofToken,
    std::function<std::optional<std::string>(std::uint64_t)> ofUser) {
    std::lock_guard lock(mutex_);
    ofToken_ = std::move(ofToken);
    ofUser_ = std::move(ofUser);
}

void RewardService::bindSession(std::uint64_t session, std::uint64_t user) {
    std::lock_guard lock(mutex_);
    sessions_[session] = user;
}

void RewardService::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void RewardService::setWeekTradeDays(std::int64_t days) {
    std::lock_guard lock(mutex_);
    weekTradeDays_ = days;
}

RewardService::Account& RewardService::account(const std::string& name) {
    auto [it, made] = accounts_.try_emplace(name);
    if (!made) return it->second;
    // A year of history before this week, so the records page and the week starts empty.
    const sys_days monday = weekStart(chinaTime(clock_()));
    std::vector<Record>& records = it->second.records;
    const auto at = [&monday](int daysBack) {
        return chinaTimeText(sys_seconds(monday - days(daysBack)) + hours(10) + minutes(daysBack));
    };
    records.push_back({"开通期货实盘账户", at(60), 50});
    records.push_back({"期货实盘首次入金", at(58), 20});
    for (int i = 0; i < 21; ++i) {
        if (i % 3 == 2)
            records.push_back({"兑换期货学习资料", at(56 - 2 * i), -10});
        else
            records.push_back({"期货实盘下单", at(56 - 2 * i), 3 + i % 5});
    }
    return it->second;
}

std::vector<RewardService::Record> RewardService::records(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::vector<Record> list = account(name).records;
    std::reverse(list.begin(), list.end());
    return list;
}

std::int64_t RewardService::balance(const std::string& name) {
    std::lock_guard lock(mutex_);
    return balanceData(account(name))["coin_remain"].get<std::int64_t>();
}

std::size_t RewardService::checkinCount(const std::string& name) {
    std::lock_guard lock(mutex_);
    const Account& a = account(name);
    return static_cast<std::size_t>(
        std::count_if(a.records.begin(), a.records.end(),
                      [](const Record& r) { return r.detail == kCheckinDetail; }));
}

Json RewardService::balanceData(const Account& a) const {
    std::int64_t max = 0, usage = 0;
    for (const Record& r : a.records)
        (r.num > 0 ? max : usage) += r.num > 0 ? r.num : -r.num;
    return {{"coin_remain", max - usage}, {"max", max}, {"usage", usage}};
}

Json RewardService::weekData(const Account& a) const {
    const sys_days monday = weekStart(chinaTime(clock_()));
    Json week = Json::array();
    std::int64_t total = 0;
    for (const Record& r : a.records) {
        if (r.detail != kCheckinDetail) continue;
        ++total;
        const auto day = dayOf(r.time);
        if (day && *day >= monday)
            week.push_back(
                {{"create_time", r.time}, {"message", fmt::format("签到获得{}金币", r.num)}});
    }
    return {{"thisWeek", week}, {"total", total}};
}

Json RewardService::checkIn(const std::string& name) {
    std::lock_guard lock(mutex_);
    Account& a = account(name);
    const sys_seconds now = chinaTime(clock_());
    const sys_days today = floor<days>(now);
    const sys_days monday = weekStart(now);
    // A run of check-ins this week pays one more each day; a full week pays 10 on Sunday.
    std::int64_t amount = kFirstDayCoins;
    for (const Record& r : a.records) {
        if (r.detail != kCheckinDetail) continue;
        const auto day = dayOf(r.time);
        if (!day || *day < monday) continue;
        if (*day == today) return {{"status", 400}, {"message", "今日已签到"}};
        amount = r.num + 1;
    }
    if (weekday(today).iso_encoding() == 7 && amount == 8) amount = kSundayBonus;
    a.records.push_back({kCheckinDetail, chinaTimeText(now), amount});
    return {{"status", 200},
            {"message", "success"},
            {"data", {{"info", balanceData(a)}, {"add", amount}}}};
}

std::optional<std::string> RewardService::accountOfSession(std::uint64_t session) {
    std::function<std::optional<std::string>(std::uint64_t)> ofUser;
    std::uint64_t user = 0;
    {
        std::lock_guard lock(mutex_);
        const auto it = sessions_.find(session);
        if (it == sessions_.end() || it->second == 0) return std::nullopt;
        user = it->second;
        ofUser = ofUser_;
    }
    return ofUser ? ofUser(user) : std::nullopt;
}

void RewardService::mount(httplib::Server& server) {
    const auto withAccount = [this](auto handle) {
        return [this, handle](const httplib::Request& request, httplib::Response& response) {
            std::function<std::optional<std::string>(const std::string&)> ofToken;
            {
                std::lock_guard lock(mutex_);
                ofToken = ofToken_;
            }
            const std::string token = request.get_header_value("x-token");
            const auto name = ofToken && !token.empty() ? ofToken(token) : std::nullopt;
            if (!name) return answer(response, refused());
            std::lock_guard lock(mutex_);
            answer(response, handle(account(*name), request));
        };
    };
    server.Get(kBalancePath, withAccount([this](Account& a, const httplib::Request&) {
                   return ok(balanceData(a));
               }));
    server.Get(kCheckinPath, withAccount([this](Account& a, const httplib::Request&) {
                   return ok(weekData(a));
               }));
    server.Get(kRecordPath, withAccount([](Account& a, const httplib::Request& request) {
                   const std::string type = request.get_param_value("type");
                   const bool descending = request.get_param_value("sort_desc") == "1";
                   std::size_t page = 1;
                   try {
                       page = std::max<std::size_t>(1, std::stoul(request.get_param_value("page")));
                   } catch (const std::exception&) {
                       return Json{{"status", 400}, {"message", "参数错误"}};
                   }
                   std::vector<const Record*> chosen;
                   for (const Record& r : a.records)
                       if (type.empty() || (type == "INCOME" && r.num > 0) ||
                           (type == "USAGE" && r.num <= 0))
                           chosen.push_back(&r);
                   if (descending) std::reverse(chosen.begin(), chosen.end());
                   Json list = Json::array();
                   for (std::size_t i = (page - 1) * kPageSize;
                        i < chosen.size() && i < page * kPageSize; ++i)
                       list.push_back({{"type_detail", chosen[i]->detail},
                                       {"create_time", chosen[i]->time},
                                       {"num", chosen[i]->num}});
                   return ok({{"list", list}, {"page", page}});
               }));
    // The week's trade days carry no envelope and need no token.
    server.Get(kTradeDaysPath, [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        answer(response, {{"WeekTradeDays", weekTradeDays_}});
    });
}

void RewardService::attach(Gateway& gateway) {
    gateway.registerHandler(kCoinState, [this](GatewaySession& session, auto) {
        const auto now = duration_cast<seconds>(clock_().time_since_epoch()).count();
        session.send(BodyWriter(kCoinState).u8(1).u64(static_cast<std::uint64_t>(now)).take());
    });
    gateway.registerHandler(kCheckin, [this](GatewaySession& session, auto) {
        const auto name = accountOfSession(session.id());
        session.send(gatewayReply(kCheckin, name ? checkIn(*name) : refused()));
    });
    gateway.registerHandler(kRewardStatus, [](GatewaySession& session, auto) {
        // The account is open; the trading tasks are still to do.
        Json states = Json::array();
        states.push_back({{"id", 19}, {"max", 1}, {"times", 1}});
        for (const int id : {20, 21, 22, 23, 24, 25})
            states.push_back({{"id", id}, {"max", nullptr}, {"times", 0}});
        session.send(gatewayReply(kRewardStatus, ok(states)));
    });
}

Json RewardService::configOverride(const std::string& baseUrl) const {
    return {{"CoinNum", baseUrl + kBalancePath},
            {"checkinInfo", baseUrl + kCheckinPath},
            {"CoinRecord", baseUrl + kRecordPath},
            {"coinTast", baseUrl + kTradeDaysPath}};
}

}  // namespace quillon::sandbox
