/*
 * Provides the servers the HTTP tests talk to and the fixture they run in. TestServer adds routes
 * to the sandbox's server, while RawHttpServer and HttpForwardProxy each run an asio context on a
 * thread of their own with one coroutine per connection. What those threads record is read by the
 * test under a mutex. NetTest creates the engines and ties each to a Capture, which the engine's
 * log observer and dialog presenter refer to and which therefore has to outlive the engine. Tests
 * wait by pumping the event loop, since blocking it would hold up the callbacks they wait for.
 */
#include "app/NetModule/tests/http/http_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <any>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/redirect_error.hpp>
#include <asio/streambuf.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {
namespace {

using asio::ip::tcp;

// Makes a co_await store its failure in error instead of throwing, so each caller checks error
// straight after. The error_code is held by reference and must live until the operation ends.
auto awaitable(asio::error_code& error) {
    return asio::redirect_error(asio::use_awaitable, error);
}

class RecordingPresenter final : public DialogPresenter {
  public:
    explicit RecordingPresenter(Capture& capture) : capture_(capture) {}
    void showToast(const QString& text) override { capture_.toasts.push_back(text.toStdString()); }
    void showToastWidget(const QString& text, const std::optional<std::string>&) override {
        capture_.toasts.push_back(text.toStdString());
    }
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // The answer callback is never called, so code that waits for a dialog's answer gets none in
    // these tests.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}

  private:
    Capture& capture_;
};

tcp::acceptor loopbackAcceptor(asio::io_context& io) {
    tcp::acceptor acceptor(io);
    // Port 0 lets the system choose a free port; callers read the real one from local_endpoint().
    // The socket already listens on return, so clients can connect before the first accept runs.
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
    acceptor.open(endpoint.protocol());
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor;
}

// Copies one direction of a connection. Two of these share the same pair of sockets, hence the
// shared pointers.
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
    // Both sockets are shut in both directions, which also ends the read the opposite pump is
    // waiting in.
    from->shutdown(tcp::socket::shutdown_both, ignored);
    to->shutdown(tcp::socket::shutdown_both, ignored);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TestServer::TestServer() {
    // The routes are in place before the server starts at the end. Handlers run on the server's
    // own threads, so what they share with the test goes through hit() and its lock.
    httplib::Server& s = sandbox_.services().server();
    s.Get(R"(/status/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        hit(request.path);
        response.status = std::stoi(request.matches[1]);
        response.set_content("status " + std::string(request.matches[1]), "text/plain");
    });
    auto echo = [this](const httplib::Request& request, httplib::Response& response) {
        hit(request.path);
        response.set_header("X-Echo-Method", request.method);
        response.set_content(request.body, "application/octet-stream");
    };
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Get(R"(/slow/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        // Counted before the sleep, so a test can see that the request has arrived while its
        // answer is still pending.
        hit(request.path);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(request.matches[1])));
        response.set_content("late", "text/plain");
    });
    s.Get(R"(/file/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        hit(request.path);
        std::string bytes(std::stoul(request.matches[1]), '\0');
        // A period of 251 does not divide power-of-two block sizes, so a lost or repeated block
        // would shift the pattern.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i % 251);
        response.set_content(bytes, "application/octet-stream");
    });
    s.Get(
        R"(/trickle/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            hit(request.path);
            const int chunks = std::stoi(request.matches[1]);
            // The server calls the provider again and again, with offset as the bytes sent so far.
            // For 4 chunks it writes at 0, 1024, 2048 and 3072 and finishes at 4096. Returning the
            // result of write ends the stream once the client has gone.
            response.set_chunked_content_provider(
                "application/octet-stream", [chunks](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= static_cast<std::size_t>(chunks) * 1024) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    const std::string chunk(1024, 'x');
                    return sink.write(chunk.data(), chunk.size());
                });
        });
    if (!sandbox_.start()) throw std::runtime_error("the test server cannot start");
}

TestServer::~TestServer() {
    // Stopped here, before any member is destroyed: the handlers use mutex_ and hits_, and both go
    // before sandbox_ does.
    sandbox_.stop();
}

int TestServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = hits_.find(path);
    // A path that was never asked for counts as 0 and is not added to the map.
    return it == hits_.end() ? 0 : it->second;
}

void TestServer::hit(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++hits_[path];
}

// ---------------------------------------------------------------------------------------------

std::vector<Capture::Line> Capture::linesWith(const std::string& text) const {
    // Returns copies, so the result stays valid while further lines are recorded.
    std::vector<Line> lines;
    for (const Line& line : logs)
        if (line.text.find(text) != std::string::npos) lines.push_back(line);
    return lines;
}

void attachCapture(engine::Engine& engine, Capture& capture) {
    // The notify center and the dialogs are reached through the current engine, so the scope
    // decides whose output is captured.
    engine::Engine::Scope scope(engine);
    capture.logSubscription = NotifyCenter::GetInstance().observeRaw(
        topics::kShowLog, [&capture](const NotifyData& data) {
            // The pointer form of any_cast gives null for data that is not a string, and such data
            // is skipped. The time is taken on arrival; tests measure the gaps between tries with
            // it.
            if (const auto* line = std::any_cast<std::string>(&data))
                capture.logs.push_back({std::chrono::steady_clock::now(), *line});
        });
    GlobalDialogs::setDialogPresenter(std::make_shared<RecordingPresenter>(capture));
}

std::uint16_t closedPort() {
    asio::io_context io;
    tcp::acceptor acceptor = loopbackAcceptor(io);
    // The port number is copied out before the acceptor is destroyed, and with the acceptor the
    // listening ends.
    return acceptor.local_endpoint().port();  // closed when the acceptor goes
}

// ---------------------------------------------------------------------------------------------

RawHttpServer::RawHttpServer() : acceptor_(loopbackAcceptor(io_)) {
    port_ = acceptor_.local_endpoint().port();
    // The accept loop is queued before the thread starts, because run() returns at once when it
    // has no work.
    asio::co_spawn(io_, acceptLoop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

RawHttpServer::~RawHttpServer() {
    // Makes run() return even with connections open. The join has to follow, before the members
    // the thread uses are destroyed.
    io_.stop();
    thread_.join();
}

std::string RawHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RawHttpServer::Request> RawHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

asio::awaitable<void> RawHttpServer::acceptLoop() {
    for (;;) {
        asio::error_code error;
        auto socket = co_await acceptor_.async_accept(awaitable(error));
        if (error) co_return;
        // Each connection gets its own coroutine, so a slow client does not hold up the next
        // accept.
        asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> RawHttpServer::serve(tcp::socket socket) {
    asio::streambuf buffer;
    asio::error_code error;
    const std::size_t headLength =
        co_await asio::async_read_until(socket, buffer, "\r\n\r\n", awaitable(error));
    if (error) co_return;
    // The read may go past the blank line, so everything after headLength is already the start of
    // the body.
    std::string all(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
    Request request{all.substr(0, headLength), all.substr(headLength)};
    std::size_t length = 0;
    // Header names may come in any case. The search runs on a lower-case copy and the recorded
    // head stays as it arrived.
    std::string lower = request.head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The prefix with its line break is 17 characters long, so for "Content-Length: 4" the number
    // is parsed from " 4". Without the header the length stays 0 and no more body is read.
    if (const auto at = lower.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::stoul(lower.substr(at + 17));
    while (request.body.size() < length) {
        char chunk[4096];
        const auto n = co_await socket.async_read_some(asio::buffer(chunk), awaitable(error));
        // A client that closes early still has its request recorded, with as much of the body as
        // arrived.
        if (error) break;
        request.body.append(chunk, n);
    }
    {
        // Recorded before the reply goes out, so a client that has its answer can rely on finding
        // the request here. The block ends the lock before the next co_await.
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    // Content-Length has to match the two bytes of "{}".
    static const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
        "Connection: close\r\n\r\n{}";
    co_await asio::async_write(socket, asio::buffer(reply), awaitable(error));
    socket.shutdown(tcp::socket::shutdown_both, error);
}

// ---------------------------------------------------------------------------------------------

HttpForwardProxy::HttpForwardProxy(std::uint16_t upstreamPort)
    : upstreamPort_(upstreamPort), acceptor_(loopbackAcceptor(io_)) {
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(io_, acceptLoop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

HttpForwardProxy::~HttpForwardProxy() {
    io_.stop();
    thread_.join();
}

std::vector<std::string> HttpForwardProxy::heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
}

asio::awaitable<void> HttpForwardProxy::acceptLoop() {
    for (;;) {
        asio::error_code error;
        auto socket = co_await acceptor_.async_accept(awaitable(error));
        if (error) co_return;
        asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> HttpForwardProxy::serve(tcp::socket socket) {
    // Shared because the two pumps below use the socket at the same time and end at different
    // moments.
    auto client = std::make_shared<tcp::socket>(std::move(socket));
    asio::streambuf buffer;
    asio::error_code error;
    const std::size_t headLength =
        co_await asio::async_read_until(*client, buffer, "\r\n\r\n", awaitable(error));
    if (error) co_return;
    const std::string all(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
    std::string head = all.substr(0, headLength);
    const std::string rest = all.substr(headLength);
    {
        std::lock_guard lock(mutex_);
        // Stored before the rewriting below, so tests see the head as the client sent it.
        heads_.push_back(head);
    }
    auto upstream = std::make_shared<tcp::socket>(io_);
    // The host and port named in the request are not used; the connection goes to upstreamPort_ on
    // the loopback address.
    co_await upstream->async_connect(tcp::endpoint(asio::ip::address_v4::loopback(), upstreamPort_),
                                     awaitable(error));
    if (error) co_return;
    if (head.starts_with("CONNECT ")) {
        static const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
        co_await asio::async_write(*client, asio::buffer(established), awaitable(error));
    } else {
        // "GET http://host:port/path HTTP/1.1" goes upstream as "GET /path HTTP/1.1".
        const auto methodEnd = head.find(' ');
        const auto scheme = head.find("://", methodEnd);
        const auto path = scheme == std::string::npos ? scheme : head.find('/', scheme + 3);
        if (path != std::string::npos) head.erase(methodEnd + 1, path - methodEnd - 1);
        // Body bytes that came along with the head are passed on too; the pump would not see them
        // again.
        const std::string out = head + rest;
        co_await asio::async_write(*upstream, asio::buffer(out), awaitable(error));
    }
    if (error) co_return;
    // Both directions must run at once, as either side may send next: the replies in a coroutine
    // of their own, the client's bytes in this one.
    asio::co_spawn(io_, pump(upstream, client), asio::detached);
    co_await pump(client, upstream);
}

// ---------------------------------------------------------------------------------------------

void NetTest::SetUp() {
    main = &makeEngine("main");
}

void NetTest::TearDown() {
    // Deletes the engines first and the captures afterwards with clear(), because an engine may
    // still log or show something while it goes.
    for (auto& [engine, capture] : engines_)
        delete engine;
    engines_.clear();
    // Gives the loop a short turn for events still queued after the deletions.
    pumpFor(std::chrono::milliseconds(20));
}

engine::Engine& NetTest::makeEngine(const std::string& key) {
    engine::Engine& engine = engine::Application::instance()->createEngine({.key = key});
    auto capture = std::make_unique<Capture>();
    // Attached after creation, so what the engine logs while being created is not in the capture.
    attachCapture(engine, *capture);
    // The capture lives behind a pointer, so its address stays the same when the vector grows; the
    // observer and the presenter depend on that.
    engines_.emplace_back(&engine, std::move(capture));
    return engine;
}

void NetTest::deleteEngine(engine::Engine& engine) {
    for (auto it = engines_.begin(); it != engines_.end(); ++it) {
        if (it->first != &engine) continue;
        delete it->first;
        // Erasing drops the capture after its engine. It also invalidates the iterator, so the
        // function returns at once; an engine that is not in the list is left alone.
        engines_.erase(it);
        return;
    }
}

Capture& NetTest::captureOf(engine::Engine& engine) {
    for (auto& [e, capture] : engines_)
        if (e == &engine) return *capture;
    throw std::logic_error("not an engine of this test");
}

bool NetTest::pumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    return engine::testing::pumpUntil(pred, timeout);
}

void NetTest::pumpFor(std::chrono::milliseconds time) {
    // The condition never holds, so the loop runs until the time is up and the false result means
    // nothing.
    pumpUntil([] { return false; }, time);
}

}  // namespace quillon::testing
