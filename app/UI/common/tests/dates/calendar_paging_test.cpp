/*
 * Checks the date arithmetic behind a paged calendar and then the carousel built on it. A date
 * maps to a page number counted from a centre page that holds the base date, and a page maps back
 * to a date, by months or by weeks starting on Sunday. The carousel tests steer through a
 * CalendarController and record the page changes reported and the day cells built. The remaining
 * tests cover the page notifier, the right month of a range view and the picking of a range. Year
 * ends are the recurring edge case.
 */
#include <gtest/gtest.h>

#include "app/UI/common/dates/calendar_carousel.h"
#include "app/UI/common/dates/calendar_util.h"
#include "app/UI/common/dates/two_calendar_view.h"
#include "app/UI/common/tests/popup/popup_fixture.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

// The page that holds the base date. Expected pages are written as distances from it, so the cases
// do not depend on its value.
constexpr int kCentre = CalendarUtil::kCentrePage;

// Gives local time, midnight by default. Comparisons with it therefore also check the time of day,
// not just the date.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// ---- Page arithmetic ----

struct IndexCase {
    const char* what;
    CalendarShow show;
    QDateTime base;
    QDateTime date;
    // Pages away from the centre; negative is earlier.
    int offset;
};

// Months count as twelve times the year difference plus the month difference: from March 2024 to
// January 2000 that is -288 - 2 = -290. Weeks are the distance between the two Sundays: 2027-01-04
// belongs to the week of 3 January and 2026-12-26 to that of 20 December, 14 days earlier, so -2.
// Where a clock change falls between, the span is an hour short of whole weeks, and dividing
// elapsed time and cutting off the rest would lose a week.
TEST(CalendarPaging, IndexOfCountsMonthsAndSundayWeeksAcrossYearEnds) {
    using enum CalendarShow;
    const IndexCase cases[] = {
        // 2024-03-06 is a Wednesday.
        {"Sunday before the base", CalendarShowWeek, at(2024, 3, 6), at(2024, 3, 3), 0},
        {"Saturday after the base", CalendarShowWeek, at(2024, 3, 6), at(2024, 3, 9), 0},
        {"next Sunday", CalendarShowWeek, at(2024, 3, 6), at(2024, 3, 10), 1},
        {"Saturday before", CalendarShowWeek, at(2024, 3, 6), at(2024, 3, 2), -1},
        // 2026-12-30 is a Wednesday; its week runs into 2027.
        {"week over the year end", CalendarShowWeek, at(2026, 12, 30), at(2027, 1, 2), 0},
        {"first week of the new year", CalendarShowWeek, at(2026, 12, 30), at(2027, 1, 3), 1},
        {"back over the year end", CalendarShowWeek, at(2027, 1, 4), at(2026, 12, 26), -2},
        // New York springs forward on 2024-03-10: that Sunday still starts a new week.
        {"week after a short day", CalendarShowWeek, at(2024, 3, 6, 12), at(2024, 3, 17, 3), 2},
        {"same month", CalendarShowMonth, at(2026, 12, 15), at(2026, 12, 1), 0},
        {"next January", CalendarShowMonth, at(2026, 12, 15), at(2027, 1, 31), 1},
        {"previous December", CalendarShowMonth, at(2027, 1, 15), at(2026, 12, 31, 23, 59), -1},
        {"years away", CalendarShowMonth, at(2024, 3, 1), at(2000, 1, 1), -290},
    };
    for (const IndexCase& c : cases) {
        const CalendarUtil util(c.base, c.show);
        EXPECT_EQ(util.indexOf(c.date), kCentre + c.offset) << c.what;
    }
}

struct ActualCase {
    const char* what;
    CalendarShow show;
    int offset;
    // The date the user last asked for; it wins if it lies on the page, and then keeps its own
    // time.
    QDateTime preferred;
    QDateTime expected;
};

// Without a usable preferred date, a month page starts on the 1st at midnight, whereas a week page
// starts on its Sunday at the base's time. Two weeks on from the base, whose week starts on 13
// December, that is 27 December at 9:30.
TEST(CalendarPaging, ActualDateKeepsThePreferredDayOnItsPageElseThePageStart) {
    using enum CalendarShow;
    const QDateTime base = at(2026, 12, 16, 9, 30);  // a Wednesday
    const ActualCase cases[] = {
        {"preferred in the base month", CalendarShowMonth, 0, at(2026, 12, 24), at(2026, 12, 24)},
        {"next page is January", CalendarShowMonth, 1, at(2026, 12, 24), at(2027, 1, 1)},
        {"preferred on the next page", CalendarShowMonth, 1, at(2027, 1, 9), at(2027, 1, 9)},
        {"eleven pages back", CalendarShowMonth, -11, at(2026, 12, 24), at(2026, 1, 1)},
        {"twelve pages back", CalendarShowMonth, -12, at(2026, 12, 24), at(2025, 12, 1)},
        {"week of the base", CalendarShowWeek, 0, at(2026, 12, 19, 20), at(2026, 12, 19, 20)},
        {"week over the year end", CalendarShowWeek, 2, at(2026, 12, 16), at(2026, 12, 27, 9, 30)},
        {"preferred in the year-end week", CalendarShowWeek, 2, at(2027, 1, 2, 8),
         at(2027, 1, 2, 8)},
    };
    for (const ActualCase& c : cases) {
        const CalendarUtil util(base, c.show);
        EXPECT_EQ(util.getActualDate(kCentre + c.offset, c.preferred), c.expected) << c.what;
    }
}

TEST(CalendarPaging, RowCountsAndRatiosFollowTheFirstWeekday) {
    struct Case {
        int year, month, rows, row15;
    };
    // Rows are the leading blanks plus the days, divided by seven and rounded up. August 2020 has
    // 6 + 31 = 37 cells and needs 6 rows; December 2026 has 2 + 31 = 33 and needs 5.
    const Case cases[] = {
        {2015, 2, 4, 3},   // starts on a Sunday, 28 days
        {2021, 2, 5, 3},   // starts on a Monday
        {2020, 8, 6, 3},   // starts on a Saturday, 31 days
        {2026, 12, 5, 3},  // starts on a Tuesday
        {2027, 1, 6, 3},   // starts on a Friday, 31 days
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarUtil::getRowCount(c.year, c.month), c.rows) << c.year << "-" << c.month;
        // Rows count from one: in August 2020 the 15th is cell 6 + 15 = 21, the last of row 3.
        EXPECT_EQ(CalendarUtil::getCurrentRow(QDate(c.year, c.month, 15)), c.row15);
        std::vector<int> rows;
        // The ratio is seven columns over the row count, times 1.2: 1.68 for five rows. The
        // optional list receives the row count used. A week is a single row, hence 8.4 below.
        EXPECT_DOUBLE_EQ(CalendarUtil::getAspectRatio(QDate(c.year, c.month, 3),
                                                      CalendarShow::CalendarShowMonth, &rows),
                         7.0 / c.rows * 1.2);
        EXPECT_EQ(rows, std::vector<int>{c.rows});
    }
    EXPECT_DOUBLE_EQ(
        CalendarUtil::getAspectRatio(QDate(2015, 2, 1), CalendarShow::CalendarShowWeek), 8.4);
}

TEST(CalendarPaging, PageNotifierTellsOnlyOfChanges) {
    HistoryProviderManager manager;
    int heard = 0;
    const auto sub = manager.changes().listen([&](bool) { ++heard; });
    // The initial dates are stored silently and count as the current ones, so setting the same
    // dates again tells no one. Just the two real changes after that are heard.
    manager.setSecondInitDate(at(2026, 12, 17));
    manager.setInitFirstDate(at(2026, 12, 1));
    EXPECT_EQ(heard, 0);
    manager.setSecondCurrentPageTime(at(2026, 12, 17));
    manager.setFirstCurrentPageTime(at(2026, 12, 1));
    EXPECT_EQ(heard, 0);
    manager.setSecondCurrentPageTime(at(2026, 12, 18));
    manager.setFirstCurrentPageTime(at(2027, 1, 1));
    EXPECT_EQ(heard, 2);
}

// ---- The strip ----

struct Built {
    // One call of the day builder, with the flags that say whether the cell belongs to the
    // neighbouring month.
    QDateTime day;
    bool previous;
    bool next;
};

class CalendarStripTest : public testing::PopupTest {
  protected:
    CalendarCarousel* strip(CalendarShow show, QDateTime init,
                            std::shared_ptr<CalendarController> controller = {}) {
        // Page changes and day cells are appended and never cleared, so a test looks at the end of
        // the lists. The builder returns null because the tests need its arguments, not a widget.
        CalendarCarousel::Params params;
        params.controller = std::move(controller);
        params.calendarShow = show;
        params.initDate = init;
        params.onPageChanged = [this](const QDateTime& d) { pages.push_back(d); };
        params.dayBuilder = [this](const QDateTime& day, bool previous, bool next) {
            built.push_back({day, previous, next});
            return nullptr;
        };
        auto* carousel = new CalendarCarousel(std::move(params), screen_);
        // The width of 320 goes into the aspect ratio that a test computes below.
        carousel->setGeometry(0, 0, 320, 300);
        return carousel;
    }
    // The last 42 cells are one page when the month has six rows. Shorter pages have to cut their
    // own tail of 35 or 7, or they would see cells of the page before. The minimum keeps the range
    // valid when fewer cells were built.
    std::vector<Built> lastPage() const {
        const std::size_t n = std::min<std::size_t>(built.size(), 42);
        return {built.end() - static_cast<std::ptrdiff_t>(n), built.end()};
    }
    std::vector<QDateTime> pages;
    std::vector<Built> built;
};

TEST_F(CalendarStripTest, MonthPagesCarryNeighbourDaysAcrossTheYearEnd) {
    auto controller = std::make_shared<CalendarController>();
    CalendarCarousel* carousel =
        strip(CalendarShow::CalendarShowMonth, at(2027, 1, 20), controller);
    // January 2027 starts on a Friday: five days of December lead.
    ASSERT_EQ(carousel->days().size(), 42u);
    EXPECT_EQ(carousel->days().front(), at(2026, 12, 27));
    std::vector<Built> page = lastPage();
    // Cell 4 is 31 December and cell 5 is 1 January, the border between the months.
    EXPECT_TRUE(page[4].previous);
    EXPECT_EQ(page[5].day, at(2027, 1, 1));
    EXPECT_FALSE(page[5].previous);

    controller->previousPage();
    // Building the first page reports no change, so this step back is the first entry.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages.back(), at(2026, 12, 1));
    // December 2026 starts on a Tuesday: 5 rows, the last two cells are January's.
    ASSERT_EQ(carousel->days().size(), 35u);
    EXPECT_EQ(carousel->days().back(), at(2027, 1, 2));
    page = {built.end() - 35, built.end()};
    EXPECT_TRUE(page.back().next);
    // The plain ratio 1.68 gives a height of 320 / 1.68, about 190.48. The carousel takes 1 off
    // that height, works out the ratio anew, about 1.689, and rounds it to 14 decimals.
    EXPECT_DOUBLE_EQ(carousel->aspectRatio(),
                     std::round(320 / (320 / (7.0 / 5 * 1.2) - 1) * 1e14) / 1e14);
}

TEST_F(CalendarStripTest, ControllerKeepsToTheBoundsAndRemembersTheAskedDate) {
    auto controller = std::make_shared<CalendarController>();
    CalendarCarousel* carousel =
        strip(CalendarShow::CalendarShowMonth, at(2000, 1, 10), controller);
    controller->previousPage();
    EXPECT_TRUE(pages.empty()) << "no page before January 2000";
    // A date before the first page does not move the strip, yet it is kept as the pending date
    // until the next page change uses it up.
    controller->goToDate(at(1999, 6, 1));
    EXPECT_EQ(carousel->currentPage(), kCentre);
    EXPECT_EQ(controller->pendingDate, at(1999, 6, 1));
    // The next page change prefers it only when it lies on that page.
    controller->nextPage();
    EXPECT_EQ(pages.back(), at(2000, 2, 1));
    EXPECT_FALSE(controller->pendingDate);
    // This date lies on the page it leads to, so the day itself is reported and not the 1st.
    controller->goToDate(at(2000, 5, 18));
    EXPECT_EQ(pages.back(), at(2000, 5, 18));
    controller->goToToday();
    EXPECT_EQ(carousel->pageDate().date().month(), QDate::currentDate().month());
}

TEST_F(CalendarStripTest, WeekPagesKeepThePageTimeAndMarkOtherMonths) {
    auto controller = std::make_shared<CalendarController>();
    CalendarCarousel* carousel =
        strip(CalendarShow::CalendarShowWeek, at(2026, 12, 30, 9), controller);
    // The week runs from 27 December to 2 January, so cells 5 and 6 are January's. The cells carry
    // the 9:00 of the initial date, and the next page keeps it too.
    std::vector<Built> page = {built.end() - 7, built.end()};
    EXPECT_EQ(page.front().day, at(2026, 12, 27, 9));
    EXPECT_FALSE(page[4].next);
    EXPECT_TRUE(page[5].next) << "1 January is of the next month";
    controller->nextPage();
    EXPECT_EQ(pages.back(), at(2027, 1, 3, 9));
    page = {built.end() - 7, built.end()};
    EXPECT_FALSE(page.front().previous);

    // Back to the month of a date, on the next turn of the loop.
    controller->changeCalendarShow(CalendarShow::CalendarShowMonth, at(2026, 12, 30));
    EXPECT_EQ(carousel->show(), CalendarShow::CalendarShowWeek);
    engine::testing::drainEvents();
    EXPECT_EQ(carousel->show(), CalendarShow::CalendarShowMonth);
    EXPECT_EQ(pages.back(), at(2026, 12, 30));
    EXPECT_EQ(carousel->days().size(), 35u);
}

// The right month begins at midnight on the 1st whatever the day and time on the left. 31 January
// leads to 1 February, and 31 December at 23:59 to 1 January of the next year.
TEST(CalendarPaging, TheRangeViewsRightMonthFollowsTheLeftAcrossYearEnds) {
    struct Case {
        QDateTime now;
        QDateTime right;
        int pages;  // month pages from the left month to the right one
    };
    for (const Case& c : std::vector<Case>{{at(2026, 12, 31, 23, 59), at(2027, 1, 1), 1},
                                           {at(2024, 1, 31), at(2024, 2, 1), 1},
                                           {at(2023, 12, 1), at(2024, 1, 1), 1},
                                           {at(2024, 2, 29), at(2024, 3, 1), 1},
                                           {at(2099, 12, 15), at(2100, 1, 1), 1}}) {
        EXPECT_EQ(rightMonthStart(c.now), c.right) << c.now.toString().toStdString();
        const CalendarUtil util(c.now, CalendarShow::CalendarShowMonth);
        // Both dates are measured with the same base, so the difference is a plain number of
        // months.
        EXPECT_EQ(util.indexOf(c.right) - util.indexOf(c.now), c.pages)
            << c.now.toString().toStdString();
    }
}

// selectDate() returns true once the second date completes the range. inSelectDate() takes the
// hovered day and then the day to test, and is true strictly between the picked day and the
// hovered one, on whichever side the hovered one lies.
TEST(CalendarPaging, RangePicksInClickOrderAndPreviewsBetween) {
    CalendarRangeController range;
    const QDateTime a = at(2024, 5, 20);
    const QDateTime b = at(2024, 5, 3);
    // Nothing is picked yet, so there is no range to preview.
    EXPECT_FALSE(range.inSelectDate(at(2024, 5, 25), at(2024, 5, 22)));
    EXPECT_FALSE(range.selectDate(a));
    EXPECT_TRUE(range.inSelectDate(at(2024, 5, 25), at(2024, 5, 22)));
    EXPECT_TRUE(range.inSelectDate(b, at(2024, 5, 10)));
    EXPECT_FALSE(range.inSelectDate(b, a)) << "not the picked day itself";
    EXPECT_FALSE(range.inSelectDate(b, b)) << "not the hovered day itself";
    EXPECT_FALSE(range.inSelectDate(std::nullopt, at(2024, 5, 10)));
    EXPECT_FALSE(range.selectDate(a)) << "picking it again undoes it";
    EXPECT_TRUE(range.pickedDates.empty());
    EXPECT_FALSE(range.selectDate(a));
    EXPECT_TRUE(range.selectDate(b));
    // The dates stay in click order, here the 20th before the 3rd; code that needs start and end
    // has to sort them.
    EXPECT_EQ(range.pickedDates, (std::vector<QDateTime>{a, b}));
}

}  // namespace
}  // namespace quillon
