/*
 * Drives MyInkWell with simulated mouse, keyboard and focus events and checks its callbacks,
 * highlights and splashes. Tests fill an InkResponseConfig whose lambdas record calls into local
 * variables, then send events and compare the records with the expected order. Highlights and
 * callbacks are mostly checked right after an event, while fades and delayed taps are waited for
 * with pumpUntil. A few tests grab the surface as an image to see what is really painted.
 */
#include <QLabel>
#include <memory>

#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/dialogs/custom_splash.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;
using HT = InkResponse::HighlightType;

class InkWellTest : public ControlsTest {
  protected:
    // The surface is a child of host_, which owns it unless a test deletes it earlier. It sits at
    // (10, 10), but the points the tests click are in the surface's own coordinates, so with the
    // default size (50, 20) is its middle.
    MyInkWell* make(InkResponseConfig config, QSize size = {100, 40}) {
        auto* ink = new MyInkWell(new QLabel("ink"), std::move(config), host_);
        ink->setGeometry(QRect(QPoint(10, 10), size));
        ink->show();
        return ink;
    }
};

TEST_F(InkWellTest, CallbacksDecideWhetherTheSurfaceIsEnabled) {
    struct Row {
        const char* name;
        bool tap, doubleTap, secondary;
        bool enabled;
        Qt::CursorShape cursor;
        bool secondaryCalled;
    };
    // The last three columns are expectations. Either a tap or a double tap enables the surface,
    // and with it the hand cursor, hover reports, highlights and splashes; the secondary callback
    // runs just on an enabled surface.
    const Row rows[] = {
        {"nothing", false, false, false, false, Qt::ArrowCursor, false},
        // A secondary tap alone does not enable the surface: it is ignored.
        {"secondary only", false, false, true, false, Qt::ArrowCursor, false},
        {"tap", true, false, true, true, Qt::PointingHandCursor, true},
        {"double tap only", false, true, true, true, Qt::PointingHandCursor, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int secondary = 0;
        std::vector<bool> hovers;
        InkResponseConfig config;
        if (row.tap) config.onTap = [] {};
        if (row.doubleTap) config.onDoubleTap = [] {};
        if (row.secondary) config.onSecondaryTap = [&] { ++secondary; };
        config.onHover = [&](bool v) { hovers.push_back(v); };
        MyInkWell* ink = make(std::move(config));
        EXPECT_EQ(ink->enabled(), row.enabled);
        EXPECT_EQ(ink->cursor().shape(), row.cursor);
        EXPECT_EQ(ink->focusPolicy(), Qt::NoFocus);
        // The hover has to come before the presses and the leave after them, so that an enabled
        // surface reports exactly one true and one false.
        enter(ink);
        EXPECT_EQ(ink->highlightActive(HT::hover), row.enabled);
        QTest::mouseClick(ink, Qt::RightButton, {}, QPoint(50, 20));
        EXPECT_EQ(secondary, row.secondaryCalled ? 1 : 0);
        QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(50, 20));
        EXPECT_EQ(ink->highlightActive(HT::pressed), row.enabled);
        EXPECT_EQ(ink->splashes().size(), row.enabled ? 1u : 0u);
        QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(50, 20));
        leave(ink);
        EXPECT_FALSE(ink->highlightActive(HT::hover));
        EXPECT_EQ(hovers, row.enabled ? std::vector<bool>({true, false}) : std::vector<bool>{});
        // The callbacks hold references to this round's locals, so the surface must go before they
        // do. It also leaves host_ free for the next row.
        delete ink;
    }
}

TEST_F(InkWellTest, LeavingASurfaceDisabledWhileHoveredDropsTheHover) {
    std::vector<bool> hovers;
    InkResponseConfig config;
    config.onTap = [] {};
    config.onHover = [&](bool v) { hovers.push_back(v); };
    // Passed as a copy, so the same config can be changed below and set again with its hover
    // callback intact.
    MyInkWell* ink = make(config);
    enter(ink);
    config.onTap = nullptr;
    ink->setConfig(config);
    leave(ink);
    EXPECT_FALSE(ink->highlightActive(HT::hover));
    // The owner has been told true, so it must still hear false although the surface is disabled
    // by then; otherwise it would believe the mouse is over it for good.
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
}

TEST_F(InkWellTest, ClickRunsPressedHighlightThenTapInOrder) {
    std::vector<std::string> events;
    InkResponseConfig config;
    config.onTap = [&] { events.push_back("tap"); };
    config.onHighlightChanged = [&](bool v) { events.push_back(v ? "pressed" : "released"); };
    MyInkWell* ink = make(config);
    QTest::mouseClick(ink, Qt::LeftButton, {}, QPoint(30, 20));
    // The highlight is released before the tap runs, so a tap handler finds the surface already
    // out of its pressed state.
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released", "tap"}));

    // Moving the pressed mouse starts a pan: the press ends as a cancel, with no tap.
    events.clear();
    QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseMove(ink, QPoint(40, 20));
    // Built by hand so that the event surely names the left button as held, which is what tells a
    // drag from a plain hover move.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 20), ink->mapToGlobal(QPointF(40, 20)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(ink, &move);
    QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released"}));

    // Released outside the box: a cancel too.
    events.clear();
    QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(30, 20));
    // y = 200 is far below the surface, which is 40 high.
    QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(30, 200));
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released"}));
}

TEST_F(InkWellTest, DoubleClickCallsOnlyTheDoubleTap) {
    int taps = 0;
    int doubles = 0;
    InkResponseConfig config;
    config.onTap = [&] { ++taps; };
    config.onDoubleTap = [&] { ++doubles; };
    MyInkWell* ink = make(config);
    // The double click is put together from a full click, the double-click event and its release.
    // The first click must not count as a tap, since the surface has a double-tap callback.
    QTest::mouseClick(ink, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseDClick(ink, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(ink->highlightActive(HT::pressed));
    // Waits past the double-click time: a tap still pending from the first click would have fired
    // by now and raised the count.
    wait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(taps, 0);
    // A single click waits for the double-click time, then taps.
    QTest::mouseClick(ink, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return taps == 1; }));
}

TEST_F(InkWellTest, InnerPressKeepsTheOuterSurfaceQuiet) {
    int outerTaps = 0;
    int innerTaps = 0;
    InkResponseConfig outerConfig;
    outerConfig.onTap = [&] { ++outerTaps; };
    auto* inner = new MyInkWell(new QLabel("inner"), {.onTap = [&] { ++innerTaps; }});
    auto* outer = new MyInkWell(nullptr, outerConfig, host_);
    auto* frame = new QWidget;
    // The frame lets the inner surface cover just a part of the outer one, x from 20 to 80 and y
    // from 10 to 30. The later click at (150, 50) therefore lands on the outer surface alone.
    inner->setParent(frame);
    inner->setGeometry(20, 10, 60, 20);
    outer->setChild(frame);
    outer->setGeometry(0, 0, 200, 60);
    outer->show();
    QTest::mousePress(inner, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(inner->highlightActive(HT::pressed));
    EXPECT_EQ(inner->splashes().size(), 1u);
    // The inner press must neither highlight nor splash the outer surface, or one press would seem
    // to hit both.
    EXPECT_FALSE(outer->highlightActive(HT::pressed));
    EXPECT_TRUE(outer->splashes().empty());
    QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(innerTaps, 1);
    EXPECT_EQ(outerTaps, 0);
    // With the inner press over, the outer surface takes presses again.
    QTest::mouseClick(outer, Qt::LeftButton, {}, QPoint(150, 50));
    EXPECT_EQ(outerTaps, 1);
}

TEST_F(InkWellTest, CustomSplashIsInvisibleButKeepsItsTiming) {
    // The factory is set on the parent before the surface exists, so the press below already gets
    // its splash from it.
    SplashTheme::setSplashFactory(host_, std::make_shared<CustomSplashFactory>());
    int taps = 0;
    MyInkWell* ink = make({.onTap = [&] { ++taps; }}, {100, 40});
    // Pressed at the middle of the left edge: the farthest corner is sqrt(100² + 20²) away.
    QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(0, 20));
    ASSERT_EQ(ink->splashes().size(), 1u);
    auto* splash = dynamic_cast<CustomSplash*>(ink->splashes().front());
    ASSERT_NE(splash, nullptr);
    // The distance is about 101.98, so 102 shows that the radius is rounded up to a whole number.
    EXPECT_DOUBLE_EQ(splash->targetRadius(), 102);
    EXPECT_EQ(splash->color(), SkinMgr::PrimaryBg());
    QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(0, 20));
    EXPECT_EQ(taps, 1);
    // Read after the release: 1020 ms is ten times the radius of 102.
    EXPECT_EQ(splash->radiusDurationMs(), 1020);
    EXPECT_TRUE(splash->fading());
    // The tap has run, but the splash stays listed while it fades, which also keeps the pointer
    // above valid.
    ASSERT_EQ(ink->splashes().size(), 1u);
    // Nothing of the splash reaches the screen; the pressed highlight does.
    ink->child()->hide();
    QImage image = ink->grab().toImage();
    // One pixel lies beside the press and the other near a far corner. A painted splash would tint
    // them differently; the highlight covers both alike.
    EXPECT_EQ(QColor(image.pixel(2, 20)), QColor(image.pixel(98, 2)));
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return ink->splashes().empty(); }));
}

TEST_F(InkWellTest, StandardSplashGrowsFromThePressAndFades) {
    MyInkWell* ink = make({.onTap = [] {}, .splashColor = QColor(Qt::red)}, {100, 40});
    // Hides the label so that its text cannot colour the sampled pixels.
    ink->child()->hide();
    QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(10, 20));
    wait(300);
    const QImage pressed = ink->grab().toImage();
    EXPECT_GT(qRed(pressed.pixel(12, 20)), 150);
    // One sample is 2 px from the press and the other 85 px away, so the splash must be stronger
    // near its origin than at the far end.
    EXPECT_LT(qRed(pressed.pixel(95, 20)), qRed(pressed.pixel(12, 20)));
    QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return ink->splashes().empty(); }));
}

TEST_F(InkWellTest, KeyboardActivationSplashesFromTheCentreAndFocusShows) {
    int taps = 0;
    auto* field = new QWidget;
    // The surface itself takes no focus, so a focusable child stands in for a text field or
    // similar control inside it.
    field->setFocusPolicy(Qt::StrongFocus);
    std::vector<bool> focus;
    InkResponseConfig config;
    config.onTap = [&] { ++taps; };
    config.onFocusChange = [&](bool v) { focus.push_back(v); };
    auto* ink = new MyInkWell(field, config, host_);
    ink->setGeometry(0, 0, 100, 40);
    ink->show();
    // A widget has focus only while its window is active, so without this the waits for hasFocus
    // could run out.
    engine_->window().activateWindow();
    // Focus given by code (or a click) shows no highlight; keyboard navigation does.
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(ink->hasFocusInside());
    EXPECT_FALSE(ink->highlightActive(HT::focus));
    // Setting focus on a widget that already has it sends no event, so the focus must be dropped
    // before it can arrive again with the Tab reason.
    field->clearFocus();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return !field->hasFocus(); }));
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(ink->highlightActive(HT::focus));
    // The callback reports both arrivals of focus, whether or not a highlight was shown.
    EXPECT_EQ(focus, (std::vector<bool>{true, false, true}));
    // The key goes to the focused child, not to the surface, and must still tap the surface once
    // and start a splash.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(taps, 1);
    ASSERT_EQ(ink->splashes().size(), 1u);
    field->clearFocus();
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return !ink->highlightActive(HT::focus); }));
}

}  // namespace
}  // namespace quillon
