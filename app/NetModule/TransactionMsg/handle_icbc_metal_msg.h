#pragma once

#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/DataBase/trading/bank_books.h"
#include "app/NetModule/TransactionMsg/trade_gateway_link.h"
#include "engine/core/singleton.h"

namespace quillon {

class FutuReader;
class MsgPacket;
struct IcbcMetalDelegateNB;
struct IcbcMetalInfo;
struct IcbcMetalOrderPoint;
struct IcbcMetalPosition;
struct IcbcMetalStorage;

// The window's handler of the bank precious-metal messages (opcodes 4001 to 4999, from any
// socket). Most replies carry one JSON object as text, some with binary fields around it; the
// reply gate turns the text into the object or refuses it, and the handler hands the result to
// the bank account data. It also writes the channel's requests.
class HandleIcbcMetalMsg : public engine::Singleton<HandleIcbcMetalMsg> {
  public:
    using Routine = void (HandleIcbcMetalMsg::*)(int opcode, FutuReader& body);
    using Json = nlohmann::ordered_json;

    HandleIcbcMetalMsg();

    // The packet's opcode has been read; the caller releases the packet. A body that ends
    // before its fields is dropped with a log line; nothing of it is handed on.
    void HandleMessage(MsgPacket& packet);

    // The reply gate: reads one text and gives its JSON object when the judgement accepts it.
    // Nothing for an empty text; text that is not a JSON object is refused with a log line
    // and "数据格式错误".
    static BankReply GetJsonByPacket(int opcode, FutuReader& body);
    // The judgement of a reply object: an empty object is refused with "数据格式错误";
    // "return_code" absent, null or 0 is accepted; any other code is refused, with its
    // "return_msg" shown, or the code when there is no message. Every refusal hides the
    // loading overlay.
    static bool ErrJudge(const Json& reply, int opcode);

    // Nothing before the first server message; 2 after 4200 with status 1, 1 after another
    // status, 3 once the account information (4017) has come.
    std::optional<int> connectionState() const { return _connectionState; }

    bool hasHandler(int opcode) const { return m_handlers.contains(opcode); }
    std::size_t handlerCount() const { return m_handlers.size(); }
    static std::vector<int> tableOpcodes();
    const ReceivedLog& received() const { return _received; }

    // ---- Requests: each writes its opcode and record and sends on socket 30001 ----
    void sendHandleIcbcBindLogin();
    void sendHandleIcbcMetalBalance(const IcbcMetalInfo& r);
    void sendHandleIcbcMetalBalanceB(const IcbcMetalInfo& r);
    void sendHandleIcbcMetalPosition(const IcbcMetalPosition& r);
    void sendHandleIcbcMetalPositionB(const IcbcMetalPosition& r);
    void sendHandleIcbcMetalStorage(const IcbcMetalStorage& r);
    void sendHandleIcbcMetalDelegateNB(const IcbcMetalDelegateNB& r);
    void sendHandleIcbcMetalOrderPoint(const IcbcMetalOrderPoint& r);
    void sendHandleIcbcAllContract();
    void sendHandleIcbcElectronic();

    // The 4017 body: the opcode and the platform type.
    static MsgPacket buildBindLogin();

  private:
    struct Row;
    static const Row* rows();

    void nothing(int opcode, FutuReader& body);
    // The row's account routine with the gate's result; the "WithMap" form only with an object.
    void toAccount(int opcode, FutuReader& body);
    void toAccountWithMap(int opcode, FutuReader& body);
    void HandleIcbcBindLogin(int opcode, FutuReader& body);
    void HandleIcbcMetalServerConnected(int opcode, FutuReader& body);
    void HandleIcbcMetalDelegate(int opcode, FutuReader& body);
    void HandleIcbcMetalDelegateNB(int opcode, FutuReader& body);
    void HandleIcbcMetalSpotDeferrendOrder(int opcode, FutuReader& body);
    void HandleIcbcMetalDiscrepancy(int opcode, FutuReader& body);
    void HandleIcbcMetalRecharge(int opcode, FutuReader& body);
    void HandleIcbcMetalWithdraw(int opcode, FutuReader& body);
    void HandleIcbcMetalLOSSPROFITFLAG(int opcode, FutuReader& body);
    void HandleIcbcMetalOrderPoint(int opcode, FutuReader& body);
    void HandleIcbcMetalTransactionNew(int opcode, FutuReader& body);
    void HandleIcbcMetalTradeProductAnalysis(int opcode, FutuReader& body);
    void HandleIcbcMetalTradeVolAnalysis(int opcode, FutuReader& body);
    void HandleIcbcMetalTradeRiskAnalysis(int opcode, FutuReader& body);

    std::map<int, const Row*> m_handlers;
    std::optional<int> _connectionState;
    ReceivedLog _received;
};

}  // namespace quillon
