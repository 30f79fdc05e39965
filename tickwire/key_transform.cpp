#include "tickwire/key_transform.h"

#include <algorithm>
#include <cstring>

namespace tickwire {
namespace {

constexpr std::size_t kPatternMinimum = 256;

}  // namespace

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

KeyPattern::KeyPattern(std::string_view key) {
    if (key.empty()) return;
    const std::size_t copies = (kPatternMinimum + key.size() - 1) / key.size();
    pattern_.reserve(copies * key.size());
    for (std::size_t c = 0; c < copies; ++c)
        pattern_.insert(pattern_.end(), key.begin(), key.end());
}

void KeyPattern::apply(std::span<std::uint8_t> bytes) const {
    const std::size_t period = pattern_.size();
    if (period == 0) return;
    const std::uint8_t* pattern = pattern_.data();
    for (std::size_t done = 0; done < bytes.size(); done += period) {
        std::uint8_t* run = bytes.data() + done;
        const std::size_t length = std::min(period, bytes.size() - done);
        std::size_t i = 0;
        // Sixteen bytes at a time as two words; the copies compile to plain loads and stores.
        for (; i + 16 <= length; i += 16) {
            std::uint64_t body[2];
            std::uint64_t key[2];
            std::memcpy(body, run + i, 16);
            std::memcpy(key, pattern + i, 16);
            body[0] ^= key[0];
            body[1] ^= key[1];
            std::memcpy(run + i, body, 16);
        }
        for (; i < length; ++i)
            run[i] ^= pattern[i];
    }
}

}  // namespace tickwire
