/*
 * Checks a calendar panel that shows one month as a grid of days, lets the user step through
 * months and years, and reports the day picked. The fixture sets the server clock to 20 December
 * 2024 and the language to 1 before each test, so today and the titles are known. Panels either
 * sit in the test window or float over the screen, and every pick lands in one list. The tests
 * keep three dates apart: the month shown, the selected day and today, which change independently.
 */
#include <QTimeZone>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/label_button.h"
#include "app/UI/common/popups/date_select_panel.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon {
namespace {

using testing::PickersTest;
using Look = DateSelectPanel::DayLook;

// A fixed offset of eight hours from UTC, without daylight saving, so the dates below do not
// depend on the machine's own zone.
const QTimeZone kChina(8 * 3600);

// The server clock at a China Standard Time moment.
void setServerClock(QDate day, QTime time = QTime(10, 0)) {
    // The user record keeps the time it is given plus one second.
    UserData::GetInstance().setServerTime(QDateTime(day, time, kChina).toSecsSinceEpoch() - 1);
}

class DatePanelTest : public PickersTest {
  protected:
    // The base fixture comes first. Language and clock are set before any panel is built, because
    // a panel takes today from the clock when it is created.
    void SetUp() override {
        PickersTest::SetUp();
        intl::applyLanguage(1);
        setServerClock(QDate(2024, 12, 20));
    }
    // Without an initial date the panel selects today. The callback writes to picks, so a panel
    // must not report after the fixture is gone.
    DateSelectPanel* panel(std::optional<QDateTime> initial = std::nullopt, bool hide = false) {
        auto* p = new DateSelectPanel(
            initial, [this](QDateTime d) { picks.push_back(d); }, hide);
        return place(p, QRect(QPoint(20, 20), p->sizeHint()));
    }
    // Gives -1 for a day that is not on the grid. Callers that go on to lookOf should check for
    // it, since lookOf(-1) quietly answers neighbourMonth.
    static int indexOf(const DateSelectPanel& p, QDate day) {
        for (int i = 0; i < DateSelectPanel::kDays; ++i)
            if (p.days()[i] == day) return i;
        return -1;
    }
    std::vector<QDateTime> picks;
};

// The grid has 42 days, six full weeks, whatever the month. October 2024 starts on a Tuesday, so
// it goes back two days to 29 September and ends 41 days later on 9 November.
TEST_F(DatePanelTest, GridStartsOnTheSundayOnOrBeforeTheFirst) {
    struct Case {
        const char* name;
        int year;
        int month;
        QDate first;
        QDate last;
    };
    const Case cases[] = {
        {"September 2024 starts on a Sunday", 2024, 9, {2024, 9, 1}, {2024, 10, 12}},
        {"October 2024 starts on a Tuesday", 2024, 10, {2024, 9, 29}, {2024, 11, 9}},
        {"February 2015: four rows of its own, two of March", 2015, 2, {2015, 2, 1}, {2015, 3, 14}},
        {"January crosses the year", 2025, 1, {2024, 12, 29}, {2025, 2, 8}},
    };
    for (const Case& c : cases) {
        const auto days = DateSelectPanel::daysOfMonth(c.year, c.month);
        EXPECT_EQ(days.front(), c.first) << c.name;
        EXPECT_EQ(days.back(), c.last) << c.name;
        EXPECT_EQ(days.front().dayOfWeek(), Qt::Sunday) << c.name;
        // With the first day right and each day following the one before, every cell of the grid
        // is covered, including the step over a month or year end.
        for (std::size_t i = 1; i < days.size(); ++i)
            ASSERT_EQ(days[i - 1].addDays(1), days[i]) << c.name;
    }
    // The 28 days from Sunday the 1st fill four rows exactly, so index 28 is already 1 March.
    const auto february = DateSelectPanel::daysOfMonth(2015, 2);
    EXPECT_EQ(february[27], QDate(2015, 2, 28));
    EXPECT_EQ(february[28], QDate(2015, 3, 1));
}

TEST_F(DatePanelTest, WithoutAnInitialDateTodayIsSelectedAndFilled) {
    DateSelectPanel* p = panel();
    EXPECT_EQ(p->curDateTime().date(), QDate(2024, 12, 20));
    EXPECT_EQ(p->curSelDateTime().date(), QDate(2024, 12, 20));
    EXPECT_EQ(p->title(), QString::fromUtf8("2024年12月"));
    const int today = indexOf(*p, QDate(2024, 12, 20));
    EXPECT_EQ(p->lookOf(today), Look::selected);
    const QImage shot = p->grab().toImage();
    // Three pixels inside the cell's corner, to read its fill and not the figure drawn on it.
    const QPoint corner = p->dayRect(today).topLeft().toPoint() + QPoint(3, 3);
    EXPECT_EQ(QColor(shot.pixel(corner)), SkinMgr::Orange());
}

TEST_F(DatePanelTest, DaysAreDrawnByTheirRelationToSelectionTodayAndMonth) {
    // The 3rd is selected so that selection and today fall on different cells; with no initial
    // date they would share one.
    DateSelectPanel* p = panel(QDateTime(QDate(2024, 12, 3), QTime(0, 0), kChina));
    struct Case {
        QDate day;
        Look look;
    };
    const Case cases[] = {{{2024, 12, 3}, Look::selected},
                          {{2024, 12, 20}, Look::today},
                          {{2024, 12, 21}, Look::shownMonth},
                          {{2025, 1, 2}, Look::neighbourMonth},
                          {{2025, 1, 11}, Look::neighbourMonth}};
    for (const Case& c : cases) {
        const int index = indexOf(*p, c.day);
        // Needed for the January rows above all: a missing day would give index -1, which looks
        // like a neighbouring month and would pass unnoticed.
        ASSERT_GE(index, 0) << c.day.toString().toStdString() << " is not on the grid";
        EXPECT_EQ(p->lookOf(index), c.look) << c.day.toString().toStdString();
    }
    // Cells outside the grid look like the neighbouring months and read no day.
    for (int outside : {-1, DateSelectPanel::kDays, 1000})
        EXPECT_EQ(p->lookOf(outside), Look::neighbourMonth) << outside;
}

TEST_F(DatePanelTest, SteppersMoveTheShownMonthAcrossYears) {
    DateSelectPanel* p = panel();
    struct Step {
        int stepper;
        const char* title;
    };
    // Previous year, previous month, next month, next year, in the header's order.
    const Step steps[] = {{2, "2025年1月"},  {1, "2024年12月"}, {1, "2024年11月"},
                          {3, "2025年11月"}, {0, "2024年11月"}, {0, "2023年11月"}};
    // Each click starts from the month the one before left, so the order of the steps matters.
    // From December 2024, next month gives January 2025 and previous month leads back over the
    // year's end.
    for (const Step& s : steps) {
        HoverLightIcon* button = p->stepper(s.stepper);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_EQ(p->title(), QString::fromUtf8(s.title));
    }
    // Turning pages is not picking: the callback stays silent.
    EXPECT_TRUE(picks.empty());
}

TEST_F(DatePanelTest, PickingANeighbourDayKeepsTheMonthAndReportsItsMidnight) {
    DateSelectPanel* p = panel();
    // December 2024 starts on a Sunday, so the grid runs from the 1st to 11 January and holds this
    // day at index 33.
    const int index = indexOf(*p, QDate(2025, 1, 3));
    clickAt(p->mapTo(window_, p->dayRect(index).center().toPoint()));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], QDateTime(QDate(2025, 1, 3), QTime(0, 0), kChina));
    // The day belongs to January, yet the panel goes on showing December.
    EXPECT_EQ(p->shownMonth(), 12);
    EXPECT_EQ(p->lookOf(index), Look::selected);
    // Being selected hides the today look, so the 20th shows it only now that the selection has
    // moved on.
    EXPECT_EQ(p->lookOf(indexOf(*p, QDate(2024, 12, 20))), Look::today);
}

TEST_F(DatePanelTest, BackTodayShowsTheCurrentMonthAgainAndKeepsTheSelection) {
    DateSelectPanel* p = panel();
    p->previousYear();
    // Picks a day in the 2023 view, so that selection and today lie a year apart when the panel
    // jumps back.
    p->pickDay(10);
    const QDateTime chosen = p->curSelDateTime();
    // A panel kept open over midnight marks the old day until Back Today.
    setServerClock(QDate(2024, 12, 21), QTime(0, 5));
    // The panel does not follow the clock by itself: it keeps the day it read when it was built.
    EXPECT_EQ(p->curDateTime().date(), QDate(2024, 12, 20));
    p->backTodayLink()->setFocus();
    // Goes by the keyboard, which needs the focus set just before, so the link is shown to work
    // without a mouse.
    QTest::keyClick(p->backTodayLink(), Qt::Key_Space);
    EXPECT_EQ(p->curDateTime().date(), QDate(2024, 12, 21));
    EXPECT_EQ(p->title(), QString::fromUtf8("2024年12月"));
    EXPECT_EQ(p->curSelDateTime(), chosen);
    // Still the one pick from above: going back to today neither selects nor reports a day.
    EXPECT_EQ(picks.size(), 1u);
}

TEST_F(DatePanelTest, FloatingPanelHidesAfterAPickAndAnEmbeddedOneStays) {
    for (bool hide : {true, false}) {
        auto* p = new DateSelectPanel(
            std::nullopt, [this](QDateTime d) { picks.push_back(d); }, hide);
        // The panel deletes itself once it has left the overlay, so the test only watches it and
        // must not delete it.
        QPointer<DateSelectPanel> guard(p);
        p->show(screen_, QPointF(100, 60), DateSelectPanel::kWidth, DateSelectPanel::kHeight);
        ASSERT_TRUE(p->isFloating());
        p->pickDay(15);
        EXPECT_EQ(p->isFloating(), !hide) << hide;
        // A panel that stays open after a pick has to be taken down by its owner.
        if (!hide) p->removeOverlay();
        // The deletion may come later than the hiding, so events are pumped until the pointer
        // turns null.
        EXPECT_TRUE(engine::testing::pumpUntil([&] { return guard.isNull(); })) << hide;
    }
    EXPECT_EQ(picks.size(), 2u);
}

TEST_F(DatePanelTest, DisplayTimeZoneDecidesToday) {
    // Half an hour before midnight, so that a zone one hour further east is already in the next
    // day.
    setServerClock(QDate(2024, 12, 20), QTime(23, 30));
    EXPECT_EQ(DateSelectPanel::currentTime().date(), QDate(2024, 12, 20));
    // 23:30 in China is already the next day in Tokyo, one hour east.
    SettingData::GetInstance().tZone = 3;
    TimeZoneData::UpdateTimeZone();
    EXPECT_EQ(DateSelectPanel::currentTime().date(), QDate(2024, 12, 21));
    EXPECT_EQ(DateSelectPanel::currentTime().time(), QTime(0, 30));
    DateSelectPanel* p = panel();
    // The panel follows the display zone too: the selected default is the 21st, though the
    // server's day in China is the 20th.
    EXPECT_EQ(p->lookOf(indexOf(*p, QDate(2024, 12, 21))), Look::selected);
}

// The month and the weekday heads read in the window's language in every look; the days are
// figures.
TEST_F(DatePanelTest, TheMonthAndTheWeekdaysReadInTheWindowsLanguage) {
    testing::forEachWindowLook(
        scope_, *engine_, [&](const testing::WindowLook& look, intl::ScreenLanguageCheck& check) {
            // Built anew for every look, after the look has been set up, so its texts are made in
            // that look's language.
            DateSelectPanel* p = panel();
            // Language 0 writes the month as figures with a slash, the others in the Chinese form.
            EXPECT_EQ(p->title(), look.language == 0 ? QStringLiteral("2024 / 12")
                                                     : QString::fromUtf8("2024年12月"));
            EXPECT_EQ(check.faults(*p, "date panel"), "");
            // Removed before the next look, so that no panel from an earlier language stays in the
            // window.
            delete p;
        });
}

}  // namespace
}  // namespace quillon
