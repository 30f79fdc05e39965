#pragma once

// What the trading code shows a user, read in each language of the window (0 English,
// 1 Simplified Chinese, 2 Traditional Chinese): the stored Simplified text in Simplified Chinese,
// and in the other two a text of their own with no character of another script.
#include <gtest/gtest.h>

#include <string>

#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::trading_test {

// Loads each language into the current window in turn and runs `body(language, check)`; the
// window reads Simplified Chinese again afterwards.
template <class Body>
void inEveryLanguage(Body body) {
    const auto load = [](int language) {
        S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
    };
    for (const int language : {1, 0, 2}) {
        load(language);
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        body(language, check);
    }
    load(1);
}

inline void expectShownIn(const intl::ScreenLanguageCheck& check, int language,
                          const std::string& shown, const std::string& simplified) {
    if (language == 1) {
        EXPECT_EQ(shown, simplified);
        return;
    }
    EXPECT_NE(shown, simplified);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(check.foreign(QString::fromStdString(shown)), "");
}

}  // namespace quillon::trading_test
