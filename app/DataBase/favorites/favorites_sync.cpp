/*
 * Builds the three upload contents for the watch list and its groups, and reads the values a
 * download brings back. Codes and names become counted little-endian records: the list form writes
 * an int32 per key, while the group form nests a counted code list inside each record.
 * downloadPartSize walks such a finished content to bound its size as JSON text. The readers at
 * the end undo the value encodings and report bytes that do not fit instead of guessing.
 */
#include "app/DataBase/favorites/favorites_sync.h"

#include <QString>

#include "app/DataBase/catalogue/stock_info.h"

namespace quillon::favorites_sync {
namespace {

// Latin-1 maps each byte to the character of the same number, so the string length equals the byte
// count and no byte is lost or merged.
QString oneCharacterPerByte(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> valueBytes(const std::vector<std::string>& codes) {
    MsgPacket value;
    // The count comes first because codeListOfValue relies on it to know how many length-prefixed
    // codes to read.
    value.writeInt32(static_cast<std::int64_t>(codes.size()));
    for (const std::string& code : codes)
        value.write255String(oneCharacterPerByte(code));
    return value.getUint8Content();
}

// One record of kinds 1 and 6: the key, the value length 4, the int32.
void writeInt32Record(MsgPacket& content, const QString& key, bool utf8Key, std::int32_t value) {
    if (utf8Key) {
        content.writeUTFString(key);
    } else {
        content.writeString(key);
    }
    content.writeInt32(4);
    content.writeInt32(value);
}

}  // namespace

MsgPacket watchListContent(std::span<StockInfo* const> stocks,
                           std::span<const std::string> keptCodes) {
    std::vector<std::string> codes;
    codes.reserve(stocks.size() + keptCodes.size());
    std::int32_t sort = kTopSortValue;
    for (StockInfo* stock : stocks) {
        // This countdown must run in step with the one in watchListContentOfCodes, which starts at
        // the same value and follows the same order. Two stocks and one kept code give 65000 and
        // 64999 to the stocks and 64998 to the kept code, which has no instrument to store it in.
        stock->iFavoritesSort = sort--;
        codes.push_back(stock->strCodeMarket);
    }
    codes.insert(codes.end(), keptCodes.begin(), keptCodes.end());
    return watchListContentOfCodes(codes);
}

MsgPacket watchListContentOfCodes(std::span<const std::string> codes) {
    MsgPacket content;
    content.writeUint32(static_cast<std::int64_t>(codes.size()));
    std::int32_t sort = kTopSortValue;
    for (const std::string& code : codes)
        writeInt32Record(content, oneCharacterPerByte(code), false, sort--);
    return content;
}

MsgPacket groupListContent(std::span<const std::string> names) {
    MsgPacket content;
    content.writeUint32(static_cast<std::int64_t>(names.size()));
    std::int32_t position = 0;
    for (const std::string& name : names)
        writeInt32Record(content, QString::fromStdString(name), true, position++);
    return content;
}

MsgPacket groupContentsContent(std::span<const Group> groups, const KeptCodes& kept) {
    // Groups are gathered before anything is written because the record count precedes the records
    // and empty groups do not count. The name pointers refer into `groups`, which must stay
    // unchanged until the loop below is done.
    std::vector<std::pair<const std::string*, std::vector<std::string>>> filled;
    for (const auto& [name, stocks] : groups) {
        std::vector<std::string> codes;
        for (const StockInfo* stock : stocks)
            codes.push_back(stock->strCodeMarket);
        // Kept codes are looked up by the names in `groups`, so those of a name that is not among
        // them are not written.
        if (const auto it = kept.find(name); it != kept.end())
            codes.insert(codes.end(), it->second.begin(), it->second.end());
        if (!codes.empty()) filled.emplace_back(&name, std::move(codes));
    }
    MsgPacket content;
    content.writeUint32(static_cast<std::int64_t>(filled.size()));
    for (const auto& [name, codes] : filled) {
        // The value is built apart because its byte length has to be written ahead of it.
        const std::vector<std::uint8_t> value = valueBytes(codes);
        content.writeUTFString(QString::fromStdString(*name));
        content.writeInt32(static_cast<std::int64_t>(value.size()));
        content.writeBytes(value);
    }
    return content;
}

namespace {

std::size_t escapedSize(std::span<const std::uint8_t> bytes) {
    std::size_t size = 0;
    for (const std::uint8_t b : bytes)
        size += (b < 0x20 || b > 0x7F || b == '"' || b == '\\') ? 6 : 1;
    return size;
}

std::optional<std::uint32_t> readLe(std::span<const std::uint8_t> bytes, std::size_t& at,
                                    std::size_t width) {
    // `at` never passes the end, so the subtraction cannot wrap. It moves only after a successful
    // read.
    if (bytes.size() - at < width) return std::nullopt;
    std::uint32_t value = 0;
    // Starts at the highest byte, which stands last: 10 27 00 00 gives 0x2710, or 10000.
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | bytes[at + i];
    at += width;
    return value;
}

}  // namespace

// One record with key AB and value 65000 (bytes E8 FD 00 00) gives 2 for the braces, 2 for the
// key, 24 for four escaped bytes and 5 for quotes and colon: 33.
std::optional<std::size_t> downloadPartSize(std::span<const std::uint8_t> content) {
    std::size_t at = 0;
    const auto count = readLe(content, at, 4);
    if (!count) return std::nullopt;
    std::size_t size = 2;  // {}
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto keyLength = readLe(content, at, 2);
        if (!keyLength || content.size() - at < *keyLength) return std::nullopt;
        const std::size_t key = escapedSize(content.subspan(at, *keyLength));
        at += *keyLength;
        const auto valueLength = readLe(content, at, 4);
        if (!valueLength || content.size() - at < *valueLength) return std::nullopt;
        const std::size_t value = escapedSize(content.subspan(at, *valueLength));
        at += *valueLength;
        // "key":"value", and a comma before every record but the first.
        size += key + value + 5 + (i > 0 ? 1 : 0);
    }
    // Bytes left over after the last record mean the count and the content disagree, so no size is
    // given.
    if (at != content.size()) return std::nullopt;
    return size;
}

std::array<std::uint8_t, 4> int32Value(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::optional<std::string> bytesOfCharacters(std::string_view text) {
    // Invalid UTF-8 turns into U+FFFD here, which the check against 0xFF then rejects. A valid C3
    // A8 becomes U+00E8 and so the single byte E8.
    const QString characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(characters.size()));
    for (const QChar c : characters) {
        if (c.unicode() > 0xFF) return std::nullopt;
        bytes.push_back(static_cast<char>(c.unicode()));
    }
    return bytes;
}

std::optional<std::int32_t> int32OfValue(std::string_view bytes) {
    if (bytes.size() != 4) return std::nullopt;
    std::uint32_t bits = 0;
    // The cast to an unsigned byte keeps a char such as E8 from being sign-extended over the bits
    // already collected.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(bits);
}

CodeList codeListOfValue(std::string_view bytes) {
    CodeList list;
    // substr shortens to what is there, so a value under four bytes yields no count rather than an
    // exception.
    const std::optional<std::int32_t> count = int32OfValue(bytes.substr(0, 4));
    if (!count || *count < 0) {
        list.complete = false;
        return list;
    }
    std::size_t at = 4;
    for (std::int32_t i = 0; i < *count; ++i) {
        if (at >= bytes.size()) {
            list.complete = false;
            break;
        }
        const auto length = static_cast<std::uint8_t>(bytes[at]);
        // Checked before the code is taken, so a cut-off code is dropped whole. With count 2 and
        // the bytes 02 41 42 05 43, the list holds AB and is incomplete, since five bytes are
        // announced and one is left.
        if (at + 1 + length > bytes.size()) {
            list.complete = false;
            break;
        }
        list.codes.emplace_back(bytes.substr(at + 1, length));
        at += 1 + length;
    }
    return list;
}

}  // namespace quillon::favorites_sync
