/*
 * Stores a message's bytes and reads and writes its little-endian fields. Appending goes through
 * ByteBuffer::write, which grows the storage and enforces the limit, while MsgPacket keeps
 * length_, the part that bytes() shows, in step. A packet is begun with startMessage or loadBody;
 * both leave the write position just after the opcode, where appendU16 continues.
 */
#include "tickwire/msg_packet.h"

#include <algorithm>
#include <cstring>

#include "tickwire/log.h"

namespace tickwire {

void ByteBuffer::reserve(std::size_t size) {
    if (size <= capacity_) return;
    const std::size_t capacity = std::max(size, 2 * capacity_);
    auto grown = std::make_unique<std::uint8_t[]>(capacity);
    // data() still names the old storage here, so the copy must come before heap_ is replaced.
    std::copy_n(data(), size_, grown.get());
    heap_ = std::move(grown);
    capacity_ = capacity;
}

bool ByteBuffer::write(std::span<const std::uint8_t> bytes) {
    const std::size_t end = writePosition_ + bytes.size();
    // Nothing has changed yet when this refuses; a limited buffer holds at most 63999 bytes.
    if (limited_ && end >= kMaxLength) {
        logLine(LogLevel::Warning, "buffer size > max len[%u]", static_cast<unsigned>(kMaxLength));
        return false;
    }
    if (end > capacity_) reserve(end);
    // A write past the end leaves zeros in the gap, as growing storage does.
    if (writePosition_ > size_) std::fill(data() + size_, data() + writePosition_, 0);
    if (!bytes.empty()) std::memcpy(data() + writePosition_, bytes.data(), bytes.size());
    size_ = std::max(size_, end);
    writePosition_ = end;
    return true;
}

std::uint32_t ByteBuffer::readLittleEndian(std::size_t width) {
    const std::size_t position = readPosition_;
    // Moves on even when the read fails, so the later fields of a short body read as 0 too.
    readPosition_ += width;
    if (position + width > size_) {
        logLine(LogLevel::Warning, "1 read error form [%d] for len:%d", static_cast<int>(position),
                static_cast<int>(width));
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint32_t{data()[position + i]} << (8 * i);
    return value;
}

void ByteBuffer::clearBytes() {
    size_ = 0;
    readPosition_ = 0;
    writePosition_ = 0;
}

void MsgPacket::startMessage(std::uint32_t opcode, std::size_t opcodeWidth) {
    opcode_ = 0;
    sender_ = 0;
    length_ = 0;
    clearBytes();
    std::uint8_t bytes[4];
    for (std::size_t i = 0; i < opcodeWidth; ++i)
        bytes[i] = static_cast<std::uint8_t>(opcode >> (8 * i));
    write({bytes, opcodeWidth});
    opcode_ = opcode;
    length_ = opcodeWidth;
}

void MsgPacket::startMessage16(std::uint16_t opcode) {
    startMessage(opcode, 2);
}
void MsgPacket::startMessage32(std::uint32_t opcode) {
    startMessage(opcode, 4);
}

bool MsgPacket::loadBody(std::span<const std::uint8_t> body, std::size_t opcodeWidth) {
    if (body.size() < opcodeWidth) return false;
    // If assign refuses the body, the packet shows no bytes, though opcode_ keeps its former
    // value.
    length_ = 0;
    if (!assign(body)) return false;
    length_ = body.size();
    // The body holds the opcode, so it is read straight from it.
    std::uint32_t opcode = 0;
    for (std::size_t i = 0; i < opcodeWidth; ++i)
        opcode |= std::uint32_t{body[i]} << (8 * i);
    opcode_ = opcode;
    setReadPosition(opcodeWidth);
    setWritePosition(opcodeWidth);
    return true;
}

bool MsgPacket::loadBody16(std::span<const std::uint8_t> body) {
    return loadBody(body, 2);
}
bool MsgPacket::loadBody32(std::span<const std::uint8_t> body) {
    return loadBody(body, 4);
}

bool MsgPacket::appendU16(std::uint16_t value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF),
                                   static_cast<std::uint8_t>(value >> 8)};
    if (!write(bytes)) return false;
    // Follows the write position, not the bytes held: after loading 10 bytes with a 2-byte opcode,
    // the first append overwrites bytes 2 and 3 and sets the length to 4.
    length_ = writePosition();
    return true;
}

}  // namespace tickwire
