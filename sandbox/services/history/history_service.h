#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace quillon::sandbox {

class MarketService;
struct SimBar;

// What the history store does to the next downloads, for tests of the terminal's retries.
enum class HistoryFault {
    none,
    notFound,       // HTTP 404
    truncatedGzip,  // the gzip stream cut in half
    partialRecord,  // a whole gzip stream whose last record lacks its volume
};

// The history-file store: GET <prefix><code key>/<base period index>/<file name> answers the
// gzip'd records of a file the market lists for that instrument and period (see HistoryFiles),
// 404 for any other path. The bytes follow from the market's seed and the bars closed so far.
class HistoryService {
  public:
    static constexpr const char* kPrefix = "/history/";

    explicit HistoryService(const MarketService& market);

    void mount(httplib::Server& server);

    // The fault lasts `count` downloads (-1: until set again).
    void setFault(HistoryFault fault, int count = -1);
    // Downloads asked for, answered or not.
    int requests() const;

    // The gzip'd body of a file, none when there is no such file.
    std::optional<std::string> fileBody(const std::string& codeMarket, int period,
                                        const std::string& name) const;

    // "oss": the base address the terminal puts the file's path after.
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

  private:
    std::optional<std::vector<SimBar>> fileBars(const std::string& codeMarket, int period,
                                                const std::string& name) const;
    void serve(const std::string& codeMarket, int period, const std::string& name,
               httplib::Response& response);

    const MarketService& market_;
    mutable std::mutex mutex_;
    HistoryFault fault_ = HistoryFault::none;
    int faultCount_ = 0;
    int requests_ = 0;
};

}  // namespace quillon::sandbox
