/*
 * Routes the messages of one window. The constructor fills the window's own table from the shared
 * opcode rows, and the pump then passes each message with its opcode to dispatch. Trade, bank and
 * futures routes go to their own handler singletons; the rest are looked up in the window's table.
 * Table routines run on this object, so they share its session state.
 */
#include "app/NetModule/handle_msg.h"

#include <QDateTime>
#include <array>
#include <random>

#include <fmt/format.h>

#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/log_utils.h"
#include "app/packages/multi_window/multi_window.h"

namespace quillon {
namespace {

int drawClientRandom() {
    std::random_device device;
    // Both ends are included, and the seconds add 0 to 59, so the result lies between 0 and
    // 100057.
    std::uniform_int_distribution<int> draw(0, 99998);
    return draw(device) + QTime::currentTime().second();
}

}  // namespace

std::string toString(OPResult result) {
    static constexpr std::array<const char*, 10> kNames{
        "OP_RESULT_Start",           "OP_RESULT_SUCCESS",       "OP_RESULT_NOT_MODIFY",
        "OP_RESULT_NOTFOUND",        "OP_RESULT_INVALID_UID",   "OP_RESULT_INVALID_PARAM",
        "OP_RESULT_CACHE_ERROR",     "OP_RESULT_STORAGE_ERROR", "OP_RESULT_SERVER_ERROR",
        "OP_RESULT_VERSION_MISMATCH"};
    // The names stand in the enum's order, since the value is the index. A value outside the list,
    // such as 12, gives "OPResult.OP_RESULT_Start"; a negative one turns into a huge index and
    // ends the same way.
    const auto index = static_cast<std::size_t>(result);
    return std::string("OPResult.") + (index < kNames.size() ? kNames[index] : "OP_RESULT_Start");
}

HandleMsg::HandleMsg()
    : m_iClientRandom(drawClientRandom()), _pump(*this, kPollIntervalMs, kPassBudget) {
    _registerHandlers();
}

HandleMsg::~HandleMsg() = default;

void HandleMsg::_registerHandlers() {
    // Asked once, while the handler is constructed: a window that is not the main one then has no
    // entries for mainWindow rows.
    const bool isMain = MultiWindow::IsMainWindow();
    for (const OpcodeRow& row : opcodeTable()) {
        const bool here = row.route == OpcodeRoute::everyWindow ||
                          (row.route == OpcodeRoute::mainWindow && isMain);
        if (!here || !row.routine) continue;
        m_handlers[row.code] = [this, routine = row.routine](MsgPacket& packet) {
            (this->*routine)(packet);
        };
    }
}

void HandleMsg::setHandlerForTesting(int opcode, Handler handler) {
    // Replaces an entry already there. A routine set for a trade, bank or futures opcode is not
    // reached through dispatch, which returns before the table lookup.
    m_handlers[opcode] = std::move(handler);
}

bool HandleMsg::hasHandler(int opcode) const {
    return m_handlers.contains(opcode);
}

int HandleMsg::HandleMessage() {
    return _pump.pass();
}

void HandleMsg::route(MsgPacket& packet) {
    _pump.route(packet);
}

void HandleMsg::dispatch(MsgPacket& packet, int opcode) {
    const OpcodeRow* row = findOpcode(opcode);
    // An opcode without a row is treated as sendOnly and so still reaches the table lookup below,
    // where a handler set by a test can be found.
    switch (row ? row->route : OpcodeRoute::sendOnly) {
        case OpcodeRoute::trade:
            HandleTradeMsg::GetInstance().HandleMessage(packet);
            return;
        case OpcodeRoute::icbcMetal:
            HandleIcbcMetalMsg::GetInstance().HandleMessage(packet);
            return;
        case OpcodeRoute::futures:
            // Futures opcodes count only from the futures gateway itself.
            if (packet.iSenderId() == SocketHelper::kFutuSocketId)
                HandleFuturesMetalMsg::GetInstance().HandleMessage(packet);
            else
                LogUtils::e(fmt::format(
                    "failed handle function by iSenderId error, (opcode:{}),len:{}, sendID:{}",
                    opcode, packet.iContentLen().value_or(0), packet.iSenderId()));
            return;
        default:
            break;
    }
    // No entry means the message is ignored here without a log line.
    if (const auto it = m_handlers.find(opcode); it != m_handlers.end()) it->second(packet);
}

void HandleMsg::handleSendSession(MsgPacket&) {}

}  // namespace quillon
