#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The usage-event collector: single events posted at once and batches of the events gathered
// since the last batch. It keeps what it accepted and counts it; a body that is not the JSON
// the terminal sends is refused with 400 and not counted.
class EventCollector {
  public:
    struct Settings {
        std::string immediatePath = "/receive/v1";
        std::string batchPath = "/v1/log";
    };

    struct Immediate {
        httplib::Headers headers;
        nlohmann::ordered_json body;    // {"deviceId", "did", "referer", "platform", "data"}
        nlohmann::ordered_json record;  // "data" decoded
    };

    struct Batch {
        httplib::Headers headers;
        nlohmann::ordered_json records;  // the array
    };

    EventCollector() : EventCollector(Settings{}) {}
    explicit EventCollector(Settings settings) : settings_(std::move(settings)) {}

    void mount(httplib::Server& server);

    std::size_t immediateCount() const;
    std::size_t batchCount() const;
    // Records received in batches, all batches together.
    std::size_t batchedRecordCount() const;
    std::vector<Immediate> immediates() const;
    std::vector<Batch> batches() const;
    const Settings& settings() const { return settings_; }

  private:
    const Settings settings_;
    mutable std::mutex mutex_;
    std::vector<Immediate> immediates_;
    std::vector<Batch> batches_;
};

}  // namespace quillon::sandbox
