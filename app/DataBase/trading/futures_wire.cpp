/*
 * Turns trading message bodies into typed fields and back, lowest byte first on the reading side.
 * Reads go through one bounds-checked step that advances a shared position, so fields must be read
 * in exactly the order they were written. The writing half keeps no position of its own and
 * appends straight to the packet it was given.
 */
#include "app/DataBase/trading/futures_wire.h"

#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

constexpr std::size_t kMaxText = 0xFFFF;
constexpr const char* kShortBody = "Not enough bytes to read.";

}  // namespace

FutuReader FutuReader::rest(MsgPacket& packet) {
    std::vector<std::uint8_t> body;
    while (!packet.isReadEnd())
        body.push_back(packet.readChar()[0]);
    return FutuReader(std::move(body));
}

std::span<const std::uint8_t> FutuReader::take(std::size_t n) {
    // Comparing n with what is left, rather than at_ + n with the size, cannot overflow for a huge
    // n. The position moves only after this check. The returned view points into body_, so it must
    // not outlive the reader.
    if (n > remaining()) throw ByteReadError(kShortBody);
    const std::span<const std::uint8_t> view(body_.data() + at_, n);
    at_ += n;
    return view;
}

std::uint64_t FutuReader::number(int width) {
    const auto bytes = take(static_cast<std::size_t>(width));
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= std::uint64_t{bytes[static_cast<std::size_t>(i)]} << (8 * i);
    return v;
}

std::string FutuReader::text() {
    const std::size_t n = u16();
    if (n > remaining()) {
        // The 16-bit length is already consumed here; stepping back over it leaves the position
        // where the call found it.
        at_ -= 2;
        throw ByteReadError(kShortBody);
    }
    const auto bytes = take(n);
    return std::string(bytes.begin(), bytes.end());
}

char FutuReader::code() {
    return static_cast<char>(take(1)[0]);
}

double FutuReader::f64() {
    return std::bit_cast<double>(number(8));
}

std::vector<std::uint8_t> FutuReader::bytes(std::size_t n) {
    const auto view = take(n);
    return {view.begin(), view.end()};
}

std::size_t FutuReader::rowCount(std::int64_t count) const {
    // The sign is tested first because -1 cast to unsigned would be a huge number. With 4 bytes
    // left, a count of 4 passes and 5 throws.
    if (count < 0 || static_cast<std::uint64_t>(count) > remaining())
        throw ByteReadError(kShortBody);
    return static_cast<std::size_t>(count);
}

void FutuWriter::text(std::string_view text) {
    if (text.size() > kMaxText) {
        LogUtils::e(fmt::format("futures request: a text of {} bytes was cut to {}", text.size(),
                                kMaxText));
        text = text.substr(0, kMaxText);
    }
    packet_.writeUint16(static_cast<std::int64_t>(text.size()));
    packet_.writeBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void FutuWriter::code(char c) {
    packet_.writeUint8(static_cast<std::uint8_t>(c));
}
void FutuWriter::boolean(bool v) {
    packet_.writeUint8(v ? 1 : 0);
}
void FutuWriter::i8(std::int64_t v) {
    packet_.writeInt8(v);
}
void FutuWriter::u8(std::int64_t v) {
    packet_.writeUint8(v);
}
void FutuWriter::i16(std::int64_t v) {
    // The mask keeps the low 16 bits, so -1 goes out as 65535, which i16() reads back as -1.
    packet_.writeUint16(v & 0xFFFF);
}
void FutuWriter::u16(std::int64_t v) {
    packet_.writeUint16(v & 0xFFFF);
}
void FutuWriter::i32(std::int64_t v) {
    packet_.writeInt32(v);
}
void FutuWriter::u32(std::int64_t v) {
    packet_.writeUint32(v);
}
void FutuWriter::i64(std::int64_t v) {
    packet_.writeInt64(v);
}
void FutuWriter::u64(std::uint64_t v) {
    packet_.writeUint64(static_cast<std::int64_t>(v));
}
void FutuWriter::f64(double v) {
    packet_.writeFloat64(v);
}
void FutuWriter::bytes(std::span<const std::uint8_t> bytes) {
    packet_.writeBytes(bytes);
}

}  // namespace quillon
