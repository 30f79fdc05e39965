/*
 * Turns a drawing into its byte record and back, and packs such records into a drawing file. A
 * record is a type byte, a fixed head, the points, a part that depends on the kind, a tail, an
 * extension block for percentage drawings and a dotted flag. Fields carry no names or tags, so
 * saveToFile() and LoadFromFile() must keep the same order and widths. Damaged input surfaces as
 * ByteReadError inside the readers; LoadFromFile() turns it into an error text, while
 * DrawingFile::parse() keeps the frames read so far.
 */
#include "app/UI/DrawTool/draw_tool_info.h"

#include <QStringDecoder>
#include <bit>
#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/byte_data_writer.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

// No level count is stored. The loader takes up to this many levels before it looks for the tail,
// so a saved retracement list must have this length for the tail to be found.
constexpr int kFibLevels = 10;
constexpr int kPercentageLevels = 11;

// Used by both the writer and the loader: these kinds carry a text and reservedPos after the
// points. Adding a kind here changes its record layout in both directions.
bool isTextKind(DrawingType type) {
    switch (type) {
        case DrawingType::eDrawingType_text:
        case DrawingType::eDrawingType_anchoredText:
        case DrawingType::eDrawingType_note:
        case DrawingType::eDrawingType_anchoredNote:
            return true;
        default:
            return false;
    }
}

// The kinds with an extension block after the tail: only the percentage levels.
bool hasExtension(DrawingType type) {
    return type == DrawingType::eDrawingType_percentage;
}

std::vector<std::uint8_t> bytesOf(ByteDataWriter& writer) {
    return writer.toBytes().toVector();
}

// A run of bytes whose length was read just before it; a length past the bytes left fails
// here rather than inside the reader.
std::span<const std::uint8_t> readBlock(ByteDataReader& reader, std::int64_t length) {
    if (length < 0 || length > std::numeric_limits<int>::max())
        throw ByteReadError("Not enough bytes to read.");
    // Throws when fewer bytes are left.
    return reader.read(static_cast<int>(length));
}

std::vector<FibData> readLevels(ByteDataReader& reader, int most) {
    std::vector<FibData> levels;
    // Stops at the limit or at the end of the bytes, whichever comes first; a level cut in the
    // middle throws from readLevel().
    while (static_cast<int>(levels.size()) < most && !reader.isReadEnd())
        levels.push_back(DrawToolInfo::readLevel(reader));
    return levels;
}

std::string utf8OrBytes(std::span<const std::uint8_t> bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work when its result becomes a QString, so this variable is needed for
    // hasError() to mean something, although its value is not used.
    const QString text = decoder.decode(raw);
    if (!decoder.hasError()) return {raw.begin(), raw.end()};
    // Not UTF-8: one character per byte.
    return QString::fromLatin1(raw).toStdString();
}

}  // namespace

// 51 gives "0.2". 0 and 255 come out of to_chars without a point, so they are completed to "0.0"
// and "1.0".
std::string DrawToolInfo::componentText(int component) {
    const double value = static_cast<double>(component) / 255;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, end.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// A level is a length byte, the colour text, four value bytes and a flag. Red 255, green 0, blue
// 51 gives "1.0,0.0,0.2", 11 characters, so that level takes 17 bytes.
void DrawToolInfo::writeLevel(const FibData& level, ByteDataWriter& writer) {
    const std::string colour = componentText(level.color.red()) + "," +
                               componentText(level.color.green()) + "," +
                               componentText(level.color.blue());
    writer.writeUint8(static_cast<std::int64_t>(colour.size()));
    writer.write(std::vector<std::uint8_t>(colour.begin(), colour.end()));
    // The value is narrowed to a float and written highest byte first: 0.5 becomes 3F 00 00 00.
    // readLevel() joins the bytes in the same order.
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(level.value));
    writer.write(std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
        static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)});
    writer.writeUint8(level.isUse ? 1 : 0);
}

FibData DrawToolInfo::readLevel(ByteDataReader& reader) {
    FibData level;
    const auto colourBytes = readBlock(reader, reader.readUint8());
    const std::string colour(colourBytes.begin(), colourBytes.end());
    std::vector<int> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = colour.find(',', from);
        // Without a further comma the length is huge and substr() stops at the end of the text,
        // which yields the last part.
        const std::string part = colour.substr(from, comma - from);
        double v = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The whole part must be a number: an empty colour text, a leading space or trailing
        // characters are rejected.
        if (ec != std::errc() || ptr != part.data() + part.size() || part.empty())
            throw ByteReadError("Invalid double");
        // The fraction is cut off and the result kept to one byte: 0.5 gives 127, and 2.0 gives
        // 510, which wraps to 254.
        parts.push_back(static_cast<int>(static_cast<std::int64_t>(v * 255) & 0xFF));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // With another number of parts the colour stays the default, invalid QColor, and the level is
    // still read to its end.
    if (parts.size() == 3) level.color = QColor(parts[0], parts[1], parts[2]);
    const auto valueBytes = readBlock(reader, 4);
    const std::uint32_t bits = (std::uint32_t{valueBytes[0]} << 24) |
                               (std::uint32_t{valueBytes[1]} << 16) |
                               (std::uint32_t{valueBytes[2]} << 8) | valueBytes[3];
    level.value = std::bit_cast<float>(bits);
    level.isUse = reader.readUint8() != 0;
    return level;
}

bool DrawToolInfo::saveToFile(ByteDataWriter& writer) {
    if (points.empty()) return true;
    // The count and the times are checked before the first byte is written, so a refused drawing
    // leaves the writer as it was.
    if (points.size() > kMaxPoints) {
        LogUtils::e(fmt::format("drawing {} not saved: {} points, at most {}", id, points.size(),
                                kMaxPoints));
        return false;
    }
    for (const DrawPoint& p : points) {
        if (!fitsTime(p.time)) {
            LogUtils::e(
                fmt::format("drawing {} not saved: anchor time {} is out of range", id, p.time));
            return false;
        }
    }
    writer.writeUint8(typeByte(drawingType));
    writer.writeFloat32(lineWeight);
    writer.writeInt16(colorIndex);
    // Bit 7 is the lock, bit 6 the hidden flag and the low six bits the count: a locked, visible
    // drawing with two points gives 0x82.
    writer.writeUint8((isLock ? 0x80 : 0) | (isHide ? 0x40 : 0) | static_cast<int>(points.size()));
    for (const DrawPoint& p : points) {
        writer.writeInt32(p.time);
        writer.writeFloat32(p.price);
    }
    if (isTextKind(drawingType)) {
        // The conditional makes a temporary string that the reference keeps alive. A missing text
        // is stored with length 0.
        const std::string& t = text ? *text : std::string();
        writer.writeUint16(static_cast<std::int64_t>(t.size()));
        writer.write(std::vector<std::uint8_t>(t.begin(), t.end()));
        writer.writeFloat32(reservedPos.first);
        writer.writeFloat32(reservedPos.second);
    } else if (drawingType == DrawingType::eDrawingType_circle) {
        writer.writeUint8(isCircle ? 1 : 0);
    } else if (drawingType == DrawingType::eDrawingType_fibRetracement && levels) {
        for (const FibData& level : *levels)
            writeLevel(level, writer);
    }
    // The high half goes to the upper 32 bits. The loader treats the whole word as the byte length
    // of the block behind it, so a tailHigh other than 0 makes that length too large to load.
    tailWord = (std::uint64_t{tailHigh} << 32) | tailLength;
    writer.writeUint64(tailWord);
    if (tailLength > 0) writer.writeInt16(reservedShort);
    if (hasExtension(drawingType)) {
        // Built in its own writer because its byte length has to go in front of it.
        ByteDataWriter block;
        if (levels) {
            for (const FibData& level : *levels)
                writeLevel(level, block);
        }
        const auto bytes = bytesOf(block);
        writer.writeInt32(static_cast<std::int64_t>(bytes.size()));
        writer.write(bytes);
    }
    writer.writeUint8(isDotted ? 1 : 0);
    return true;
}

std::vector<std::uint8_t> DrawToolInfo::toBytes() {
    ByteDataWriter writer;
    if (!saveToFile(writer)) return {};
    return bytesOf(writer);
}

DrawToolRecordRead DrawToolInfo::LoadFromFile(ByteDataReader& reader) {
    DrawToolRecordRead result;
    const auto type = drawingTypeOfByte(reader.readUint8());
    if (!type) return result;
    // Filled on the side and moved into the result only at the end, so a failure midway returns an
    // error and no half-read drawing.
    DrawToolInfo info;
    info.drawingType = *type;
    try {
        // Fixed-width reads give 0 past the end: a record cut in its head or its points would
        // load as a drawing anchored at time 0 and price 0.
        constexpr int kHeadBytes = 4 + 2 + 1;
        constexpr int kPointBytes = 4 + 4;
        if (reader.remaining() < kHeadBytes) throw ByteReadError("Not enough bytes to read.");
        info.lineWeight = reader.readFloat32();
        info.colorIndex = reader.readInt16();
        const int flags = reader.readUint8();
        info.isLock = (flags & 0x80) != 0;
        info.isHide = (flags & 0x40) != 0;
        const int count = flags & 0x3F;
        // Three points need 24 bytes to be left.
        if (reader.remaining() < count * kPointBytes)
            throw ByteReadError("Not enough bytes to read.");
        for (int i = 0; i < count; ++i) {
            DrawPoint p;
            p.time = reader.readInt32();
            p.price = reader.readFloat32();
            // The ordinal is not stored; it follows from the position in the record.
            p.ordinal = i;
            info.points.push_back(p);
        }
        if (isTextKind(info.drawingType)) {
            // A length read past the end would be 0 and pass for an empty text.
            if (reader.isReadEnd()) throw ByteReadError("Not enough bytes to read.");
            info.text = utf8OrBytes(readBlock(reader, reader.readUint16()));
            info.reservedPos.first = reader.readFloat32();
            info.reservedPos.second = reader.readFloat32();
        } else if (info.drawingType == DrawingType::eDrawingType_circle) {
            info.isCircle = reader.readUint8() == 1;
        } else if (info.drawingType == DrawingType::eDrawingType_fibRetracement &&
                   !reader.isReadEnd()) {
            auto levels = readLevels(reader, kFibLevels);
            // An empty list is not assigned, so levels stays unset rather than set and empty.
            if (!levels.empty()) info.levels = std::move(levels);
        }
        // A record may end here; the tail fields then keep their zero defaults.
        if (!reader.isReadEnd()) {
            info.tailWord = reader.readUint64();
            info.tailLength = static_cast<std::uint32_t>(info.tailWord);
            info.tailHigh = static_cast<std::uint32_t>(info.tailWord >> 32);
            if (info.tailWord > 0) {
                if (info.tailWord > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                    throw ByteReadError("Not enough bytes to read.");
                const auto block = readBlock(reader, static_cast<std::int64_t>(info.tailWord));
                // The first two bytes are a signed number, low byte first: FE FF gives -2. Further
                // bytes of the block are skipped, and a one-byte block leaves the default.
                if (block.size() >= 2)
                    info.reservedShort = static_cast<std::int16_t>(block[0] | (block[1] << 8));
            }
        }
        if (hasExtension(info.drawingType)) {
            if (reader.isReadEnd()) throw ByteReadError("Not enough bytes to read.");
            // The block gets its own reader, so the levels cannot run into the dotted flag behind
            // it, and bytes left over after the last level are dropped.
            const auto block = readBlock(reader, reader.readInt32());
            ByteDataReader inner;
            inner.add(std::vector<std::uint8_t>(block.begin(), block.end()));
            info.levels = readLevels(inner, kPercentageLevels);
        }
        // A record that ends before this byte loads as not dotted.
        if (!reader.isReadEnd()) info.isDotted = reader.readUint8() == 1;
    } catch (const ByteReadError& error) {
        result.error = error.what();
        return result;
    }
    result.info = std::move(info);
    return result;
}

DrawToolRecordRead DrawToolInfo::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    ByteDataReader reader;
    reader.add(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return LoadFromFile(reader);
}

std::vector<std::uint8_t> DrawingFile::toBytes() const {
    ByteDataWriter writer;
    writer.writeInt32(period);
    writer.writeInt32(version);
    // Written as it stands, not taken from the frames. The header is 10 bytes and a frame adds 8
    // plus its body, so one frame of 20 bytes makes a file of 38.
    writer.writeInt16(count);
    for (const Frame& frame : frames) {
        writer.writeInt32(frame.id);
        writer.writeInt32(static_cast<std::int64_t>(frame.bytes.size()));
        writer.write(frame.bytes);
    }
    return bytesOf(writer);
}

std::optional<DrawingFile> DrawingFile::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 10) return std::nullopt;
    ByteDataReader reader;
    reader.add(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    DrawingFile file;
    file.period = reader.readInt32();
    file.version = reader.readInt32();
    file.count = reader.readInt16();
    // The count may exceed the frames: with 5 counted and 3 stored, the last two rounds read zeros
    // past the end and are skipped by the length test. A negative count reads no frames.
    for (int i = 0; i < file.count; ++i) {
        const std::int32_t id = reader.readInt32();
        const std::int32_t length = reader.readInt32();
        if (length <= 0) continue;
        try {
            const auto body = reader.read(length);
            file.frames.push_back({id, std::vector<std::uint8_t>(body.begin(), body.end())});
        } catch (const ByteReadError&) {
            LogUtils::e(fmt::format("drawing file ends inside frame {} of {}", i, file.count));
            // The cut frame is dropped and the frames before it are kept.
            break;
        }
    }
    return file;
}

}  // namespace quillon
