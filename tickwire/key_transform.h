#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tickwire {

// The socket key is the decimal text of the first four bytes of the gateway's first body, read as
// a little-endian uint32. Fewer than four bytes carry no key.
std::optional<std::uint32_t> keyValueFromMessage(std::span<const std::uint8_t> body);
std::string socketKeyText(std::uint32_t value);

// XORs byte i with key character (i mod key length); its own inverse. An empty key leaves the
// bytes alone.
void applyKeyTransform(std::span<std::uint8_t> bytes, std::string_view key);

}  // namespace tickwire
