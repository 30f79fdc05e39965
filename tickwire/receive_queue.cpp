#include "tickwire/receive_queue.h"

#include <algorithm>

namespace tickwire {

void PacketRing::grow() {
    // The slot count is 0 or a power of two from 16 on.
    std::vector<std::unique_ptr<MsgPacket>> grown(std::max<std::size_t>(16, 2 * slots_.size()));
    for (std::size_t i = 0; i < size_; ++i)
        grown[i] = std::move(slots_[slot(i)]);
    slots_ = std::move(grown);
    head_ = 0;
}

void PacketRing::swap(PacketRing& other) noexcept {
    slots_.swap(other.slots_);
    std::swap(head_, other.head_);
    std::swap(size_, other.size_);
}

void PacketRing::clear() {
    for (std::size_t i = 0; i < size_; ++i)
        slots_[slot(i)].reset();
    head_ = 0;
    size_ = 0;
}

void PacketRing::eraseFrom(std::int64_t sender) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        auto& packet = slots_[slot(i)];
        if (packet->sender() == sender) {
            packet.reset();
        } else {
            if (kept != i) slots_[slot(kept)] = std::move(packet);
            ++kept;
        }
    }
    size_ = kept;
}

std::unique_ptr<MsgPacket> CPacketMgr::takeFreeLocked() {
    if (pool_.empty()) {
        for (std::size_t i = 0; i < kPoolGrowth; ++i)
            pool_.pushBack(std::make_unique<MsgPacket>());
    }
    return pool_.popFront();
}

std::unique_ptr<MsgPacket> CPacketMgr::takeFree() {
    std::lock_guard lock(poolMutex_);
    return takeFreeLocked();
}

void CPacketMgr::takeFree(std::size_t count, std::vector<std::unique_ptr<MsgPacket>>& out) {
    std::lock_guard lock(poolMutex_);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(takeFreeLocked());
}

void CPacketMgr::giveBack(std::unique_ptr<MsgPacket> packet) {
    std::lock_guard lock(poolMutex_);
    pool_.pushBack(std::move(packet));
}

void CPacketMgr::giveBack(std::vector<std::unique_ptr<MsgPacket>>& packets) {
    if (packets.empty()) return;
    {
        std::lock_guard lock(poolMutex_);
        for (auto& packet : packets)
            pool_.pushBack(std::move(packet));
    }
    packets.clear();
}

void CPacketMgr::pushPending(std::unique_ptr<MsgPacket> packet) {
    std::lock_guard lock(pendingMutex_);
    pending_.pushBack(std::move(packet));
}

void CPacketMgr::pushPending(PacketRing& packets) {
    if (packets.empty()) return;
    std::lock_guard lock(pendingMutex_);
    // The pop side takes the whole list at once, so under load it is often empty here.
    if (pending_.empty()) {
        pending_.swap(packets);
        return;
    }
    while (auto packet = packets.popFront())
        pending_.pushBack(std::move(packet));
}

void CPacketMgr::giveBack(PacketRing& packets) {
    if (packets.empty()) return;
    std::lock_guard lock(poolMutex_);
    while (auto packet = packets.popFront())
        pool_.pushBack(std::move(packet));
}

MsgPacket* CPacketMgr::oldestLocked() {
    if (taken_.empty()) {
        {
            std::lock_guard lock(pendingMutex_);
            taken_.swap(pending_);
        }
        for (std::size_t i = 1; i < kPrefetchAhead; ++i) {
            if (const MsgPacket* packet = taken_.at(i)) packet->prefetchToRead();
        }
    }
    return taken_.front();
}

void CPacketMgr::recycleLocked(std::unique_ptr<MsgPacket> packet) {
    returned_.push_back(std::move(packet));
    if (returned_.size() >= kReturnAtOnce) returnToPoolLocked();
}

void CPacketMgr::returnToPoolLocked() {
    giveBack(returned_);
}

std::unique_ptr<MsgPacket> CPacketMgr::popPending() {
    std::lock_guard lock(takeMutex_);
    if (!oldestLocked()) return nullptr;
    return taken_.popFront();
}

void CPacketMgr::discardPending() {
    std::lock_guard lock(takeMutex_);
    taken_.clear();
    std::lock_guard pendingLock(pendingMutex_);
    pending_.clear();
}

void CPacketMgr::discardPendingFrom(std::int64_t sender) {
    std::lock_guard lock(takeMutex_);
    taken_.eraseFrom(sender);
    std::lock_guard pendingLock(pendingMutex_);
    pending_.eraseFrom(sender);
}

std::size_t CPacketMgr::pendingCount() {
    std::lock_guard lock(takeMutex_);
    std::lock_guard pendingLock(pendingMutex_);
    return taken_.size() + pending_.size();
}

std::size_t CPacketMgr::poolCount() {
    std::lock_guard lock(poolMutex_);
    return pool_.size();
}

void deliver(QueueMap& map, std::span<const std::uint8_t> body, std::uint16_t socketId) {
    if (body.empty()) return;
    std::lock_guard lock(map.mutex);
    for (auto& [key, queue] : map.queues) {
        auto packet = queue->takeFree();
        if (!packet->loadBody16(body)) {
            queue->giveBack(std::move(packet));
            continue;
        }
        packet->setSender(socketId);
        queue->pushPending(std::move(packet));
    }
}

void postStatus(QueueMap& map, std::uint16_t socketId, std::uint16_t status) {
    const std::uint8_t idBytes[2] = {static_cast<std::uint8_t>(socketId & 0xFF),
                                     static_cast<std::uint8_t>(socketId >> 8)};
    std::lock_guard lock(map.mutex);
    for (auto& [key, queue] : map.queues) {
        auto packet = queue->takeFree();
        packet->loadBody16(idBytes);
        packet->appendU16(status);
        packet->setSender(socketId);
        queue->pushPending(std::move(packet));
    }
}

}  // namespace tickwire

namespace tickwire {

void DeliveryBatch::add(std::span<const std::uint8_t> body) {
    if (body.empty()) return;
    if (!active_) {
        std::lock_guard lock(map_.mutex);
        laneCount_ = map_.queues.size();
        if (lanes_.size() < laneCount_) lanes_.resize(laneCount_);
        std::size_t i = 0;
        for (const auto& [key, queue] : map_.queues) {
            lanes_[i].key = key;
            lanes_[i].queue = queue;
            ++i;
        }
        active_ = true;
    }
    for (std::size_t i = 0; i < laneCount_; ++i) {
        auto& lane = lanes_[i];
        auto& spare = lane.spare;
        if (spare.empty()) {
            lane.queue->takeFree(kTakeAtOnce, spare);
            for (std::size_t ahead = 1; ahead < kPrefetchAhead && ahead < spare.size(); ++ahead)
                spare[spare.size() - 1 - ahead]->prefetchToWrite(body.size());
        }
        // Filled from the back.
        if (spare.size() > kPrefetchAhead)
            spare[spare.size() - 1 - kPrefetchAhead]->prefetchToWrite(body.size());
        auto& packet = spare.back();
        if (!packet->loadBody16(body)) continue;
        packet->setSender(socketId_);
        lane.filled.pushBack(std::move(packet));
        spare.pop_back();
    }
}

void DeliveryBatch::flush() {
    if (!active_) return;
    {
        std::lock_guard lock(map_.mutex);
        for (std::size_t i = 0; i < laneCount_; ++i) {
            auto& lane = lanes_[i];
            const auto it = map_.queues.find(lane.key);
            if (it != map_.queues.end() && it->second == lane.queue) {
                lane.queue->pushPending(lane.filled);
            } else {
                lane.queue->giveBack(lane.filled);
            }
        }
    }
    // Outside the map's mutex, which windows need for every pop: the unused buffers, and the
    // last reference to a removed queue.
    for (std::size_t i = 0; i < laneCount_; ++i) {
        lanes_[i].queue->giveBack(lanes_[i].spare);
        lanes_[i].queue.reset();
    }
    laneCount_ = 0;
    active_ = false;
}

}  // namespace tickwire
