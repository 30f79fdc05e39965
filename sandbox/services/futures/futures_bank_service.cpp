// The futures gateway's bank links, transfers with their history, and option exercise orders.
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/futures/futures_investor.h"

namespace quillon::sandbox {
namespace {

// Moves money between an investor's bank and the matching engine's funds, and keeps the transfer
// history and the option exercise orders. registerBankHandlers binds the opcodes; its handlers
// find the investor by session and, where they touch account state, hold mutex_ until their
// replies are sent. A transfer or accepted exercise request is answered twice, first by a plain
// reply and then by a push with the outcome. The seed functions fill the same lists with past
// records, without touching the engine's funds or positions.
constexpr std::int32_t kNoData = -100;
constexpr std::uint16_t kDepositPush = 3506;
constexpr std::uint16_t kWithdrawalPush = 3507;
// Unlike the two transfer pushes, this one is built with reply(), so it starts the way a reply
// does.
constexpr std::uint16_t kExecOrderPush = 3522;

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// China time, as the gateway writes its dates and times.
std::tm chinaTime(std::int64_t seconds) {
    // The shift by eight hours followed by a UTC conversion gives China time whatever zone the
    // machine is set to; China keeps no summer time. Second 0 becomes 08:00 on 1 January 1970.
    const std::time_t t = static_cast<std::time_t>(seconds + 8 * 3600);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

std::string format(std::int64_t seconds, const char* pattern) {
    const std::tm tm = chinaTime(seconds);
    // The patterns used here produce eight characters. A pattern whose text does not fit in 32
    // bytes, terminator included, would leave the buffer's contents unspecified.
    char text[32];
    std::strftime(text, sizeof text, pattern, &tm);
    return text;
}

// Whether the broker takes a deposit (or a withdrawal) at SECONDS: its hours on China's
// clock, a weekday's night session running to 02:30 of the next day.
bool inTransferHours(std::int64_t seconds, bool withdrawal) {
    const std::tm now = chinaTime(seconds);
    // Minutes since midnight let each limit be one comparison: 09:03 is 543 and 15:30 is 930, both
    // still inside the withdrawal hours.
    const int minute = now.tm_hour * 60 + now.tm_min;
    const auto weekday = [](int day) { return day >= 1 && day <= 5; };
    const bool today = weekday(now.tm_wday);
    if (withdrawal) return today && minute >= 9 * 60 + 3 && minute <= 15 * 60 + 30;
    // Adding 6 modulo 7 gives the previous weekday. Saturday 02:00 belongs to Friday's session and
    // is open (6 becomes 5), while Monday 02:00 follows a Sunday and is closed (1 becomes 0).
    const bool lastNight = weekday((now.tm_wday + 6) % 7) && minute <= 2 * 60 + 30;
    return lastNight ||
           (today && ((minute >= 8 * 60 + 45 && minute <= 15 * 60 + 30) || minute >= 20 * 60 + 30));
}

// The outcome push: no reply header.
std::vector<std::uint8_t> transferPush(bool withdrawal, std::int32_t error,
                                       std::string_view message, double amount) {
    BodyWriter w(withdrawal ? kWithdrawalPush : kDepositPush);
    w.u32(static_cast<std::uint32_t>(error)).str(message);
    // The empty strings hold the places of fields the sandbox does not fill; dropping one would
    // shift the currency and the amount.
    for (int i = 0; i < 7; ++i)
        w.str("");
    return w.u32(0).str("CNY").f64(amount).u8(withdrawal ? '1' : '0').take();
}

BodyWriter& flowRow(BodyWriter& w, const HeldTransfer& t) {
    // One time is written in several forms, as date, clock time and plain seconds, all from
    // t.time, so they cannot disagree. The history reply adds one more empty string to end the
    // row.
    w.str("sandbox").str(std::to_string(t.time)).u8(t.type).str("");
    w.str(format(t.time, "%Y%m%d")).str(format(t.time, "%H:%M:%S"));
    w.u64(static_cast<std::uint64_t>(t.time)).str(t.bankSerial).str(t.account);
    w.u32(static_cast<std::uint32_t>(t.futureSerial)).str("CNY").f64(t.amount);
    return w.u32(static_cast<std::uint32_t>(t.error)).str(t.message);
}

BodyWriter& execOrder(BodyWriter& w, const HeldExecOrder& o, const std::string& broker,
                      const std::string& investor) {
    w.str(broker).str(investor).str(o.instrument).str(o.exchange).str(o.id).str(o.sysId);
    // Offset, action, reserve and close are echoed from the insert request; the constant bytes
    // between them stand where that request has its hedge and direction.
    w.u32(static_cast<std::uint32_t>(o.volume)).u8(o.offset).u8('1').u8(o.action);
    w.u8(o.reserve).u8('2').u8(o.close).u8(o.submit);
    w.str(format(o.insertTime, "%Y%m%d")).str(format(o.insertTime, "%Y%m%d"));
    w.str(format(o.insertTime, "%H:%M:%S"))
        .str(o.result == 'c' ? format(nowSeconds(), "%H:%M:%S") : "");
    return w.u8(o.result).str(o.status).str("").i64(o.insertTime);
}

}  // namespace

bool FuturesGatewayService::seedHistory(const std::string& investorId,
                                        const std::vector<PastFill>& fills) {
    // Each fill becomes a fully traded order and its trade. The records are appended, so a second
    // call adds to the first, and an unknown investor gets false with nothing stored.
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(investorId);
    if (it == investors_.end()) return false;
    Investor& inv = *it->second;
    for (const PastFill& f : fills) {
        MatchingEngine::Order o;
        // Numbers follow the list length, so the first fill yields "H1" and "HS1" and its trade
        // "HT1" when the lists start empty.
        o.orderId = "H" + std::to_string(inv.pastOrders.size() + 1);
        o.sysId = "HS" + std::to_string(inv.pastOrders.size() + 1);
        o.instrument = f.instrument;
        o.exchange = f.exchange;
        o.direction = f.direction;
        o.offset = f.offset;
        o.priceType = '2';
        o.limitPrice = f.price;
        o.volume = f.volume;
        o.traded = f.volume;
        o.status = '0';
        o.insertTime = f.time;
        inv.pastOrders.push_back(o);
        MatchingEngine::Trade t;
        t.tradeId = "HT" + std::to_string(inv.pastTrades.size() + 1);
        // Ties the trade to its order: both carry the same system id.
        t.orderSysId = o.sysId;
        t.instrument = f.instrument;
        t.exchange = f.exchange;
        t.direction = f.direction;
        t.offset = f.offset;
        t.price = f.price;
        t.volume = f.volume;
        t.time = f.time;
        inv.pastTrades.push_back(t);
    }
    return true;
}

bool FuturesGatewayService::seedTransfers(
    const std::string& investorId, const std::vector<std::pair<std::int64_t, double>>& amounts) {
    std::lock_guard lock(mutex_);
    const auto it = investors_.find(investorId);
    // Without a bank link there is no account to book on, and front() below needs at least one.
    if (it == investors_.end() || settings_.banks.empty()) return false;
    for (const auto& [time, amount] : amounts) {
        HeldTransfer t;
        // The sign chooses the kind and only the size is stored: -5000 becomes a withdrawal of
        // 5000. Zero counts as a deposit.
        t.type = amount < 0 ? '1' : '0';
        t.time = time;
        t.amount = std::fabs(amount);
        t.account = settings_.banks.front().account;
        // Both serials take the same number before it advances: 7 gives "B7" and 7. Live transfers
        // draw on the same counter, so seeded and live serials do not collide.
        t.bankSerial = "B" + std::to_string(nextSerial_);
        t.futureSerial = nextSerial_++;
        t.message = "0:转账成功";
        it->second->transfers.push_back(t);
    }
    return true;
}

void FuturesGatewayService::registerBankHandlers() {
    // The handlers drop the first two bytes of the body, so the methods parse from the first
    // field. The lambdas capture this, so the service must outlive its registrations at the
    // gateway.
    auto on = [this](std::uint16_t opcode,
                     void (FuturesGatewayService::*f)(GatewaySession&, Body)) {
        gateway_->registerHandler(
            opcode, [this, f](GatewaySession& s, Body body) { (this->*f)(s, body.subspan(2)); });
    };
    gateway_->registerHandler(
        3039, [this](GatewaySession& s, Body body) { onTransfer(s, body.subspan(2), false); });
    gateway_->registerHandler(
        3040, [this](GatewaySession& s, Body body) { onTransfer(s, body.subspan(2), true); });
    on(3058, &FuturesGatewayService::onHisTransferFlow);
    on(3076, &FuturesGatewayService::onExecOrderInsert);
    on(3077, &FuturesGatewayService::onExecOrderAction);
    on(3078, &FuturesGatewayService::onQryExecOrder);

    // The bank links of an account that is not simulated, one row each.
    gateway_->registerHandler(3042, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        // A simulated account has no bank links to show and gets the same no-data answer as an
        // unknown session.
        if (!inv || inv->account.simulated || settings_.banks.empty())
            return s.send(reply(3042, kNoData).take());
        for (std::size_t i = 0; i < settings_.banks.size(); ++i) {
            const BankLink& b = settings_.banks[i];
            BodyWriter w = reply(3042);
            w.u8(i + 1 == settings_.banks.size() ? 1 : 0);
            w.str("").str(b.bankId).str("").str(b.account).str("").str("").str("").u8('1');
            w.str("").str("").str("").u8('1').str("").str("").u32(0).u8('1').u8('1').str("");
            s.send(w.take());
        }
    });
    // One trade cost and commission rate per option contract asked.
    gateway_->registerHandler(3071, [](GatewaySession& s, Body body) {
        // The first two strings are skipped to reach the contract code. The figures are fixed and
        // belong to no account, so no investor is looked up and no lock is taken.
        BodyReader r(body.subspan(2));
        r.str();
        r.str();
        const std::string code = r.str();
        BodyWriter w = reply(3071);
        w.u8(1).str("").str("").str(code).u8('1').f64(1200).f64(1500).f64(80).f64(0).f64(0);
        s.send(w.str("").str("").take());
    });
    gateway_->registerHandler(3072, [](GatewaySession& s, Body body) {
        BodyReader r(body.subspan(2));
        r.str();
        r.str();
        const std::string code = r.str();
        BodyWriter w = reply(3072);
        w.u8(1).str(code).u8('1').str("").str("");
        w.f64(0).f64(1.5).f64(0).f64(1.5).f64(0).f64(0).f64(0).f64(0);
        s.send(w.str("").str("").take());
    });
}

void FuturesGatewayService::onTransfer(GatewaySession& s, Body body, bool withdrawal) {
    const std::uint16_t opcode = withdrawal ? 3040 : 3039;
    BodyReader r(body);
    const std::string bankId = r.str();
    r.str();  // branch
    r.str();  // broker
    r.str();  // broker branch
    const std::string account = r.str();
    const std::string bankPassword = r.str();
    r.str();  // investor
    const std::string fundPassword = r.str();
    const double cents = r.f64();
    // The request carries hundredths while the engine and the history hold whole units: 12345
    // becomes 123.45.
    const double amount = cents / 100;

    // Held from the checks to the booking, so no other handler that takes mutex_ can change the
    // funds between the balance test and the transfer.
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    if (!inv) return s.send(reply(opcode, 6, "未登录").take());
    const BankLink* link = nullptr;
    for (const BankLink& b : settings_.banks)
        if (b.bankId == bankId && b.account == account) link = &b;
    // Refusals after login send the ordinary reply first and put the error in the push, so a
    // terminal has to wait for the push to learn the outcome. Only a missing login is reported in
    // the reply itself.
    auto refuse = [&](std::int32_t error, std::string_view message) {
        s.send(reply(opcode).take());
        s.send(transferPush(withdrawal, error, message, amount));
    };
    // Simulated accounts need neither a signed link nor the fund password. If their request
    // happens to name a known link, its bank password is still checked.
    if (!inv->account.simulated && !link) return refuse(2001, "2001:银行账号未签约");
    if (!inv->account.simulated && fundPassword != settings_.fundPassword)
        return refuse(2002, "2002:资金密码错误");
    if (link && !link->bankPassword.empty() && bankPassword != link->bankPassword)
        return refuse(2003, "2003:银行密码错误");
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    // Fractions of a hundredth are refused: 150 passes, 150.5 does not.
    if (!(cents >= 1) || std::round(cents) != cents) return refuse(2004, "2004:金额错误");
    // A clock from the settings decides only whether the hours allow the transfer; the record
    // below is stamped with the machine's time.
    const std::int64_t now = settings_.transferClock ? settings_.transferClock() : nowSeconds();
    if (settings_.transferHours && !inTransferHours(now, withdrawal))
        return refuse(2006, withdrawal ? "2006:当前为不可出金时段" : "2006:当前为不可入金时段");
    // Taking out exactly the available amount is allowed.
    if (withdrawal && amount > inv->engine.funds().available)
        return refuse(2005, "2005:可取资金不足");

    // The engine takes a signed amount, negative for money leaving, whereas the history record
    // keeps the size and tells the direction by its type.
    inv->engine.transfer(withdrawal ? -amount : amount);
    HeldTransfer t;
    t.type = withdrawal ? '1' : '0';
    t.time = nowSeconds();
    t.account = account;
    t.bankSerial = "B" + std::to_string(nextSerial_);
    t.futureSerial = nextSerial_++;
    t.amount = amount;
    t.message = withdrawal ? "0:出金成功" : "0:入金成功";
    inv->transfers.push_back(t);
    s.send(reply(opcode).take());
    s.send(transferPush(withdrawal, 0, withdrawal ? "出金成功" : "入金成功", amount));
}

void FuturesGatewayService::onHisTransferFlow(GatewaySession& s, Body body) {
    const HistorySpan span = historySpan(body);
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    // A session without an investor gets the reply for an empty history instead of an error.
    s.send(historyReply(
        3058, inv ? inv->transfers : std::vector<HeldTransfer>{}, span, settings_.historyPage,
        [](const HeldTransfer& t) { return t.time; },
        [](BodyWriter& w, const HeldTransfer& t) { flowRow(w, t).str(""); }));
}

void FuturesGatewayService::onExecOrderInsert(GatewaySession& s, Body body) {
    BodyReader r(body);
    r.str();
    r.str();
    HeldExecOrder o;
    o.instrument = r.str();
    o.exchange = r.str();
    // A count too large for int turns negative here, such as 0xFFFFFFFF becoming -1, which is why
    // the check against the position also refuses values below zero.
    o.volume = static_cast<int>(r.u32());
    o.offset = static_cast<char>(r.u8());
    r.u8();  // hedge
    o.action = static_cast<char>(r.u8());
    o.reserve = static_cast<char>(r.u8());
    r.u8();  // direction
    o.close = static_cast<char>(r.u8());
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    if (!inv) return s.send(reply(3076, 6, "未登录").take());
    // One contract can have several position rows, so those with direction '2' are summed: rows of
    // 2 and 3 allow up to 5, and 6 is refused with 31.
    int held = 0;
    for (const auto& p : inv->engine.positions())
        if (p.instrument == o.instrument && p.posiDirection == '2') held += p.volume;
    if (o.volume > held || o.volume < 0) return s.send(reply(3076, 31, "期权持仓不够").take());
    // Both ids share one number, and the counter advances only on the second use.
    o.id = "E" + std::to_string(nextExec_);
    o.sysId = "ES" + std::to_string(nextExec_++);
    o.insertTime = nowSeconds();
    o.status = "行权已报";
    inv->execOrders.push_back(o);
    s.send(reply(3076).take());
    BodyWriter w = reply(kExecOrderPush);
    s.send(execOrder(w, o, inv->account.brokerId, inv->account.investorId).take());
}

void FuturesGatewayService::onExecOrderAction(GatewaySession& s, Body body) {
    BodyReader r(body);
    r.str();
    r.str();
    r.str();  // instrument
    r.str();  // exchange
    const std::string id = r.str();
    const std::string sysId = r.str();
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    if (!inv) return s.send(reply(3077, 6, "未登录").take());
    for (HeldExecOrder& o : inv->execOrders) {
        // Either id is enough to name the order, but only one whose result is still 'n' can be
        // cancelled. A second cancel therefore runs through the loop and ends in the refusal 26.
        if ((o.id != id && o.sysId != sysId) || o.result != 'n') continue;
        // The order stays in the list with its new state, so onQryExecOrder still reports it.
        o.result = 'c';
        o.submit = '1';
        o.status = "行权已撤销";
        s.send(reply(3077).take());
        BodyWriter w = reply(kExecOrderPush);
        s.send(execOrder(w, o, inv->account.brokerId, inv->account.investorId).take());
        return;
    }
    s.send(reply(3077, 26, "撤单失败").take());
}

void FuturesGatewayService::onQryExecOrder(GatewaySession& s, Body) {
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    if (!inv || inv->execOrders.empty()) return s.send(reply(3078, kNoData).take());
    for (std::size_t i = 0; i < inv->execOrders.size(); ++i) {
        BodyWriter w = reply(3078);
        // Only the final row starts with 1, which tells the terminal that the list is complete;
        // the empty case was answered above, so there is at least one row.
        w.u8(i + 1 == inv->execOrders.size() ? 1 : 0);
        s.send(execOrder(w, inv->execOrders[i], inv->account.brokerId, inv->account.investorId)
                   .take());
    }
}

}  // namespace quillon::sandbox
