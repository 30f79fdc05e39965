#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace tickwire {

// Growable little-endian byte storage with read and write positions. A limited buffer never grows
// to 64000 bytes or more. The fields take the object's first cache line and the first kInline
// bytes follow: a short message and what describes it lie on two neighbouring lines, and a
// message buffer is 512 bytes, so the thousands a busy queue cycles through stay on few pages.
// Longer bodies are held on the heap only while they last.
class alignas(128) ByteBuffer {
  public:
    static constexpr std::size_t kMaxLength = 64000;
    // A full quote with its added information fits.
    static constexpr std::size_t kInline = 448;

    // User-provided, so that a buffer made with make_unique does not zero its inline bytes.
    ByteBuffer() {}
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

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
    // Replaces what is held by `bytes`, with both positions at 0: the same as clearBytes() then
    // write(), without the steps a fresh buffer does not need.
    bool assign(std::span<const std::uint8_t> bytes) {
        clearBytes();
        // A short body goes back inside the object, so that one long message does not leave
        // every later one on a heap block of its own.
        if (heap_ && bytes.size() <= kInline) {
            heap_.reset();
            capacity_ = kInline;
        }
        if ((limited_ && bytes.size() >= kMaxLength) || bytes.size() > capacity_)
            return write(bytes);
        if (!bytes.empty()) std::memcpy(data(), bytes.data(), bytes.size());
        size_ = bytes.size();
        return true;
    }

    const std::uint8_t* data() const { return heap_ ? heap_.get() : inline_; }
    std::uint8_t* data() { return heap_ ? heap_.get() : inline_; }
    // Bytes held, up to the furthest write.
    std::size_t size() const { return size_; }

  private:
    // MsgPacket reads and writes its own fields, which live here.
    friend class MsgPacket;

    // Room for `size` bytes, keeping those held.
    void reserve(std::size_t size);

    // The first line: the message's fields (MsgPacket's, kept here so that they share the line
    // with the buffer's own), then the buffer's.
    std::size_t length_ = 0;
    std::int64_t sender_ = 0;
    std::size_t readPosition_ = 0;
    std::size_t writePosition_ = 0;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
    // Past the inline bytes.
    std::unique_ptr<std::uint8_t[]> heap_;
    std::uint32_t opcode_ = 0;
    bool limited_ = true;
    alignas(64) std::uint8_t inline_[kInline];
};

// One message: its bytes (body, opcode first), its opcode and the id of the socket that made it.
class MsgPacket : public ByteBuffer {
  public:
    std::uint32_t opcode() const { return opcode_; }
    void setOpcode(std::uint32_t opcode) { opcode_ = opcode; }
    std::int64_t sender() const { return sender_; }
    void setSender(std::int64_t sender) { sender_ = sender; }
    std::size_t length() const { return length_; }
    std::span<const std::uint8_t> bytes() const { return {data(), length_}; }
    // Cache hints ahead of use, as a queue cycles through more buffers than a cache holds: the
    // fields and the first bytes, all found from this buffer's address. The filling side asks
    // for the lines to write them (`length` guesses the bytes to come, such as the last
    // message's), the popping side only to read them.
    void prefetchToWrite(std::size_t length) const { prefetch<1>(length); }
    void prefetchToRead() const { prefetch<0>(kLineSize); }

    void startMessage16(std::uint16_t opcode);
    void startMessage32(std::uint32_t opcode);
    // False for a body shorter than the opcode (or too long for a limited buffer).
    bool loadBody16(std::span<const std::uint8_t> body);
    bool loadBody32(std::span<const std::uint8_t> body);

    bool appendU16(std::uint16_t value);
    std::uint16_t readU16() { return static_cast<std::uint16_t>(readLittleEndian(2)); }
    std::int32_t readI32() { return static_cast<std::int32_t>(readLittleEndian(4)); }

  private:
    template <int ForWrite>
    static void prefetchLine(const void* address) {
#if defined(__x86_64__)
        // The compiler only emits the write form when told the processor has it; every x86-64
        // processor either has it or runs it as a no-op.
        if constexpr (ForWrite) {
            asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
            return;
        }
#endif
        __builtin_prefetch(address, ForWrite);
    }
    static constexpr std::size_t kLineSize = 64;
    // The line of the fields and the lines of the first `length` bytes (at least one, at most
    // two: the hardware follows on from there).
    template <int ForWrite>
    void prefetch(std::size_t length) const {
        const auto* first = reinterpret_cast<const std::uint8_t*>(this);
        prefetchLine<ForWrite>(first);
        prefetchLine<ForWrite>(first + kLineSize);
        if (length > kLineSize) prefetchLine<ForWrite>(first + 2 * kLineSize);
    }
    bool loadBody(std::span<const std::uint8_t> body, std::size_t opcodeWidth);
    void startMessage(std::uint32_t opcode, std::size_t opcodeWidth);
};

// Fields on the first line, the bytes from the second on.
static_assert(sizeof(MsgPacket) == ByteBuffer::kInline + 64);

}  // namespace tickwire
