#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sandbox/gateway.h"
#include "sandbox/services/market/alert_book.h"
#include "sandbox/services/market/history_files.h"
#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {

// Hands a pushed body to one session.
using MarketDeliver = std::function<void(std::uint64_t session, std::vector<std::uint8_t> body)>;

struct MarketServiceSettings {
    MarketSettings market;
    std::vector<SimInstrument> instruments = defaultInstruments();
    // How many bars a K-line subscription gets first.
    std::size_t firstBarCount = 300;
    // How many bars each history file holds.
    std::size_t historyFileBars = HistoryFiles::kBarsPerFile;
    // Where pushes go, called from the stepping thread (or whoever calls step()); without one
    // every push is sent to every session of the gateway, which reaches the subscribers (and,
    // harmlessly, the others).
    MarketDeliver deliver;
};

// The market-data side of the quote and user gateway: full-quote (10003), short-quote (10020)
// and K-line (10002) subscriptions per session, answered with the trading states and a first
// snapshot (quotes, first bars); every step of the simulated market pushes 10005, 10021 and
// 10004 to the sessions subscribed to them, trade-state changes as 714, and fired alerts
// (10017/25) to the sessions of the alert's user. History-file queries (10006) and the alert
// list, add, change and delete requests (10017) are answered at once.
class MarketService {
  public:
    using Settings = MarketServiceSettings;

    explicit MarketService(Gateway& gateway, Settings settings = {});
    ~MarketService();
    MarketService(const MarketService&) = delete;
    MarketService& operator=(const MarketService&) = delete;

    // Steps the market every `interval` on a thread of its own until stop() or destruction.
    void start(std::chrono::milliseconds interval);
    void stop();
    // One step of the market and its pushes.
    void step();

    // The user a session's alert requests belong to (the session service knows it from the
    // gateway login; an add or delete request also names it).
    void bindUser(std::uint64_t session, std::uint32_t user);
    // Pushes the trade state of an instrument (714) to its subscribers.
    void setTradeState(const std::string& codeMarket, int state, std::int64_t nextOpenTime);
    // Pushes "all alerts gone" (10017/24) to the user's sessions.
    void clearAlerts(std::uint32_t user);
    // Decides each add or change (10017/22) before it is kept: the result code to answer (only
    // 1 keeps the alert) or none to leave the request unanswered. Without one every alert is
    // kept. Called with the service's lock held, on the gateway's thread.
    using AlertJudge = std::function<std::optional<int>(const SimAlert&)>;
    void setAlertJudge(AlertJudge judge);

    std::optional<SimQuote> quote(const std::string& codeMarket) const;
    std::int64_t now() const;
    std::vector<SimAlert> alerts(std::uint32_t user) const;

    // The history files of an instrument and base period as they stand now (the newest one
    // grows as bars close), none for an instrument the market does not trade or a period
    // without bars.
    std::optional<HistoryFiles> historyFiles(const std::string& codeMarket, int period) const;
    // The file names a history query answers with (name.version.begin.end.tag), at most
    // kHistoryFilesPerReply of them, nearest first.
    static constexpr std::size_t kHistoryFilesPerReply = 2;
    std::vector<std::string> historyFileNames(const std::string& codeMarket, int period,
                                              std::uint64_t time, int direction) const;

  private:
    struct Subscriptions {
        std::vector<std::string> full;
        std::vector<std::string> shortQuotes;
        std::vector<std::pair<std::string, int>> klines;
        std::optional<std::uint32_t> user;
    };

    void onAdvQuoteSubscription(GatewaySession& session, std::span<const std::uint8_t> body);
    void onShortSubscription(GatewaySession& session, std::span<const std::uint8_t> body);
    void onKlineSubscription(GatewaySession& session, std::span<const std::uint8_t> body);
    void onHistoryFile(GatewaySession& session, std::span<const std::uint8_t> body);
    void onWarn(GatewaySession& session, std::span<const std::uint8_t> body);
    void push(const std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>& bodies);
    std::vector<std::uint64_t> sessionsOf(std::uint32_t user) const;

    Gateway& gateway_;
    Settings settings_;
    mutable std::mutex mutex_;
    MarketSimulator market_;
    AlertBook alerts_;
    AlertJudge alertJudge_;
    std::map<std::uint64_t, Subscriptions> sessions_;

    std::mutex runMutex_;
    std::condition_variable runWake_;
    bool running_ = false;
    std::thread runner_;
};

}  // namespace quillon::sandbox
