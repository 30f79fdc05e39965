#pragma once

// The looks a screen's language walk goes through: both skins, English and Traditional Chinese,
// at 100 % and 150 %. A test builds the screen under each look and walks it with the
// `ScreenLanguageCheck` of the look's language.
#include <optional>
#include <string>
#include <vector>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n/language_switch.h"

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

// Puts a look in force, with the window's scope open, until it goes (the scope open again); then
// the scale is the one before and the skin and the language are those `restore` names.
class ScreenLookScope {
  public:
    explicit ScreenLookScope(const ScreenLook& look, int restoreSkin = 1, int restoreLanguage = 1)
        : restoreSkin_(restoreSkin), restoreLanguage_(restoreLanguage) {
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

  private:
    int restoreSkin_;
    int restoreLanguage_;
    std::optional<GlobalStartup::ScopedScale> scale_;
};

}  // namespace quillon::testing
