#include "app/generated/l10n/app_localization_delegate.h"

#include <QLocale>
#include <QStringList>

#include "app/generated/intl/messages_all.h"

namespace quillon {

using intl::LocaleId;

bool AppLocalizationDelegate::isSupported(const LocaleId& locale) {
    const std::string language = intl::currentLanguageCode(locale.languageCode);
    for (const LocaleId& supported : intl::supportedLocales()) {
        if (intl::currentLanguageCode(supported.languageCode) == language) return true;
    }
    return false;
}

LocaleId AppLocalizationDelegate::resolve(std::span<const LocaleId> preferred) {
    const auto supported = intl::supportedLocales();
    for (const LocaleId& wanted : preferred) {
        for (const LocaleId& s : supported) {
            if (s == wanted) return s;
        }
        for (const LocaleId& s : supported) {
            if (s.languageCode == wanted.languageCode) return s;
        }
    }
    for (const LocaleId& wanted : preferred) {
        for (const LocaleId& s : supported) {
            if (!wanted.countryCode.empty() && s.countryCode == wanted.countryCode) return s;
        }
    }
    return supported.front();
}

std::vector<LocaleId> AppLocalizationDelegate::systemLocales() {
    std::vector<LocaleId> locales;
    for (const QString& tag : QLocale::system().uiLanguages()) {
        const QStringList parts = tag.split(QLatin1Char('-'));
        if (parts.isEmpty() || parts.front().isEmpty()) continue;
        LocaleId locale{parts.front().toLower().toStdString(), ""};
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts[i].size() == 2) locale.countryCode = parts[i].toUpper().toStdString();
        }
        locales.push_back(std::move(locale));
    }
    return locales;
}

engine::Future<S> AppLocalizationDelegate::install(std::span<const LocaleId> preferred) {
    intl::IntlState::GetInstance().installScope();
    return load(resolve(preferred));
}

}  // namespace quillon
