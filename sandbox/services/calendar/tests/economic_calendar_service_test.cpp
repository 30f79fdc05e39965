#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "sandbox/services/calendar/economic_calendar_service.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

// 2026-12-28 18:25 in Beijing.
constexpr std::int64_t kStart = 1798453500;

// The release a few minutes after the start is published at its moment like every other one:
// its actual value comes into the day's list and goes out once as a live item.
TEST(EconomicCalendar, TheReleaseAfterTheStartIsPublishedAtItsMoment) {
    std::atomic<std::int64_t> now = kStart;
    EconomicCalendarService::Settings settings;
    settings.now = [&now] { return now.load(); };
    EconomicCalendarService service(settings);
    std::mutex mutex;
    std::vector<std::string> pushed;
    service.start(
        [&](std::vector<std::uint8_t> body) {
            std::lock_guard lock(mutex);
            pushed.emplace_back(body.begin(), body.end());
        },
        std::chrono::hours(1));
    const Json soon = service.soonRelease();
    const std::int64_t at = soon["pub_time_unix"].get<std::int64_t>();
    const std::string day = soon["pub_time"].get<std::string>().substr(0, 10);
    const std::string id = std::to_string(soon["data_id"].get<std::int64_t>());
    ASSERT_GT(at, kStart);
    const auto listed = [&] {
        for (const Json& r : service.releases(day))
            if (r["data_id"] == soon["data_id"]) return r;
        return Json();
    };
    EXPECT_TRUE(listed()["actual"].is_null()) << "unpublished before its moment";

    now = at + 60;
    EXPECT_EQ(listed()["actual"], "-9.8");
    service.publishDue();
    service.publishDue();
    service.stop();
    std::lock_guard lock(mutex);
    const auto items = std::count_if(pushed.begin(), pushed.end(), [&](const std::string& body) {
        return body.find("cal" + id) != std::string::npos;
    });
    EXPECT_EQ(items, 1) << "pushed once";
}

// A release the table sets at midnight has no time yet and stays unpublished.
TEST(EconomicCalendar, AMidnightReleaseStaysUnpublished) {
    EconomicCalendarService::Settings settings;
    settings.now = [] { return kStart; };
    const EconomicCalendarService service(settings);
    for (const Json& r : service.releases("2026-12-28")) {
        if (r["pub_time"] == "2026-12-28 00:00:00") {
            EXPECT_TRUE(r["actual"].is_null());
        }
    }
}

}  // namespace
}  // namespace quillon::sandbox
