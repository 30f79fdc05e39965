#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class MsgPacket;
class STWarn;
struct HttpResponse;

// Alert, news, notice, advert and coin messages of the message handler. A base of HandleMsg.
class HandleMsgNotice {
  public:
    // The preference a visitor's read mark of a notice is kept under; the prefix keeps a
    // server-supplied id from naming any other preference.
    static std::string visitorReadKey(const std::string& msgID);

    // Requests on the quote and user gateway. The delete and read-mark requests send nothing
    // for an empty list; the alert requests send nothing while the user record has no user id.
    void requestAllWarn();
    void requestWarnOperate(const STWarn& warn);
    void requestDeleteWarn(const std::vector<std::int64_t>& ids);
    void sendReadMessage(const std::vector<std::string>& ids);
    void sendDelNews(const std::vector<std::string>& ids);
    void requestCoinGetState();
    void requestCheckin();
    void reqRewardStatus();

    // The request bodies, opcode first; none where the request sends nothing.
    static MsgPacket buildAllWarn();
    static std::optional<MsgPacket> buildWarnOperate(const STWarn& warn);
    static std::optional<MsgPacket> buildDeleteWarn(const std::vector<std::int64_t>& ids);
    static std::optional<MsgPacket> buildReadMessage(const std::vector<std::string>& ids);
    static std::optional<MsgPacket> buildDelNews(const std::vector<std::string>& ids);
    static MsgPacket buildCoinGetState();
    static MsgPacket buildCheckin();
    static MsgPacket buildRewardStatus();

    // Fetches the user's notices over HTTP; the reply goes to handleNofityMsg, which replaces
    // the notice store only when the fetch succeeded.
    void sendGetNotify();
    // The address of that fetch, filter included.
    static std::string getNotifyUrl();
    void handleNofityMsg(int tag, const HttpResponse& response);

    void handleNewsFlash(MsgPacket& packet);
    void handleLiveEvent(MsgPacket& packet);
    void handleUserNews(MsgPacket& packet);
    void handleUserReadMessage(MsgPacket& packet);
    void handleUpdateUserInfo(MsgPacket& packet);
    void handleGetCoin(MsgPacket& packet);
    void handleGetCoinState(MsgPacket& packet);
    void handleWarn(MsgPacket& packet);
    void handleAdNotify(MsgPacket& packet);
    void handleUserCheckin(MsgPacket& packet);
    void handleRewardStatus(MsgPacket& packet);

  protected:
    HandleMsgNotice() = default;
    ~HandleMsgNotice() = default;
};

}  // namespace quillon
