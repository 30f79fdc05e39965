/*
 * Reads and writes the image pack format. parse walks the bytes with a bounds-checked cursor and
 * turns its exceptions into an error text, while build writes the same fields in the same order.
 * Both pass names through scrambleName, so a change to the field order, the widths or the mask has
 * to be made on both sides and makes existing packs unreadable.
 */
#include "app/UI/common/pictures/image_pack.h"

#include <stdexcept>

namespace quillon::image_pack {
namespace {

constexpr char kNotEnoughBytes[] = "Not enough bytes to read.";

// Strict little-endian cursor: running past the end throws instead of yielding
// zeros.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::span<const std::uint8_t> take(std::size_t n) {
        // pos_ never passes the size, so this subtraction cannot wrap, whereas pos_ + n could for
        // a huge n.
        if (n > bytes_.size() - pos_) throw std::runtime_error(kNotEnoughBytes);
        auto part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    std::uint16_t uint16() {
        auto b = take(2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::int32_t int32() {
        auto b = take(4);
        // Each byte is widened to unsigned first, so that shifting the top one does not run into a
        // sign bit. FF FF FF FF comes out as -1, which parse rejects.
        const std::uint32_t v = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
        return static_cast<std::int32_t>(v);
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

void putUint16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::string scrambleName(std::string_view name) {
    std::string out(name);
    const auto n = static_cast<unsigned>(name.size());
    for (unsigned i = 0; i < n; ++i) {
        // For the one-byte name "a" the mask is (37 + 0 + 0x5B) & 0xFF = 0x80, so 0x61 is stored
        // as 0xE1, and the same XOR turns it back into 0x61.
        const auto mask = static_cast<unsigned char>((n * 37u + i * 11u + 0x5Bu) & 0xFFu);
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ mask);
    }
    return out;
}

// Names are copied but picture data are views, so the caller has to keep bytes alive for as long
// as it uses the entries.
Parsed parse(std::span<const std::uint8_t> bytes) {
    Parsed parsed;
    Cursor cursor(bytes);
    try {
        const std::int32_t count = cursor.int32();
        if (count < 0)
            throw std::runtime_error("Corrupt image pack: count " + std::to_string(count));
        // Nothing is reserved from count, so a count far too large just ends at the first short
        // read.
        for (std::int32_t index = 0; index < count; ++index) {
            const std::uint16_t nameLength = cursor.uint16();
            auto nameBytes = cursor.take(nameLength);
            const std::int32_t dataLength = cursor.int32();
            if (dataLength < 0) {
                throw std::runtime_error("Corrupt image pack: entry " + std::to_string(index) +
                                         " has length " + std::to_string(dataLength));
            }
            auto data = cursor.take(static_cast<std::size_t>(dataLength));
            const std::string stored(reinterpret_cast<const char*>(nameBytes.data()),
                                     nameBytes.size());
            // Reached only when both name and data are complete, so a cut-short entry adds
            // nothing. A repeated name is kept twice and left to the caller to settle.
            parsed.entries.push_back({scrambleName(stored), data});
        }
    } catch (const std::runtime_error& error) {
        parsed.error = error.what();
    }
    return parsed;
}

// One entry with a 1-byte name and 3 bytes of data takes 4 + 2 + 1 + 4 + 3 = 14 bytes.
std::vector<std::uint8_t> build(std::span<const SourceEntry> entries) {
    std::vector<std::uint8_t> out;
    putInt32(out, static_cast<std::int32_t>(entries.size()));
    for (const auto& [name, data] : entries) {
        // The limits follow from the fields: a uint16 name length, and an int32 data length that
        // parse refuses when negative. Scrambling keeps the length, so checking the plain name is
        // enough.
        if (name.size() > 0xFFFF) throw std::length_error("image name longer than 65535 bytes");
        if (data.size() > 0x7FFFFFFF) throw std::length_error("image larger than 2 GiB");
        const std::string stored = scrambleName(name);
        putUint16(out, static_cast<std::uint16_t>(stored.size()));
        out.insert(out.end(), stored.begin(), stored.end());
        putInt32(out, static_cast<std::int32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

}  // namespace quillon::image_pack
