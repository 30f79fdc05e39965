/*
 * Turns messages of the futures socket into calls on the window's futures books. HandleMessage
 * looks up the routine of an opcode and runs it through runChannelRoutine, which catches a body
 * that ends early. A routine for a gateway reply first lets GetRetByPacket consume the leading
 * RspInfo and judge it, and only then decodes the record and hands it on. Connecting goes in
 * steps: connectTradeGateway, socket status 2, the login packet, then the server-connected message
 * that starts the account queries. _asked and _orderProducts carry state from one message to a
 * later one, so the order of calls inside a routine matters.
 */
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"

#include "app/NetModule/TransactionMsg/channel_dispatch.h"

#include "app/NetModule/TransactionMsg/futures_opcodes.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures_books.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/futures_wire.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The error number the gateway sends for "no data".
constexpr int kNoData = -100;
// An order refused for lack of trading right, on the order-insert error return.
constexpr int kNoTradingRight = 28;

// Null when the window has registered no such book; the routines below test the pointer and then
// drop the data, though the message has been read and judged by then.
template <class Book>
Book* book() {
    return engine::PortRegistry::current().optional<Book>();
}

std::string socketStatusText(int status) {
    switch (status) {
        case 1:
            return "连接成功";
        case 2:
            return "得到加密key";
        case 3:
            return "内部验证通过";
        case 4:
            return "关闭";
        case 5:
            return "连接超时";
        default:
            // An unlisted status is still logged with its number: 7 becomes "值:7".
            return fmt::format("值:{}", status);
    }
}

// The product ids of the contracts whose options or futures need a trading right of their own.
bool needsTradingRight(const std::string& productId) {
    // Whole ids are compared, with case: "TA" matches, "ta" and "TA_o" do not. "sc" is missing on
    // purpose of the caller's cases, which give it a tip number of its own.
    static constexpr std::array<std::string_view, 6> kProducts{"nr", "lu", "bc", "TA", "i", "p"};
    return std::find(kProducts.begin(), kProducts.end(), productId) != kProducts.end();
}

// The order of an insert error return, read ahead of the gate's judgement; a body too short
// for it leaves the judgement to the header alone.
std::optional<OrderRtn> peekOrder(const FutuReader& body) {
    // Reading goes on in a copy, so the caller's body still stands at the start of the order and
    // the routine can decode it again after the judgement.
    FutuReader rest = body;
    try {
        return OrderRtn::FromPacket(rest);
    } catch (const ByteReadError&) {
        return std::nullopt;
    }
}

}  // namespace

// In main-window-only rows `mainOnly` is set; every other row is in every window's table. The
// socket status is in every table: a chart window hears from it that the connection it asks
// through has closed.
struct HandleFuturesMetalMsg::Row {
    // 0 is reserved for the row that ends the table; loops over the rows stop there.
    int opcode;
    Routine routine;
    bool mainOnly = false;
};

// The table is built once, on the first call, and shared by the instances; the returned pointer
// stays valid for the life of the program.
const HandleFuturesMetalMsg::Row* HandleFuturesMetalMsg::rows() {
    using H = HandleFuturesMetalMsg;
    // In registration order; the end is marked by opcode 0.
    static const Row kRows[] = {
        {futu::kSocketStatus, &H::handleTradeSocketEvent},
        {opcodes::kFutuLogin, &H::handleLoginTrade, true},
        {futu::kServerConnected, &H::HandleFutuMetalServerConnected},
        {opcodes::kFutuKickOut, &H::HandleKickOut},
        {futu::kUserSystemInfo, &H::gateOnly},
        {futu::kUserLogin, &H::HandleFutuUserLogin},
        {futu::kUserLogout, &H::HandleFutuUserLogout},
        {futu::kLogoutPush, &H::HandleFutuUserLogout},
        {futu::kPasswordUpdate, &H::HandleFutuPasswordUpdate},
        {futu::kTradingAccountPasswordUpdate, &H::HandleFutuTradingAccountPasswordUpdate},
        {futu::kQryInvestor, &H::gateOnly},
        {futu::kQryTradingAccount, &H::HandleFutuQryTradingAccount},
        {futu::kQrySettlementInfoConfirm, &H::HandleFutuQrySettlementInfoConfirm},
        {futu::kQrySettlementInfo, &H::HandleFutuQrySetttlementInfo},
        {futu::kSettlementInfoConfirm, &H::HandleFutuSettlementInfoConfirm},
        {futu::kQryNotice, &H::gateOnly},
        {futu::kOrderInsert, &H::HandleFutuOrderInsert},
        {futu::kOrderCancel, &H::HandleFutuOrderCancel},
        {futu::kParkedOrderInsert, &H::HandleFutuParkedOrderInsert},
        {futu::kParkedOrderAction, &H::gateOnly},
        {futu::kRemoveParkedOrder, &H::HandleFutuRemoveParkedOrder},
        {futu::kRemoveParkedOrderAction, &H::gateOnly},
        {futu::kQryOrder, &H::HandleFutuQryOrder},
        {futu::kQryTrade, &H::HandleFutuQryTrade},
        {futu::kQryParkedOrder, &H::HandleFutuQryParkedOrder},
        {futu::kQryParkedOrderAction, &H::gateOnly},
        {futu::kQryInvestorPosition, &H::HandleFutuQryInvestorPosition},
        {futu::kQueryBankAccountMoney, &H::gateOnly},
        {futu::kBankToFuture, &H::HandleFutuTransfer},
        {futu::kFutureToBank, &H::HandleFutuTransfer},
        {futu::kQryTransferSerial, &H::gateOnly},
        {futu::kQryInstrument, &H::nothing},
        {futu::kQryInstrumentMarginRate, &H::HandleFutuQryInstrumentMarginRate},
        {futu::kQryInstrumentCommissionRate, &H::HandleFutuQryInstrumentCommissionRate},
        {futu::kRtnOrder, &H::HandleFutuRtnOrder},
        {futu::kRtnTrade, &H::HandleFutuRtnTrade},
        {futu::kErrRtnOrderInsert, &H::HandleFutuErrRtnOrderInsert},
        {futu::kErrRtnOrderAction, &H::gateOnly},
        {futu::kQryQlFutuInfo, &H::HandleFutuQryQlFutuInfo},
        {futu::kHisOrder, &H::HandleFutuHisOrder},
        {futu::kHisTrade, &H::HandleFutuHisTrade},
        {futu::kNetStatusPush, &H::HandleFutuNetStatusNTF},
        {futu::kQryTradePreference, &H::HandleFutuQryTradePreference},
        {futu::kQryRiskAnalysis, &H::HandleFutuQryRiskAnalysis},
        {futu::kQryHisTradeAmount, &H::HandleFutuQryHisTradeAmount},
        {futu::kAutoConfirm, &H::HandleFutuAutoConfirm},
        {futu::kQryAccountRegister, &H::HandleFutuQryAccountRegister},
        {futu::kQryContractBank, &H::HandleFutuQryContractank},
        {futu::kBankAccountMoneyPush, &H::HandleFutuQueryBankAccountMoneySU},
        {futu::kBankToFuturePush, &H::HandleFutuTransferSU},
        {futu::kFutureToBankPush, &H::HandleFutuTransferSU},
        {futu::kQryHisTransferFlow, &H::HandleFutuQryHisTransferFlow},
        {futu::kAutoLogin, &H::HandleAutoLogin},
        {futu::kQryHisOrderInsert, &H::HandleFutuQryHisOrderInsert},
        {futu::kTradingAccountPush, &H::HandleFutuQryTradingAccount},
        {futu::kParkedOrderPush, &H::HandleFutuQryParkedOrder},
        {futu::kSetAuroraInfo, &H::HandleFutuSetAuroraInfo},
        {futu::kRtnPLOrder, &H::HandleFutuQryOrder},
        {futu::kRtnCondOrder, &H::HandleFutuRtnCondOrder},
        {futu::kUpdatePLCondOrder, &H::HandleFutuUpdatePLCondOrder},
        {futu::kSubmitPLCondAuth, &H::HandleFutuSubmitPLCondAuth},
        {futu::kRtnAuthStatus, &H::HandleFutuRtnAuthStatus},
        {futu::kOrderPoint, &H::HandleOrderInsert},
        {opcodes::kFutuServerSwitch, &H::HandleDaraDedovService},
        {opcodes::kFutuLogOut, &H::HandleFutuLogOutService},
        {futu::kPositionClear, &H::HandleOrderPositionClear},
        {futu::kQryOptionTradeCost, &H::HandleQryOptioninsTrtradeCost},
        {futu::kQryOptionCommRate, &H::HandleQryOptionInseCommRate},
        {futu::kQryOptionSelfClose, &H::gateOnly},
        {futu::kQryExecOrder, &H::HandleQryExecOrder},
        {futu::kOptionSelfClose, &H::gateOnly},
        {futu::kOptionSelfCloseInsert, &H::gateOnly},
        {futu::kOptionSelfCloseAction, &H::gateOnly},
        {futu::kExecOrderPush, &H::HandleExecOrder},
        {futu::kErrRtnExecOrderInsert, &H::gateOnly},
        {futu::kExecOrderInsert, &H::gateOnly},
        {futu::kErrRtnExecOrderAction, &H::gateOnly},
        {futu::kApplyAccount, &H::HandleFutuApplyAccount},
        {0, nullptr},
    };
    return kRows;
}

// Lists the whole table, main-window-only rows included, whatever kind of window asks.
std::vector<int> HandleFuturesMetalMsg::tableOpcodes() {
    return tableOpcodesOf(rows());
}

HandleFuturesMetalMsg::HandleFuturesMetalMsg() {
    // The kind of window is asked once, here, so it has to be settled before the handler is
    // constructed.
    const bool isMain = MultiWindow::IsMainWindow();
    for (const Row* row = rows(); row->opcode != 0; ++row) {
        // Without this row the message takes the "no routine" path in other windows: it is logged
        // and dropped.
        if (row->mainOnly && !isMain) continue;
        m_handlers.emplace(row->opcode, row->routine);
    }
}

void HandleFuturesMetalMsg::HandleMessage(MsgPacket& packet) {
    // Recorded ahead of the lookup, so a message without a routine is recorded too.
    _received.record(packet);
    const auto it = m_handlers.find(packet.getOpcode());
    // The lambda dereferences the iterator, which is valid only because runChannelRoutine returns
    // before calling it when found is false.
    runChannelRoutine(packet, "futures", it != m_handlers.end(),
                      [&](FutuReader& body) { (this->*(it->second))(packet.getOpcode(), body); });
}

// The gate in front of the replies: consumes the RspInfo header and returns 0 for success, 1 for
// "no data" and -1 for an error. Callers test for < 0, so "no data" passes as success and they go
// on to decode; where the body is then empty, the row-list routines treat it as an empty list. It
// must run exactly once per message, since it moves the reader, uses up a waiting reply and may
// show a dialog.
int HandleFuturesMetalMsg::GetRetByPacket(int opcode, FutuReader& body) {
    const RspInfo info = RspInfo::FromPacket(body);
    // Every window reads every reply; only the one that asked tells its user of an error, and
    // a push is told where the session is held.
    const bool asked = _asked.take(opcode);
    // Say two windows read an error under 3022 and one of them sent the order: there take returned
    // true and the user is told, in the other it returned false and the window stays silent. An
    // opcode outside the request list, such as 3516, is told in the main window instead.
    const bool tell = AskedReplies::isReply(opcode) ? asked : MultiWindow::IsMainWindow();
    std::optional<OrderRtn> order;
    std::optional<std::string> productId;
    // Done before the returns below, so the remembered product is taken out whatever the error
    // number turns out to be.
    if (opcode == futu::kErrRtnOrderInsert) {
        order = peekOrder(body);
        if (order) productId = _orderProducts.take(*order);
    }
    // Leaves before ErrJudge, so "no data" is never judged as an error.
    if (info.ErrorID == kNoData) return 1;

    FuturesSessionBook* session = book<FuturesSessionBook>();
    if (!session) LogUtils::e(fmt::format("futures reply {}: no session book judges it", opcode));
    // Without a session book only the number counts: 0 passes, anything else is refused without
    // the book's message.
    const bool ok = session ? session->ErrJudge(info, opcode, tell) : info.ErrorID == 0;
    if (ok) return 0;
    // The rest only picks a tip for an order refused for lack of trading right. The result is -1
    // on each path from here, with or without a tip.
    if (info.ErrorID != kNoTradingRight || !order) return -1;

    StockInfo* stock = session ? session->getCodeInfo(order->InstrumentID) : nullptr;
    if (!stock) return -1;
    // The product decides the tip when it is known. An option gives 2 for "sc_o" or market "CF"
    // and 1 otherwise; a non-option gives 1 for the listed products, such as "TA", and 2 for "sc".
    // Any other non-option, say "cu", posts nothing.
    const bool isOption = stock->strNType == "OPTION";
    if (productId && !productId->empty()) {
        if (isOption) {
            post(topics::kShowFutuOptionTips,
                 *productId == "sc_o" || stock->strMarket == "CF" ? 2 : 1);
            return -1;
        }
        if (needsTradingRight(*productId)) {
            post(topics::kShowFutuOptionTips, 1);
            return -1;
        }
        if (*productId == "sc") {
            post(topics::kShowFutuOptionTips, 2);
            return -1;
        }
    }
    // Reached by an option only when its product is unknown or empty, since the branch above
    // returns for options; 0 is the tip for that case.
    if (isOption) post(topics::kShowFutuOptionTips, 0);
    return -1;
}

// ---- Session messages ---------------------------------------------------------------------

void HandleFuturesMetalMsg::handleTradeSocketEvent(int, FutuReader& body) {
    const int status = body.u16();
    FuturesManager& manager = FuturesManager::GetInstance();
    // Stands before the main-window check because each window keeps its own waiting replies and
    // confirmed flag, which a closed connection makes void.
    if (status == 4) connectionGone(manager);
    // Only the main window connects the socket and logs in to the gateway.
    if (!MultiWindow::IsMainWindow()) return;
    TradeLog::showMsg("期货服务连接状态:" + socketStatusText(status));
    if (status == 2) {
        // The connection is marked open before the login packet goes out, so code that looks at
        // the state while sending finds it connected.
        manager.tradeClose = false;
        SocketHelper::m_eFutuSocketState() = SocketState::eSocketState_connected;
        sendGatewayPacket();
    } else if (status == 4) {
        manager.tradeClose = true;
        SocketHelper::m_eFutuSocketState() = SocketState::eSocketState_close;
        // The tables keep what they show until the gateway answers again.
        if (manager.futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn)
            resetFuturesOrderBooks(true);
    }
}

// The reader at the other end takes the fields by position: first the token as text, then the
// configured version as u32. The token comes from _gateway, so connectTradeGateway has to have run
// before.
MsgPacket HandleFuturesMetalMsg::buildGatewayPacket() const {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kFutuLogin);
    FutuWriter out(packet);
    out.text(_gateway.token());
    out.u32(Config::GetInstance().getInt("UpdateVersion"));
    return packet;
}

void HandleFuturesMetalMsg::sendGatewayPacket() {
    MsgPacket packet = buildGatewayPacket();
    SocketHelper::sendFutuMsgPacket(packet);
}

void HandleFuturesMetalMsg::handleLoginTrade(int, FutuReader& body) {
    const int result = body.i16();
    LogUtils::i(fmt::format("handleLoginTrade: {}", result));
    // Result 1 is success and leaves the loading indicator up. Any other result ends the attempt:
    // the indicator is hidden, allowLogin set so the user can try again, and the temporary login
    // data cleared before the error is shown.
    if (result == 1) return;
    GlobalDialogs::HideLoading();
    FuturesManager::GetInstance().allowLogin = true;
    if (auto* session = book<FuturesSessionBook>()) session->clearLoginTempData();
    if (result == 16 || result == 23 || result == 24)
        HandleMsg::showLoginErrTip(result);
    else
        GlobalDialogs::ShowError(
            intl::formatText(Own().futuresGatewayLoginFailed(), {result}).toStdString());
}

// Runs both when the socket closes (status 4) and when the gateway reports a new connection (state
// 1), so a reconnect starts clean even if the close was not seen. Running it twice does no harm.
void HandleFuturesMetalMsg::connectionGone(FuturesManager& manager) {
    // What was asked on the old connection is never answered, and the new one knows no
    // account until it names it logged in.
    _asked.clear();
    manager.accountConfirmed = false;
}

void HandleFuturesMetalMsg::HandleFutuMetalServerConnected(int, FutuReader& body) {
    const int state = body.u16();
    TradeLog::showMsg(fmt::format("期货连接 {}", state));
    FuturesSessionBook* session = book<FuturesSessionBook>();
    FuturesManager& manager = FuturesManager::GetInstance();
    switch (state) {
        // State 1 is a fresh connection. The waiting replies are dropped even when the window has
        // no session book, which is why that check comes second.
        case 1:
            connectionGone(manager);
            if (!session) return;
            // A pending simulation choice of 1 is moved on to 2, so the next connection does not
            // take this branch again, and only the account list is asked for. Any other value
            // falls back to 0 and goes through futuresLogin2.
            if (session->selFutuSim() == 1) {
                session->setSelFutuSim(2);
                session->getFutuInfo();
                return;
            }
            session->setSelFutuSim(0);
            {
                // The result is kept across firstDownloadFile, which is called in either case.
                // When futuresLogin2 returned true, the account list is not asked for here and no
                // disconnect is posted.
                const bool pending = session->futuresLogin2();
                session->firstDownloadFile();
                if (!pending) {
                    session->getFutuInfo();
                    post(topics::kNetTradeDisconnect);
                }
            }
            return;
        case 24:
            // States 24 and 25 work as a pair on allowLogin: 24 withdraws it, drops the temporary
            // login data and posts the disconnect, 25 gives it back.
            manager.allowLogin = false;
            if (session) session->clearLoginTempData();
            post(topics::kNetDisconnect, true);
            return;
        case 25:
            manager.allowLogin = true;
            return;
        default:
            return;
    }
}

// Takes the same state numbers as the server-connected message but acts differently: state 1 logs
// in again and posts kNetTradeDisconnect whatever futuresLogin2 returns, waiting replies are kept,
// and state 25 is only logged.
void HandleFuturesMetalMsg::HandleDaraDedovService(int, FutuReader& body) {
    const int state = body.u16();
    TradeLog::showMsg(fmt::format("切换期货服务器 {}", state));
    if (state == 1) {
        if (auto* session = book<FuturesSessionBook>()) session->futuresLogin2();
        post(topics::kNetTradeDisconnect);
    } else if (state == 24) {
        FuturesManager::GetInstance().allowLogin = false;
        post(topics::kNetDisconnect, true);
    } else if (state == 25) {
        LogUtils::e("HandleDaraDedovService MSG_USER_NOT_LOGIN");
    }
}

void HandleFuturesMetalMsg::HandleFutuLogOutService(int, FutuReader& body) {
    // The u16 is read just for the log; the session is not touched by this notice.
    TradeLog::showMsg(fmt::format("通知网关退出期货服务器 {}", body.u16()));
}

// The socket is freed, its packets are cleared and its state is set to closed before the session
// hears of it, so kickOut already runs against a closed connection.
void HandleFuturesMetalMsg::HandleKickOut(int, FutuReader&) {
    SocketHelper::freeClientSocket(SocketHelper::kFutuSocketId);
    SocketHelper::clearMsgPacket(SocketHelper::kFutuSocketId);
    SocketHelper::m_eFutuSocketState() = SocketState::eSocketState_close;
    if (auto* session = book<FuturesSessionBook>()) session->kickOut();
}

// ---- Replies ------------------------------------------------------------------------------

namespace {

// A row of a row list: the flag, then the row; "no data" without a body is the empty,
// complete list.
template <class RowRecord, class Hand>
void handRow(int ret, FutuReader& body, Hand hand) {
    // Both conditions are needed: a "no data" header that is still followed by bytes is read like
    // an ordinary row, while an empty body under a success header ends in a ByteReadError.
    if (ret == 1 && body.atEnd()) {
        hand(std::optional<RowRecord>{}, true);
        return;
    }
    // The flag stands ahead of the row in the body, so it must be read first.
    const bool last = body.boolean();
    std::optional<RowRecord> row = RowRecord::FromPacket(body);
    hand(row, last);
}

}  // namespace

// For messages whose only interest is their error: the header is judged and told as usual, and
// whatever follows it is left unread.
void HandleFuturesMetalMsg::gateOnly(int opcode, FutuReader& body) {
    GetRetByPacket(opcode, body);
}

// Having a row for this opcode keeps the message from being logged as unhandled; the body is not
// read, so an error in it is not shown either.
void HandleFuturesMetalMsg::nothing(int, FutuReader&) {}

void HandleFuturesMetalMsg::HandleFutuUserLogin(int opcode, FutuReader& body) {
    // The loading indicator is hidden only on an error. After a success it stays up here, as the
    // account query that follows is still under way.
    if (GetRetByPacket(opcode, body) < 0) {
        GlobalDialogs::HideLoading();
        return;
    }
    FuturesSessionBook* session = book<FuturesSessionBook>();
    if (!session) return;
    session->getFutuInfo();
    TradeLog::showMsg("期货登录回调");
    // A login made to switch accounts is announced by a post; otherwise the session only marks
    // that the login reply has come.
    if (session->switchLogin())
        post(topics::kSwitchFutu);
    else
        session->setFuturesLoginCallTag();
}

void HandleFuturesMetalMsg::HandleFutuUserLogout(int opcode, FutuReader& body) {
    // Hidden before the judgement, so that a refused logout does not leave the indicator up.
    GlobalDialogs::HideLoading();
    if (GetRetByPacket(opcode, body) < 0) return;
    // Broker id first, then the flag: the order of the fields in the body. The routine serves the
    // reply 3511 and the push 3602 alike.
    const std::string brokerId = body.text();
    const bool expired = body.boolean();
    if (auto* session = book<FuturesSessionBook>()) session->logOutCall(brokerId, expired);
}

void HandleFuturesMetalMsg::HandleFutuPasswordUpdate(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    if (auto* session = book<FuturesSessionBook>()) session->callFutuPasswordUpdate();
}

void HandleFuturesMetalMsg::HandleFutuTradingAccountPasswordUpdate(int opcode, FutuReader& body) {
    GlobalDialogs::HideLoading();
    if (GetRetByPacket(opcode, body) < 0) return;
    if (auto* session = book<FuturesSessionBook>()) session->tradingAccountPWDCall();
}

// Serves the query's reply and the account push. The record is read even after "no data"; if the
// body is empty then, the read throws and the book keeps its former figures.
void HandleFuturesMetalMsg::HandleFutuQryTradingAccount(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const TradingAccount account = TradingAccount::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->callTotalData(account);
}

void HandleFuturesMetalMsg::HandleFutuQrySettlementInfoConfirm(int opcode, FutuReader& body) {
    // Other windows leave before the gate, so neither the record nor an error of this reply is
    // handled there.
    if (!MultiWindow::IsMainWindow()) return;
    const int ret = GetRetByPacket(opcode, body);
    TradeLog::showMsg(fmt::format("查询结算单确认信息 {}", ret));
    if (ret < 0) return;
    const SettlementInfoConfirm confirm = SettlementInfoConfirm::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->settlementInfoConfirm(confirm);
}

void HandleFuturesMetalMsg::HandleFutuQrySetttlementInfo(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    TradeLog::showMsg(fmt::format("查询结算单 {}", ret));
    if (ret < 0) return;
    handRow<SettlementInfo>(ret, body, [](const auto& row, bool last) {
        if (auto* session = book<FuturesSessionBook>()) session->showSettlementInfo(row, last);
    });
}

void HandleFuturesMetalMsg::HandleFutuSettlementInfoConfirm(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    TradeLog::showMsg(fmt::format("投资者结算结果确认 {}", ret));
    if (ret < 0) return;
    // Posted with false once the confirmation is accepted; a refusal returned above and posts
    // nothing.
    post(topics::kShowSettlementInfo, false);
}

void HandleFuturesMetalMsg::HandleFutuOrderInsert(int opcode, FutuReader& body) {
    GlobalDialogs::HideLoading();
    const int ret = GetRetByPacket(opcode, body);
    TradeLog::showMsg(fmt::format("报单 {}", ret));
    if (ret < 0) return;
    const OrderRtn order = OrderRtn::FromPacket(body);
    // Remembers the order so that a later kErrRtnOrderInsert can look up its product in
    // GetRetByPacket and choose the right tip. It happens even in a window without an order book.
    _orderProducts.seen(order);
    if (auto* orders = book<FuturesOrderBook>()) orders->futuRtnOrderCallFaile(order);
}

void HandleFuturesMetalMsg::HandleFutuOrderCancel(int opcode, FutuReader& body) {
    GlobalDialogs::HideLoading();
    const int ret = GetRetByPacket(opcode, body);
    TradeLog::showMsg(fmt::format("撤单回调 {}", ret));
    if (ret < 0) return;
    const OrderActionRtn action = OrderActionRtn::FromPacket(body);
    if (auto* orders = book<FuturesOrderBook>()) orders->futuRtnOrderCallFaile2(action);
}

void HandleFuturesMetalMsg::HandleFutuParkedOrderInsert(int opcode, FutuReader& body) {
    GlobalDialogs::HideLoading();
    if (GetRetByPacket(opcode, body) < 0) return;
    const ParkedOrderRtn row = ParkedOrderRtn::FromPacket(body);
    FuturesParkedBook* parked = book<FuturesParkedBook>();
    if (!parked) return;
    // operationCallback is meant for an order not yet listed, so the id has to be looked up before
    // addPrepartionData gets the row. An empty id skips the callback, but the row is still handed
    // on, with true because a single row is complete by itself.
    if (!row.ParkedOrderID.empty() && !parked->hasPrepartion(row.ParkedOrderID))
        parked->operationCallback();
    parked->addPrepartionData(row, true);
}

void HandleFuturesMetalMsg::HandleFutuRemoveParkedOrder(int opcode, FutuReader& body) {
    GlobalDialogs::HideLoading();
    const int ret = GetRetByPacket(opcode, body);
    TradeLog::showMsg(fmt::format("删除预埋单 回调, {}", ret));
    if (ret < 0) return;
    // The record is decoded only to check that it is whole: a truncated body throws here and
    // onRemoveOrderCall is not reached.
    RemoveParkedOrder::FromPacket(body);
    if (auto* parked = book<FuturesParkedBook>()) parked->onRemoveOrderCall();
}

// Serves the order query and the kRtnPLOrder push, whose bodies are both a flag followed by an
// order.
void HandleFuturesMetalMsg::HandleFutuQryOrder(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    handRow<OrderRtn>(ret, body, [](const auto& row, bool last) {
        if (auto* orders = book<FuturesOrderBook>()) orders->addCommissionData(row, last);
    });
}

void HandleFuturesMetalMsg::HandleFutuRtnCondOrder(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    // handRow is written out by hand here because IsConditionLine follows the order in the body
    // and must be read before the row is handed on; the empty-list case has to match it.
    if (ret == 1 && body.atEnd()) {
        if (auto* orders = book<FuturesOrderBook>()) orders->addCommissionData(std::nullopt, true);
        return;
    }
    const bool last = body.boolean();
    OrderRtn order = OrderRtn::FromPacket(body);
    order.IsConditionLine = body.i32();
    if (auto* orders = book<FuturesOrderBook>()) orders->addCommissionData(order, last);
}

void HandleFuturesMetalMsg::HandleFutuQryTrade(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    handRow<TradeRtn>(ret, body, [](const auto& row, bool last) {
        if (auto* trades = book<FuturesTradeBook>()) trades->addTradeData(row, last);
    });
}

void HandleFuturesMetalMsg::HandleFutuQryParkedOrder(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    handRow<ParkedOrderRtn>(ret, body, [](const auto& row, bool last) {
        if (auto* parked = book<FuturesParkedBook>()) parked->addPrepartionData(row, last);
    });
}

void HandleFuturesMetalMsg::HandleFutuQryInvestorPosition(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    handRow<InvestorPosition>(ret, body, [](const auto& row, bool last) {
        if (auto* session = book<FuturesSessionBook>()) session->addPositionData(row, last);
    });
}

void HandleFuturesMetalMsg::HandleFutuTransfer(int opcode, FutuReader& body) {
    GlobalDialogs::HideLoading();
    const int ret = GetRetByPacket(opcode, body);
    // Logged before the result is tested, so refused transfers leave a trace too. The two
    // directions share this routine and the opcode picks the text.
    TradeLog::showMsg(opcode == futu::kBankToFuture ? "银行资金转期货 错误回调"
                                                    : "期货资金转银行 错误回调");
    if (ret < 0) return;
    // Asks for the account totals again, since the transfer may have changed them; the record of
    // the transfer itself arrives through HandleFutuTransferSU.
    if (auto* session = book<FuturesSessionBook>()) session->getTotalData();
}

void HandleFuturesMetalMsg::HandleFutuQryInstrumentMarginRate(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const InstrumentMarginRate rate = InstrumentMarginRate::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->callContractInfo(rate);
}

void HandleFuturesMetalMsg::HandleFutuQryInstrumentCommissionRate(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const InstrumentCommissionRate rate = InstrumentCommissionRate::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->callContractInfo2(rate);
}

void HandleFuturesMetalMsg::HandleFutuRtnOrder(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    OrderRtn order = OrderRtn::FromPacket(body);
    // This i32 lies behind the order in the body and is not read by OrderRtn::FromPacket, so it
    // has to be fetched right after it.
    order.IsConditionLine = body.i32();
    // A returned order is remembered like an accepted insert, for the same lookup by a later
    // insert error.
    _orderProducts.seen(order);
    if (auto* orders = book<FuturesOrderBook>()) orders->futuRtnOrderCall(order);
}

void HandleFuturesMetalMsg::HandleFutuRtnTrade(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const TradeRtn trade = TradeRtn::FromPacket(body);
    // The fill is handed over as a complete list of one row. Positions and totals are then asked
    // for anew instead of being worked out from the trade.
    if (auto* trades = book<FuturesTradeBook>()) trades->addTradeData(trade, true);
    if (auto* session = book<FuturesSessionBook>()) {
        session->addTradePositioned();
        session->getPositionData();
        session->getTotalData();
    }
}

void HandleFuturesMetalMsg::HandleFutuErrRtnOrderInsert(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    // Reached only when the gate did not refuse. The order can be decoded from its start here
    // because the gate peeked at it through a copy.
    const OrderRtn order = OrderRtn::FromPacket(body);
    if (auto* orders = book<FuturesOrderBook>()) orders->addCommissionData(order, true);
}

void HandleFuturesMetalMsg::HandleFutuQryQlFutuInfo(int opcode, FutuReader& body) {
    // Set ahead of the gate, so a failed account query does not leave the login blocked.
    FuturesManager::GetInstance().allowLogin = true;
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    FuturesSessionBook* session = book<FuturesSessionBook>();
    // Here "no data" alone means an empty list, even if bytes follow; handRow would read those as
    // a row. Past this point ret is 0.
    if (ret == 1) {
        // No account: the list is complete and empty.
        if (session) session->futuresInfoCall(std::nullopt, true);
        return;
    }
    handRow<QlFutuInfo>(ret, body, [session](const auto& row, bool last) {
        if (session) session->futuresInfoCall(row, last);
    });
}

void HandleFuturesMetalMsg::HandleFutuHisOrder(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const HisOrderRtn page = HisOrderRtn::FromPacket(body);
    if (auto* orders = book<FuturesOrderBook>()) orders->addCommissionData2(page);
}

void HandleFuturesMetalMsg::HandleFutuHisTrade(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const HisTradeRtn page = HisTradeRtn::FromPacket(body);
    if (auto* trades = book<FuturesTradeBook>()) trades->addTradeData2(page);
}

void HandleFuturesMetalMsg::HandleFutuNetStatusNTF(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const FutuNetStatusNtf status = FutuNetStatusNtf::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onFutuNetStatusNT(status);
}

void HandleFuturesMetalMsg::HandleFutuQryTradePreference(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const TradePreference data = TradePreference::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onQryTradePreference(data);
}

void HandleFuturesMetalMsg::HandleFutuQryRiskAnalysis(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const RiskAnalysis data = RiskAnalysis::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onQryRiskAnalysis(data);
}

void HandleFuturesMetalMsg::HandleFutuQryHisTradeAmount(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const HisTradeAmount data = HisTradeAmount::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onQryHisTradeAmount(data);
}

void HandleFuturesMetalMsg::HandleFutuAutoConfirm(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    FuturesSessionBook* session = book<FuturesSessionBook>();
    // The settlement is confirmed only if setIsAutoConfirm returns true; without a session book
    // nothing happens.
    if (session && session->setIsAutoConfirm()) session->settlementInfoConfirm2();
}

void HandleFuturesMetalMsg::HandleFutuQryAccountRegister(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    handRow<Accountregister>(ret, body, [](const auto& row, bool last) {
        if (auto* session = book<FuturesSessionBook>())
            session->futuQryHisTradeAmountCall(row, last);
    });
}

void HandleFuturesMetalMsg::HandleFutuQryContractank(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    // The flag ahead of the record is read just to move past it; without this ContractBank would
    // be decoded one field too early.
    body.boolean();
    const ContractBank bank = ContractBank::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->futuAutoConfirmCall(bank);
}

// No gate: the body begins with the record itself, without an RspInfo. Decoding it makes a
// truncated body show up in the log; the values go no further.
void HandleFuturesMetalMsg::HandleFutuQueryBankAccountMoneySU(int, FutuReader& body) {
    NotifyQueryAccount::FromPacket(body);
}

void HandleFuturesMetalMsg::HandleFutuTransferSU(int opcode, FutuReader& body) {
    // This push has no RspInfo in front, so calling GetRetByPacket here would take the first
    // fields of the transfer for an error header.
    const RspTransfer rsp = RspTransfer::FromPacket(body);
    TradeLog::showMsg(opcode == futu::kBankToFuturePush ? "银行资金转期货回调"
                                                        : "期货资金转银行回调");
    if (auto* session = book<FuturesSessionBook>()) session->rspTransferCall(rsp);
}

void HandleFuturesMetalMsg::HandleFutuQryHisTransferFlow(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const RspHisTransferFlow page = RspHisTransferFlow::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onQryHisTransferFlow(page);
}

void HandleFuturesMetalMsg::HandleAutoLogin(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    TradeLog::showMsg("自动登录");
    GlobalDialogs::ShowInfo(Own().futuresAutoLoginDone().toStdString());
}

void HandleFuturesMetalMsg::HandleFutuQryHisOrderInsert(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const RspHisOrderInsert points = RspHisOrderInsert::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onQryHisOrderInsert(points);
}

void HandleFuturesMetalMsg::HandleFutuSetAuroraInfo(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    LogUtils::e("推送服务设置完成");
}

void HandleFuturesMetalMsg::HandleFutuUpdatePLCondOrder(int opcode, FutuReader& body) {
    // Hidden before the judgement, because the gate may show an error and return; the "done"
    // message follows only on success.
    GlobalDialogs::HideLoading();
    if (GetRetByPacket(opcode, body) < 0) return;
    GlobalDialogs::ShowInfo(Own().tradeDone().toStdString());
    TradeLog::showMsg("损盈条件单修改或删除操作成功");
}

void HandleFuturesMetalMsg::HandleFutuSubmitPLCondAuth(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    GlobalDialogs::ShowSuccess(Own().futuresSubmittedForReview().toStdString());
}

void HandleFuturesMetalMsg::HandleFutuRtnAuthStatus(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    // After the header the body is a bare i32, handed to the session as it is.
    const int state = body.i32();
    if (auto* session = book<FuturesSessionBook>()) session->callAuthStatus(state);
}

// Hands on a single point, while HandleFutuQryHisOrderInsert hands on the queried set; the session
// has a separate entry for each.
void HandleFuturesMetalMsg::HandleOrderInsert(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const RspOrderInsert point = RspOrderInsert::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onQryHisOrderInsert2(point);
}

// The message is a signal only: no header is judged and no body read before the positions are
// reset.
void HandleFuturesMetalMsg::HandleOrderPositionClear(int, FutuReader&) {
    if (auto* session = book<FuturesSessionBook>()) session->resetPosition();
}

void HandleFuturesMetalMsg::HandleQryOptioninsTrtradeCost(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    handRow<OptionInstrTradeCost>(ret, body, [](const auto& row, bool last) {
        if (auto* exercise = book<FuturesExerciseBook>()) exercise->addTradeCost(row, last);
    });
}

void HandleFuturesMetalMsg::HandleQryOptionInseCommRate(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    // Skips the list flag in front of the record. Unlike the trade cost list, this reply is
    // handled as one record, so the book gets no "last" flag.
    body.boolean();
    const OptionInstrCommRate rate = OptionInstrCommRate::FromPacket(body);
    if (auto* exercise = book<FuturesExerciseBook>()) exercise->addCommRate(rate);
}

void HandleFuturesMetalMsg::HandleQryExecOrder(int opcode, FutuReader& body) {
    const int ret = GetRetByPacket(opcode, body);
    if (ret < 0) return;
    handRow<ExecOrder>(ret, body, [](const auto& row, bool last) {
        if (auto* exercise = book<FuturesExerciseBook>()) exercise->addExerciseData(row, last);
    });
}

// A pushed change of one exercise order: no list flag precedes the record, so it does not go
// through handRow as the query's rows do.
void HandleFuturesMetalMsg::HandleExecOrder(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const ExecOrder order = ExecOrder::FromPacket(body);
    if (auto* exercise = book<FuturesExerciseBook>()) exercise->futuRtnOrderCall(order);
}

void HandleFuturesMetalMsg::HandleFutuApplyAccount(int opcode, FutuReader& body) {
    if (GetRetByPacket(opcode, body) < 0) return;
    const ApplyAccountRsp rsp = ApplyAccountRsp::FromPacket(body);
    if (auto* session = book<FuturesSessionBook>()) session->onFutuApplyAccount(rsp);
}

void HandleFuturesMetalMsg::connectTradeGateway(const std::string& host, int port,
                                                const std::string& token) {
    // Hands over the address, the token and the current state of the futures socket. The login
    // packet is not sent from here: it follows when the socket reports status 2, and takes its
    // token from _gateway.
    _gateway.connect(host, port, token, SocketHelper::m_eFutuSocketState());
}

}  // namespace quillon
