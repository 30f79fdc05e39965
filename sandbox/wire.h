#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The gateway's side of the frame and transform, written apart from the client library's so that
// loopback tests check one against the other.
namespace quillon::sandbox {

inline constexpr std::size_t kMaxFrame = 32000;

inline std::vector<std::uint8_t> frameBody(std::span<const std::uint8_t> body) {
    const std::size_t total = body.size() + 2;
    std::vector<std::uint8_t> frame(total);
    frame[0] = static_cast<std::uint8_t>(total >> 8);
    frame[1] = static_cast<std::uint8_t>(total);
    std::copy(body.begin(), body.end(), frame.begin() + 2);
    return frame;
}

inline void xorWithKey(std::span<std::uint8_t> bytes, const std::string& key) {
    if (key.empty()) return;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<std::uint8_t>(key[i % key.size()]);
}

inline std::vector<std::uint8_t> keyMessage(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline std::uint16_t opcodeOf(std::span<const std::uint8_t> body) {
    if (body.size() < 2) return 0;
    return static_cast<std::uint16_t>(body[0] | (body[1] << 8));
}

}  // namespace quillon::sandbox
