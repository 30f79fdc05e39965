#pragma once

// The looks a chart screen is read in for its language: English and Traditional Chinese, each
// at 100 % and 150 % in the day and the night skin. The screen is built inside each look, as a
// window builds it after a switch, and read with the check of the look's language.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {

struct WindowLook {
    int language = 1;  // as the setting numbers it: 0 English, 1 Simplified, 2 Traditional
    double scale = 1;
    int skin = 0;  // 0 day, 1 night
};

using LookReader = std::function<void(const WindowLook&, intl::ScreenLanguageCheck&)>;

// Calls `read` once per look with the look in force; `settle` runs the window's events after a
// switch. Simplified Chinese in the day skin comes back at the end.
inline void forEachWindowLook(const std::function<void()>& settle, const LookReader& read) {
    for (const int language : {0, 2}) {
        for (const double scale : {1.0, 1.5}) {
            for (const int skin : {0, 1}) {
                const WindowLook look{language, scale, skin};
                SCOPED_TRACE("language " + std::to_string(language) + " at " +
                             std::to_string(scale) + " in skin " + std::to_string(skin));
                SkinMgr::setSkinIndex(skin);
                intl::applyLanguage(language);
                settle();
                intl::ScreenLanguageCheck check(language);
                ASSERT_TRUE(check.ready());
                const GlobalStartup::ScopedScale scoped(scale);
                read(look, check);
            }
        }
    }
    SkinMgr::setSkinIndex(0);
    intl::applyLanguage(1);
    settle();
}

// The same for a test that keeps `window` current through `scope`: the scope is closed while
// the events run, as the application runs them.
inline void forEachWindowLook(std::optional<engine::Engine::Scope>& scope, engine::Engine& window,
                              const LookReader& read) {
    forEachWindowLook(
        [&] {
            scope.reset();
            engine::testing::drainEvents();
            scope.emplace(window);
        },
        read);
}

}  // namespace quillon::testing
