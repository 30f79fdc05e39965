#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/UI/common/dates/calendar_carousel.h"

class QLabel;

namespace quillon {

// Two consecutive months side by side that page together; two clicks pick a range (in click
// order), with the days between previewed under the pointer.
class TwoCalendarView : public QWidget {
  public:
    using OnSelected = std::function<void(const QDateTime& first, const QDateTime& second)>;
    static constexpr double kMonthWidth = 296;
    static constexpr double kHeight = 280;

    explicit TwoCalendarView(OnSelected onSelected, QWidget* parent = nullptr);

    void yearBack();
    void monthBack();
    void monthForward();
    void yearForward();
    // A click on a day of one side's grid.
    void clickDay(const QDateTime& day, bool isLeft, bool isPreviousMonth, bool isNextMonth);
    void hoverDay(const QDateTime& day);

    CalendarCarousel* left() const { return left_; }
    CalendarCarousel* right() const { return right_; }
    CalendarRangeController& range() { return *leftController_; }
    QString leftTitle() const { return leftTitle_; }
    QString rightTitle() const { return rightTitle_; }

  private:
    CalendarCarousel* makeSide(bool isLeft, const QDateTime& start);
    QWidget* dayCell(const QDateTime& day, bool previous, bool next, bool isLeft);
    void refresh();

    OnSelected onSelected_;
    std::shared_ptr<CalendarRangeController> leftController_;
    std::shared_ptr<CalendarRangeController> rightController_;
    CalendarCarousel* left_ = nullptr;
    CalendarCarousel* right_ = nullptr;
    QLabel* leftLabel_ = nullptr;
    QLabel* rightLabel_ = nullptr;
    QString leftTitle_;
    QString rightTitle_;
    std::optional<QDateTime> hovered_;
};

// The right month's start: the 1st of the month after `now`'s, so the 31st of January shows
// February beside it and December the next year's January.
QDateTime rightMonthStart(const QDateTime& now);

// The quick ranges 0 (a week), 1 (two weeks) and 2 (a month) ending at `now`.
QDateTime quickRangeStart(int index, const QDateTime& now);

}  // namespace quillon
