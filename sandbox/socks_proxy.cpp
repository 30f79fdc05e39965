#include "sandbox/socks_proxy.h"

#include <memory>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

namespace quillon::sandbox {
namespace {

using asio::ip::tcp;

auto awaitable(asio::error_code& error) {
    return asio::redirect_error(asio::use_awaitable, error);
}

// Reads `count` more bytes onto `bytes`; false on any error.
asio::awaitable<bool> readMore(tcp::socket& socket, std::vector<std::uint8_t>& bytes,
                               std::size_t count) {
    const std::size_t start = bytes.size();
    bytes.resize(start + count);
    asio::error_code error;
    co_await asio::async_read(socket, asio::buffer(bytes.data() + start, count), awaitable(error));
    co_return !error;
}

asio::awaitable<bool> writeAll(tcp::socket& socket, const std::vector<std::uint8_t>& bytes) {
    asio::error_code error;
    co_await asio::async_write(socket, asio::buffer(bytes), awaitable(error));
    co_return !error;
}

// Holds the connection open until the client hangs up.
asio::awaitable<void> drain(tcp::socket& socket) {
    std::uint8_t sink[256];
    for (;;) {
        asio::error_code error;
        co_await socket.async_read_some(asio::buffer(sink), awaitable(error));
        if (error) co_return;
    }
}

asio::awaitable<void> pump(std::shared_ptr<tcp::socket> from, std::shared_ptr<tcp::socket> to) {
    std::uint8_t buffer[4096];
    for (;;) {
        asio::error_code error;
        const auto n = co_await from->async_read_some(asio::buffer(buffer), awaitable(error));
        if (error) break;
        co_await asio::async_write(*to, asio::buffer(buffer, n), awaitable(error));
        if (error) break;
    }
    asio::error_code ignored;
    from->close(ignored);
    to->close(ignored);
}

}  // namespace

SocksProxy::SocksProxy(tcp::endpoint upstream) : upstream_(upstream), acceptor_(io_) {
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.bind(endpoint);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(io_, acceptLoop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

SocksProxy::~SocksProxy() {
    io_.stop();
    thread_.join();
}

void SocksProxy::setSocks5Script(Socks5Script script) {
    std::lock_guard lock(mutex_);
    socks5_ = std::move(script);
}

void SocksProxy::setSocks4Script(Socks4Script script) {
    std::lock_guard lock(mutex_);
    socks4_ = std::move(script);
}

std::vector<SocksProxy::Exchange> SocksProxy::exchanges() const {
    std::lock_guard lock(mutex_);
    return exchanges_;
}

std::size_t SocksProxy::acceptedCount() const {
    std::lock_guard lock(mutex_);
    return exchanges_.size();
}

void SocksProxy::record(std::size_t index, std::vector<std::uint8_t> Exchange::*field,
                        std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    exchanges_[index].*field = std::move(bytes);
}

asio::awaitable<void> SocksProxy::acceptLoop() {
    for (;;) {
        asio::error_code error;
        auto socket = co_await acceptor_.async_accept(awaitable(error));
        if (error) co_return;
        asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> SocksProxy::serve(tcp::socket client) {
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex_);
        index = exchanges_.size();
        exchanges_.emplace_back();
    }
    std::vector<std::uint8_t> version;
    if (!co_await readMore(client, version, 1)) co_return;
    if (version[0] == 0x05) co_await serveSocks5(client, index);
    if (version[0] == 0x04) co_await serveSocks4(client, index);
}

asio::awaitable<void> SocksProxy::serveSocks5(tcp::socket& client, std::size_t index) {
    Socks5Script script;
    {
        std::lock_guard lock(mutex_);
        script = socks5_;
    }
    std::vector<std::uint8_t> greeting{0x05};
    if (!co_await readMore(client, greeting, 1)) co_return;
    if (!co_await readMore(client, greeting, greeting[1])) co_return;
    record(index, &Exchange::greeting, greeting);
    if (script.closeAfterGreeting) co_return;

    if (!co_await writeAll(client, script.methodReply)) co_return;
    const auto& method = script.methodReply;
    if (method.size() != 2 || (method[1] != 0x00 && method[1] != 0x02))
        co_return co_await drain(client);
    if (method[1] == 0x02) {
        std::vector<std::uint8_t> credentials;
        if (!co_await readMore(client, credentials, 2)) co_return;
        if (!co_await readMore(client, credentials, credentials[1])) co_return;
        if (!co_await readMore(client, credentials, 1)) co_return;
        if (!co_await readMore(client, credentials, credentials.back())) co_return;
        record(index, &Exchange::credentials, credentials);
        if (!co_await writeAll(client, script.authReply)) co_return;
        if (script.authReply.size() != 2 || script.authReply[1] != 0x00)
            co_return co_await drain(client);
    }

    std::vector<std::uint8_t> request;
    if (!co_await readMore(client, request, 4)) co_return;
    std::size_t rest = 0;
    switch (request[3]) {
        case 0x01:
            rest = 4 + 2;
            break;
        case 0x04:
            rest = 16 + 2;
            break;
        case 0x03:
            if (!co_await readMore(client, request, 1)) co_return;
            rest = request[4] + 2u;
            break;
        default:
            co_return;
    }
    if (!co_await readMore(client, request, rest)) co_return;
    record(index, &Exchange::request, request);

    const auto& reply = script.connectReply;
    if (script.replyWithGatewayBytes) co_return co_await tunnelWithReply(client, reply);
    if (script.connectReplySplit.count() > 0 && reply.size() > 1) {
        const auto half = static_cast<std::ptrdiff_t>(reply.size() / 2);
        if (!co_await writeAll(client, {reply.begin(), reply.begin() + half})) co_return;
        asio::steady_timer pause(client.get_executor(), script.connectReplySplit);
        co_await pause.async_wait(asio::use_awaitable);
        if (!co_await writeAll(client, {reply.begin() + half, reply.end()})) co_return;
    } else if (!co_await writeAll(client, reply)) {
        co_return;
    }
    if (reply.size() < 2 || reply[1] != 0x00) co_return co_await drain(client);
    co_await tunnel(client);
}

asio::awaitable<void> SocksProxy::serveSocks4(tcp::socket& client, std::size_t index) {
    Socks4Script script;
    {
        std::lock_guard lock(mutex_);
        script = socks4_;
    }
    std::vector<std::uint8_t> request{0x04};
    if (!co_await readMore(client, request, 7)) co_return;
    do {
        if (!co_await readMore(client, request, 1)) co_return;
    } while (request.back() != 0x00);
    record(index, &Exchange::request, request);
    if (script.closeAfterRequest) co_return;
    if (!co_await writeAll(client, script.reply)) co_return;
    if (script.reply.size() < 8) co_return;  // a short reply, then hang up
    if (script.reply.size() != 8 || script.reply[1] != 90) co_return co_await drain(client);
    co_await tunnel(client);
}

asio::awaitable<void> SocksProxy::tunnel(tcp::socket& client) {
    auto upstream = std::make_shared<tcp::socket>(client.get_executor());
    asio::error_code error;
    co_await upstream->async_connect(upstream_, awaitable(error));
    if (error) co_return;
    co_await join(client, std::move(upstream));
}

asio::awaitable<void> SocksProxy::tunnelWithReply(tcp::socket& client,
                                                  std::vector<std::uint8_t> reply) {
    auto upstream = std::make_shared<tcp::socket>(client.get_executor());
    asio::error_code error;
    co_await upstream->async_connect(upstream_, awaitable(error));
    if (error) co_return;
    std::uint8_t first[4096];
    const auto n = co_await upstream->async_read_some(asio::buffer(first), awaitable(error));
    if (error) co_return;
    reply.insert(reply.end(), first, first + n);
    if (!co_await writeAll(client, reply)) co_return;
    co_await join(client, std::move(upstream));
}

asio::awaitable<void> SocksProxy::join(tcp::socket& client, std::shared_ptr<tcp::socket> upstream) {
    auto near = std::make_shared<tcp::socket>(std::move(client));
    asio::co_spawn(near->get_executor(), pump(upstream, near), asio::detached);
    co_await pump(near, upstream);
}

}  // namespace quillon::sandbox
