#include "app/PCData/NetModule/socket_helper.h"

#include <cstdlib>
#include <mutex>

#include "app/PCData/NetModule/pc_socket.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/trade_log.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// The reference instrument of the domestic futures trading hours.
constexpr const char* kTradeTimeReference = "rb888.SHF";

struct SocketHelperState : engine::Singleton<SocketHelperState> {
    SocketState quote = SocketState::eSocketState_close;
    SocketState trade = SocketState::eSocketState_close;
    SocketState futu = SocketState::eSocketState_close;
};

bool guardedSend(int id, SocketState state, MsgPacket& packet, bool tradeLog) {
    if (MultiWindow::IsMainWindow() && state != SocketState::eSocketState_connected) return false;
    if (tradeLog) TradeLog::write("sendTradeMsgPacket " + std::to_string(packet.getOpcode()));
    std::uint8_t* bytes = packet.getContent();
    return SocketHelper::_sendMsgBySocketID(id, bytes, packet.iContentLen().value_or(0));
}

// Information and up: debug lines carry the socket key.
constexpr std::int32_t kNativeLogMinimumLevel = 2;
constexpr std::int32_t kNativeLogWarning = 3;

// Where the library's lines go. The library keeps its handler's context for the process and
// calls it on its I/O threads, so the route outlives every window and is never destroyed; the
// window it names is changed and read under its mutex only.
struct NativeLogRoute {
    std::mutex mutex;
    engine::Engine* window = nullptr;
};

NativeLogRoute& nativeLogRoute() {
    static auto* route = new NativeLogRoute;
    return *route;
}

void onNativeLogLine(void* context, std::int32_t level, const char* text) {
    auto& route = *static_cast<NativeLogRoute*>(context);
    std::lock_guard lock(route.mutex);
    if (!route.window) return;
    // The window's log is its UI thread's: the line goes there as a queued call.
    route.window->post([level, line = "tickwire: " + std::string(text ? text : "")] {
        if (level >= kNativeLogWarning)
            LogUtils::e(line);
        else
            LogUtils::i(line);
    });
}

// Held by the window that owns the route; lines stop when it goes.
struct NativeLogOwner : engine::Singleton<NativeLogOwner> {
    NativeLogOwner() = default;
    NativeLogOwner(const NativeLogOwner&) = delete;
    NativeLogOwner& operator=(const NativeLogOwner&) = delete;
    ~NativeLogOwner() {
        auto& route = nativeLogRoute();
        std::lock_guard lock(route.mutex);
        if (route.window == owner) route.window = nullptr;
    }
    engine::Engine* owner = nullptr;
};

}  // namespace

void SocketHelper::installNativeLog() {
    auto& route = nativeLogRoute();
    {
        std::lock_guard lock(route.mutex);
        if (route.window) return;
        route.window = &engine::Engine::requireCurrent();
        NativeLogOwner::GetInstance().owner = route.window;
    }
    PCSocket::installLogSink(&onNativeLogLine, &route, kNativeLogMinimumLevel);
}

SocketState& SocketHelper::m_eQuoteSocketState() {
    return SocketHelperState::GetInstance().quote;
}
SocketState& SocketHelper::m_eTradeSocketState() {
    return SocketHelperState::GetInstance().trade;
}
SocketState& SocketHelper::m_eFutuSocketState() {
    return SocketHelperState::GetInstance().futu;
}

void SocketHelper::createClientSocket(int id, const std::string& host, int port,
                                      const SocketProxy& proxy) {
    // Mode 1: the key handshake and the transform.
    PCSocket::createSocket(host.c_str(), port, static_cast<std::uint16_t>(id), 1, proxy.type,
                           proxy.host.c_str(), proxy.port, proxy.user.c_str(),
                           proxy.password.c_str());
}

bool SocketHelper::freeClientSocket(int id) {
    return PCSocket::freeSocket(id) != 0;
}

void SocketHelper::clearMsgPacket(int id) {
    PCSocket::clearPacket(static_cast<std::uint16_t>(id));
}

bool SocketHelper::sendMsgPacket(MsgPacket& packet) {
    return guardedSend(kQuoteSocketId, m_eQuoteSocketState(), packet, false);
}

bool SocketHelper::sendTradeMsgPacket(MsgPacket& packet) {
    return guardedSend(kTradeSocketId, m_eTradeSocketState(), packet, false);
}

bool SocketHelper::sendFutuMsgPacket(MsgPacket& packet) {
    return guardedSend(kFutuSocketId, m_eFutuSocketState(), packet, true);
}

bool SocketHelper::_sendMsgBySocketID(int id, std::uint8_t* bytes, int length) {
    const bool sent = PCSocket::sendMsg(id, bytes, length) != 0;
    std::free(bytes);
    return sent;
}

std::optional<MsgPacket> SocketHelper::popReceiveMsg(int key) {
    ReceiveData* record = PCSocket::popMsg(key);
    if (!record) return std::nullopt;
    return std::optional<MsgPacket>(std::in_place, record);
}

int SocketHelper::drainReceiveQueue(int key, std::chrono::nanoseconds budget,
                                    const std::function<void(MsgPacket&)>& handle) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    int handled = 0;
    while (std::optional<MsgPacket> packet = popReceiveMsg(key)) {
        handle(*packet);
        ++handled;
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return handled;
}

void SocketHelper::registMsgPacket(int key) {
    PCSocket::registMsgPacketMethod(key);
}

void SocketHelper::unregistMsgPacket(int key) {
    PCSocket::unregistMsgPacketMethod(key);
}

bool SocketHelper::initTradeTimeConfig(const std::string& dir) {
    return PCSocket::initTradeTime(dir.c_str()) > 0;
}

bool SocketHelper::isTradeTime(std::int64_t time) {
    return PCSocket::isTradeTimeEx(kTradeTimeReference, static_cast<std::uint64_t>(time)) > 0;
}

std::int64_t SocketHelper::getLastOpenTime(const std::string& code,
                                           std::optional<std::int64_t> time) {
    return PCSocket::getLastOpenTimeEx(code.c_str(), static_cast<std::uint32_t>(time.value_or(0)));
}

std::int64_t SocketHelper::getKlineTime(const std::string& code, std::int64_t time, int period) {
    // Unit 1: the period counts minutes.
    return PCSocket::getKlineTimeEx(code.c_str(), time, period, 1);
}

void SocketHelper::initKlineTime(int period) {
    PCSocket::initKlineTimeEx(period);
}

void SocketHelper::initKLineUtilsConfig(const std::string& text) {
    PCSocket::initKLineUtilsConfigEx(text.c_str());
}

}  // namespace quillon
