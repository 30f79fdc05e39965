#include "app/generated/l10n/amount_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "app/generated/intl/messages_all.h"
#include "app/generated/l10n.h"

namespace quillon {

std::string shownAmount(const std::string& text, AmountDigits form) {
    constexpr std::string_view kWan = "万";
    constexpr std::string_view kYi = "亿";
    const std::string_view all(text);
    const bool wan = all.ends_with(kWan);
    if (!wan && !all.ends_with(kYi)) return text;
    const std::string_view digits = all.substr(0, all.size() - (wan ? kWan : kYi).size());
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return text;
    if (!intl::IntlState::GetInstance().currentLocale().starts_with("en"))
        return std::string(digits) + (wan ? S().strWan() : S().strYi()).toStdString();
    const double amount = value * (wan ? 1e4 : 1e8);
    const double size = std::abs(amount);
    const auto write = [form](double q, char unit) {
        if (form == AmountDigits::two) return fmt::format("{:.2f}{}", q, unit);
        return q >= 10 ? fmt::format("{}{}", static_cast<long long>(std::trunc(q)), unit)
                       : fmt::format("{:.1f}{}", q, unit);
    };
    if (size < 1e6) return write(amount / 1e3, 'K');
    if (size < 1e9) return write(amount / 1e6, 'M');
    return write(amount / 1e9, 'B');
}

}  // namespace quillon
