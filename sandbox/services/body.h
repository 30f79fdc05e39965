#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Message bodies as the services write and read them: little-endian numbers, texts as a 16-bit
// length and one byte per character. Written apart from the terminal's packet classes so that
// tests check one against the other.
namespace quillon::sandbox {

class BodyWriter {
  public:
    static constexpr std::size_t kMaxText = 0xFFFF;

    BodyWriter() = default;
    explicit BodyWriter(std::uint16_t opcode) { u16(opcode); }

    BodyWriter& u8(std::uint64_t v) { return put(v, 1); }
    BodyWriter& u16(std::uint64_t v) { return put(v, 2); }
    BodyWriter& u32(std::uint64_t v) { return put(v, 4); }
    BodyWriter& u64(std::uint64_t v) { return put(v, 8); }
    BodyWriter& i64(std::int64_t v) { return put(static_cast<std::uint64_t>(v), 8); }
    BodyWriter& f64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return put(bits, 8);
    }
    // uint16 length, then the bytes as they are (UTF-8 texts travel byte for byte). A text
    // longer than the length can say is refused (std::length_error), never cut or wrapped.
    BodyWriter& str(std::string_view text) {
        if (text.size() > kMaxText)
            throw std::length_error("a text of " + std::to_string(text.size()) +
                                    " bytes does not fit a 16-bit length");
        u16(text.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    BodyWriter& raw(std::span<const std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    BodyWriter& put(std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

// Reads past the end give zeros and empty texts, as the terminal's reader does; `ok()` tells
// whether the body held every field read so far.
class BodyReader {
  public:
    explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}

    std::uint64_t u8() { return get(1); }
    std::uint64_t u16() { return get(2); }
    std::uint64_t u32() { return get(4); }
    std::uint64_t u64() { return get(8); }
    std::int64_t i64() { return static_cast<std::int64_t>(get(8)); }
    double f64() {
        const std::uint64_t bits = get(8);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string str() {
        const std::size_t n = get(2);
        if (pos_ + n > body_.size()) {
            ok_ = false;
            pos_ = body_.size();
            return {};
        }
        std::string text(reinterpret_cast<const char*>(body_.data() + pos_), n);
        pos_ += n;
        return text;
    }
    std::size_t remaining() const { return body_.size() - pos_; }
    bool ok() const { return ok_; }

  private:
    std::uint64_t get(std::size_t width) {
        if (pos_ + width > body_.size()) {
            ok_ = false;
            pos_ = body_.size();
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= std::uint64_t{body_[pos_ + i]} << (8 * i);
        pos_ += width;
        return v;
    }
    std::span<const std::uint8_t> body_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// The login-family scramble: the key travels plain as the last four bytes (int32), every byte
// before it is XORed with the key's decimal text.
inline void xorWithDecimalKey(std::span<std::uint8_t> bytes, std::int32_t key) {
    const std::string text = std::to_string(key);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<std::uint8_t>(text[i % text.size()]);
}

inline std::vector<std::uint8_t> scrambleBody(std::vector<std::uint8_t> body, std::int32_t key) {
    xorWithDecimalKey(body, key);
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
    return body;
}

// Undoes scrambleBody; bodies of three bytes or fewer are returned as they are.
inline std::vector<std::uint8_t> unscrambleBody(std::span<const std::uint8_t> body) {
    if (body.size() <= 3) return {body.begin(), body.end()};
    const std::size_t n = body.size() - 4;
    const std::int32_t key = static_cast<std::int32_t>(
        std::uint32_t{body[n]} | std::uint32_t{body[n + 1]} << 8 |
        std::uint32_t{body[n + 2]} << 16 | std::uint32_t{body[n + 3]} << 24);
    std::vector<std::uint8_t> plain(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
    xorWithDecimalKey(plain, key);
    return plain;
}

}  // namespace quillon::sandbox
