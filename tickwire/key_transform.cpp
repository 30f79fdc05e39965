/*
 * Reads the socket key from a message body and XORs bodies with it, in two ways that give the same
 * bytes. applyKeyTransform walks the key character by character; KeyPattern lays the repeated key
 * out once and then works on 16 bytes at a time. Each call starts again at key position 0, so a
 * body must be passed whole.
 */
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
    // Rounded up to whole copies: a 10-character key gives 265 / 10 = 26 copies and a period of
    // 260 bytes.
    const std::size_t copies = (kPatternMinimum + key.size() - 1) / key.size();
    period_ = copies * key.size();
    pattern_.resize(period_ + kSlack);
    for (std::size_t i = 0; i < pattern_.size(); ++i)
        pattern_[i] = static_cast<std::uint8_t>(key[i % key.size()]);
}

void KeyPattern::apply(std::span<std::uint8_t> bytes) const {
    copy(bytes.data(), bytes);
}

void KeyPattern::copy(std::uint8_t* to, std::span<const std::uint8_t> from) const {
    const std::size_t size = from.size();
    if (period_ == 0) {
        if (size != 0 && to != from.data()) std::memmove(to, from.data(), size);
        return;
    }
    const std::uint8_t* in = from.data();
    const std::uint8_t* pattern = pattern_.data();
    std::size_t i = 0;
    std::size_t phase = 0;
    // Runs of 16 bytes at a time as two words, each run ending where the phase passes the period
    // (the slack lets its last chunk cross the period's end), so no chunk waits on the one
    // before.
    while (size - i >= 16) {
        // With period 260 a run from phase 0 has at most 17 chunks; the last reads pattern bytes
        // 256 to 271, within the 276 held, and phase 272 becomes 12.
        const std::size_t chunks = std::min((size - i) / 16, (period_ - phase + 15) / 16);
        for (std::size_t c = 0; c < chunks; ++c) {
            std::uint64_t body[2];
            std::uint64_t key[2];
            std::memcpy(body, in + i + 16 * c, 16);
            std::memcpy(key, pattern + phase + 16 * c, 16);
            body[0] ^= key[0];
            body[1] ^= key[1];
            std::memcpy(to + i + 16 * c, body, 16);
        }
        i += 16 * chunks;
        phase += 16 * chunks;
        if (phase >= period_) phase -= period_;
    }
    // Fewer than 16 bytes remain and the phase is below the period, so the slack covers them
    // without a wrap.
    for (; i < size; ++i, ++phase)
        to[i] = static_cast<std::uint8_t>(in[i] ^ pattern[phase]);
}

}  // namespace tickwire
