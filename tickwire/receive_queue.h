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

#include "tickwire/key_transform.h"
#include "tickwire/msg_packet.h"
#include "tickwire/short_mutex.h"

namespace tickwire {

// Messages laid out back to back as the queues store them: an 8-byte header (body length, sender)
// and the body, padded to 8 bytes. A read's messages are written in this form a few kilobytes at a
// time, and each run is copied to every queue in one piece.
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

    // False, with nothing added, for a body accepts() refuses. The body is XORed with `key` as it
    // is copied (an empty key copies it as it is); the caller's bytes stay as they are.
    bool add(std::span<const std::uint8_t> body, std::uint16_t sender,
             const KeyPattern& key = KeyPattern());
    std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
    std::size_t size() const { return size_; }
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
// blocks by the sockets' I/O threads and read where they lie by the pop side. A writer (several
// sockets may fill one queue) holds the pending mutex for a whole read's messages and then tells
// the reader how far the block is filled with one release store; the reader keeps its own position
// and reads the filled mark only when it has caught up, so no per-message lock or atomic is shared
// between the two sides. A full block is chained to the next and, once read, goes back to the pool
// of spare blocks, which never shrinks: a queue in steady use allocates nothing. Lock order: take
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

    // Appends the records of `records` (RecordWriter's form), oldest first, as a run of its own.
    void pushRecords(std::span<const std::uint8_t> records);
    // The same in several pieces: the pending mutex is held from beginWrite() to endWrite(), and
    // the pop side sees the pieces' messages from endWrite() on.
    void beginWrite();
    void append(std::span<const std::uint8_t> records);
    void endWrite();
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
    // Under the pending mutex: the filled mark moves to the write position.
    void publish();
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
// socket's I/O thread reads it under this mutex. The map lies on lines of its own, apart from the
// mutex and from the socket's other members that its I/O thread writes on every read.
struct alignas(64) QueueMap {
    ShortMutex mutex;
    alignas(64) std::map<std::int32_t, std::shared_ptr<CPacketMgr>> queues;
};

// Both take the map's mutex, then each queue's pending mutex in turn.
void deliver(QueueMap& map, std::span<const std::uint8_t> body, std::uint16_t socketId);
void postStatus(QueueMap& map, std::uint16_t socketId, std::uint16_t status);

// The bodies of one read on their way to every queue of a map: un-keyed into the queues' form in a
// stage small enough to stay in the first-level cache, and each full stage copied into every
// queue. The map's mutex and every queue's pending mutex (in key order, the same in every map) are
// taken at the first copy and held until flush(), so the pop side sees a read's messages at once.
// Kept by its owner across reads, so its storage is reused.
class DeliveryBatch {
  public:
    DeliveryBatch(QueueMap& map, std::uint16_t socketId) : map_(map), socketId_(socketId) {}
    DeliveryBatch(const DeliveryBatch&) = delete;
    DeliveryBatch& operator=(const DeliveryBatch&) = delete;
    ~DeliveryBatch() { flush(); }

    // Bytes staged before they go to the queues; a larger message is staged alone.
    static constexpr std::size_t kStageBytes = 4096;

    // The same rules as deliver(): an empty body is nothing, one shorter than the opcode is
    // dropped. The body is XORed with `key` on the way.
    void add(std::span<const std::uint8_t> body, const KeyPattern& key = KeyPattern());
    // Queues what was added and lets the queues go.
    void flush();

  private:
    // Copies the stage into every queue, taking the queues at the first copy of a read.
    void sendStage();

    QueueMap& map_;
    const std::uint16_t socketId_;
    RecordWriter records_;
    bool holding_ = false;
};

}  // namespace tickwire
