#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/generated/intl/messages_all.h"

namespace quillon::intl {
namespace {

TEST(LocaleNamesTest, CanonicalAndShortForms) {
    struct Case {
        const char* name;
        const char* canonical;
        const char* shortForm;
    };
    for (const Case& c : std::vector<Case>{{"C", "en_ISO", "C"},
                                           {"en", "en", "en"},
                                           {"zh-cn", "zh_CN", "zh"},
                                           {"zh_tw", "zh_TW", "zh"},
                                           {"en_US", "en_US", "en"},
                                           {"ZH_HK", "ZH_HK", "zh"},
                                           {"zh-Hant", "zh_Hant", "zh"},
                                           {"sr_Latn_RS", "sr_Latn_RS", "sr"},
                                           {"english", "english", "en"},
                                           {"x", "x", "x"}}) {
        EXPECT_EQ(canonicalizedLocale(c.name), c.canonical) << c.name;
        EXPECT_EQ(shortLocale(c.name), c.shortForm) << c.name;
    }
}

TEST(LocaleNamesTest, VerificationTriesNameCanonicalShortThenFallback) {
    const std::set<std::string> known{"en", "zh_CN", "zh_TW"};
    const auto test = [&](const std::string& n) { return known.count(n) != 0; };
    struct Case {
        const char* name;
        std::optional<std::string> verified;
    };
    for (const Case& c : std::vector<Case>{{"zh_CN", "zh_CN"},
                                           {"zh-tw", "zh_TW"},
                                           {"en_US", "en"},
                                           {"EN_GB", "en"},
                                           {"zh_HK", std::nullopt},
                                           {"zh", std::nullopt},
                                           {"ja", std::nullopt}}) {
        EXPECT_EQ(verifiedLocale(c.name, test), c.verified) << c.name;
    }
    const auto withFallback = [](const std::string& n) { return n == "fallback"; };
    EXPECT_EQ(verifiedLocale("ja", withFallback), "fallback");
}

}  // namespace
}  // namespace quillon::intl
