#include <gtest/gtest.h>

#include "runner/command_line.h"

namespace quillon::runner {
namespace {

TEST(StartWindow, FollowsTheFirstArgument) {
    struct Case {
        std::vector<std::string> arguments;
        std::string key;
        int index;
    } cases[] = {
        {{}, "main", 0},
        {{"-force"}, "main", 0},
        {{"-minQuote"}, "minQuote", 0},
        {{R"({"key":"chart3","index":3,"token":"t"})"}, "chart3", 3},
        {{R"({"key":"trade","index":5})", "-force"}, "trade", 5},
        // A broken descriptor opens the main window rather than nothing.
        {{"{not json"}, "main", 0},
        {{R"({"key":7,"index":1})"}, "main", 0},
        {{R"({"key":"chart2"})"}, "main", 0},
    };
    for (const auto& c : cases) {
        const auto w = startWindowFrom(c.arguments);
        EXPECT_EQ(w.key, c.key) << (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(w.index, c.index) << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

}  // namespace
}  // namespace quillon::runner
