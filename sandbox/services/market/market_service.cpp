/*
 * Serves market data to gateway sessions from a simulated market. Request handlers decode a body,
 * read or change the market, the alert book and the per-session subscriptions, and send their
 * replies to the asking session. step() moves the market on and turns the new state into bodies
 * addressed by session id, which push() hands out. mutex_ guards the market, alerts, judge and
 * sessions, and is released before anything is sent; runMutex_ guards only the running flag of the
 * stepping thread. mutex_ is not recursive, so code that holds it must not call the public methods
 * that take it.
 */
#include "sandbox/services/market/market_service.h"

#include <algorithm>

#include "sandbox/services/body.h"
#include "sandbox/services/market/market_bodies.h"

namespace quillon::sandbox {
namespace {

using Bodies = std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>;

// Reads a 16-bit count and that many strings, dropping repeats but keeping the order: A, B, A
// gives A, B. It stops once the reader fails, so a count larger than the body yields just the
// codes read until then.
std::vector<std::string> readCodes(BodyReader& r) {
    const std::size_t n = r.u16();
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        std::string code = r.str();
        if (r.ok() && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(std::move(code));
    }
    return codes;
}

}  // namespace

// The market is built from settings_, as the parameter has been moved from by then; this relies on
// settings_ being declared before market_.
MarketService::MarketService(Gateway& gateway, Settings settings)
    : gateway_(gateway),
      settings_(std::move(settings)),
      market_(settings_.instruments, settings_.market) {
    gateway_.registerHandler(market::kAdvQuoteSubscription, [this](GatewaySession& s, auto body) {
        onAdvQuoteSubscription(s, body);
    });
    gateway_.registerHandler(market::kShortSubscription, [this](GatewaySession& s, auto body) {
        onShortSubscription(s, body);
    });
    gateway_.registerHandler(market::kKlineSubscription, [this](GatewaySession& s, auto body) {
        onKlineSubscription(s, body);
    });
    gateway_.registerHandler(market::kHistoryFile,
                             [this](GatewaySession& s, auto body) { onHistoryFile(s, body); });
    gateway_.registerHandler(market::kWarn,
                             [this](GatewaySession& s, auto body) { onWarn(s, body); });
}

MarketService::~MarketService() {
    // The stepping thread has to be joined before the members step() works on are destroyed.
    stop();
    // The gateway may outlive the service: its handlers must not reach it any more.
    for (const std::uint16_t opcode :
         {market::kAdvQuoteSubscription, market::kShortSubscription, market::kKlineSubscription,
          market::kHistoryFile, market::kWarn})
        gateway_.registerHandler(opcode, {});
}

void MarketService::start(std::chrono::milliseconds interval) {
    std::lock_guard lock(runMutex_);
    // A second start keeps the running thread and its interval; assigning over a joinable
    // std::thread would end the program.
    if (running_) return;
    running_ = true;
    runner_ = std::thread([this, interval] {
        std::unique_lock wait(runMutex_);
        while (running_) {
            // True means stop() was called, false that the interval has passed, so the first step
            // comes one interval after start() and a spurious wake-up causes none.
            if (runWake_.wait_for(wait, interval, [this] { return !running_; })) break;
            // Unlocked while stepping, so stop() can set the flag meanwhile. The interval counts
            // from the end of a step: with 1000 ms and a step of 40 ms, steps begin about 1040 ms
            // apart.
            wait.unlock();
            step();
            wait.lock();
        }
    });
}

void MarketService::stop() {
    {
        // Changing the flag under the lock keeps the runner from missing the wake-up between
        // testing the flag and falling asleep.
        std::lock_guard lock(runMutex_);
        running_ = false;
    }
    runWake_.notify_all();
    // Joined without runMutex_, which the runner needs to leave its loop. A thread cannot join
    // itself, so stop() must not be called from a delivery on the stepping thread.
    if (runner_.joinable()) runner_.join();
}

void MarketService::step() {
    Bodies bodies;
    {
        // One lock spans the step and the building of its bodies, so they all show the same market
        // state.
        std::lock_guard lock(mutex_);
        const std::int64_t before = market_.now();
        market_.step();
        const std::int64_t now = market_.now();
        for (const auto& [session, subs] : sessions_) {
            for (const auto& code : subs.full) {
                // Subscriptions may name codes the market does not have; these yield no body.
                if (const auto q = market_.quote(code))
                    bodies.emplace_back(session, market::advQuoteBody(*q, now));
            }
            for (const auto& code : subs.shortQuotes) {
                if (const auto q = market_.quote(code))
                    bodies.emplace_back(session, market::shortQuoteBody(*q));
            }
            for (const auto& [code, period] : subs.klines) {
                // There is also no bar while an instrument with trading hours has not traded in a
                // period shorter than a day.
                if (const auto bar = market_.currentBar(code, period))
                    bodies.emplace_back(session, market::realTimeBarBody(code, period, *bar));
            }
        }
        // Goes through every instrument, not just subscribed ones, so an alert needs no quote
        // subscription to reach its user.
        for (const auto& code : market_.codes()) {
            const SimQuote q = *market_.quote(code);
            for (const auto& [user, alert] : alerts_.fire(q, before, now)) {
                for (const std::uint64_t session : sessionsOf(user))
                    bodies.emplace_back(session, alerts::firedBody(user, alert, q));
            }
        }
    }
    push(bodies);
}

void MarketService::push(const Bodies& bodies) {
    if (settings_.deliver) {
        for (const auto& [session, body] : bodies)
            settings_.deliver(session, body);
        return;
    }
    // Without a per-session delivery each distinct body goes once to every session.
    std::set<std::vector<std::uint8_t>> sent;
    // Two sessions subscribed to one code produce two equal quote bodies; sending both to everyone
    // would give each session the quote twice.
    for (const auto& [session, body] : bodies) {
        if (sent.insert(body).second) gateway_.sendToAll(body);
    }
}

// Takes no lock: the caller must hold mutex_. A session without a user matches no number, not even
// 0.
std::vector<std::uint64_t> MarketService::sessionsOf(std::uint32_t user) const {
    std::vector<std::uint64_t> out;
    for (const auto& [session, subs] : sessions_) {
        if (subs.user == user) out.push_back(session);
    }
    return out;
}

void MarketService::bindUser(std::uint64_t session, std::uint32_t user) {
    std::lock_guard lock(mutex_);
    // Creates the session's entry if needed, so a user can be bound before the first subscription.
    sessions_[session].user = user;
}

void MarketService::setTradeState(const std::string& codeMarket, int state,
                                  std::int64_t nextOpenTime) {
    Bodies bodies;
    {
        std::lock_guard lock(mutex_);
        market_.setTradeState(codeMarket, state, nextOpenTime);
        // Read back after the change, so the body carries the new state; an unknown code ends here
        // with nothing pushed.
        const auto q = market_.quote(codeMarket);
        if (!q) return;
        for (const auto& [session, subs] : sessions_) {
            const auto subscribed = [&](const std::string& code) { return code == codeMarket; };
            // A session holding the code in both lists gets one body. K-line subscriptions are not
            // looked at.
            if (std::any_of(subs.full.begin(), subs.full.end(), subscribed) ||
                std::any_of(subs.shortQuotes.begin(), subs.shortQuotes.end(), subscribed))
                bodies.emplace_back(session, market::tradeStateBody(*q));
        }
    }
    push(bodies);
}

void MarketService::clearAlerts(std::uint32_t user) {
    Bodies bodies;
    {
        std::lock_guard lock(mutex_);
        alerts_.clear(user);
        for (const std::uint64_t session : sessionsOf(user))
            bodies.emplace_back(session, alerts::clearBody(true));
    }
    push(bodies);
}

std::optional<SimQuote> MarketService::quote(const std::string& codeMarket) const {
    std::lock_guard lock(mutex_);
    return market_.quote(codeMarket);
}

std::int64_t MarketService::now() const {
    std::lock_guard lock(mutex_);
    return market_.now();
}

void MarketService::setAlertJudge(AlertJudge judge) {
    // The judge later runs with this lock held, so calling quote(), now() or alerts() from it
    // would deadlock.
    std::lock_guard lock(mutex_);
    alertJudge_ = std::move(judge);
}

std::vector<SimAlert> MarketService::alerts(std::uint32_t user) const {
    std::lock_guard lock(mutex_);
    return alerts_.list(user);
}

std::optional<HistoryFiles> MarketService::historyFiles(const std::string& codeMarket,
                                                        int period) const {
    std::vector<SimBar> closed;
    {
        std::lock_guard lock(mutex_);
        if (!market_.has(codeMarket)) return std::nullopt;
        // Holds the generated history followed by the bars closed since the start, without the one
        // still forming. The copy lets the files be built after the lock is released.
        closed = market_.closedBars(codeMarket, period);
    }
    if (closed.empty()) return std::nullopt;
    return HistoryFiles(codeMarket, period, std::move(closed), settings_.historyFileBars);
}

std::vector<std::string> MarketService::historyFileNames(const std::string& codeMarket, int period,
                                                         std::uint64_t time, int direction) const {
    const auto files = historyFiles(codeMarket, period);
    if (!files) return {};
    return files->listed(time, direction, kHistoryFilesPerReply);
}

// ---- Handlers (gateway thread) ----

void MarketService::onAdvQuoteSubscription(GatewaySession& session,
                                           std::span<const std::uint8_t> body) {
    BodyReader r(body);
    r.u16();
    r.u32();  // refresh interval: the market steps at its own pace
    std::vector<std::string> codes = readCodes(r);
    std::vector<std::vector<std::uint8_t>> replies;
    {
        std::lock_guard lock(mutex_);
        std::vector<SimQuote> quotes;
        for (const auto& code : codes) {
            if (const auto q = market_.quote(code)) quotes.push_back(*q);
        }
        replies.push_back(
            market::tradeStateListBody(market::kTradeStateList, market_.now(), quotes));
        for (const SimQuote& q : quotes)
            replies.push_back(market::advQuoteBody(q, market_.now()));
        // Replaces the whole list: holding A, B and asking for B, C ends A, and an empty list ends
        // all. Stored under the same lock as the snapshot, so no step falls between the two.
        sessions_[session.id()].full = std::move(codes);
    }
    for (const auto& reply : replies)
        session.send(reply);
}

void MarketService::onShortSubscription(GatewaySession& session,
                                        std::span<const std::uint8_t> body) {
    BodyReader r(body);
    r.u16();
    r.u32();
    std::vector<std::string> codes = readCodes(r);
    std::vector<std::vector<std::uint8_t>> replies;
    {
        std::lock_guard lock(mutex_);
        std::vector<SimQuote> quotes;
        for (const auto& code : codes) {
            if (const auto q = market_.quote(code)) quotes.push_back(*q);
        }
        replies.push_back(
            market::tradeStateListBody(market::kShortSubscription, market_.now(), quotes));
        for (const SimQuote& q : quotes)
            replies.push_back(market::shortQuoteBody(q));
        // Kept apart from the full-quote list, so a session can hold both kinds and change one
        // without touching the other.
        sessions_[session.id()].shortQuotes = std::move(codes);
    }
    for (const auto& reply : replies)
        session.send(reply);
}

void MarketService::onKlineSubscription(GatewaySession& session,
                                        std::span<const std::uint8_t> body) {
    BodyReader r(body);
    r.u16();
    r.u32();
    const std::size_t n = r.u16();
    std::vector<std::pair<std::string, int>> items;
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        std::string code = r.str();
        const int period = static_cast<int>(r.u16());
        if (!r.ok()) break;
        std::pair<std::string, int> item{std::move(code), period};
        // Code and period together make an item, so one code with periods 1 and 5 counts as two.
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    std::vector<std::vector<std::uint8_t>> replies;
    {
        std::lock_guard lock(mutex_);
        Subscriptions& subs = sessions_[session.id()];
        std::vector<SimQuote> quotes;
        for (const auto& item : items) {
            const std::string& code = item.first;
            const auto q = market_.quote(code);
            if (!q) continue;
            // The state list names each code once, however many periods of it were asked for.
            if (std::none_of(quotes.begin(), quotes.end(),
                             [&](const SimQuote& held) { return held.codeMarket == code; }))
                quotes.push_back(*q);
        }
        replies.push_back(
            market::tradeStateListBody(market::kKlineSubscription, market_.now(), quotes));
        // Items new to the session get their first bars; those it had keep streaming.
        for (const auto& item : items) {
            if (std::find(subs.klines.begin(), subs.klines.end(), item) != subs.klines.end())
                continue;
            const auto bars = market_.firstBars(item.first, item.second, settings_.firstBarCount);
            if (!bars.empty())
                replies.push_back(market::firstBarsBody(item.first, item.second, bars));
        }
        // Must follow the loop above, which compares with the old list. Holding (A, 1) and asking
        // for (A, 1) and (A, 5) brings first bars for (A, 5) alone.
        subs.klines = std::move(items);
    }
    for (const auto& reply : replies)
        session.send(reply);
}

void MarketService::onHistoryFile(GatewaySession& session, std::span<const std::uint8_t> body) {
    BodyReader r(body);
    r.u16();
    const std::string code = r.str();
    const int period = static_cast<int>(r.u8());
    const std::uint64_t time = r.u64();
    const int chartIndex = static_cast<int>(r.u16());
    // The byte is signed: 0xFF becomes -1, not 255.
    const int direction = static_cast<int>(static_cast<std::int8_t>(r.u8()));
    if (!r.ok()) return;
    // historyFileNames() locks by itself, so mutex_ is not held here. An empty list of names is
    // still answered.
    session.send(market::historyFileBody(code, chartIndex, direction, period, time,
                                         historyFileNames(code, period, time, direction)));
}

void MarketService::onWarn(GatewaySession& session, std::span<const std::uint8_t> body) {
    BodyReader r(body);
    r.u16();
    const std::uint64_t command = r.u16();
    std::vector<std::uint8_t> reply;
    {
        std::lock_guard lock(mutex_);
        Subscriptions& subs = sessions_[session.id()];
        switch (command) {
            case 21:
                reply =
                    alerts::listBody(subs.user.value_or(0), alerts_.list(subs.user.value_or(0)));
                break;
            case 22: {
                std::uint32_t user = 0;
                // Starts at offset 4, past the two 16-bit fields already read.
                const auto alert = alerts::readFull(body, 4, &user);
                if (!alert) return;
                // Bound before the verdict, so a refused or unanswered request also ties the
                // session to this user.
                subs.user = user;
                const std::optional<int> verdict = alertJudge_ ? alertJudge_(*alert) : 1;
                if (!verdict) return;
                // With verdict 1 the answer is what the book returns; any other verdict is
                // answered as it is and leaves the book unchanged.
                const int result = *verdict == 1 ? alerts_.upsert(user, *alert) : *verdict;
                reply = alerts::operateReplyBody(user, result, *alert);
                break;
            }
            case 23: {
                const auto user = static_cast<std::uint32_t>(r.u32());
                const std::size_t n = r.u16();
                std::vector<std::uint32_t> ids;
                for (std::size_t i = 0; i < n && r.ok(); ++i)
                    ids.push_back(static_cast<std::uint32_t>(r.u32()));
                // Checked before anything changes: a list of ids cut short removes no alert, binds
                // no user and gets no reply.
                if (!r.ok()) return;
                subs.user = user;
                reply = alerts::deleteReplyBody(alerts_.remove(user, ids));
                break;
            }
            default:
                return;
        }
    }
    session.send(reply);
}

}  // namespace quillon::sandbox
