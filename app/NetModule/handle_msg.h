#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/NetModule/handle_msg_notice.h"
#include "app/NetModule/handle_msg_pump.h"
#include "app/NetModule/handle_msg_quote.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "engine/core/singleton.h"

namespace quillon {
class MsgPacket;

// Result codes of the user-data service; a reply's uint16 result is the position.
enum class OPResult {
    OP_RESULT_Start,
    OP_RESULT_SUCCESS,
    OP_RESULT_NOT_MODIFY,
    OP_RESULT_NOTFOUND,
    OP_RESULT_INVALID_UID,
    OP_RESULT_INVALID_PARAM,
    OP_RESULT_CACHE_ERROR,
    OP_RESULT_STORAGE_ERROR,
    OP_RESULT_SERVER_ERROR,
    OP_RESULT_VERSION_MISMATCH,
};

// "OPResult." followed by the value's name.
std::string toString(OPResult result);

// The message handler of one window: polls the window's receive queue every 100 ms, routes each
// message by opcode (trading ranges to the trading handlers, the rest to its own table) and
// releases it; and the account side: the HTTP login family, the quote and user gateway session
// with its login message, the kick-out and disconnect messages and the trade and futures
// gateway connects. Created on first use, which starts the poll.
class HandleMsg : public engine::Singleton<HandleMsg>,
                  public HandleMsgQuote,
                  public HandleMsgNotice,
                  public HandleMsgUserData,
                  private MessageRouter {
  public:
    using Routine = void (HandleMsg::*)(MsgPacket&);
    using Handler = std::function<void(MsgPacket&)>;

    static constexpr int kPollIntervalMs = 100;
    // A pass drains the queue for at most this long, so a quote burst is taken within a few
    // passes and the window still paints between them.
    static constexpr std::chrono::milliseconds kPassBudget{40};
    // The configuration key of the login service's test address.
    static constexpr const char* kDebugLoginKey = "DebugLogin";

    HandleMsg();
    ~HandleMsg();
    HandleMsg(const HandleMsg&) = delete;
    HandleMsg& operator=(const HandleMsg&) = delete;

    // One poll pass: the queue in order, for up to kPassBudget. How many it handled.
    int HandleMessage();
    // One message: reads its opcode, hands it to its handler and releases it. A message whose
    // bytes do not hold what its handler reads is dropped with a log line; a handler that fails
    // otherwise is reported to the window's error capture. The packet is released in every case.
    void route(MsgPacket& packet);
    // Whether the opcode table of this window has an entry for the opcode.
    bool hasHandler(int opcode) const;
    // Tests: puts a routine of their own into the table.
    void setHandlerForTesting(int opcode, Handler handler);

    // ---- Account side ----

    // The login service's address for a path: the test address while "isDebugServer" is set.
    static std::string GetLoginUrl(const std::string& path);
    static std::string GetUserDataUrl(const std::string& path);
    static bool IsDebugServer();
    // The fixed result text of a login or gateway code, and showing it as an error.
    static std::string loginErrTip(int code);
    static void showLoginErrTip(int code);
    // The "message" of a JSON error text whose "status" is not 0, re-decoded as UTF-8; empty
    // otherwise (also for a text that is not JSON).
    static std::string getLoginErrMsg(const std::string& text);
    // Shows that message; false when there is none.
    static bool showLoginErrMsg(const std::string& text);

    // The login bodies before the scramble, as the requests post them.
    static MsgPacket buildLoginBody(const std::string& account, const std::string& password,
                                    const std::string& countryCode, int visitor);
    static MsgPacket buildTokenLoginBody(const std::string& token);
    static MsgPacket buildFastRegisterBody();
    static MsgPacket buildRegisterBody(const std::string& account, const std::string& password,
                                       const std::string& code, const std::string& areaCode);

    void requestLogin(const std::string& account, const std::string& password,
                      const std::string& countryCode, int visitor);
    void requestLoginByToken(const std::string& token);
    void requestFastRegister();
    void requestRegister(const std::string& account, const std::string& password,
                         const std::string& code, const std::string& areaCode);
    // The replies: the request's tag (1 for the token login), the HTTP status and the body as
    // it arrived (still scrambled).
    void handleLogin(int tag, int httpStatus, std::vector<std::uint8_t> body);
    void handleFastRegister(int httpStatus, std::vector<std::uint8_t> body);
    void handleRegister(int httpStatus, std::vector<std::uint8_t> body);

    // Table routines of the quote and user gateway.
    void handleQuoteSocketEvent(MsgPacket& packet);
    void handleLoginGateway(MsgPacket& packet);
    void handleLoginElseWhere(MsgPacket& packet);
    void handleDisconnect(MsgPacket& packet);
    void handleUpdateSymbolList(MsgPacket& packet);
    void handleSendSession(MsgPacket& packet);

    // Appends the common gateway header to a packet.
    void buildGatewayMsg(MsgPacket& packet) const;
    // 21100 with the header.
    bool sendGatewayPacket();
    bool requestLoginElseWhere(bool loginHere);
    bool requestSetUserFutuTradeFlag();
    bool requestSetUserIcbcmTradeFlag();

    // (Re)connects socket 60002 to the gateway of the last login reply.
    void connectGateway();
    void connectTradeGateway();
    void connectFutuGateway(const std::string& address, int port, const std::string& token,
                            const std::string& webAddress);
    void resetFutuIP2Web();
    void requestBindFutu();
    bool checkIPV6();
    // Forgets the trade gateway of the last login.
    void clear();

    // Gateway session state of the last login reply.
    std::optional<std::string> m_strSession;
    std::string m_strGatewayIp;
    int m_iGatewayPort = 0;
    std::optional<std::string> m_strTradeToken;
    std::optional<std::string> m_strTradeIp;
    int m_iTradePort = 0;
    std::optional<std::string> m_strIpv6;
    bool m_bIpv6 = false;
    std::string m_strFutuWebIp;
    // Fixed for the life of the window; sent in every gateway header.
    const int m_iClientRandom;

  private:
    void _registerHandlers();
    void dispatch(MsgPacket& packet, int opcode) override;
    // A login reply of status 1 or 16.
    void _acceptLogin(MsgPacket& reply);
    void _showError(const std::string& text, int code);

    std::unordered_map<int, Handler> m_handlers;
    ReceivePump _pump;
};

}  // namespace quillon
