#include "sandbox/services/session/session_service.h"

#include "sandbox/services/body.h"

namespace quillon::sandbox {
namespace {

constexpr std::uint16_t kLogin = 21100;
constexpr std::uint16_t kElsewhere = 21105;
constexpr std::uint16_t kTradeFlags = 21106;
constexpr std::uint16_t kDisconnect = 21110;
constexpr std::uint16_t kSymbolList = 23002;

GatewayHeader readHeader(BodyReader& reader) {
    GatewayHeader header;
    header.session = reader.str();
    header.platformType = static_cast<std::int8_t>(reader.u8());
    header.empty = reader.str();
    header.deviceId = reader.str();
    header.updateVersion = static_cast<std::uint32_t>(reader.u32());
    header.clientNumber = static_cast<std::uint32_t>(reader.u32());
    header.constant = reader.i64();
    header.userId = static_cast<std::uint32_t>(reader.u32());
    header.guestId = static_cast<std::uint32_t>(reader.u32());
    header.tail = static_cast<std::uint8_t>(reader.u8());
    header.complete = reader.ok() && reader.remaining() == 0;
    return header;
}

}  // namespace

GatewayHeader readGatewayHeader(std::span<const std::uint8_t> bytes) {
    BodyReader reader(bytes);
    return readHeader(reader);
}

SessionService::SessionService(Gateway& gateway) : gateway_(gateway) {
    gateway_.registerHandler(
        kLogin, [this](GatewaySession& session, auto body) { onLogin(session, body); });
    gateway_.registerHandler(
        kElsewhere, [this](GatewaySession& session, auto body) { onElsewhere(session, body); });
    gateway_.registerHandler(
        kTradeFlags, [this](GatewaySession& session, auto body) { onTradeFlags(session, body); });
}

void SessionService::setLoginResult(std::int16_t result) {
    std::lock_guard lock(mutex_);
    result_ = result;
}

void SessionService::failNextLogin(std::int16_t code) {
    std::lock_guard lock(mutex_);
    nextResults_.push_back(code);
}

void SessionService::setLoginListener(LoginListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void SessionService::setSessionCheck(SessionCheck check) {
    std::lock_guard lock(mutex_);
    check_ = std::move(check);
}

void SessionService::onLogin(GatewaySession& session, std::span<const std::uint8_t> body) {
    const GatewayHeader header = readGatewayHeader(body.subspan(2));
    std::int16_t result = 0;
    LoginListener listener;
    {
        std::lock_guard lock(mutex_);
        if (check_ && !(header.complete && check_(header))) {
            result = kSessionRefused;
        } else if (!nextResults_.empty()) {
            result = nextResults_.front();
            nextResults_.pop_front();
        } else {
            result = result_;
        }
        logins_.push_back({session.id(), {body.begin(), body.end()}, header, result});
        if (result == 1) listener = listener_;
    }
    session.send(BodyWriter(kLogin).u16(static_cast<std::uint16_t>(result)).take());
    if (listener) listener(session.id(), header);
}

void SessionService::onElsewhere(GatewaySession& session, std::span<const std::uint8_t> body) {
    BodyReader reader(body.subspan(2));
    ElsewhereAnswer answer;
    answer.session = session.id();
    answer.loginHere = static_cast<std::int8_t>(reader.u8());
    answer.header = readHeader(reader);
    std::lock_guard lock(mutex_);
    elsewhere_.push_back(std::move(answer));
}

void SessionService::onTradeFlags(GatewaySession& session, std::span<const std::uint8_t> body) {
    BodyReader reader(body.subspan(2));
    TradeFlags flags;
    flags.session = session.id();
    const std::uint64_t count = reader.u32();
    while (reader.remaining() > 0)
        flags.codes.push_back(static_cast<std::uint8_t>(reader.u8()));
    flags.consistent = reader.ok() && count == flags.codes.size();
    std::lock_guard lock(mutex_);
    flags_.push_back(std::move(flags));
}

void SessionService::pushLoginElsewhere() {
    gateway_.sendToAll(BodyWriter(kElsewhere).take());
}

void SessionService::pushDisconnect(std::uint16_t value) {
    gateway_.sendToAll(BodyWriter(kDisconnect).u16(value).take());
}

void SessionService::pushSymbolListChanged() {
    gateway_.sendToAll(BodyWriter(kSymbolList).take());
}

std::vector<SessionService::Login> SessionService::logins() const {
    std::lock_guard lock(mutex_);
    return logins_;
}

std::vector<SessionService::ElsewhereAnswer> SessionService::elsewhereAnswers() const {
    std::lock_guard lock(mutex_);
    return elsewhere_;
}

std::vector<SessionService::TradeFlags> SessionService::tradeFlags() const {
    std::lock_guard lock(mutex_);
    return flags_;
}

}  // namespace quillon::sandbox
