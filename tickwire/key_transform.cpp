#include "tickwire/key_transform.h"

namespace tickwire {

std::optional<std::uint32_t> keyValueFromMessage(std::span<const std::uint8_t> body) {
    if (body.size() < 4) return std::nullopt;
    return std::uint32_t{body[0]} | (std::uint32_t{body[1]} << 8) | (std::uint32_t{body[2]} << 16) |
           (std::uint32_t{body[3]} << 24);
}

std::string socketKeyText(std::uint32_t value) {
    return std::to_string(value);
}

void applyKeyTransform(std::span<std::uint8_t> bytes, std::string_view key) {
    if (key.empty()) return;
    std::size_t k = 0;
    for (auto& byte : bytes) {
        byte ^= static_cast<std::uint8_t>(key[k]);
        if (++k == key.size()) k = 0;
    }
}

}  // namespace tickwire
