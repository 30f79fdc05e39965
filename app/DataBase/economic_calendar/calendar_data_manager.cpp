/*
 * Fetches the economic calendar day by day, stores the parsed lists under the service's day key
 * and hands them out again by service day or by display day. A request goes out over HTTP, and its
 * answer comes back through takeReply, which replaces a day's list and posts the topic of its
 * kind. Reading a display day first maps it to one or two service days, then filters and sorts
 * their records. Records are shared pointers, so live values and clock marks written here reach
 * every holder of the same record. Release queries also pass through CalendarFilterManager and
 * share filteredList.
 */
#include "app/DataBase/economic_calendar/calendar_data_manager.h"

#include <QTimeZone>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

struct KindRow {
    const char* path;
    const char* countLine;
};
// Data, event, holiday.
constexpr KindRow kKinds[] = {
    {"get/data?", "日历数据条数："},
    {"get/event?", "日历事件条数:"},
    {"get/holiday?", "日历假期条数:"},
};

// The enum value is the index, so the rows of kKinds must stay in the order of Kind.
const KindRow& rowOf(CalendarDataManager::Kind kind) {
    return kKinds[static_cast<int>(kind)];
}

// Reads every element or none.
template <class Model>
std::optional<std::vector<std::shared_ptr<Model>>> readAll(const Json& data) {
    std::vector<std::shared_ptr<Model>> list;
    for (const Json& element : data) {
        auto model = Model::fromJson(element);
        // One unreadable element gives up the whole list, which lets takeReply keep the day's
        // earlier list instead of storing a partial one.
        if (!model) return std::nullopt;
        list.push_back(std::make_shared<Model>(std::move(*model)));
    }
    return list;
}

}  // namespace

std::string CalendarDataManager::requestPath(Kind kind, const QString& key) {
    return std::string(rowOf(kind).path) + "date=" + key.toStdString() + "&category=cj";
}

// Without a transport or after a failed transfer nothing is stored, so the day still counts as
// missing and requestDisplayDay will ask for it again.
void CalendarDataManager::request(Kind kind, const QString& key) {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("calendar: no HTTP client to ask the calendar service with");
        return;
    }
    const std::string url =
        Config::GetInstance().getString(kServiceKey, kDefaultService) + requestPath(kind, key);
    // The callback holds copies of kind and key, because the caller's reference may be gone by the
    // time the answer arrives.
    http->request({.url = url, .jsonHeaders = true})
        .then([kind, key](const engine::Result<HttpTransport::Answer>& reply) {
            if (!reply.ok()) return;
            CalendarDataManager::GetInstance().takeReply(kind, key, reply->body);
        });
}

bool CalendarDataManager::takeReply(Kind kind, const QString& key,
                                    std::span<const std::uint8_t> body, const QDateTime& now) {
    const Json reply = Json::parse(body.begin(), body.end(), nullptr, false);
    // The lookup needs an object; any other reply takes end() and so fails the same test as a
    // missing status.
    const auto status = reply.is_object() ? reply.find("status") : reply.end();
    if (status == reply.end() || !status->is_number_integer()) {
        LogUtils::e("calendar: the reply for " + key.toStdString() + " is not a status object");
        return false;
    }
    // A refusal by the service is shown to the user with its own message, whereas malformed
    // replies only reach the log.
    if (status->get<int>() != 200) {
        LogUtils::e("iStatus: " + std::to_string(status->get<int>()));
        const auto message = reply.find("message");
        GlobalDialogs::ShowError(message != reply.end() && message->is_string()
                                     ? message->get<std::string>()
                                     : std::string("未知错误"));
        return false;
    }
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) {
        LogUtils::e("calendar: the reply for " + key.toStdString() + " has no data list");
        return false;
    }
    const std::string count = std::string(rowOf(kind).countLine) + std::to_string(data->size());
    switch (kind) {
        case Kind::Data: {
            auto list = readAll<CalendarDateModel>(*data);
            if (!list) break;
            // The chart gets the same shared records as the store. This has to run before the move
            // below, which takes the elements out of the list.
            for (const auto& release : *list)
                ChartManager::GetInstance().addCalendarData(release);
            dateMap[key] = std::move(*list);
            LogUtils::i(count);
            post(topics::kUpateCalendarDate);
            return true;
        }
        case Kind::Event: {
            auto list = readAll<CalendarEventModel>(*data);
            if (!list) break;
            eventMap[key] = std::move(*list);
            LogUtils::i(count);
            post(topics::kUpateCalendarEvent);
            return true;
        }
        case Kind::Holiday: {
            auto list = readAll<CalendarHolidayModel>(*data);
            if (!list) break;
            const QDate day = QDate::fromString(key, "yyyy-MM-dd");
            // The day ends 24 hours after its midnight on the machine's local clock. For key
            // "2024-05-01", a now of 10:00 on that day is current, while 00:00 on 2024-05-02 is
            // past.
            const bool current = now < QDateTime(day, QTime(0, 0)).addSecs(24 * 3600);
            // Skips the year and its dash: "2024-05-01" becomes "05-01", the form compared with
            // dateText.
            const QString monthDay = key.mid(5);
            Holidays kept;
            for (auto& holiday : *list) {
                // A past day keeps only the leading holidays that fall on it.
                if (!current && holiday->dateText != monthDay) break;
                kept.push_back(std::move(holiday));
            }
            holidayMap[key] = std::move(kept);
            LogUtils::i(count);
            post(topics::kUpateCalendarHoliday);
            return true;
        }
    }
    // Reached through the breaks above, when readAll gave nothing; the maps have not been touched
    // at this point.
    LogUtils::e("calendar: an element of the reply for " + key.toStdString() +
                " cannot be read; the day is left as it was");
    return false;
}

// The result points to filteredList, which the next call for a stored day clears and refills, so
// copy what must outlive that call. A null result means the day is not stored; an empty list means
// that no release passed the filters.
const CalendarDataManager::Releases* CalendarDataManager::getCalenDateModel(const QString& key) {
    const auto it = dateMap.find(key);
    if (it == dateMap.end()) return nullptr;
    filteredList.clear();
    CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    // Remembers the state and countries this list is built with, so that getbIsUpdteState can
    // later tell whether the choice has changed since.
    filter.strLastState = filter.strState;
    filter.addCacheCountry();
    const QStringList& states = CalendarFilterManager::stateOptions();
    for (const auto& release : it->second) {
        // The options are taken by position: all, unpublished, important. Important means more
        // than 2 stars, so 3 passes and 2 does not. A state that equals none of them lets nothing
        // through.
        const bool passes = filter.strState == states[0] ||
                            (filter.strState == states[1] &&
                             release->publicState == CalendarPublicState::Unpublic) ||
                            (filter.strState == states[2] && release->star > 2);
        if (!passes) continue;
        // No chosen country means no country filter, and the release is taken without the
        // duplicate check below.
        if (filter.ltSelCountry.isEmpty()) {
            filteredList.push_back(release);
            continue;
        }
        // A chosen name matches when the release's country contains it; the two texts need not be
        // equal.
        const bool country =
            std::any_of(filter.ltSelCountry.begin(), filter.ltSelCountry.end(),
                        [&](const QString& name) { return release->country.contains(name); });
        // Releases without an id (absent, null or 0) are each their own.
        const bool listed =
            release->dataId.has_value() && *release->dataId != 0 &&
            std::any_of(filteredList.begin(), filteredList.end(),
                        [&](const auto& r) { return r->dataId == release->dataId; });
        if (country && !listed) filteredList.push_back(release);
    }
    return &filteredList;
}

// At UTC+0, display day 2024-03-05 runs from 08:00 on 03-05 to 07:59:59 on 03-06 in China, which
// gives two keys. At UTC+8 both ends fall on 03-05 and one key is enough. A text that is not a
// date is returned as its own key.
std::vector<QString> CalendarDataManager::serviceDaysOf(const QString& displayKey) {
    const QDate day = QDate::fromString(displayKey, "yyyy-MM-dd");
    if (!day.isValid()) return {displayKey};
    const QTimeZone shown(displayZoneOffset());
    const auto serviceDay = [&](QTime at) {
        return QDateTime(day, at, shown).toTimeZone(calendarServiceZone()).date();
    };
    const QDate first = serviceDay(QTime(0, 0));
    const QDate last = serviceDay(QTime(23, 59, 59));
    std::vector<QString> keys{calendarDayKey(first)};
    if (last != first) keys.push_back(calendarDayKey(last));
    return keys;
}

bool CalendarDataManager::stored(Kind kind, const QString& key) const {
    switch (kind) {
        case Kind::Data:
            return dateMap.contains(key);
        case Kind::Event:
            return eventMap.contains(key);
        case Kind::Holiday:
            return holidayMap.contains(key);
    }
    return false;
}

// A display day that spans two service days is held only when both are stored; a stored but empty
// list counts as held.
bool CalendarDataManager::displayDayHeld(Kind kind, const QString& displayKey) const {
    const auto keys = serviceDaysOf(displayKey);
    return std::all_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return stored(kind, key); });
}

void CalendarDataManager::requestDisplayDay(Kind kind, const QString& displayKey) {
    for (const QString& key : serviceDaysOf(displayKey))
        if (!stored(kind, key)) request(kind, key);
}

namespace {

// Records of the display day from the service days that hold it, in time order; untimed ones
// (a null moment) lead, as the service lists its untimed ones at midnight.
template <class Record, class Moment, class ServiceDay>
std::vector<std::shared_ptr<Record>> onDisplayDay(const QString& displayKey,
                                                  std::vector<std::shared_ptr<Record>> found,
                                                  Moment moment, ServiceDay serviceDay) {
    // The smallest value puts untimed records ahead of all timed ones.
    constexpr std::int64_t kUntimed = std::numeric_limits<std::int64_t>::min();
    const QDate day = QDate::fromString(displayKey, "yyyy-MM-dd");
    // A service day also holds moments of the neighbouring display day, so these are dropped here.
    // At UTC+0, a release at 07:00 China time on 03-06 belongs to 03-05.
    std::erase_if(found, [&](const std::shared_ptr<Record>& r) {
        const std::optional<std::int64_t> at = moment(*r);
        return (at ? calendarDisplayTime(*at).date() : serviceDay(*r)) != day;
    });
    // Records with the same moment keep the order in which they were collected, hence the stable
    // sort.
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        return moment(*a).value_or(kUntimed) < moment(*b).value_or(kUntimed);
    });
    return found;
}

}  // namespace

CalendarDataManager::Releases CalendarDataManager::displayDayReleases(const QString& displayKey) {
    Releases found;
    for (const QString& key : serviceDaysOf(displayKey)) {
        // This points to the shared filteredList, so its releases are copied into found before the
        // next key overwrites it.
        const Releases* list = getCalenDateModel(key);
        if (!list) continue;
        // A release listed on both days shows once; releases without an id are each their own.
        for (const auto& release : *list) {
            const bool listed = release->dataId && *release->dataId != 0 &&
                                std::any_of(found.begin(), found.end(), [&](const auto& r) {
                                    return r->dataId == release->dataId;
                                });
            if (!listed) found.push_back(release);
        }
    }
    return onDisplayDay(
        displayKey, std::move(found),
        [](const CalendarDateModel& r) -> std::optional<std::int64_t> {
            // A pending release carries only a placeholder midnight. Converting that to another
            // zone could move it to the wrong day, so its service date decides instead.
            if (r.timePending) return std::nullopt;
            return r.pubTimeUnix;
        },
        [](const CalendarDateModel& r) { return r.pubTime.date(); });
}

CalendarDataManager::Events CalendarDataManager::displayDayEvents(const QString& displayKey) const {
    Events found;
    for (const QString& key : serviceDaysOf(displayKey))
        if (const Events* list = getCalenEventModel(key))
            found.insert(found.end(), list->begin(), list->end());
    return onDisplayDay(
        displayKey, std::move(found),
        [](const CalendarEventModel& e) -> std::optional<std::int64_t> {
            // Without a usable moment the event stays on its service date and sorts first.
            if (!e.hasTime || e.eventSeconds <= 0) return std::nullopt;
            return e.eventSeconds;
        },
        [](const CalendarEventModel& e) { return e.eventTime.date(); });
}

// Null means the day was not stored, while an empty list means it was answered without events. The
// pointer refers to the stored list itself, which a new reply for that day replaces.
const CalendarDataManager::Events* CalendarDataManager::getCalenEventModel(
    const QString& key) const {
    const auto it = eventMap.find(key);
    return it == eventMap.end() ? nullptr : &it->second;
}

const CalendarDataManager::Holidays* CalendarDataManager::getCalenHolidayModel(
    const QString& key) const {
    const auto it = holidayMap.find(key);
    return it == holidayMap.end() ? nullptr : &it->second;
}

// The item's China date selects the stored day: "2024-03-05 20:30:00" looks under "2024-03-05". An
// unreadable time falls back to today in China. If the day or the id is not stored, the value is
// dropped without a notice.
void CalendarDataManager::updateRiliDate(const CalendarLiveValue& value) {
    QDateTime time = readCalendarTime(value.time);
    if (!time.isValid()) time = QDateTime::currentDateTime().toTimeZone(calendarServiceZone());
    const auto it = dateMap.find(calendarDayKey(time.date()));
    if (it == dateMap.end()) return;
    const auto release = std::find_if(it->second.begin(), it->second.end(),
                                      [&](const auto& r) { return r->dataId == value.dataId; });
    if (release == it->second.end()) return;
    CalendarDateModel& r = **release;
    // Only an actual value publishes the release; an item before publication leaves it as is.
    if (value.actual != CalendarDateModel::kUnpublishedValue) {
        r.publicState = CalendarPublicState::Public;
        r.actualValue = value.actual;
        r.actualFigure = value.actualText;
    }
    // These fields are overwritten even when no actual value came, so an absent consensus or
    // previous clears the stored one.
    r.consensus = value.consensus;
    r.previous = value.previous;
    r.affect = value.affect;
    r.star = value.star;
    // The record goes to the chart and the topic is posted after all fields are set, so neither
    // starts from a half-updated release.
    ChartManager::GetInstance().addCalendarData(*release);
    post(topics::kUpateCalendarDate);
}

// Clears the mark on the first release with this id and posts nothing; checkCalenderWarring posts
// once after all due reminders. An unknown day or id is ignored.
void CalendarDataManager::updateRiliDataClock(const QString& key, std::int64_t id) {
    const auto it = dateMap.find(key);
    if (it == dateMap.end()) return;
    for (const auto& release : it->second)
        if (release->dataId == id) {
            release->clockMark = 0;
            return;
        }
}

// The event counterpart, searching eventMap, because events and releases number their items
// separately.
void CalendarDataManager::updateEventClock(const QString& key, std::int64_t id) {
    const auto it = eventMap.find(key);
    if (it == eventMap.end()) return;
    for (const auto& event : it->second)
        if (event->id == id) {
            event->clockMark = 0;
            return;
        }
}

}  // namespace quillon
