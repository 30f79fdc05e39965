#include "app/NetModule/handle_min_quote_msg.h"

#include <fmt/format.h>

#include "app/DataBase/proxy_data.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/err_mgr.h"
#include "app/PCData/log_utils.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

constexpr int kOpSocketStatus = 60002;
constexpr int kOpShortQuote = 10021;
constexpr int kOpShortSubscription = 10020;

// The gateway socket takes SOCKS proxies only.
SocketProxy socketProxy() {
    const ProxySetting& setting = ProxyData::GetInstance().stored();
    if (setting.type != ProxyType::Socks5 && setting.type != ProxyType::Socks4) return {};
    return {static_cast<std::uint8_t>(setting.type), setting.host, setting.port, setting.user,
            setting.password};
}

}  // namespace

HandleMinQuoteMsg::HandleMinQuoteMsg() {
    engine::Engine& owner = engine::Engine::requireCurrent();
    timer_ = new engine::Timer(&owner, &owner);
    timer_->setInterval(kPollIntervalMs);
    QObject::connect(timer_, &engine::Timer::timeout, timer_, [this] { HandleMessage(); });
    timer_->start();
    SocketHelper::setProxySource(&socketProxy);
    m_handlers[kOpSocketStatus] = &HandleMinQuoteMsg::handleQuoteSocketEvent;
    m_handlers[kOpShortQuote] = &HandleMinQuoteMsg::handleShortQuote;
}

HandleMinQuoteMsg::~HandleMinQuoteMsg() {
    delete timer_.data();
}

void HandleMinQuoteMsg::connectGateway(const std::string& address, int port) {
    SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
    SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
    SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connecting;
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, address, port);
}

MsgPacket HandleMinQuoteMsg::buildShortQuote(const std::vector<std::string>& codes) {
    MsgPacket packet;
    packet.initSendMsg(kOpShortSubscription);
    packet.writeUint32(kShortQuoteInterval);
    packet.writeUint16(static_cast<std::int64_t>(codes.size()));
    for (const auto& code : codes)
        packet.writeString(QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
    return packet;
}

void HandleMinQuoteMsg::reqestShortQuote(const std::vector<std::string>& codes) {
    MsgPacket packet = buildShortQuote(codes);
    SocketHelper::sendMsgPacket(packet);
}

void HandleMinQuoteMsg::HandleMessage() {
    const MultiWindow* window = MultiWindow::current();
    const int key = window ? window->index() : engine::Engine::requireCurrent().index();
    SocketHelper::drainReceiveQueue(key, kPassBudget, [this](MsgPacket& packet) { route(packet); });
}

void HandleMinQuoteMsg::route(MsgPacket& packet) {
    const int opcode = packet.getOpcode();
    if (const auto it = m_handlers.find(opcode); it != m_handlers.end())
        ErrMgr::zonedRun([&] { readOrDrop(packet, [&] { (this->*(it->second))(packet); }); });
    packet.destroy();
}

void HandleMinQuoteMsg::handleQuoteSocketEvent(MsgPacket& packet) {
    const std::int64_t status = packet.readUint16();
    LogUtils::i(fmt::format("quote socket state:{}", status));
    switch (status) {
        case 2:
            SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connected;
            if (subscribe_) subscribe_(false);
            break;
        case 4:
            SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_close;
            break;
        default:
            break;
    }
}

}  // namespace quillon
