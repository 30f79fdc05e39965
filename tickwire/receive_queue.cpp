#include "tickwire/receive_queue.h"

#include <algorithm>

namespace tickwire {

void PacketRing::pushBack(std::unique_ptr<MsgPacket> packet) {
    if (size_ == slots_.size()) {
        std::vector<std::unique_ptr<MsgPacket>> grown(std::max<std::size_t>(16, 2 * size_));
        for (std::size_t i = 0; i < size_; ++i)
            grown[i] = std::move(slots_[slot(i)]);
        slots_ = std::move(grown);
        head_ = 0;
    }
    slots_[slot(size_)] = std::move(packet);
    ++size_;
}

std::unique_ptr<MsgPacket> PacketRing::popFront() {
    if (size_ == 0) return nullptr;
    auto packet = std::move(slots_[head_]);
    head_ = slot(1);
    --size_;
    return packet;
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

void CPacketMgr::pushPending(std::vector<std::unique_ptr<MsgPacket>>& packets) {
    if (packets.empty()) return;
    {
        std::lock_guard lock(pendingMutex_);
        for (auto& packet : packets)
            pending_.pushBack(std::move(packet));
    }
    packets.clear();
}

std::unique_ptr<MsgPacket> CPacketMgr::popPending() {
    std::lock_guard lock(pendingMutex_);
    return pending_.popFront();
}

void CPacketMgr::discardPending() {
    std::lock_guard lock(pendingMutex_);
    pending_.clear();
}

void CPacketMgr::discardPendingFrom(std::int64_t sender) {
    std::lock_guard lock(pendingMutex_);
    pending_.eraseFrom(sender);
}

std::size_t CPacketMgr::pendingCount() {
    std::lock_guard lock(pendingMutex_);
    return pending_.size();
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
        if (lane.spare.empty()) lane.queue->takeFree(kTakeAtOnce, lane.spare);
        auto& packet = lane.spare.back();
        if (!packet->loadBody16(body)) continue;
        packet->setSender(socketId_);
        lane.filled.push_back(std::move(packet));
        lane.spare.pop_back();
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
            lane.queue->giveBack(lane.spare);
        }
    }
    // Outside the map's mutex: the last reference to a removed queue may go here.
    for (std::size_t i = 0; i < laneCount_; ++i)
        lanes_[i].queue.reset();
    laneCount_ = 0;
    active_ = false;
}

}  // namespace tickwire
