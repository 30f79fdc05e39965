/*
 * Turns the calendar service's JSON objects into release, event and holiday records and words the
 * texts shown for them. Each fromJson checks its members before it fills in the derived values,
 * and returns nothing when a required text is missing or a checked member holds another type.
 * Times are read into the service's zone by readCalendarTime; moving them to the user's zone is a
 * separate step, done by calendarDisplayTime and displayServiceTime.
 */
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A member that must be a text.
std::optional<QString> text(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return qs(it->get<std::string>());
}

// A text member that may be absent: empty then; a value of another type fails.
bool optionalText(const Json& object, const char* key, QString& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = qs(it->get<std::string>());
    return true;
}

// An integer member that may be absent.
bool optionalInt(const Json& object, const char* key, std::optional<std::int64_t>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    out = it->get<std::int64_t>();
    return true;
}

// A figure sent as a text or a number; none for null or absent; false for another type.
bool figure(const Json& object, const char* key, std::optional<QString>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (it->is_string()) {
        out = qs(it->get<std::string>());
    } else if (it->is_number_integer()) {
        out = QString::number(it->get<std::int64_t>());
    } else if (it->is_number()) {
        // fmt writes the shortest digits that read back as the same double, so 3.2 stays "3.2".
        out = qs(fmt::format("{}", it->get<double>()));
    } else {
        return false;
    }
    return true;
}

// The tables write these labels with their colon and padding ("  预期: ").
QString hourMinute(const QDateTime& time) {
    // Seconds are dropped, so 00:00:30 also gives "00:00", which the event reader takes as no
    // time.
    return QString::asprintf("%02d:%02d", time.time().hour(), time.time().minute());
}

// An unreadable time becomes the present moment in the service's zone, so the record is kept
// rather than refused.
QDateTime readOrNow(const QString& text) {
    const QDateTime time = readCalendarTime(text);
    return time.isValid() ? time : QDateTime::currentDateTime().toTimeZone(calendarServiceZone());
}

}  // namespace

// Only percent units are shown: "3.2" with "%" gives "3.2%", while "210" with a unit that has no
// percent sign stays "210".
QString calendarValueText(const QString& value, const QString& unit) {
    return unit.contains('%') ? value + unit : value;
}

QString calendarLabelledValue(const QString& label, const std::optional<QString>& value,
                              const QString& unit) {
    const QString head = label.trimmed() + ' ';
    return value ? head + calendarValueText(*value, unit) : head + "--";
}

// Zero padding makes these keys sort by date as plain text for four-digit years.
QString calendarDayKey(QDate day) {
    return QString::asprintf("%4d-%02d-%02d", day.year(), day.month(), day.day());
}

QDateTime readCalendarTime(const QString& text) {
    QString iso = text.trimmed();
    // The blank between date and time becomes the T of the ISO form: "2024-03-05 08:30:00" is read
    // as "2024-03-05T08:30:00".
    if (iso.size() > 10 && iso[10] == ' ') iso[10] = 'T';
    QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(iso, Qt::ISODate);
    if (!time.isValid()) {
        // Last resort: the first ten characters as a date at midnight, which the release and event
        // readers then take as a time not given.
        const QDate day = QDate::fromString(iso.left(10), Qt::ISODate);
        if (!day.isValid()) return {};
        time = QDateTime(day, QTime(0, 0));
    }
    // A time without an offset is the service's own.
    if (time.timeSpec() == Qt::LocalTime)
        time = QDateTime(time.date(), time.time(), calendarServiceZone());
    return time.toTimeZone(calendarServiceZone());
}

int displayZoneOffset() {
    // The base is UTC+8 and the setting is a difference from it: a difference of -3600 gives 25200
    // seconds, which is UTC+7.
    return static_cast<int>(8 * 3600 + TimeZoneData::iTimeDiffSecond());
}

QDateTime calendarDisplayTime(std::int64_t unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds, QTimeZone(displayZoneOffset()));
}

QString displayServiceTime(const QString& text) {
    const QString trimmed = text.trimmed();
    // The result keeps the form that was read, so a text without seconds stays without them. A
    // text in neither form comes back unchanged.
    for (const QString& form :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        QDateTime time = QDateTime::fromString(trimmed, form);
        if (!time.isValid()) continue;
        time = QDateTime(time.date(), time.time(), calendarServiceZone());
        return calendarDisplayTime(time.toSecsSinceEpoch()).toString(form);
    }
    return text;
}

QDateTime displayNow() {
    // Until the server's time is known, the computer's clock stands in for it.
    const UserData& user = UserData::GetInstance();
    return calendarDisplayTime(user.serverTimeKnown() ? user.getServerTime()
                                                      : QDateTime::currentSecsSinceEpoch());
}

QString CalendarDateModel::previousText() const {
    return calendarLabelledValue(S().begin(), previous, unit);
}

QString CalendarDateModel::consensusText() const {
    return calendarLabelledValue(S().expect(), consensus, unit);
}

QString CalendarDateModel::actualText() const {
    // A published figure is shown bare, since fromJson has already added its percent unit; an
    // unpublished one gets the label and "--".
    return actualFigure.isEmpty() ? calendarLabelledValue(S().actual(), std::nullopt, unit)
                                  : actualFigure;
}

QString CalendarDateModel::timeText() const {
    return timePending ? Own().calendarTimePending() : hourMinute(pubTime);
}

QString CalendarEventModel::timeText() const {
    return hasTime ? hourMinute(eventTime) : S().riliWait();
}

std::optional<CalendarDateModel> CalendarDateModel::fromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    CalendarDateModel model;
    QString unit;
    std::optional<std::int64_t> star, affect, unix;
    std::optional<QString> actual;
    const auto pubTime = text(object, "pub_time");
    const auto country = text(object, "country");
    const auto period = text(object, "time_period");
    const auto name = text(object, "indicator_name");
    if (!pubTime || !country || !period || !name || !optionalText(object, "unit", unit) ||
        !optionalInt(object, "star", star) || !optionalInt(object, "affect", affect) ||
        !optionalInt(object, "data_id", model.dataId) ||
        !optionalInt(object, "pub_time_unix", unix) ||
        !optionalText(object, "flag_url", model.flagUrl) ||
        !figure(object, "previous", model.previous) ||
        !figure(object, "consensus", model.consensus) || !figure(object, "actual", actual))
        return std::nullopt;
    model.star = static_cast<int>(star.value_or(0));
    model.affect = static_cast<int>(affect.value_or(0));
    model.unit = unit;
    // A missing figure is no error but an unpublished release. A figure that is present must read
    // as a number, so "abc" refuses the whole record.
    if (!actual) {
        model.actualValue = kUnpublishedValue;
    } else {
        bool ok = false;
        model.actualValue = actual->toDouble(&ok);
        if (!ok) return std::nullopt;
        model.actualFigure = calendarValueText(*actual, unit);
    }
    // Decided by value, so a sent figure equal to kUnpublishedValue counts as unpublished too.
    model.publicState = model.actualValue == kUnpublishedValue ? CalendarPublicState::Unpublic
                                                               : CalendarPublicState::Public;
    model.pubTime = readOrNow(*pubTime);
    // Midnight in the service's zone is taken as a time still to be given, and timeText then shows
    // words instead of "00:00".
    model.timePending = model.pubTime.time().hour() == 0 && model.pubTime.time().minute() == 0;
    model.title = *country + *period + *name;
    model.country = *country;
    // The sent seconds win; they are worked out from pub_time only when absent.
    model.pubTimeUnix = unix.value_or(model.pubTime.toSecsSinceEpoch());
    return model;
}

std::optional<CalendarEventModel> CalendarEventModel::fromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    CalendarEventModel model;
    std::optional<std::int64_t> star;
    const auto eventTime = text(object, "event_time");
    if (!eventTime || !optionalInt(object, "id", model.id) ||
        !optionalText(object, "event_content", model.eventContent) ||
        !optionalInt(object, "star", star) || !optionalText(object, "flag_url", model.flagUrl))
        return std::nullopt;
    // Without a star the model keeps its own default.
    if (star) model.star = static_cast<int>(*star);
    model.eventTime = readOrNow(*eventTime);
    model.hasTime = hourMinute(model.eventTime) != "00:00";
    const auto status = object.find("time_status");
    // Only an event whose time_status is absent or null gets its instant; with any other status
    // the seconds are 0.
    model.eventSeconds =
        status == object.end() || status->is_null() ? model.eventTime.toSecsSinceEpoch() : 0;
    return model;
}

std::optional<CalendarHolidayModel> CalendarHolidayModel::fromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    CalendarHolidayModel model;
    const auto date = text(object, "date");
    const auto name = text(object, "name");
    const auto exchange = text(object, "exchange_name");
    const auto rest = text(object, "rest_note");
    if (!date || !name || !exchange || !rest || !optionalText(object, "flag_url", model.flagUrl))
        return std::nullopt;
    // An unreadable date shows as today's month and day in the service's zone.
    const QDateTime day = readOrNow(*date);
    model.dateText = QString::asprintf("%02d-%02d", day.date().month(), day.date().day());
    model.title = *name + *exchange + *rest;
    return model;
}

}  // namespace quillon
