#include "app/NetModule/handle_msg_pump.h"

#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/err_mgr.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {

ReceivePump::ReceivePump(MessageRouter& router, int intervalMs, std::chrono::milliseconds budget)
    : router_(router), budget_(budget) {
    // Parented into the engine's tree, so each tick runs with this window current.
    engine::Engine& owner = engine::Engine::requireCurrent();
    timer_ = new engine::Timer(&owner, &owner);
    timer_->setInterval(intervalMs);
    QObject::connect(timer_, &engine::Timer::timeout, timer_, [this] { pass(); });
    timer_->start();
}

ReceivePump::~ReceivePump() {
    // The engine's tree outlives its singletons for a moment; no tick may reach the handler.
    delete timer_.data();
}

int ReceivePump::pass() {
    const MultiWindow* window = MultiWindow::current();
    const int key = window ? window->index() : engine::Engine::requireCurrent().index();
    return SocketHelper::drainReceiveQueue(key, budget_,
                                           [this](MsgPacket& packet) { route(packet); });
}

void ReceivePump::route(MsgPacket& packet) {
    const int opcode = packet.getOpcode();
    ErrMgr::zonedRun([&] { readOrDrop(packet, [&] { router_.dispatch(packet, opcode); }); });
    packet.destroy();
}

}  // namespace quillon
