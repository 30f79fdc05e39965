#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "tickwire/connection.h"
#include "tickwire/read_mostly_lock.h"
#include "tickwire/tickwire.h"

namespace tickwire {

// The live sockets in creation order and the registered window keys, behind one lock that is
// always taken first. The exports work on one process-wide list; tests make their own.
class SocketList {
  public:
    explicit SocketList(ConnectionSettings settings = {}) : settings_(settings) {}
    ~SocketList();
    SocketList(const SocketList&) = delete;
    SocketList& operator=(const SocketList&) = delete;

    void create(const SocketParams& params);
    bool free(std::int32_t socketId);
    void clear(std::uint16_t socketId);
    // False when no socket has that id or the body cannot be framed.
    bool send(std::int32_t socketId, std::span<const std::uint8_t> body);
    // A malloc'd record the caller frees, or null.
    ReceiveData* pop(std::int32_t key);
    void registerKey(std::int32_t key);
    void unregisterKey(std::int32_t key);

    std::size_t socketCount();
    // The current socket key of the socket with that id (empty before the key message).
    std::string socketKey(std::int32_t socketId);

  private:
    // Under the list lock.
    client_socket_service* find(std::int32_t socketId);

    const ConnectionSettings settings_;
    ReadMostlyLock mutex_;
    std::vector<std::unique_ptr<client_socket_service>> sockets_;
    std::set<std::int32_t> keys_;
};

}  // namespace tickwire
