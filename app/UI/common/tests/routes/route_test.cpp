/*
 * Tests popup routes pushed on a real navigator over a window with one button below them. A push
 * hands the route to the navigator and starts its transition; a pop answers the pusher at once,
 * runs the transition back and only then removes the barrier and page. These tests run in real
 * time, so they pump events until a condition holds instead of assuming a duration. Raw panel
 * pointers are good only while the route lives, which is why futures and guarded pointers are
 * taken before a pop.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/UI/common/routes/fade_route.h"
#include "app/UI/common/routes/popup_route.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

struct PanelFlags {
    bool dismissible = true;
    bool noBarrier = false;
    bool showBg = false;
};

// A popup panel the way the shell's panels configure the route.
class TestPanel : public PopupRoute {
  public:
    // The clicked pointer is optional; if given, it must still be valid whenever the button is
    // clicked.
    explicit TestPanel(PanelFlags flags, bool* clicked = nullptr)
        : _flags(flags), _clicked(clicked) {}
    int transitionDuration() const override { return 350; }
    bool barrierDismissible() const override { return _flags.dismissible; }
    // Without a background the colour is transparent, but a barrier still stands there and takes
    // clicks; only isNoBarrier() does away with it.
    QColor barrierColor() const override {
        return _flags.showBg ? QColor(0, 0, 0, 160) : QColor(Qt::transparent);
    }
    bool isNoBarrier() const override { return _flags.noBarrier; }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation>,
                       std::shared_ptr<Animation>) override {
        // Counted so that a test can prove that the frames of a transition do not build the page
        // again.
        ++builds;
        auto* page = new QWidget(parent);
        page->resize(200, 100);
        button = new QPushButton("ok", page);
        button->setGeometry(10, 10, 80, 30);
        // The lambda copies the pointer and not the panel, so it does not depend on the route
        // object.
        if (_clicked)
            QObject::connect(button, &QPushButton::clicked, [c = _clicked] { *c = true; });
        input = new QLineEdit(page);
        input->setGeometry(10, 50, 150, 30);
        return page;
    }
    int builds = 0;
    // Guarded pointers, which turn null when the page and its children are deleted.
    QPointer<QPushButton> button;
    QPointer<QLineEdit> input;

  private:
    PanelFlags _flags;
    bool* _clicked;
};

class RouteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(800, 600);
        below = new QPushButton("below", &window);
        below->setGeometry(0, 0, 100, 40);
        QObject::connect(below, &QPushButton::clicked, [this] { ++belowClicks; });
        window.show();
        nav = Navigator::of(&window);
    }
    // The navigator owns the panel from here on, and the returned pointer dangles once the route
    // is finished and freed. The future completes with the result given to pop().
    TestPanel* push(PanelFlags flags, engine::Future<QVariant>* popped = nullptr) {
        auto panel = std::make_unique<TestPanel>(flags);
        TestPanel* raw = panel.get();
        auto f = nav->push(std::move(panel));
        if (popped) *popped = f;
        return raw;
    }
    // True once the forward run has ended. It reads the panel, so it must not be used on a route
    // that may already be gone.
    static bool settled(TestPanel* p) {
        return p->controller()->status() == AnimationStatus::completed;
    }
    // QTest delivers the click straight to the widget it is given, bypassing what lies on top.
    // Asking the window for its child at (20, 20) first picks the barrier when one covers the
    // button, and the button itself otherwise.
    void clickBelow() {
        QTest::mouseClick(window.childAt(QPoint(20, 20)), Qt::LeftButton, {}, QPoint(5, 5));
    }

    QWidget window;
    QPushButton* below = nullptr;
    int belowClicks = 0;
    Navigator* nav = nullptr;
};

TEST_F(RouteTest, BarrierFormsDecideWhatAClickBelowDoes) {
    struct Case {
        PanelFlags flags;
        bool reachesBelow;
        bool closes;
    };
    const Case cases[] = {
        {{true, true, true}, true, false},  // no barrier whatever the other flags say
        {{false, true, false}, true, false},
        {{true, false, false}, false, true},    // invisible but dismissible
        {{false, false, false}, false, false},  // invisible and not dismissible
        {{true, false, true}, false, true},     // coloured
    };
    for (const Case& c : cases) {
        belowClicks = 0;
        TestPanel* panel = push(c.flags);
        ASSERT_TRUE(pumpUntil([&] { return settled(panel); }));
        clickBelow();
        EXPECT_EQ(belowClicks > 0, c.reachesBelow) << c.flags.noBarrier << c.flags.dismissible;
        // One pushed panel is enough for canPop() to be true, so false here means that the click
        // closed it.
        EXPECT_EQ(nav->canPop(), !c.closes);
        while (nav->canPop())
            nav->pop();
        // The closing barrier stays in the window until its reverse run ends; the next case must
        // not start with it still over the button.
        ASSERT_TRUE(pumpUntil([&] { return window.childAt(QPoint(20, 20)) == below; }));
    }
}

TEST_F(RouteTest, ColouredBarrierFadesToAlpha160AndBack) {
    TestPanel* panel = push({true, false, true});
    // Read right after the push, before the fade has had time to reach its full alpha.
    EXPECT_LT(panel->barrier()->color().alpha(), 160);
    ASSERT_TRUE(pumpUntil([&] { return settled(panel); }));
    EXPECT_EQ(panel->barrier()->color(), QColor(0, 0, 0, 160));
    // The barrier is deleted when the route finishes, and by then the panel can no longer be asked
    // for it.
    QPointer<ModalBarrierWidget> barrier = panel->barrier();
    nav->pop();
    // While closing the barrier already lets clicks through to the screen below.
    EXPECT_TRUE(barrier->ignoresPointer());
    // The barrier has to be seen alive with its alpha below 100. If it vanished without fading,
    // this could not come true and the wait would fail.
    ASSERT_TRUE(pumpUntil([&] { return barrier && barrier->color().alpha() < 100; }));
    ASSERT_TRUE(pumpUntil([&] { return barrier.isNull(); }));
}

TEST_F(RouteTest, PopCompletesThePushersFutureAtOnceAndTheRouteFinishesAfterTheReverseRun) {
    engine::Future<QVariant> popped;
    TestPanel* panel = push({}, &popped);
    ASSERT_TRUE(pumpUntil([&] { return settled(panel); }));
    // Taken before the pop, because the panel may be freed by the time the future is ready.
    auto completed = panel->completed();
    nav->pop(QVariant(42));
    ASSERT_TRUE(popped.isReady());
    EXPECT_EQ(popped.result().value().toInt(), 42);
    // The two futures part here: the pusher has its 42 already, while the route's own waits for
    // the reverse run.
    EXPECT_FALSE(completed.isReady());
    EXPECT_EQ(panel->controller()->status(), AnimationStatus::reverse);
    ASSERT_TRUE(pumpUntil([&] { return completed.isReady(); }));
    EXPECT_EQ(completed.result().value().toInt(), 42);
}

TEST_F(RouteTest, RoutePoppedInItsPushFrameIsFinalizedInsideDidPop) {
    TestPanel* panel = push({});
    // At value 0 there is nothing to run back, so no later animation end could finish the route.
    // The pop itself must do it, and therefore nothing is pumped before the check.
    panel->controller()->setValue(0);
    auto completed = panel->completed();
    nav->pop();
    EXPECT_TRUE(completed.isReady());
}

TEST_F(RouteTest, EscapeClosesOnlyADismissiblePanel) {
    for (bool dismissible : {true, false}) {
        TestPanel* panel = push({dismissible, false, false});
        ASSERT_TRUE(pumpUntil([&] { return settled(panel); }));
        EXPECT_EQ(panel->scope()->dismissEnabled(), dismissible);
        // Sent to the field inside the page, so the key has to find its way from there to the
        // route.
        QTest::keyClick(panel->input, Qt::Key_Escape);
        EXPECT_EQ(nav->canPop(), !dismissible);
        // Clears away the panel that Escape was not allowed to close.
        while (nav->canPop())
            nav->pop();
    }
}

TEST_F(RouteTest, PageIsBuiltOnceAndIgnoresInputWhileClosing) {
    TestPanel* panel = push({});
    ASSERT_TRUE(pumpUntil([&] { return settled(panel); }));
    EXPECT_EQ(panel->builds, 1);
    EXPECT_EQ(ModalRoute::of(panel->button), panel);
    // The button below belongs to the window and to no route, so the lookup from it finds none.
    EXPECT_EQ(ModalRoute::of(below), nullptr);
    QPointer<ModalScopeWidget> scope = panel->scope();
    EXPECT_FALSE(scope->ignoresPointer());
    EXPECT_TRUE(scope->canRequestFocus());
    nav->pop();
    // Input and focus are cut off in the same call as the pop, while the scope still exists and is
    // running back.
    EXPECT_TRUE(scope->ignoresPointer());
    EXPECT_FALSE(scope->canRequestFocus());
    ASSERT_TRUE(pumpUntil([&] { return scope.isNull(); }));
}

TEST_F(RouteTest, PageTakesClicksButTheAreaAroundItDoesNot) {
    bool clicked = false;
    auto route = std::make_unique<TestPanel>(PanelFlags{true, true, false}, &clicked);
    TestPanel* panel = route.get();
    nav->push(std::move(route));
    ASSERT_TRUE(pumpUntil([&] { return settled(panel); }));
    // The point is mapped to the window and looked up again, so the click reaches the button only
    // if nothing covers it.
    const QPoint centre = panel->button->mapTo(&window, QPoint(5, 5));
    QTest::mouseClick(window.childAt(centre), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(window.childAt(QPoint(20, 20)), below);
    nav->pop();
}

TEST_F(RouteTest, SecondaryAnimationFollowsOnlyRoutesOfTheFamily) {
    TestPanel* lower = push({});
    ASSERT_TRUE(pumpUntil([&] { return settled(lower); }));
    TestPanel* upper = push({});
    // The link is made during the push itself, before the upper panel's run has ended.
    EXPECT_EQ(lower->secondaryAnimation()->parent(), upper->animation());
    ASSERT_TRUE(pumpUntil([&] { return settled(upper); }));
    EXPECT_DOUBLE_EQ(lower->secondaryAnimationProxy()->value(), 1.0);
    nav->pop();
    // The lower route lets go of the upper animation only after the reverse run, so the end of the
    // link is waited for.
    ASSERT_TRUE(pumpUntil([&] {
        return nav->history().size() == 1 && upper != nullptr &&
               lower->secondaryAnimation()->parent() == Animation::alwaysDismissed();
    }));

    // A FadeRoute is outside the family: the lower panel must stay on the dismissed animation and
    // not move along with it.
    nav->push(std::make_unique<FadeRoute>(new QWidget));
    EXPECT_EQ(lower->secondaryAnimation()->parent(), Animation::alwaysDismissed());
    EXPECT_TRUE(lower->secondaryAnimation()->isDismissed());
    nav->pop();
    nav->pop();
}

TEST_F(RouteTest, SecondaryAnimationHopsTrainsWhenTheNextRouteIsReplacedMidRun) {
    TestPanel* lower = push({});
    ASSERT_TRUE(pumpUntil([&] { return settled(lower); }));
    TestPanel* first = push({});
    ASSERT_TRUE(pumpUntil([&] { return settled(first); }));
    // A second panel starts at 0 while the first stands at 1: the lower route keeps following
    // the first until the values meet.
    auto second = std::make_unique<TestPanel>(PanelFlags{});
    TestPanel* secondRaw = second.get();
    // install() creates the controller and animation without the navigator, so the test itself
    // must dispose of this route at the end.
    secondRaw->install();  // not on the stack: just a running animation to hand over to
    secondRaw->controller()->forward();
    lower->didChangeNext(secondRaw);
    // Valid only until the hop: afterwards the lower route follows the second animation directly
    // and may have freed this object.
    auto* hopping =
        dynamic_cast<TrainHoppingAnimation*>(lower->secondaryAnimation()->parent().get());
    ASSERT_NE(hopping, nullptr);
    EXPECT_EQ(hopping->currentTrain(), first->animation());
    // The first stands at 1 and the second climbs from 0, so the values meet only when the second
    // reaches 1.
    ASSERT_TRUE(
        pumpUntil([&] { return lower->secondaryAnimation()->parent() == secondRaw->animation(); }));
    secondRaw->dispose();
    second.reset();
    while (nav->canPop())
        nav->pop();
}

}  // namespace
}  // namespace quillon
