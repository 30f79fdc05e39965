#pragma once

#include <span>
#include <string>

namespace quillon::intl {

// A locale as the interface knows it: a language code and a country code that may be empty.
struct LocaleId {
    std::string languageCode;
    std::string countryCode;

    // "en", "zh_CN": the language, and "_" with the country when there is one.
    std::string toString() const {
        return countryCode.empty() ? languageCode : languageCode + "_" + countryCode;
    }
    bool operator==(const LocaleId&) const = default;
};

// The supported locales in the order of the language setting: 0 English, 1 Simplified Chinese,
// 2 Traditional Chinese.
std::span<const LocaleId> supportedLocales();

// Deprecated codes replaced by their current forms (iw → he, BU → MM, ...).
std::string currentLanguageCode(const std::string& code);
std::string currentCountryCode(const std::string& code);

}  // namespace quillon::intl
