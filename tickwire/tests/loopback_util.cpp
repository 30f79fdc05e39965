#include "loopback_util.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace tickwire::testing {

std::uint16_t refusedPort() {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace tickwire::testing
