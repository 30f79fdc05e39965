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
    // The same, but a frame that lies whole inside `bytes` is handed out where it lies (and may
    // be changed there); only frames split across reads pass through the unpacker's buffer.
    template <typename OnBody>
    Result feedInPlace(std::span<std::uint8_t> bytes, OnBody&& onBody);

    void reset() { filled_ = 0; }
    std::size_t buffered() const { return filled_; }

  private:
    static std::size_t lengthAt(const std::uint8_t* header) {
        return (std::size_t{header[0]} << 8) | header[1];
    }
    static bool lengthOk(std::size_t length) {
        return length >= kMinFrameLength && length <= kMaxFrameLength;
    }
    std::size_t frameLength() const { return lengthAt(buffer_.data()); }
    // Moves the next header byte or the next run of body bytes into the buffer, handing out the
    // body once the frame is whole.
    template <typename OnBody>
    Result bufferStep(std::span<const std::uint8_t>& bytes, OnBody& onBody);

    std::array<std::uint8_t, kMaxFrameLength> buffer_{};
    std::size_t filled_ = 0;
};

template <typename OnBody>
FrameUnpacker::Result FrameUnpacker::bufferStep(std::span<const std::uint8_t>& bytes,
                                                OnBody& onBody) {
    if (filled_ < kFrameHeaderSize) {
        buffer_[filled_++] = bytes.front();
        bytes = bytes.subspan(1);
        if (filled_ < kFrameHeaderSize) return Result::Ok;
        if (!lengthOk(frameLength())) return Result::BadLength;
    } else {
        const std::size_t take = std::min(frameLength() - filled_, bytes.size());
        std::copy_n(bytes.begin(), take, buffer_.begin() + static_cast<std::ptrdiff_t>(filled_));
        filled_ += take;
        bytes = bytes.subspan(take);
    }
    if (filled_ == frameLength()) {
        onBody(
            std::span<std::uint8_t>(buffer_.data() + kFrameHeaderSize, filled_ - kFrameHeaderSize));
        filled_ = 0;
    }
    return Result::Ok;
}

template <typename OnBody>
FrameUnpacker::Result FrameUnpacker::feed(std::span<const std::uint8_t> bytes, OnBody&& onBody) {
    while (!bytes.empty()) {
        if (bufferStep(bytes, onBody) == Result::BadLength) return Result::BadLength;
    }
    return Result::Ok;
}

template <typename OnBody>
FrameUnpacker::Result FrameUnpacker::feedInPlace(std::span<std::uint8_t> bytes, OnBody&& onBody) {
    while (!bytes.empty()) {
        if (filled_ == 0 && bytes.size() >= kFrameHeaderSize) {
            const std::size_t length = lengthAt(bytes.data());
            if (!lengthOk(length)) return Result::BadLength;
            if (length <= bytes.size()) {
                onBody(bytes.subspan(kFrameHeaderSize, length - kFrameHeaderSize));
                bytes = bytes.subspan(length);
                continue;
            }
        }
        std::span<const std::uint8_t> rest(bytes);
        if (bufferStep(rest, onBody) == Result::BadLength) return Result::BadLength;
        bytes = bytes.last(rest.size());
    }
    return Result::Ok;
}

}  // namespace tickwire
