#include <gtest/gtest.h>

#include <QWidget>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/generated/intl/messages_all.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/app_localization_delegate.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using intl::IntlState;
using intl::LocaleId;

const LocaleId kEnglish{"en", ""};
const LocaleId kSimplified{"zh", "CN"};
const LocaleId kTraditional{"zh", "TW"};

class AccessorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "l10n-a"});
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
    static IntlState& state() { return IntlState::GetInstance(); }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::vector<std::string> log_;
};

TEST_F(AccessorTest, BeforeAnyLoadEveryGetterGivesItsEnglishText) {
    const S s;
    EXPECT_EQ(s.noData(), "No data.");
    EXPECT_EQ(s.language(), "English");
    EXPECT_EQ(s.nil(), "");
    // Keys that every table holds still read as English.
    EXPECT_EQ(s.profitNull(), "Loss gain price, cannot be blank");
    EXPECT_FALSE(state().initialised());
}

TEST_F(AccessorTest, SwitchingLanguagesChangesEveryGetterAndBuildsEachTableOnce) {
    const S s;
    load(kSimplified);
    EXPECT_EQ(s.noData(), "暂无数据");
    EXPECT_EQ(s.language(), "简体中文");
    load(kTraditional);
    EXPECT_EQ(s.language(), "繁體中文");
    EXPECT_EQ(s.TThostFtdcOffsetFlagType_0(), "開倉");
    load(kEnglish);
    EXPECT_EQ(s.language(), "English");
    EXPECT_EQ(s.riliJinYin(), "riliJinYin");
    const int builds = state().catalogueBuilds();
    load(kTraditional);
    load(kSimplified);
    EXPECT_EQ(state().catalogueBuilds(), builds);
    EXPECT_EQ(s.language(), "简体中文");

    // Every getter of the Traditional table answers that table's text.
    load(kTraditional);
    const intl::MessageLookup* tw = intl::_findExact("zh_TW");
    for (const auto& [key, text] : tw->messages()) {
        ASSERT_EQ(s.lookup(key, "default"), text) << key;
    }
}

TEST_F(AccessorTest, AGetterFallsBackToEnglishWhereTheCurrentTableLacksTheKey) {
    const S s;
    load(kTraditional);
    EXPECT_EQ(s.profitNull(), "Loss gain price, cannot be blank");
    load(kSimplified);
    EXPECT_EQ(s.nTransactionTitle_10(), "Simulate position");
    load(kEnglish);
    EXPECT_EQ(s.nTransactionTitle_10(), "Simulate position");
}

TEST_F(AccessorTest, ReadsByNameShowEnglishInsteadOfNullAndLogEachMissingKeyOnce) {
    std::vector<std::string> lines;
    state().setLogSink([&](const std::string& line) { lines.push_back(line); });
    const S s;
    // Before any load the by-name read shows the English text.
    EXPECT_EQ(s.messageByName("noData"), "No data.");
    load(kTraditional);
    EXPECT_EQ(s.messageByName("Week_7"), "日");
    EXPECT_EQ(s.messageByName("atrInfo"), s.atrInfo());
    EXPECT_EQ(s.messageByName("atrInfo"), s.atrInfo());
    load(kSimplified);
    EXPECT_EQ(s.messageByName("riliWeek_7"), "周日");
    EXPECT_EQ(s.messageByName("country6"), "香港");
    EXPECT_EQ(s.messageByName("TThostFtdcOrderStatusType_a"), "未知");
    EXPECT_EQ(s.messageByName("TThostFtdcOrderPriceTypeType_G"), "五档价");
    EXPECT_EQ(s.messageByName("nTransactionTitle_10"), "Simulate position");
    EXPECT_EQ(s.messageByName("graphical6"), s.messageByName("graphical32"));
    EXPECT_EQ(s.messageByName("graphical6"), "平行通道");
    // Keys that no table holds: code characters are case-sensitive, and a code without a member.
    for (const char* key :
         {"TThostFtdcOrderStatusType_A", "TThostFtdcOrderStatusType_6", "country7", "noSuchKey"}) {
        EXPECT_EQ(s.messageByName(key), "null") << key;
    }
    EXPECT_EQ(s.messageByName("noSuchKey"), "null");
    // One line per key: noData before the load, atrInfo, nTransactionTitle_10, four absent keys.
    EXPECT_EQ(lines.size(), 7u);
    EXPECT_NE(lines.at(1).find("atrInfo"), std::string::npos);
}

TEST_F(AccessorTest, LocaleNamesResolveThroughTheirCanonicalAndShortForms) {
    const S s;
    load(kEnglish);
    // The current name "en_US" finds the table registered as "en" through its short form.
    load({"en", "US"});
    EXPECT_EQ(state().currentLocale(), "en_US");
    EXPECT_EQ(s.language(), "English");
    EXPECT_EQ(s.messageByName("language"), "English");

    // A hyphenated lower-case name registers the Traditional table under "zh_TW".
    bool found = false;
    intl::initializeMessages("zh-tw").then(
        [&](const engine::Result<bool>& r) { found = r.value(); });
    EXPECT_TRUE(found);
    EXPECT_TRUE(state().isRegistered("zh_TW"));

    // "zh" alone and "zh_HK" match no table: the name becomes current and texts show defaults.
    load({"zh", ""});
    EXPECT_EQ(state().currentLocale(), "zh");
    EXPECT_EQ(s.noData(), "No data.");
    load({"zh", "HK"});
    EXPECT_EQ(s.noData(), "No data.");
    EXPECT_EQ(s.lookup("noData", "default"), "default");
}

TEST_F(AccessorTest, UnknownLocaleIsNotRegisteredAndLeavesDefaults) {
    const S s;
    bool result = true;
    intl::initializeMessages("ja_JP").then(
        [&](const engine::Result<bool>& r) { result = r.value(); });
    EXPECT_FALSE(result);
    EXPECT_FALSE(state().initialised());
    load({"ja", "JP"});
    EXPECT_EQ(s.noData(), "No data.");
}

TEST_F(AccessorTest, EachWindowKeepsItsOwnLanguage) {
    engine::Engine& other = engine::Application::instance()->createEngine({.key = "l10n-b"});
    load(kSimplified);
    const S here(engine_);
    const S there(&other);
    {
        engine::Engine::Scope otherScope(other);
        load(kTraditional);
    }
    EXPECT_EQ(here.language(), "简体中文");
    EXPECT_EQ(there.language(), "繁體中文");
    delete &other;
}

TEST_F(AccessorTest, OfNeedsTheRootViewsLocalisation) {
    QWidget context(&engine_->window());
    EXPECT_FALSE(S::maybeOf(&context).has_value());
    EXPECT_THROW(S::of(&context), std::logic_error);

    const std::vector<LocaleId> preferred{{"zh", "TW"}, {"en", "GB"}};
    AppLocalizationDelegate::install(preferred);
    ASSERT_TRUE(S::maybeOf(&context).has_value());
    EXPECT_EQ(S::of(&context).language(), "繁體中文");
}

TEST_F(AccessorTest, TheLanguageSettingLoadsItsLocaleThenPostsSetLanguage) {
    int posts = 0;
    std::string languageWhenPosted;
    const auto heard =
        NotifyCenter::GetInstance().observeRaw(topics::kSetLanguage, [&](const NotifyData&) {
            ++posts;
            languageWhenPosted = S().language().toStdString();
        });
    intl::applyLanguage(2);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(languageWhenPosted, "繁體中文");
    intl::applyLanguage(0);
    EXPECT_EQ(languageWhenPosted, "English");
    // Not a setting value: nothing changes, nothing is posted.
    intl::applyLanguage(3);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(S().language(), "English");
}

TEST(LocalizationDelegateTest, SupportsEnglishAndChineseByLanguageAndResolvesPreferences) {
    struct Case {
        LocaleId locale;
        bool supported;
    };
    for (const Case& c : std::vector<Case>{{{"en", "GB"}, true},
                                           {{"zh", "HK"}, true},
                                           {{"zh", ""}, true},
                                           {{"ja", ""}, false},
                                           {{"iw", ""}, false}}) {
        EXPECT_EQ(AppLocalizationDelegate::isSupported(c.locale), c.supported)
            << c.locale.toString();
    }
    EXPECT_FALSE(AppLocalizationDelegate::shouldReload());

    struct Resolution {
        std::vector<LocaleId> preferred;
        LocaleId expected;
    };
    for (const Resolution& r : std::vector<Resolution>{{{{"zh", "TW"}}, {"zh", "TW"}},
                                                       {{{"ja", "JP"}, {"zh", "HK"}}, {"zh", "CN"}},
                                                       {{{"en", "US"}, {"zh", "CN"}}, {"en", ""}},
                                                       {{{"fr", "TW"}}, {"zh", "TW"}},
                                                       {{{"de", "DE"}}, {"en", ""}},
                                                       {{}, {"en", ""}}}) {
        EXPECT_EQ(AppLocalizationDelegate::resolve(r.preferred).toString(), r.expected.toString());
    }
}

}  // namespace
}  // namespace quillon
