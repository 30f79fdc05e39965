#include "tickwire/receive_queue.h"

#include <algorithm>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tickwire {
namespace {

// The header's top length bit marks a message discarded by a clear; the pop side passes it.
constexpr std::uint32_t kDiscarded = 0x80000000u;

std::uint32_t headerLength(const std::uint8_t* header) {
    std::uint32_t length = 0;
    std::memcpy(&length, header, sizeof length);
    return length;
}

std::uint16_t headerSender(const std::uint8_t* header) {
    std::uint16_t sender = 0;
    std::memcpy(&sender, header + 4, sizeof sender);
    return sender;
}

void writeRecord(std::uint8_t* at, std::span<const std::uint8_t> body, std::uint16_t sender,
                 const KeyPattern& key) {
    const auto length = static_cast<std::uint32_t>(body.size());
    std::memcpy(at, &length, sizeof length);
    std::memcpy(at + 4, &sender, sizeof sender);
    at[6] = 0;
    at[7] = 0;
    // The padding is zero: the last word first, then the body over it.
    const std::uint64_t zero = 0;
    std::memcpy(at + RecordWriter::recordSize(body.size()) - sizeof zero, &zero, sizeof zero);
    key.copy(at + RecordWriter::kHeaderSize, body);
}

// Copies a run of records into a block with stores that bypass the writer's cache. The block was
// last read by the pop side, often on another core: ordinary stores would first fetch every line
// back from that core. The caller orders these stores before its release of the filled mark
// with a fence.
void copyIntoBlock(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
#if defined(__x86_64__)
    // Records are 8-byte aligned; the streamed part starts on 16 bytes.
    const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16;
    if (size >= 64 + head) {
        std::memcpy(to, from, head);
        std::size_t at = head;
        for (; at + 16 <= size; at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), chunk);
        }
        std::memcpy(to + at, from + at, size - at);
        return;
    }
#endif
    std::memcpy(to, from, size);
}

void fenceStreamedStores() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

}  // namespace

bool RecordWriter::add(std::span<const std::uint8_t> body, std::uint16_t sender,
                       const KeyPattern& key) {
    if (!accepts(body)) return false;
    const std::size_t size = recordSize(body.size());
    if (bytes_.size() < size_ + size) bytes_.resize(std::max(2 * bytes_.size(), size_ + size));
    writeRecord(bytes_.data() + size_, body, sender, key);
    size_ += size;
    return true;
}

struct CPacketMgr::Block {
    explicit Block(std::size_t size)
        : capacity(size), words(std::make_unique_for_overwrite<std::uint64_t[]>(size / 8)) {}
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(words.get()); }

    // How far the writers have filled the block; final once `next` is set.
    std::atomic<std::size_t> filled{0};
    std::atomic<Block*> next{nullptr};
    const std::size_t capacity;
    std::unique_ptr<std::uint64_t[]> words;
};

CPacketMgr::CPacketMgr() {
    Block* first = takeSpare(kBlockBytes);
    read_ = {first, 0};
    write_ = {first, 0};
}

CPacketMgr::~CPacketMgr() {
    for (Block* block = read_.block; block;) {
        Block* next = block == write_.block ? nullptr : block->next.load();
        delete block;
        block = next;
    }
    for (Block* block : spare_)
        delete block;
}

CPacketMgr::Block* CPacketMgr::takeSpare(std::size_t capacity) {
    std::lock_guard lock(poolMutex_);
    const auto fits = std::find_if(spare_.rbegin(), spare_.rend(),
                                   [&](const Block* block) { return block->capacity >= capacity; });
    if (fits != spare_.rend()) {
        Block* block = *fits;
        spare_.erase(std::next(fits).base());
        return block;
    }
    ++blocks_;
    return new Block(std::max(kBlockBytes, capacity));
}

void CPacketMgr::makeRoom(std::size_t bytes) {
    if (write_.offset + bytes <= write_.block->capacity) return;
    Block* next = takeSpare(bytes);
    // The filled mark first: a reader that sees the next block knows this one's end for good.
    publish();
    write_.block->next.store(next, std::memory_order_release);
    write_ = {next, 0};
}

void CPacketMgr::publish() {
    fenceStreamedStores();
    write_.block->filled.store(write_.offset, std::memory_order_release);
}

void CPacketMgr::beginWrite() {
    pendingMutex_.lock();
}

void CPacketMgr::endWrite() {
    publish();
    pendingMutex_.unlock();
}

void CPacketMgr::pushRecords(std::span<const std::uint8_t> records) {
    if (records.empty()) return;
    beginWrite();
    append(records);
    endWrite();
}

void CPacketMgr::append(std::span<const std::uint8_t> records) {
    // Mostly the whole run fits the block, and its records need not be walked.
    if (write_.offset + records.size() <= write_.block->capacity) {
        copyIntoBlock(write_.block->data() + write_.offset, records.data(), records.size());
        write_.offset += records.size();
        return;
    }
    std::size_t at = 0;
    while (at < records.size()) {
        // The longest run of whole records the block still takes, in one copy.
        const std::size_t room = write_.block->capacity - write_.offset;
        std::size_t end = at;
        while (end < records.size()) {
            const std::size_t size = RecordWriter::recordSize(headerLength(records.data() + end));
            if (end + size - at > room) break;
            end += size;
        }
        if (end == at) {
            makeRoom(RecordWriter::recordSize(headerLength(records.data() + at)));
            continue;
        }
        copyIntoBlock(write_.block->data() + write_.offset, records.data() + at, end - at);
        write_.offset += end - at;
        at = end;
    }
}

bool CPacketMgr::pushPending(std::span<const std::uint8_t> body, std::uint16_t sender) {
    if (!RecordWriter::accepts(body)) return false;
    const std::size_t size = RecordWriter::recordSize(body.size());
    std::lock_guard lock(pendingMutex_);
    makeRoom(size);
    writeRecord(write_.block->data() + write_.offset, body, sender, KeyPattern());
    write_.offset += size;
    write_.block->filled.store(write_.offset, std::memory_order_release);
    return true;
}

const std::uint8_t* CPacketMgr::oldestLocked() {
    for (;;) {
        Block* block = read_.block;
        if (read_.offset < readable_) {
            const std::uint8_t* record = block->data() + read_.offset;
            const std::uint32_t length = headerLength(record);
            if ((length & kDiscarded) == 0) return record;
            read_.offset += RecordWriter::recordSize(length & ~kDiscarded);
            continue;
        }
        // Caught up with what was known: only now ask the writers' side.
        readable_ = block->filled.load(std::memory_order_acquire);
        if (read_.offset < readable_) continue;
        Block* next = block->next.load(std::memory_order_acquire);
        if (!next) return nullptr;
        readable_ = block->filled.load(std::memory_order_acquire);
        if (read_.offset < readable_) continue;
        // Read to its end: the writers left it, so it goes back to the spares.
        read_ = {next, 0};
        readable_ = 0;
        block->filled.store(0, std::memory_order_relaxed);
        block->next.store(nullptr, std::memory_order_relaxed);
        std::lock_guard lock(poolMutex_);
        spare_.push_back(block);
    }
}

template <typename Visit>
void CPacketMgr::forEachPendingLocked(Visit&& visit) {
    Position at = read_;
    for (;;) {
        const bool last = at.block == write_.block;
        const std::size_t end =
            last ? write_.offset : at.block->filled.load(std::memory_order_relaxed);
        while (at.offset < end) {
            std::uint8_t* header = at.block->data() + at.offset;
            visit(header);
            at.offset += RecordWriter::recordSize(headerLength(header) & ~kDiscarded);
        }
        if (last) return;
        at = {at.block->next.load(std::memory_order_relaxed), 0};
    }
}

std::unique_ptr<MsgPacket> CPacketMgr::popPending() {
    std::unique_ptr<MsgPacket> packet;
    popInto([&](const QueuedMessage& message) {
        packet = std::make_unique<MsgPacket>();
        packet->loadBody16(message.bytes);
        packet->setSender(message.sender);
        return true;
    });
    return packet;
}

void CPacketMgr::discardPending() {
    std::vector<Block*> read;
    {
        std::lock_guard lock(takeMutex_);
        {
            std::lock_guard pendingLock(pendingMutex_);
            for (Block* block = read_.block; block != write_.block;
                 block = block->next.load(std::memory_order_relaxed))
                read.push_back(block);
            read_ = write_;
            readable_ = write_.offset;
        }
        for (Block* block : read) {
            block->filled.store(0, std::memory_order_relaxed);
            block->next.store(nullptr, std::memory_order_relaxed);
        }
        std::lock_guard poolLock(poolMutex_);
        spare_.insert(spare_.end(), read.begin(), read.end());
    }
}

void CPacketMgr::discardPendingFrom(std::int64_t sender) {
    std::lock_guard lock(takeMutex_);
    std::lock_guard pendingLock(pendingMutex_);
    forEachPendingLocked([&](std::uint8_t* header) {
        const std::uint32_t length = headerLength(header);
        if ((length & kDiscarded) != 0 || headerSender(header) != sender) return;
        const std::uint32_t marked = length | kDiscarded;
        std::memcpy(header, &marked, sizeof marked);
    });
}

std::size_t CPacketMgr::pendingCount() {
    std::lock_guard lock(takeMutex_);
    std::lock_guard pendingLock(pendingMutex_);
    std::size_t count = 0;
    forEachPendingLocked(
        [&](const std::uint8_t* header) { count += (headerLength(header) & kDiscarded) ? 0 : 1; });
    return count;
}

std::size_t CPacketMgr::blockCount() {
    std::lock_guard lock(poolMutex_);
    return blocks_;
}

void deliver(QueueMap& map, std::span<const std::uint8_t> body, std::uint16_t socketId) {
    if (!RecordWriter::accepts(body)) return;
    std::lock_guard lock(map.mutex);
    for (auto& [key, queue] : map.queues)
        queue->pushPending(body, socketId);
}

void postStatus(QueueMap& map, std::uint16_t socketId, std::uint16_t status) {
    const std::uint8_t body[4] = {
        static_cast<std::uint8_t>(socketId & 0xFF), static_cast<std::uint8_t>(socketId >> 8),
        static_cast<std::uint8_t>(status & 0xFF), static_cast<std::uint8_t>(status >> 8)};
    deliver(map, body, socketId);
}

void DeliveryBatch::add(std::span<const std::uint8_t> body, const KeyPattern& key) {
    if (!RecordWriter::accepts(body)) return;
    if (!records_.empty() && records_.size() + RecordWriter::recordSize(body.size()) > kStageBytes)
        sendStage();
    records_.add(body, socketId_, key);
}

void DeliveryBatch::sendStage() {
    if (!holding_) {
        map_.mutex.lock();
        for (auto& [key, queue] : map_.queues)
            queue->beginWrite();
        holding_ = true;
    }
    for (auto& [key, queue] : map_.queues)
        queue->append(records_.bytes());
    records_.clear();
}

void DeliveryBatch::flush() {
    if (!records_.empty()) sendStage();
    if (!holding_) return;
    for (auto& [key, queue] : map_.queues)
        queue->endWrite();
    map_.mutex.unlock();
    holding_ = false;
}

}  // namespace tickwire
