#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sandbox/services/ticker.h"

namespace httplib {
class Server;
}

namespace quillon::sandbox {

class BankDesk;
class Gateway;
class GatewaySession;

// The trade gateway of the simulated and bank precious-metal channels: its own port, the key
// sent right after accept, the login 21108 and the client version 31005, after which it pushes
// the account list, the hands table, each account's funds, positions and orders, and the bank
// server's 4200. Simulated orders fill against the market's prices: market orders at once,
// limit and breakthrough orders when the price reaches them; an open order closes on request or
// when the price reaches its stop-loss or take-profit. The bank account answers its queries
// with JSON replies. Everything lives in memory.
class TradeGatewayService {
  public:
    // Misbehaviour on demand, for the terminal's failure paths.
    struct Faults {
        int loginResult = 1;       // 16, 23, 24 or another refusal
        int bankServerStatus = 1;  // 4200's status after the client version
        // Bank replies of this opcode answer with this gate failure (0: none).
        int bankErrorOpcode = 0;
        int bankReturnCode = 0;
        std::string bankReturnMsg;
    };
    struct Settings {
        std::uint16_t port = 0;
        std::string token = "trade-token";
        // The user of the gateway's own token, whose accounts it keeps from the start with
        // their past history; other users' accounts open at their first login.
        std::string userId = "100001";
        std::vector<std::string> accountSuffixes{".TD", ".FXSpot"};
        double startingFunds = 1'000'000;
        int leverage = 100;
        // The bank account's client number.
        std::int64_t bankClientId = 20240611;
        // Closed orders of earlier days in each account's history: one every third day over
        // this many days back, for the history tables to page through.
        int pastHistoryDays = 60;
        // The market's last price of a code key ("code.market").
        std::function<std::optional<double>(const std::string& codeKey)> priceOf;
        // The charts' clock in seconds: orders, trades and the history are stamped on it, so
        // that they stand on the bars. The machine's clock when none is given.
        std::function<std::int64_t()> chartClock;
    };
    // One simulated order as the gateway keeps it.
    struct Order {
        std::string orderId;
        std::string clientOrderId;
        std::string account;
        std::string code;
        std::string market;
        double price = 0;  // asked price; 0 for a market order
        std::int64_t quantity = 0;
        char direction = 'B';
        char type = '0';
        char status = '0';
        double tradePrice = 0;
        double closePrice = 0;
        double stopLoss = 0;
        double takeProfit = 0;
        double profit = 0;
        std::int64_t orderTime = 0;  // ms
        std::int64_t closeTime = 0;  // ms
    };

    explicit TradeGatewayService(Settings settings);
    ~TradeGatewayService();
    TradeGatewayService(const TradeGatewayService&) = delete;
    TradeGatewayService& operator=(const TradeGatewayService&) = delete;

    std::uint16_t port() const;
    Gateway& gateway();
    const Settings& settings() const { return settings_; }

    void setFaults(Faults faults);
    // Who holds a token other than the gateway's own: its user id, or none for a token no
    // login gave out. Each session sees and trades only its user's accounts.
    void linkUsers(std::function<std::optional<std::string>(const std::string& token)> userOf);
    // A price of a code key: resting orders fill, open orders meet their stops.
    void setPrice(const std::string& codeKey, double price);
    // Every `interval`, the market's price of each code with orders, as by setPrice.
    void start(std::chrono::milliseconds interval);
    void stop();
    // "POST /sandbox/trade/price" with "code.market price": the market moves there at once for
    // the simulated orders (a stop the move reaches fires), as a road needs it.
    // "POST /sandbox/trade/bank" with "order <contract> <kind> <side> <quantity> <price>" or
    // "cancel <order number>": the bank account's order placed or cancelled elsewhere (the
    // bank's own counter); its reply goes to every session. "records": pushBankRecords.
    void mountHooks(httplib::Server& server);
    // Sends every session what the bank delivers unasked (no screen of the terminal queries
    // them): the fund flow, the daily statement, the three trade analyses, the card balance and
    // the transfer records.
    void pushBankRecords();

    std::vector<Order> orders() const;
    const BankDesk& bankDesk() const { return *bankDesk_; }
    // The opcodes received so far, in order.
    std::vector<int> receivedOpcodes() const;

  private:
    using Body = std::span<const std::uint8_t>;
    struct State;

    void registerHandlers();
    void registerSimulated();
    void registerBank();
    void registerBankOrders();
    // The replies of a bank order placed or cancelled, as the bank sends them.
    std::vector<std::uint8_t> bankOrderReply(std::uint16_t opcode, const std::string& contract,
                                             int kind, int side, std::int64_t quantity,
                                             std::int64_t price);
    std::vector<std::uint8_t> bankCancelReply(std::int64_t orderNo);
    void seedPastHistory();
    // Now on the charts' clock, in ms.
    std::int64_t clockMs() const;
    void pushAccounts(GatewaySession& s);
    // The user a session logged in as; empty before its login.
    std::string userOf(const GatewaySession& s) const;
    // Sends to every session of the user that owns the account.
    void sendToOwner(const std::string& account, std::vector<std::uint8_t> body);
    // The account's funds as they stand, to that session.
    void sendFunds(GatewaySession& s, const std::string& account);
    // Sends the changes of `changed` orders to the gateway's sessions: order reports, then
    // positions and funds of their accounts.
    void report(const std::vector<std::string>& changed);

    Settings settings_;
    std::unique_ptr<State> state_;
    std::unique_ptr<BankDesk> bankDesk_;
    std::unique_ptr<Gateway> gateway_;

    Ticker ticker_;
};

}  // namespace quillon::sandbox
