#include "app/generated/l10n/language_switch.h"

#include "app/NetModule/events/notify_center.h"
#include "app/generated/intl/messages_all.h"

namespace quillon::intl {

engine::Future<S> applyLanguage(int languageValue) {
    const auto locales = supportedLocales();
    if (languageValue < 0 || languageValue >= int(locales.size())) {
        IntlState::GetInstance().reportOnce(
            "language:" + std::to_string(languageValue),
            "language setting " + std::to_string(languageValue) + " is not 0, 1 or 2; ignored");
        return engine::Future<S>::ready(S());
    }
    engine::Engine* window = engine::Engine::current();
    return S::load(locales[std::size_t(languageValue)]).map([window](const S& accessor) {
        if (window) {
            engine::Engine::Scope scope(*window);
            post(topics::kSetLanguage);
        }
        return accessor;
    });
}

}  // namespace quillon::intl
