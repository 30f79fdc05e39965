/*
 * Runs the simulated trading channel: it logs in to the trade gateway, turns the server's packets
 * into updates of the simulated book and other stores, and writes the requests.
 * connectTradeGateway opens the connection with the token; socket status 2 then sends the login,
 * and a login result of 1, 23 or 24 sends the client version. Packets find their routine by opcode
 * in a table, part of which is registered in the main window only. A request has a build method
 * that fills the packet and a send method that hands it to the socket and, for orders, first shows
 * an overlay.
 */
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"

#include "app/NetModule/TransactionMsg/channel_dispatch.h"

#include <fmt/format.h>

#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/client_order_id.h"
#include "app/DataBase/trading/futures_wire.h"
#include "app/DataBase/trading/simulated_books.h"
#include "app/DataBase/trading/simulated_records.h"
#include "app/NetModule/TransactionMsg/trade_opcodes.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/start_timing.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The overlays of the order requests stay up for 2 s.
constexpr int kOverlaySeconds = 2;

// The result may be null, and each caller tests for it; the reply or request is then handled
// without the book.
SimulatedBook* simulated() {
    return engine::PortRegistry::current().optional<SimulatedBook>();
}

// Used for the log line of the socket status. Values outside 1 to 5 are shown as the number, so 9
// gives 值:9.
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
            return fmt::format("值:{}", status);
    }
}

// "%.6f" without its trailing zeros, and without the point when nothing is left behind it.
std::string sixDecimals(double value) {
    // Example: 12.5 is formatted as 12.500000 and comes out as 12.5, while 3 loses its six zeros
    // and then the point. The loop ends at the point at the latest, so the zeros of 100 stay.
    // Infinity and NaN have no point and are returned before the loop.
    std::string text = fmt::format("{:.6f}", value);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// Builds one line of the ranking list. The texts in strData are in column order: position, name,
// profit rate with up to six decimals, correct rate and net profit with one decimal. The position
// text is also the first member of the item, so it has to stay at index 0.
ItemRankData rankItem(int position, const SimRankRow& row, bool mine) {
    RankData data;
    data.pos = position;
    data.isMine = mine;
    data.strData = {std::to_string(position), row.strNickname, sixDecimals(row.fProfitRate),
                    fmt::format("{:.1f}", row.fCorrectRate), fmt::format("{:.1f}", row.fNetProfit)};
    return ItemRankData{data.strData[0], data};
}

MsgPacket request(int opcode) {
    MsgPacket packet;
    packet.initSendMsg(opcode);
    return packet;
}

}  // namespace

struct HandleTradeMsg::Row {
    int opcode;
    Routine routine;
    bool mainOnly = false;
};

const HandleTradeMsg::Row* HandleTradeMsg::rows() {
    using H = HandleTradeMsg;
    // In registration order; the end is marked by opcode 0.
    static const Row kRows[] = {
        {sim::kSocketStatus, &H::handleTradeSocketEvent, true},
        {sim::kLogin, &H::handleLoginTrade, true},
        {sim::kServerStatus, &H::handleTradeServerSatus},
        {sim::kRankPage, &H::handleUpdateRankAll},
        {sim::kPositionReport, &H::transactionPositionCallback},
        {sim::kOrderReport, &H::transactionOrderCallback},
        {sim::kFunds, &H::transactionDataCallback},
        {sim::kRanking, &H::transactionRankingCallback},
        {sim::kApplyMoney, &H::callApplyMoneyBlace},
        {sim::kLongShort, &H::HandleShortLongPercent},
        {sim::kHistoryOrder, &H::HandleHistoryOrder},
        {sim::kMultiorderReport, &H::HandleMultiorderReport},
        {sim::kApplyAccount, &H::HandleSimApplyAccount},
        {sim::kAccountList, &H::HandleSimAccounttList},
        {sim::kTDSettle, &H::HandleSimTDSettle},
        {sim::kHandsCode, &H::updateHandsCode},
        {sim::kChangeOrder, &H::onChangeOrder},
        {0, nullptr},
    };
    return kRows;
}

// Reads the table and not m_handlers, so the rows for the main window are not left out in other
// windows.
std::vector<int> HandleTradeMsg::tableOpcodes() {
    return tableOpcodesOf(rows());
}

HandleTradeMsg::HandleTradeMsg() {
    const bool isMain = MultiWindow::IsMainWindow();
    for (const Row* row = rows(); row->opcode != 0; ++row) {
        // Other windows skip the socket status and login rows, so only the main window answers
        // status 2 with a login packet and a login reply with the client version. Without this,
        // each window that receives the packet would answer it.
        if (row->mainOnly && !isMain) continue;
        m_handlers.emplace(row->opcode, row->routine);
    }
}

void HandleTradeMsg::HandleMessage(MsgPacket& packet) {
    _received.record(packet);
    const auto it = m_handlers.find(packet.getOpcode());
    runChannelRoutine(packet, "simulated", it != m_handlers.end(),
                      [&](FutuReader& body) { (this->*(it->second))(body); });
}

// ---- Session ------------------------------------------------------------------------------

void HandleTradeMsg::handleTradeSocketEvent(FutuReader& body) {
    const int status = body.u16();
    TradeLog::showMsg("交易服务连接状态:" + socketStatusText(status));
    // Only 2 and 4 act; other values are just logged. The login waits for 2, logged as the key
    // being received, and not for 1, which reports the bare connection. The state is set first, so
    // the socket helper already finds the channel marked as connected when the login is handed
    // over.
    if (status == 2) {
        SocketHelper::m_eTradeSocketState() = SocketState::eSocketState_connected;
        sendGatewayPacket();
    } else if (status == 4) {
        SocketHelper::m_eTradeSocketState() = SocketState::eSocketState_close;
    }
}

void HandleTradeMsg::handleLoginTrade(FutuReader& body) {
    const int result = body.i16();
    LogUtils::i(fmt::format("handleLoginTrade: {}", result));
    // Ends the timing that connectTradeGateway began, whatever the result is.
    StartTiming::end("trade-login");
    // 1 sends the client version, 16 only shows the tip, and 23 and 24 do both. Any other value,
    // such as 5, goes out as kLoginTradeFail with the value as its payload.
    switch (result) {
        case 1:
            sendSimClientVer();
            return;
        case 16:
            HandleMsg::showLoginErrTip(result);
            return;
        case 23:
        case 24:
            sendSimClientVer();
            HandleMsg::showLoginErrTip(result);
            return;
        default:
            post(topics::kLoginTradeFail, result);
            return;
    }
}

void HandleTradeMsg::handleTradeServerSatus(FutuReader& body) {
    HandleMsg::showLoginErrTip(body.i16());
}

// ---- Replies ------------------------------------------------------------------------------

void HandleTradeMsg::handleUpdateRankAll(FutuReader& body) {
    const SimRankPage page = SimRankPage::FromPacket(body);
    // An empty page leaves the ranking stored before in place and posts nothing.
    if (page.iCount <= 0) return;
    std::vector<ItemRankData> rows;
    rows.reserve(page.rows.size());
    // A listed row is numbered by its place on the page, so index 0 gets position 1.
    for (std::size_t i = 0; i < page.rows.size(); ++i)
        rows.push_back(rankItem(static_cast<int>(i + 1), page.rows[i], false));
    // The user's own row keeps the position that came with it, since it need not be among the
    // listed rows. rows is moved from and must not be used after this call. The topic follows the
    // store, so listeners find the new ranking.
    RankMgr::GetInstance().takeTradeRanking(
        RankMgr::rankKey(page.own.iKind, page.iAccountIndex),
        rankItem(static_cast<int>(page.own.iPos), page.own, true), std::move(rows));
    post(topics::kUpdateRankAll);
}

void HandleTradeMsg::transactionPositionCallback(FutuReader& body) {
    // Hidden before the body is read, so the overlay goes even when the body turns out too short.
    // The order and funds callbacks below keep the same order.
    GlobalDialogs::HideLoading();
    const PositionCallback position = PositionCallback::FromPacket(body);
    if (SimulatedBook* book = simulated()) book->dealPosition(position);
}

void HandleTradeMsg::transactionOrderCallback(FutuReader& body) {
    GlobalDialogs::HideLoading();
    const OrderCallback order = OrderCallback::FromPacket(body);
    if (SimulatedBook* book = simulated()) book->dealWithHistoryOrder(order);
}

void HandleTradeMsg::transactionDataCallback(FutuReader& body) {
    GlobalDialogs::HideLoading();
    const DataCallback funds = DataCallback::FromPacket(body);
    if (SimulatedBook* book = simulated()) book->updateTransactionData(funds);
}

void HandleTradeMsg::transactionRankingCallback(FutuReader&) {}

void HandleTradeMsg::callApplyMoneyBlace(FutuReader& body) {
    const int code = SimApplyMoney::FromPacket(body).iCode;
    // A negative code is no result the server names: unknown, like those above 2.
    const int known = code >= 0 && code <= 2 ? code : 3;
    // The text is looked up by a name built from the number: code 1 reads applyMoneyMsg1, and
    // codes such as 7 or -1 read applyMoneyMsg3. The names ending in 0 to 3 have to exist among
    // the texts.
    GlobalDialogs::ShowInfo(
        S().messageByName("applyMoneyMsg" + std::to_string(known)).toStdString());
}

void HandleTradeMsg::HandleShortLongPercent(FutuReader& body) {
    const SimLongShort counts = SimLongShort::FromPacket(body);
    // Widened to 64 bits before the addition, and again before the multiplication below, so large
    // counts do not overflow.
    const std::int64_t total = std::int64_t{counts.iLong} + counts.iShort;
    // No counts (or counts that cannot be) give no ratio; the stored one stays.
    if (total <= 0 || counts.iLong < 0 || counts.iShort < 0) return;
    // The division drops the fraction and the short side takes the rest, so the two add up to 100:
    // 2 long and 1 short give 200 / 3 = 66 and 34.
    const std::int64_t longPercent = std::int64_t{counts.iLong} * 100 / total;
    const std::int64_t shortPercent = 100 - longPercent;
    StockInfo* stock = StockData::GetInstance().getStock(counts.strCodeKey);
    if (!stock) return;
    if (stock->iLongPercent == longPercent || stock->iShortPercent == shortPercent) return;
    stock->iLongPercent = longPercent;
    stock->iShortPercent = shortPercent;
    post(topics::kLongShortPercent, stock);
}

void HandleTradeMsg::HandleHistoryOrder(FutuReader& body) {
    // This reply and the multi-order report below share the record and the book method. They
    // differ in the two flags, true then false here and false then true there, which must stay
    // paired.
    const HistoryOrder page = HistoryOrder::FromPacket(body, true);
    if (SimulatedBook* book = simulated()) book->setHistoryData(page, false);
}

void HandleTradeMsg::HandleMultiorderReport(FutuReader& body) {
    const HistoryOrder page = HistoryOrder::FromPacket(body, false);
    if (SimulatedBook* book = simulated()) book->setHistoryData(page, true);
}

void HandleTradeMsg::HandleSimApplyAccount(FutuReader& body) {
    const SimApplyAccount reply = SimApplyAccount::FromPacket(body);
    if (SimulatedBook* book = simulated()) book->updateStockAccount(reply);
}

void HandleTradeMsg::HandleSimAccounttList(FutuReader& body) {
    const SimAccounttList list = SimAccounttList::FromPacket(body);
    // The book takes the accounts before the topic is posted, so listeners read the new list. The
    // topic is posted without a book too.
    if (SimulatedBook* book = simulated()) book->initStockAccount(list.arrTemp);
    post(topics::kInitStockAccount);
}

void HandleTradeMsg::HandleSimTDSettle(FutuReader& body) {
    const SimTDSettle settle = SimTDSettle::FromPacket(body);
    if (SimulatedBook* book = simulated()) book->updateSimTDSettleData(settle);
    post(topics::kUpdateSimultedDaily);
}

void HandleTradeMsg::updateHandsCode(FutuReader& body) {
    // The whole table is read before the first update, so a body that ends early changes nothing
    // in the book.
    const HandsCode table = HandsCode::FromPacket(body);
    SimulatedBook* book = simulated();
    if (!book) return;
    for (const HandsMarketData& market : table.marketList)
        for (const HandsCodeData& code : market.codeList)
            book->updateHands2Future(market.strMarket, code.strCode, code.iHands);
}

// The arrival of the packet is what counts: its body is not read.
void HandleTradeMsg::onChangeOrder(FutuReader&) {
    GlobalDialogs::showInfoWidget(S().orderChangeSuccess().toStdString());
}

// ---- Requests -----------------------------------------------------------------------------

MsgPacket HandleTradeMsg::buildGatewayPacket() const {
    // Needs the token given to connectTradeGateway, so that call must come first. Only bare values
    // are written (token, one byte, version), so their order and widths are all that tells them
    // apart.
    MsgPacket packet = request(sim::kLogin);
    FutuWriter out(packet);
    out.text(_gateway.token());
    out.i8(2);
    out.u32(Config::GetInstance().getInt("UpdateVersion"));
    return packet;
}

void HandleTradeMsg::sendGatewayPacket() {
    MsgPacket packet = buildGatewayPacket();
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildSimClientVer() {
    MsgPacket packet = request(sim::kClientVersion);
    FutuWriter(packet).u32(Config::GetInstance().getInt("UpdateVersion"));
    return packet;
}

void HandleTradeMsg::sendSimClientVer() {
    MsgPacket packet = buildSimClientVer();
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildPlaceOrder(const SimulatedOrderData& order,
                                          const std::string& clientOrderId) {
    MsgPacket packet = request(sim::kPlaceOrder);
    order.ToPacket(packet, clientOrderId);
    return packet;
}

void HandleTradeMsg::sendPlaceOrderPacket(const SimulatedOrderData& order) {
    // An order without market, code or account is dropped before anything happens: no overlay, no
    // client order id used up, no note in the book.
    if (order.strMarket.empty() || order.strCode.empty() || order.strAccount.empty()) return;
    GlobalDialogs::ShowLoadingTime(S().addBOrder().toStdString(), kOverlaySeconds);
    const std::string clientOrderId = ClientOrderId::GetInstance().next();
    MsgPacket packet = buildPlaceOrder(order, clientOrderId);
    // The book is told the id and its account before the packet leaves, so a report that comes
    // back can already be matched to the account.
    if (SimulatedBook* book = simulated()) book->orderSent(clientOrderId, order.strAccount);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildWithdrawSingle(const std::string& clientOrderId,
                                              const std::string& orderId) {
    MsgPacket packet = request(sim::kWithdrawOrder);
    FutuWriter out(packet);
    out.text(clientOrderId);
    out.text(orderId);
    // The third text is empty but still written, so the body keeps its three texts.
    out.text({});
    return packet;
}

// The client order id comes from the caller; it is not a new one as in sendPlaceOrderPacket and
// sendChangeOrder. The book notes the cancel before the packet leaves.
void HandleTradeMsg::sendWithdrawSinglePacket(const std::string& clientOrderId,
                                              const std::string& orderId) {
    GlobalDialogs::ShowLoadingTime(S().TThostFtdcOrderStatusType_5().toStdString(),
                                   kOverlaySeconds);
    MsgPacket packet = buildWithdrawSingle(clientOrderId, orderId);
    if (SimulatedBook* book = simulated()) book->cancelSent(orderId);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildCloseOrder(const std::string& clientOrderId,
                                          const std::string& orderId) {
    MsgPacket packet = request(sim::kCloseOrder);
    FutuWriter out(packet);
    out.text(clientOrderId);
    out.text(orderId);
    return packet;
}

void HandleTradeMsg::sendCloseOrderPacket(const std::string& clientOrderId,
                                          const std::string& orderId) {
    GlobalDialogs::ShowLoadingTime(Own().tickClose().toStdString(), kOverlaySeconds);
    // Noted before the send, so the book knows of the closing order when the report arrives.
    if (SimulatedBook* book = simulated()) book->insertCloseIDBySet(orderId);
    MsgPacket packet = buildCloseOrder(clientOrderId, orderId);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildChangeOrder(const std::string& clientOrderId,
                                           const std::string& orderId, double stopLoss,
                                           double takeProfit) {
    MsgPacket packet = request(sim::kChangeOrder);
    FutuWriter out(packet);
    out.text(clientOrderId);
    out.text(orderId);
    // Both values are doubles, so swapping them would compile; the stop loss goes first, here and
    // in the argument lists.
    out.f64(stopLoss);
    out.f64(takeProfit);
    return packet;
}

void HandleTradeMsg::sendChangeOrder(const std::string& orderId, double stopLoss,
                                     double takeProfit) {
    GlobalDialogs::ShowLoadingTime(Own().simChangingOrder().toStdString(), kOverlaySeconds);
    MsgPacket packet =
        buildChangeOrder(ClientOrderId::GetInstance().next(), orderId, stopLoss, takeProfit);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildAllRanking(int code, int accountType) {
    MsgPacket packet = request(sim::kAllRanking);
    FutuWriter out(packet);
    // The code is written as a signed byte and the account type as an unsigned one, so they have
    // room for -128 to 127 and for 0 to 255.
    out.i8(code);
    out.u8(accountType);
    return packet;
}

// Passes on the socket helper's result, which the other send methods here drop.
bool HandleTradeMsg::sendAllRanking(int code, int accountType) {
    MsgPacket packet = buildAllRanking(code, accountType);
    return SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildApplyMoney(const std::string& account) {
    MsgPacket packet = request(sim::kApplyMoney);
    FutuWriter(packet).text(account);
    return packet;
}

void HandleTradeMsg::sendApplyMoneyPacket(const std::string& account) {
    MsgPacket packet = buildApplyMoney(account);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildSimApplyAccount(int accountKind, const std::string& userId) {
    MsgPacket packet = request(sim::kApplyAccount);
    FutuWriter out(packet);
    out.i8(accountKind);
    out.text(userId);
    return packet;
}

void HandleTradeMsg::sendHandleSimApplyAccount(int accountKind, const std::string& userId) {
    MsgPacket packet = buildSimApplyAccount(accountKind, userId);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildHistoryOrder(std::int64_t start, std::int64_t end,
                                            const std::string& account) {
    MsgPacket packet = request(sim::kHistoryOrder);
    FutuWriter out(packet);
    // The flag comes first, then the period, then the account. buildSimTDSettle below writes the
    // account ahead of the period, so the two bodies are not interchangeable.
    out.boolean(true);
    out.i64(start);
    out.i64(end);
    out.text(account);
    return packet;
}

void HandleTradeMsg::sendHandleHistoryOrder(std::int64_t start, std::int64_t end,
                                            const std::string& account) {
    MsgPacket packet = buildHistoryOrder(start, end, account);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildSimTDSettle(const std::string& account, std::int64_t start,
                                           std::int64_t end) {
    MsgPacket packet = request(sim::kTDSettle);
    FutuWriter out(packet);
    out.text(account);
    out.i64(start);
    out.i64(end);
    return packet;
}

void HandleTradeMsg::sendSimTDSettle(const std::string& account, std::int64_t start,
                                     std::int64_t end) {
    MsgPacket packet = buildSimTDSettle(account, start, end);
    SocketHelper::sendTradeMsgPacket(packet);
}

MsgPacket HandleTradeMsg::buildReacquireOrder(const std::string& userName) {
    MsgPacket packet = request(sim::kReacquireOrder);
    FutuWriter out(packet);
    out.text(userName);
    out.i8(2);
    return packet;
}

void HandleTradeMsg::sendReacquireOrder() {
    // The user name is read at the time of sending; the build method takes it as an argument and
    // so depends on no stored user.
    MsgPacket packet = buildReacquireOrder(UserData::GetInstance().getUserName());
    SocketHelper::sendTradeMsgPacket(packet);
}

void HandleTradeMsg::connectTradeGateway(const std::string& host, int port,
                                         const std::string& token) {
    // The timing begins before the connect, so it covers the connection as well as the login;
    // handleLoginTrade ends it.
    StartTiming::begin("trade-login");
    _gateway.connect(host, port, token, SocketHelper::m_eTradeSocketState());
}

}  // namespace quillon
