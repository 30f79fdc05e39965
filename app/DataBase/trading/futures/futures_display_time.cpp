#include "app/DataBase/trading/futures/futures_display_time.h"

#include <QTimeZone>

#include "app/DataBase/economic_calendar/calendar_date_model.h"

namespace quillon {

namespace {
constexpr int kChinaOffsetSeconds = 8 * 3600;
}  // namespace

QDateTime futuresDisplayMoment(const std::string& day, const std::string& time) {
    // Read as China time directly: a wall time the computer's own zone skips still reads.
    QDate date = QDate::fromString(QString::fromStdString(day), "yyyyMMdd");
    if (!date.isValid()) date = QDate::fromString(QString::fromStdString(day), "yyyy-MM-dd");
    const QTime clock = QTime::fromString(QString::fromStdString(time), "HH:mm:ss");
    if (!date.isValid() || !clock.isValid()) return {};
    return calendarDisplayTime(
        QDateTime(date, clock, QTimeZone(kChinaOffsetSeconds)).toSecsSinceEpoch());
}

}  // namespace quillon
