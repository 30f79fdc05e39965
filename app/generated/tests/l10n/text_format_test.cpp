/*
 * Checks how texts with printf directives are filled, both when the arguments fit and when they do
 * not. The first test expects tryFormatText to give the filled text; the second expects it to give
 * no value, and formatText to fall back to the raw text with a log line. The second test makes a
 * window current and sets a log sink before it formats anything, so that it can count the lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/generated/intl/messages_all.h"
#include "app/generated/l10n/text_format.h"
#include "engine/core/application.h"

namespace quillon::intl {
namespace {

TEST(TextFormatTest, FillsDirectivesInOrder) {
    struct Case {
        QString text;
        std::vector<TextArg> args;
        QString expected;
    };
    // Conversions that are allowed stand beside the plain ones: a whole number fits "%.2f" (7
    // gives "7.00"), and "%s" takes numbers (2.5 gives "2.5").
    const std::vector<Case> cases{
        {"共搜索%d个“%s”相关结果", {12, "铜"}, "共搜索12个“铜”相关结果"},
        {"看多%d%%,看空%d%%\n多空", {60, 40}, "看多60%,看空40%\n多空"},
        {"交易总资金：%.2f", {1234.5}, "交易总资金：1234.50"},
        {"交易总资金：%.2f", {7}, "交易总资金：7.00"},
        {"%g", {0.125}, "0.125"},
        {"%g", {1e20}, "1e+20"},
        {"%s时间 %s", {"北京", "2026-12-15 09:30"}, "北京时间 2026-12-15 09:30"},
        {"更新了 %s 条快讯", {3}, "更新了 3 条快讯"},
        {"%s", {2.5}, "2.5"},
        {"100%%", {}, "100%"},
        {"no directives", {}, "no directives"},
    };
    for (const Case& c : cases) {
        std::string why;
        // The arguments are passed as a braced list, whose length is fixed in the source, hence
        // one call per count. The default branch passes exactly two, so a case with three needs
        // its own branch.
        const auto filled = [&] {
            switch (c.args.size()) {
                case 0:
                    return tryFormatText(c.text, {}, &why);
                case 1:
                    return tryFormatText(c.text, {c.args[0]}, &why);
                default:
                    return tryFormatText(c.text, {c.args[0], c.args[1]}, &why);
            }
        }();
        // ASSERT, because the next line dereferences the result; why carries the reason into the
        // message.
        ASSERT_TRUE(filled.has_value()) << c.text.toStdString() << ": " << why;
        EXPECT_EQ(*filled, c.expected);
    }
}

TEST(TextFormatTest, MismatchedTextsAreShownRawAndLoggedOnce) {
    struct Case {
        QString text;
        std::vector<TextArg> args;
    };
    const std::vector<Case> cases{
        {"%s  结算单", {}},          // missing argument
        {"最多设置%d个", {"ten"}},   // text for a whole number
        {"%d秒", {1.5}},             // a fraction for a whole number
        {"%.2f", {"x"}},             // text for a number
        {"%S statement", {"2026"}},  // unknown directive
        {"%时提醒我", {5}},          // a percent sign that is no directive
        {"50%", {1}},                // trailing percent sign
        {"%n%n%n%s", {"x"}},         // never reaches a C formatter
        {"音量:%d%%", {1, 2}},       // surplus argument
    };
    engine::Engine& window = engine::Application::instance()->createEngine({.key = "fmt"});
    engine::Engine::Scope scope(window);
    std::vector<std::string> lines;
    IntlState::GetInstance().setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (const Case& c : cases) {
        EXPECT_FALSE(c.args.size() == 1 ? tryFormatText(c.text, {c.args[0]}).has_value()
                     : c.args.size() == 2
                         ? tryFormatText(c.text, {c.args[0], c.args[1]}).has_value()
                         : tryFormatText(c.text, {}).has_value())
            << c.text.toStdString();
    }
    EXPECT_EQ(formatText("%s  结算单", {}), "%s  结算单");
    EXPECT_EQ(formatText("%s  结算单", {}), "%s  结算单");
    EXPECT_EQ(formatText("最多设置%d个", {"ten"}), "最多设置%d个");
    // Three calls of formatText give two lines, as the repeated text is logged once. The sink was
    // already set during the loop above, so the count also shows that tryFormatText logs nothing
    // itself.
    EXPECT_EQ(lines.size(), 2u);
    delete &window;
}

}  // namespace
}  // namespace quillon::intl
