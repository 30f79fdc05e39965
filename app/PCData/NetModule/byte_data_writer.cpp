#include "app/PCData/NetModule/byte_data_writer.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "app/PCData/log_utils.h"

namespace quillon {

void ByteDataWriter::write(const ByteChunk& bytes) {
    _flush();
    output_.add(bytes, false);
}

void ByteDataWriter::write(std::vector<std::uint8_t> bytes) {
    write(ByteChunk::own(std::move(bytes)));
}

void ByteDataWriter::_init(int width) {
    if (block_ && position_ + width <= static_cast<int>(block_->size())) return;
    _flush();
    block_ = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(std::max(width, kScratchBlockSize)));
}

void ByteDataWriter::_flush() {
    if (block_ && position_ > 0) {
        ByteChunk used(std::shared_ptr<const std::vector<std::uint8_t>>(std::move(block_)));
        output_.add(used.sub(0, static_cast<std::size_t>(position_)), false);
    }
    block_.reset();
    position_ = 0;
}

template <class T>
void ByteDataWriter::put(T value) {
    constexpr int width = static_cast<int>(sizeof(T));
    _init(width);
    auto raw = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
    const bool little = order_ == ByteOrder::LittleEndian;
    if (little != (std::endian::native == std::endian::little))
        std::reverse(raw.begin(), raw.end());
    std::memcpy(block_->data() + position_, raw.data(), raw.size());
    position_ += width;
}

void ByteDataWriter::writeInt8(std::int64_t v) {
    put(static_cast<std::uint8_t>(v));
}
void ByteDataWriter::writeUint8(std::int64_t v) {
    writeInt8(v);
}
void ByteDataWriter::writeInt16(std::int64_t v) {
    put(static_cast<std::uint16_t>(v));
}
void ByteDataWriter::writeUint16(std::int64_t v) {
    writeInt16(v);
}
void ByteDataWriter::writeInt32(std::int64_t v) {
    put(static_cast<std::uint32_t>(v));
}
void ByteDataWriter::writeUint32(std::int64_t v) {
    writeInt32(v);
}
void ByteDataWriter::writeInt64(std::int64_t v) {
    put(static_cast<std::uint64_t>(v));
}
void ByteDataWriter::writeUint64(std::uint64_t v) {
    put(v);
}
void ByteDataWriter::writeFloat32(double v) {
    put(static_cast<float>(v));
}
void ByteDataWriter::writeFloat64(double v) {
    put(v);
}

void ByteDataWriter::writeLatin1Units(const QString& text, int limit, bool wideLength) {
    qsizetype count = text.size();
    if (count > limit) {
        LogUtils::e(
            fmt::format("text of {} characters cut to {} for its length field", count, limit));
        count = limit;
    }
    if (wideLength) {
        writeUint16(count);
    } else {
        writeUint8(count);
    }
    if (count == 0) return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text.at(i).unicode());
    write(std::move(bytes));
}

void ByteDataWriter::writeString(const QString& text) {
    writeLatin1Units(text, 0xFFFF, true);
}

void ByteDataWriter::write255String(const QString& text) {
    writeLatin1Units(text, 0xFF, false);
}

void ByteDataWriter::writeUTFString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    qsizetype count = utf8.size();
    if (count > 0xFFFF) {
        count = 0xFFFF;
        // Never end inside a character: back off over continuation bytes.
        while (count > 0 && (static_cast<std::uint8_t>(utf8[count]) & 0xC0) == 0x80)
            --count;
        LogUtils::e(fmt::format("UTF-8 text of {} bytes cut to {} for its length field",
                                utf8.size(), count));
    }
    writeUint16(count);
    if (count == 0) return;
    write(std::vector<std::uint8_t>(utf8.begin(), utf8.begin() + count));
}

ByteChunk ByteDataWriter::toBytes() {
    _flush();
    return output_.toBytes();
}

}  // namespace quillon
