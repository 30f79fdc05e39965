// The terminal's own texts beside the message tables: keys of their own, a text in every
// language, each in its own script, and read in the window's language.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>

#include "app/generated/intl/message_tables.h"
#include "app/generated/intl/messages_all.h"
#include "app/generated/intl/own_tables.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/script_check.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace quillon::intl {
namespace {

std::set<std::string, std::less<>> keysOf(std::span<const std::string_view> slots) {
    std::set<std::string, std::less<>> keys;
    for (std::size_t i = 0; i + 1 < slots.size(); i += 2)
        keys.emplace(slots[i]);
    return keys;
}

TEST(OwnTextsTest, KeysAreNamesInByteOrderTheSameInEveryLanguageAndNoneOfTheMainTables) {
    const auto en = ownSlots_en();
    ASSERT_EQ(en.size(), 2 * Own::kKeyCount);
    const std::regex name("[A-Za-z0-9_]+");
    for (std::size_t i = 0; i < en.size(); i += 2) {
        EXPECT_TRUE(std::regex_match(en[i].begin(), en[i].end(), name)) << en[i];
        if (i >= 2) {
            EXPECT_LT(en[i - 2], en[i]);
        }
    }
    for (auto other : {ownSlots_zh_CN(), ownSlots_zh_TW()}) {
        ASSERT_EQ(other.size(), en.size());
        for (std::size_t i = 0; i < en.size(); i += 2)
            EXPECT_EQ(other[i], en[i]);
    }
    std::set<std::string, std::less<>> main;
    for (auto slots : {messageSlots_en(), messageSlots_zh_CN(), messageSlots_zh_TW()}) {
        const auto keys = keysOf(slots);
        main.insert(keys.begin(), keys.end());
    }
    for (const std::string& key : keysOf(en))
        EXPECT_FALSE(main.contains(key)) << key << " is a key of the message tables";
}

constexpr const char* kOperatorName = "柯维";

// A text per language: English holds no Han character, Simplified no Traditional-only one,
// Traditional no Simplified-only one, and every text holds the English text's directives.
TEST(OwnTextsTest, EveryLanguageHasATextInItsOwnScriptWithTheSameDirectives) {
    const ScriptCheck script;
    ASSERT_TRUE(script.ready());
    const auto en = ownSlots_en();
    const auto cn = ownSlots_zh_CN();
    const auto tw = ownSlots_zh_TW();
    const std::regex han("[\\xE3-\\xE9][\\x80-\\xBF][\\x80-\\xBF]");
    const std::regex directive("%(%|s|d|g|\\.2f)");
    const auto directives = [&](std::string_view text) {
        std::string found;
        const std::string all(text);
        for (auto it = std::sregex_iterator(all.begin(), all.end(), directive);
             it != std::sregex_iterator(); ++it)
            found += it->str();
        return found;
    };
    for (std::size_t i = 0; i < en.size(); i += 2) {
        const std::string key(en[i]);
        EXPECT_FALSE(en[i + 1].empty() || cn[i + 1].empty() || tw[i + 1].empty()) << key;
        const std::string english(en[i + 1]);
        EXPECT_FALSE(std::regex_search(english, han)) << key << ": " << english;
        EXPECT_EQ(script.traditionalOnly(cn[i + 1]), "") << key << ": " << cn[i + 1];
        // The operator's registered name is written as operator.json gives it.
        std::string traditional(tw[i + 1]);
        for (auto at = traditional.find(kOperatorName); at != std::string::npos;
             at = traditional.find(kOperatorName))
            traditional.erase(at, std::string_view(kOperatorName).size());
        EXPECT_EQ(script.simplifiedOnly(traditional), "") << key << ": " << tw[i + 1];
        EXPECT_EQ(directives(cn[i + 1]), directives(en[i + 1])) << key;
        EXPECT_EQ(directives(tw[i + 1]), directives(en[i + 1])) << key;
    }
}

class OwnAccessorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "l10n-own"});
        scope_.emplace(*engine_);
    }
    void TearDown() override {
        scope_.reset();
        delete engine_;
    }
    static void load(const LocaleId& locale) {
        bool done = false;
        S::load(locale).then([&](const engine::Result<S>& r) { done = r.ok(); });
        ASSERT_TRUE(done);
    }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(OwnAccessorTest, AGetterReadsTheLanguageOfTheWindowAndEnglishBeforeAnyLoad) {
    const Own own;
    EXPECT_EQ(own.retry(), "Retry");
    struct Case {
        LocaleId locale;
        const char* retry;
        const char* confirm;
    };
    for (const Case& c :
         {Case{{"zh", "CN"}, "重试", "我已确认"}, Case{{"zh", "TW"}, "重試", "我已確認"},
          Case{{"en", ""}, "Retry", "I confirm"}}) {
        load(c.locale);
        EXPECT_EQ(own.retry(), c.retry) << c.locale.toString();
        EXPECT_EQ(own.riskNoticeConfirm(), c.confirm) << c.locale.toString();
    }
}

TEST(OwnAccessorOutsideTest, OutsideAnyWindowAGetterReadsEnglish) {
    EXPECT_EQ(Own().retry(), "Retry");
}

}  // namespace
}  // namespace quillon::intl
