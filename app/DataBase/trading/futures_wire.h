#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class MsgPacket;

// The rest of a trading message body after the opcode (futures, simulated and bank channels),
// read field by field. Every read past the
// end throws ByteReadError "Not enough bytes to read." and moves nothing, so a record that ends
// early stops its handler before anything is handed on. Texts stay the bytes that came (UTF-8
// from the gateway); they are decoded only where they are shown.
class FutuReader {
  public:
    explicit FutuReader(std::vector<std::uint8_t> body) : body_(std::move(body)) {}
    // Takes what is left of a received packet; the packet is read to its end.
    static FutuReader rest(MsgPacket& packet);

    std::string text();
    char code();
    bool boolean() { return take(1)[0] != 0; }
    std::int8_t i8() { return static_cast<std::int8_t>(number(1)); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
    std::int16_t i16() { return static_cast<std::int16_t>(number(2)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
    std::int32_t i32() { return static_cast<std::int32_t>(number(4)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::int64_t i64() { return static_cast<std::int64_t>(number(8)); }
    std::uint64_t u64() { return number(8); }
    double f64();
    std::vector<std::uint8_t> bytes(std::size_t n);

    std::size_t remaining() const { return body_.size() - at_; }
    bool atEnd() const { return at_ >= body_.size(); }

    // A count read from the body that names more rows than bytes are left cannot be true:
    // refused like a short body, before any row is made.
    std::size_t rowCount(std::int64_t count) const;

  private:
    std::span<const std::uint8_t> take(std::size_t n);
    std::uint64_t number(int width);

    std::vector<std::uint8_t> body_;
    std::size_t at_ = 0;
};

// Appends fields to an outgoing packet. Texts go as their UTF-8 bytes after a 16-bit byte count,
// so Chinese names and non-ASCII passwords arrive whole; a text beyond 65535 bytes is cut there
// (logged) rather than wrapping its count.
class FutuWriter {
  public:
    explicit FutuWriter(MsgPacket& packet) : packet_(packet) {}

    void text(std::string_view text);
    void code(char c);
    void boolean(bool v);
    void i8(std::int64_t v);
    void u8(std::int64_t v);
    void i16(std::int64_t v);
    void u16(std::int64_t v);
    void i32(std::int64_t v);
    void u32(std::int64_t v);
    void i64(std::int64_t v);
    void u64(std::uint64_t v);
    void f64(double v);
    void bytes(std::span<const std::uint8_t> bytes);

  private:
    MsgPacket& packet_;
};

}  // namespace quillon
