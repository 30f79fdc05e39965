#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillon::termprobe {

// The collector writes into a buffer of this size.
inline constexpr std::size_t kCollectBufferSize = 555;

// The collector reports its own length; a value outside the buffer must never index it.
constexpr std::size_t clampCollectedLength(std::int32_t length) {
    if (length <= 0) return 0;
    return static_cast<std::size_t>(length) > kCollectBufferSize ? kCollectBufferSize
                                                                 : static_cast<std::size_t>(length);
}

// The first `length` bytes of the buffer, as the channel answers them.
inline std::vector<std::uint8_t> collectedBytes(std::span<const char, kCollectBufferSize> buffer,
                                                std::int32_t length) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(buffer.data());
    return {first, first + clampCollectedLength(length)};
}

}  // namespace quillon::termprobe
