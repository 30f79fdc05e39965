#include "app/PCData/NetModule/bytes_buffer.h"

#include <algorithm>

namespace quillon {

ByteChunk ByteChunk::view(std::span<const std::uint8_t> bytes) {
    ByteChunk chunk;
    chunk.bytes_ = bytes;
    return chunk;
}

ByteChunk ByteChunk::own(std::vector<std::uint8_t> bytes) {
    return ByteChunk(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}

ByteChunk::ByteChunk(std::shared_ptr<const std::vector<std::uint8_t>> owner)
    : owner_(std::move(owner)) {
    if (owner_) bytes_ = std::span<const std::uint8_t>(*owner_);
}

ByteChunk ByteChunk::sub(std::size_t offset, std::size_t count) const {
    ByteChunk part;
    part.owner_ = owner_;
    offset = std::min(offset, bytes_.size());
    part.bytes_ = bytes_.subspan(offset, std::min(count, bytes_.size() - offset));
    return part;
}

ByteChunk castBytes(const ByteChunk& bytes, bool copy) {
    return copy ? ByteChunk::own(bytes.toVector()) : bytes;
}

void BytesBuffer::add(const ByteChunk& bytes) {
    add(bytes, copy_);
}

void BytesBuffer::add(const ByteChunk& bytes, bool copy) {
    chunks_.push_back(castBytes(bytes, copy));
    length_ += static_cast<int>(bytes.size());
}

ByteChunk BytesBuffer::toBytes() const {
    if (chunks_.size() == 1 && !copy_) return chunks_.front();
    std::vector<std::uint8_t> joined;
    joined.reserve(static_cast<std::size_t>(length_));
    for (const ByteChunk& chunk : chunks_)
        joined.insert(joined.end(), chunk.bytes().begin(), chunk.bytes().end());
    return ByteChunk::own(std::move(joined));
}

}  // namespace quillon
