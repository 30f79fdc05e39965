#pragma once

#include <string>

namespace quillon {

struct ApplyAccountReq;
struct QryAccountregister;
struct QryExecOrder;
struct QryInvestor;
struct QryInvestorPosition;
struct QryOrder;
struct QryParkedOrder;
struct QryQlFutuInfo;
struct QrySettlementInfo;
struct QrySettlementInfoConfirm;
struct QryTrade;
struct QryTradingAccount;
struct ReqUserLogin;
struct ReqUserLogout;
struct SettlementInfoConfirm;
struct TradingAccountPasswordUpdate;
struct UserPasswordUpdate;
struct UserSystemInfo;

// What the futures session asks of the futures channel (socket 3002): the connection to a
// broker's front and the requests it sends. The window's composition root installs it.
class FuturesRequests {
  public:
    static constexpr const char* kPortName = "FuturesRequests";
    virtual ~FuturesRequests() = default;

    // Keeps the token for the gateway login; an empty host or port 0 connects nothing.
    virtual void connect(const std::string& host, int port, const std::string& token) = 0;

    virtual void send(const UserSystemInfo& r) = 0;
    virtual void send(const ReqUserLogin& r) = 0;
    virtual void send(const QryQlFutuInfo& r) = 0;
    virtual void send(const QrySettlementInfoConfirm& r) = 0;
    virtual void send(const QrySettlementInfo& r) = 0;
    virtual void send(const SettlementInfoConfirm& r) = 0;
    virtual void send(const ReqUserLogout& r) = 0;
    virtual void send(const UserPasswordUpdate& r) = 0;
    virtual void send(const TradingAccountPasswordUpdate& r) = 0;
    virtual void send(const ApplyAccountReq& r) = 0;
    virtual void send(const QryTradingAccount& r) = 0;
    virtual void send(const QryInvestorPosition& r) = 0;
    virtual void send(const QryOrder& r) = 0;
    virtual void send(const QryTrade& r) = 0;
    virtual void send(const QryParkedOrder& r) = 0;
    virtual void send(const QryAccountregister& r) = 0;
    virtual void send(const QryExecOrder& r) = 0;
    // The profit-loss orders (3035) and the condition orders (3036) of the account.
    virtual void sendPLOrderQuery(const QryInvestor& r) = 0;
    virtual void sendCondOrderQuery(const QryInvestor& r) = 0;

    // The two requests of the quote and user gateway that follow the futures login: the user's
    // futures-trading flag (21106) and the user notices, filtered by the logged-in broker.
    virtual void requestSetUserFutuTradeFlag() = 0;
    virtual void sendGetNotify() = 0;
};

// The password notices of a futures login, opened by the futures screens.
class FuturesPasswordNotices {
  public:
    static constexpr const char* kPortName = "FuturesPasswordNotices";
    virtual ~FuturesPasswordNotices() = default;
    // A wrong password: the broker's limit of wrong passwords and its telephone.
    virtual void showPasswordErr(const std::string& errorLimit, const std::string& contact) = 0;
    // The login is locked: the broker's telephone.
    virtual void showPasswordErr2(const std::string& contact) = 0;
};

}  // namespace quillon
