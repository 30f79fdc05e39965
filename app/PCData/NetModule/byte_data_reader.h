#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "app/PCData/NetModule/bytes_buffer.h"

namespace quillon {

// Reads numbers and texts from a queue of chunks that it holds by reference. A value that
// straddles chunks is read after the chunks are merged once; everything else is read in place.
class ByteDataReader {
  public:
    explicit ByteDataReader(ByteOrder order = ByteOrder::LittleEndian) : order_(order) {}

    // A view chunk must outlive the reader; a vector is shared.
    void add(ByteChunk bytes);
    void add(std::vector<std::uint8_t> bytes);

    // Bytes consumed since construction.
    int offsetInBytes() const { return totalLength_ - queuedLength_ + position_; }
    bool isReadEnd() const { return unread() <= 0; }

    // The next n bytes: a view into the chunk when they lie in one, else a joined copy. Every
    // view stays valid while the reader lives (and, for view chunks, while their memory lives).
    // Throws std::runtime_error "Not enough bytes to read." and moves nothing when fewer are left.
    std::span<const std::uint8_t> read(int n);

    // Fixed-width reads past the end give 0 and move nothing.
    std::uint8_t readUint8();
    std::int8_t readInt8();
    std::uint16_t readUint16();
    std::int16_t readInt16();
    std::uint32_t readUint32();
    std::int32_t readInt32();
    std::uint64_t readUint64();
    std::int64_t readInt64();
    double readFloat32();
    double readFloat64();

    // uint16 length, then one character per byte. A length beyond the data throws as read does.
    QString readString();
    // uint16 length, then UTF-8; bytes that are not valid UTF-8 give one character per byte.
    QString readUTFString();
    // The int32 in the last four queued bytes; the read position does not move. 0 when fewer
    // than four bytes are unread.
    std::int32_t readDecryptKey() const;

  private:
    int unread() const { return queuedLength_ - position_; }
    // Makes n unread bytes contiguous in the first chunk; false when fewer are left.
    bool _init(int n);
    void _clearQueue();
    void popFront();
    template <class T>
    T readValue();
    template <class T>
    T decode(std::span<const std::uint8_t> bytes) const;

    ByteOrder order_;
    std::deque<ByteChunk> queue_;
    // Chunks already left behind and joined copies: views handed out still point into them.
    std::vector<ByteChunk> kept_;
    int position_ = 0;
    int queuedLength_ = 0;
    int totalLength_ = 0;
};

}  // namespace quillon
