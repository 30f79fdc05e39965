#include "app/NetModule/handle_msg.h"

#include <QDateTime>
#include <array>
#include <random>

#include "app/DataBase/proxy_data.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/err_mgr.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

struct TableRow {
    int opcode;
    HandleMsg::Routine routine;
};

// Registered in the main window only: the gateway session, news flash, user notices and coins.
const std::array<TableRow, 11> kMainOnlyRows{{
    {60002, &HandleMsg::handleQuoteSocketEvent},
    {21100, &HandleMsg::handleLoginGateway},
    {1000, &HandleMsg::handleNewsFlash},
    {21105, &HandleMsg::handleLoginElseWhere},
    {21110, &HandleMsg::handleDisconnect},
    {22003, &HandleMsg::handleUserNews},
    {40015, &HandleMsg::handleGetCoin},
    {40016, &HandleMsg::handleGetCoinState},
    {40002, &HandleMsg::handleUpdateUserInfo},
    {22004, &HandleMsg::handleUserReadMessage},
    {1001, &HandleMsg::handleLiveEvent},
}};

const std::array<TableRow, 15> kSharedRows{{
    {10021, &HandleMsg::handleShortQuote},
    {10020, &HandleMsg::handleReqChangeStockKline},
    {10004, &HandleMsg::handleKineQuote},
    {10013, &HandleMsg::handleReqChangeStockKline},
    {10005, &HandleMsg::handleAdvanceQuote},
    {10002, &HandleMsg::handleReqChangeStockKline},
    {10006, &HandleMsg::handleOnGetHistoryFile},
    {10007, &HandleMsg::handleFirstKline},
    {10017, &HandleMsg::handleWarn},
    {714, &HandleMsg::handleCodeTradeState},
    {12001, &HandleMsg::handleSendSession},
    {23001, &HandleMsg::handleAdNotify},
    {23002, &HandleMsg::handleUpdateSymbolList},
    {40017, &HandleMsg::handleUserCheckin},
    {40018, &HandleMsg::handleRewardStatus},
}};

enum class Target { trade, icbcMetal, futures };

struct RangeRow {
    int first;
    int last;  // inclusive
    Target target;
};

// The first row that holds the opcode decides; opcodes outside every row go to the table.
constexpr std::array<RangeRow, 9> kRangeRows{{
    {30001, 39999, Target::trade},
    {21108, 21108, Target::trade},
    {21111, 21111, Target::trade},
    {4001, 4999, Target::icbcMetal},
    {3001, 3998, Target::futures},
    {21200, 21200, Target::futures},
    {21201, 21201, Target::futures},
    {22006, 22006, Target::futures},
    {22007, 22007, Target::futures},
}};

const RangeRow* rangeOf(int opcode) {
    for (const RangeRow& row : kRangeRows)
        if (opcode >= row.first && opcode <= row.last) return &row;
    return nullptr;
}

// The gateway sockets take SOCKS proxies only; an HTTP proxy leaves them direct.
SocketProxy socketProxy() {
    const ProxySetting& setting = ProxyData::GetInstance().stored();
    if (setting.type != ProxyType::Socks5 && setting.type != ProxyType::Socks4) return {};
    return {static_cast<std::uint8_t>(setting.type), setting.host, setting.port, setting.user,
            setting.password};
}

int drawClientRandom() {
    std::random_device device;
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
    const auto index = static_cast<std::size_t>(result);
    return std::string("OPResult.") + (index < kNames.size() ? kNames[index] : "OP_RESULT_Start");
}

HandleMsg::HandleMsg() : m_iClientRandom(drawClientRandom()) {
    // Parented into the engine's tree, so each tick runs with this window current.
    engine::Engine& owner = engine::Engine::requireCurrent();
    _timer = new engine::Timer(&owner, &owner);
    _timer->setInterval(kPollIntervalMs);
    QObject::connect(_timer, &engine::Timer::timeout, _timer, [this] { HandleMessage(); });
    _timer->start();
    SocketHelper::setProxySource(&socketProxy);
    _registerHandlers();
}

HandleMsg::~HandleMsg() {
    // The engine's tree outlives its singletons for a moment; no tick may reach this object.
    delete _timer.data();
}

void HandleMsg::_registerHandlers() {
    const auto add = [this](const TableRow& row) {
        m_handlers[row.opcode] = [this, routine = row.routine](MsgPacket& packet) {
            (this->*routine)(packet);
        };
    };
    if (MultiWindow::IsMainWindow()) {
        for (const TableRow& row : kMainOnlyRows)
            add(row);
    }
    for (const TableRow& row : kSharedRows)
        add(row);
}

void HandleMsg::setHandlerForTesting(int opcode, Handler handler) {
    m_handlers[opcode] = std::move(handler);
}

bool HandleMsg::hasHandler(int opcode) const {
    return m_handlers.contains(opcode);
}

int HandleMsg::_windowKey() const {
    if (const MultiWindow* window = MultiWindow::current()) return window->index();
    return engine::Engine::requireCurrent().index();
}

int HandleMsg::HandleMessage() {
    return SocketHelper::drainReceiveQueue(_windowKey(), kPassBudget,
                                           [this](MsgPacket& packet) { route(packet); });
}

void HandleMsg::route(MsgPacket& packet) {
    const int opcode = packet.getOpcode();
    ErrMgr::zonedRun([&] { readOrDrop(packet, [&] { dispatch(packet, opcode); }); });
    packet.destroy();
}

void HandleMsg::dispatch(MsgPacket& packet, int opcode) {
    if (const RangeRow* range = rangeOf(opcode)) {
        switch (range->target) {
            case Target::trade:
                HandleTradeMsg::GetInstance().HandleMessage(packet);
                break;
            case Target::icbcMetal:
                HandleIcbcMetalMsg::GetInstance().HandleMessage(packet);
                break;
            case Target::futures:
                // Futures opcodes count only from the futures gateway itself.
                if (packet.iSenderId() == SocketHelper::kFutuSocketId)
                    HandleFuturesMetalMsg::GetInstance().HandleMessage(packet);
                break;
        }
        return;
    }
    if (const auto it = m_handlers.find(opcode); it != m_handlers.end()) it->second(packet);
}

void HandleMsg::handleSendSession(MsgPacket&) {}

}  // namespace quillon
