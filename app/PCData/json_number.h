#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace quillon {

// A JSON number of a service reply as a 64-bit integer: an integer within range as it is, a
// finite double within range without its fraction; none for anything else (a double such as
// 1e300 or an unsigned integer past the signed range has no 64-bit value).
template <class Json>
std::optional<std::int64_t> jsonInteger(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.template get<std::int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    const double number = std::trunc(value.template get<double>());
    // 2^63 is exact as a double; every double below it and at or above -2^63 converts.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

}  // namespace quillon
