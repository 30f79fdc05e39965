/*
 * Simulates a trade gateway: sessions log in with a token, get their accounts and place, close,
 * cancel or amend orders, while a separate bank side answers with fixed or BankDesk-built JSON.
 * One State, guarded by one mutex, holds orders, prices, balances and the session-to-user table. A
 * request handler checks ownership and changes State under the lock, releases it, then hands the
 * changed order ids to report, which locks again and sends orders, positions and funds to the
 * owner's sessions. Price moves from the ticker, the HTTP hook or a direct call all pass through
 * setPrice and end in report too. The mutex is not recursive, so a method that locks must be
 * called with it free.
 */
#include "sandbox/services/trade/trade_gateway_service.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/trade/bank_desk.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;
using Order = TradeGatewayService::Order;

constexpr std::uint16_t kLogin = 21108;
constexpr std::uint16_t kClientVersion = 31005;
constexpr std::uint16_t kServerConnected = 4200;

// Order states as the terminal reads them: the characters of its order status list.
constexpr char kNew = '0';
// Filled also means open: margin, floating profit, stops and closing all test for this state, and
// an order leaves it only by turning kClosed.
constexpr char kFilled = '2';
constexpr char kCanceled = '4';
constexpr char kRejected = '5';
constexpr char kClosed = '6';

// Order errors, by their numbers on the wire.
constexpr int kMoneyNotEnough = 5;
constexpr int kNoMarketData = 6;
constexpr int kCodeError = 7;
constexpr int kOrderNotExist = 8;
constexpr int kCancelReject = 9;
constexpr int kQuantityError = 10;

// Machine time in milliseconds. Order times come from clockMs instead, which may follow another
// clock.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The key of the price table, such as "XAUUSD.FX". The price hook and settings_.priceOf use the
// same form.
std::string codeKey(const Order& o) {
    return o.code + "." + o.market;
}

// Turns a price difference into profit: a rise of 2 earns a buy +2 per unit and costs a sell 2.
// Any direction other than 'B' counts as a sell.
double sign(const Order& o) {
    return o.direction == 'B' ? 1.0 : -1.0;
}

// Writes one order in the field order of the wire, so a field moved here shifts whatever the
// reader takes after it. Live reports and the 31002 history share the row; the account is not part
// of it, and orderReport appends that itself.
BodyWriter& orderRow(BodyWriter& w, const Order& o, int error) {
    w.str(o.orderId).str(o.clientOrderId).str(o.code).str(o.market).f64(o.price);
    w.i64(o.quantity).u8(static_cast<std::uint8_t>(o.type));
    w.u8(static_cast<std::uint8_t>(o.direction));
    // The executed quantity is sent only while the order is open: a filled order of 100 reports
    // 100, and the same order once closed reports 0.
    w.i64(o.status == kFilled ? o.quantity : 0).i64(0).i64(o.orderTime).i64(0).i64(0);
    w.f64(o.tradePrice).u8(static_cast<std::uint8_t>(o.status)).f64(o.closePrice);
    w.i64(o.closeTime).f64(o.profit).u16(static_cast<std::uint16_t>(error));
    return w.f64(o.stopLoss).f64(o.takeProfit).f64(1);
}

// An error of 0 marks a plain state report; a refusal carries one of the error numbers above in
// the same message.
std::vector<std::uint8_t> orderReport(const Order& o, int error = 0) {
    BodyWriter w(30007);
    w.u32(0);
    return orderRow(w, o, error).str(o.account).take();
}

// Kind 0 and kinds above 5 give an empty suffix, which the account-opening handler takes as a
// refusal. The range test also keeps the index inside the table.
std::string suffixOfKind(int kind) {
    static const char* kSuffixes[] = {"", ".TD", ".SHSZ", ".CnFut", ".FnFut", ".FXSpot"};
    return kind >= 1 && kind <= 5 ? kSuffixes[kind] : "";
}

// The JSON travels as one text after the opcode, with nothing in front. Replies that need a head
// before their JSON are built by hand.
std::vector<std::uint8_t> jsonBody(std::uint16_t opcode, const Json& json) {
    return BodyWriter(opcode).str(json.dump()).take();
}

// The bank account's fixed data: one deferred gold contract held and stored.
Json bankUserInfo(std::int64_t clientId) {
    return {{"open_account_flag", 1},
            {"customer_status", 0},
            {"trade_no", clientId},
            {"last_4_digits", "6789"},
            {"medium_id", "6222020200116789"},
            {"trade_date", "20240611"},
            {"open_date", "20230105"},
            {"open_institute_flag", 0},
            {"status", 1},
            {"card_no", "6222020200116789"},
            {"card_tag", 1},
            {"mobile", "138****0000"},
            {"loss_and_profit_flag", 1},
            {"bindMediumIdList", Json::array({{{"bind_medium", "6222020200116789"}}})},
            {"customer_detail", Json::array({{{"contract_id", "Au(T+D)"},
                                              {"icbc_long_margin_rate", 1500},
                                              {"ex_long_margin_rate", 1200},
                                              {"icbc_short_margin_rate", 1500},
                                              {"ex_short_margin_rate", 1200}}})}};
}

// The figures hang together and should be changed together: 48500000 available plus 1500000 in use
// make the 50000000 balance, and the margin and floating profit equal those of the long position
// in bankPositions.
Json bankBalance() {
    return {{"cur_account_balance", 48500000},
            {"balance", 50000000},
            {"transaction_balance", 1500000},
            {"freeze_balance", 0},
            {"extractable_balance", 48500000},
            {"float_profit", 12000},
            {"owing_amount", 0},
            {"position_margin", 1500000.0}};
}

Json bankPositions() {
    Json row = {{"contract_id", "Au(T+D)"}};
    for (const char* key :
         {"long_position", "last_long_position", "today_long_position", "long_turn_over"})
        row[key] = 2;
    // Every field of the row is sent even when it is zero; the long side's average, margin, limit
    // and profit are filled in afterwards.
    for (const char* key :
         {"short_position", "last_short_position", "today_short_position", "long_offset_position",
          "short_offset_position", "short_turn_over", "delivery_apply_long_frozen",
          "delivery_apply_short_frozen", "delivery_apply_long", "delivery_apply_short",
          "long_limit_frozen", "short_limit_frozen", "offset_long_frozen", "offset_short_frozen",
          "short_position_average", "short_position_margin", "short_position_limit",
          "short_float_profit"})
        row[key] = 0;
    row["long_position_average"] = 45630;
    row["long_position_margin"] = 1500000;
    row["long_position_limit"] = 1000;
    row["long_float_profit"] = 12000;
    row["stop_loss_and_profits"] = Json::array();
    return {{"actual_row", 1}, {"position_detail", Json::array({row})}};
}

// The amounts add up: 80 available and 20 offset make 100 stored, and 100 at 45630, the average
// price in bankPositions, make the market value of 4563000.
Json bankStorage() {
    return {{"actual_row", 1},
            {"storage_detail", Json::array({{{"contract_id", "Au99.99"},
                                             {"variety_id", "Au99.99"},
                                             {"variety_name", "黄金99.99"},
                                             {"total_storage", 100},
                                             {"available_storage", 80},
                                             {"gold_market_value", 4563000},
                                             {"transfer_frozen_storage", 0},
                                             {"offset_storage", 20},
                                             {"manual_storage", 0},
                                             {"extractable_storage", 80}}})}};
}

Json bankContracts() {
    Json rows = Json::array();
    for (const char* id : {"Au(T+D)", "Ag(T+D)", "Au99.99"})
        rows.push_back({{"contract_id", id},
                        {"trading_limit", 1000},
                        {"unit_hand", std::string(id).starts_with("Ag") ? 1000 : 1},
                        {"price_unit", 1},
                        {"exchange_fee_rate", 6},
                        {"bank_fee_rate", 10},
                        {"lowest_quantity", 1},
                        {"highest_quantity", 100},
                        {"enable_sign", 1}});
    // The row count is taken from the array, so adding a contract to the list above needs no
    // second change.
    return {{"actual_row", rows.size()}, {"contract_detail", rows}};
}

}  // namespace

// What the handlers, the hooks and the ticker share. The methods here take no lock themselves: the
// caller holds the mutex for the call and for as long as it uses a returned Order pointer.
struct TradeGatewayService::State {
    mutable std::mutex mutex;
    Faults faults;
    // Closed and cancelled orders stay in the list, since history, ranking and position reports
    // read them. Adding an order may move the storage, so pointers into it must not outlive the
    // lock; ids are passed on instead.
    std::vector<Order> orders;  // in the order they were placed
    std::vector<Order> past;    // closed before the sandbox started, history only
    std::map<std::string, double> prices;
    // An entry here is what makes an account exist. The balance changes when an order closes or
    // funds are added; opening an order leaves it alone, as margin is worked out from the open
    // orders. The map's sorting also sets the order of the account list sent at login.
    std::map<std::string, double> balances;  // by account
    // Rejected orders use up a number as well, so the ids of stored orders may have gaps.
    int nextOrder = 1;
    // Empty until linkUsers is called. It runs with the mutex held, so it must not call back into
    // a method of this service that locks.
    std::function<std::optional<std::string>(const std::string& token)> userOfToken;
    std::map<std::uint64_t, std::string> users;  // by session id, once logged in

    // An account is the user id, a dot and a kind. The dot test keeps user "10000" from owning
    // "100001.TD", where the character after the prefix is '1'. An empty user, meaning a session
    // that has not logged in, owns nothing.
    static bool owns(const std::string& user, const std::string& account) {
        return !user.empty() && account.size() > user.size() && account.starts_with(user) &&
               account[user.size()] == '.';
    }

    Order* find(const std::string& id) {
        for (Order& o : orders)
            if (o.orderId == id) return &o;
        return nullptr;
    }
    // An order of one of the user's accounts.
    Order* find(const std::string& id, const std::string& user) {
        // Another user's order gives null just as an unknown id does, so the handlers answer both
        // alike.
        Order* o = find(id);
        return o && owns(user, o->account) ? o : nullptr;
    }
    // Empty for an instrument that has not been priced yet, which callers must tell apart from a
    // price.
    std::optional<double> price(const std::string& key) const {
        const auto it = prices.find(key);
        return it == prices.end() ? std::nullopt : std::optional<double>(it->second);
    }
    // Zero unless the order is open and its instrument priced. A buy of 100 filled at 2330 shows
    // 250 when the price is 2332.5; a sell shows -250.
    double floating(const Order& o) const {
        const auto p = price(codeKey(o));
        return p && o.status == kFilled
                   ? (*p - o.tradePrice) * static_cast<double>(o.quantity) * sign(o)
                   : 0;
    }
    // Uses the fill price, so an order's margin stays put while the market moves, and resting
    // orders tie up none. 100 filled at 2330 with a leverage of 100 need 2330.
    double margin(const std::string& account, int leverage) const {
        double m = 0;
        for (const Order& o : orders)
            if (o.account == account && o.status == kFilled)
                m += o.tradePrice * static_cast<double>(o.quantity) / leverage;
        return m;
    }
    // Fills a resting order the price reaches; closes an open one at its stops. True when the
    // order changed. A limit priced through the market as it is placed takes the market's price;
    // one the market reaches later fills at its own.
    bool step(Order& o, double p, std::int64_t now, bool placing = false) {
        if (o.status == kNew) {
            // Type '0' is a market order and fills at once. Type '4' is a stop entry: a buy waits
            // for the price to rise to its level, a sell for it to fall. Other types are limits
            // and wait for the opposite move.
            const bool reached = o.type == '0' ? true
                                 : o.type == '4'
                                     ? (o.direction == 'B' ? p >= o.price : p <= o.price)
                                 : o.direction == 'B' ? p <= o.price
                                                      : p >= o.price;
            if (!reached) return false;
            o.status = kFilled;
            // The better of market and limit for the trader, used as the order is placed: a buy
            // limit of 2335 with the market at 2330 fills at 2330.
            const double better = o.direction == 'B' ? std::min(p, o.price) : std::max(p, o.price);
            // Type '1' is the one that can fill at its own price: a buy limit of 2320 that rested
            // fills at 2320 even if the next price is 2318. The others take the price that set
            // them off.
            o.tradePrice = o.type != '1' ? p : placing ? better : o.price;
            // Returning here leaves the stops for the next price, so an order cannot fill and
            // close in the same step.
            return true;
        }
        // Closed and cancelled orders are final, which keeps a profit from being booked twice.
        if (o.status != kFilled) return false;
        const bool isLong = o.direction == 'B';
        // A stop of 0 means none is set. A long is stopped at or below its level and a short at or
        // above; the take-profit test mirrors this.
        const bool stopped = o.stopLoss > 0 && (isLong ? p <= o.stopLoss : p >= o.stopLoss);
        const bool taken = o.takeProfit > 0 && (isLong ? p >= o.takeProfit : p <= o.takeProfit);
        if (!stopped && !taken) return false;
        // Closes at the price that arrived, not at the stop level: a long with its stop at 2320
        // that meets a price of 2315 closes at 2315.
        close(o, p, now);
        return true;
    }
    // The order must be filled when this is called: nothing here checks it, and a second call
    // would add the profit again.
    void close(Order& o, double p, std::int64_t now) {
        o.status = kClosed;
        o.closePrice = p;
        o.closeTime = now;
        o.profit = (p - o.tradePrice) * static_cast<double>(o.quantity) * sign(o);
        // From here the profit is in the balance, and floating stops counting it because the
        // status is no longer kFilled. A buy of 100 from 2330 to 2332.5 adds 250.
        balances[o.account] += o.profit;
    }
};

// The bank desk's clock is read from settings_, because the parameter has been moved from by then;
// settings_ must therefore be declared ahead of bankDesk_ in the class.
TradeGatewayService::TradeGatewayService(Settings settings)
    : settings_(std::move(settings)),
      state_(std::make_unique<State>()),
      bankDesk_(std::make_unique<BankDesk>(settings_.chartClock)) {
    // The configured user's accounts exist from the start; those of linked users are opened by
    // their first login.
    for (const std::string& suffix : settings_.accountSuffixes)
        state_->balances[settings_.userId + suffix] = settings_.startingFunds;
    seedPastHistory();
    GatewaySettings gateway;
    gateway.port = settings_.port;
    gateway.keyMode = KeyMode::OnAccept;
    gateway.heartbeatInterval = std::chrono::seconds(10);
    gateway_ = std::make_unique<Gateway>(gateway);
    // Comes last because registering needs gateway_ to exist, and the handlers use state_ and
    // bankDesk_.
    registerHandlers();
}

// The chart clock counts seconds, order times milliseconds. Some callers hold the state lock, so
// the clock function must not call back into a method that takes it.
std::int64_t TradeGatewayService::clockMs() const {
    return settings_.chartClock ? settings_.chartClock() * 1000 : nowMs();
}

// Gives each of the configured user's accounts one closed order for every third day back, from day
// 3 up to pastHistoryDays; below 3 there are none. They go to past, which the 31002 history alone
// reads, so their profits touch neither balances nor the ranking.
void TradeGatewayService::seedPastHistory() {
    constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
    const std::int64_t now = clockMs();
    int n = 1;
    for (const std::string& suffix : settings_.accountSuffixes)
        for (int day = 3; day <= settings_.pastHistoryDays; day += 3, ++n) {
            Order o;
            // The number runs on across accounts, so ids stay unique, and the "H" keeps them apart
            // from the "S" ids of placed orders.
            o.orderId = "H" + std::to_string(n);
            o.clientOrderId = o.orderId;
            o.account = settings_.userId + suffix;
            o.code = "XAUUSD";
            o.market = "FX";
            o.quantity = 100;
            o.direction = day % 2 ? 'B' : 'S';
            o.status = kClosed;
            o.tradePrice = 2300 + day;
            // Mixes wins and losses. Day 3 is a buy from 2303 to 2305.5, a profit of 250; day 6 a
            // sell from 2306 to 2308.5, a loss of 250; day 12 a sell from 2312 to 2310.5, a profit
            // of 150.
            o.closePrice = o.tradePrice + (day % 4 ? 2.5 : -1.5);
            o.profit = (o.closePrice - o.tradePrice) * static_cast<double>(o.quantity) * sign(o);
            o.closeTime = now - day * kDayMs;
            o.orderTime = o.closeTime - 2 * 3600 * 1000;
            state_->past.push_back(o);
        }
}

TradeGatewayService::~TradeGatewayService() {
    // The ticker's callback uses this object and its state, so it has to end before the members
    // are destroyed.
    stop();
}

std::uint16_t TradeGatewayService::port() const {
    return gateway_->port();
}

Gateway& TradeGatewayService::gateway() {
    return *gateway_;
}

// Lets tokens other than the configured one log in. The function returns the token's user id, or
// nothing for a token it does not know.
void TradeGatewayService::linkUsers(
    std::function<std::optional<std::string>(const std::string& token)> userOf) {
    std::lock_guard lock(state_->mutex);
    state_->userOfToken = std::move(userOf);
}

// Takes the lock itself, so handlers call it before their own locked block; calling it inside
// would lock the mutex twice. Empty for a session that has not logged in.
std::string TradeGatewayService::userOf(const GatewaySession& s) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->users.find(s.id());
    return it == state_->users.end() ? std::string() : it->second;
}

// Called with the state locked.
void TradeGatewayService::sendToOwner(const std::string& account, std::vector<std::uint8_t> body) {
    // A user may be logged in on several sessions, and each gets the message.
    for (const auto& [session, user] : state_->users)
        if (State::owns(user, account)) gateway_->sendTo(session, body);
}

void TradeGatewayService::setFaults(Faults faults) {
    std::lock_guard lock(state_->mutex);
    state_->faults = std::move(faults);
}

std::vector<TradeGatewayService::Order> TradeGatewayService::orders() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy, which the caller can read without the lock while trading goes on.
    return state_->orders;
}

std::vector<int> TradeGatewayService::receivedOpcodes() const {
    std::vector<int> opcodes;
    // The opcode is the first two bytes, low byte first: 51 and 117 give 51 + 117 * 256 = 30003.
    // Shorter bodies have none and are skipped.
    for (const auto& r : gateway_->received())
        if (r.body.size() >= 2) opcodes.push_back(r.body[0] | (r.body[1] << 8));
    return opcodes;
}

void TradeGatewayService::start(std::chrono::milliseconds interval) {
    // With no price source there is nothing to poll, and prices then move only through setPrice
    // and its hook.
    if (!settings_.priceOf) return;
    ticker_.start(interval, [this] {
        // Keys are gathered under the lock and priced after it is released, because setPrice locks
        // again. The set asks once per instrument however many orders it has, and instruments
        // without a resting or open order are not polled.
        std::set<std::string> keys;
        {
            std::lock_guard state(state_->mutex);
            for (const Order& o : state_->orders)
                if (o.status == kNew || o.status == kFilled) keys.insert(codeKey(o));
        }
        for (const std::string& key : keys)
            if (const auto price = settings_.priceOf(key)) setPrice(key, *price);
    });
}

void TradeGatewayService::stop() {
    ticker_.stop();
}

void TradeGatewayService::mountHooks(httplib::Server& server) {
    // Takes one command as plain text and acts on every connected session. "order Au(T+D) 2 1 3 0"
    // places a market buy of 3 on the deferred contract.
    server.Post("/sandbox/trade/bank", [this](const httplib::Request& request,
                                              httplib::Response& response) {
        std::istringstream in(request.body);
        std::string verb;
        in >> verb;
        if (verb == "order") {
            std::string contract;
            int kind = 0;
            int side = 0;
            std::int64_t quantity = 0;
            std::int64_t price = -1;
            // A price of 0 passes because it means a market order; the quantity must be above 0. A
            // field that is missing or not a number falls through to the 400 below.
            if (in >> contract >> kind >> side >> quantity >> price && quantity > 0 && price >= 0) {
                gateway_->sendToAll(bankOrderReply(4502, contract, kind, side, quantity, price));
                response.set_content("placed", "text/plain");
                return;
            }
        } else if (verb == "records") {
            pushBankRecords();
            response.set_content("sent", "text/plain");
            return;
        } else if (verb == "cancel") {
            std::int64_t orderNo = 0;
            if (in >> orderNo) {
                // Whether the order was cancelled or the desk refused it is told in the 4501
                // message sent to the sessions; the hook's own answer is the same for both.
                gateway_->sendToAll(bankCancelReply(orderNo));
                response.set_content("cancelled", "text/plain");
                return;
            }
        }
        // Reached by unknown verbs and by commands whose arguments did not parse; the handled ones
        // have returned by now.
        response.status = 400;
        response.set_content(
            "want: order <contract> <kind> <side> <quantity> <price> | cancel <n> | records",
            "text/plain");
    });
    server.Post("/sandbox/trade/price",
                [this](const httplib::Request& request, httplib::Response& response) {
                    std::istringstream in(request.body);
                    std::string key;
                    double price = 0;
                    // Unlike the bank hook, this one has no market price of 0: the value is the
                    // quote itself and must be positive. A valid body is "XAUUSD.FX 2330".
                    if (!(in >> key >> price) || price <= 0) {
                        response.status = 400;
                        response.set_content("want: code.market price", "text/plain");
                        return;
                    }
                    setPrice(key, price);
                    response.set_content("moved", "text/plain");
                });
}

// Stores the price, steps the orders of that instrument and reports those that changed. A move
// that fills or closes nothing sends nothing, so the floating profit it causes is told with the
// next report.
void TradeGatewayService::setPrice(const std::string& key, double price) {
    std::vector<std::string> changed;
    {
        std::lock_guard lock(state_->mutex);
        state_->prices[key] = price;
        const std::int64_t now = clockMs();
        for (Order& o : state_->orders)
            if (codeKey(o) == key && state_->step(o, price, now)) changed.push_back(o.orderId);
    }
    // Must stay outside the block above, since report takes the same lock.
    report(changed);
}

// Sends for the given ids first the orders (30007), then the positions they belong to (30008),
// then the funds of their accounts (30010). It takes ids rather than pointers because the lock was
// released since the change and the order list may have grown.
void TradeGatewayService::report(const std::vector<std::string>& changed) {
    std::lock_guard lock(state_->mutex);
    std::set<std::string> accounts;
    // Sets, so several changed orders of one instrument or account lead to one round of position
    // and funds messages, not one per order.
    std::set<std::pair<std::string, std::string>> positions;  // account, code key
    for (const std::string& id : changed) {
        const Order* o = state_->find(id);
        if (!o) continue;
        sendToOwner(o->account, orderReport(*o));
        accounts.insert(o->account);
        positions.insert({o->account, codeKey(*o)});
    }
    // One position per account, code and direction: what its open orders add up to.
    for (const auto& [account, key] : positions) {
        for (const char direction : {'B', 'S'}) {
            std::int64_t quantity = 0;
            double cost = 0;
            double floating = 0;
            std::string code;
            std::string market;
            bool seen = false;
            for (const Order& o : state_->orders) {
                if (o.account != account || codeKey(o) != key || o.direction != direction) continue;
                // Set before the status test, so a direction whose last open order has closed is
                // still sent, with quantity 0, and replaces the old position. A direction that was
                // never ordered is skipped.
                seen = true;
                code = o.code;
                market = o.market;
                if (o.status != kFilled) continue;
                quantity += o.quantity;
                cost += o.tradePrice * static_cast<double>(o.quantity);
                floating += state_->floating(o);
            }
            if (!seen) continue;
            // The average is weighted by quantity: 100 at 2330 and 200 at 2336 cost 700200, which
            // over 300 is 2334. The test avoids dividing by zero once nothing is open.
            const double average = quantity > 0 ? cost / static_cast<double>(quantity) : 0;
            BodyWriter w(30008);
            w.u32(0).str(code).str(market).i64(quantity).u8(static_cast<std::uint8_t>(direction));
            w.f64(average).f64(cost / settings_.leverage).f64(floating).str(account);
            sendToOwner(account, w.take());
        }
    }
    for (const std::string& account : accounts) {
        double floating = 0;
        for (const Order& o : state_->orders)
            if (o.account == account) floating += state_->floating(o);
        const double balance = state_->balances[account];
        const double margin = state_->margin(account, settings_.leverage);
        BodyWriter w(30010);
        // Equity, then what is free after margin. With a balance of 100000, a floating profit of
        // 1000 and a margin of 2330 they are 101000 and 98670.
        w.u32(0).f64(balance + floating).f64(balance + floating - margin);
        w.u32(static_cast<std::uint32_t>(settings_.leverage))
            .f64(margin)
            .f64(0)
            .f64(0)
            .str(account);
        sendToOwner(account, w.take());
    }
}

void TradeGatewayService::registerHandlers() {
    gateway_->registerHandler(kLogin, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        const std::string token = r.str();
        r.u8();
        r.u32();
        int result = 0;
        {
            std::lock_guard lock(state_->mutex);
            std::optional<std::string> user;
            if (token == settings_.token)
                user = settings_.userId;
            else if (state_->userOfToken)
                user = state_->userOfToken(token);
            // An unknown token gives 2 whatever the faults say. A known one gives the configured
            // result, so a test can have a valid token refused.
            result = user ? state_->faults.loginResult : 2;
            if (result == 1) {
                // Only result 1 ties the session to a user; after any other the session stays
                // without accounts. The try_emplace below keeps the balance of an account that
                // already exists, so logging in again does not reset it.
                state_->users[s.id()] = *user;
                // A user's accounts open with its first login.
                for (const std::string& suffix : settings_.accountSuffixes)
                    state_->balances.try_emplace(*user + suffix, settings_.startingFunds);
            }
        }
        s.send(BodyWriter(kLogin).u16(static_cast<std::uint16_t>(result)).take());
    });
    gateway_->registerHandler(kClientVersion, [this](GatewaySession& s, Body) { pushAccounts(s); });
    registerSimulated();
    registerBank();
}

// Sends the account list, the hand sizes, each account's funds, the user's orders with their
// positions, and last the bank server's state. A session that has not logged in gets an empty
// list. Each locked block copies what it needs, because sendFunds and report lock for themselves.
void TradeGatewayService::pushAccounts(GatewaySession& s) {
    const std::string user = userOf(s);
    std::vector<std::string> accounts;
    int bankStatus = 1;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [account, balance] : state_->balances)
            if (State::owns(user, account)) accounts.push_back(account);
        bankStatus = state_->faults.bankServerStatus;
    }
    BodyWriter list(31004);
    list.u32(0).u16(accounts.size());
    for (const std::string& account : accounts)
        list.str(account);
    s.send(list.take());
    // Gold and silver trade in hands of 100 and 5000 units, spot and futures alike.
    BodyWriter hands(31007);
    // The first 2 counts markets; each market then gives its name, its number of codes and pairs
    // of code and hand size. Adding a code means raising its market's count.
    hands.u32(0).u32(2).str("FX").u32(2).str("XAUUSD").u32(100).str("XAGUSD").u32(5000);
    hands.str("CMX").u32(2).str("GC").u32(100).str("SI").u32(5000);
    s.send(hands.take());
    std::vector<std::string> all;
    {
        std::lock_guard lock(state_->mutex);
        for (const Order& o : state_->orders)
            if (State::owns(user, o.account)) all.push_back(o.orderId);
    }
    for (const std::string& account : accounts)
        sendFunds(s, account);
    // Goes to all the user's sessions, so one that was already connected hears its orders again
    // when another joins.
    report(all);
    // Kept last, so that it marks the end of the push; the tests wait for it before going on.
    s.send(BodyWriter(kServerConnected).u16(static_cast<std::uint16_t>(bankStatus)).take());
}

// Sends to the one session given, not to all of the user's. Looking the balance up with [] would
// create a missing account, so callers pass accounts that exist. They must not hold the lock.
void TradeGatewayService::sendFunds(GatewaySession& s, const std::string& account) {
    std::lock_guard lock(state_->mutex);
    const double balance = state_->balances[account];
    const double margin = state_->margin(account, settings_.leverage);
    BodyWriter w(30010);
    w.u32(0).f64(balance).f64(balance - margin).u32(static_cast<std::uint32_t>(settings_.leverage));
    s.send(w.f64(margin).f64(0).f64(0).str(account).take());
}

void TradeGatewayService::registerSimulated() {
    gateway_->registerHandler(30003, [this](GatewaySession& s, Body body) {
        // The reads below must follow the order of the fields on the wire. A body that ends early
        // is caught by r.ok() further down.
        BodyReader r(body.subspan(2));
        Order o;
        o.clientOrderId = r.str();
        o.code = r.str();
        o.market = r.str();
        o.price = r.f64();
        o.quantity = r.i64();
        o.direction = static_cast<char>(r.u8());
        o.type = static_cast<char>(r.u8());
        o.stopLoss = r.f64();
        o.takeProfit = r.f64();
        r.u32();
        o.account = r.str();
        // The time, the user and the quote are fetched before the lock: userOf takes it itself,
        // and the price source is then free to take its time.
        o.orderTime = clockMs();
        const std::string user = userOf(s);
        // The market prices every instrument it quotes, not only those with orders already.
        const std::optional<double> quoted =
            settings_.priceOf ? settings_.priceOf(codeKey(o)) : std::nullopt;
        int error = 0;
        std::vector<std::string> changed;
        {
            std::lock_guard lock(state_->mutex);
            o.orderId = "S" + std::to_string(state_->nextOrder++);
            // When the source gives no quote, the last price set for the instrument still serves.
            if (quoted) state_->prices[codeKey(o)] = *quoted;
            const auto price = state_->price(codeKey(o));
            // The first failing test decides the error. The account must exist before the money
            // test, whose [] would otherwise create it. That test compares the margin needed with
            // balance less margin in use: a market buy of 100 at 2330 with a leverage of 100 needs
            // 2330. A priced order is measured by its own price.
            if (!r.ok() || !State::owns(user, o.account) || !state_->balances.contains(o.account) ||
                o.code.empty())
                error = kCodeError;
            else if (o.quantity <= 0)
                error = kQuantityError;
            else if (!price)
                error = kNoMarketData;
            else if ((o.type == '0' ? *price : o.price) * static_cast<double>(o.quantity) /
                         settings_.leverage >
                     state_->balances[o.account] - state_->margin(o.account, settings_.leverage))
                error = kMoneyNotEnough;
            // A rejected order goes back to the asking session alone and is not stored, so it
            // shows up in no list and cannot be found by id later.
            if (error != 0) {
                o.status = kRejected;
                s.send(orderReport(o, error));
                return;
            }
            state_->orders.push_back(o);
            // The stored copy is the one to step; changing o would leave the list behind. The
            // price is known to exist here, as a missing one was refused above.
            Order& placed = state_->orders.back();
            state_->step(placed, *price, o.orderTime, true);
            // Listed whether or not it filled, so an order that rests is confirmed as well.
            changed.push_back(placed.orderId);
        }
        report(changed);
    });
    // Closes an open order at the last known price, in full. Resting, cancelled and already closed
    // orders are refused with the same error as unknown ones.
    gateway_->registerHandler(30013, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        r.str();
        const std::string id = r.str();
        const std::string user = userOf(s);
        {
            std::lock_guard lock(state_->mutex);
            Order* o = state_->find(id, user);
            const auto price = o ? state_->price(codeKey(*o)) : std::nullopt;
            if (!o || o->status != kFilled || !price) {
                // The refusal carries the id asked for. For an id that is not the user's it is
                // otherwise blank, so it gives away nothing of another user's order.
                Order unknown = o ? *o : Order{};
                unknown.orderId = id;
                s.send(orderReport(unknown, kOrderNotExist));
                return;
            }
            state_->close(*o, *price, clockMs());
        }
        report({id});
    });
    gateway_->registerHandler(30004, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        r.str();
        const std::string id = r.str();
        const std::string user = userOf(s);
        {
            std::lock_guard lock(state_->mutex);
            Order* o = state_->find(id, user);
            // Error 9 means the order is the user's but no longer resting; error 8 means the user
            // has no such order.
            if (!o || o->status != kNew) {
                Order refused = o ? *o : Order{};
                refused.orderId = id;
                s.send(orderReport(refused, o ? kCancelReject : kOrderNotExist));
                return;
            }
            o->status = kCanceled;
            // The history sorts a cancelled order into its period by this time; without it the
            // time of placing would be used.
            o->closeTime = clockMs();
        }
        report({id});
    });
    gateway_->registerHandler(30014, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        r.str();
        const std::string id = r.str();
        const double stopLoss = r.f64();
        const double takeProfit = r.f64();
        const std::string user = userOf(s);
        {
            std::lock_guard lock(state_->mutex);
            Order* o = state_->find(id, user);
            if (!o) return s.send(orderReport(Order{.orderId = id}, kOrderNotExist));
            // Both levels are replaced together, and 0 removes one. They are not tested against
            // the current price here but when the next one arrives through setPrice.
            o->stopLoss = stopLoss;
            o->takeProfit = takeProfit;
        }
        // The bare acknowledgement goes to the asking session; the changed order follows to all
        // sessions of the user.
        s.send(BodyWriter(30014).take());
        report({id});
    });
    // Resends the user's whole book on request, with orders that are closed or cancelled included.
    gateway_->registerHandler(31010, [this](GatewaySession& s, Body) {
        const std::string user = userOf(s);
        std::vector<std::string> all;
        {
            std::lock_guard lock(state_->mutex);
            for (const Order& o : state_->orders)
                if (State::owns(user, o.account)) all.push_back(o.orderId);
        }
        report(all);
    });
    gateway_->registerHandler(31002, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        r.u8();
        // The terminal asks by its machine's clock; the orders stand on the charts'.
        const std::int64_t offset = clockMs() / 1000 - nowMs() / 1000;
        const std::int64_t start = r.i64() + offset;
        const std::int64_t end = r.i64() + offset;
        const std::string account = r.str();
        const bool own = State::owns(userOf(s), account);
        // Held until the reply is sent, because the lists below point into the stored orders. The
        // ownership test comes before it since userOf locks too.
        std::lock_guard lock(state_->mutex);
        std::vector<const Order*> rows;
        std::vector<const Order*> all;
        for (const Order& o : state_->past)
            all.push_back(&o);
        for (const Order& o : state_->orders)
            all.push_back(&o);
        for (const Order* p : all) {
            const Order& o = *p;
            // Milliseconds to seconds, to match the period asked for. An order counts by when it
            // ended, or by when it was placed if it has no closing time.
            const std::int64_t at = (o.closeTime > 0 ? o.closeTime : o.orderTime) / 1000;
            // Resting and open orders are left out, and both ends of the period are included. An
            // account that is not the user's gives an empty list, not an error.
            if (own && o.account == account && (o.status == kClosed || o.status == kCanceled) &&
                at >= start && at <= end)
                rows.push_back(&o);
        }
        BodyWriter w(31002);
        // The count stands before the rows, which is why they are gathered first.
        w.u32(0).str(account).u8(1).u8(0).u16(rows.size());
        for (const Order* o : rows)
            orderRow(w, *o, 0);
        s.send(w.take());
    });
    // The profit ranking of a period and account kind: five traders and the user's own row.
    gateway_->registerHandler(30017, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        const auto period = r.u8();
        const auto kind = r.u8();
        struct Trader {
            const char* nickname;
            double gain, rate, accuracy;
        };
        static constexpr Trader kTraders[] = {{"金手指", 125000.5, 0.625, 81.5},
                                              {"稳健派", 86000, 0.43, 72.0},
                                              {"趋势猎人", 52000, 0.26, 66.7},
                                              {"夜盘老王", 18000.25, 0.09, 58.3},
                                              {"新手上路", -3200, -0.016, 40.0}};
        // The user's own row holds what the account's trades closed in the period realised;
        // unranked (position 0) while none has closed.
        constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
        // The period is a letter: 'y', 'm' or 'w' for 365, 30 or 7 days, and anything else for one
        // day.
        const std::int64_t days = period == 'y' ? 365 : period == 'm' ? 30 : period == 'w' ? 7 : 1;
        // An unknown kind or a session without a user gives a name no order is placed under, so
        // the user's row stays unranked.
        const std::string account = userOf(s) + suffixOfKind(kind);
        const std::int64_t since = clockMs() - days * kDayMs;
        double gain = 0;
        int closed = 0;
        int won = 0;
        {
            std::lock_guard lock(state_->mutex);
            for (const Order& o : state_->orders)
                if (o.account == account && o.status == kClosed && o.closeTime >= since) {
                    gain += o.profit;
                    ++closed;
                    won += o.profit > 0 ? 1 : 0;
                }
        }
        std::int64_t position = 0;
        if (closed > 0) {
            position = 1;
            // One plus the traders who gained more: a gain of 20000 is behind three of them and
            // takes place 4.
            for (const Trader& t : kTraders)
                position += t.gain > gain ? 1 : 0;
        }
        const double rate = settings_.startingFunds > 0 ? gain / settings_.startingFunds : 0;
        // A percentage: 2 winning trades of 3 give 66.7. The 100.0 makes the division a floating
        // one, and a trade that broke even does not count as won.
        const double accuracy = closed > 0 ? 100.0 * won / closed : 0;
        BodyWriter w(30018);
        w.u32(0).u32(std::size(kTraders) + 1).u8(kind);
        w.str("我").u8(period).i64(position).f64(gain).f64(rate).f64(accuracy);
        for (const Trader& t : kTraders)
            w.str(t.nickname).f64(t.gain).f64(t.rate).f64(t.accuracy);
        s.send(w.take());
    });
    gateway_->registerHandler(31006, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        const std::string account = r.str();
        r.i64();
        const std::int64_t end = r.i64();
        const bool own = State::owns(userOf(s), account);
        std::lock_guard lock(state_->mutex);
        // Looked up with find so that asking about an unknown account does not open it. The answer
        // is the balance as it stands now, whatever the dates, with the end of the period as its
        // day.
        const auto it = state_->balances.find(account);
        const double balance = own && it != state_->balances.end() ? it->second : 0;
        BodyWriter w(31006);
        w.u32(0).str("").u32(1).i64(end).f64(balance).f64(balance).f64(0).f64(0).f64(0).f64(0);
        s.send(w.f64(0).take());
    });
    gateway_->registerHandler(31001, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        const int kind = static_cast<int>(r.u8());
        const std::string user = r.str();
        const std::string suffix = suffixOfKind(kind);
        // A user can open accounts under its own id only, and the kind must have a suffix.
        const bool ok = !suffix.empty() && !user.empty() && user == userOf(s);
        if (ok) {
            std::lock_guard lock(state_->mutex);
            // Opening an account that exists succeeds and leaves its balance as it is.
            state_->balances.try_emplace(user + suffix, settings_.startingFunds);
        }
        s.send(BodyWriter(31001)
                   .u32(0)
                   .u32(ok ? 0 : 1)
                   .str(ok ? user + suffix : "")
                   .u8(static_cast<std::uint8_t>(kind))
                   .take());
        // A new account's starting funds follow its reply.
        if (ok) sendFunds(s, user + suffix);
    });
    gateway_->registerHandler(30019, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        const std::string account = r.str();
        const bool own = State::owns(userOf(s), account);
        std::uint16_t code = 1;
        {
            std::lock_guard lock(state_->mutex);
            if (const auto it = state_->balances.find(account);
                own && it != state_->balances.end()) {
                // Each request adds 100000 to the balance; code 0 confirms it and 1 refuses an
                // account that is missing or not the user's.
                it->second += 100'000;
                code = 0;
            }
        }
        s.send(BodyWriter(30019).u32(0).u16(code).take());
        if (code == 0) sendFunds(s, account);
    });
    gateway_->registerHandler(30020, [](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        const std::uint64_t n = r.u32();
        for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
            const std::string key = r.str();
            // A made-up share of longs from 40 to 69, the shorts being the rest up to 100. It
            // comes from the key's hash, so a key keeps its figure for as long as the program
            // runs.
            const auto longCount =
                static_cast<std::uint32_t>(40 + std::hash<std::string>{}(key) % 30);
            s.send(BodyWriter(30020).u32(0).str(key).u32(longCount).u32(100 - longCount).take());
        }
    });
}

void TradeGatewayService::registerBank() {
    // A query's reply, or the gate failure asked for that opcode.
    auto answer = [this](std::uint16_t opcode, auto make) {
        // The make function is copied into the handler, which is called long after registerBank
        // has returned.
        gateway_->registerHandler(opcode, [this, opcode, make](GatewaySession& s, Body body) {
            // Copied so that the reply is built and sent without the state lock; the bank desk has
            // a mutex of its own.
            Faults faults;
            {
                std::lock_guard lock(state_->mutex);
                faults = state_->faults;
            }
            BodyReader r(body.subspan(2));
            Json reply = faults.bankErrorOpcode == opcode
                             ? Json{{"return_code", faults.bankReturnCode},
                                    {"return_msg", faults.bankReturnMsg}}
                             : make(r);
            // The day orders echo the asking store's tag in front of their JSON.
            BodyWriter w(opcode);
            if (opcode == 4524) {
                const std::size_t tagAt = body.size() - 1;
                // The tag is the last byte of the request; a request with nothing after its opcode
                // gets 0.
                w.u8(body.size() > 2 ? body[tagAt] : 0);
            }
            s.send(w.str(reply.dump()).take());
        });
    };
    const std::int64_t client = settings_.bankClientId;
    answer(4017, [client](BodyReader&) { return bankUserInfo(client); });
    answer(4015, [](BodyReader&) { return bankBalance(); });
    answer(4513, [](BodyReader&) { return bankBalance(); });
    answer(4009, [](BodyReader&) { return bankPositions(); });
    answer(4514, [](BodyReader&) { return bankPositions(); });
    answer(4018, [](BodyReader&) { return bankStorage(); });
    answer(4027, [](BodyReader&) { return bankContracts(); });
    answer(4524, [this](BodyReader& r) {
        // The asking store's trade kind sits after the number, the empty text, 0 and two days.
        r.i64();
        r.str();
        r.i64();
        r.str();
        r.str();
        return bankDesk_->dayOrders(static_cast<int>(r.u8()));
    });
    answer(4021, [](BodyReader&) { return Json{{"account_balance", "500000"}}; });
    answer(4508, [](BodyReader&) { return Json{{"account_balance", "500000"}}; });
    answer(4007, [](BodyReader&) { return BankDesk::fundFlow(); });
    answer(4003, [](BodyReader&) { return BankDesk::dailyStatement(); });
    answer(4520, [](BodyReader&) { return BankDesk::riskAnalysis(); });
    answer(4515, [](BodyReader&) { return BankDesk::productAnalysis(); });
    answer(4518, [](BodyReader&) { return BankDesk::volumeAnalysis(); });
    answer(4056, [this](BodyReader&) { return bankDesk_->tradePage(); });
    // The card family: bound, recharged and withdrawn (submitted, then done), its number.
    for (std::uint16_t opcode : {4022, 4023, 4024, 4506, 4507})
        answer(opcode, [](BodyReader&) { return Json{{"return_code", 0}}; });
    for (std::uint16_t opcode : {4047, 4048})
        answer(opcode, [](BodyReader&) { return BankDesk::cardNumber(); });
    answer(4016, [client](BodyReader&) { return BankDesk::transferRecords(client); });
    // These opcodes, and 4053 below, are registered without answer, so bankErrorOpcode has no
    // effect on them.
    registerBankOrders();
    // The order points are a list without gate keys.
    gateway_->registerHandler(4053, [this](GatewaySession& s, Body) {
        s.send(jsonBody(4053, bankDesk_->orderPoints()));
    });
}

void TradeGatewayService::registerBankOrders() {
    // Orders and stop changes: text contract, kind, side, int64 quantity, int64 price in
    // hundredths (0 market). A stop change is acknowledged without JSON.
    for (std::uint16_t opcode : {4502, 4521}) {
        gateway_->registerHandler(opcode, [this, opcode](GatewaySession& s, Body body) {
            BodyReader r(body.subspan(2));
            const std::string contract = r.str();
            const int kind = static_cast<int>(r.u8());
            const int side = static_cast<int>(r.u8());
            const std::int64_t quantity = r.i64();
            const std::int64_t price = r.i64();
            // The reply goes to the asking session, while the same order placed through the HTTP
            // hook is announced to all.
            s.send(bankOrderReply(opcode, contract, kind, side, quantity, price));
        });
    }
    gateway_->registerHandler(4501, [this](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        s.send(bankCancelReply(r.i64()));
    });
    // History orders: the asking store's tag (6 deferred, 7 spot) echoed in front.
    for (std::uint16_t opcode : {4012, 4522}) {
        gateway_->registerHandler(opcode, [this, opcode](GatewaySession& s, Body body) {
            BodyReader r(body.subspan(2));
            // Tag 6 asks the desk for kind 2; any other tag, 7 included, gets kind 1.
            const int tag = static_cast<int>(r.u8());
            s.send(BodyWriter(opcode)
                       .u8(static_cast<std::uint64_t>(tag))
                       .str(bankDesk_->historyOrders(tag == 6 ? 2 : 1).dump())
                       .take());
        });
    }
}

// Both replies begin by echoing contract, kind and side. The handlers and the HTTP hook share this
// method, so an order placed either way looks the same to the terminal.
std::vector<std::uint8_t> TradeGatewayService::bankOrderReply(std::uint16_t opcode,
                                                              const std::string& contract, int kind,
                                                              int side, std::int64_t quantity,
                                                              std::int64_t price) {
    BodyWriter w(opcode);
    w.str(contract).u8(static_cast<std::uint64_t>(kind)).u8(static_cast<std::uint64_t>(side));
    // Returns before the desk is reached: a stop change places no order and gets a 1 and an empty
    // text where an order gets a 0 and its JSON.
    if (opcode == 4521) return w.u8(1).str("").take();
    return w.u8(0).str(bankDesk_->place(contract, kind, side, quantity, price).dump()).take();
}

// Sends every session, unasked, the same JSON that the matching queries return. It skips the
// answer wrapper, so a configured bank failure does not show up here.
void TradeGatewayService::pushBankRecords() {
    gateway_->sendToAll(jsonBody(4007, BankDesk::fundFlow()));
    gateway_->sendToAll(jsonBody(4003, BankDesk::dailyStatement()));
    gateway_->sendToAll(jsonBody(4520, BankDesk::riskAnalysis()));
    gateway_->sendToAll(jsonBody(4515, BankDesk::productAnalysis()));
    gateway_->sendToAll(jsonBody(4518, BankDesk::volumeAnalysis()));
    gateway_->sendToAll(jsonBody(4021, Json{{"account_balance", "500000"}}));
    gateway_->sendToAll(jsonBody(4016, BankDesk::transferRecords(settings_.bankClientId)));
}

std::vector<std::uint8_t> TradeGatewayService::bankCancelReply(std::int64_t orderNo) {
    return jsonBody(4501, bankDesk_->cancel(orderNo));
}

}  // namespace quillon::sandbox
