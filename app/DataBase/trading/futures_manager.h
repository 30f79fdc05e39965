#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/trading_enums.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

namespace engine {
class Timer;
}

struct FuturesErrorReaction;

// The login waiting for the gateway: a login is pending while BrokerID is not empty.
struct DaraDedovTempData {
    std::string BrokerID;
    std::string UserID;
    std::string Password;
    bool AlwaysOnline = false;
};

// The futures account session of this window: the broker tables (fronts, investor ids, the
// configured per-broker values), the account cache, the login road on socket 3002, the
// settlement confirmation, logout, kick-out and the clearing of the session.
class FuturesManager : public engine::Singleton<FuturesManager> {
  public:
    using Json = nlohmann::ordered_json;

    struct Front {
        std::string address;
        int port = 0;
        std::string token;
    };

    FuturesManager();
    ~FuturesManager();

    // ---- Broker tables and the account cache ----
    // Ignored without a broker id, an address or a port; otherwise gives the broker an entry
    // (an empty text when new) and replaces its front.
    void addBrokerData(const std::string& brokerId, const std::string& address, int port,
                       const std::string& token);
    std::optional<Front> brokerFront(const std::string& brokerId) const;
    // Broker id to investor id ("" while unknown).
    const std::map<std::string, std::string>& brokers() const { return brokerData; }
    // The broker types of the user notices to leave out: all but the logged-in broker's.
    std::map<std::string, int> getFutuAnnouncement() const;
    void initAnnouncement();
    void resetAnnouncement(const std::map<std::string, int>& types);
    // Notice types, the web user record and the account cache of the signed-in user.
    void initCacheData();
    void saveCacheData();
    void getFutuUser();
    void setFutuUser();
    // The web user service's body: the JSON bytes XORed with the decimal text of key + offset.
    static std::string stringEncryption(std::int64_t key, std::string_view json);
    bool isAutoLoginShow(const std::string& brokerId) const;
    // The address of the current broker's transfer rules ("moneyRule": an address, or the
    // configuration key of one); none when it names none.
    std::optional<std::string> getFutuMoneyRule() const;

    // ---- Session ----
    void futuresLogin(const std::string& brokerId, const std::string& userId,
                      const std::string& password, bool alwaysOnline);
    // Without a broker id: the broker of the last login ("futuLastLoginId").
    void futuConnect(std::optional<std::string> brokerId = std::nullopt);
    // Sends the terminal information and the user login of the pending login; false when none.
    bool futuresLogin2();
    void clearLoginTempData();
    // The attempt ends: the pending login, its terminal-information wait and its time-out.
    void abandonLogin();
    bool loginPending() const { return !loginTempData.BrokerID.empty(); }
    void setFuturesLoginCallTag() { loginCallTag = true; }
    void getFutuInfo();
    void futuresInfoCall(const std::optional<QlFutuInfo>& info, bool last);
    void futuresInfoCall2();
    void symbleSuccessCallback();
    void futuApplyAccount(const std::string& brokerId);
    void sendFutuApplyAccount();
    void onFutuApplyAccount(const ApplyAccountRsp& rsp);
    void callAuthStatus(int state);
    void setIsSimulated(bool value);
    bool JusgeFuturesTradeable();
    static void showFuturesLoginPanel();
    // The window hand-over of the session.
    Json backupTradeData() const;
    void initFloatData(const Json& data);

    // ---- Errors, settlement, passwords, exits ----
    // Without `tell` the error goes to the trading log only: another window asked for it.
    bool ErrJudge(const RspInfo& info, int opcode, bool tell = true);
    void futuQrySettlementInfoConfirm();
    void settlementInfoConfirm(const SettlementInfoConfirm& confirm);
    void showSettlementInfo(const std::optional<SettlementInfo>& piece, bool last);
    void settlementInfoConfirm2();
    // The decoded statement shown for confirmation.
    std::string settlementContent() const { return settlementText.Content; }
    // Without a broker or an investor: those of the logged-in account.
    void sendFutuPasswordUpdate(const std::string& oldPassword, const std::string& newPassword,
                                std::optional<std::string> broker = std::nullopt,
                                std::optional<std::string> investor = std::nullopt);
    void callFutuPasswordUpdate();
    void setTradingAccountPWD(const std::string& oldPassword, const std::string& newPassword);
    void sendfutuLogOut();
    void logOutCall(const std::string& brokerId, bool expired);
    void kickOut();
    void clearData(bool keep);
    // The application logout: the session and the broker tables go. A login may start again
    // (allowLogin stays), since nothing resumes before the next application login.
    void clearOnAppLogout();

    // How long a step may wait for the gateway before the session gives it up.
    std::chrono::milliseconds loginTimeout{15000};
    std::chrono::milliseconds collectTimeout{3000};
    std::chrono::milliseconds logoutTimeout{10000};

    std::string brokerID;
    std::string investorID;
    FuturesLoginStatus futuresLoginStatus = FuturesLoginStatus::FNoAccountOpening;
    std::map<std::string, std::string> brokerData;
    std::map<std::string, Front> brokerFronts;
    std::map<std::string, std::string> brokerAlgoType;
    std::map<std::string, std::string> brokerMoneyRule;
    std::map<std::string, std::string> brokerContact;
    std::map<std::string, std::string> brokerErrorLogin;
    std::map<std::string, std::string> brokerSortTag;
    std::map<std::string, int> announcementTypes;
    std::map<std::string, std::string> cacheRecord;
    std::map<std::string, std::string> totalShowCache;
    std::map<std::string, bool> autoLogin;
    bool autoConfirm = false;
    int profitRiskTag = 0;
    bool isSimulated = false;
    // Whether a new account login may start.
    bool allowLogin = true;
    DaraDedovTempData loginTempData;
    bool loginCallTag = false;
    bool switchLogin = false;
    bool initPending = false;
    std::map<std::string, bool> settlementAsked;
    SettlementInfo settlementText;
    SettlementInfoConfirm settlementConfirm;
    int settlementParts = 0;
    // The account typed on the login screen, for the password-change page.
    std::string tempInvestorID;
    // The window's instrument catalogue has loaded ("onFinished").
    bool catalogueLoaded = false;
    // The futures connection is closed.
    bool tradeClose = true;
    // The logged-in account was confirmed on the futures connection now open. A closed or new
    // connection knows no account until the account list names it logged in again; queries
    // sent before that are answered "not logged in".
    bool accountConfirmed = true;
    // The product id of the instrument of the last order sent; the outcome of that order takes
    // it (see HandleFuturesMetalMsg's reply gate).
    std::optional<std::string> sendOrderProductId;

  private:
    struct PendingSend {
        UserSystemInfo info;
        ReqUserLogin login;
    };

    void applyRestoredCache(const std::string& json);
    // The user-facing side of a refused reply: its text, its dialog or its follow-up question.
    void tellError(const FuturesErrorReaction& reaction, int opcode);
    void initCache();
    // The account list ended without an account: finished while logged in, else cleared.
    void finishEmptyList();
    // 3001 with the terminal information, then 3515; once per login.
    void sendPendingLogin(std::vector<std::uint8_t> systemInfo);
    void onLoginTimeout();
    std::string accountCacheKey() const;

    std::unique_ptr<engine::Timer> loginTimer_;
    std::unique_ptr<engine::Timer> logoutTimer_;
    std::unique_ptr<engine::Timer> collectTimer_;
    std::optional<PendingSend> pendingSend_;
    engine::Subscription catalogueWait_;
    // The settlement statement was asked for error 42 in this login.
    bool statementAskedFor42_ = false;
    // Counts the terminal-information requests, so a late answer of an old one is dropped.
    int collectRound_ = 0;
};

}  // namespace quillon
