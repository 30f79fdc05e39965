#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// A history file's download as it arrived, whatever its status.
struct HistoryDownload {
    long statusCode = 0;
    std::vector<std::uint8_t> body;
};

// How a chart reaches the gateway's history query and the history-file store, which live above
// this library. Installed by the window's composition root.
class KLineNetwork {
  public:
    static constexpr const char* kPortName = "KLineNetwork";
    using DownloadDone = std::function<void(std::optional<HistoryDownload>)>;
    virtual ~KLineNetwork() = default;

    // Which history files exist before (direction -1) or after (1) the time; true when sent.
    virtual bool requestFindHistoryFile(int chartIndex, const std::string& strCodeMarket,
                                        int iQuoteType, std::int64_t time, int direction) = 0;
    // GET of one file, without retries of its own; `done` runs once, with nothing after a
    // transport failure (which the client has logged and shown).
    virtual void getHistoryFile(const std::string& url, DownloadDone done) = 0;
};

// The home page's K-line subscription as a chart sees it: after a period switch the next
// subscription tick must send the items again. The home page installs it.
class KLineSubscriptionShell {
  public:
    static constexpr const char* kPortName = "KLineSubscriptionShell";
    virtual ~KLineSubscriptionShell() = default;

    virtual void clearLastKlineQuote() = 0;
    // A chart's load has cleared it: its K-line items may go out now rather than at the next
    // tick, as the gateway's first bars for them can no longer be wiped by the load.
    virtual void sendKlineQuoteSoon() {}
};

}  // namespace quillon
