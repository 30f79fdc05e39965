#include "sandbox/services/futures/futures_gateway_service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/calendar/trading_day.h"
#include "sandbox/services/china_time.h"
#include "sandbox/services/futures/futures_investor.h"
#include "sandbox/services/futures/futures_statistics.h"

namespace quillon::sandbox {
namespace {

constexpr std::uint16_t kGatewayLogin = 21200;
constexpr std::uint16_t kKickOut = 21201;
constexpr std::uint16_t kServerConnected = 3104;
constexpr std::uint16_t kNetStatus = 3508;
constexpr std::uint16_t kLogoutPush = 3602;
constexpr std::uint16_t kPositionClear = 3518;
constexpr std::int32_t kNoData = -100;
constexpr std::int32_t kCloseBeyondPosition = 30;
constexpr std::int32_t kNoTradingRight = 28;

// The investor lacks the right of the contract's product (its letters before the digits; an
// option's are its underlying's).
bool lacksRight(const FuturesGatewayService::Account& account, const std::string& instrument) {
    std::string product;
    for (const char c : instrument) {
        if (std::isdigit(static_cast<unsigned char>(c))) break;
        product.push_back(c);
    }
    return std::find(account.closedRights.begin(), account.closedRights.end(), product) !=
           account.closedRights.end();
}

using Engine = MatchingEngine;

// "yyyy-MM-dd HH:mm:ss" of a moment in China time, as the exchanges stamp orders and trades.
std::string chinaText(std::int64_t seconds) {
    return chinaTimeText(
        chinaTime(std::chrono::system_clock::time_point(std::chrono::seconds(seconds))));
}

std::string clockOfDay(std::int64_t seconds) {
    return chinaText(seconds).substr(11);
}

// "yyyyMMdd": a trade is dated by its own day, an order by its trading day.
std::string dateOf(std::int64_t seconds) {
    const std::string text = chinaText(seconds);
    return text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
}

std::string_view orderStatusMsg(char status) {
    switch (status) {
        case '5':
            return "报单:已撤单";
        case '0':
            return "报单:全部成交";
        case 'b':
            return "报单:尚未触发";
        case 'c':
            return "报单:已触发";
        default:
            return "报单:未成交";
    }
}

}  // namespace

BodyWriter& orderRtn(BodyWriter& w, const Engine::Order& o) {
    w.str(o.orderId).str(o.instrument).str(o.exchange).u8(o.direction).u8(o.offset);
    w.f64(o.limitPrice).u32(static_cast<std::uint32_t>(o.volume)).u8(o.priceType);
    w.u8(o.timeCondition).u8('1').u8('1').u8(o.contingent).f64(o.stopPrice).u32(0);
    w.u8(o.status).u8(o.submitStatus).u32(0).str(tradingDay(o.insertTime));
    w.str(clockOfDay(o.insertTime)).str("");
    return w.str(orderStatusMsg(o.status)).str("").i64(o.insertTime).str(o.sysId);
}

namespace {

BodyWriter& tradeRtn(BodyWriter& w, const Engine::Trade& t) {
    w.str(t.tradeId).str("").str(t.instrument).str(t.exchange).u8(t.direction).u8(t.offset);
    w.u8('1').f64(t.price).u32(static_cast<std::uint32_t>(t.volume)).str(clockOfDay(t.time));
    w.str(dateOf(t.time)).i64(t.time).str(t.orderSysId).f64(t.closeProfit).f64(t.closeProfit);
    return w.f64(0);
}

BodyWriter& position(BodyWriter& w, const Engine::Position& p) {
    w.str(p.instrument).u8(p.posiDirection).u32(static_cast<std::uint32_t>(p.volume));
    w.f64(p.profit).f64(0).f64(p.margin).f64(p.profit).f64(0).f64(p.openCost).f64(p.openCost);
    return w.u8('1').u8('1').u32(static_cast<std::uint32_t>(p.today)).str(p.exchange);
}

BodyWriter& funds(BodyWriter& w, const Engine::Funds& f) {
    w.str("").str("").f64(f.preBalance).f64(0).f64(0).f64(f.available).f64(f.margin);
    w.f64(0).f64(0).f64(f.commission).f64(f.closeProfit).f64(0).f64(f.available);
    return w.str("").str("").f64(0).f64(0).f64(0).f64(0).f64(0).f64(f.preBalance);
}

BodyWriter& parkedRtn(BodyWriter& w, const FuturesGatewayService::Parked& p) {
    w.str(p.parkedId).str(p.instrument).str("").u8(p.direction).u8(p.offset).f64(p.price);
    w.u32(static_cast<std::uint32_t>(p.volume)).str("").u8('4').f64(0).u8(p.status);
    w.u8('1').u8('1').u8(p.timeCondition).u32(0);
    return w.str(p.status == '3' ? "预埋单:已删除" : "预埋单:未发送").u32(1);
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

FuturesGatewayService::FuturesGatewayService(Settings settings) : settings_(std::move(settings)) {
    for (const Account& a : settings_.accounts)
        investors_[a.investorId] = std::make_unique<Investor>(a, settings_.engine);
    GatewaySettings gateway;
    gateway.port = settings_.port;
    gateway.keyMode = KeyMode::OnAccept;
    gateway.heartbeatInterval = std::chrono::seconds(10);
    gateway_ = std::make_unique<Gateway>(gateway);
    registerHandlers();
}

bool FuturesGatewayService::seedPosition(const std::string& investorId, MatchingEngine::Order order,
                                         double price) {
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(investorId);
    if (it == investors_.end()) return false;
    Engine& engine = it->second->engine;
    engine.setPrice(order.instrument, price);
    order.priceType = '1';
    engine.place(std::move(order), nowSeconds());
    return true;
}

FuturesGatewayService::~FuturesGatewayService() {
    stop();
}

void FuturesGatewayService::start(std::chrono::milliseconds interval) {
    if (!settings_.priceOf) return;
    ticker_.start(interval, [this] {
        std::vector<std::string> instruments;
        {
            std::lock_guard books(mutex_);
            for (const auto& [id, investor] : investors_) {
                for (const auto& o : investor->engine.orders())
                    instruments.push_back(o.instrument);
                for (const auto& p : investor->engine.positions())
                    instruments.push_back(p.instrument);
                for (const auto& c : investor->conditions.orders())
                    instruments.push_back(c.instrument);
            }
        }
        for (const std::string& instrument : instruments)
            if (const auto price = settings_.priceOf(instrument)) setPrice(instrument, *price);
    });
}

void FuturesGatewayService::stop() {
    ticker_.stop();
}

std::uint16_t FuturesGatewayService::port() const {
    return gateway_->port();
}

Gateway& FuturesGatewayService::gateway() {
    return *gateway_;
}

void FuturesGatewayService::setFaults(Faults faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

std::vector<int> FuturesGatewayService::receivedOpcodes() const {
    std::vector<int> opcodes;
    for (const auto& r : gateway_->received())
        if (r.body.size() >= 2) opcodes.push_back(r.body[0] | (r.body[1] << 8));
    return opcodes;
}

FuturesGatewayService::Investor* FuturesGatewayService::investorOf(std::uint64_t session) {
    const auto it = loggedIn_.find(session);
    if (it == loggedIn_.end()) return nullptr;
    return investors_.at(it->second).get();
}

void FuturesGatewayService::linkUsers(
    std::function<std::optional<std::string>(const std::string& token)> userOf) {
    std::lock_guard lock(mutex_);
    userOfToken_ = std::move(userOf);
}

void FuturesGatewayService::kickOut() {
    gateway_->sendToAll(BodyWriter(kKickOut).take());
}

void FuturesGatewayService::putOut(Investor& investor) {
    if (investor.session == 0) return;
    gateway_->sendTo(investor.session, BodyWriter(kKickOut).take());
    loggedIn_.erase(investor.session);
    investor.session = 0;
}

bool FuturesGatewayService::loginElsewhere(const std::string& investorId) {
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(investorId);
    if (it == investors_.end() || it->second->session == 0) return false;
    putOut(*it->second);
    it->second->alwaysOnline = false;
    return true;
}

void FuturesGatewayService::mountHooks(httplib::Server& server) {
    server.Post("/sandbox/futures/login-elsewhere",
                [this](const httplib::Request& request, httplib::Response& response) {
                    const bool done = loginElsewhere(request.body);
                    response.status = done ? 200 : 404;
                    response.set_content(done ? "put out" : "not logged in", "text/plain");
                });
    mountProfitLossHooks(server);
}

void FuturesGatewayService::pushNetStatus(bool connected) {
    std::lock_guard lock(mutex_);
    for (const auto& [session, investor] : loggedIn_)
        gateway_->sendTo(session, reply(kNetStatus).str("").u8(connected ? 1 : 0).take());
}

bool FuturesGatewayService::pushLogout(const std::string& investorId, bool expired) {
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(investorId);
    if (it == investors_.end() || it->second->session == 0) return false;
    Investor& investor = *it->second;
    gateway_->sendTo(investor.session,
                     reply(kLogoutPush).str(investor.account.brokerId).u8(expired ? 1 : 0).take());
    loggedOut_[investor.session] = investorId;
    loggedIn_.erase(investor.session);
    investor.session = 0;
    return true;
}

bool FuturesGatewayService::pushPositionClear(const std::string& investorId) {
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(investorId);
    if (it == investors_.end() || it->second->session == 0) return false;
    // The notice carries no reply header.
    gateway_->sendTo(it->second->session, BodyWriter(kPositionClear).take());
    return true;
}

std::optional<std::string> FuturesGatewayService::passwordOf(const std::string& investorId) const {
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(investorId);
    if (it == investors_.end()) return std::nullopt;
    return it->second->account.password;
}

void FuturesGatewayService::setPrice(const std::string& instrument, double price) {
    std::lock_guard lock(mutex_);
    for (auto& [id, investor] : investors_) {
        Engine::Events events = investor->engine.setPrice(instrument, price);
        fireProfitLoss(*investor, instrument, price, events);
        triggerConditions(*investor, instrument, price);
        if (investor->session == 0) continue;
        sendEvents(investor->session, *investor, events);
        if (events.trades.empty() && !investor->engine.positions().empty()) {
            BodyWriter w = reply(3509);
            gateway_->sendTo(investor->session, funds(w, investor->engine.funds()).take());
        }
    }
}

void FuturesGatewayService::sendEvents(std::uint64_t session, Investor& investor,
                                       const Engine::Events& events) {
    for (const Engine::Order& o : events.orders) {
        BodyWriter w = reply(3501);
        orderRtn(w, o).u32(static_cast<std::uint32_t>(o.isConditionLine));
        gateway_->sendTo(session, w.take());
    }
    for (const Engine::Trade& t : events.trades) {
        BodyWriter w = reply(3502);
        gateway_->sendTo(session, tradeRtn(w, t).take());
    }
    // Each fill pushes its order's point for the charts.
    for (const Engine::Trade& t : events.trades)
        for (const auto& point : FuturesStatistics::pointOf(investor.engine, t.orderSysId)) {
            BodyWriter w = reply(3517);
            FuturesStatistics::writeOrderPoint(w, point, chartOffset());
            gateway_->sendTo(session, w.take());
        }
    if (!events.trades.empty()) {
        BodyWriter w = reply(3509);
        gateway_->sendTo(session, funds(w, investor.engine.funds()).take());
    }
}

void FuturesGatewayService::registerHandlers() {
    auto on = [this](std::uint16_t opcode,
                     void (FuturesGatewayService::*f)(GatewaySession&, Body)) {
        gateway_->registerHandler(
            opcode, [this, f](GatewaySession& s, Body body) { (this->*f)(s, body.subspan(2)); });
    };
    on(kGatewayLogin, &FuturesGatewayService::onGatewayLogin);
    on(3515, &FuturesGatewayService::onUserLogin);
    on(3012, &FuturesGatewayService::onAccountList);
    on(3525, &FuturesGatewayService::onApplyAccount);
    on(3512, &FuturesGatewayService::onPasswordUpdate);
    on(3022, &FuturesGatewayService::onOrderInsert);
    on(3023, &FuturesGatewayService::onOrderCancel);
    on(3024, &FuturesGatewayService::onParkedOrderInsert);
    on(3026, &FuturesGatewayService::onRemoveParkedOrder);
    on(3030, &FuturesGatewayService::onQryParkedOrder);
    on(3036, &FuturesGatewayService::onQryConditionOrder);
    on(3037, &FuturesGatewayService::onUpdatePLCondOrder);
    on(3055, &FuturesGatewayService::onHisOrder);
    on(3056, &FuturesGatewayService::onHisTrade);
    registerBankHandlers();
    registerProfitLossHandlers();

    // Header-only acknowledgements.
    for (std::uint16_t opcode : {3001, 3005})
        gateway_->registerHandler(opcode, [](GatewaySession& s, Body body) {
            s.send(reply(static_cast<std::uint16_t>(body[0] | (body[1] << 8))).take());
        });

    // The queries of the logged-in investor; an empty list is "no data" without a body.
    gateway_->registerHandler(3013, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        if (!inv) return s.send(reply(3013, kNoData).take());
        s.send(reply(3013)
                   .str(inv->account.brokerId)
                   .str(inv->account.investorId)
                   .str("")
                   .u8(inv->confirmed ? 1 : 0)
                   .str("")
                   .take());
    });
    gateway_->registerHandler(3014, [](GatewaySession& s, Body) {
        // The statement in two pieces that split a character between them.
        const std::string text = "结算单：权益 1000000";
        s.send(reply(3014).u8(0).str("head").str(text.substr(0, 4)).take());
        s.send(reply(3014).u8(1).str("head").str(text.substr(4)).take());
    });
    gateway_->registerHandler(3015, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        if (Investor* inv = investorOf(s.id())) inv->confirmed = true;
        s.send(reply(3015).take());
    });
    gateway_->registerHandler(3007, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        if (!inv) return s.send(reply(3007, 6, "未登录").take());
        BodyWriter w = reply(3007);
        s.send(funds(w, inv->engine.funds()).take());
    });
    gateway_->registerHandler(3032, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        const auto rows = inv ? inv->engine.positions() : std::vector<Engine::Position>{};
        if (rows.empty()) return s.send(reply(3032, kNoData).take());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            BodyWriter w = reply(3032);
            w.u8(i + 1 == rows.size() ? 1 : 0);
            s.send(position(w, rows[i]).take());
        }
    });
    gateway_->registerHandler(3028, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        const auto rows = inv ? inv->engine.orders() : std::vector<Engine::Order>{};
        if (rows.empty()) return s.send(reply(3028, kNoData).take());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            BodyWriter w = reply(3028);
            w.u8(i + 1 == rows.size() ? 1 : 0);
            s.send(orderRtn(w, rows[i]).take());
        }
    });
    gateway_->registerHandler(3029, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        const auto rows = inv ? inv->engine.trades() : std::vector<Engine::Trade>{};
        if (rows.empty()) return s.send(reply(3029, kNoData).take());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            BodyWriter w = reply(3029);
            w.u8(i + 1 == rows.size() ? 1 : 0);
            s.send(tradeRtn(w, rows[i]).take());
        }
    });
    // Margin and commission rates of the asked contract, the same for every one.
    gateway_->registerHandler(3048, [](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        r.str();
        r.str();
        s.send(reply(3048).str(r.str()).str("").f64(0.1).f64(0.1).take());
    });
    gateway_->registerHandler(3049, [](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        r.str();
        r.str();
        s.send(reply(3049).str(r.str()).str("").f64(0).f64(2).f64(0).f64(2).f64(0).f64(2).take());
    });
    on(3057, &FuturesGatewayService::onQryHisOrderInsert);
    on(3061, &FuturesGatewayService::onQryTradePreference);
    on(3062, &FuturesGatewayService::onQryRiskAnalysis);
    on(3063, &FuturesGatewayService::onQryHisTradeAmount);
    gateway_->registerHandler(3511, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        std::string broker;
        if (Investor* inv = investorOf(s.id())) {
            broker = inv->account.brokerId;
            inv->session = 0;
            inv->alwaysOnline = false;
            loggedOut_[s.id()] = inv->account.investorId;
        }
        loggedIn_.erase(s.id());
        s.send(reply(3511).str(broker).u8(0).take());
    });
}

void FuturesGatewayService::onGatewayLogin(GatewaySession& s, Body body) {
    BodyReader r(body);
    const std::string token = r.str();
    r.u32();  // the client's update version
    Faults faults;
    {
        std::lock_guard lock(mutex_);
        faults = faults_;
    }
    std::optional<std::string> user;
    {
        std::lock_guard lock(mutex_);
        if (token == settings_.token)
            user = std::string();
        else if (userOfToken_)
            user = userOfToken_(token);
        if (user) users_[s.id()] = *user;
    }
    const int result = user ? faults.gatewayLoginResult : 24;
    s.send(BodyWriter(kGatewayLogin).u16(static_cast<std::uint16_t>(result)).take());
    if (result != 1) return;
    s.send(BodyWriter(kServerConnected).u16(faults.serverDown ? 24 : 1).take());
}

void FuturesGatewayService::onUserLogin(GatewaySession& s, Body body) {
    BodyReader r(body);
    const std::string broker = r.str();
    const std::string user = r.str();
    const std::string password = r.str();
    r.str();  // the platform
    const bool alwaysOnline = r.remaining() >= 4 && r.u32() == 1;
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(user);
    if (it == investors_.end() || it->second->account.brokerId != broker) {
        // The broker's "wrong investor or password".
        s.send(reply(3515, 3, "不合法的登录").take());
        return;
    }
    Investor& investor = *it->second;
    if (investor.wrongPasswords >= settings_.lockAfter) {
        s.send(reply(3515, 75, "连续登录失败次数超限，登录被禁止").take());
        return;
    }
    if (investor.account.password != password) {
        ++investor.wrongPasswords;
        s.send(reply(3515, 3, "不合法的登录").take());
        return;
    }
    investor.wrongPasswords = 0;
    // A second login of the account puts the first session out.
    if (investor.session != s.id()) putOut(investor);
    investor.session = s.id();
    investor.alwaysOnline = alwaysOnline;
    investor.owner = users_[s.id()];
    loggedIn_[s.id()] = user;
    if (investor.account.mustChangePassword) {
        // Logged in only far enough to change the password.
        s.send(reply(3515, 140, "首次登录必须修改密码，请修改密码后重新登录").take());
        return;
    }
    s.send(reply(3515).take());
}

void FuturesGatewayService::onPasswordUpdate(GatewaySession& s, Body body) {
    BodyReader r(body);
    const std::string broker = r.str();
    const std::string investorId = r.str();
    const std::string oldPassword = r.str();
    const std::string newPassword = r.str();
    std::lock_guard lock(mutex_);
    Investor* investor = investorOf(s.id());
    if (!investor || investor->account.investorId != investorId ||
        investor->account.brokerId != broker) {
        s.send(reply(3512, 6, "未登录").take());
        return;
    }
    if (investor->account.password != oldPassword) {
        s.send(reply(3512, 131, "旧密码不匹配").take());
        return;
    }
    if (newPassword.empty()) {
        s.send(reply(3512, 132, "新密码不合规").take());
        return;
    }
    investor->account.password = newPassword;
    investor->account.mustChangePassword = false;
    s.send(reply(3512).take());
}

void FuturesGatewayService::onAccountList(GatewaySession& s, Body) {
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    if (!inv) {
        // A new connection resumes an account that logged in to stay online.
        const std::string& user = users_[s.id()];
        for (auto& [id, investor] : investors_) {
            if (!investor->alwaysOnline || investor->owner != user) continue;
            inv = investor.get();
            loggedIn_.erase(inv->session);
            inv->session = s.id();
            loggedIn_[s.id()] = id;
            break;
        }
    }
    const bool loggedIn = inv != nullptr;
    if (!inv) {
        const auto out = loggedOut_.find(s.id());
        if (out != loggedOut_.end()) inv = investors_.at(out->second).get();
    }
    if (!inv) {
        s.send(reply(3012, kNoData).take());
        return;
    }
    s.send(reply(3012)
               .u8(1)
               .str(inv->account.brokerId)
               .str(inv->account.investorId)
               .u8(loggedIn ? 1 : 0)
               .u8(0)
               .u8(0)
               .u32(static_cast<std::uint32_t>(inv->account.plCondAudit))
               .u8(loggedIn && inv->alwaysOnline ? 1 : 0)
               .take());
}

void FuturesGatewayService::onApplyAccount(GatewaySession& s, Body body) {
    BodyReader r(body);
    const std::string password = r.str();
    std::lock_guard lock(mutex_);
    if (password != settings_.simPassword) {
        s.send(reply(3525, 3, "密码错误").take());
        return;
    }
    Account account{"sim", std::to_string(nextSimAccount_++), password, true};
    const std::string id = account.investorId;
    investors_[id] = std::make_unique<Investor>(account, settings_.engine);
    s.send(reply(3525).str("sim").str(id).take());
}

void FuturesGatewayService::onOrderInsert(GatewaySession& s, Body body) {
    if (ProfitLossOrders::asksProfitLoss(body)) return onProfitLossInsert(s, body);
    BodyReader r(body);
    Engine::Order order;
    r.str();  // broker
    r.str();  // investor
    order.instrument = r.str();
    order.exchange = r.str();
    order.direction = static_cast<char>(r.u8());
    order.offset = static_cast<char>(r.u8());
    order.limitPrice = r.f64();
    order.volume = static_cast<int>(r.u32());
    order.priceType = static_cast<char>(r.u8());
    const char timeCondition = static_cast<char>(r.u8());
    r.u8();  // hedge
    r.u8();  // volume condition
    const char contingent = static_cast<char>(r.u8());
    const double stopPrice = r.f64();
    r.u32();
    r.str();
    if (r.remaining() >= 4) order.isConditionLine = static_cast<std::int32_t>(r.u32());
    const bool isCondition = ConditionOrders::isCondition(contingent);
    if (isCondition) {
        order.timeCondition = timeCondition;
        order.contingent = contingent;
        order.stopPrice = stopPrice;
    }

    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    order.orderId = "O" + std::to_string(nextOrder_++);
    if (!inv) {
        BodyWriter w = reply(3022, 6, "未登录");
        s.send(orderRtn(w, order).take());
        return;
    }
    const auto refuse = [&](std::int32_t code, const char* text) {
        order.status = '5';
        order.submitStatus = '4';
        BodyWriter refused = reply(3022, code, text);
        s.send(orderRtn(refused, order).take());
        BodyWriter error = reply(3503, code, text);
        s.send(orderRtn(error, order).take());
    };
    if (faults_.orderError != 0) return refuse(faults_.orderError, "没有交易权限");
    if (lacksRight(inv->account, order.instrument)) return refuse(kNoTradingRight, "没有交易权限");
    // An ordinary order names no exchange; its fills and position carry the contract's own.
    if (order.exchange.empty() && settings_.exchangeOf)
        order.exchange = settings_.exchangeOf(order.instrument);
    if (isCondition) return placeCondition(s, *inv, std::move(order));
    // The exchange refuses a close beyond the position: it would open the other side.
    if (inv->engine.closesTooMuch(order)) return refuse(kCloseBeyondPosition, "平仓量超过持仓量");
    sendEvents(s.id(), *inv, inv->engine.place(order, nowSeconds()));
}

void FuturesGatewayService::onUpdateProfitLossOrder(GatewaySession& s, Body body) {
    // Ids of other kinds of order get the plain acknowledgement.
    if (!onProfitLossAction(s, body)) s.send(reply(3037).take());
}

void FuturesGatewayService::onOrderCancel(GatewaySession& s, Body body) {
    BodyReader r(body);
    r.str();
    r.str();
    const std::string orderId = r.str();
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    const auto cancelled = inv ? inv->engine.cancel(orderId) : std::nullopt;
    if (!cancelled) {
        s.send(reply(3023, 26, "撤单失败").str(orderId).str("").take());
        return;
    }
    BodyWriter w = reply(3501);
    s.send(orderRtn(w, *cancelled).u32(0).take());
}

void FuturesGatewayService::onParkedOrderInsert(GatewaySession& s, Body body) {
    BodyReader r(body);
    Parked p;
    r.str();  // broker
    r.str();  // investor
    p.instrument = r.str();
    r.str();  // exchange
    p.direction = static_cast<char>(r.u8());
    p.offset = static_cast<char>(r.u8());
    p.price = r.f64();
    p.volume = static_cast<int>(r.u32());
    p.priceType = static_cast<char>(r.u8());
    p.timeCondition = static_cast<char>(r.u8());
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    if (!inv) return s.send(reply(3024, 6, "未登录").take());
    p.parkedId = std::to_string(nextParked_++);
    inv->parked.push_back(p);
    BodyWriter w = reply(3024);
    s.send(parkedRtn(w, p).take());
}

void FuturesGatewayService::onRemoveParkedOrder(GatewaySession& s, Body body) {
    BodyReader r(body);
    const std::string broker = r.str();
    const std::string investor = r.str();
    const std::string id = r.str();
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    auto it = inv ? std::find_if(inv->parked.begin(), inv->parked.end(),
                                 [&](const Parked& p) { return p.parkedId == id; })
                  : std::vector<Parked>::iterator{};
    if (!inv || it == inv->parked.end() || it->status != '1')
        return s.send(reply(3026, 25, "预埋单不存在").take());
    it->status = '3';
    s.send(reply(3026).str(broker).str(investor).str(id).take());
}

void FuturesGatewayService::onQryParkedOrder(GatewaySession& s, Body) {
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    const auto rows = inv ? inv->parked : std::vector<Parked>{};
    if (rows.empty()) return s.send(reply(3030, kNoData).take());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BodyWriter w = reply(3030);
        w.u8(i + 1 == rows.size() ? 1 : 0);
        s.send(parkedRtn(w, rows[i]).take());
    }
}

void FuturesGatewayService::onHisOrder(GatewaySession& s, Body body) {
    const HistorySpan span = historySpan(body);
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    std::vector<Engine::Order> all = inv ? inv->engine.orders() : std::vector<Engine::Order>{};
    if (inv) all.insert(all.end(), inv->pastOrders.begin(), inv->pastOrders.end());
    if (inv) all.insert(all.end(), inv->profitLoss.rows().begin(), inv->profitLoss.rows().end());
    s.send(historyReply(
        3055, std::move(all), span, settings_.historyPage,
        [](const Engine::Order& o) { return o.insertTime; },
        [](BodyWriter& w, const Engine::Order& o) { orderRtn(w, o).str(""); }));
}

void FuturesGatewayService::onHisTrade(GatewaySession& s, Body body) {
    const HistorySpan span = historySpan(body);
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    std::vector<Engine::Trade> all = inv ? inv->engine.trades() : std::vector<Engine::Trade>{};
    if (inv) all.insert(all.end(), inv->pastTrades.begin(), inv->pastTrades.end());
    s.send(historyReply(
        3056, std::move(all), span, settings_.historyPage,
        [](const Engine::Trade& t) { return t.time; },
        [](BodyWriter& w, const Engine::Trade& t) { tradeRtn(w, t).str(""); }));
}

std::int64_t FuturesGatewayService::chartOffset() const {
    return settings_.chartClock ? settings_.chartClock() - nowSeconds() : 0;
}

// The investor's filled orders of an instrument in a span, for the charts' markers.
void FuturesGatewayService::onQryHisOrderInsert(GatewaySession& s, Body body) {
    BodyReader r(body);
    r.str();
    r.str();
    const std::string instrument = r.str();
    // The span is on the charts' clock.
    const std::int64_t offset = chartOffset();
    const auto start = static_cast<std::int64_t>(r.u64()) - offset;
    const auto end = static_cast<std::int64_t>(r.u64()) - offset;
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    const auto points = inv ? FuturesStatistics::orderPoints(inv->engine, instrument, start, end)
                            : std::vector<FuturesStatistics::OrderPoint>{};
    BodyWriter w = reply(3057);
    w.u32(static_cast<std::uint32_t>(points.size()));
    for (const auto& point : points) {
        FuturesStatistics::writeOrderPoint(w, point, offset);
        w.str("");
    }
    s.send(w.take());
}

// Trades and money per contract; the chart counts trades, not lots.
void FuturesGatewayService::onQryTradePreference(GatewaySession& s, Body) {
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    const auto products =
        inv ? FuturesStatistics::products(inv->engine) : std::vector<FuturesStatistics::Product>{};
    BodyWriter w = reply(3061);
    w.u32(static_cast<std::uint32_t>(products.size()));
    for (const auto& p : products)
        w.str(p.key).f64(p.hands).u32(static_cast<std::uint32_t>(p.trades));
    w.u32(static_cast<std::uint32_t>(products.size()));
    for (const auto& p : products)
        w.str(p.key).f64(p.hands).f64(p.amount);
    s.send(w.take());
}

// Today's trades as the frequency digit, then the winning and losing closes.
void FuturesGatewayService::onQryRiskAnalysis(GatewaySession& s, Body) {
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    const auto [profit, loss] = inv ? FuturesStatistics::wins(inv->engine) : std::pair{0, 0};
    const char rate = inv ? FuturesStatistics::frequency(inv->engine, nowSeconds()) : '0';
    s.send(reply(3062)
               .u8('0')
               .u8(static_cast<std::uint8_t>(rate))
               .u32(static_cast<std::uint32_t>(profit))
               .u32(static_cast<std::uint32_t>(loss))
               .take());
}

// Trades and money per day, week or month of the asked span, newest first.
void FuturesGatewayService::onQryHisTradeAmount(GatewaySession& s, Body body) {
    BodyReader r(body);
    r.str();
    r.str();
    const char kind = static_cast<char>(r.u8());
    const auto start = static_cast<std::int64_t>(r.u64());
    const auto end = static_cast<std::int64_t>(r.u64());
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    // The span ends at today's midnight: today's trades count too.
    const auto rows = inv ? FuturesStatistics::periods(inv->engine, kind, start, end + 86400)
                          : std::vector<FuturesStatistics::Period>{};
    BodyWriter w = reply(3063);
    w.u32(static_cast<std::uint32_t>(rows.size())).u8(0).u8(static_cast<std::uint8_t>(kind));
    for (const auto& row : rows)
        w.u64(static_cast<std::uint64_t>(row.start))
            .u32(static_cast<std::uint32_t>(row.trades))
            .f64(row.amount);
    s.send(w.take());
}

}  // namespace quillon::sandbox
