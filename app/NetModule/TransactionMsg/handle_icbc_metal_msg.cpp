/*
 * Turns the bank channel's packets into calls on the bank data books and writes the channel's
 * requests. A fixed table ties each opcode to a routine; the constructor indexes it, and
 * HandleMessage looks the opcode up and runs the routine on the packet body. Most routines that
 * act pass the body's text through the reply gate, which yields a JSON object or nothing, and hand
 * the result to a book found through the port registry. When the server reports status 1, the
 * account data is initialised and the bind login is sent; its reply then moves the connection
 * state on to 3.
 */
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"

#include "app/NetModule/TransactionMsg/channel_dispatch.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/trading/bank_records.h"
#include "app/DataBase/trading/futures_wire.h"
#include "app/NetModule/TransactionMsg/trade_opcodes.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = HandleIcbcMetalMsg::Json;
using AccountCall = void (BankAccountBook::*)(const BankReply&);

// Looks the book up at each call; callers have to test the pointer for null. Without a book a
// reply is still read and judged, and the user still told of a refusal, but it is handed to
// nobody.
template <class Book>
Book* book() {
    return engine::PortRegistry::current().optional<Book>();
}

// The text of a reply decoded as JSON; nothing (logged) for text that is not JSON, including
// bytes that are not UTF-8.
std::optional<Json> decode(int opcode, const std::string& text) {
    // With exceptions switched off the parser reports bad input as a discarded value, which has to
    // be caught here, before later code takes it for a real one.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        LogUtils::e(fmt::format("bank reply {}: {} bytes that are not JSON", opcode, text.size()));
        return std::nullopt;
    }
    return json;
}

// A refused reply: the overlay goes and the user is told why.
void refused(const std::string& text) {
    GlobalDialogs::HideLoading();
    GlobalDialogs::ShowWarning(text);
}

// For requests that consist of the opcode alone. The result of the socket helper is not passed on,
// so callers do not learn whether the packet left.
void send(int opcode) {
    MsgPacket packet;
    packet.initSendMsg(opcode);
    SocketHelper::sendTradeMsgPacket(packet);
}

template <class Record>
void send(int opcode, const Record& record) {
    MsgPacket packet;
    packet.initSendMsg(opcode);
    record.ToPacket(packet);
    SocketHelper::sendTradeMsgPacket(packet);
}

}  // namespace

// One line of the dispatch table. The account member is called by toAccount and toAccountWithMap
// without a null test, so a row whose routine ends in either of them must name one. Other routines
// pick their book method themselves and leave it null.
struct HandleIcbcMetalMsg::Row {
    int opcode;
    Routine routine;
    AccountCall account = nullptr;
};

// The table is a function-local static, so its rows stay at fixed addresses and m_handlers can
// keep pointers to them. Rows set to nothing make an opcode known without acting on it. Several
// opcodes may share a routine, as kPosition and kPositionB do. A new row has to stand before the
// closing one: readers get no length and stop at opcode 0.
const HandleIcbcMetalMsg::Row* HandleIcbcMetalMsg::rows() {
    using H = HandleIcbcMetalMsg;
    using B = BankAccountBook;
    // In registration order; the end is marked by opcode 0.
    static const Row kRows[] = {
        {icbc::kQuote, &H::nothing},
        {icbc::kStorage, &H::toAccount, &B::addStorage},
        {icbc::kDailyState, &H::toAccount, &B::icbcMetalDailyStateCall},
        {icbc::kInfo, &H::toAccount, &B::businessLoginDealWith},
        {icbc::kDelivery, &H::nothing},
        {icbc::kFee, &H::toAccount, &B::addCrashFlow},
        {icbc::kMessageVerify, &H::nothing},
        {icbc::kPosition, &H::toAccount, &B::addPositionData},
        {icbc::kOrderRevote, &H::toAccount, &B::orderRevocationCall},
        {icbc::kSendMessage, &H::toAccount, &B::judgeVerificationCall},
        {icbc::kDelegate, &H::HandleIcbcMetalDelegate},
        {icbc::kSpotDeferredOrder, &H::HandleIcbcMetalSpotDeferrendOrder},
        {icbc::kDiscrepancy, &H::HandleIcbcMetalDiscrepancy},
        {icbc::kBalance, &H::toAccount, &B::balanceInfoCall},
        {icbc::kDiscrepancyInfo, &H::toAccount, &B::discrepancyInfoCall},
        {icbc::kBindLogin, &H::HandleIcbcBindLogin, &B::businessLoginDealWith},
        {icbc::kTransaction, &H::nothing},
        {icbc::kServerConnected, &H::HandleIcbcMetalServerConnected},
        {icbc::kElectronic, &H::toAccountWithMap, &B::electronicCall},
        {icbc::kRecharge, &H::HandleIcbcMetalRecharge},
        {icbc::kWithdraw, &H::HandleIcbcMetalWithdraw},
        {icbc::kRecharge2, &H::HandleIcbcMetalRecharge},
        {icbc::kWithdraw2, &H::HandleIcbcMetalWithdraw},
        {icbc::kBindElectronic, &H::toAccount, &B::electronicBindcall},
        {icbc::kAllContract, &H::toAccount, &B::addContract},
        {icbc::kLogin, &H::nothing},
        {icbc::kQuit, &H::toAccount, &B::businessLogOut},
        {icbc::kUpdateCommission, &H::nothing},
        {icbc::kPositionB, &H::toAccount, &B::addPositionData},
        {icbc::kElectronicB, &H::toAccountWithMap, &B::electronicCall},
        {icbc::kBalanceB, &H::toAccount, &B::balanceInfoCall},
        {icbc::kGetSms, &H::nothing},
        {icbc::kFirstClassOpen, &H::nothing},
        {icbc::kFirstClassOpen2, &H::nothing},
        {icbc::kSecondClassData, &H::nothing},
        {icbc::kSecondClassSmsVerification, &H::nothing},
        {icbc::kSecondClassResendText, &H::nothing},
        {icbc::kPwdLogin, &H::toAccount, &B::loginTradeCall},
        {icbc::kOpenStatus, &H::toAccount, &B::getBusinessOpenStatus},
        {icbc::kModifyPwdSms, &H::toAccount, &B::modifyPwdBySMS},
        {icbc::kPwdSmsVerification, &H::toAccount, &B::modifyPwdBySMSVerification},
        {icbc::kModifyPwd, &H::toAccount, &B::modifyPwdCall},
        {icbc::kFingerLogin, &H::nothing},
        {icbc::kPwdLoginB, &H::toAccount, &B::loginTradeCall},
        {icbc::kFingerLoginB, &H::nothing},
        {icbc::kQuitB, &H::toAccount, &B::businessLogOut},
        {icbc::kMessageVerifyB, &H::toAccount, &B::bindTradeCall},
        {icbc::kMessageVerifyB2, &H::toAccount, &B::bindTradeCall},
        {icbc::kPwdLoginByExpireDate, &H::toAccount, &B::expireDateLogin},
        {icbc::kElectronicCardBySecondClass, &H::toAccount, &B::getElectronicCardCall},
        {icbc::kElectronicCard, &H::toAccount, &B::getElectronicCardCall},
        {icbc::kTradeProductAnalysis, &H::HandleIcbcMetalTradeProductAnalysis},
        {icbc::kTradeVolAnalysis, &H::HandleIcbcMetalTradeVolAnalysis},
        {icbc::kTradeRiskAnalysis, &H::HandleIcbcMetalTradeRiskAnalysis},
        {icbc::kSpotDeferredOrder2, &H::HandleIcbcMetalSpotDeferrendOrder},
        {icbc::kDiscrepancy2, &H::HandleIcbcMetalDiscrepancy},
        {icbc::kDiscrepancySmsNew, &H::toAccount, &B::getDISCREPANCYCall},
        {icbc::kDelegate2, &H::HandleIcbcMetalDelegate},
        {icbc::kTransactionB, &H::nothing},
        {icbc::kDelegateNB, &H::HandleIcbcMetalDelegateNB},
        {icbc::kOrderPoint, &H::HandleIcbcMetalOrderPoint},
        {icbc::kDepositSetPhone, &H::nothing},
        {icbc::kDepositSetPhoneSms, &H::nothing},
        {icbc::kTransactionNew, &H::HandleIcbcMetalTransactionNew},
        {icbc::kRisk, &H::nothing},
        {icbc::kFirstClassOpen3, &H::nothing},
        {icbc::kNotifyUpdateCoin, &H::nothing},
        {icbc::kIsElectronic, &H::nothing},
        {icbc::kLossProfitFlag, &H::HandleIcbcMetalLOSSPROFITFLAG},
        {0, nullptr},
    };
    return kRows;
}

std::vector<int> HandleIcbcMetalMsg::tableOpcodes() {
    return tableOpcodesOf(rows());
}

// Indexes the table by opcode. emplace keeps the first entry, so a second row with the same opcode
// would have no effect.
HandleIcbcMetalMsg::HandleIcbcMetalMsg() {
    for (const Row* row = rows(); row->opcode != 0; ++row)
        m_handlers.emplace(row->opcode, row);
}

void HandleIcbcMetalMsg::HandleMessage(MsgPacket& packet) {
    _received.record(packet);
    const auto it = m_handlers.find(packet.getOpcode());
    // The lambda dereferences the iterator, which is valid only when the opcode was found; the
    // flag passed beside it tells runChannelRoutine which case it is.
    runChannelRoutine(packet, "bank", it != m_handlers.end(), [&](FutuReader& body) {
        (this->*(it->second->routine))(packet.getOpcode(), body);
    });
}

// ---- The reply gate -----------------------------------------------------------------------

BankReply HandleIcbcMetalMsg::GetJsonByPacket(int opcode, FutuReader& body) {
    // Reads one text and leaves the reader behind it, so the caller has to read fields that stand
    // before the text first and fields that follow it afterwards.
    const std::string text = body.text();
    if (text.empty()) return std::nullopt;
    std::optional<Json> json = decode(opcode, text);
    // Two failures meet here. Text that is no JSON was already logged by decode, so the line below
    // is written only for valid JSON of another type, such as the list [1]. The user gets the same
    // warning for both.
    if (!json || !json->is_object()) {
        if (json)
            LogUtils::e(fmt::format("bank reply {}: the JSON is a {}, not an object; refused",
                                    opcode, json->type_name()));
        // A refused reply never leaves the user waiting behind the overlay.
        refused(S().icbcErr_0().toStdString());
        return std::nullopt;
    }
    if (!ErrJudge(*json, opcode)) return std::nullopt;
    return json;
}

bool HandleIcbcMetalMsg::ErrJudge(const Json& reply, int opcode) {
    if (reply.empty()) {
        refused(S().icbcErr_0().toStdString());
        TradeLog::showMsg(fmt::format("BusinessManager::ErrJudge, {} json is null ", opcode));
        return false;
    }
    // A code that is present and not null must be a number equal to zero: 0 and 0.0 pass, while 5
    // fails, and so does a "0" sent as a string.
    const auto code = reply.find("return_code");
    const bool success =
        code == reply.end() || code->is_null() || (code->is_number() && code->get<double>() == 0);
    if (success) {
        TradeLog::showMsg(fmt::format("工商回调成功: {}", opcode));
        return true;
    }
    // From here on the code exists and is not null, since both of those cases count as success, so
    // it can be dumped without a further test.
    const auto message = reply.find("return_msg");
    if (message == reply.end() || message->is_null()) {
        // Without the bank's text the user still learns that the request failed.
        const std::string dumped = code->dump();
        TradeLog::showMsg(fmt::format("工商回调失败，错误码 {}, {}", dumped, opcode));
        refused(intl::formatText(Own().bankReplyFailedCode(), {dumped}).toStdString());
        return false;
    }
    // A string is taken as it is, because dump would put it in quotes; any other type, such as the
    // number 12, is shown as its JSON text.
    const std::string text = message->is_string() ? message->get<std::string>() : message->dump();
    TradeLog::showMsg(fmt::format("工商回调失败: {}, {}", text, opcode));
    refused(text);
    return false;
}

// ---- Replies ------------------------------------------------------------------------------

void HandleIcbcMetalMsg::nothing(int, FutuReader&) {}

// Passes the gate's result on even when it is empty, so the account routine has to expect that.
// The lookup by opcode finds its row, since HandleMessage reached this routine through the same
// map entry.
void HandleIcbcMetalMsg::toAccount(int opcode, FutuReader& body) {
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (auto* account = book<BankAccountBook>())
        (account->*(m_handlers.at(opcode)->account))(reply);
}

void HandleIcbcMetalMsg::toAccountWithMap(int opcode, FutuReader& body) {
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (!reply) return;
    if (auto* account = book<BankAccountBook>())
        (account->*(m_handlers.at(opcode)->account))(reply);
}

void HandleIcbcMetalMsg::HandleIcbcBindLogin(int opcode, FutuReader& body) {
    // The state follows the arrival of the reply, not the gate's verdict: it is 3 even when the
    // text is then refused.
    _connectionState = 3;
    toAccount(opcode, body);
}

void HandleIcbcMetalMsg::HandleIcbcMetalServerConnected(int, FutuReader& body) {
    // The status read here and the state kept are different scales: status 1 gives state 2, any
    // other status gives state 1. Of those others only 23 is announced, through kNetDisconnect.
    const int status = body.u16();
    TradeLog::showMsg(fmt::format("工商连接 {}", status));
    if (status != 1) {
        _connectionState = 1;
        if (status == 23) post(topics::kNetDisconnect, true);
        return;
    }
    // The account data is initialised before the bind login goes out, so the reply meets data that
    // is already set up. The topic is posted last, after these steps.
    _connectionState = 2;
    if (auto* account = book<BankAccountBook>()) account->initBusiness();
    sendHandleIcbcBindLogin();
    post(topics::kNetTradeDisconnect);
}

void HandleIcbcMetalMsg::HandleIcbcMetalDelegate(int opcode, FutuReader& body) {
    // The tag byte stands in front of the text, so it is read before the gate; the other way round
    // the text would be read from the wrong position. The tag goes to the book with the reply,
    // even an empty one.
    const int tag = body.i8();
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (auto* orders = book<BankOrderBook>()) orders->addCommissionJ(reply, tag);
}

void HandleIcbcMetalMsg::HandleIcbcMetalDelegateNB(int opcode, FutuReader& body) {
    const int tag = body.i8();
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (auto* orders = book<BankOrderBook>()) orders->addCommissionJN(reply, tag);
}

void HandleIcbcMetalMsg::HandleIcbcMetalSpotDeferrendOrder(int opcode, FutuReader& body) {
    // The binary head precedes the text. Its contract, trading kind, side and stop flag are passed
    // on even when the reply was refused, so the account can tell what the outcome belongs to.
    const IcbcMetalOrderHead head = IcbcMetalOrderHead::FromPacket(body);
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (auto* account = book<BankAccountBook>())
        account->spotDeferredCall(reply, head.strContractId, head.iTradingKind, head.iSide,
                                  head.iStopFlag);
}

void HandleIcbcMetalMsg::HandleIcbcMetalDiscrepancy(int opcode, FutuReader& body) {
    const BankReply reply = GetJsonByPacket(opcode, body);
    // This byte follows the text, so it can be read only after the gate. It is read before the
    // reply is tested because the log line needs it in either case: 0 is logged as money paid in,
    // any other value as money paid out.
    const int kind = body.u8();
    TradeLog::showMsg(std::string("出入金操作回调 ") + (kind == 0 ? "入金" : "出金"));
    if (!reply) return;
    if (auto* account = book<BankAccountBook>()) account->onDiscrepancy(kind);
}

// Serves two opcodes. kRecharge takes the overlay away at once and passes 0 to the account;
// kRecharge2 leaves the overlay alone unless the reply is refused, and passes 1. The withdraw
// routine below follows the same pattern.
void HandleIcbcMetalMsg::HandleIcbcMetalRecharge(int opcode, FutuReader& body) {
    const bool submitted = opcode == icbc::kRecharge;
    if (submitted) GlobalDialogs::HideLoading();
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (!reply) return;
    if (auto* account = book<BankAccountBook>())
        account->electronicRechargecall(reply, submitted ? 0 : 1);
}

void HandleIcbcMetalMsg::HandleIcbcMetalWithdraw(int opcode, FutuReader& body) {
    const bool submitted = opcode == icbc::kWithdraw;
    if (submitted) GlobalDialogs::HideLoading();
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (!reply) return;
    if (auto* account = book<BankAccountBook>())
        account->electronicWithdrawcall(reply, submitted ? 0 : 1);
}

void HandleIcbcMetalMsg::HandleIcbcMetalLOSSPROFITFLAG(int opcode, FutuReader& body) {
    // Hidden before the gate runs, so the overlay goes for an empty text too, which the gate
    // returns without touching it.
    GlobalDialogs::HideLoading();
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (!reply) return;
    if (auto* account = book<BankAccountBook>()) account->lossProfitFlagCall(reply);
}

// Bypasses the gate, which accepts only objects, because this reply is a list. JSON of another
// type is logged and dropped without a warning to the user; an empty list is valid and is passed
// on.
void HandleIcbcMetalMsg::HandleIcbcMetalOrderPoint(int opcode, FutuReader& body) {
    const std::string text = body.text();
    if (text.empty()) return;
    std::optional<Json> list = decode(opcode, text);
    if (!list) return;
    if (!list->is_array()) {
        LogUtils::e(fmt::format("bank reply {}: the JSON is a {}, not a list; refused", opcode,
                                list->type_name()));
        return;
    }
    if (auto* history = book<BankHistoryBook>()) history->addOrderPointDataJ(list);
}

void HandleIcbcMetalMsg::HandleIcbcMetalTransactionNew(int opcode, FutuReader& body) {
    GlobalDialogs::HideLoading();
    const BankReply reply = GetJsonByPacket(opcode, body);
    // The reply is not tested here: a refused one reaches the history as an empty value. The
    // analysis routines below do the same with their book.
    if (auto* history = book<BankHistoryBook>()) history->addHistoryDataJNew(reply);
}

void HandleIcbcMetalMsg::HandleIcbcMetalTradeProductAnalysis(int opcode, FutuReader& body) {
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (auto* analysis = book<BankAnalysisBook>()) analysis->addProductData(reply);
}

void HandleIcbcMetalMsg::HandleIcbcMetalTradeVolAnalysis(int opcode, FutuReader& body) {
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (auto* analysis = book<BankAnalysisBook>()) analysis->addVolumeData(reply);
}

void HandleIcbcMetalMsg::HandleIcbcMetalTradeRiskAnalysis(int opcode, FutuReader& body) {
    const BankReply reply = GetJsonByPacket(opcode, body);
    if (auto* analysis = book<BankAnalysisBook>()) analysis->addRiskData(reply);
}

// ---- Requests -----------------------------------------------------------------------------

MsgPacket HandleIcbcMetalMsg::buildBindLogin() {
    MsgPacket packet;
    packet.initSendMsg(icbc::kBindLogin);
    packet.writeInt8(PlatformData::GetPlatformType());
    return packet;
}

void HandleIcbcMetalMsg::sendHandleIcbcBindLogin() {
    MsgPacket packet = buildBindLogin();
    SocketHelper::sendTradeMsgPacket(packet);
}

void HandleIcbcMetalMsg::sendHandleIcbcMetalBalance(const IcbcMetalInfo& r) {
    send(icbc::kBalance, r);
}
// The B form carries the same record under its own opcode, and its reply ends in the same account
// routine, balanceInfoCall.
void HandleIcbcMetalMsg::sendHandleIcbcMetalBalanceB(const IcbcMetalInfo& r) {
    send(icbc::kBalanceB, r);
}
void HandleIcbcMetalMsg::sendHandleIcbcMetalPosition(const IcbcMetalPosition& r) {
    send(icbc::kPosition, r);
}
void HandleIcbcMetalMsg::sendHandleIcbcMetalPositionB(const IcbcMetalPosition& r) {
    send(icbc::kPositionB, r);
}
void HandleIcbcMetalMsg::sendHandleIcbcMetalStorage(const IcbcMetalStorage& r) {
    send(icbc::kStorage, r);
}
void HandleIcbcMetalMsg::sendHandleIcbcMetalDelegateNB(const IcbcMetalDelegateNB& r) {
    send(icbc::kDelegateNB, r);
}
void HandleIcbcMetalMsg::sendHandleIcbcMetalOrderPoint(const IcbcMetalOrderPoint& r) {
    send(icbc::kOrderPoint, r);
}
// There is no record to write, so this uses the send that takes the opcode alone.
void HandleIcbcMetalMsg::sendHandleIcbcAllContract() {
    send(icbc::kAllContract);
}
void HandleIcbcMetalMsg::sendHandleIcbcElectronic() {
    send(icbc::kElectronic);
}

}  // namespace quillon
