/*
 * Keeps at most one reminder per kind and item id in clocks_, and writes the whole list back to
 * the settings as JSON when one is added or removed. The constructor loads that list,
 * changeWarring turns a pop-up choice into an add or a remove, and checkCalenderWarring compares
 * the stored moments with the current time. A reminder that fires shows its text, has its item's
 * clock mark cleared through CalendarDataManager and is then removed. The calendar topics are
 * posted last, once per check.
 */
#include "app/DataBase/economic_calendar/calendar_clock_manager.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

const char* kindName(CalendarClockKind kind) {
    return kind == CalendarClockKind::Event ? "Event" : "Data";
}

}  // namespace

Json CalendarClockModel::toJson() const {
    Json object{{"id", id ? Json(*id) : Json()},
                {"iTime", iTime},
                {"strMsg", strMsg.toStdString()},
                {"iAheadTime", iAheadTime},
                {"strKey", strKey.toStdString()}};
    object["kind"] = kindName(kind);
    return object;
}

// Only iTime is required: without it as an integer the element is refused. A missing or wrongly
// typed lead becomes 0, a text becomes empty and the id stays unset, which makes the constructor
// skip the entry.
std::optional<CalendarClockModel> CalendarClockModel::fromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto number = [&](const char* key) -> std::optional<std::int64_t> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<std::int64_t>();
    };
    const auto text = [&](const char* key) {
        const auto it = object.find(key);
        return it != object.end() && it->is_string()
                   ? QString::fromStdString(it->get<std::string>())
                   : QString();
    };
    CalendarClockModel model;
    const auto time = number("iTime");
    if (!time) return std::nullopt;
    model.id = number("id");
    model.iTime = *time;
    model.strMsg = text("strMsg");
    model.iAheadTime = number("iAheadTime").value_or(0);
    model.strKey = text("strKey");
    // Any text but "Event", a missing one included, reads as Data, so this spelling must stay the
    // one kindName writes.
    model.kind = text("kind") == "Event" ? CalendarClockKind::Event : CalendarClockKind::Data;
    return model;
}

CalendarClockManager::CalendarClockManager() {
    // The stored reminders still ahead are taken up again; past ones are dropped.
    const std::string stored = SettingData::GetInstance().calenderClock;
    // With exceptions switched off, a failed parse gives a discarded value, which is_array() turns
    // down like any other non-list.
    const Json list = Json::parse(stored, nullptr, false);
    if (!list.is_array()) {
        LogUtils::e("calendar reminders: the stored list is not JSON; starting without any");
        return;
    }
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const std::size_t count = list.size();
    for (const Json& element : list) {
        auto model = CalendarClockModel::fromJson(element);
        if (!model || !model->id || model->iTime < now) continue;
        // Of two stored entries with the same kind and id the first wins, which keeps the
        // one-per-item rule on loading.
        const auto same = find(model->kind, *model->id);
        if (!same) clocks_.push_back(std::move(*model));
    }
    // The sizes differ when an entry was past, unreadable, without an id or a duplicate; only then
    // is the setting rewritten.
    if (clocks_.size() != count) saveData();
}

// The pointer leads into clocks_, so adding or removing a reminder can leave it dangling; use it
// before the list changes.
const CalendarClockModel* CalendarClockManager::find(CalendarClockKind kind,
                                                     std::int64_t id) const {
    const auto it = std::find_if(clocks_.begin(), clocks_.end(),
                                 [&](const auto& c) { return c.kind == kind && c.id == id; });
    return it == clocks_.end() ? nullptr : &*it;
}

void CalendarClockManager::changeWarring(CalendarClockKind kind, std::int64_t iId,
                                         std::int64_t itemTime, const QString& strMsg, int iTag,
                                         const QString& strKey) {
    // Choice 3 takes kLeads[2], 900 seconds, so an item at 20:30 is reminded at 20:15. A tag below
    // 0 or above 6 changes nothing.
    if (iTag == 0) {
        removeCalenderWarring(kind, iId);
    } else if (iTag >= 1 && iTag < kChoices) {
        addCalenderWarring(kind, iId, itemTime, kLeads[iTag - 1], strMsg, strKey);
    }
}

void CalendarClockManager::addCalenderWarring(CalendarClockKind kind, std::int64_t id,
                                              std::int64_t itemTime, std::int64_t lead,
                                              const QString& msg, const QString& key) {
    CalendarClockModel model{kind, id, itemTime - lead, msg, lead, key};
    LogUtils::i(fmt::format("calendar reminder set: {} {} at {} for {}", kindName(kind), id,
                            model.iTime, itemTime));
    // Setting a reminder again overwrites the old one in its place, so a new lead moves the moment
    // instead of adding a second notice.
    const auto it = std::find_if(clocks_.begin(), clocks_.end(),
                                 [&](const auto& c) { return c.kind == kind && c.id == id; });
    if (it != clocks_.end()) {
        *it = std::move(model);
    } else {
        clocks_.push_back(std::move(model));
    }
    saveData();
}

void CalendarClockManager::removeCalenderWarring(CalendarClockKind kind, std::int64_t id) {
    std::erase_if(clocks_, [&](const auto& c) { return c.kind == kind && c.id == id; });
    saveData();
}

void CalendarClockManager::saveData() const {
    Json list = Json::array();
    for (const CalendarClockModel& clock : clocks_)
        list.push_back(clock.toJson());
    SettingData::GetInstance().calenderClock.setValue(list.dump());
}

void CalendarClockManager::checkCalenderWarring() {
    checkCalenderWarring(QDateTime::currentSecsSinceEpoch());
}

void CalendarClockManager::checkCalenderWarring(std::int64_t now) {
    const int second = QDateTime::fromSecsSinceEpoch(now).time().second();
    // A reminder for 20:15:00 is not yet due at 20:14:59 and fires at 20:15:00, or at 20:15:01 if
    // that tick was late. If both are missed, it waits for 20:15:59.
    if (second >= 2 && second <= 58) return;
    // Fired items are noted here and removed after the loop, because erasing from clocks_ inside
    // it would invalidate the iteration.
    std::vector<std::pair<CalendarClockKind, std::int64_t>> fired;
    CalendarDataManager& data = CalendarDataManager::GetInstance();
    for (const CalendarClockModel& clock : clocks_) {
        if (clock.iTime > now || !clock.id) continue;
        if (clock.kind == CalendarClockKind::Data) {
            data.updateRiliDataClock(clock.strKey, *clock.id);
        } else {
            data.updateEventClock(clock.strKey, *clock.id);
        }
        fired.emplace_back(clock.kind, *clock.id);
        LogUtils::i("calendar reminder fired: " + std::string(kindName(clock.kind)) + " " +
                    std::to_string(*clock.id));
        // An item without a text still tells the user that something is due.
        const QString text = clock.strMsg.isEmpty() ? Own().calendarReminder() : clock.strMsg;
        GlobalDialogs::ShowNotify(text.toStdString());
    }
    for (const auto& [kind, id] : fired)
        removeCalenderWarring(kind, id);
    // Posting waits until the removals are done, so a receiver that looks up a fired item no
    // longer finds its reminder.
    if (fired.empty()) return;
    post(topics::kUpateCalendarDate);
    post(topics::kUpateCalendarEvent);
}

QString CalendarClockManager::getCalenderWarringTime(CalendarClockKind kind, std::int64_t id,
                                                     std::vector<std::int64_t>* leads) const {
    const CalendarClockModel* clock = find(kind, id);
    if (!clock) return {};
    if (leads) leads->push_back(clock->iAheadTime);
    // The offset is China time plus the chosen difference: with 3600 seconds it is UTC+9, and a
    // moment at 12:15 UTC is written as "21:15 " before the label.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(
        clock->iTime, QTimeZone(static_cast<int>(8 * 3600 + TimeZoneData::iTimeDiffSecond())));
    return QString::asprintf("%02d:%02d ", at.time().hour(), at.time().minute()) +
           S().warnningTime();
}

}  // namespace quillon
