#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/PCData/NetModule/bytes_buffer.h"

namespace quillon {

// Gathers fixed-width values in small scratch blocks and byte runs by reference; joins them
// once, in toBytes.
class ByteDataWriter {
  public:
    static constexpr int kScratchBlockSize = 128;

    explicit ByteDataWriter(ByteOrder order = ByteOrder::LittleEndian) : order_(order) {}

    // A view chunk must stay alive until the last toBytes.
    void write(const ByteChunk& bytes);
    void write(std::vector<std::uint8_t> bytes);

    // Each keeps the low bits of the value that fit its width.
    void writeInt8(std::int64_t v);
    void writeUint8(std::int64_t v);
    void writeInt16(std::int64_t v);
    void writeUint16(std::int64_t v);
    void writeInt32(std::int64_t v);
    void writeUint32(std::int64_t v);
    void writeInt64(std::int64_t v);
    void writeUint64(std::uint64_t v);
    void writeFloat32(double v);
    void writeFloat64(double v);

    // uint16 count of UTF-16 code units, then the low 8 bits of each. Longer than 65535 units:
    // cut to that, with a log line, so that the length still matches the bytes.
    void writeString(const QString& text);
    // The same with a uint8 count, at most 255 units.
    void write255String(const QString& text);
    // uint16 count of UTF-8 bytes, then the bytes; cut at a character boundary past 65535.
    void writeUTFString(const QString& text);

    ByteChunk toBytes();

  private:
    void _init(int width);
    void _flush();
    template <class T>
    void put(T value);
    void writeLatin1Units(const QString& text, int limit, bool wideLength);

    ByteOrder order_;
    BytesBuffer output_;
    std::shared_ptr<std::vector<std::uint8_t>> block_;
    int position_ = 0;
};

}  // namespace quillon
