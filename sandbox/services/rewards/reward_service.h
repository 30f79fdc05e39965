#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

class Gateway;

// The reward service: each account's coin balance, its coin records, its check-ins of the week
// and the trading tasks' states. Over HTTP the balance, the check-in record, the records page by
// page and the week's trade days; on the quote gateway the coin-collect state (40016), the
// check-in itself (40017, once a day) and the task states (40018). Accounts are named by the
// linked login service: HTTP by the "x-token" header, the gateway by the session's user.
class RewardService {
  public:
    static constexpr std::uint16_t kCoinState = 40016;
    static constexpr std::uint16_t kCheckin = 40017;
    static constexpr std::uint16_t kRewardStatus = 40018;
    static constexpr std::size_t kPageSize = 10;
    static constexpr const char* kCheckinDetail = "每日签到";

    struct Record {
        std::string detail;
        std::string time;  // "yyyy-MM-dd HH:mm:ss", China time
        std::int64_t num = 0;
    };
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    RewardService();

    void mount(httplib::Server& server);
    // Registers the gateway handlers; the gateway must outlive the service.
    void attach(Gateway& gateway);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    void linkAccounts(std::function<std::optional<std::string>(const std::string& token)> ofToken,
                      std::function<std::optional<std::string>(std::uint64_t user)> ofUser);
    // The user a gateway session logged in as.
    void bindSession(std::uint64_t session, std::uint64_t user);
    void setClock(Clock clock);
    void setWeekTradeDays(std::int64_t days);

    // An account's records, newest first (a new account starts with a year of history).
    std::vector<Record> records(const std::string& account);
    std::int64_t balance(const std::string& account);
    std::size_t checkinCount(const std::string& account);
    // The check-in as the gateway answers it: the reply's JSON.
    nlohmann::ordered_json checkIn(const std::string& account);

  private:
    struct Account {
        std::vector<Record> records;        // oldest first
        std::vector<std::string> checkins;  // times, oldest first
    };
    Account& account(const std::string& name);
    nlohmann::ordered_json balanceData(const Account& account) const;
    nlohmann::ordered_json weekData(const Account& account) const;
    std::optional<std::string> accountOfSession(std::uint64_t session);

    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;
    std::map<std::uint64_t, std::uint64_t> sessions_;
    std::function<std::optional<std::string>(const std::string&)> ofToken_;
    std::function<std::optional<std::string>(std::uint64_t)> ofUser_;
    Clock clock_;
    std::int64_t weekTradeDays_ = 2;
};

}  // namespace quillon::sandbox
