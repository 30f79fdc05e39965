#include "sandbox/services/calendar/economic_calendar_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "sandbox/services/body.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::int64_t kChinaOffset = 8 * 3600;
constexpr std::uint16_t kNewsFlash = 1000;
constexpr const char* kPaths[] = {"get/data", "get/event", "get/holiday"};

struct ReleaseRow {
    int hour, minute;
    const char* country;
    const char* period;
    const char* name;
    const char* unit;
    int star;
    int affect;
    const char* previous;
    const char* consensus;
    const char* actual;  // null: never published that day
};
constexpr ReleaseRow kReleases[] = {
    {0, 0, "日本", "12月", "央行利率决议", "%", 3, 0, "0.25", "0.5", nullptr},
    {9, 30, "中国", "11月", "CPI年率", "%", 3, 0, "0.2", "0.3", "0.4"},
    {15, 0, "德国", "11月", "PPI月率", "%", 2, 0, "-0.1", "0.1", "0.2"},
    {17, 30, "英国", "10月", "失业率", "%", 4, 1, "4.2", "4.3", "4.1"},
    {21, 30, "美国", "11月", "非农就业人数", "万人", 5, 0, "22.7", "20.0", "25.6"},
    {21, 30, "美国", "上周", "初请失业金人数", "万人", 3, 1, "22.4", "22.0", "21.9"},
    {22, 45, "中国香港", "11月", "综合PMI", "", 2, 0, "50.1", "50.4", "50.6"},
};

struct EventRow {
    int hour, minute;
    const char* content;
    int star;
    bool unsure;
};
constexpr EventRow kEvents[] = {
    {0, 0, "欧洲央行行长在欧洲议会发表讲话", 3, true},
    {16, 0, "OPEC公布月度原油市场报告", 2, false},
    {20, 0, "美联储公布利率决议和政策声明", 5, false},
};

struct HolidayRow {
    const char* name;
    const char* exchange;
    const char* rest;
    const char* country;
};
constexpr HolidayRow kHolidays[] = {
    {"银行假日", "伦敦证券交易所", "全天休市", "英国"},
    {"感恩节", "纽约证券交易所", "提前收市", "美国"},
    {"元旦", "上海期货交易所", "休市一天", "中国"},
};

year_month_day chinaDay(std::int64_t unix) {
    return year_month_day(floor<days>(sys_seconds(seconds(unix + kChinaOffset))));
}

std::string dayText(year_month_day d) {
    return fmt::format("{:04}-{:02}-{:02}", int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

std::optional<year_month_day> parseDay(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) return std::nullopt;
    const year_month_day day{year(y), month(m), std::chrono::day(d)};
    if (!day.ok()) return std::nullopt;
    return day;
}

// The Unix moment of a China wall-clock time of the day.
std::int64_t moment(year_month_day day, int hour, int minute) {
    return sys_days(day).time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL -
           kChinaOffset;
}

std::string timeText(std::int64_t unix) {
    const std::int64_t local = unix + kChinaOffset;
    const std::int64_t inDay = ((local % 86400) + 86400) % 86400;
    return fmt::format("{} {:02}:{:02}:{:02}", dayText(chinaDay(unix)), inDay / 3600,
                       inDay / 60 % 60, inDay % 60);
}

std::int64_t dayNumber(year_month_day day) {
    return sys_days(day).time_since_epoch().count();
}

std::string flagOf(const std::string& country) {
    return "/assets/img/commons/flag/" + country + ".png";
}

Json release(year_month_day day, int index, const ReleaseRow& row, std::int64_t unix,
             std::int64_t now) {
    // A release at midnight has no time of its own yet; the moment, not the table's row, says so
    // (the release a few minutes after the start is built on a row of 0:00).
    const bool atMidnight = ((unix + kChinaOffset) % 86400 + 86400) % 86400 == 0;
    const bool published = row.actual && now >= unix && !atMidnight;
    return Json{{"unit", row.unit},
                {"star", row.star},
                {"actual", published ? Json(row.actual) : Json()},
                {"affect", row.affect},
                {"previous", row.previous},
                {"consensus", row.consensus},
                {"pub_time", timeText(unix)},
                {"data_id", dayNumber(day) * 100 + index},
                {"country", row.country},
                {"time_period", row.period},
                {"indicator_name", row.name},
                {"flag_url", flagOf(row.country)},
                {"pub_time_unix", unix}};
}

}  // namespace

EconomicCalendarService::EconomicCalendarService() : EconomicCalendarService(Settings{}) {}

EconomicCalendarService::EconomicCalendarService(Settings settings)
    : settings_(std::move(settings)), startedAt_(settings_.now()) {}

EconomicCalendarService::~EconomicCalendarService() {
    stop();
}

bool EconomicCalendarService::served(const std::string& day) const {
    const auto d = parseDay(day);
    if (!d) return false;
    const year_month asked{d->year(), d->month()};
    const auto near = [&asked](std::int64_t now) {
        const year_month_day today = chinaDay(now);
        const year_month this_month{today.year(), today.month()};
        return asked == this_month || asked == this_month + months(1);
    };
    return near(settings_.now());
}

Json EconomicCalendarService::soonRelease() const {
    // The next whole minute, then the lead the reminders need.
    const std::int64_t at = (startedAt_ / 60 + 1 + settings_.soonMinutes) * 60;
    static constexpr ReleaseRow row = {0, 0, "瑞士",  "11月",  "贸易帐", "",
                                       4, 0, "-15.2", "-12.0", "-9.8"};
    return release(chinaDay(at), 99, row, at, settings_.now());
}

Json EconomicCalendarService::releases(const std::string& day) const {
    Json list = Json::array();
    const auto d = parseDay(day);
    if (!d || !served(day)) return list;
    const std::int64_t now = settings_.now();
    std::vector<std::pair<std::int64_t, Json>> rows;
    for (int i = 0; i < static_cast<int>(std::size(kReleases)); ++i) {
        const ReleaseRow& row = kReleases[i];
        const std::int64_t unix = moment(*d, row.hour, row.minute);
        rows.emplace_back(unix, release(*d, i, row, unix, now));
    }
    // Today's list holds it whatever day the terminal's own zone calls today.
    const Json soon = soonRelease();
    const auto soonDay = parseDay(soon["pub_time"].get<std::string>().substr(0, 10));
    if (soonDay && std::abs(dayNumber(*soonDay) - dayNumber(*d)) <= 1)
        rows.emplace_back(soon["pub_time_unix"].get<std::int64_t>(), soon);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [unix, element] : rows)
        list.push_back(std::move(element));
    return list;
}

std::string EconomicCalendarService::reply(List kind, const std::string& day) const {
    const int status = status_[static_cast<int>(kind)];
    if (status != 200) return Json{{"status", status}, {"message", "服务繁忙"}}.dump();
    Json data = Json::array();
    const auto d = parseDay(day);
    if (d && served(day)) {
        switch (kind) {
            case List::data:
                data = releases(day);
                break;
            case List::event:
                for (int i = 0; i < static_cast<int>(std::size(kEvents)); ++i) {
                    const EventRow& row = kEvents[i];
                    Json event{{"event_time", timeText(moment(*d, row.hour, row.minute))},
                               {"id", dayNumber(*d) * 10 + i},
                               {"event_content", row.content},
                               {"star", row.star},
                               {"flag_url", flagOf("欧元区")}};
                    if (row.unsure) event["time_status"] = 1;
                    data.push_back(std::move(event));
                }
                break;
            case List::holiday: {
                const HolidayRow& row = kHolidays[dayNumber(*d) % std::size(kHolidays)];
                data.push_back(Json{{"date", day},
                                    {"id", dayNumber(*d)},
                                    {"name", row.name},
                                    {"exchange_name", row.exchange},
                                    {"rest_note", row.rest},
                                    {"flag_url", flagOf(row.country)}});
                break;
            }
        }
    }
    return Json{{"status", 200}, {"message", "ok"}, {"data", std::move(data)}}.dump();
}

void EconomicCalendarService::mount(httplib::Server& server) {
    for (List kind : {List::data, List::event, List::holiday}) {
        server.Get(settings_.prefix + kPaths[static_cast<int>(kind)],
                   [this, kind](const httplib::Request& request, httplib::Response& response) {
                       ++requests_[static_cast<int>(kind)];
                       response.set_content(reply(kind, request.get_param_value("date")), kJson);
                   });
    }
}

Json EconomicCalendarService::configOverride(const std::string& base) const {
    return Json{{"CalendarService", base + settings_.prefix}};
}

Json EconomicCalendarService::newsItem(const Json& r) {
    return Json{{"id", fmt::format("cal{}", r["data_id"].get<std::int64_t>())},
                {"time", r["pub_time"]},
                {"type", 1},
                {"action", 1},
                {"important", 0},
                {"channel", {1}},
                {"data",
                 {{"country", r["country"]},
                  {"time_period", r["time_period"]},
                  {"name", r["indicator_name"]},
                  {"data_id", r["data_id"]},
                  {"star", r["star"]},
                  {"affect", r["affect"]},
                  {"previous", r["previous"]},
                  {"consensus", r["consensus"]},
                  {"actual", r["actual"]},
                  {"unit", r["unit"]}}}};
}

std::vector<std::uint8_t> EconomicCalendarService::newsBody(const Json& item) {
    return BodyWriter(kNewsFlash).str(item.dump()).take();
}

void EconomicCalendarService::publishDue() {
    const std::int64_t now = settings_.now();
    const std::string today = dayText(chinaDay(now));
    std::vector<std::vector<std::uint8_t>> bodies;
    {
        std::lock_guard lock(mutex_);
        for (const Json& r : releases(today)) {
            if (r["actual"].is_null()) continue;
            const auto id = r["data_id"].get<std::int64_t>();
            // Releases already out when the service started are not news any more.
            if (pushed_.contains(id) || r["pub_time_unix"].get<std::int64_t>() < startedAt_)
                continue;
            pushed_.insert(id);
            bodies.push_back(newsBody(newsItem(r)));
        }
    }
    for (auto& body : bodies)
        if (deliver_) deliver_(std::move(body));
}

void EconomicCalendarService::start(Deliver deliver, std::chrono::milliseconds interval) {
    stop();
    deliver_ = std::move(deliver);
    stopping_ = false;
    runner_ = std::thread([this, interval] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            publishDue();
            lock.lock();
            wake_.wait_for(lock, interval, [this] { return stopping_; });
        }
    });
}

void EconomicCalendarService::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (runner_.joinable()) runner_.join();
}

void EconomicCalendarService::failWith(List list, int status) {
    status_[static_cast<int>(list)] = status;
}

int EconomicCalendarService::requests(List list) const {
    return requests_[static_cast<int>(list)];
}

}  // namespace quillon::sandbox
