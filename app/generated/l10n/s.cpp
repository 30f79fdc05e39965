// The accessor's own members; its getters are generated beside it.
#include <stdexcept>

#include "app/generated/intl/messages_all.h"
#include "app/generated/l10n.h"

namespace quillon {

using intl::IntlState;

std::optional<S> S::maybeOf(const QObject* context) {
    engine::Engine* window = context ? engine::Engine::of(context) : engine::Engine::current();
    if (!window) return std::nullopt;
    if (!window->singleton<IntlState>().hasScope()) return std::nullopt;
    return S(window);
}

S S::of(const QObject* context) {
    if (auto accessor = maybeOf(context)) return *accessor;
    throw std::logic_error("S::of: the window of this context has no localisation set up");
}

engine::Future<S> S::load(const intl::LocaleId& locale) {
    const std::string country = intl::currentCountryCode(locale.countryCode);
    const std::string language = intl::currentLanguageCode(locale.languageCode);
    const std::string name =
        intl::canonicalizedLocale(country.empty() ? language : language + "_" + country);
    engine::Engine* window = engine::Engine::current();
    return intl::initializeMessages(name).map([name, window](const bool&) {
        std::optional<engine::Engine::Scope> scope;
        if (window) scope.emplace(*window);
        // Also when no table was found: the name becomes current and texts show defaults.
        if (window) IntlState::GetInstance().setCurrentLocale(name);
        return S(window);
    });
}

}  // namespace quillon
