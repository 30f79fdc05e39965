#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "tickwire/msg_packet.h"
#include "tickwire/short_mutex.h"

namespace tickwire {

// Messages laid out back to back as the queues store them: an 8-byte header (body length, sender)
// and the body, padded to 8 bytes. A read's messages are written once in this form and copied to
// every queue in one piece.
class RecordWriter {
  public:
    static constexpr std::size_t kHeaderSize = 8;
    static constexpr std::size_t kAlignment = 8;

    static constexpr std::size_t recordSize(std::size_t bodySize) {
        return kHeaderSize + ((bodySize + kAlignment - 1) & ~(kAlignment - 1));
    }
    // The rules of a message buffer's load: a body shorter than the opcode, or one a limited
    // buffer refuses, is never queued.
    static bool accepts(std::span<const std::uint8_t> body) {
        return body.size() >= 2 && body.size() < ByteBuffer::kMaxLength;
    }

    // False, with nothing added, for a body accepts() refuses.
    bool add(std::span<const std::uint8_t> body, std::uint16_t sender);
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
    bool empty() const { return size_ == 0; }
    // Keeps the storage.
    void clear() { size_ = 0; }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
};

// One message as the pop side sees it, valid until it is popped or discarded.
struct QueuedMessage {
    std::span<const std::uint8_t> bytes;
    std::int64_t sender = 0;
};

// The receive queue of one window key: pending messages oldest first, copied into a chain of byte
// blocks by the sockets' I/O threads and read where they lie by the pop side. The writers (several
// sockets may fill one queue) take the pending mutex once per read and then tell the reader how
// far the block is filled with one release store; the reader keeps its own position and reads
// the filled mark only when it has caught up, so no per-message lock or atomic is shared between
// the two sides. A full block is chained to the next and, once read, goes back to the pool of
// spare blocks, which never shrinks: a queue in steady use allocates nothing. Lock order: take
// mutex, pending mutex, pool mutex (a writer that needs a block takes a spare under its pending
// mutex).
class CPacketMgr {
  public:
    // Bytes of a block; a larger message gets a block of its own size.
    static constexpr std::size_t kBlockBytes = 128 * 1024;

    CPacketMgr();
    ~CPacketMgr();
    CPacketMgr(const CPacketMgr&) = delete;
    CPacketMgr& operator=(const CPacketMgr&) = delete;

    // Appends the records of `records` (RecordWriter's form), oldest first.
    void pushRecords(std::span<const std::uint8_t> records);
    // One message; false when the body is refused.
    bool pushPending(std::span<const std::uint8_t> body, std::uint16_t sender);

    // The oldest message, as a buffer of its own.
    std::unique_ptr<MsgPacket> popPending();
    // The pop side's fast form: shows the oldest message to `use(const QueuedMessage&) -> bool`;
    // when it returns true the message leaves the queue, otherwise it stays first. False when
    // nothing is pending.
    template <typename Use>
    bool popInto(Use&& use);
    void discardPending();
    void discardPendingFrom(std::int64_t sender);

    std::size_t pendingCount();
    // Blocks the queue holds, in use or spare.
    std::size_t blockCount();

  private:
    struct Block;
    struct Position {
        Block* block = nullptr;
        std::size_t offset = 0;
    };

    // Under the pending mutex: room for `bytes` more at the write position, chaining a new block
    // when the current one cannot take them.
    void makeRoom(std::size_t bytes);
    Block* takeSpare(std::size_t capacity);
    // Under the take mutex: the oldest message left, or null; passes the messages marked
    // discarded and moves on to the next block when one is read to its end.
    const std::uint8_t* oldestLocked();
    // Under the take mutex, then the pending mutex: calls `visit(header)` for every record not
    // yet popped, including discarded ones.
    template <typename Visit>
    void forEachPendingLocked(Visit&& visit);

    static constexpr std::size_t kCacheLine = 64;

    // The pop side: where it reads, and how far it knows its block to be filled.
    alignas(kCacheLine) ShortMutex takeMutex_;
    Position read_;
    std::size_t readable_ = 0;
    // The writers.
    alignas(kCacheLine) ShortMutex pendingMutex_;
    Position write_;
    alignas(kCacheLine) ShortMutex poolMutex_;
    std::vector<Block*> spare_;
    std::size_t blocks_ = 0;
};

template <typename Use>
bool CPacketMgr::popInto(Use&& use) {
    std::lock_guard lock(takeMutex_);
    const std::uint8_t* record = oldestLocked();
    if (!record) return false;
    std::uint32_t length = 0;
    std::uint16_t sender = 0;
    std::memcpy(&length, record, sizeof length);
    std::memcpy(&sender, record + 4, sizeof sender);
    const QueuedMessage message{{record + RecordWriter::kHeaderSize, length}, sender};
    if (!use(message)) return false;
    read_.offset += RecordWriter::recordSize(length);
    return true;
}

// The queues one socket fills, by key. Every socket's map holds the same queue for a key. The map
// changes only under the socket list's lock held exclusively, and then under this mutex too; its
// socket's I/O thread reads it under this mutex.
struct QueueMap {
    ShortMutex mutex;
    std::map<std::int32_t, std::shared_ptr<CPacketMgr>> queues;
};

// Both take the map's mutex, then each queue's pending mutex in turn.
void deliver(QueueMap& map, std::span<const std::uint8_t> body, std::uint16_t socketId);
void postStatus(QueueMap& map, std::uint16_t socketId, std::uint16_t status);

// The bodies of one read on their way to every queue of a map: written once in the queues' form
// without any lock, then copied into each queue by flush(). Kept by its owner across reads, so
// its storage is reused.
class DeliveryBatch {
  public:
    DeliveryBatch(QueueMap& map, std::uint16_t socketId) : map_(map), socketId_(socketId) {}
    DeliveryBatch(const DeliveryBatch&) = delete;
    DeliveryBatch& operator=(const DeliveryBatch&) = delete;
    ~DeliveryBatch() { flush(); }

    // The same rules as deliver(): an empty body is nothing, one shorter than the opcode is
    // dropped.
    void add(std::span<const std::uint8_t> body) { records_.add(body, socketId_); }
    // Queues what was added. Takes the map's mutex, then each queue's pending mutex.
    void flush();

  private:
    QueueMap& map_;
    const std::uint16_t socketId_;
    RecordWriter records_;
};

}  // namespace tickwire
