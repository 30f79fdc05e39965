#pragma once

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Decimal texts with '.' whatever the user's locale, which Qt installs as the C library's at
// start (a comma-decimal one would cut "1.25" to 1 in strtod).

// The whole text as a finite number; none for anything else, also the empty text.
inline std::optional<double> parseDecimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The value as it reads with that many decimals.
inline double roundedDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    return parseDecimal(fmt::format("{:.{}f}", value, decimals < 0 ? 0 : decimals)).value_or(value);
}

}  // namespace quillon
