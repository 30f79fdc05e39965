#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace quillon::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// "01 02 0A": byte lists compare readably in failure messages.
inline std::string hex(std::span<const std::uint8_t> bytes) {
    return fmt::format("{:02X}", fmt::join(bytes, " "));
}

// Code points, so that a wrong character is visible in a failure message.
inline std::string codePoints(const QString& text) {
    std::vector<std::string> parts;
    for (QChar c : text)
        parts.push_back(fmt::format("U+{:04X}", static_cast<unsigned>(c.unicode())));
    return fmt::format("{}", fmt::join(parts, " "));
}

}  // namespace quillon::testing
