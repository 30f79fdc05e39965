#pragma once

// The looks a screen's language walk goes through: both skins, English and Traditional Chinese,
// at 100 % and 150 %. A test builds the screen under each look and walks it with the look's
// `ScreenLanguageCheck`.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::testing {

struct ScreenLook {
    int skin;      // 0 day, 1 night
    int language;  // as the setting numbers it
    double scale;

    std::string name() const {
        return std::string(skin == 0 ? "day" : "night") + (language == 0 ? " en" : " zh_TW") +
               (scale == 1.0 ? " 100%" : " 150%");
    }
};

inline std::vector<ScreenLook> everyScreenLook() {
    std::vector<ScreenLook> looks;
    for (const int skin : {0, 1})
        for (const int language : {0, 2})
            for (const double scale : {1.0, 1.5})
                looks.push_back({skin, language, scale});
    return looks;
}

// The three languages at 100 % and 150 %: for a screen's geometry, which the skin does not change.
struct LanguageScale {
    int language;  // as the setting numbers it
    double scale;
};

inline std::vector<LanguageScale> everyLanguageAndScale() {
    std::vector<LanguageScale> looks;
    for (const int language : {0, 1, 2})
        for (const double scale : {1.0, 1.5})
            looks.push_back({language, scale});
    return looks;
}

// Puts a look in force, with the window's scope open, until it goes (the scope open again); then
// the scale is the one before and the skin and the language are those `restore` names. The
// test's failures meanwhile name the look.
class ScreenLookScope {
  public:
    explicit ScreenLookScope(const ScreenLook& look, int restoreSkin = 1, int restoreLanguage = 1)
        : trace_(__FILE__, __LINE__, look.name()),
          restoreSkin_(restoreSkin),
          restoreLanguage_(restoreLanguage),
          check_(look.language) {
        SkinMgr::setSkinIndex(look.skin);
        intl::applyLanguage(look.language);
        scale_.emplace(look.scale);
    }
    ~ScreenLookScope() {
        scale_.reset();
        SkinMgr::setSkinIndex(restoreSkin_);
        intl::applyLanguage(restoreLanguage_);
    }
    ScreenLookScope(const ScreenLookScope&) = delete;
    ScreenLookScope& operator=(const ScreenLookScope&) = delete;

    // The walk of the look's language; not ready when the script data is missing.
    intl::ScreenLanguageCheck& check() { return check_; }

  private:
    ::testing::ScopedTrace trace_;
    int restoreSkin_;
    int restoreLanguage_;
    intl::ScreenLanguageCheck check_;
    std::optional<GlobalStartup::ScopedScale> scale_;
};

}  // namespace quillon::testing
