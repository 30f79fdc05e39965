#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/trading/draw_condition_orders.h"
#include "engine/core/singleton.h"

namespace quillon {

struct FCommissionData;

// The futures broker catalogue of this window and the flags of a login attempt: the brokers'
// configuration from "futureTraConfig" (names, icons, order, simulated brokers), the banks whose
// transfers need no bank password, and what the login screen chose.
class FuturesCache : public engine::Singleton<FuturesCache> {
  public:
    using Json = nlohmann::ordered_json;

    // The icon of a broker without one, on the product's web host.
    static constexpr const char* kFallbackIcon =
        "https://www.quillon.example/futures/futu_icon_other.png";

    // Both downloads: the broker configuration and the bank list.
    void getFutuAConfig();
    // The configuration file's text; `debug` picks the test sections. False (nothing changed)
    // when it is not a JSON object.
    bool applyConfig(std::string_view text, bool debug);
    void applyBankList(std::string_view text);
    // One section: its blocked brokers and its brokers, in order.
    void resetFutuData(const Json& section, bool isSim = false);

    std::optional<std::string> getBrokerTips(const std::string& brokerId);
    std::string getBrokerTips2(const std::string& brokerId);
    std::string getBrokerIcon(const std::string& brokerId);
    // The broker the login screen shows: its own choice, else the current broker, else the
    // first known broker.
    std::optional<std::string> getSelBrokerID2() const;
    // As getSelBrokerID2, but none for a broker without a display name.
    std::optional<std::string> getSelBrokerID();
    std::string getInvestorIDByBrokerID(const std::string& brokerId) const;
    bool isSimBroker(const std::string& brokerId) const {
        return arrSimFutuBrokeID.contains(brokerId);
    }
    // The known brokers in the login screen's order: simulated brokers first as the broker table
    // lists them, then the others by their sort tags as numbers, equal tags in table order.
    std::vector<std::string> sortedBrokers() const;

    // The risk notice was accepted (always for a visitor).
    bool isRiskTips() const;
    void setRiskTips();

    // ---- Draw-line condition orders ----
    // A condition-order row of today's book: a drawn, untriggered one gets a line.
    void addDrawConditionID(const FCommissionData& row, bool isNewOrder);
    void clearDrawCondition();
    // The lines of the instrument's plain code; `rebuild` false returns the last list.
    const std::vector<FutuDrawConditionData>& getDrawConditionShow(const std::string& code,
                                                                   bool rebuild);
    // Sends the waiting drawn order at the trigger price, then forgets it either way.
    void sendConditionOrder(const StockInfo& info, double triggerPrice);
    // Adds (lock) or removes the order id in the code key's stored locks.
    void saveLockDataByCode(const std::string& codeKey, const std::string& orderId, bool lock);
    void loadLockDataByCode(const std::string& codeKey);
    static std::string lockKey(const std::string& codeKey) {
        return "conditionLockDataKey_" + codeKey;
    }

    // The telephone of the broker the login screen shows (the configured one when it has none),
    // every "/" spaced.
    static std::string brokerContactText();
    // The password notices, at most once per login attempt.
    static void showPasswordErr();
    static void showPasswordErr2();
    // The notices' texts where no notice screen is installed.
    static std::string passwordErrText(const std::string& limit, const std::string& contact);
    static std::string lockedErrText(const std::string& contact);

    std::map<std::string, Json> brokerConfig;
    std::vector<std::string> brokerIds;
    std::map<std::string, bool> blockedBrokers;
    std::set<std::string> arrSimFutuBrokeID{"1002", "1003"};
    std::set<std::string> arrBankId2NoPsw;
    std::optional<std::string> setSelTempBrokerID;

    // Simulated-account application: 0 none, 1 front asked, 2 account list asked.
    int selFutuSim = 0;
    bool isShowPswErr = false;
    // The account screen asked to switch accounts: the logout reopens the login panel.
    bool switchAccount = false;
    // A settlement statement panel is open.
    bool setInDailyStatementByDay = false;

    // The drawn order waiting for its tap on a chart.
    std::optional<FutuDrawConditionData> drawConditionData;
    // Drawn condition orders of today's book in arrival order; the new ones start unlocked.
    std::vector<std::string> drawConditionIDs;
    std::set<std::string> newDrawConditionIDs;
    std::vector<FutuDrawConditionData> drawConditionShow;
    // Locked line ids by code key ("code.market").
    std::map<std::string, std::set<std::string>> conditionLockData;

  private:
    // While nothing is configured: the built-in tables, and a download is started.
    bool needsConfig();
    bool downloading_ = false;
};

}  // namespace quillon
