#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/UI/common/dates/calendar_util.h"

class QGridLayout;
class QVBoxLayout;

namespace quillon {

class CalendarCarousel;

// Moves a date strip: by a page, to a date, to today, or into the other layout.
class CalendarController {
  public:
    void goToToday();
    // Keeps the date for the next page change, then jumps to its page when it is in bounds.
    void goToDate(const QDateTime& date);
    void previousPage();
    // No bound: the strip may page past its last date.
    void nextPage();
    // Switched on the next turn of the event loop; the strip shows the page of `date` (its
    // initial date when absent).
    void changeCalendarShow(CalendarShow show, std::optional<QDateTime> date = std::nullopt);

    std::optional<QDateTime> pendingDate;
    double pageWidth = 0;

    CalendarCarousel* carousel() const { return carousel_; }

  private:
    friend class CalendarCarousel;
    bool inBounds(int page) const;
    QPointer<CalendarCarousel> carousel_;
};

// The range picker's controller: pages by a month or a year and keeps the picked days.
class CalendarRangeController {
  public:
    void previousPage(bool bIsNextYear = false);
    void nextPage(bool bIsNextYear = false);
    // Unpicks a picked date (false); else picks it, true once two are picked.
    bool selectDate(const QDateTime& date);
    bool isSelectDate(const QDateTime& date) const;
    // Whether `date` lies strictly between `hover` and the first picked date.
    bool inSelectDate(const std::optional<QDateTime>& hover, const QDateTime& date) const;

    std::vector<QDateTime> pickedDates;
    double pageWidth = 0;

  private:
    friend class CalendarCarousel;
    QPointer<CalendarCarousel> carousel_;
};

// A paged calendar with a weekday header: a month grid or one week, switchable. Weeks start on
// Sunday; the host builds each day's cell. The range form (`rangeController`) is month only,
// always six rows, and is paged only through its controller.
class CalendarCarousel : public QWidget {
    Q_OBJECT

  public:
    using DayBuilder =
        std::function<QWidget*(const QDateTime& day, bool isPreviousMonth, bool isNextMonth)>;
    struct Params {
        std::shared_ptr<CalendarController> controller;
        std::shared_ptr<CalendarRangeController> rangeController;
        CalendarShow calendarShow = CalendarShow::CalendarShowWeek;
        std::optional<QDateTime> initDate;
        QDateTime minDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        QDateTime maxDate = QDateTime(QDate(2099, 1, 1), QTime(0, 0));
        std::function<void(const QDateTime&)> onPageChanged;
        std::function<void(int)> onRowCountChanged;
        DayBuilder dayBuilder;
        CalendarWeekdayModel weekdayModel;
        // The reference page width (logical pixels).
        double pageWidth = 320;
    };

    explicit CalendarCarousel(Params params, QWidget* parent = nullptr);
    ~CalendarCarousel() override;

    // A later build: a new preferred date, day builder and callbacks; base, mode and page stay.
    void setParams(Params params);
    // Builds the current page again (the host's day cells changed).
    void refresh() { build(); }

    int currentPage() const { return page_; }
    CalendarShow show() const { return util_.show; }
    const CalendarUtil& util() const { return util_; }
    const Status& status() const { return status_; }
    // The date the current page stands for.
    QDateTime pageDate() const;
    // The page area's width over height.
    double aspectRatio() const;
    // The days of the current page as built, in order.
    const std::vector<QDateTime>& days() const { return days_; }

    // Jumps without animation; runs the page-change steps when the page differs.
    void jumpToPage(int page);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // A horizontal drag over the days turns the page, as a swipe does.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class CalendarController;
    void fitPageArea();
    void switchShow(CalendarShow show, std::optional<QDateTime> date);
    void computeBounds();
    void onPageChanged(int page);
    void build();
    QDateTime preferred() const;
    bool isRange() const { return params_.rangeController != nullptr; }

    Params params_;
    CalendarUtil util_;
    Status status_;
    int page_ = CalendarUtil::kCentrePage;
    double monthRatio_ = 1;
    double currentRatio_ = 1;
    std::vector<QDateTime> days_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* pageArea_ = nullptr;
    bool ownsController_ = false;
    std::optional<QPointF> pressAt_;
};

}  // namespace quillon
