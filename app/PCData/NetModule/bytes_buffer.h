#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quillon {

enum class ByteOrder { LittleEndian, BigEndian };

// A byte list held by the byte streams: either a view into memory somebody else keeps alive (a
// received native record) or a share of a vector. Copying a chunk never copies its bytes.
class ByteChunk {
  public:
    ByteChunk() = default;
    // The caller keeps `bytes` alive as long as any chunk over them.
    static ByteChunk view(std::span<const std::uint8_t> bytes);
    static ByteChunk own(std::vector<std::uint8_t> bytes);
    explicit ByteChunk(std::shared_ptr<const std::vector<std::uint8_t>> owner);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    // A part of this chunk, sharing its storage.
    ByteChunk sub(std::size_t offset, std::size_t count) const;
    bool isOwned() const { return owner_ != nullptr; }
    const std::shared_ptr<const std::vector<std::uint8_t>>& owner() const { return owner_; }
    std::vector<std::uint8_t> toVector() const { return {bytes_.begin(), bytes_.end()}; }

  private:
    std::shared_ptr<const std::vector<std::uint8_t>> owner_;
    std::span<const std::uint8_t> bytes_;
};

// A byte list is returned as it is (or copied when `copy` is set).
ByteChunk castBytes(const ByteChunk& bytes, bool copy);

// Any other list of integers becomes a new byte list of the low 8 bits of each element.
template <std::integral T>
ByteChunk castBytes(std::span<const T> values, bool /*copy*/) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size());
    for (T v : values)
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return ByteChunk::own(std::move(bytes));
}

// Joins chunks into one byte list, copying only when there is more than one.
class BytesBuffer {
  public:
    explicit BytesBuffer(bool copy = false) : copy_(copy) {}

    void add(const ByteChunk& bytes);
    void add(const ByteChunk& bytes, bool copy);
    // The whole content; the one chunk itself when there is exactly one and nothing is copied.
    ByteChunk toBytes() const;
    int length() const { return length_; }

  private:
    std::vector<ByteChunk> chunks_;
    bool copy_ = false;
    int length_ = 0;
};

}  // namespace quillon
