#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>

#include "tickwire/msg_packet.h"

namespace tickwire {

// The receive queue of one window key: pending messages oldest first, and a pool of buffers for
// reuse. The pending and pool mutexes are never held together.
class CPacketMgr {
  public:
    static constexpr std::size_t kPoolGrowth = 50;

    // A free buffer; the pool grows by 50 when empty.
    std::unique_ptr<MsgPacket> takeFree();
    void giveBack(std::unique_ptr<MsgPacket> packet);

    void pushPending(std::unique_ptr<MsgPacket> packet);
    std::unique_ptr<MsgPacket> popPending();
    // Discarded buffers are destroyed, not pooled.
    void discardPending();
    void discardPendingFrom(std::int64_t sender);

    std::size_t pendingCount();
    std::size_t poolCount();

  private:
    std::mutex pendingMutex_;
    std::deque<std::unique_ptr<MsgPacket>> pending_;
    std::mutex poolMutex_;
    std::deque<std::unique_ptr<MsgPacket>> pool_;
};

// The queues one socket fills, by key. Every socket's map holds the same queue for a key.
struct QueueMap {
    std::mutex mutex;
    std::map<std::int32_t, std::shared_ptr<CPacketMgr>> queues;
};

// Both take the map's mutex, then each queue's pool and pending mutexes in turn.
void deliver(QueueMap& map, std::span<const std::uint8_t> body, std::uint16_t socketId);
void postStatus(QueueMap& map, std::uint16_t socketId, std::uint16_t status);

}  // namespace tickwire
