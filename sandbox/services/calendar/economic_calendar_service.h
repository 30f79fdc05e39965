#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The economic calendar service: the data releases, events and market holidays of any day of
// the current and the next month (China time), generated the same for the same day. A release
// is unpublished until its moment; then its actual value appears in the day's list and goes out
// once as a live news item (opcode 1000) through `deliver`. Today also holds a release a few
// minutes after the service started, so that a reminder can be seen firing.
class EconomicCalendarService {
  public:
    using Clock = std::function<std::int64_t()>;  // Unix seconds
    using Deliver = std::function<void(std::vector<std::uint8_t> body)>;
    enum class List { data, event, holiday };

    struct Settings {
        std::string prefix = "/calendar/";
        // Minutes after the start of the release that today holds for reminders: room for a road to
        // set one, restart the terminal twice and see it fire.
        int soonMinutes = 10;
        Clock now = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    };

    EconomicCalendarService();
    explicit EconomicCalendarService(Settings settings);
    ~EconomicCalendarService();

    void mount(httplib::Server& server);
    // {"CalendarService": base + prefix}.
    nlohmann::ordered_json configOverride(const std::string& base) const;

    // Pushes each release once its moment passed, checking every `interval`.
    void start(Deliver deliver, std::chrono::milliseconds interval);
    void stop();
    // One check of the pushes (the thread's step).
    void publishDue();

    // The reply body of one list for a day key ("yyyy-MM-dd").
    std::string reply(List list, const std::string& day) const;
    // The releases of a day as the list holds them at `now`.
    nlohmann::ordered_json releases(const std::string& day) const;
    // The news item of a published release (the body of opcode 1000 carries its text).
    static nlohmann::ordered_json newsItem(const nlohmann::ordered_json& release);
    static std::vector<std::uint8_t> newsBody(const nlohmann::ordered_json& item);

    // The list answers this status (200 again ends it).
    void failWith(List list, int status);
    int requests(List list) const;
    // The release of today that comes a few minutes after the start.
    nlohmann::ordered_json soonRelease() const;

  private:
    bool served(const std::string& day) const;

    Settings settings_;
    std::int64_t startedAt_ = 0;
    std::atomic<int> status_[3] = {200, 200, 200};
    std::atomic<int> requests_[3] = {};
    mutable std::mutex mutex_;
    std::set<std::int64_t> pushed_;
    Deliver deliver_;
    std::thread runner_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace quillon::sandbox
