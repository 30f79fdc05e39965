#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace quillon::sandbox {

class Gateway;
class SessionService;
class HttpSandbox;
class HistoryService;
class RewardService;
class NoticeService;
class VideoService;
class FeedbackService;
class EconomicCalendarService;

// Every service of the sandbox, wired as the terminal meets them: the quote and user gateway
// with its session and market services, and the HTTP services on one server. The sandbox
// program runs one; end-to-end tests run one in their own process.
class FullSandbox {
  public:
    // The market runs on the machine's clock, so the quotes, the bars, the fills, the transfers,
    // the news and the server clock the terminal is told all stand on one day.
    static std::int64_t marketClock();

    struct Settings {
        std::uint16_t gatewayPort = 0;  // 0 picks a free port
        std::uint16_t httpPort = 0;
        // Watch-list downloads answered with HTTP 500 before they succeed (-1: all of them).
        int failDownloads = 0;
        // Watch-list downloads answered before those failures start.
        int failDownloadsAfter = 0;
        // One live news item this often.
        int newsIntervalSeconds = 8;
        // One new notice for every user this often; 0: none.
        int noticeIntervalSeconds = 0;
        // The history's depth before the start and the bars of each history file, for memory
        // measurements of deep charts; 0: the market's own.
        std::size_t historyBars = 0;
        std::size_t historyFileBars = 0;
        // Bank transfers go through at any hour instead of the broker's.
        bool transfersAnyHour = false;
        // Domestic futures and mainland stocks move at any hour instead of in their sessions.
        bool marketsAnyHour = false;
    };

    explicit FullSandbox(Settings settings);
    ~FullSandbox();
    FullSandbox(const FullSandbox&) = delete;
    FullSandbox& operator=(const FullSandbox&) = delete;

    // Starts the market ticks and the HTTP server, then opens the gateway to dials; false when
    // the HTTP port cannot be served.
    bool start();
    void stop();
    // Off: the gateways close their sessions and stop listening and the HTTP services answer
    // 503, while every account, watch list and drawing is kept; on: all of it is back on the
    // same ports.
    void setReachable(bool reachable);

    // The configuration keys that point a terminal at these services.
    nlohmann::ordered_json configOverride() const;

    Gateway& gateway();
    SessionService& session();
    HistoryService& history();
    const EconomicCalendarService& economicCalendar() const;
    HttpSandbox& http();
    RewardService& rewards();
    FeedbackService& feedback();
    NoticeService& notices();
    VideoService& videos();

  private:
    struct Services;
    Settings settings_;
    std::unique_ptr<Services> services_;
};

}  // namespace quillon::sandbox
