#pragma once

#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/PCData/NetModule/bytes_buffer.h"

namespace quillon {

// A read past the end of the data: the bytes are not what their reader expects.
class ByteReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads numbers and texts from a list of chunks that it holds by reference, straight from their
// bytes. Nearly every body is one chunk, which the reader holds without an allocation of its
// own; only a value that straddles chunks is gathered first.
class ByteDataReader {
  public:
    explicit ByteDataReader(ByteOrder order = ByteOrder::LittleEndian) : order_(order) {}
    // Not copyable: a copy would point into bytes that only the original keeps. A moved-from
    // reader is empty.
    ByteDataReader(const ByteDataReader&) = delete;
    ByteDataReader& operator=(const ByteDataReader&) = delete;
    ByteDataReader(ByteDataReader&& other) noexcept { *this = std::move(other); }
    ByteDataReader& operator=(ByteDataReader&& other) noexcept;

    // A view chunk must outlive the reader; a vector is kept by it.
    void add(ByteChunk bytes);
    void add(std::vector<std::uint8_t> bytes);

    // Bytes consumed since construction.
    int offsetInBytes() const { return totalLength_ - unread(); }
    bool isReadEnd() const { return unread() <= 0; }
    // Bytes left to read.
    int remaining() const { return unread(); }

    // The next n bytes: a view into the chunk when they lie in one, else a joined copy. Every
    // view stays valid while the reader lives (and, for view chunks, while their memory lives).
    // Throws ByteReadError "Not enough bytes to read." and moves nothing when fewer are left.
    std::span<const std::uint8_t> read(int n);

    // Fixed-width reads past the end give 0 and move nothing.
    std::uint8_t readUint8() { return readValue<std::uint8_t>(); }
    std::int8_t readInt8() { return readValue<std::int8_t>(); }
    std::uint16_t readUint16() { return readValue<std::uint16_t>(); }
    std::int16_t readInt16() { return readValue<std::int16_t>(); }
    std::uint32_t readUint32() { return readValue<std::uint32_t>(); }
    std::int32_t readInt32() { return readValue<std::int32_t>(); }
    std::uint64_t readUint64() { return readValue<std::uint64_t>(); }
    std::int64_t readInt64() { return readValue<std::int64_t>(); }
    double readFloat32() { return readValue<float>(); }
    double readFloat64() { return readValue<double>(); }

    // uint16 length, then one character per byte. A length beyond the data throws as read does.
    QString readString();
    // The bytes of readString's text, one per character, as a view like read's; empty for a
    // zero length.
    std::span<const std::uint8_t> readStringBytes();
    // uint16 length, then UTF-8; bytes that are not valid UTF-8 give one character per byte.
    QString readUTFString();
    // The int32 in the last four added bytes; the read position does not move. 0 when fewer
    // than four bytes are unread.
    std::int32_t readDecryptKey() const;

  private:
    int unread() const { return static_cast<int>(end_ - at_) + laterLength_; }
    const ByteChunk& chunk(std::size_t i) const { return i == 0 ? first_ : later_[i - 1]; }
    std::size_t chunkCount() const { return hasFirst_ ? 1 + later_.size() : 0; }
    // Moves to the next chunk; the current one must be used up.
    void nextChunk();
    // Skips used-up and empty chunks while a later one has bytes.
    void skipUsedChunks();
    // Copies the next n bytes, which straddle chunks, to `out`; n must not exceed unread().
    void gather(std::uint8_t* out, std::size_t n);

    template <class T>
    T readValue() {
        constexpr std::size_t width = sizeof(T);
        std::uint8_t raw[width];
        if (static_cast<std::size_t>(end_ - at_) >= width) {
            std::memcpy(raw, at_, width);
            at_ += width;
        } else {
            if (unread() < static_cast<int>(width)) return T{};
            gather(raw, width);
        }
        return decode<T>(raw);
    }

    template <class T>
    T decode(const std::uint8_t* bytes) const {
        using Bits = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        Bits bits;
        std::memcpy(&bits, bytes, sizeof bits);
        const bool little = order_ == ByteOrder::LittleEndian;
        if constexpr (sizeof(T) > 1)
            if (little != (std::endian::native == std::endian::little)) bits = swapped(bits);
        return std::bit_cast<T>(bits);
    }

    template <class Bits>
    static Bits swapped(Bits bits) {
        Bits out = 0;
        for (std::size_t i = 0; i < sizeof(Bits); ++i) {
            out = static_cast<Bits>((out << 8) | (bits & 0xFF));
            bits = static_cast<Bits>(bits >> 8);
        }
        return out;
    }

    ByteOrder order_;
    // The first chunk is held inline, and so are its bytes when they came as a vector: a
    // one-chunk body allocates nothing here.
    ByteChunk first_;
    std::vector<std::uint8_t> firstBytes_;
    bool hasFirst_ = false;
    std::vector<ByteChunk> later_;
    // Joined copies: views handed out still point into them.
    std::vector<ByteChunk> kept_;
    // The unread bytes of the current chunk.
    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::size_t current_ = 0;
    // Bytes of the chunks after the current one.
    int laterLength_ = 0;
    int totalLength_ = 0;
};

}  // namespace quillon
