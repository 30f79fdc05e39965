#include "tickwire/socket_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tickwire {

SocketList::~SocketList() {
    std::unique_lock lock(mutex_);
    while (!sockets_.empty()) {
        auto socket = std::move(sockets_.front());
        sockets_.erase(sockets_.begin());
        socket->stop();
    }
}

client_socket_service* SocketList::find(std::int32_t socketId) {
    if (socketId < 0 || socketId > 0xFFFF) return nullptr;
    for (auto& socket : sockets_) {
        if (socket->socketId() == socketId) return socket.get();
    }
    return nullptr;
}

void SocketList::create(const SocketParams& params) {
    auto service = std::make_unique<client_socket_service>(params, settings_);
    std::unique_lock lock(mutex_);
    keys_.insert(0);
    auto& created = service->socket().queueMap();
    if (sockets_.empty()) {
        std::lock_guard mapLock(created.mutex);
        for (const auto key : keys_)
            created.queues[key] = std::make_shared<CPacketMgr>();
    } else {
        auto& first = sockets_.front()->socket().queueMap();
        std::scoped_lock mapLocks(first.mutex, created.mutex);
        created.queues = first.queues;
    }
    sockets_.push_back(std::move(service));
    sockets_.back()->start();
}

bool SocketList::free(std::int32_t socketId) {
    std::unique_lock lock(mutex_);
    const auto it = std::find_if(sockets_.begin(), sockets_.end(), [&](const auto& socket) {
        return socketId >= 0 && socketId <= 0xFFFF && socket->socketId() == socketId;
    });
    if (it == sockets_.end()) return false;
    auto socket = std::move(*it);
    sockets_.erase(it);
    if (sockets_.empty()) {
        auto& map = socket->socket().queueMap();
        std::lock_guard mapLock(map.mutex);
        for (auto& [key, queue] : map.queues)
            queue->discardPending();
        map.queues.clear();
    }
    // The I/O thread takes only map and queue mutexes, so waiting for it here cannot deadlock.
    socket->stop();
    return true;
}

void SocketList::clear(std::uint16_t socketId) {
    std::shared_lock lock(mutex_);
    auto* socket = find(socketId);
    if (!socket) return;
    // Only this socket's messages: other gateways' replies in the shared queues stay.
    auto& map = socket->socket().queueMap();
    std::lock_guard mapLock(map.mutex);
    for (auto& [key, queue] : map.queues)
        queue->discardPendingFrom(socketId);
}

bool SocketList::send(std::int32_t socketId, std::span<const std::uint8_t> body) {
    std::shared_lock lock(mutex_);
    auto* socket = find(socketId);
    if (!socket) return false;
    return socket->send(body);
}

ReceiveData* SocketList::pop(std::int32_t key) {
    std::shared_lock lock(mutex_);
    if (sockets_.empty()) return nullptr;
    auto& map = sockets_.front()->socket().queueMap();
    std::lock_guard mapLock(map.mutex);
    const auto it = map.queues.find(key);
    if (it == map.queues.end()) return nullptr;
    auto& queue = *it->second;
    auto packet = queue.popPending();
    if (!packet) return nullptr;
    const auto bytes = packet->bytes();
    auto* record = static_cast<ReceiveData*>(std::calloc(1, sizeof(ReceiveData)));
    auto* data = static_cast<std::uint8_t*>(std::calloc(bytes.empty() ? 1 : bytes.size(), 1));
    if (!record || !data) {
        std::free(record);
        std::free(data);
        queue.giveBack(std::move(packet));
        return nullptr;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    record->length = static_cast<std::int32_t>(bytes.size());
    record->data = data;
    record->socketId = static_cast<std::uint16_t>(packet->sender());
    queue.giveBack(std::move(packet));
    return record;
}

void SocketList::registerKey(std::int32_t key) {
    std::unique_lock lock(mutex_);
    keys_.insert(key);
    if (sockets_.empty()) return;
    {
        auto& first = sockets_.front()->socket().queueMap();
        std::lock_guard mapLock(first.mutex);
        if (first.queues.contains(key)) return;
    }
    auto queue = std::make_shared<CPacketMgr>();
    for (auto& socket : sockets_) {
        auto& map = socket->socket().queueMap();
        std::lock_guard mapLock(map.mutex);
        map.queues[key] = queue;
    }
}

void SocketList::unregisterKey(std::int32_t key) {
    std::unique_lock lock(mutex_);
    keys_.erase(key);
    std::shared_ptr<CPacketMgr> removed;
    for (auto& socket : sockets_) {
        auto& map = socket->socket().queueMap();
        std::lock_guard mapLock(map.mutex);
        if (auto it = map.queues.find(key); it != map.queues.end()) {
            removed = it->second;
            map.queues.erase(it);
        }
    }
    if (removed) removed->discardPending();
}

std::size_t SocketList::socketCount() {
    std::shared_lock lock(mutex_);
    return sockets_.size();
}

}  // namespace tickwire

namespace tickwire {

std::string SocketList::socketKey(std::int32_t socketId) {
    std::shared_lock lock(mutex_);
    auto* socket = find(socketId);
    return socket ? socket->socket().socketKey() : std::string();
}

}  // namespace tickwire
