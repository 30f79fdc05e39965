// The go-to-date dialog: the moment it opens on, what day, hour and minute picks keep, and the
// epoch second OK hands the chart.
#include <QImage>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>

#include "app/DataBase/account/user_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/chart/popups/chart_jump_time.h"
#include "app/PCUI/tests/chart/chart_controls_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/popups/date_select_panel.h"
#include "app/UI/common/tests/picture_ink.h"

namespace quillon::chart_test {
namespace {

TEST(JumpTime, TakesTheDisplayZoneOffBeforeJumping) {
    const QTimeZone cst(8 * 3600);
    const QDateTime shown(QDate(2024, 3, 5), QTime(9, 30, 15), cst);
    struct Case {
        std::int64_t diff;
        std::int64_t expected;
    };
    for (const Case& c :
         {Case{0, shown.toSecsSinceEpoch()}, Case{-8 * 3600, shown.toSecsSinceEpoch() + 8 * 3600},
          Case{3600, shown.toSecsSinceEpoch() - 3600}})
        EXPECT_EQ(ChartJumpTime::jumpTime(shown, c.diff), c.expected) << c.diff;
}

class JumpTimeTest : public ChartControlsTest {
  protected:
    void SetUp() override {
        ChartControlsTest::SetUp();
        UserData::GetInstance().setServerTime(1'700'050'000);
        ChartJumpTime::open(chart(0), host_);
        run(400);
        dialog_ = floating<ChartJumpTime>("chartJumpTime");
        ASSERT_NE(dialog_, nullptr);
    }
    ChartJumpTime* dialog_ = nullptr;
};

TEST_F(JumpTimeTest, OpensOnTheServerMomentAndOkJumpsThere) {
    EXPECT_EQ(dialog_->curSelDateTime().toSecsSinceEpoch(),
              UserData::GetInstance().getServerTime());
    EXPECT_TRUE(dialog_->isCalendar());
    click(dialog_->okButton());
    EXPECT_EQ(chart(0).iJumpTime, UserData::GetInstance().getServerTime());
    run(400);
    EXPECT_EQ(floating<ChartJumpTime>("chartJumpTime"), nullptr);
}

TEST_F(JumpTimeTest, ADayKeepsTheTimeAndAnHourOrMinuteDropsTheSeconds) {
    const QTime start = dialog_->curSelDateTime().time();
    dialog_->pickDay(QDate(2023, 1, 2));
    EXPECT_EQ(dialog_->curSelDateTime().date(), QDate(2023, 1, 2));
    EXPECT_EQ(dialog_->curSelDateTime().time(), start);

    click(dialog_->timeField());
    ASSERT_FALSE(dialog_->isCalendar());
    EXPECT_EQ(dialog_->curSelDateTime().time(), start);
    click(dialog_->hourRow(7));
    EXPECT_EQ(dialog_->curSelDateTime().time(), QTime(7, start.minute(), 0));
    click(dialog_->minuteRow(45));
    EXPECT_EQ(dialog_->curSelDateTime().time(), QTime(7, 45, 0));
    EXPECT_EQ(dialog_->curSelDateTime().date(), QDate(2023, 1, 2));
    click(dialog_->dateField());
    EXPECT_TRUE(dialog_->isCalendar());

    click(dialog_->okButton());
    const QDateTime expected(QDate(2023, 1, 2), QTime(7, 45, 0), QTimeZone(8 * 3600));
    EXPECT_EQ(chart(0).iJumpTime, expected.toSecsSinceEpoch());
}

TEST_F(JumpTimeTest, CancelOnlyCloses) {
    click(dialog_->cancelButton());
    run(400);
    EXPECT_EQ(floating<ChartJumpTime>("chartJumpTime"), nullptr);
    EXPECT_EQ(chart(0).iJumpTime, 0);
}

// The date field's icon is a calendar page (a row of ink across most of its width, not upright
// bars) and the time field's a clock face (a hand from the middle out to its right, which the
// info mark has not), at either scale in either skin.
TEST_F(JumpTimeTest, TheFieldsShowACalendarPageAndAClock) {
    click(dialog_->cancelButton());
    run(400);
    const int skinBefore = SkinMgr::s_iSkinIndex();
    for (const double scale : {1.0, 1.5}) {
        for (const int skin : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << scale << " skin " << skin);
            SkinMgr::setSkinIndex(skin);
            GlobalStartup::ScopedScale scaled(scale);
            ChartJumpTime::open(chart(0), host_);
            run(400);
            auto* dialog = floating<ChartJumpTime>("chartJumpTime");
            ASSERT_NE(dialog, nullptr);
            // The icon's box: 16 square, 10 in from the right, in the middle of the height.
            const int size = UiScale::px(16);
            const auto icon = [&](QWidget* field, QColor& ground) {
                const QImage picture = field->grab().toImage();
                ground = picture.pixelColor(picture.width() - UiScale::px(4), picture.height() / 2);
                const QRect box(picture.width() - UiScale::px(10) - size,
                                (picture.height() - size) / 2, size, size);
                return picture.copy(box);
            };
            QColor ground;
            const QImage page = icon(dialog->dateField(), ground);
            EXPECT_GE(testing::longestInkRun(page, page.rect(), ground, 30), size / 2) << "date";
            const QImage clock = icon(dialog->timeField(), ground);
            const int middle = size / 2;
            // The hand: along the row through the middle, from the middle out to the right.
            const QRect hand(middle, middle - 1, size / 3, 3);
            EXPECT_GE(testing::longestInkRun(clock, hand, ground, 30), size / 5) << "time";
            click(dialog->cancelButton());
            run(400);
        }
    }
    SkinMgr::setSkinIndex(skinBefore);
}

}  // namespace
}  // namespace quillon::chart_test
