/*
 * Checks when a tooltip appears, where it is placed and what removes it. A tip can be brought up
 * by hovering for the wait time, by a long press, or at once through ensureTooltipVisible(). It
 * goes when the pointer leaves, when its show time ends, or on a press anywhere. Most waits poll
 * for a state instead of sleeping for a fixed time; fixed waits serve to show that something has
 * not happened.
 */
#include <QLabel>
#include <QSignalSpy>

#include "app/UI/common/popups/my_tool_tip.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

class ToolTipTest : public ControlsTest {
  protected:
    // Decoration and text style are overwritten here, so a test chooses just the timing, size and
    // placement. The default geometry puts the control's centre at (130, 220), on which the
    // placement checks rely.
    MyToolTip* make(ToolTipOptions options, QRect geometry = {100, 200, 60, 40}) {
        options.decoration = {SkinMgr::ToolTipBg(), 4};
        options.textStyle = Font::Font_SmallSize_NormalWeight();
        auto* tip = new MyToolTip("hint", new QLabel("?"), std::move(options), host_);
        tip->setGeometry(geometry);
        tip->show();
        return tip;
    }
};

TEST_F(ToolTipTest, HoverShowsAfterTheWaitPlacedByTheAlignment) {
    struct Row {
        const char* name;
        QPointF alignment;
    };
    for (const Row& row :
         {Row{"top centre", {0, -1}}, Row{"top right", {1, -1}}, Row{"centre right", {1, 0}}}) {
        SCOPED_TRACE(row.name);
        MyToolTip* tip = make({.alignment = row.alignment, .waitDurationMs = 80});
        enter(tip);
        wait(30);
        EXPECT_FALSE(tip->isShown());
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return tip->isShown(); }));
        const QRect box = tip->tooltipGeometry();
        EXPECT_GE(box.height(), 24);
        const QPoint centre(130, 220);  // the control's centre in the window
        const double ax = row.alignment.x();
        const double ay = row.alignment.y();
        // An alignment of 1 moves the box by half its own width, so its left edge lies on the
        // control's centre; 0 leaves it centred.
        EXPECT_NEAR(box.left(), centre.x() - box.width() / 2.0 + ax * box.width() / 2.0, 1);
        // The vertical offset of 20 counts only along the alignment. With -1 and a box 24 high the
        // top is 220 - 12 - 12 - 20 = 176, so the bottom stands 20 above the centre; with 0 no
        // offset is added.
        EXPECT_NEAR(box.top(), centre.y() - box.height() / 2.0 + ay * box.height() / 2.0 + ay * 20,
                    1);
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return tip->opacity() == 1.0; }));
        leave(tip);
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return !tip->isShown(); }));
        // The next row puts its control in the same place, so this one has to go first.
        delete tip;
    }
}

TEST_F(ToolTipTest, LeavingWithinTheWaitShowsNothing) {
    MyToolTip* tip = make({.waitDurationMs = 100});
    enter(tip);
    wait(20);
    leave(tip);
    // Twice the wait time, so a timer that leaving had failed to stop would have fired by now.
    wait(200);
    EXPECT_FALSE(tip->isShown());
}

TEST_F(ToolTipTest, SizesFollowTheUiScale) {
    // Scale step 2 enlarges by 1.5: the height 30 becomes 45 and the offset 20 becomes 30.
    setScale(2);
    MyToolTip* tip = make({.alignment = {0, -1}, .height = 30, .verticalOffset = 20});
    ASSERT_TRUE(tip->ensureTooltipVisible());
    const QRect box = tip->tooltipGeometry();
    EXPECT_EQ(box.height(), 45);
    // Its bottom stands 30 above the control's centre.
    EXPECT_EQ(box.top() + box.height(), 220 - 30);
}

TEST_F(ToolTipTest, LongPressTipStaysForTheShowDuration) {
    // The hover wait of ten seconds rules out hovering as the cause of the tip.
    MyToolTip* tip = make({.waitDurationMs = 10000, .showDurationMs = 300});
    QSignalSpy feedback(tip, &MyToolTip::longPressFeedback);
    QTest::mousePress(tip, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return tip->isShown(); }));
    EXPECT_EQ(feedback.count(), 1);
    QTest::mouseRelease(tip, Qt::LeftButton, {}, QPoint(10, 10));
    // The release does not hide the tip. It stays for the 300 ms show time, so after 200 ms it is
    // still fully opaque.
    wait(200);
    EXPECT_TRUE(tip->isShown());
    EXPECT_DOUBLE_EQ(tip->opacity(), 1.0);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return !tip->isShown(); }));

    // Long press on a tip already shown: no feedback, only the fade again.
    ASSERT_TRUE(tip->ensureTooltipVisible());
    QTest::mousePress(tip, Qt::LeftButton, {}, QPoint(10, 10));
    // The press itself removed the shown tip at once; show it again before the long press fires.
    EXPECT_FALSE(tip->isShown());
    tip->ensureTooltipVisible();
    wait(MyToolTip::kLongPressMs + 100);
    EXPECT_EQ(feedback.count(), 1);
    QTest::mouseRelease(tip, Qt::LeftButton, {}, QPoint(10, 10));
}

TEST_F(ToolTipTest, APressAnywhereRemovesTheTipAtOnce) {
    // With a show time of ten seconds, only the press can explain that the tip is gone.
    MyToolTip* tip = make({.showDurationMs = 10000});
    auto* elsewhere = new QWidget(host_);
    elsewhere->setGeometry(400, 400, 50, 50);
    elsewhere->show();
    ASSERT_TRUE(tip->ensureTooltipVisible());
    QTest::mousePress(elsewhere, Qt::LeftButton, {}, QPoint(5, 5));
    // Read right after the press, with no wait: this removal has no fade, and it works although
    // another widget received the press.
    EXPECT_FALSE(tip->isShown());
    QTest::mouseRelease(elsewhere, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(ToolTipTest, WithoutAMouseOnlyALongPressShowsIt) {
    // The platform kind is shared by the whole process, so it is set before the tip is made and
    // changed again at the end for the tests that follow.
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::android);
    // With a wait of 0, hovering would show the tip almost at once if it counted here, so 50 ms is
    // enough to rule it out.
    MyToolTip* tip = make({.waitDurationMs = 0});
    EXPECT_FALSE(tip->mouseIsConnected());
    enter(tip);
    wait(50);
    EXPECT_FALSE(tip->isShown());
    QTest::mousePress(tip, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return tip->isShown(); }));
    // Touch platforms: 32 high by default.
    EXPECT_GE(tip->tooltipGeometry().height(), 32);
    QTest::mouseRelease(tip, Qt::LeftButton, {}, QPoint(10, 10));
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
}

}  // namespace
}  // namespace quillon
