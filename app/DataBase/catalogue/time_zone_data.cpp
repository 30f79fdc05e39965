/*
 * Keeps one shared table of how many hours each city is ahead of or behind the server clock, and
 * the offset in seconds of the city chosen in the settings. A timer calls the check each second;
 * it rebuilds the per-city rules when the clock has left them, copies the hours into the table,
 * then derives the chosen offset from it. That order matters, because each step reads what the one
 * before it wrote. A topic is posted only when the chosen offset has changed.
 */
#include "app/DataBase/catalogue/time_zone_data.h"

#include <fmt/format.h>

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "engine/core/bound.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr int kServerOffsetSeconds = 8 * 3600;

// The position in this array is the city's number everywhere: in "tZone", in vtTimeDiff and in
// iZoneIndex. Reordering the rows would change the meaning of saved settings.
constexpr std::array<TimeZoneCity, 7> kCities = {{
    {"Beijing", "Beijing.png", 0, "Asia/Shanghai"},
    {"New York", "Newyork.png", -13, "America/New_York"},
    {"London", "London.png", -8, "Europe/London"},
    {"Tokyo", "Tokyo.png", 1, "Asia/Tokyo"},
    {"Sydney", "Sydney.png", 3, "Australia/Sydney"},
    {"Singapore", "Singapore.png", 0, "Asia/Singapore"},
    {"Hong Kong", "Hongkong.png", 0, "Asia/Hong_Kong"},
}};

struct TimeZoneState : engine::Singleton<TimeZoneState> {
    // Filled on construction, so UpdateTimeZone() finds a valid entry 0 even when Init() has not
    // run.
    std::vector<int> vtTimeDiff = [] {
        std::vector<int> hours;
        for (const TimeZoneCity& c : kCities)
            hours.push_back(c.initialHours);
        return hours;
    }();
    std::int64_t iTimeDiffSecond = 0;
    std::vector<CheckTimeDiff> vtCheckTimeDiff;
    std::int64_t iCurYearTime = 0;
    // Becomes null by itself when the timer is destroyed elsewhere, so the destructor's delete
    // then does nothing.
    QPointer<engine::Timer> tick;

    TimeZoneState() = default;
    TimeZoneState(const TimeZoneState&) = delete;
    TimeZoneState& operator=(const TimeZoneState&) = delete;
    ~TimeZoneState() { delete tick.data(); }
};

TimeZoneState& state() {
    return TimeZoneState::GetInstance();
}

QDateTime serverTime(std::int64_t t) {
    return QDateTime::fromSecsSinceEpoch(t, Qt::OffsetFromUTC, kServerOffsetSeconds);
}

// Gives, for 2024, 1704038400, which is 16:00 UTC on 31 December 2023.
std::int64_t yearStart(int year) {
    return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, kServerOffsetSeconds)
        .toSecsSinceEpoch();
}

// Whole hours between the zone and the server clock at time t. New York in winter is UTC-5, so
// (-18000 - 28800) / 3600 = -13; in summer it is -12. Any part of an hour is cut off.
int hoursFromServer(const QTimeZone& zone, std::int64_t t) {
    const int offset = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(t, Qt::UTC));
    return (offset - kServerOffsetSeconds) / 3600;
}

// The stretch around `clock` in which the city keeps one offset, cut to the server year.
CheckTimeDiff ruleAt(int index, const QTimeZone& zone, std::int64_t clock) {
    CheckTimeDiff rule;
    rule.iZoneIndex = index;
    rule.iStart = TimeZoneData::GetYearTime(clock);
    rule.iEnd = TimeZoneData::GetNextYearTime(clock);
    // The transition at or before the clock, and the first one after it.
    const auto previous =
        zone.previousTransition(QDateTime::fromSecsSinceEpoch(clock + 1, Qt::UTC));
    // A zone without a transition on one side gives an invalid one, and the bound of the server
    // year stays.
    if (previous.atUtc.isValid())
        rule.iStart = std::max<std::int64_t>(rule.iStart, previous.atUtc.toSecsSinceEpoch());
    const auto next = zone.nextTransition(QDateTime::fromSecsSinceEpoch(clock, Qt::UTC));
    if (next.atUtc.isValid())
        rule.iEnd = std::min<std::int64_t>(rule.iEnd, next.atUtc.toSecsSinceEpoch());
    // iEnd is the first second after the stretch, so the offset there is already the next one. For
    // New York in January 2024 the stretch runs from the start of the server year to 10 March
    // 07:00 UTC, with -13 in it and -12 after.
    rule.iHourIn = hoursFromServer(zone, clock);
    rule.iHourOut = hoursFromServer(zone, rule.iEnd);
    return rule;
}

// True only when the clock lies inside every city's stretch, so one city's summer-time switch is
// enough to rebuild them all. An empty list covers nothing.
bool rulesCover(const std::vector<CheckTimeDiff>& rules, std::int64_t clock) {
    return !rules.empty() && std::all_of(rules.begin(), rules.end(), [&](const CheckTimeDiff& r) {
        return r.iStart <= clock && clock < r.iEnd;
    });
}

}  // namespace

const std::array<TimeZoneCity, 7>& TimeZoneData::cities() {
    return kCities;
}

// Resets the hours only. The rules and iTimeDiffSecond keep their values until the next update.
void TimeZoneData::Init() {
    auto& s = state();
    s.vtTimeDiff.clear();
    for (const TimeZoneCity& c : kCities)
        s.vtTimeDiff.push_back(c.initialHours);
}

void TimeZoneData::UpdateTimeZone() {
    auto& s = state();
    std::int64_t index = SettingData::GetInstance().tZone;
    if (index < 0 || index >= static_cast<std::int64_t>(s.vtTimeDiff.size())) {
        LogUtils::e(fmt::format("time zone: tZone {} names no city; Beijing time is shown", index));
        index = 0;
    }
    s.iTimeDiffSecond =
        static_cast<std::int64_t>(s.vtTimeDiff[static_cast<std::size_t>(index)]) * 3600;
}

void TimeZoneData::UpdateTimeDiffHour() {
    std::int64_t clock = UserData::GetInstance().getServerTime();
    if (clock <= 0) clock = QDateTime::currentSecsSinceEpoch();
    UpdateTimeDiffHourAt(clock);
}

void TimeZoneData::UpdateTimeDiffHourAt(std::int64_t clock) {
    auto& s = state();
    // Runs before the offsets are worked out, with the same clock value as the rest of the check.
    StockData::GetInstance().checkConfigRefresh(clock);
    InitCheckTimeDiff(clock);
    // Cities without rules have no entry here, so their hours in vtTimeDiff are left as they are.
    for (const CheckTimeDiff& rule : s.vtCheckTimeDiff) {
        const int hours = rule.iStart <= clock && clock < rule.iEnd ? rule.iHourIn : rule.iHourOut;
        s.vtTimeDiff[static_cast<std::size_t>(rule.iZoneIndex)] = hours;
    }
    // The chosen city's offset follows a summer-time switch at once, not at the next choice.
    const std::int64_t before = s.iTimeDiffSecond;
    UpdateTimeZone();
    if (s.iTimeDiffSecond != before) post(topics::kChangeTimeZone);
}

void TimeZoneData::InitCheckTimeDiff(std::int64_t clock) {
    auto& s = state();
    const std::int64_t year = GetYearTime(clock);
    // The usual way out: the tick comes each second, while the zone lookups below are needed only
    // a few times a year.
    if (year == s.iCurYearTime && rulesCover(s.vtCheckTimeDiff, clock)) return;
    s.iCurYearTime = year;
    s.vtCheckTimeDiff.clear();
    for (std::size_t i = 0; i < kCities.size(); ++i) {
        // The id is a string_view, so its length is passed explicitly and no terminating zero is
        // relied on.
        const QTimeZone zone(
            QByteArray(kCities[i].zoneId.data(), static_cast<qsizetype>(kCities[i].zoneId.size())));
        if (!zone.isValid()) {
            LogUtils::e(fmt::format("time zone: no rules for {}; its initial offset stays",
                                    kCities[i].zoneId));
            // Skipping a city makes the list shorter than kCities, which is why each rule carries
            // its own iZoneIndex.
            continue;
        }
        s.vtCheckTimeDiff.push_back(ruleAt(static_cast<int>(i), zone, clock));
    }
}

// The year is read on the server clock, not in UTC: 1704040000 is still 31 December 2023 in UTC
// but already belongs to 2024 here.
std::int64_t TimeZoneData::GetYearTime(std::int64_t t) {
    return yearStart(serverTime(t).date().year());
}

std::int64_t TimeZoneData::GetNextYearTime(std::int64_t t) {
    return yearStart(serverTime(t).date().year() + 1);
}

const std::vector<int>& TimeZoneData::vtTimeDiff() {
    return state().vtTimeDiff;
}
std::int64_t TimeZoneData::iTimeDiffSecond() {
    return state().iTimeDiffSecond;
}
// The reference is to the live list, which InitCheckTimeDiff() clears and refills. Iterators and
// element references must not be kept across a check.
const std::vector<CheckTimeDiff>& TimeZoneData::vtCheckTimeDiff() {
    return state().vtCheckTimeDiff;
}
std::int64_t TimeZoneData::iCurYearTime() {
    return state().iCurYearTime;
}

void TimeZoneData::startTick() {
    auto& s = state();
    if (s.tick) return;
    engine::Engine& engine = engine::Engine::requireCurrent();
    s.tick = new engine::Timer(&engine, &engine);
    // The timer is also the connection's context, so the connection ends with it. The first check
    // comes one second after the start, not at once.
    QObject::connect(s.tick, &engine::Timer::timeout, s.tick, [] { UpdateTimeDiffHour(); });
    s.tick->start(1000);
}

}  // namespace quillon
