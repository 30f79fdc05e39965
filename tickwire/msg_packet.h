#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tickwire {

// Growable little-endian byte storage with read and write positions. A limited buffer never grows
// to 64000 bytes or more.
class ByteBuffer {
  public:
    static constexpr std::size_t kMaxLength = 64000;
    static constexpr std::size_t kReserved = 1024;

    ByteBuffer() { bytes_.reserve(kReserved); }

    std::size_t readPosition() const { return readPosition_; }
    void setReadPosition(std::size_t position) { readPosition_ = position; }
    std::size_t writePosition() const { return writePosition_; }
    void setWritePosition(std::size_t position) { writePosition_ = position; }
    bool limited() const { return limited_; }
    void setLimited(bool limited) { limited_ = limited; }

  protected:
    // Writes at the write position; false (with the warning) when a limited buffer would reach
    // its maximum.
    bool write(std::span<const std::uint8_t> bytes);
    // Reads `width` bytes little-endian at the read position; 0 when fewer remain.
    std::uint32_t readLittleEndian(std::size_t width);
    void clearBytes();

    std::vector<std::uint8_t> bytes_;

  private:
    std::size_t readPosition_ = 0;
    std::size_t writePosition_ = 0;
    bool limited_ = true;
};

// One message: its bytes (body, opcode first), its opcode and the id of the socket that made it.
class MsgPacket : public ByteBuffer {
  public:
    std::uint32_t opcode() const { return opcode_; }
    void setOpcode(std::uint32_t opcode) { opcode_ = opcode; }
    std::int64_t sender() const { return sender_; }
    void setSender(std::int64_t sender) { sender_ = sender; }
    std::size_t length() const { return length_; }
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), length_}; }

    void startMessage16(std::uint16_t opcode);
    void startMessage32(std::uint32_t opcode);
    // False for a body shorter than the opcode (or too long for a limited buffer).
    bool loadBody16(std::span<const std::uint8_t> body);
    bool loadBody32(std::span<const std::uint8_t> body);

    bool appendU16(std::uint16_t value);
    std::uint16_t readU16() { return static_cast<std::uint16_t>(readLittleEndian(2)); }
    std::int32_t readI32() { return static_cast<std::int32_t>(readLittleEndian(4)); }

  private:
    bool loadBody(std::span<const std::uint8_t> body, std::size_t opcodeWidth);
    void startMessage(std::uint32_t opcode, std::size_t opcodeWidth);

    std::size_t length_ = 0;
    std::uint32_t opcode_ = 0;
    std::int64_t sender_ = 0;
};

}  // namespace tickwire
