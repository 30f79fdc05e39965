#include "tickwire/receive_queue.h"

#include <algorithm>

namespace tickwire {

std::unique_ptr<MsgPacket> CPacketMgr::takeFree() {
    std::lock_guard lock(poolMutex_);
    if (pool_.empty()) {
        for (std::size_t i = 0; i < kPoolGrowth; ++i)
            pool_.push_back(std::make_unique<MsgPacket>());
    }
    auto packet = std::move(pool_.front());
    pool_.pop_front();
    return packet;
}

void CPacketMgr::giveBack(std::unique_ptr<MsgPacket> packet) {
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(packet));
}

void CPacketMgr::pushPending(std::unique_ptr<MsgPacket> packet) {
    std::lock_guard lock(pendingMutex_);
    pending_.push_back(std::move(packet));
}

std::unique_ptr<MsgPacket> CPacketMgr::popPending() {
    std::lock_guard lock(pendingMutex_);
    if (pending_.empty()) return nullptr;
    auto packet = std::move(pending_.front());
    pending_.pop_front();
    return packet;
}

void CPacketMgr::discardPending() {
    std::lock_guard lock(pendingMutex_);
    pending_.clear();
}

void CPacketMgr::discardPendingFrom(std::int64_t sender) {
    std::lock_guard lock(pendingMutex_);
    std::erase_if(pending_, [sender](const auto& packet) { return packet->sender() == sender; });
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
