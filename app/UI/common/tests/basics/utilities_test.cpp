/*
 * Covers two groups of things: the history of open routes, and small helpers for vectors, pooled
 * painter paths, HTML text, splash sizes and local midnights. The route tests share a fixture in
 * which a navigator holds the routes and a recorder passes its changes on to the one history that
 * GetInstance returns. In most of them the fixture calls the recorder by hand, and one test
 * attaches a recorder to the navigator instead. They expect an empty history at the start. The
 * helper tests mostly run tables of inputs and expected results and need no engine.
 */
#include <QTimeZone>
#include <QWidget>

#include "app/UI/common/basics/common_utils.h"
#include "app/UI/common/basics/time_machine_util.h"
#include "app/UI/common/basics/vec2.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/pictures/my_path.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/routes/route_history.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

// A route that carries nothing but a name. routeNameOf finds it through the RouteName base, so it
// stands in for a real page wherever only the name matters.
struct NamedRoute : Route, RouteName {
    explicit NamedRoute(std::string name) : RouteName(std::move(name)) {}
};

// A navigator whose changes the recorder hears, as the root view's observer does.
class RouteHistoryTest : public ControlsTest {
  protected:
    // The raw pointer and the previous top are both taken before the push: afterwards the
    // unique_ptr is empty and top() is the new route itself.
    Route* push(const std::string& name) {
        auto route = std::make_unique<NamedRoute>(name);
        Route* r = route.get();
        Route* previous = navigator().top();
        navigator().push(std::move(route));
        recorder_->didPush(r, previous);
        return r;
    }
    // The leaving route is read before the pop. After it, top() is the route underneath, which
    // didPop takes as its second argument.
    void pop() {
        Route* r = navigator().top();
        navigator().pop();
        recorder_->didPop(r, navigator().top());
    }
    // Looked up from host_ on each call, so it works only after the base SetUp has created the
    // host.
    Navigator& navigator() { return *Navigator::of(host_); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (Route* r : history_->routes())
            out.push_back(routeNameOf(r));
        return out;
    }

    // The base goes first because it makes the engine current and creates host_. The recorder is
    // not added to the navigator as an observer here, so the calls in push() and pop() are the
    // only reports and no change is recorded twice.
    void SetUp() override {
        ControlsTest::SetUp();
        history_ = &RouteHistory::GetInstance();
        recorder_.emplace(*history_);
    }

    RouteHistory* history_ = nullptr;
    // Optional because a recorder needs its history at construction, and that is known only in
    // SetUp.
    std::optional<RouteRecorder> recorder_;
};

TEST_F(RouteHistoryTest, FollowsPushesPopsAndReplacements) {
    int changes = 0;
    history_->addListener([&] { ++changes; });
    push("A");
    Route* b = push("B");
    pop();
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    EXPECT_FALSE(b == nullptr);
    NamedRoute c("C");
    // The new route comes first, the old one second. Only the history changes: the navigator still
    // holds A.
    recorder_->didReplace(&c, history_->routes().front());
    EXPECT_EQ(names(), std::vector<std::string>{"C"});
    // A replacement with no old route only adds.
    NamedRoute d("D");
    recorder_->didReplace(&d, nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "D"}));
    // Two pushes and a pop make 3, the replacement makes 2 because it removes A and adds C, and
    // the last add makes 1.
    EXPECT_EQ(changes, 6);
}

// A listener is called for each remove, whether or not the route was there, so it must not take a
// call as proof that the list differs. The id from addListener is what ends the subscription: the
// second remove leaves the count at 1.
TEST_F(RouteHistoryTest, RemovingAnAbsentRouteStillNotifies) {
    int changes = 0;
    const int id = history_->addListener([&] { ++changes; });
    NamedRoute stray("X");
    history_->remove(&stray);
    EXPECT_EQ(changes, 1);
    history_->removeListener(id);
    history_->remove(&stray);
    EXPECT_EQ(changes, 1);
}

TEST_F(RouteHistoryTest, AnswersForTheUpdatePageAndTheFirstSimulatedPage) {
    EXPECT_FALSE(history_->isActive());
    EXPECT_FALSE(history_->isCurrentRoute());
    push("SimulatedTransaction");
    NamedRoute idle("SimulatedTransaction");
    history_->add(&idle);  // never pushed: not active
    EXPECT_TRUE(history_->isActive());
    push("updatePage");
    EXPECT_TRUE(history_->isCurrentRoute());
    push("other");
    EXPECT_FALSE(history_->isCurrentRoute());
    pop();
    EXPECT_TRUE(history_->isCurrentRoute());
    // Takes the pushed SimulatedTransaction out of the history only, while the navigator keeps it.
    // isActive judges the first route of that name, so its answer now comes from the idle one.
    history_->remove(history_->routes().front());
    // The first one now is the idle route.
    EXPECT_FALSE(history_->isActive());
}

TEST_F(RouteHistoryTest, ASearchThatChangesTheHistoryFails) {
    push("A");
    push("B");
    NamedRoute extra("C");
    // The predicate meets A first and adds C during the walk. The search then gives up with null,
    // although B would have matched, so a predicate must leave the history alone. The plain search
    // below finds B.
    Route* found = history_->filter([&](Route* r) {
        if (routeNameOf(r) == "A") history_->add(&extra);
        return routeNameOf(r) == "B";
    });
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(routeNameOf(history_->filter([](Route* r) { return routeNameOf(r) == "B"; })), "B");
}

TEST(Vec2Math, NormalizeAndArithmetic) {
    struct Case {
        Vec2 in;
        Vec2 out;
    };
    // A vector of length 5 such as (3, 4) becomes (0.6, 0.8). Zero stays zero rather than being
    // divided by its length, and a vector as short as 1e-8 is also left as it is. The tolerance of
    // 1e-12 is fine enough to tell 1e-8 from 0 and from 1.
    const Case cases[] = {{{0, 0}, {0, 0}},
                          {{3, 4}, {0.6, 0.8}},
                          {{1, 0}, {1, 0}},
                          {{0, -2}, {0, -1}},
                          {{1e-8, 0}, {1e-8, 0}}};
    for (const Case& c : cases) {
        Vec2 v = c.in;
        Vec2& same = v.normalize();
        EXPECT_EQ(&same, &v);
        EXPECT_NEAR(v.x, c.out.x, 1e-12);
        EXPECT_NEAR(v.y, c.out.y, 1e-12);
    }
    const Vec2 a{1, 2};
    const Vec2 b{4, 6};
    EXPECT_EQ(a + b, (Vec2{5, 8}));
    EXPECT_EQ(b - a, (Vec2{3, 4}));
    EXPECT_EQ(a * 2.5, (Vec2{2.5, 5}));
    // The points differ by 3 and 4, hence 5.
    EXPECT_DOUBLE_EQ(Vec2::getDistance(a, b), 5);
    EXPECT_EQ(b.toOffset(), QPointF(4, 6));
}

TEST(MyPathPool, ResetHandsSubPathsBack) {
    struct Pool : PathPool {
        std::vector<std::unique_ptr<QPainterPath>> free;
        // The pool receives ownership, so the three sub-paths live on here after the path has let
        // go of them.
        void addToFree(std::unique_ptr<QPainterPath> p) override { free.push_back(std::move(p)); }
    } pool;
    // The path keeps using the pool it was given by pointer. As the later local it is destroyed
    // first, while the pool still exists.
    MyPath path(&pool);
    for (int i = 0; i < 3; ++i) {
        auto sub = std::make_unique<QPainterPath>();
        sub->lineTo(i, i);
        path.path.addPath(*sub);
        path.subPaths.push_back(std::move(sub));
    }
    path.reset();
    EXPECT_EQ(pool.free.size(), 3u);
    EXPECT_TRUE(path.subPaths.empty());
    EXPECT_TRUE(path.path.isEmpty());
}

TEST(MyPathPool, APathOutlivingItsPoolFreesItsSubPathsItself) {
    struct Pool : PathPool {
        int taken = 0;
        void addToFree(std::unique_ptr<QPainterPath>) override { ++taken; }
    };
    auto pool = std::make_unique<Pool>();
    MyPath path(pool.get());
    path.subPaths.push_back(std::make_unique<QPainterPath>());
    path.reset();
    EXPECT_EQ(pool->taken, 1);
    // The window's pool ends before the last chart is cleared.
    path.subPaths.push_back(std::make_unique<QPainterPath>());
    pool.reset();
    // The path has to notice that its pool is gone: handing the sub-path to the destroyed pool
    // would touch freed memory. It drops the sub-path itself, and the same route is taken below by
    // a path that never had a pool.
    path.reset();
    EXPECT_TRUE(path.subPaths.empty());
    MyPath unpooled;
    unpooled.subPaths.push_back(std::make_unique<QPainterPath>());
    unpooled.reset();
    EXPECT_TRUE(unpooled.subPaths.empty());
}

TEST(HtmlText, RemovesTagsAndDecodesReferences) {
    struct Case {
        const char* html;
        const char* text;
    };
    // References are decoded before tags are removed, so the escaped b tags in the second case
    // vanish like real ones. A break leaves no newline, title and style go together with their
    // contents, and an unknown reference stays as written. A less-than sign followed by a space
    // does not open a tag, which keeps the comparison whole.
    const Case cases[] = {
        {"<p>a &amp; b</p>", "a & b"},
        {"<p>&lt;b&gt;bold&lt;/b&gt; text</p>", "bold text"},
        {"<div>one<br/>two</div>", "onetwo"},
        {"line 1\n  line 2", "line 1\n  line 2"},
        {"<!-- note --><span>x</span>", "x"},
        {"<html><head><title>T</title><style>p{}</style></head><body>Hi</body></html>", "Hi"},
        {"5 < 6 and 7 > 3", "5 < 6 and 7 > 3"},
        {"&#36;&#x4E2D;&unknown;", "$中&unknown;"},
        {"&nbsp;", "\u00A0"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonUtils::removeHtmlString(QString::fromUtf8(c.html)),
                  QString::fromUtf8(c.text))
            << c.html;
    }
}

TEST(SplashGeometry, RadiusReachesTheFarthestCorner) {
    // From (10, 10) the farthest corner of a 100 x 50 box is (100, 50), which is 90 and 40 away.
    // The root of 9700 is about 98.5, rounded up to 99. Likewise 5 and 5 give 7.07, hence 8.
    EXPECT_EQ(CommonUtils::getSplashRadius({100, 50}, {10, 10}), 99);
    EXPECT_EQ(CommonUtils::getSplashRadius({10, 10}, {5, 5}), 8);
    // An ink that is not contained gets the fixed radius 35, whatever the box. A contained one
    // must reach the farthest corner.
    EXPECT_EQ(CommonUtils::getTargetRadius({100, 50}, false, {}, {10, 10}), 35);
    EXPECT_EQ(CommonUtils::getTargetRadius({100, 50}, true, {}, {10, 10}), 99);
    const auto small = [] { return QRectF(20, 20, 10, 10); };
    // Only the size of the callback's rectangle counts, not its place: 10 x 10 seen from (5, 5)
    // gives 8, where the corner at (30, 30) would give 36.
    EXPECT_EQ(CommonUtils::getTargetRadius({100, 50}, true, small, {5, 5}), 8);

    QWidget box;
    box.resize(40, 30);
    EXPECT_FALSE(CommonUtils::getClipCallback(&box, false, {}));
    // The callback reads the box when it is called, not when it is made, so the later resize to 60
    // x 20 shows. The box must therefore outlive the callback. Uncontained and without a rectangle
    // there is no callback at all, while a given rectangle is used even when uncontained.
    const auto clip = CommonUtils::getClipCallback(&box, true, {});
    box.resize(60, 20);
    EXPECT_EQ(clip(), QRectF(0, 0, 60, 20));
    EXPECT_EQ(CommonUtils::getClipCallback(&box, false, small)(), small());
}

TEST(TimeMachine, LocalMidnightOfADayFromNow) {
    struct Case {
        QDateTime now;
        int days;
        QDate day;
    };
    // Days are counted on the calendar, across the ends of months and years: one day before 1
    // March 2024 is 29 February, and 30 days before 15 January is 16 December. The time of day in
    // now must not matter.
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 10), QTime(12, 0)), 0, QDate(2024, 3, 10)},
        {QDateTime(QDate(2024, 3, 10), QTime(12, 0)), -1, QDate(2024, 3, 9)},
        {QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)), -1, QDate(2024, 2, 29)},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59)), 1, QDate(2024, 1, 1)},
        {QDateTime(QDate(2024, 1, 15), QTime(8, 0)), -30, QDate(2023, 12, 16)},
    };
    for (const Case& c : cases) {
        const std::int64_t ms = TimeMachineUtil::getTimestampLatest(c.days, c.now);
        // Converts back in local time, the same zone in which midnight is meant.
        const QDateTime back = QDateTime::fromMSecsSinceEpoch(ms);
        EXPECT_EQ(back.date(), c.day) << c.days;
        EXPECT_EQ(back.time(), QTime(0, 0)) << c.days;
    }
    const QDateTime today = QDateTime::fromMSecsSinceEpoch(TimeMachineUtil::getTimestampLatest(0));
    EXPECT_EQ(today.date(), QDate::currentDate());
    EXPECT_EQ(today.time(), QTime(0, 0));
}

// The recorder as the root view installs it: the navigator itself tells it of every change.
TEST_F(RouteHistoryTest, TheNavigatorTellsItsObserversOfEveryChange) {
    RouteHistory& history = *history_;
    // Separate from the fixture's recorder, which stays idle here. Both write to the same history,
    // so calling push() or pop() of the fixture as well would record a change twice.
    RouteRecorder recorder(history);
    navigator().addObserver(&recorder);
    auto named = [](const std::string& name) { return std::make_unique<NamedRoute>(name); };
    navigator().push(named("A"));
    auto b = named("updatePage");
    Route* rb = b.get();
    navigator().push(std::move(b));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "updatePage"}));
    EXPECT_TRUE(history.isCurrentRoute());
    auto sim = named("SimulatedTransaction");
    Route* rs = sim.get();
    // The recorder sees one replacement: updatePage leaves the list and SimulatedTransaction comes
    // in. That turns isCurrentRoute off and isActive on.
    navigator().replace(rb, std::move(sim));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "SimulatedTransaction"}));
    EXPECT_FALSE(history.isCurrentRoute());
    EXPECT_TRUE(history.isActive());
    navigator().push(named("C"));
    // Takes a route out from under the top one. C stays on top, and the history drops the right
    // entry by its pointer rather than its last one.
    navigator().removeRoute(rs);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(history.isActive());
    navigator().pop();
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    // With the observer gone the next pop goes unheard, so A remains in the history and is removed
    // by hand at the end.
    navigator().removeObserver(&recorder);
    navigator().pop();
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    history.remove(history.routes().front());
}

TEST_F(RouteHistoryTest, DialogRoutesAndPopupPanelsHaveTheirNames) {
    // The name given in the options is what routeNameOf answers. Neither dialog is pushed on a
    // navigator.
    DialogRoute dialog([] { return new QWidget; }, {.routeName = std::string("updatePage")});
    EXPECT_EQ(routeNameOf(&dialog), "updatePage");
    DialogRoute unnamed([] { return new QWidget; });
    EXPECT_EQ(routeNameOf(&unnamed), "");
}

}  // namespace
}  // namespace quillon
