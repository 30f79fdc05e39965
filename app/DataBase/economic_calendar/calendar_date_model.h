#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace quillon {

enum class CalendarPublicState { Public, Unpublic };

// The calendar service writes its times on China Standard Time.
inline QTimeZone calendarServiceZone() {
    return QTimeZone(8 * 3600);
}

// One data release of the economic calendar: an indicator figure with its previous, consensus
// and actual values. The calendar's store owns the records; the rows and the chart marks hold
// the same records, so a live update shows everywhere at once.
struct CalendarDateModel {
    // Marks the actual value of a release not yet published.
    static constexpr double kUnpublishedValue = -10000;

    std::optional<std::int64_t> dataId;
    // Released at midnight on the service's clock: the hour is not yet known.
    bool timePending = false;
    QDateTime pubTime;
    QString title;
    QString flagUrl;
    QString country;
    std::int64_t pubTimeUnix = 0;
    int clockMark = 0;
    int star = 0;
    CalendarPublicState publicState = CalendarPublicState::Unpublic;
    QString unit;
    // The published figure with its unit; empty until published.
    QString actualFigure;
    double actualValue = kUnpublishedValue;
    std::optional<QString> consensus;
    std::optional<QString> previous;
    int affect = 0;

    // The row's texts in the window's language at the time of asking, so that a language switch
    // rebuilds them: "前值: 1.2%", "预期: --", the figure or "公布: --", "20:30" or "待公布".
    QString previousText() const;
    QString consensusText() const;
    QString actualText() const;
    QString timeText() const;

    // One element of the release service's "data"; none when it lacks a required member or
    // holds one of another type.
    static std::optional<CalendarDateModel> fromJson(const nlohmann::ordered_json& object);
};

// One financial event of a day.
struct CalendarEventModel {
    std::optional<std::int64_t> id;
    QString eventContent;
    std::optional<int> star;
    QString flagUrl;
    bool hasTime = false;
    QDateTime eventTime;
    // The event's moment in Unix seconds; 0 when the service marks its time as unsure.
    std::int64_t eventSeconds = 0;
    int clockMark = 0;

    // "16:00", or "待定" in the window's language when the event has no time.
    QString timeText() const;

    static std::optional<CalendarEventModel> fromJson(const nlohmann::ordered_json& object);
};

// One market holiday.
struct CalendarHolidayModel {
    QString dateText;
    QString title;
    QString flagUrl;

    static std::optional<CalendarHolidayModel> fromJson(const nlohmann::ordered_json& object);
};

// The values a news item carries for a release of the calendar.
struct CalendarLiveValue {
    // The item's time as received; its day names the release's day.
    QString time;
    std::int64_t dataId = 0;
    double actual = CalendarDateModel::kUnpublishedValue;
    std::optional<QString> consensus;
    std::optional<QString> previous;
    int affect = 0;
    int star = 0;
    QString actualText;
};

// The "%s%s" or "%s" of a value with its unit: only a unit with "%" is shown.
QString calendarValueText(const QString& value, const QString& unit);
// "label value" (the value with its unit), or "label --" without a value.
QString calendarLabelledValue(const QString& label, const std::optional<QString>& value,
                              const QString& unit);
// "yyyy-MM-dd".
QString calendarDayKey(QDate day);
// A service time text ("2024-03-05 20:30:00", ISO 8601, an offset optional) on China time;
// invalid when unreadable.
QDateTime readCalendarTime(const QString& text);
// Seconds east of UTC of the window's display time zone (China Standard Time moved by the
// chosen city's hours): every time a user reads is shown at this offset.
int displayZoneOffset();
// A Unix moment in the window's display time zone.
QDateTime calendarDisplayTime(std::int64_t unixSeconds);
// A service's China time text, "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm", in the display
// time zone in the same shape; any other text is returned as it came.
QString displayServiceTime(const QString& text);
// Now on the server's clock (the machine's until the server has told it) in the display time
// zone: the one "now" every screen shows.
QDateTime displayNow();

}  // namespace quillon
