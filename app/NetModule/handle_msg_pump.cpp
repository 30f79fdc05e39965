/*
 * Polls a window's receive queue with a timer and routes each packet it finds. The constructor
 * arms a single-shot timer for the first due time; each timeout runs a pass, works out the next
 * due time and arms again. Since the timer is re-armed only after the pass, one pump's timed
 * passes do not overlap.
 */
#include "app/NetModule/handle_msg_pump.h"

#include <algorithm>

#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/err_mgr.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {

namespace {

// The receive key of the running window.
int windowKey() {
    // Without a current window object, the engine's own index is the key.
    const MultiWindow* window = MultiWindow::current();
    return window ? window->index() : engine::Engine::requireCurrent().index();
}

}  // namespace

// With 70 ms, index 3 gets phase 30 ms. The double modulo keeps a negative index in range: -1
// becomes 6, phase 60 ms.
PollSchedule::PollSchedule(std::chrono::milliseconds interval, int windowIndex)
    : interval_(interval),
      phase_(interval * (((windowIndex % kPhases) + kPhases) % kPhases) / kPhases) {}

PollSchedule::Clock::time_point PollSchedule::first(Clock::time_point now) const {
    return dueAtOrAfter(now + interval_);
}

PollSchedule::Clock::time_point PollSchedule::next(Clock::time_point due,
                                                   Clock::time_point now) const {
    const Clock::time_point after = due + interval_;
    // With interval 70, phase 30 and due 100: at 150 the next pass is 170; at 400 it is 450, and
    // the missed passes are skipped.
    return after > now ? after : dueAtOrAfter(now);
}

PollSchedule::Clock::time_point PollSchedule::dueAtOrAfter(Clock::time_point t) const {
    const Clock::duration sincePhase = t.time_since_epoch() - phase_;
    // The division truncates, so a remainder must push the count up or the result would lie before
    // t.
    auto periods = sincePhase / interval_;
    if (periods * interval_ < sincePhase) ++periods;
    return Clock::time_point(phase_ + periods * interval_);
}

ReceivePump::ReceivePump(MessageRouter& router, int intervalMs, std::chrono::milliseconds budget)
    : router_(router), interval_(intervalMs), budget_(budget) {
    // Parented into the engine's tree, so each tick runs with this window current.
    engine::Engine& owner = engine::Engine::requireCurrent();
    timer_ = new engine::Timer(&owner, &owner);
    timer_->setSingleShot(true);
    // A coarse timer would be moved onto the same boundaries as the other windows' timers.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &engine::Timer::timeout, timer_, [this] {
        pass();
        // Counts from the due time and not from now, so a late pass causes no drift.
        due_ = PollSchedule(interval_, windowKey()).next(due_, PollSchedule::Clock::now());
        arm();
    });
    due_ = PollSchedule(interval_, windowKey()).first(PollSchedule::Clock::now());
    arm();
}

// If the engine's tree has already destroyed the timer, the guarded pointer is null and the delete
// does nothing.
ReceivePump::~ReceivePump() {
    // The engine's tree outlives its singletons for a moment; no tick may reach the handler.
    delete timer_.data();
}

// Rounding down could fire before the due time; a time already past waits 0.
void ReceivePump::arm() {
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(due_ - PollSchedule::Clock::now());
    timer_->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

int ReceivePump::pass() {
    return SocketHelper::drainReceiveQueue(windowKey(), budget_,
                                           [this](MsgPacket& packet) { route(packet); });
}

void ReceivePump::route(MsgPacket& packet) {
    const int opcode = packet.getOpcode();
    ErrMgr::zonedRun([&] { readOrDrop(packet, [&] { router_.dispatch(packet, opcode); }); });
    // The packet ends here, so a routine must not keep a reference to it.
    packet.destroy();
}

}  // namespace quillon
