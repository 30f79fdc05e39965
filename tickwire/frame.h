#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tickwire {

// A frame is a 16-bit big-endian total length (counting its own two bytes) and a body.
inline constexpr std::size_t kFrameHeaderSize = 2;
inline constexpr std::size_t kMinFrameLength = 2;
inline constexpr std::size_t kMaxFrameLength = 32000;
inline constexpr std::size_t kMaxBodyLength = kMaxFrameLength - kFrameHeaderSize;

// The heartbeat: an empty body.
inline constexpr std::array<std::uint8_t, 2> kEmptyFrame{0x00, 0x02};

// Appends the frame of `body` to `out`; false (and nothing appended) when the body is too long.
bool encodeFrame(std::span<const std::uint8_t> body, std::vector<std::uint8_t>& out);

// Splits a byte stream into bodies. Holds at most one frame, so no allocation per body.
class FrameUnpacker {
  public:
    enum class Result { Ok, BadLength };

    // Calls `onBody(std::span<std::uint8_t>)` for every complete body (empty for a heartbeat);
    // the span may be changed in place and is valid only during the call. Stops at the first
    // length outside 2..32000; the unpacker must then be reset.
    template <typename OnBody>
    Result feed(std::span<const std::uint8_t> bytes, OnBody&& onBody);

    void reset() { filled_ = 0; }
    std::size_t buffered() const { return filled_; }

  private:
    std::size_t frameLength() const { return (std::size_t{buffer_[0]} << 8) | buffer_[1]; }

    std::array<std::uint8_t, kMaxFrameLength> buffer_{};
    std::size_t filled_ = 0;
};

template <typename OnBody>
FrameUnpacker::Result FrameUnpacker::feed(std::span<const std::uint8_t> bytes, OnBody&& onBody) {
    while (!bytes.empty()) {
        if (filled_ < kFrameHeaderSize) {
            buffer_[filled_++] = bytes.front();
            bytes = bytes.subspan(1);
            if (filled_ < kFrameHeaderSize) continue;
            const std::size_t length = frameLength();
            if (length < kMinFrameLength || length > kMaxFrameLength) return Result::BadLength;
        } else {
            const std::size_t take = std::min(frameLength() - filled_, bytes.size());
            std::copy_n(bytes.begin(), take,
                        buffer_.begin() + static_cast<std::ptrdiff_t>(filled_));
            filled_ += take;
            bytes = bytes.subspan(take);
        }
        if (filled_ == frameLength()) {
            onBody(std::span<std::uint8_t>(buffer_.data() + kFrameHeaderSize,
                                           filled_ - kFrameHeaderSize));
            filled_ = 0;
        }
    }
    return Result::Ok;
}

}  // namespace tickwire
