#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/singleton.h"

namespace quillon {

// What a reminder is for: releases and events number their items apart.
enum class CalendarClockKind { Data, Event };

// One reminder: the item, its moment in Unix seconds (the item's time minus the lead), the text
// shown when it fires, the lead and the day key of the list that showed the item.
struct CalendarClockModel {
    CalendarClockKind kind = CalendarClockKind::Data;
    std::optional<std::int64_t> id;
    std::int64_t iTime = 0;
    QString strMsg;
    std::int64_t iAheadTime = 0;
    QString strKey;

    nlohmann::ordered_json toJson() const;
    static std::optional<CalendarClockModel> fromJson(const nlohmann::ordered_json& object);
};

// The window's release and event reminders, in the order they were set, kept in the setting
// "calenderClock". Those still ahead survive a restart; the home page's one-second tick fires
// the due ones around each minute boundary.
class CalendarClockManager : public engine::Singleton<CalendarClockManager> {
  public:
    // The leads of the pop-up's choices 1 to 6, in seconds; choice 0 removes.
    static constexpr std::int64_t kLeads[] = {300, 600, 900, 1800, 2700, 3600};
    static constexpr int kChoices = 7;

    CalendarClockManager();
    static CalendarClockManager& instance() { return GetInstance(); }

    void changeWarring(CalendarClockKind kind, std::int64_t iId, std::int64_t itemTime,
                       const QString& strMsg, int iTag, const QString& strKey);
    void addCalenderWarring(CalendarClockKind kind, std::int64_t id, std::int64_t itemTime,
                            std::int64_t lead, const QString& msg, const QString& key);
    void removeCalenderWarring(CalendarClockKind kind, std::int64_t id);
    void saveData() const;
    // Fires what is due at `now` (Unix seconds); only in the seconds 59, 0 and 1 of a minute.
    void checkCalenderWarring(std::int64_t now);
    void checkCalenderWarring();
    // "HH:mm 提醒" of the reminder moment in the display time zone, its lead appended to
    // `leads`; empty when the item has none.
    QString getCalenderWarringTime(CalendarClockKind kind, std::int64_t id,
                                   std::vector<std::int64_t>* leads = nullptr) const;
    const CalendarClockModel* find(CalendarClockKind kind, std::int64_t id) const;

    const std::vector<CalendarClockModel>& clockWarringMap() const { return clocks_; }

  private:
    std::vector<CalendarClockModel> clocks_;
};

}  // namespace quillon
