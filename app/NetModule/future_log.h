#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <nlohmann/json.hpp>

#include "engine/core/singleton.h"

namespace quillon {
namespace engine {
class Timer;
}  // namespace engine

// The kinds of usage event; the position is sent as "opn".
enum class FutuLogOpType { Click = 0, DataLoad = 1 };

struct FutureLogOptions {
    std::optional<std::string> strOpObj;
    std::optional<std::string> strOpType;
};

// The usage-event log of a window: every event goes to the collector at once, and again in a
// batch of the events gathered since the last batch (every 300 s, or at 20 events). Records
// live in memory only; a batch that fails is lost. Replies are not read.
class FutureLog : public engine::Singleton<FutureLog> {
  public:
    static constexpr std::chrono::milliseconds kBatchInterval{300'000};
    static constexpr std::size_t kBatchSize = 20;

    FutureLog();
    explicit FutureLog(std::chrono::milliseconds batchInterval);
    ~FutureLog();
    FutureLog(const FutureLog&) = delete;
    FutureLog& operator=(const FutureLog&) = delete;

    void send(FutuLogOpType kind, const std::string& pageName, FutureLogOptions options = {});
    void sendImmediate(const nlohmann::ordered_json& record);
    void sendCache();
    // The user id plus 10 in upper-case hexadecimal; an absent id counts as 0.
    std::string getHexUid() const;

    const std::string& appver() const { return _appver; }
    // Empty until the screen is known, then "<longer side>*<shorter side>" ("1920.0*1080.0").
    const std::string& resolution() const { return _resolution; }
    const std::string& env() const { return _env; }
    std::size_t cacheSize() const { return _cache.size(); }

  private:
    std::string _appver;
    std::string _resolution;
    std::string _env;
    std::vector<nlohmann::ordered_json> _cache;
    QPointer<engine::Timer> _timer;
};

}  // namespace quillon
