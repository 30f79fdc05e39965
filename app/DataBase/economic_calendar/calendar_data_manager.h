#pragma once

#include <QString>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's store of the economic calendar: per day key ("yyyy-MM-dd") the day's releases,
// events and holidays as the calendar service answered them. A day's list is replaced only by
// a reply that was read whole; the release list is handed out through the state and country
// filters; live values from the news flash update the stored release of their day.
class CalendarDataManager : public engine::Singleton<CalendarDataManager> {
  public:
    using Releases = std::vector<std::shared_ptr<CalendarDateModel>>;
    using Events = std::vector<std::shared_ptr<CalendarEventModel>>;
    using Holidays = std::vector<std::shared_ptr<CalendarHolidayModel>>;
    enum class Kind { Data, Event, Holiday };

    // The configuration key of the service's base address, and its built-in value.
    static constexpr const char* kServiceKey = "CalendarService";
    static constexpr const char* kDefaultService = "https://calendar.quillon.example/";
    static constexpr int kRequestTag = 101;

    void sendRequestRiliData(const QString& key) { request(Kind::Data, key); }
    void sendRequestRiliEvent(const QString& key) { request(Kind::Event, key); }
    void sendRequestRiliHoliday(const QString& key) { request(Kind::Holiday, key); }

    bool doesItExistCalenDate(const QString& key) const { return dateMap.contains(key); }
    bool doesItExistCalenEvent(const QString& key) const { return eventMap.contains(key); }
    bool doesItExistCalenHoliday(const QString& key) const { return holidayMap.contains(key); }

    // The day's releases through the filters; null when the day is not stored.
    const Releases* getCalenDateModel(const QString& key);

    // The service's days (China dates) that hold the moments of one day of the display time
    // zone: the same day, or two when the zones' days are apart.
    static std::vector<QString> serviceDaysOf(const QString& displayKey);
    bool displayDayHeld(Kind kind, const QString& displayKey) const;
    // Asks for the service days of the display day that are not stored.
    void requestDisplayDay(Kind kind, const QString& displayKey);
    // The releases (through the filters) or events of one day of the display time zone, in time
    // order: a timed one on the day its moment falls on there, one without a time on its
    // service day.
    Releases displayDayReleases(const QString& displayKey);
    Events displayDayEvents(const QString& displayKey) const;
    const Events* getCalenEventModel(const QString& key) const;
    const Holidays* getCalenHolidayModel(const QString& key) const;

    void updateRiliDate(const CalendarLiveValue& value);
    void updateRiliDataClock(const QString& key, std::int64_t id);
    void updateEventClock(const QString& key, std::int64_t id);

    // The request's address below the base: "get/data?date=...&category=cj" and its kin.
    static std::string requestPath(Kind kind, const QString& key);
    // Reads one reply into the day's list; false (nothing stored, no notice) when the status is
    // not 200 or any part cannot be read. `now` decides whether a holiday day is past.
    bool takeReply(Kind kind, const QString& key, std::span<const std::uint8_t> body,
                   const QDateTime& now = QDateTime::currentDateTime());

    std::map<QString, Releases> dateMap;
    std::map<QString, Events> eventMap;
    std::map<QString, Holidays> holidayMap;
    Releases filteredList;

  private:
    void request(Kind kind, const QString& key);
    bool stored(Kind kind, const QString& key) const;
};

}  // namespace quillon
