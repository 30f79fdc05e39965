#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tickwire {

// The connection's clock. The defaults are the gateway protocol's; tests shrink them.
struct ConnectionSettings {
    std::chrono::milliseconds firstAttemptDelay{50};
    std::chrono::milliseconds retryDelay{3000};
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds livenessInterval{10000};
    std::chrono::milliseconds sendIdleLimit{10000};
    std::chrono::milliseconds receiveIdleLimit{30000};
    std::size_t maxQueuedSendBytes = 1048576;
};

// What a socket is created with; never changes afterwards.
struct SocketParams {
    std::string host;
    std::int32_t port = 0;
    std::uint16_t socketId = 0;
    bool keyed = false;
    std::uint8_t proxyType = 0;
    std::string proxyHost;
    std::int32_t proxyPort = 0;
    std::string proxyUser;
    std::string proxyPassword;
};

}  // namespace tickwire
