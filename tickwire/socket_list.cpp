#include "tickwire/socket_list.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>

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
    // By sender, not by socket: a freed socket's last messages (its status 4) still wait in the
    // queues the other sockets share, and must not reach a socket created under the same id.
    // Only that sender's messages go: other gateways' replies stay.
    if (sockets_.empty()) return;
    auto& map = sockets_.front()->socket().queueMap();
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

namespace {

// The record and its bytes come from malloc, as the caller frees them with free. The record is
// written as three whole words with its padding zero, so it holds no stale bytes (malloc and a
// memset would be folded into calloc, which glibc serves without its per-thread cache), and no
// read of a half-written value waits for its parts to leave the store buffer. Null when memory
// runs out.
ReceiveData* newRecord(const QueuedMessage& message) {
    static_assert(sizeof(ReceiveData) == 3 * sizeof(std::uint64_t));
    static_assert(std::endian::native == std::endian::little);
    const auto bytes = message.bytes;
    auto* record = static_cast<ReceiveData*>(std::malloc(sizeof(ReceiveData)));
    auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!record || !data) {
        std::free(record);
        std::free(data);
        return nullptr;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    // Little-endian words: the length and the socket id each at the start of theirs.
    const std::uint64_t words[3] = {static_cast<std::uint32_t>(bytes.size()),
                                    reinterpret_cast<std::uintptr_t>(data),
                                    static_cast<std::uint16_t>(message.sender)};
    std::memcpy(record, words, sizeof words);
    return record;
}

}  // namespace

ReceiveData* SocketList::pop(std::int32_t key) {
    // Held for the whole pop. Every change to a socket's queue map is made under this lock held
    // exclusively (the I/O threads only read their maps), and a queue is destroyed only after it
    // left every map. So while it is held the first socket's map stands still and the queue found
    // in it stays alive, and the lookup needs no map mutex: the I/O threads take that mutex for
    // every read, and a window popping at full speed must not make them wait for it.
    std::shared_lock lock(mutex_);
    if (sockets_.empty()) return nullptr;
    const auto& queues = sockets_.front()->socket().queueMap().queues;
    const auto it = queues.find(key);
    if (it == queues.end()) return nullptr;
    CPacketMgr* queue = it->second.get();
    ReceiveData* record = nullptr;
    // Out of memory leaves the message first in the queue for the next pop.
    queue->popInto([&](const QueuedMessage& message) {
        record = newRecord(message);
        return record != nullptr;
    });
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
