/*
 * Runs PopupPanel routes through SamplePopup, a small panel that counts its builds and completions
 * and keeps pointers to its title bar and body. Tests push it on the fixture's navigator, usually
 * wait for the opening animation, then click, drag, press Escape or post the close topic. They
 * compare window rectangles, pixels, press counts and the future returned by push. That future is
 * ready as soon as the route is popped, while the closing animation still runs, so loops let
 * events settle between cases. The layout delegate is also tested alone, without a window.
 */
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

// The page state's header needs the complete panel class.
#include "app/UI/common/popups/base_popup_panel.h"

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/fade_route.h"
#include "app/UI/common/tests/popup/popup_fixture.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using engine::testing::pumpUntil;

// In an 800 x 600 window this size leaves (800 - 300) / 2 = 250 on the left and (600 - 200) / 2 =
// 200 above, which is the centred position used throughout.
constexpr QSize kContent{300, 200};
// Centred in the fixture's 800 x 600 window.
constexpr QPoint kCentred{250, 200};

// A pop-up screen as the application writes them: a movable title bar over a body of a fixed
// size, counting its hooks.
class SamplePopup : public PopupPanel {
  public:
    explicit SamplePopup(PopupPanelOptions options = {}, bool framed = false)
        : PopupPanel(std::move(options)), framed_(framed) {}

    // Runs while the route's page is being built. The context is kept so that a test can compare
    // it with pageContext().
    QWidget* singleContainer(QWidget* context) override {
        ++builds;
        contextSeen = context;
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("sampleBox"));
        // The layout makes the title and the body children of the box, so the pointers kept here
        // are valid only as long as the page exists.
        auto* column = new QVBoxLayout(box);
        // Without margins or spacing the title bar starts exactly at the content's corner, so the
        // drag positions need no correction.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        title = singleMoveTop(QStringLiteral("行情提醒"));
        column->addWidget(title);
        body = new QLabel(QStringLiteral("正文 body"));
        body->setAlignment(Qt::AlignCenter);
        column->addWidget(body, 1);
        // The plain box fixes its own size; the framed one gets the same 300 x 200 from
        // singleBg().
        if (!framed_) {
            box->setFixedSize(kContent);
            return box;
        }
        return BasePageState::singleBg(box, {.height = 200, .width = 300});
    }
    // Despite the name this marks the end of the opening: it runs once the panel has arrived, and
    // the time since the push is noted.
    void popCompleted() override {
        ++completions;
        completedAfterMs = sincePush.elapsed();
    }

    int builds = 0;
    int completions = 0;
    // -1 until the opening has completed.
    qint64 completedAfterMs = -1;
    QElapsedTimer sincePush;
    QWidget* contextSeen = nullptr;
    QWidget* title = nullptr;
    QLabel* body = nullptr;

  private:
    bool framed_;
};

class PopupPanelTest : public testing::PopupTest {
  protected:
    SamplePopup* push(PopupPanelOptions options = {}, engine::Future<QVariant>* popped = nullptr,
                      bool framed = false) {
        auto route = std::make_unique<SamplePopup>(std::move(options), framed);
        // The navigator takes over the route below, so the plain pointer is saved first; it is
        // good only while the route is alive.
        SamplePopup* raw = route.get();
        // Started before the push, so the measured time covers the whole transition.
        raw->sincePush.start();
        auto f = nav_->push(std::move(route));
        if (popped) *popped = f;
        return raw;
    }
    SamplePopup* pushOpened(PopupPanelOptions options = {}) {
        SamplePopup* p = push(std::move(options));
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(pumpUntil([&] { return opened(p); }));
        return p;
    }
    static bool opened(SamplePopup* p) { return p->controller()->isCompleted(); }
    // Where the content is drawn now, in window coordinates.
    QRect contentRect(SamplePopup* p) const {
        // Follows the content through the slide, unlike restingRect(), which already gives the
        // final place while the panel is still moving.
        return QRect(p->content()->mapTo(window_, QPoint(0, 0)), p->content()->size());
    }
    // True from the moment of the pop, before the panel has left the screen.
    bool closing(const engine::Future<QVariant>& popped) const { return popped.isReady(); }
    // A mouse drag on the title bar from a point of it, by `delta`, in small steps as a hand
    // does. The events go to the handle, which holds the pointer while the button is down.
    void drag(SamplePopup* p, QPoint from, QPoint delta) {
        auto* handle = p->content()->findChild<QWidget*>(QStringLiteral("popupMoveHandle"));
        ASSERT_NE(handle, nullptr);
        // `from` is a point of the title bar; from here on positions are kept in window
        // coordinates, because the title bar moves during the drag.
        const QPoint start = p->title->mapTo(window_, from);
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFrom(window_, start));
        const int steps = 8;
        // The pointer position is mapped into the handle anew at each step, since the handle
        // follows the pointer. For a delta of (100, 50) the first step is about (13, 6).
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(handle, handle->mapFrom(window_, start + delta * i / steps));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(window_, start + delta));
        drainEvents();
    }
};

TEST_F(PopupPanelTest, OpensCentredSlidingAndFadingInOver350Ms) {
    SamplePopup* p = push();
    EXPECT_EQ(p->builds, 1);
    EXPECT_EQ(p->pageContext(), p->contextSeen);
    EXPECT_EQ(p->restingRect(), QRectF(kCentred, kContent));
    // At the start it stands a tenth of its height off its place, still transparent.
    const QRect first = contentRect(p);
    EXPECT_EQ(first.x(), kCentred.x());
    // A tenth of 200 is 20 px; the 2 px of tolerance cover the little the animation may have
    // advanced since the push.
    EXPECT_NEAR(first.y(), kCentred.y() + PopupPanel::kSlideFrom * kContent.height(), 2);
    EXPECT_LT(p->controller()->value(), 0.5);
    EXPECT_EQ(p->completions, 0);

    ASSERT_TRUE(pumpUntil([&] { return p->completions > 0; }));
    // Only a lower bound, with 20 ms of slack for timers, so a slow machine does not fail the
    // test.
    EXPECT_GE(p->completedAfterMs, PopupPanel::kTransitionMs - 20);
    EXPECT_TRUE(opened(p));
    EXPECT_EQ(contentRect(p).topLeft(), kCentred);
    EXPECT_EQ(p->body->font().family(), QStringLiteral("HanSans"));
    EXPECT_EQ(p->body->palette().color(QPalette::WindowText), SkinMgr::Font());
    // Further waiting must not bring a second completion.
    engine::testing::wait(100);
    EXPECT_EQ(p->completions, 1);
}

TEST_F(PopupPanelTest, FlagsChooseTheBarrier) {
    struct Case {
        const char* name;
        PopupPanelOptions options;
        QColor barrier;
        bool reachesBelow;
        bool closes;
    };
    // In the last case isNoBarrier wins over showBg: nothing is dimmed, and clicks go through to
    // the screen.
    const Case cases[] = {
        {"default", {}, Qt::transparent, false, true},
        {"dimmed", {.showBg = true}, QColor(0, 0, 0, 160), false, true},
        {"kept", {.isDimissible = false, .showBg = true}, QColor(0, 0, 0, 160), false, false},
        {"none", {.isNoBarrier = true, .showBg = true}, Qt::transparent, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The press counter runs on through all cases, so the count before the click is what
        // matters.
        const int before = belowPresses();
        engine::Future<QVariant> popped;
        SamplePopup* p = push(c.options, &popped);
        ASSERT_TRUE(pumpUntil([&] { return opened(p); }));
        EXPECT_EQ(p->barrier()->color(), c.barrier);
        // 255 * (1 - 160 / 255) = 95.
        if (c.barrier.alpha() != 0) {
            // White under black at 160.
            EXPECT_NEAR(pixelAt({20, 580}).red(), 95, 2);
        } else {
            EXPECT_EQ(pixelAt({20, 580}), QColor(Qt::white));
        }
        clickAt({20, 580});
        EXPECT_EQ(belowPresses() > before, c.reachesBelow);
        EXPECT_EQ(closing(popped), c.closes);
        // The cases that did not close leave their popup open, and it must not lie under the next
        // one.
        while (nav_->canPop())
            nav_->pop();
        drainEvents();
    }
}

TEST_F(PopupPanelTest, BarrierTapEscapeAndTheShadowRoomCloseOnlyADismissiblePopup) {
    enum class Act { barrierTap, roomTap, escape, contentTap };
    struct Case {
        const char* name;
        Act act;
        bool dismissible;
        bool closes;
    };
    const Case cases[] = {
        {"barrier", Act::barrierTap, true, true},  {"barrier kept", Act::barrierTap, false, false},
        {"room", Act::roomTap, true, true},        {"room kept", Act::roomTap, false, false},
        {"escape", Act::escape, true, true},       {"escape kept", Act::escape, false, false},
        {"content", Act::contentTap, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Future<QVariant> popped;
        SamplePopup* p = push({.isDimissible = c.dismissible}, &popped);
        ASSERT_TRUE(pumpUntil([&] { return opened(p); }));
        const QRect content = contentRect(p);
        switch (c.act) {
            case Act::barrierTap:
                // Well below the content, which ends at y 400.
                clickAt({400, 590});
                break;
            case Act::roomTap:
                // Just left of the content, where its shadow may paint.
                clickAt(content.topLeft() + QPoint(-4, 40));
                break;
            case Act::escape:
                // The key goes straight to the popup's scope, so the result does not depend on
                // which widget has the focus.
                QTest::keyClick(p->scope(), Qt::Key_Escape);
                break;
            case Act::contentTap:
                clickAt(p->body->mapTo(window_, QPoint(10, 10)));
                break;
        }
        EXPECT_EQ(closing(popped), c.closes);
        while (nav_->canPop())
            nav_->pop();
        drainEvents();
    }
}

// The room around the content only holds its shadow: a click there is a click outside the
// pop-up, reaching the screen below when there is no barrier and the barrier when there is.
TEST_F(PopupPanelTest, AClickInTheShadowRoomIsAClickOutside) {
    struct Case {
        const char* name;
        PopupPanelOptions options;
        bool reachesBelow;
        bool closes;
    };
    const Case cases[] = {
        {"no barrier", {.isNoBarrier = true}, true, false},
        {"dismissible barrier", {}, false, true},
        {"kept barrier", {.isDimissible = false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Future<QVariant> popped;
        SamplePopup* p = push(c.options, &popped);
        ASSERT_TRUE(pumpUntil([&] { return opened(p); }));
        // With the content at (250, 200) this is (230, 240), 20 px to the left of it.
        const QPoint room = contentRect(p).topLeft() + QPoint(-20, 40);
        // The counting button is moved to a 10 x 10 square around that point, so a click let
        // through is certain to hit it.
        below_->setGeometry(QRect(room - QPoint(5, 5), QSize(10, 10)));
        const int before = belowPresses();
        // The popup's page covers the room, so the click lands on the page first and has to be
        // passed on from there.
        EXPECT_EQ(window_->childAt(room), p->pageContext());
        clickAt(room);
        // Exactly one press: a click that is passed on must not arrive twice.
        EXPECT_EQ(belowPresses() - before, c.reachesBelow ? 1 : 0);
        EXPECT_EQ(closing(popped), c.closes);
        while (nav_->canPop())
            nav_->pop();
        drainEvents();
    }
    below_->setGeometry(0, 560, 40, 40);
}

// The room of the pop-up on top covers the card of the one below it: a click there closes the
// top pop-up through its barrier and never reaches the card below.
TEST_F(PopupPanelTest, TheShadowRoomOfTheTopPopupDoesNotReachTheOneBelow) {
    SamplePopup* lower = pushOpened({.isNoBarrier = true});
    // Moves the lower content to x 150 to 450, so that it sticks out on the left of the centred
    // popup pushed next.
    drag(lower, QPoint(100, 10), QPoint(-100, 0));
    engine::Future<QVariant> topPopped;
    SamplePopup* top = push({}, &topPopped);
    ASSERT_TRUE(pumpUntil([&] { return opened(top); }));
    PressCounter lowerPresses;
    lower->body->installEventFilter(&lowerPresses);
    // The point (240, 260): outside the top content, which starts at x 250, and inside the lower
    // one. The assertion below guards this, since without the overlap the test would prove
    // nothing.
    const QPoint room = contentRect(top).topLeft() + QPoint(-10, 60);
    ASSERT_TRUE(contentRect(lower).contains(room));
    clickAt(room);
    EXPECT_TRUE(closing(topPopped));
    EXPECT_EQ(lowerPresses.presses, 0);
}

TEST_F(PopupPanelTest, HideAndTheCloseButtonPopTheRoute) {
    // A route whose page was never built has no context: nothing happens.
    SamplePopup unpushed;
    unpushed.hide();
    auto never = unpushed.hideF();
    // The future is ready at once and holds false, for nothing was hidden.
    ASSERT_TRUE(never.isReady());
    EXPECT_FALSE(never.result().value());

    engine::Future<QVariant> popped;
    SamplePopup* p = push({}, &popped);
    ASSERT_TRUE(pumpUntil([&] { return opened(p); }));
    auto* close = p->title->findChild<QWidget*>(QStringLiteral("popupClose"));
    ASSERT_NE(close, nullptr);
    // A click on the close button must not pull the keyboard focus to it.
    EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    clickAt(close->mapTo(window_, close->rect().center()));
    EXPECT_TRUE(closing(popped));
    // While it closes its page ignores the pointer.
    EXPECT_TRUE(p->scope()->ignoresPointer());

    // Pushed while the first popup may still be closing; hiding the second must leave nothing that
    // can be popped.
    SamplePopup* second = pushOpened();
    auto hidden = second->hideF();
    ASSERT_TRUE(hidden.isReady());
    EXPECT_TRUE(hidden.result().value());
    EXPECT_FALSE(nav_->canPop());
}

TEST_F(PopupPanelTest, ClosePanelClosesEveryOpenPopupOnce) {
    for (int open : {1, 2, 3}) {
        SCOPED_TRACE(open);
        // Sized before the loop, because push() writes through pointers to its elements and
        // growing the vector would invalidate them.
        std::vector<engine::Future<QVariant>> popped(open);
        // The second popup has no barrier, so panels with and without one are closed together.
        for (int i = 0; i < open; ++i)
            push({.isNoBarrier = i == 1}, &popped[i]);
        drainEvents();
        // The value posted makes no difference: false closes the popups here, and true does so in
        // the test of a popup under another route.
        post(topics::kClosePanel, false);
        for (const auto& f : popped)
            EXPECT_TRUE(f.isReady());
        EXPECT_FALSE(nav_->canPop());
        ASSERT_TRUE(pumpUntil([&] { return nav_->history().empty(); }));
        drainEvents();
        engine::testing::wait(PopupPanel::kTransitionMs + 50);
    }
    // Closed pop-ups leave no observer behind: a later post leaves other routes alone.
    SamplePopup* escaped = pushOpened();
    QTest::keyClick(escaped->scope(), Qt::Key_Escape);
    // The observer is gone as soon as the popup is popped, not only when its closing animation
    // ends.
    EXPECT_FALSE(escaped->observesClose());
    nav_->push(std::make_unique<FadeRoute>(new QWidget));
    post(topics::kClosePanel, true);
    // The fade route is the one left; a leftover observer could have popped it.
    EXPECT_EQ(nav_->history().size(), 1u);
}

TEST_F(PopupPanelTest, APopupUnderAnotherRouteTakesOnlyItselfAway) {
    // A page pushed over a pop-up stays when the pop-up is hidden or closed by the window-wide
    // request: each pop-up removes its own route, not the top one.
    for (bool byHide : {true, false}) {
        SCOPED_TRACE(byHide);
        engine::Future<QVariant> popped;
        SamplePopup* p = push({}, &popped);
        ASSERT_TRUE(pumpUntil([&] { return opened(p); }));
        auto* page = new QWidget;
        nav_->push(std::make_unique<FadeRoute>(page));
        drainEvents();
        // Both ways of closing act on a popup that is not on top, where a plain pop of the
        // navigator would take the page instead.
        if (byHide) {
            auto hidden = p->hideF();
            ASSERT_TRUE(hidden.isReady());
            EXPECT_TRUE(hidden.result().value());
        } else {
            post(topics::kClosePanel, true);
        }
        EXPECT_TRUE(popped.isReady());
        ASSERT_EQ(nav_->history().size(), 1u);
        // The cast gives null because the remaining route is the page and not a panel.
        EXPECT_EQ(dynamic_cast<PopupPanel*>(nav_->top()), nullptr);
        nav_->pop();
        ASSERT_TRUE(pumpUntil([&] { return nav_->history().empty(); }));
        engine::testing::wait(PopupPanel::kTransitionMs + 50);
    }
}

TEST_F(PopupPanelTest, DraggingTheTitleMovesThePopupWithinItsLimits) {
    struct Case {
        const char* name;
        QPoint delta;
        QPoint topLeft;
    };
    // From (250, 200): inside, the delta is simply added. To the left and up x stops at 0 and y at
    // 25, which keeps the caption strip free. To the right and down the limits are 800 - 300 = 500
    // and 600 - 200 = 400.
    const Case cases[] = {
        {"inside", {100, 50}, {350, 250}},
        {"left edge and caption", {-400, -400}, {0, 25}},
        {"right and bottom edges", {1000, 1000}, {500, 400}},
        // A drag of the handle starts only with a horizontal movement.
        {"vertical only", {0, 80}, kCentred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SamplePopup* p = pushOpened();
        drag(p, {60, 10}, c.delta);
        // The resting place and the drawn place must agree once the drag is over.
        EXPECT_EQ(p->restingRect().topLeft().toPoint(), c.topLeft);
        EXPECT_EQ(contentRect(p).topLeft(), c.topLeft);
        while (nav_->canPop())
            nav_->pop();
        drainEvents();
    }
}

TEST_F(PopupPanelTest, ASecondDragStartsWhereTheFirstEnded) {
    SamplePopup* p = pushOpened();
    drag(p, {60, 10}, {-100, -100});
    EXPECT_EQ(contentRect(p).topLeft(), QPoint(150, 100));
    // The title bar's point under the pointer stays under it.
    drag(p, {200, 20}, {30, 10});
    // This drag grabs another point of the title bar than the first, so the move has to be counted
    // from the grab: 150 + 30 = 180 and 100 + 10 = 110.
    EXPECT_EQ(contentRect(p).topLeft(), QPoint(180, 110));
}

TEST_F(PopupPanelTest, APositionThatNoLongerFitsIsCentredAndKeptForLater) {
    SamplePopup* p = pushOpened();
    drag(p, {60, 10}, {200, 150});
    ASSERT_EQ(contentRect(p).topLeft(), QPoint(450, 350));
    // At x 450 the content would end at 750, beyond the new width of 700, so it is centred at (700
    // - 300) / 2 = 200 and (500 - 200) / 2 = 150.
    window_->resize(700, 500);
    drainEvents();
    EXPECT_EQ(contentRect(p).topLeft(), QPoint(200, 150));
    window_->resize(800, 600);
    drainEvents();
    // The dragged position was kept while it did not fit, so it returns with the larger window.
    EXPECT_EQ(contentRect(p).topLeft(), QPoint(450, 350));
}

TEST(PopupLayoutDelegate, PlacesAtTheWantedPositionOnlyWhenItFits) {
    struct Case {
        const char* name;
        QPointF wanted;
        QPointF placed;
    };
    const QSizeF area(800, 600);
    const QSizeF child(300, 200);
    // The largest position that fits is 800 - 300 = 500 by 600 - 200 = 400, limits included. One
    // pixel more on either axis centres the child on both axes instead of clamping it.
    const Case cases[] = {
        {"not placed", PopupPanel::notPlaced(), {250, 200}},
        {"inside", {10, 30}, {10, 30}},
        {"touching both edges", {500, 400}, {500, 400}},
        {"one past the right edge", {501, 400}, {250, 200}},
        {"one past the bottom edge", {500, 401}, {250, 200}},
    };
    for (const Case& c : cases) {
        _PopupLayoutDelegate delegate;
        // Starts as an invalid size, so the comparison below also fails if the callback was never
        // called.
        QSizeF seen;
        delegate.position = [&] {
            // The delegate has to store the child's size before it asks for the position, because
            // the callback may need it to work out its limits.
            seen = delegate.childSize;
            return c.wanted;
        };
        EXPECT_EQ(delegate.getPositionForChild(area, child), c.placed) << c.name;
        EXPECT_EQ(seen, child) << c.name;
    }
}

TEST_F(PopupPanelTest, GrabsADimmedPopupInBothSkins) {
    for (int skin : {0, 1}) {
        // Set before the push, so the content is built in this skin.
        SkinMgr::setSkinIndex(skin);
        engine::Future<QVariant> popped;
        // Framed, so that the background from singleBg() is in the picture.
        SamplePopup* p = push({.showBg = true}, &popped, true);
        ASSERT_TRUE(pumpUntil([&] { return opened(p); }));
        drainEvents();
        const QImage shot = window_->grab().toImage();
        const QString name = QStringLiteral("popup_panel_skin%1.png").arg(skin);
        // The picture is written beside the test program, one file per skin.
        EXPECT_TRUE(shot.save(QCoreApplication::applicationDirPath() + u'/' + name));
        // The body is painted in the skin's panel colour over the dimmed screen.
        const QPoint inside = p->body->mapTo(window_, QPoint(4, 4));
        EXPECT_NE(QColor(shot.pixel(inside)), QColor(shot.pixel(20, 580)));
        // The same value in both skins, because the fixture paints the screen white whatever the
        // skin.
        EXPECT_NEAR(QColor(shot.pixel(20, 580)).red(), 95, 2);
        nav_->pop();
        ASSERT_TRUE(pumpUntil([&] { return nav_->history().empty(); }));
        engine::testing::wait(PopupPanel::kTransitionMs + 50);
    }
    // The skin is a global setting, so it is put back to the day skin at the end.
    SkinMgr::setSkinIndex(0);
}

}  // namespace
}  // namespace quillon
