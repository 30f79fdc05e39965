#pragma once

#include <span>
#include <vector>

#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon {

// What the root view registers for the interface's texts: which locales they exist for and how
// one is loaded.
class AppLocalizationDelegate {
  public:
    // Any English or Chinese locale: only the language code is compared.
    static bool isSupported(const intl::LocaleId& locale);
    static engine::Future<S> load(const intl::LocaleId& locale) { return S::load(locale); }
    static bool shouldReload() { return false; }

    // The supported locale for the user's preferred ones, taken in order: for the first one of
    // a supported language, that locale itself or else the first supported locale of its
    // language; when no language matches, one of the same country; else English.
    static intl::LocaleId resolve(std::span<const intl::LocaleId> preferred);
    // The system's preferred locales, most preferred first.
    static std::vector<intl::LocaleId> systemLocales();

    // The root view's part: marks the current window as localised (S::of answers for it) and
    // loads the locale resolved from the system's preferences, which stays current until the
    // stored language setting is applied.
    static engine::Future<S> install(std::span<const intl::LocaleId> preferred);
};

}  // namespace quillon
