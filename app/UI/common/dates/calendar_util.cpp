/*
 * Maps dates to page numbers and back for the month and week layouts, counting from the page of
 * the base date. indexOf() picks the month or week count by `show`, and getActualDate() reverses
 * it, so both must run under the same `show` and base. The grid helpers below depend only on the
 * date passed in.
 */
#include "app/UI/common/dates/calendar_util.h"

#include <QTimeZone>
#include <cmath>

namespace quillon {
namespace {

// The wall-clock reading of a local time, so that spans ignore daylight-saving shifts.
QDateTime naive(const QDateTime& date) {
    return QDateTime(date.date(), date.time(), QTimeZone::utc());
}

QDateTime local(QDate date, QTime time = QTime(0, 0)) {
    return QDateTime(date, time);
}

// Rounds down where `/` rounds toward zero. The Saturday before the base Sunday is -1 day, and
// must give week -1, not 0.
int floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<int>(q);
}

}  // namespace

CalendarUtil::CalendarUtil(QDateTime base, CalendarShow mode)
    : baseDate(std::move(base)), show(mode) {}

int CalendarUtil::indexOf(const QDateTime& date) const {
    return show == CalendarShow::CalendarShowMonth ? monthIndex(date) : weekIndex(date);
}

// Only year and month count: from a base in January 2024, November 2023 is -12 + 11 - 1 = -2 pages
// from the centre.
int CalendarUtil::monthIndex(const QDateTime& date) const {
    return (date.date().year() - baseDate.date().year()) * 12 + date.date().month() -
           baseDate.date().month() + kCentrePage;
}

QDateTime CalendarUtil::baseSunday() const {
    return local(baseDate.date().addDays(-weekday(baseDate.date())), baseDate.time());
}

int CalendarUtil::weekIndex(const QDateTime& date) const {
    // Whole days on the calendar: a 23-hour spring day still ends a day.
    const qint64 days = baseSunday().date().daysTo(date.date());
    return floorDiv(days, 7) + kCentrePage;
}

QDateTime CalendarUtil::getActualDate(int index, const QDateTime& preferred) const {
    const int offset = index - kCentrePage;
    QDateTime start;
    QDateTime end;
    if (show == CalendarShow::CalendarShowMonth) {
        const QDate first =
            QDate(baseDate.date().year(), baseDate.date().month(), 1).addMonths(offset);
        start = local(first);
        end = local(first.addMonths(1));
    } else {
        const QDateTime sunday = baseSunday();
        start = local(sunday.date().addDays(7LL * offset), sunday.time());
        end = local(start.date().addDays(7), start.time());
    }
    const QDateTime p = naive(preferred);
    // The end is exclusive, so midnight on the 1st belongs to the new month alone. An invalid
    // preferred date falls back to the page start.
    if (preferred.isValid() && p >= naive(start) && p < naive(end)) return preferred;
    return start;
}

int CalendarUtil::getCurrentRow(QDate date) {
    const int f = weekday(QDate(date.year(), date.month(), 1));
    // For 3 March 2024, a Sunday, (5 + 3 + 6) / 7 gives row 2.
    return (f + date.day() + 6) / 7;
}

int CalendarUtil::getRowCount(int year, int month) {
    const QDate first(year, month, 1);
    return (weekday(first) + first.daysInMonth() + 6) / 7;
}

double CalendarUtil::getAspectRatio(QDate date, CalendarShow mode, std::vector<int>* rowCountList) {
    if (mode == CalendarShow::CalendarShowWeek) return kWeekAspect;
    const int rows = getRowCount(date.year(), date.month());
    if (rowCountList) rowCountList->push_back(rows);
    return kColumns / static_cast<double>(rows) * kCellAspect;
}

void HistoryProviderManager::setFirstCurrentPageTime(const QDateTime& date) {
    // An unset date equals no date, so the first call notifies.
    if (first_ == date) return;
    first_ = date;
    changes_.add(true);
}

void HistoryProviderManager::setSecondCurrentPageTime(const QDateTime& date) {
    if (second_ == date) return;
    second_ = date;
    changes_.add(true);
}

}  // namespace quillon
