#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "tickwire/msg_packet.h"
#include "tickwire/short_mutex.h"

namespace tickwire {

// A FIFO of buffers over one growable array. Unlike a deque it keeps its storage when it drains,
// so a queue in steady use allocates nothing.
class PacketRing {
  public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The oldest buffer, or null.
    MsgPacket* front() const { return size_ == 0 ? nullptr : slots_[head_].get(); }
    // The buffer `index` places behind the oldest, or null.
    MsgPacket* at(std::size_t index) const {
        return index < size_ ? slots_[slot(index)].get() : nullptr;
    }
    // Swaps contents and storage.
    void swap(PacketRing& other) noexcept;
    // Inline, as they run once or twice per message on both sides.
    void pushBack(std::unique_ptr<MsgPacket>&& packet) {
        if (size_ == slots_.size()) grow();
        slots_[slot(size_)] = std::move(packet);
        ++size_;
    }
    std::unique_ptr<MsgPacket> popFront() {
        if (size_ == 0) return nullptr;
        auto packet = std::move(slots_[head_]);
        head_ = slot(1);
        --size_;
        return packet;
    }
    void clear();
    // Keeps the order of the buffers that stay.
    void eraseFrom(std::int64_t sender);

  private:
    // Doubles the slots, keeping the order.
    void grow();
    // The slot count is a power of two, so this is a mask rather than a division.
    std::size_t slot(std::size_t index) const { return (head_ + index) & (slots_.size() - 1); }

    std::vector<std::unique_ptr<MsgPacket>> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

// The receive queue of one window key: pending messages oldest first, and a pool of buffers for
// reuse. The sockets' I/O threads append to the pending list and take from the pool, a batch at a
// time; the pop side moves the whole pending list over to its own list in one step and hands
// popped buffers back to the pool in batches, so the two sides meet on a mutex once per batch
// rather than once per message. Lock order: take mutex, then the pending or the pool mutex; the
// pending and pool mutexes are never held together.
class CPacketMgr {
  public:
    static constexpr std::size_t kPoolGrowth = 50;
    // Popped buffers the pop side gathers before they go back to the pool.
    static constexpr std::size_t kReturnAtOnce = 64;
    // How many messages ahead of the one in hand the pop side asks the cache for a buffer.
    static constexpr std::size_t kPrefetchAhead = 8;

    // A free buffer; the pool grows by 50 when empty.
    std::unique_ptr<MsgPacket> takeFree();
    void giveBack(std::unique_ptr<MsgPacket> packet);
    // The batch forms, one lock for many buffers: `out` gains `count` buffers; `packets` is
    // emptied into the pool or, in order, onto the pending list.
    void takeFree(std::size_t count, std::vector<std::unique_ptr<MsgPacket>>& out);
    void giveBack(std::vector<std::unique_ptr<MsgPacket>>& packets);
    void giveBack(PacketRing& packets);
    void pushPending(PacketRing& packets);

    void pushPending(std::unique_ptr<MsgPacket> packet);
    // The oldest message, now the caller's.
    std::unique_ptr<MsgPacket> popPending();
    // The pop side's fast form: shows the oldest message to `use(const MsgPacket&) -> bool`;
    // when it returns true the message leaves the queue and its buffer is recycled, otherwise it
    // stays first. False when nothing is pending.
    template <typename Use>
    bool popInto(Use&& use);
    // Discarded buffers are destroyed, not pooled.
    void discardPending();
    void discardPendingFrom(std::int64_t sender);

    std::size_t pendingCount();
    std::size_t poolCount();

  private:
    // Under the pool mutex.
    std::unique_ptr<MsgPacket> takeFreeLocked();
    // Under the take mutex: the oldest message, moving the pending list over when needed.
    MsgPacket* oldestLocked();
    // Under the take mutex.
    void recycleLocked(std::unique_ptr<MsgPacket> packet);
    void returnToPoolLocked();

    // Each side's lock and list on cache lines of their own, so that an I/O thread appending to
    // the pending list does not take the pop side's line away with it.
    static constexpr std::size_t kCacheLine = 64;

    // The pop side: messages taken over from the pending list (all older than what is still
    // pending), and popped buffers on their way back to the pool.
    alignas(kCacheLine) ShortMutex takeMutex_;
    PacketRing taken_;
    std::vector<std::unique_ptr<MsgPacket>> returned_;
    alignas(kCacheLine) ShortMutex pendingMutex_;
    PacketRing pending_;
    alignas(kCacheLine) ShortMutex poolMutex_;
    PacketRing pool_;
};

template <typename Use>
bool CPacketMgr::popInto(Use&& use) {
    std::lock_guard lock(takeMutex_);
    MsgPacket* oldest = oldestLocked();
    if (!oldest) {
        // Gone quiet: nothing should wait in the pop side's hands.
        returnToPoolLocked();
        return false;
    }
    if (!use(static_cast<const MsgPacket&>(*oldest))) return false;
    recycleLocked(taken_.popFront());
    if (const MsgPacket* ahead = taken_.at(kPrefetchAhead)) ahead->prefetchToRead();
    return true;
}

// The queues one socket fills, by key. Every socket's map holds the same queue for a key. The map
// changes only under the socket list's lock held exclusively, and then under this mutex too; its
// socket's I/O thread reads it under this mutex.
struct QueueMap {
    ShortMutex mutex;
    std::map<std::int32_t, std::shared_ptr<CPacketMgr>> queues;
};

// Both take the map's mutex, then each queue's pool and pending mutexes in turn.
void deliver(QueueMap& map, std::span<const std::uint8_t> body, std::uint16_t socketId);
void postStatus(QueueMap& map, std::uint16_t socketId, std::uint16_t status);

// The bodies of one read on their way to every queue of a map. Buffers are taken from each
// queue's pool and filled a batch at a time without the map's mutex, so windows keep popping
// meanwhile; flush() then appends them to the pending lists under it. A queue that left the map
// in between gets its buffers back instead. Kept by its owner across reads, so its own storage
// is reused too.
class DeliveryBatch {
  public:
    static constexpr std::size_t kTakeAtOnce = 64;
    // How many buffers ahead of the one being filled the cache is asked for.
    static constexpr std::size_t kPrefetchAhead = 8;

    DeliveryBatch(QueueMap& map, std::uint16_t socketId) : map_(map), socketId_(socketId) {}
    DeliveryBatch(const DeliveryBatch&) = delete;
    DeliveryBatch& operator=(const DeliveryBatch&) = delete;
    ~DeliveryBatch() { flush(); }

    // The same rules as deliver(): an empty body is nothing, one shorter than the opcode is
    // dropped.
    void add(std::span<const std::uint8_t> body);
    // Queues what was added. Takes the map's mutex, then each queue's pending and pool mutexes.
    void flush();

  private:
    struct Lane {
        std::int32_t key = 0;
        std::shared_ptr<CPacketMgr> queue;
        std::vector<std::unique_ptr<MsgPacket>> spare;
        PacketRing filled;
    };

    QueueMap& map_;
    const std::uint16_t socketId_;
    bool active_ = false;
    std::vector<Lane> lanes_;
    std::size_t laneCount_ = 0;
};

}  // namespace tickwire
