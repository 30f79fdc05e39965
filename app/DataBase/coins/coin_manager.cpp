/*
 * Fetches the user's coin balance and this week's check-in record, and keeps the latest of each
 * for the screens. Each reply is first checked as an account reply, then read completely into a
 * temporary value, and only then stored and announced by a topic. A reply that does not read is
 * logged and leaves the stored values alone. The check-in record also depends on which day it is,
 * so it waits until the server clock is known and is taken up by onServerTime().
 */
#include "app/DataBase/coins/coin_manager.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

using Json = CoinManager::Json;

constexpr const char* kRewardVersion = "1.1.0";
constexpr const char* kAppIdKey = "AppId";
constexpr const char* kDefaultAppId = "Rw7tPq2mZk9vBd4s";
// The service writes its dates in China time.
constexpr int kChinaOffsetSeconds = 8 * 3600;

// An integer member: absent or null is 0; any other type does not read.
std::optional<std::int64_t> integerOr0(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return 0;
    if (!it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// The first run of decimal digits of a text ("签到获得3金币" is 3).
std::optional<std::int64_t> firstNumber(const std::string& text) {
    const auto begin = text.find_first_of("0123456789");
    if (begin == std::string::npos) return std::nullopt;
    const auto end = text.find_first_not_of("0123456789", begin);
    // When the digits run to the end of the text, `end` is npos, and passing it on takes
    // everything that is left.
    const std::string digits = text.substr(begin, end == std::string::npos ? end : end - begin);
    // Eighteen digits always fit in 64 bits, so std::stoll cannot throw here. A longer run counts
    // as no number.
    if (digits.size() > 18) return std::nullopt;
    return std::stoll(digits);
}

// ISO 8601, with a blank allowed for the "T".
std::optional<int> weekdayOf(const std::string& time) {
    QString text = QString::fromStdString(time).trimmed();
    // Position 10 is just after the "yyyy-MM-dd" part, the one place where the blank may stand for
    // the "T".
    if (text.size() > 10 && text[10] == QLatin1Char(' ')) text[10] = QLatin1Char('T');
    QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid()) return std::nullopt;
        return day.dayOfWeek();
    }
    return at.date().dayOfWeek();
}

// Empty when the reply is refused. An accepted reply without a "data" object gives an empty
// object, which readBalance() reads as three zeros and readWeek() as a week with no check-ins.
std::optional<Json> acceptedData(int status, const std::string& body) {
    if (!UserCenter::ResponseToJson(AccountReply{status, body})) return std::nullopt;
    Json reply = Json::parse(body, nullptr, false);
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) return Json::object();
    return *data;
}

// The callback captures only the member pointer and reaches the manager through GetInstance(). The
// body's bytes are made into a text before the handler sees them.
void sendGet(const std::string& url, std::weak_ptr<const void> owner,
             void (CoinManager::*handler)(int, const std::string&)) {
    DataHttp::GetInstance().send({.url = url, .headers = rewardHeaders()}, std::move(owner),
                                 forAccount([handler](int status, std::vector<std::uint8_t> body) {
                                     (CoinManager::GetInstance().*handler)(
                                         status, std::string(body.begin(), body.end()));
                                 }));
}

}  // namespace

// The app id and the token are looked up at the time of the call, so the headers should be built
// anew for each request.
std::vector<std::pair<std::string, std::string>> rewardHeaders(bool withToken) {
    std::vector<std::pair<std::string, std::string>> headers = {
        {"Content-Type", "application/json; charset=utf-8"},
        {"x-version", kRewardVersion},
        {"x-app-id", Config::GetInstance().getString(kAppIdKey, kDefaultAppId)},
    };
    if (withToken) headers.emplace_back("x-token", UserData::GetInstance().getToken());
    return headers;
}

CoinManager::CoinManager() {
    week_.vtSignCoin.fill(kDefaultDayCoins);
}

void CoinManager::clear() {
    iCoinRemain_ = iCoinMax_ = iCoinUsage_ = iSignTotal_ = 0;
    week_ = {};
    // A record still waiting for the server clock belongs to the data being cleared and must not
    // be applied later.
    pendingWeek_.reset();
    // Posted after everything has been reset, so listeners that read the values now see the
    // cleared ones.
    post(topics::kUpdateCoinNum);
    post(topics::kGetRewardState);
}

void CoinManager::getCoinNum() {
    sendGet(Config::GetInstance().getString(kBalanceKey), alive_, &CoinManager::onCoinDataCallback);
}

void CoinManager::getCheckInInfo() {
    sendGet(Config::GetInstance().getString(kCheckInKey), alive_,
            &CoinManager::onCheckInfoCallback);
}

// The two requests are independent: their replies may come in either order, and each changes its
// own fields.
void CoinManager::getCoinData() {
    getCoinNum();
    getCheckInInfo();
}

// The weekday in China time, 1 for Monday to 7 for Sunday. It is used directly as an index into
// the week's arrays, where entry 0 stands for no day.
int CoinManager::today() const {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(UserData::GetInstance().getServerTime(),
                                                        QTimeZone(kChinaOffsetSeconds));
    return now.date().dayOfWeek();
}

bool CoinManager::checkSignedIn() const {
    return week_.vtSigned[static_cast<std::size_t>(today())];
}

// Counts the days checked in from Monday up to today, with or without gaps: Monday and Wednesday
// checked in give 2 on a Wednesday.
int CoinManager::signedInDay() const {
    int days = 0;
    for (int d = 1; d <= today(); ++d)
        days += week_.vtSigned[static_cast<std::size_t>(d)] ? 1 : 0;
    return days;
}

std::optional<CoinManager::Balance> CoinManager::readBalance(const Json& data) {
    const auto remain = integerOr0(data, "coin_remain");
    const auto max = integerOr0(data, "max");
    const auto usage = integerOr0(data, "usage");
    // One member of a wrong type refuses the whole balance, so old and new numbers are never
    // mixed.
    if (!remain || !max || !usage) return std::nullopt;
    return Balance{*remain, *max, *usage};
}

// Builds the week from the days checked in, then works out the coins for today and the days ahead.
// Only the weekday of an entry is used, so the list is expected to hold one week.
std::optional<CoinManager::Week> CoinManager::readWeek(const Json& data, int today) {
    if (today < 1 || today > 7) return std::nullopt;
    Week week;
    week.vtSignCoin.fill(kDefaultDayCoins);
    const auto list = data.find("thisWeek");
    if (list != data.end() && !list->is_null()) {
        if (!list->is_array()) return std::nullopt;
        for (const Json& item : *list) {
            if (!item.is_object()) return std::nullopt;
            const auto time = item.find("create_time");
            // An entry without a readable date is passed over, whereas one that is not an object
            // refuses the whole record.
            if (time == item.end() || !time->is_string()) continue;
            const std::optional<int> day = weekdayOf(time->get<std::string>());
            if (!day) continue;
            const auto message = item.find("message");
            const std::string text =
                message != item.end() && message->is_string() ? message->get<std::string>() : "";
            week.vtSigned[static_cast<std::size_t>(*day)] = true;
            // Two entries for the same weekday leave the amount of the later one. A message
            // without a number counts as the default amount.
            week.vtSignCoin[static_cast<std::size_t>(*day)] =
                firstNumber(text).value_or(kDefaultDayCoins);
        }
    }
    // Finds the latest day checked in; 0 means none this week, and today then keeps the default
    // amount.
    int last = 0;
    for (int d = 1; d <= 7; ++d)
        if (week.vtSigned[static_cast<std::size_t>(d)]) last = d;
    const auto slot = [&week](int d) -> std::int64_t& {
        return week.vtSignCoin[static_cast<std::size_t>(d)];
    };
    // Today not yet checked in is worth one coin more than the latest check-in. With 3 coins on
    // Wednesday, Thursday shows 4. When today is checked in, the amount from its message stays.
    if (last != 0 && last != today) slot(today) = slot(last) + 1;
    // Each later day adds one to the day before, so this must follow the line that sets today.
    // Thursday at 4 gives 5, 6 and 7 for Friday to Sunday.
    for (int d = today + 1; d <= 7; ++d)
        slot(d) = slot(d - 1) + 1;
    // A Sunday that comes to exactly 8, as after 4 coins on Wednesday, shows the bonus instead.
    // Any other amount is kept.
    if (slot(7) == 8) slot(7) = kSundayBonus;
    const auto total = integerOr0(data, "total");
    if (!total) return std::nullopt;
    week.total = *total;
    return week;
}

void CoinManager::onCoinDataCallback(int status, const std::string& body) {
    const std::optional<Json> data = acceptedData(status, body);
    if (!data) return;
    const std::optional<Balance> balance = readBalance(*data);
    if (!balance) {
        LogUtils::e("coins: a balance reply that does not read: " + body);
        return;
    }
    iCoinRemain_ = balance->remain;
    iCoinMax_ = balance->max;
    iCoinUsage_ = balance->usage;
    LogUtils::i("coins: balance " + std::to_string(iCoinRemain_));
    post(topics::kUpdateCoinNum);
}

void CoinManager::onCheckInfoCallback(int status, const std::string& body) {
    const std::optional<Json> data = acceptedData(status, body);
    if (!data) return;
    takeWeek(*data);
}

void CoinManager::onServerTime() {
    // Does nothing while no record waits or the clock is still unknown, so it can be called at any
    // time.
    if (!pendingWeek_ || !UserData::GetInstance().serverTimeKnown()) return;
    // The record is moved into a local first, because takeWeek() resets pendingWeek_ before it
    // reads its argument. A reference into pendingWeek_ would no longer be valid by then.
    const Json data = std::move(*pendingWeek_);
    takeWeek(data);
}

void CoinManager::takeWeek(const Json& data) {
    if (!UserData::GetInstance().serverTimeKnown()) {
        // Read against the computer's day it may miss the service's today.
        LogUtils::i("coins: the check-in record waits for the server clock");
        // Only one record waits: a newer reply replaces the older one.
        pendingWeek_ = data;
        return;
    }
    // A record that is read now also replaces one still waiting, so an older one cannot overwrite
    // it later.
    pendingWeek_.reset();
    const std::optional<Week> week = readWeek(data, today());
    if (!week) {
        LogUtils::e("coins: a check-in record that does not read: " + data.dump());
        return;
    }
    // Stored before the log line and the topic, since checkSignedIn() and the listeners read
    // week_.
    week_ = *week;
    iSignTotal_ = week->total;
    LogUtils::i(std::string("coins: check-in record, today ") +
                (checkSignedIn() ? "checked in" : "open"));
    post(topics::kGetRewardState);
}

}  // namespace quillon
