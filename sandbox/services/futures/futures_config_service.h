#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The futures side of the configuration host and of the user service: the broker configuration
// ("futureTraConfig": two brokers and a simulated one), the banks that need no bank password,
// the risk notice's text, and the futures web user service, which keeps each user's broker to
// investor table. Its bodies come XORed byte by byte with the decimal text of the request key
// of "x-aid" plus the agreed offset.
class FuturesConfigService {
  public:
    struct Settings {
        std::string configPath = "/config/futures/fut_trade_config.txt";
        std::string bankPath = "/config/futures/bank_not_passwd.txt";
        std::string riskPath = "/futu/risk_agreement.txt";
        // The brokers' page of transfer rules.
        std::string moneyRulePath = "/futu/money_rule.html";
        std::string getUserPath = "/user-futu";
        std::string setUserPath = "/set-user-futu";
        std::int64_t offset = 52013;
        // The demo brokers: the futures gateway's broker, a second real one and a simulated one.
        std::string brokerId = "9999";
        std::string secondBrokerId = "9998";
        std::string simBrokerId = "sim";
        // The icons are pictures of the terminal's image pack.
        std::string iconBase = "img";
    };

    FuturesConfigService();
    explicit FuturesConfigService(Settings settings);

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    // The configuration file, with the icons named below `imageBase` and the transfer rules at
    // `moneyRule`.
    nlohmann::ordered_json brokerConfig(const std::string& imageBase,
                                        const std::string& moneyRule = {}) const;
    static std::string riskNoticeText();
    static std::string moneyRuleText();
    // The body unscrambled with the request key.
    static std::string unscramble(std::string_view body, std::int64_t key, std::int64_t offset);

    // The table the service keeps for a user.
    std::map<std::string, std::string> userTable(std::int64_t uid) const;
    void setUserTable(std::int64_t uid, std::map<std::string, std::string> table);

  private:
    const Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::int64_t, std::map<std::string, std::string>> users_;
};

}  // namespace quillon::sandbox
