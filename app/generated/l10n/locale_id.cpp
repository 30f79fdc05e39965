#include "app/generated/l10n/locale_id.h"

#include <array>
#include <string_view>
#include <utility>

namespace quillon::intl {
namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

constexpr std::array<Replacement, 5> kLanguages{
    {{"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}}};
constexpr std::array<Replacement, 6> kCountries{
    {{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}}};

template <std::size_t N>
std::string replaced(const std::array<Replacement, N>& table, const std::string& code) {
    for (const auto& [from, to] : table) {
        if (code == from) return std::string(to);
    }
    return code;
}

}  // namespace

std::span<const LocaleId> supportedLocales() {
    static const std::array<LocaleId, 3> locales{LocaleId{"en", ""}, LocaleId{"zh", "CN"},
                                                 LocaleId{"zh", "TW"}};
    return locales;
}

std::string currentLanguageCode(const std::string& code) {
    return replaced(kLanguages, code);
}
std::string currentCountryCode(const std::string& code) {
    return replaced(kCountries, code);
}

}  // namespace quillon::intl
