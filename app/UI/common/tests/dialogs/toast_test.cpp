/*
 * Tests the short message that CustomToast shows around an anchor point in the home page's window.
 * A single toast is current at a time: a new one hides the old at once, lives 2000 ms on the
 * manual clock and then fades out, and the end of the fade removes it. The fade runs on the real
 * clock, so the tests set its value by hand to reach its start or end.
 */
#include <QLabel>

#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/dialogs/manual_clock.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;
using testing::ManualClock;
using ms = std::chrono::milliseconds;

// The trading panels' shared anchor: x 275, 150 above the bottom.
const QPointF kToastPos(275, 150);

class CenterToast : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        clock_.install();
        engine_->window().resize(800, 800);
        host_->resize(800, 800);
        // Toasts are placed in the widget registered here. Without one, showCenterTips does
        // nothing, as the last test checks.
        HomeContext::setBuildContext(host_);
    }
    ManualClock clock_;
};

TEST_F(CenterToast, SitsCentredOnTheAnchorCountedFromTheBottom) {
    CustomToast::showCenterTips(QStringLiteral("手数不为空"), kToastPos);
    CustomToast* toast = CustomToast::current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), "手数不为空");
    const QRect box(toast->box()->mapTo(&engine_->window(), QPoint(0, 0)), toast->box()->size());
    EXPECT_NEAR(box.center().x(), 275, 1);
    // The anchor's y counts from the bottom edge, so 150 in a window 800 high is 650 from the top.
    // One pixel of tolerance covers the rounding of a box with an odd or even size.
    EXPECT_NEAR(box.center().y(), 650, 1);
    // Clicks go through to what lies below.
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(CenterToast, KeepsOffTheLeftEdgeAndOutOfTheCaption) {
    // A box centred at x 0 would stick out on the left, and 800 from the bottom is the top edge.
    // The box is pushed back to 1 from the left and 25 from the top.
    CustomToast::showCenterTips(QStringLiteral("价格不能为空"), QPointF(0, 800));
    CustomToast* toast = CustomToast::current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->box()->x(), 1);
    EXPECT_EQ(toast->box()->y(), 25);
}

TEST_F(CenterToast, ANewToastReplacesTheOldAtOnceAndLivesItsFullTime) {
    CustomToast::showCenterTips(QStringLiteral("first"), kToastPos);
    QPointer<CustomToast> first = CustomToast::current();
    clock_.advance(ms(1000));
    CustomToast::showCenterTips(QStringLiteral("second"), kToastPos);
    CustomToast* second = CustomToast::current();
    ASSERT_NE(second, first.data());
    // The fade-in runs on the real clock; it is taken as done.
    second->fade().setValue(1);
    EXPECT_TRUE(!first || !first->isVisible());
    // The second toast is now 1999 ms old and the first would be 2999. The first one's timer would
    // have ended 1000 ms ago, so it must not have touched the second.
    clock_.advance(ms(1999));
    EXPECT_TRUE(second->lifeTimerActive());
    EXPECT_NE(second->fade().status(), AnimationStatus::reverse);
    clock_.advance(ms(1));
    EXPECT_EQ(second->fade().status(), AnimationStatus::reverse);
    // The end of the fade-out removes it.
    second->fade().setValue(0);
    EXPECT_EQ(CustomToast::current(), nullptr);
}

TEST_F(CenterToast, AToastReplacedWhileFadingDoesNotTakeItsSuccessorAlong) {
    CustomToast::showCenterTips(QStringLiteral("old"), kToastPos);
    QPointer<CustomToast> old = CustomToast::current();
    old->fade().setValue(1);
    clock_.advance(ms(2000));
    ASSERT_EQ(old->fade().status(), AnimationStatus::reverse);
    CustomToast::showCenterTips(QStringLiteral("new"), kToastPos);
    CustomToast* fresh = CustomToast::current();
    // The replaced toast is hidden at once but still exists until events are drained. Its fade can
    // therefore still end, and that must leave the new toast current.
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->isVisible());
    old->fade().setValue(0);
    EXPECT_EQ(CustomToast::current(), fresh);
    drainEvents();
    EXPECT_FALSE(old);
}

TEST_F(CenterToast, NothingWithoutAHomePage) {
    HomeContext::setBuildContext(nullptr);
    CustomToast::showCenterTips(QStringLiteral("chart window"), kToastPos);
    EXPECT_EQ(CustomToast::current(), nullptr);
}

}  // namespace
}  // namespace quillon
