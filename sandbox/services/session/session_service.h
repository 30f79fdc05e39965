#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sandbox/gateway.h"

namespace quillon::sandbox {

// The common header the terminal appends to its session messages, as the gateway reads it.
struct GatewayHeader {
    std::string session;
    std::int64_t platformType = 0;
    std::string empty;
    std::string deviceId;
    std::uint32_t updateVersion = 0;
    std::uint32_t clientNumber = 0;
    std::int64_t constant = 0;
    std::uint32_t userId = 0;
    std::uint32_t guestId = 0;
    std::uint8_t tail = 0;
    // Every field was present and nothing followed.
    bool complete = false;
};

// Reads a header from the bytes that follow the message's own fields.
GatewayHeader readGatewayHeader(std::span<const std::uint8_t> bytes);

// The session side of the quote and user gateway: the session login 21100 (answered 1, or a
// result code on demand), the answer to a kick-out 21105, the trading-account flags 21106, and
// the pushes 21105 (logged in elsewhere), 21110 (disconnect) and 23002 (instrument list
// changed). The key request is the gateway core's own. Handlers run on the gateway's thread;
// everything else may be called from any thread.
class SessionService {
  public:
    struct Login {
        std::uint64_t session = 0;
        std::vector<std::uint8_t> body;  // opcode first, as decoded
        GatewayHeader header;
        std::int16_t result = 0;
    };
    struct ElsewhereAnswer {
        std::uint64_t session = 0;
        std::int64_t loginHere = 0;
        GatewayHeader header;
    };
    struct TradeFlags {
        std::uint64_t session = 0;
        std::vector<std::uint8_t> codes;
        // The count matched the codes that followed.
        bool consistent = false;
    };
    // Told about every accepted login (for instance to bind the session's user).
    using LoginListener = std::function<void(std::uint64_t session, const GatewayHeader& header)>;
    // Whether a login's header names a session the login service gave out to that user.
    using SessionCheck = std::function<bool(const GatewayHeader& header)>;
    // The gateway's answer to a session it does not know: its check failed.
    static constexpr std::int16_t kSessionRefused = 13;

    // Registers the handlers on the gateway, which must outlive the service.
    explicit SessionService(Gateway& gateway);

    // The reply to every later login: 1 accepts, anything else is a result code.
    void setLoginResult(std::int16_t result);
    // Only the next login gets this reply; later ones get the standing result again.
    void failNextLogin(std::int16_t code);
    void setLoginListener(LoginListener listener);
    // From now on a login whose session fails the check is refused with kSessionRefused, as
    // the terminal's gateway does; without a check every session is taken.
    void setSessionCheck(SessionCheck check);

    void pushLoginElsewhere();
    void pushDisconnect(std::uint16_t value);
    void pushSymbolListChanged();

    std::vector<Login> logins() const;
    std::vector<ElsewhereAnswer> elsewhereAnswers() const;
    std::vector<TradeFlags> tradeFlags() const;

  private:
    void onLogin(GatewaySession& session, std::span<const std::uint8_t> body);
    void onElsewhere(GatewaySession& session, std::span<const std::uint8_t> body);
    void onTradeFlags(GatewaySession& session, std::span<const std::uint8_t> body);

    Gateway& gateway_;
    mutable std::mutex mutex_;
    std::int16_t result_ = 1;
    std::deque<std::int16_t> nextResults_;
    LoginListener listener_;
    SessionCheck check_;
    std::vector<Login> logins_;
    std::vector<ElsewhereAnswer> elsewhere_;
    std::vector<TradeFlags> flags_;
};

}  // namespace quillon::sandbox
