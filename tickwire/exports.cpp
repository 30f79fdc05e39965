/*
 * Gives C callers a flat interface to the socket list: the socket and queue functions convert
 * their arguments where needed and forward them to the one list behind sockets(). Boolean results
 * go back as 1 or 0. Logging takes a separate route, in which HandlerSink turns the library's log
 * lines into calls of the caller's C function.
 */
#include <cstring>

#include "tickwire/log.h"
#include "tickwire/socket_list.h"
#include "tickwire/tickwire.h"

namespace {

// Sockets live until freed; nothing frees them at unload, so the list is never destroyed either
// (I/O threads may still run while the process exits).
tickwire::SocketList& sockets() {
    static auto* list = new tickwire::SocketList;
    return *list;
}

std::string text(const char* value) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty string.
    return value ? std::string(value) : std::string();
}

class HandlerSink final : public tickwire::LogSink {
  public:
    HandlerSink(TickwireLogHandler handler, void* context) : handler_(handler), context_(context) {}
    void write(tickwire::LogLevel level, std::string_view line) override {
        // A string_view need not end in a null byte, so the line is copied; the pointer handed to
        // the handler is valid only during this call.
        const std::string terminated(line);
        handler_(context_, static_cast<int32_t>(level), terminated.c_str());
    }

  private:
    TickwireLogHandler handler_;
    void* context_;
};

}  // namespace

extern "C" {

int32_t CreateClinetSocket(const char* host, int32_t port, uint16_t socketId, int32_t mode,
                           uint8_t proxyType, const char* proxyHost, int32_t proxyPort,
                           const char* proxyUser, const char* proxyPassword) {
    tickwire::SocketParams params;
    params.host = text(host);
    params.port = port;
    params.socketId = socketId;
    params.keyed = mode == 1;
    params.proxyType = proxyType;
    params.proxyHost = text(proxyHost);
    params.proxyPort = proxyPort;
    params.proxyUser = text(proxyUser);
    params.proxyPassword = text(proxyPassword);
    sockets().create(params);
    return 0;
}

int32_t FreeClientSocket(int32_t socketId) {
    return sockets().free(socketId) ? 1 : 0;
}

void clearMsgPacket(uint16_t socketId) {
    sockets().clear(socketId);
}

int32_t sendMsgBySocketID(int32_t socketId, const uint8_t* data, int32_t length) {
    // A negative length cast to size_t would become a huge span, so null data and lengths of 0 or
    // less send an empty body instead.
    if (!data || length <= 0) return sockets().send(socketId, {}) ? 1 : 0;
    const auto body = std::span<const uint8_t>(data, static_cast<std::size_t>(length));
    return sockets().send(socketId, body) ? 1 : 0;
}

ReceiveData* popReceiveMsg(int32_t key) {
    return sockets().pop(key);
}

void registMsgPacket(int32_t key) {
    sockets().registerKey(key);
}

void unregistMsgPacket(int32_t key) {
    sockets().unregisterKey(key);
}

const char* getIPV6(const char* address) {
    // The caller gets its own pointer back, so there is no new string to free.
    return address;
}

void installLogSink(TickwireLogHandler handler, void* context, int32_t minimumLevel) {
    if (!handler) return tickwire::setLogSink(nullptr);
    tickwire::setLogSink(std::make_shared<HandlerSink>(handler, context), minimumLevel);
}
}
