#pragma once

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

#include "engine/async/stream.h"

namespace quillon {

// The two layouts of a date strip.
enum class CalendarShow { CalendarShowMonth, CalendarShowWeek };

// Page arithmetic of the date strips. Pages run both ways from the centre page, which stands
// for the month or the week of the base date; weeks start on Sunday. Dates are local wall-clock
// times: spans are counted on the calendar, so a daylight-saving day still counts as one day.
class CalendarUtil {
  public:
    static constexpr int kCentrePage = 1073741823;
    static constexpr int kColumns = 7;
    static constexpr double kCellAspect = 1.2;
    static constexpr double kWeekAspect = 8.4;

    CalendarUtil(QDateTime baseDate, CalendarShow show);

    QDateTime baseDate;
    CalendarShow show;

    int indexOf(const QDateTime& date) const;
    // The date a page stands for: the preferred date when it lies on the page, else the page's
    // first day (the 1st at midnight, or the week's Sunday at the base's time of day).
    QDateTime getActualDate(int index, const QDateTime& preferred) const;

    // Sunday 0 .. Saturday 6.
    static int weekday(QDate date) { return date.dayOfWeek() % 7; }
    // The grid row of the date in its month, from 1.
    static int getCurrentRow(QDate date);
    // 4, 5 or 6.
    static int getRowCount(int year, int month);
    // Width over height of a strip's page area; the month's row count goes to `rowCountList`.
    static double getAspectRatio(QDate date, CalendarShow show,
                                 std::vector<int>* rowCountList = nullptr);

  private:
    int monthIndex(const QDateTime& date) const;
    int weekIndex(const QDateTime& date) const;
    // The Sunday of the base week at the base date's time of day.
    QDateTime baseSunday() const;
};

// The paging bounds a strip clamps to: page width times the page index of its first and last
// dates.
struct Status {
    std::optional<double> minScrollExtent;
    std::optional<double> maxScrollExtent;
};

// The weekday header of a strip: a label per weekday (1 Monday .. 7 Sunday) and its height.
struct CalendarWeekdayModel {
    int count = CalendarUtil::kColumns;
    std::function<QString(int weekday)> weekdayBuilder;
    double height = 30;
};

// A calendar tab's two dates: a day of the page its strip shows and the selected day. The
// setters that notify do so only on a change.
class HistoryProviderManager {
  public:
    const std::optional<QDateTime>& firstCurrentPageTime() const { return first_; }
    const std::optional<QDateTime>& secondCurrentPageTime() const { return second_; }

    void setInitFirstDate(const QDateTime& date) { first_ = date; }
    void setSecondInitDate(const QDateTime& date) { second_ = date; }
    void setFirstCurrentPageTime(const QDateTime& date);
    void setSecondCurrentPageTime(const QDateTime& date);

    engine::Stream<bool> changes() const { return changes_.stream(); }

  private:
    std::optional<QDateTime> first_;
    std::optional<QDateTime> second_;
    engine::StreamController<bool> changes_{true};
};

}  // namespace quillon
