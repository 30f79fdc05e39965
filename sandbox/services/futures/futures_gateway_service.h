#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "sandbox/services/futures/matching_engine.h"
#include "sandbox/services/ticker.h"

namespace quillon::sandbox {

class Gateway;
class GatewaySession;

// The futures gateway: its own port, the key sent right after accept, the gateway login 21200
// and the server state 3104, the account login family, the book queries (one message per row,
// "no data" -100 for an empty list) and orders matched by an engine per investor. Accounts live
// in memory.
class FuturesGatewayService {
  public:
    struct Account {
        std::string brokerId;
        std::string investorId;
        std::string password;
        bool simulated = false;
        // The broker demands a new password: the login answers 140 until it is changed.
        bool mustChangePassword = false;
        // The review of stop-loss and condition orders: 0 not submitted, 1 under review,
        // 2 approved, 3 rejected.
        int plCondAudit = 2;
        // Products of special trading rights ("i", "sc") the broker has not opened for this
        // investor: their orders are refused with 28.
        std::vector<std::string> closedRights;
    };
    // Misbehaviour on demand, for the terminal's failure paths.
    struct Faults {
        int gatewayLoginResult = 1;  // 16, 23, 24 or another refusal
        bool serverDown = false;     // 3104 with state 24 instead of 1
        int orderError = 0;          // e.g. 28: orders are refused with this error
    };
    // A bank account registered for transfers; an empty bank password: the bank asks none.
    struct BankLink {
        std::string bankId;
        std::string account;
        std::string bankPassword;
    };
    struct Settings {
        std::uint16_t port = 0;
        std::string token = "futu-token";
        std::vector<Account> accounts{{"9999", "0815", "futu-pass", false}};
        // Simulated accounts are opened with this password.
        std::string simPassword = "240613";
        // Wrong passwords in a row after which the account is locked (75).
        int lockAfter = 5;
        MatchingEngine::Settings engine;
        // Rows of one order, trade or transfer history page.
        std::size_t historyPage = 20;
        // The registered bank accounts of every account that is not simulated, and the fund
        // password its transfers need.
        std::vector<BankLink> banks{{"2", "6222020200112233445", "654321"},
                                    {"5", "6217000010098765", ""}};
        std::string fundPassword = "fund-pass";
        // Transfers are refused outside the broker's hours, China time, as the broker does:
        // deposits 08:45-15:30 and 20:30-02:30 after a weekday, withdrawals 09:03-15:30 on
        // weekdays. Off, a transfer goes through at any hour.
        bool transferHours = true;
        // The clock the transfer hours are read on, in Unix seconds; the wall clock when empty.
        std::function<std::int64_t()> transferClock;
        // The market's last price of a contract, for the ticks of start().
        std::function<std::optional<double>(const std::string& instrument)> priceOf;
        // The exchange a contract trades on ("SHFE" for rb2409), for orders sent without one.
        std::function<std::string(const std::string& instrument)> exchangeOf;
        // The clock the charts' bars run on (the market's), in Unix seconds; the wall clock
        // when empty. The order points for the charts are stamped on it.
        std::function<std::int64_t()> chartClock;
    };

    // A parked order the broker holds: '1' not sent, '3' deleted.
    struct Parked {
        std::string parkedId;
        std::string instrument;
        char direction = '0';
        char offset = '0';
        double price = 0;
        int volume = 0;
        char priceType = '2';
        char timeCondition = '3';
        char status = '1';
    };

    // A past order filled at once, for the history pages: `daysAgo` days before now.
    struct PastFill {
        std::string instrument;
        std::string exchange;
        char direction = '0';
        char offset = '0';
        double price = 0;
        int volume = 1;
        std::int64_t time = 0;
    };

    explicit FuturesGatewayService(Settings settings);
    // Orders and trades of earlier days that only the history pages list; false for an
    // unknown investor.
    bool seedHistory(const std::string& investorId, const std::vector<PastFill>& fills);
    // Past transfers of the investor's first bank, `amounts` of them at the given times.
    bool seedTransfers(const std::string& investorId,
                       const std::vector<std::pair<std::int64_t, double>>& amounts);
    // A position the investor holds from the start: a market order filled at `price`. False
    // for an unknown investor.
    bool seedPosition(const std::string& investorId, MatchingEngine::Order order, double price);
    ~FuturesGatewayService();
    FuturesGatewayService(const FuturesGatewayService&) = delete;
    FuturesGatewayService& operator=(const FuturesGatewayService&) = delete;

    std::uint16_t port() const;
    Gateway& gateway();

    void setFaults(Faults faults);
    // Who holds a gateway token other than the gateway's own: the user, or none for a token no
    // login gave out. An account that stays online is resumed only for its user.
    void linkUsers(std::function<std::optional<std::string>(const std::string& token)> userOf);
    // A tick of a contract for every investor; fills push 3501, 3502 and 3509.
    void setPrice(const std::string& instrument, double price);
    // Every `interval`, the market's price of each contract with orders or positions, as by
    // setPrice, on a thread of its own until stop() or destruction.
    void start(std::chrono::milliseconds interval);
    void stop();
    // Pushes 21201 to every session.
    void kickOut();
    // The investor logs in from another place: its session here is put out with 21201, and a
    // later connection no longer finds it logged in. False when it is not logged in here.
    bool loginElsewhere(const std::string& investorId);
    // The test hooks of a running sandbox: "POST /sandbox/futures/login-elsewhere" with the
    // investor id as the body runs loginElsewhere.
    void mountHooks(httplib::Server& server);
    // Pushes the network status 3508 to every logged-in session.
    void pushNetStatus(bool connected);
    // Logs the investor out from the server's side (3602); false when not logged in.
    bool pushLogout(const std::string& investorId, bool expired);
    // Pushes the position-clear notice 3518 to the investor's session, after which the terminal
    // asks for its books again; false when not logged in.
    bool pushPositionClear(const std::string& investorId);
    // The investor's password as the gateway now checks it.
    std::optional<std::string> passwordOf(const std::string& investorId) const;
    // The opcodes received so far, in order.
    std::vector<int> receivedOpcodes() const;

  private:
    struct Investor;
    using Body = std::span<const std::uint8_t>;

    void registerHandlers();
    // The transfers, their history and the exercise orders (futures_bank_service.cpp).
    void registerBankHandlers();
    Investor* investorOf(std::uint64_t session);
    // Ends the investor's session here with 21201; the caller holds the lock.
    void putOut(Investor& investor);
    void sendEvents(std::uint64_t session, Investor& investor,
                    const MatchingEngine::Events& events);

    void onGatewayLogin(GatewaySession& session, Body body);
    void onUserLogin(GatewaySession& session, Body body);
    void onAccountList(GatewaySession& session, Body body);
    void onApplyAccount(GatewaySession& session, Body body);
    void onPasswordUpdate(GatewaySession& session, Body body);
    void onOrderInsert(GatewaySession& session, Body body);
    void onOrderCancel(GatewaySession& session, Body body);
    void onParkedOrderInsert(GatewaySession& session, Body body);
    void onRemoveParkedOrder(GatewaySession& session, Body body);
    void onQryParkedOrder(GatewaySession& session, Body body);
    // Seconds the charts' clock is ahead of the wall clock.
    std::int64_t chartOffset() const;
    void onQryHisOrderInsert(GatewaySession& session, Body body);
    void onQryTradePreference(GatewaySession& session, Body body);
    void onQryRiskAnalysis(GatewaySession& session, Body body);
    void onQryHisTradeAmount(GatewaySession& session, Body body);
    void onHisOrder(GatewaySession& session, Body body);
    void onHisTrade(GatewaySession& session, Body body);
    void onTransfer(GatewaySession& session, Body body, bool withdrawal);
    void onHisTransferFlow(GatewaySession& session, Body body);
    void onExecOrderInsert(GatewaySession& session, Body body);
    void onExecOrderAction(GatewaySession& session, Body body);
    void onQryExecOrder(GatewaySession& session, Body body);
    // The condition orders (condition_orders.cpp); the caller of the first and the last holds
    // the lock.
    void placeCondition(GatewaySession& session, Investor& investor, MatchingEngine::Order order);
    void onQryConditionOrder(GatewaySession& session, Body body);
    void onUpdatePLCondOrder(GatewaySession& session, Body body);
    void triggerConditions(Investor& investor, const std::string& instrument, double price);
    // A 3037 for an order that is not a condition order.
    void onUpdateProfitLossOrder(GatewaySession& session, Body body);

    // Stop-loss and take-profit orders (futures_profit_loss_service.cpp): kept from 3022 and
    // 3034, listed by 3035, deleted by 3037, fired by the price.
    void registerProfitLossHandlers();
    // "GET /sandbox/futures/price?instrument=…": the gateway's last price of a contract, for a
    // road that sets triggers beside it.
    void mountProfitLossHooks(httplib::Server& server);
    void onProfitLossInsert(GatewaySession& session, Body body);
    void onPLOrderInsert(GatewaySession& session, Body body);
    // A 3037 for one of the investor's stop-loss or take-profit orders; false for other ids.
    bool onProfitLossAction(GatewaySession& session, Body body);
    // The investor's orders that the price triggered, each followed by the ordinary order it
    // became; the caller holds the lock.
    void fireProfitLoss(Investor& investor, const std::string& instrument, double price,
                        MatchingEngine::Events& events);

    Settings settings_;
    mutable std::mutex mutex_;
    Faults faults_;
    std::map<std::string, std::unique_ptr<Investor>> investors_;  // by investor id
    std::map<std::uint64_t, std::string> loggedIn_;               // session to investor id
    // The account that logged out on a session: its account list names it, not logged in.
    std::map<std::uint64_t, std::string> loggedOut_;
    std::function<std::optional<std::string>(const std::string& token)> userOfToken_;
    // The user of each session's gateway login (empty: the gateway's own token).
    std::map<std::uint64_t, std::string> users_;
    std::unique_ptr<Gateway> gateway_;
    int nextSimAccount_ = 100200;
    int nextOrder_ = 1;
    int nextParked_ = 1;
    int nextExec_ = 1;
    int nextSerial_ = 1;

    Ticker ticker_;
};

}  // namespace quillon::sandbox
