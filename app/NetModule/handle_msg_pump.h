#pragma once

#include <QPointer>

#include <chrono>

namespace quillon {
namespace engine {
class Timer;
}  // namespace engine

class MsgPacket;

// What a receive pass hands each message to, its opcode read: the handler's own routing.
class MessageRouter {
  public:
    virtual void dispatch(MsgPacket& packet, int opcode) = 0;

  protected:
    virtual ~MessageRouter() = default;
};

// When a window's receive passes fall due. All windows poll on the one UI thread, so passes due
// together would keep it from painting for their sum: each window index has its own phase within
// the interval, counted on the process's steady clock, so the phases stay apart however late a
// pass runs.
class PollSchedule {
  public:
    using Clock = std::chrono::steady_clock;
    // The terminal's window indices (main, chart windows, trade, video) each get a phase.
    static constexpr int kPhases = 7;

    PollSchedule(std::chrono::milliseconds interval, int windowIndex);

    std::chrono::milliseconds phase() const { return phase_; }
    // The first pass of a new poll: the window's first due time a whole interval on.
    Clock::time_point first(Clock::time_point now) const;
    // The pass after the one due at `due`: an interval later, or the window's next due time
    // after `now` when the loop was held past that.
    Clock::time_point next(Clock::time_point due, Clock::time_point now) const;

  private:
    // The window's first due time at or after t.
    Clock::time_point dueAtOrAfter(Clock::time_point t) const;

    std::chrono::milliseconds interval_;
    std::chrono::milliseconds phase_;
};

// The receive poll of a window's message handler: a pass at the window's due times that drains
// the window's queue for at most its budget, in order, and routes each message. A message whose
// bytes do not hold what its routine reads is dropped with a log line; a routine that fails
// otherwise is reported to the window's error capture; the packet is released in every case.
// Created with the handler, which starts the poll; its end stops it.
class ReceivePump {
  public:
    ReceivePump(MessageRouter& router, int intervalMs, std::chrono::milliseconds budget);
    ~ReceivePump();
    ReceivePump(const ReceivePump&) = delete;
    ReceivePump& operator=(const ReceivePump&) = delete;

    // One pass; how many messages it handled.
    int pass();
    void route(MsgPacket& packet);

  private:
    void arm();

    MessageRouter& router_;
    std::chrono::milliseconds interval_;
    std::chrono::milliseconds budget_;
    PollSchedule::Clock::time_point due_;
    QPointer<engine::Timer> timer_;
};

}  // namespace quillon
