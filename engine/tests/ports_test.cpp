/*
 * Checks that ports belong to the engine that is current when they are installed, and that the
 * registry can tell which expected ports are absent. The tests reach the registry through
 * PortRegistry::current(), so each holds an Engine::Scope around its use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon::engine {
namespace {

struct Clock {
    static constexpr const char* kPortName = "Clock";
    virtual ~Clock() = default;
    virtual int now() const = 0;
};

struct Bell {
    static constexpr const char* kPortName = "Bell";
    virtual ~Bell() = default;
};

struct FixedClock : Clock {
    explicit FixedClock(int value) : value(value) {}
    int now() const override { return value; }
    int value;
};

Engine& open(const std::string& key) {
    return Application::instance()->createEngine({.key = key});
}

TEST(PortRegistry, EachWindowHoldsItsOwnPorts) {
    Engine& a = open("main");
    Engine& b = open("chart2");
    {
        Engine::Scope scope(a);
        PortRegistry::current().install<Clock>(std::make_shared<FixedClock>(1));
    }
    {
        Engine::Scope scope(b);
        // The clock installed under a must not show here, even though both engines live in the
        // same process.
        EXPECT_EQ(PortRegistry::current().find<Clock>(), nullptr);
        PortRegistry::current().install<Clock>(std::make_shared<FixedClock>(2));
        EXPECT_EQ(port<Clock>()->now(), 2);
    }
    Engine::Scope scope(a);
    EXPECT_EQ(port<Clock>()->now(), 1);
    a.close();
    b.close();
}

TEST(PortRegistry, ListsTheExpectedPortsThatAreNotInstalled) {
    Engine& a = open("main");
    Engine::Scope scope(a);
    PortRegistry& ports = PortRegistry::current();
    ports.expect<Clock>();
    ports.expect<Bell>();
    // Expected as Clock then Bell, yet listed by name in alphabetical order.
    EXPECT_EQ(ports.missing(), (std::vector<std::string>{"Bell", "Clock"}));
    ports.install<Clock>(std::make_shared<FixedClock>(3));
    EXPECT_EQ(ports.missing(), std::vector<std::string>{"Bell"});
    EXPECT_EQ(ports.installedNames(), std::vector<std::string>{"Clock"});
    // A port without an owner yet is skipped, not fatal.
    EXPECT_EQ(ports.optional<Bell>(), nullptr);
    a.close();
}

TEST(PortRegistryDeathTest, ARequiredPortThatIsAbsentStopsADebugBuild) {
    // The threadsafe style starts the test program anew for the dying statement instead of only
    // forking, which matters in a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine& a = open("main");
    Engine::Scope scope(a);
    // With NDEBUG the statement just runs and no death is expected, so the code after it must work
    // either way.
    EXPECT_DEBUG_DEATH(port<Bell>(), "Bell");
    a.close();
}

}  // namespace
}  // namespace quillon::engine
