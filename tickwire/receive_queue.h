#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "tickwire/msg_packet.h"

namespace tickwire {

// A FIFO of buffers over one growable array. Unlike a deque it keeps its storage when it drains,
// so a queue in steady use allocates nothing.
class PacketRing {
  public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void pushBack(std::unique_ptr<MsgPacket> packet);
    std::unique_ptr<MsgPacket> popFront();
    void clear();
    // Keeps the order of the buffers that stay.
    void eraseFrom(std::int64_t sender);

  private:
    std::size_t slot(std::size_t index) const { return (head_ + index) % slots_.size(); }

    std::vector<std::unique_ptr<MsgPacket>> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

// The receive queue of one window key: pending messages oldest first, and a pool of buffers for
// reuse. The pending and pool mutexes are never held together.
class CPacketMgr {
  public:
    static constexpr std::size_t kPoolGrowth = 50;

    // A free buffer; the pool grows by 50 when empty.
    std::unique_ptr<MsgPacket> takeFree();
    void giveBack(std::unique_ptr<MsgPacket> packet);
    // The batch forms, one lock for many buffers: `out` gains `count` buffers; `packets` is
    // emptied into the pool or, in order, onto the pending list.
    void takeFree(std::size_t count, std::vector<std::unique_ptr<MsgPacket>>& out);
    void giveBack(std::vector<std::unique_ptr<MsgPacket>>& packets);
    void pushPending(std::vector<std::unique_ptr<MsgPacket>>& packets);

    void pushPending(std::unique_ptr<MsgPacket> packet);
    std::unique_ptr<MsgPacket> popPending();
    // Discarded buffers are destroyed, not pooled.
    void discardPending();
    void discardPendingFrom(std::int64_t sender);

    std::size_t pendingCount();
    std::size_t poolCount();

  private:
    // Under the pool mutex.
    std::unique_ptr<MsgPacket> takeFreeLocked();

    std::mutex pendingMutex_;
    PacketRing pending_;
    std::mutex poolMutex_;
    PacketRing pool_;
};

// The queues one socket fills, by key. Every socket's map holds the same queue for a key.
struct QueueMap {
    std::mutex mutex;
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
        std::vector<std::unique_ptr<MsgPacket>> filled;
    };

    QueueMap& map_;
    const std::uint16_t socketId_;
    bool active_ = false;
    std::vector<Lane> lanes_;
    std::size_t laneCount_ = 0;
};

}  // namespace tickwire
