#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::engine {
namespace {

using testing::drainEvents;
using testing::pumpUntil;
using namespace std::chrono_literals;

Engine& open(const std::string& key) {
    return Application::instance()->createEngine({.key = key});
}

std::string currentKey() {
    return Engine::current() ? Engine::current()->key() : "none";
}

TEST(BoundForms, AnEngineTimerWithoutAParentRunsInItsEngine) {
    Engine& a = open("main");
    std::vector<std::string> seen;
    std::optional<Timer> timer;
    {
        Engine::Scope scope(a);
        timer.emplace();
    }
    timer->setSingleShot(true);
    QObject::connect(&*timer, &QTimer::timeout, [&] { seen.push_back(currentKey()); });
    timer->start(5ms);
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"main"});
    timer.reset();
    delete &a;
}

TEST(BoundForms, ADelayedSingleShotRunsInItsContextsEngineAndNotAfterTheContextEnded) {
    Engine& a = open("main");
    Engine& b = open("chart2");
    auto* contextA = new QObject(&a);
    auto* contextB = new QObject(&b.window());
    auto* gone = new QObject(&b);
    std::vector<std::string> seen;
    singleShot(20ms, contextA, [&] { seen.push_back("a:" + currentKey()); });
    singleShot(10, contextB, [&] { seen.push_back("b:" + currentKey()); });
    singleShot(0ms, contextB, [&] { seen.push_back("zero:" + currentKey()); });
    singleShot(5ms, gone, [&] { seen.push_back("gone"); });
    delete gone;
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 3; }));
    drainEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"zero:chart2", "b:chart2", "a:main"}));
    delete &a;
    delete &b;
}

// A widget that watches the focus the way screens do.
class FocusWatcher : public QWidget {
  public:
    FocusWatcher(QWidget* parent, std::vector<std::string>& seen, bool& destroyed)
        : QWidget(parent), field(new QLineEdit(this)), destroyed_(destroyed) {
        watch_ = onFocusChanged(this, [this, &seen](QWidget*, QWidget* now) {
            seen.push_back(currentKey() + (now == field ? ":in" : ":out"));
            // Reached from the base destructor, this would touch a member already gone.
            if (destroyed_) seen.push_back("called while being destroyed");
        });
    }
    ~FocusWatcher() override { destroyed_ = true; }
    QLineEdit* field;

  private:
    bool& destroyed_;
    Subscription watch_;
};

TEST(BoundForms, FocusChangesReachTheEngineInvolvedAndEndWithTheWatcher) {
    Engine& a = open("main");
    std::vector<std::string> seen;
    bool destroyed = false;
    FocusWatcher* watcher = nullptr;
    {
        Engine::Scope scope(a);
        watcher = new FocusWatcher(&a.window(), seen, destroyed);
    }
    a.window().show();
    a.window().activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &a.window(); }));
    watcher->field->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"main:in"});
    // Deleting the focused field's parent moves the focus from inside the base destructors.
    delete watcher;
    drainEvents();
    EXPECT_EQ(seen, std::vector<std::string>{"main:in"});
    delete &a;
}

// Records which engine is current when it gets an event.
class Recorder : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        seen.push_back(currentKey());
        return true;
    }
    std::vector<std::string> seen;
};

TEST(BoundForms, AnObjectOfNoEngineGetsItsEventsWithNoEngineCurrent) {
    Engine& a = open("main");
    Recorder unowned;
    auto* owned = new Recorder;
    owned->setParent(&a);
    a.post([&] {
        // Sent from inside the engine's own event: the receiver decides, not the sender.
        QEvent e(QEvent::User);
        QCoreApplication::sendEvent(&unowned, &e);
        QCoreApplication::sendEvent(owned, &e);
    });
    ASSERT_TRUE(pumpUntil([&] { return !owned->seen.empty(); }));
    EXPECT_EQ(unowned.seen, std::vector<std::string>{"none"});
    EXPECT_EQ(owned->seen, std::vector<std::string>{"main"});
    delete &a;
}

using BoundFormsDeathTest = ::testing::Test;

TEST_F(BoundFormsDeathTest, RunningTheLoopWithAScopeOpenAbortsNamingTheReceiver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine& a = open("main");
            Engine::Scope scope(a);
            a.post([] {});
            QCoreApplication::processEvents();
        },
        "event loop ran with an Engine::Scope of \"main\" open");
}

TEST_F(BoundFormsDeathTest, PerWindowCodeFromQtsOwnDelayedTimerNamesWhatDeliveredIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine& a = open("main");
            // Qt's delayed form runs the call from a timer object of its own, outside every
            // engine; the engine's singleShot is the form to use.
            QTimer::singleShot(5, &a, [] { Engine::requireCurrent(); });
            pumpUntil([] { return false; }, 2000ms);
        },
        "outside any engine \\(while delivering Timer to QSingleShotTimer");
}

}  // namespace
}  // namespace quillon::engine
