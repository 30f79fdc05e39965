// The binding to the socket library, through the real shared library next to the executable
// and the sandbox gateway.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QFile>
#include <QTemporaryDir>
#include <any>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/pc_socket.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/trade_log.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/gateway.h"
#include "sandbox/socks_proxy.h"
#include "sandbox/wire.h"

namespace quillon {
namespace {

// Cases print as their names in test listings.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
// GoogleTest finds this through the case type's namespace. Without it, a struct that has no
// printer is shown as raw bytes. The constraint leaves types without a name member to the default
// printing.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Tests pred before looking at the clock, so it runs at least once whatever the timeout. Between
// tries it only sleeps and runs no event loop; results that arrive as events need
// engine::testing::pumpUntil.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Plain values copied out of a packet, so they stay usable after its record is released.
struct Popped {
    int opcode = 0;
    int sender = 0;
    int length = 0;
    int firstField = 0;  // the uint16 after the opcode
};

// Pops the key's queue until a message satisfies pred; every popped record is released.
std::optional<Popped> popUntil(int key, const std::function<bool(const Popped&)>& pred) {
    // Stays empty when the time runs out, which is how callers learn of a timeout. Messages that
    // fail pred are dropped for good, so waits on the same key must follow the order of arrival.
    std::optional<Popped> found;
    waitFor([&] {
        while (auto packet = SocketHelper::popReceiveMsg(key)) {
            // Braced initialisers are evaluated left to right, so getOpcode consumes the opcode
            // before readUint16 takes the field behind it. Reordering the members of Popped would
            // change what is read.
            Popped p{packet->getOpcode(), packet->iSenderId(), packet->iContentLen().value_or(0),
                     static_cast<int>(packet->readUint16())};
            // Released before pred is asked, so neither answer can leak the record.
            packet->destroy();
            if (pred(p)) {
                found = p;
                return true;
            }
        }
        return false;
    });
    return found;
}

// A socket's status arrives as an ordinary message whose opcode and sender are both the socket id,
// with the status as first field. Status 2 of the quote socket is therefore opcode 60002, sender
// 60002, field 2. Key 0 is the queue of the main window, which the tests open with index 0.
std::optional<Popped> waitForStatus(int socketId, int status) {
    return popUntil(0, [&](const Popped& p) {
        return p.opcode == socketId && p.sender == socketId && p.firstField == status;
    });
}

// The body is four bytes, opcode then field, and callers may write more fields behind them.
MsgPacket gatewayMessage(int opcode, int field) {
    MsgPacket packet;
    packet.initSendMsg(opcode);
    packet.writeUint16(field);
    return packet;
}

// One engine window with its identity set, and the sockets a test made freed at the end (the
// library and its sockets are process-wide).
class SocketWindow : public ::testing::Test {
  protected:
    // Creates the engine, makes it current and then sets the window identity. The main window
    // passes no arguments; any other passes one JSON text such as {"key":"chart2","index":1}. Call
    // it once per test and before touching SocketHelper, whose socket states belong to the current
    // engine.
    void open(const std::string& key, int index) {
        engine_ = &engine::Application::instance()->createEngine({.key = key, .index = index});
        scope_.emplace(*engine_);
        std::vector<std::string> args;
        if (key != "main") args.push_back(fmt::format(R"({{"key":"{}","index":{}}})", key, index));
        MultiWindow::init(args);
    }
    void TearDown() override {
        // Null when a test never called open, in which case there is nothing to free.
        if (engine_) {
            for (int id : {SocketHelper::kQuoteSocketId, SocketHelper::kTradeSocketId,
                           SocketHelper::kFutuSocketId}) {
                // Repeats until the library reports nothing left under this id. With a library
                // that could not be loaded the first call already answers false, so the loop ends.
                while (SocketHelper::freeClientSocket(id)) {
                }
            }
            // The scope refers to the engine, so it has to end before the engine is deleted.
            scope_.reset();
            delete engine_;
        }
        engine::testing::drainEvents();
    }

    // Owned by the fixture: createEngine returns a reference, and TearDown deletes the object
    // behind it.
    engine::Engine* engine_ = nullptr;
    // Optional, so that it can begin after the engine exists and end before the engine goes.
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(SocketWindow, OpensTheLibraryNextToTheExecutableWithEveryExport) {
    open("main", 0);
    EXPECT_TRUE(PCSocket::isLoaded());
    // Only the file name is compared, because the directory depends on where the executable lies.
    EXPECT_TRUE(PCSocket::libraryPath().ends_with("/libtickwire.so")) << PCSocket::libraryPath();
}

// file is what the loader is told to open, and logged is a piece of text that must appear in
// exactly one log line.
struct BrokenLibraryCase {
    const char* name;
    std::string file;
    std::string logged;
};

class BrokenLibrary : public SocketWindow,
                      public ::testing::WithParamInterface<BrokenLibraryCase> {};

TEST_P(BrokenLibrary, LogsOnceAndEveryCallAnswersNeutral) {
    open("chart2", 1);
    std::vector<std::string> lines;
    // Subscribed before the library file is switched, so the line about the first failed load is
    // not missed.
    const auto heard =
        NotifyCenter::GetInstance().observeRaw(topics::kShowLog, [&](const NotifyData& data) {
            // The pointer form of any_cast gives null for a payload of another type, so such data
            // is skipped without an exception.
            if (const auto* line = std::any_cast<std::string>(&data)) lines.push_back(*line);
        });
    PCSocket::setLibraryFileForTesting(GetParam().file);

    EXPECT_FALSE(PCSocket::isLoaded());
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", 1, {});
    MsgPacket packet = gatewayMessage(10003, 1);
    // A chart window sends without the state test, so only the missing export says no.
    EXPECT_FALSE(SocketHelper::sendMsgPacket(packet));
    EXPECT_FALSE(SocketHelper::popReceiveMsg(1).has_value());
    EXPECT_FALSE(SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId));
    SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
    SocketHelper::registMsgPacket(1);
    EXPECT_FALSE(SocketHelper::initTradeTimeConfig("/tmp"));
    EXPECT_FALSE(SocketHelper::isTradeTime(1700000000));
    EXPECT_EQ(SocketHelper::getLastOpenTime("rb2405.SHF", std::nullopt), 0);
    // The neutral answer here is -1, while the other time queries answer 0 or false.
    EXPECT_EQ(SocketHelper::getKlineTime("rb2405.SHF", 1700000000, 5), -1);
    EXPECT_EQ(PCSocket::isHolidayEx("rb2405.SHF", 1700000000), 0u);

    // Counted after all the calls above, so a failure reported again by each call would give more
    // than 1.
    int mentions = 0;
    for (const std::string& line : lines)
        if (line.find(GetParam().logged) != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1) << fmt::format("{}", fmt::join(lines, "\n"));
}

// The case name becomes the last part of the test name, so names must be unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Binding, BrokenLibrary,
    ::testing::Values(BrokenLibraryCase{"Missing", "/nonexistent/libtickwire.so", "cannot open"},
                      // A real library without any of the exports.
                      BrokenLibraryCase{"WithoutExports", "libz.so.1",
                                        "lacks CreateClinetSocket, FreeClientSocket"}),
    [](const auto& test) { return std::string(test.param.name); });

// state is what the window believes about its connection, and socketExists says whether the
// library has a socket under that id. The two vary separately so that each reason for a refusal
// can be tested alone.
struct GuardCase {
    const char* name;
    bool mainWindow;
    int socketId;
    SocketState state;
    bool socketExists;
    bool sent;
};

class GuardedSend : public SocketWindow, public ::testing::WithParamInterface<GuardCase> {};

// Returns a reference so that a test can set the state. An id other than trade or futu falls
// through to the quote socket, and sendOn must keep the same mapping, or a case would set one
// socket's state and send on another.
SocketState& stateOf(int socketId) {
    if (socketId == SocketHelper::kTradeSocketId) return SocketHelper::m_eTradeSocketState();
    if (socketId == SocketHelper::kFutuSocketId) return SocketHelper::m_eFutuSocketState();
    return SocketHelper::m_eQuoteSocketState();
}

bool sendOn(int socketId, MsgPacket& packet) {
    if (socketId == SocketHelper::kTradeSocketId) return SocketHelper::sendTradeMsgPacket(packet);
    if (socketId == SocketHelper::kFutuSocketId) return SocketHelper::sendFutuMsgPacket(packet);
    return SocketHelper::sendMsgPacket(packet);
}

TEST_P(GuardedSend, RefusesInTheMainWindowUnlessConnected) {
    const GuardCase& c = GetParam();
    open(c.mainWindow ? "main" : "chart2", c.mainWindow ? 0 : 1);
    // A socket towards a closed port exists (and keeps trying) without ever connecting.
    if (c.socketExists) SocketHelper::createClientSocket(c.socketId, "127.0.0.1", 1, {});
    // Set by hand after the window is open, because the state belongs to the current window. The
    // socket never really connects, so a true result means the send was accepted, not that bytes
    // arrived anywhere.
    stateOf(c.socketId) = c.state;
    MsgPacket packet = gatewayMessage(c.socketId == SocketHelper::kFutuSocketId ? 3005 : 10003, 7);
    EXPECT_EQ(sendOn(c.socketId, packet), c.sent);
}

constexpr auto kClose = SocketState::eSocketState_close;
constexpr auto kConnecting = SocketState::eSocketState_connecting;
constexpr auto kConnected = SocketState::eSocketState_connected;

// In the main window a send needs both the connected state and an existing socket, so
// MainConnectedWithoutSocket passes the state test and still fails. In a chart window the state is
// ignored: ChartQuoteClosed sends although closed, and only the lack of a socket stops
// ChartWithoutSocket.
INSTANTIATE_TEST_SUITE_P(
    Binding, GuardedSend,
    ::testing::Values(GuardCase{"MainQuoteClosed", true, 60002, kClose, true, false},
                      GuardCase{"MainQuoteConnecting", true, 60002, kConnecting, true, false},
                      GuardCase{"MainQuoteConnected", true, 60002, kConnected, true, true},
                      GuardCase{"MainTradeConnecting", true, 30001, kConnecting, true, false},
                      GuardCase{"MainTradeConnected", true, 30001, kConnected, true, true},
                      GuardCase{"MainFutuClosed", true, 3002, kClose, true, false},
                      GuardCase{"MainFutuConnected", true, 3002, kConnected, true, true},
                      GuardCase{"MainConnectedWithoutSocket", true, 60002, kConnected, false,
                                false},
                      GuardCase{"ChartQuoteClosed", false, 60002, kClose, true, true},
                      GuardCase{"ChartTradeClosed", false, 30001, kClose, true, true},
                      GuardCase{"ChartWithoutSocket", false, 60002, kClose, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SocketWindow, EverySocketStateStartsClosedInEachWindow) {
    open("main", 0);
    // Changed before the second engine is created, so a state that was shared or inherited would
    // show up there as connected.
    SocketHelper::m_eQuoteSocketState() = kConnected;
    engine::Engine& chart = engine::Application::instance()->createEngine({.key = "chart3"});
    {
        // Makes the chart engine current until the closing brace, after which the main window's
        // value must be back unchanged.
        engine::Engine::Scope inChart(chart);
        EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), kClose);
        EXPECT_EQ(SocketHelper::m_eTradeSocketState(), kClose);
        EXPECT_EQ(SocketHelper::m_eFutuSocketState(), kClose);
    }
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), kConnected);
    // The fixture deletes only the engine made by open, so this one is deleted here, once its
    // scope has ended.
    delete &chart;
}

TEST_F(SocketWindow, SentBytesReachTheGatewayAndPushesComeBackAsPackets) {
    open("main", 0);
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", gateway.port(), {});
    ASSERT_TRUE(waitForStatus(60002, 1));
    // Awaited after status 1, since waiting for 2 first would pop and drop the 1.
    ASSERT_TRUE(waitForStatus(60002, 2));

    // The received status does not open the guard by itself in this test. Without this line the
    // main window would refuse the send.
    SocketHelper::m_eQuoteSocketState() = kConnected;
    MsgPacket request = gatewayMessage(10003, 0x1234);
    request.writeString("XAUUSD.GOODS");
    ASSERT_TRUE(SocketHelper::sendMsgPacket(request));
    ASSERT_TRUE(waitFor([&] { return gateway.received().size() == 1; }));
    // 10003 is 0x2713, sent as 13 27. The field 0x1234 follows as 34 12, then the text length 12
    // in two bytes and the twelve characters.
    const Bytes expected{0x13, 0x27, 0x34, 0x12, 12,  0,   'X', 'A', 'U',
                         'U',  'S',  'D',  '.',  'G', 'O', 'O', 'D', 'S'};
    EXPECT_EQ(gateway.received().front().body, expected);

    // 15 27 is opcode 10005 and 02 01 is the field 0x0102. The trailing AA is never read, but it
    // counts in the length of 5.
    gateway.sendToAll({0x15, 0x27, 0x02, 0x01, 0xAA});
    const auto pushed = popUntil(0, [](const Popped& p) { return p.opcode == 10005; });
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->sender, 60002);
    EXPECT_EQ(pushed->length, 5);
    EXPECT_EQ(pushed->firstField, 0x0102);
}

TEST_F(SocketWindow, TheLibrarysLogLinesReachTheWindowsLogWithoutTheKey) {
    open("main", 0);
    std::vector<std::string> lines;
    const auto heard =
        NotifyCenter::GetInstance().observeRaw(topics::kShowLog, [&](const NotifyData& data) {
            if (const auto* line = std::any_cast<std::string>(&data)) lines.push_back(*line);
        });
    // Installed before the socket is created, so the lines about connecting are caught too.
    SocketHelper::installNativeLog();
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", gateway.port(), {});
    ASSERT_TRUE(waitForStatus(60002, 2));
    // Freeing the socket produces the close line awaited below, which is the signal that the
    // earlier lines have arrived.
    ASSERT_TRUE(SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId));
    const auto logged = [&](const std::string& part) {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    };
    // Events have to be pumped here for the lines to reach the observer. The checks for absent
    // text come after this wait, since before it they could pass merely because nothing had
    // arrived.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return logged("on close------------"); }));
    EXPECT_TRUE(logged("[I] tickwire: connecting success."))
        << fmt::format("{}", fmt::join(lines, "\n"));
    // The text stops at the colon because the port differs from run to run.
    EXPECT_TRUE(logged("[E] tickwire: client socket[127.0.0.1:"));
    EXPECT_FALSE(logged("get socket Key"));
    // Looks for the last key sent, as decimal text. If the gateway sent none, it looks for "-"
    // instead, which the close line contains, so the test fails rather than passing without having
    // checked a key.
    EXPECT_FALSE(
        logged(gateway.keysSent().empty() ? "-" : std::to_string(gateway.keysSent().back())));
}

TEST_F(SocketWindow, ClearDropsOnlyThatSocketsWaitingMessages) {
    open("main", 0);
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway quote(settings);
    sandbox::Gateway trade(settings);
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", quote.port(), {});
    SocketHelper::createClientSocket(SocketHelper::kTradeSocketId, "127.0.0.1", trade.port(), {});
    // Both statuses are awaited in one walk: popping for one drops the other's.
    bool quoteKeyed = false;
    bool tradeKeyed = false;
    // The flags keep their value between messages, so the two sockets may report in either order.
    ASSERT_TRUE(popUntil(0, [&](const Popped& p) {
        quoteKeyed = quoteKeyed || (p.opcode == 60002 && p.firstField == 2);
        tradeKeyed = tradeKeyed || (p.opcode == 30001 && p.firstField == 2);
        return quoteKeyed && tradeKeyed;
    }));
    // A third window key shows when both pushes have been delivered to every queue.
    SocketHelper::registMsgPacket(9);
    // 15 27 is opcode 10005 on the quote socket. 31 75 is 0x7531, or 30001, on the trade socket,
    // the same number as that socket's id.
    quote.sendToAll({0x15, 0x27});
    trade.sendToAll({0x31, 0x75});
    int delivered = 0;
    // Popping from queue 9 leaves the main window's queue untouched, so both messages still wait
    // there when the clear is tested.
    ASSERT_TRUE(waitFor([&] {
        while (auto p = SocketHelper::popReceiveMsg(9)) {
            ++delivered;
            p->destroy();
        }
        return delivered == 2;
    }));
    SocketHelper::unregistMsgPacket(9);

    SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
    std::vector<int> left;
    while (auto p = SocketHelper::popReceiveMsg(0)) {
        left.push_back(p->getOpcode());
        p->destroy();
    }
    // The quote push 10005 is gone and the trade push is kept. A clear that emptied the whole
    // queue would leave nothing here.
    EXPECT_EQ(left, (std::vector<int>{30001}));
}

// A case with a user makes the proxy ask for a login. Type 1 must lead to a request starting with
// 0x05, the SOCKS5 version byte, and type 2 to one starting with 0x04 for SOCKS4.
struct ProxyCase {
    const char* name;
    std::uint8_t type;
    std::string user;
    std::string password;
    std::uint8_t requestVersion;  // first byte of the CONNECT request
};

class ThroughProxy : public SocketWindow, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ThroughProxy, CreateClientSocketTakesTheGivenProxy) {
    const ProxyCase& c = GetParam();
    open("main", 0);
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    // Tunnels to the gateway's port, while the socket below is given port 9 as its target.
    // Reaching status 2 therefore shows that the proxy was used.
    sandbox::SocksProxy proxy({asio::ip::address_v4::loopback(), gateway.port()});
    // The reply 05 02 is SOCKS5 choosing the user name and password method, so the client has to
    // send its credentials next.
    if (!c.user.empty()) proxy.setSocks5Script({.methodReply = {0x05, 0x02}});
    // The target is never dialled directly: the proxy tunnels to the gateway whatever it is.
    SocketHelper::createClientSocket(
        SocketHelper::kQuoteSocketId, "127.0.0.1", 9,
        SocketProxy{c.type, "127.0.0.1", proxy.port(), c.user, c.password});
    ASSERT_TRUE(waitForStatus(60002, 2));
    ASSERT_EQ(proxy.exchanges().size(), 1u);
    const auto exchange = proxy.exchanges().front();
    ASSERT_FALSE(exchange.request.empty());
    EXPECT_EQ(exchange.request.front(), c.requestVersion);
    if (!c.user.empty()) {
        const Bytes credentials = exchange.credentials;
        // Searched as text because the login message also carries version and length bytes around
        // the two values.
        const std::string text(credentials.begin(), credentials.end());
        EXPECT_NE(text.find(c.user), std::string::npos);
        EXPECT_NE(text.find(c.password), std::string::npos);
    }
    // One exchange at the proxy and one connection at the gateway: the socket was tunnelled once,
    // without a second attempt.
    EXPECT_EQ(gateway.acceptedCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Binding, ThroughProxy,
                         ::testing::Values(ProxyCase{"Socks5", 1, "", "", 0x05},
                                           ProxyCase{"Socks5WithLogin", 1, "trader", "s3cret",
                                                     0x05},
                                           ProxyCase{"Socks4", 2, "", "", 0x04}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SocketWindow, WithoutAProxySourceTheSocketConnectsDirectly) {
    open("main", 0);
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", gateway.port(), {});
    EXPECT_TRUE(waitForStatus(60002, 2));
}

TEST_F(SocketWindow, FuturesSendsAreWrittenToTheTradingLogOncePastTheGuard) {
    open("main", 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Set before UserDefault and TradeLog are started, so that they start with the temporary
    // directory in place.
    GlobalStartup::setWritablePath(dir.path().toStdString());
    UserDefault::Init();
    TradeLog::Init();
    // The port is closed, but the socket exists, so only the window's state decides between the
    // refused send and the accepted one.
    SocketHelper::createClientSocket(SocketHelper::kFutuSocketId, "127.0.0.1", 1, {});

    MsgPacket refused = gatewayMessage(3005, 1);
    EXPECT_FALSE(SocketHelper::sendFutuMsgPacket(refused));
    SocketHelper::m_eFutuSocketState() = kConnected;
    MsgPacket sent = gatewayMessage(3007, 1);
    EXPECT_TRUE(SocketHelper::sendFutuMsgPacket(sent));

    // Read straight after the send, so the line must already be in the file when sendFutuMsgPacket
    // returns.
    QFile file(QString::fromStdString(TradeLog::logFilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The logged name is sendTradeMsgPacket although the call is sendFutuMsgPacket, so a search of
    // the log has to use that text.
    EXPECT_TRUE(text.contains("sendTradeMsgPacket 3007")) << text.toStdString();
    // The refused packet had opcode 3005. Its absence shows that the log is written after the
    // state test, not before it.
    EXPECT_FALSE(text.contains("3005")) << text.toStdString();
}

}  // namespace
}  // namespace quillon
