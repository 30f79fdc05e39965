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

// The receive poll of a window's message handler: a periodic pass that drains the window's
// queue for at most its budget, in order, and routes each message. A message whose bytes do not
// hold what its routine reads is dropped with a log line; a routine that fails otherwise is
// reported to the window's error capture; the packet is released in every case. Created with
// the handler, which starts the poll; its end stops it.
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
    MessageRouter& router_;
    std::chrono::milliseconds budget_;
    QPointer<engine::Timer> timer_;
};

}  // namespace quillon
