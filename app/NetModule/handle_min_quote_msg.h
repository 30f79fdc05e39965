#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/NetModule/handle_msg_pump.h"
#include "app/NetModule/handle_msg_quote.h"
#include "engine/core/singleton.h"

namespace quillon {

class MsgPacket;

// The message handler of the mini-quote process: a reduced twin of HandleMsg with two table
// entries (60002 socket status, 10021 short quote) and no opcode ranges, plus the connect of the
// quote gateway socket and the short-quote subscription. Created on first use, which starts the
// 100 ms poll.
class HandleMinQuoteMsg : public engine::Singleton<HandleMinQuoteMsg>,
                          private HandleMsgQuote,
                          private MessageRouter {
  public:
    using Routine = void (HandleMinQuoteMsg::*)(MsgPacket&);
    // The window's subscription routine (`setShortSubscribe`), called with bFilter false when
    // the socket key arrives so the current set goes out at once.
    using Subscribe = std::function<void(bool bFilter)>;

    static constexpr int kPollIntervalMs = 100;
    // As HandleMsg's pass.
    static constexpr std::chrono::milliseconds kPassBudget{40};
    // The refresh interval the process asks for, in milliseconds.
    static constexpr int kShortQuoteInterval = 2000;

    HandleMinQuoteMsg();
    ~HandleMinQuoteMsg();
    HandleMinQuoteMsg(const HandleMinQuoteMsg&) = delete;
    HandleMinQuoteMsg& operator=(const HandleMinQuoteMsg&) = delete;

    void setShortSubscribe(Subscribe subscribe) { subscribe_ = std::move(subscribe); }

    // (Re)creates socket 60002 for the address and port.
    void connectGateway(const std::string& address, int port);
    void reqestShortQuote(const std::vector<std::string>& codes);
    static MsgPacket buildShortQuote(const std::vector<std::string>& codes);

    // One poll pass, as HandleMsg's without the ranges.
    void HandleMessage();
    // One message: its table routine, if any; a message too short for it is dropped with a log
    // line. The packet is released in every case.
    void route(MsgPacket& packet);

    void handleQuoteSocketEvent(MsgPacket& packet);
    void handleShortQuote(MsgPacket& packet);

  private:
    // The opcodes whose rows name a routine of this process; the rest are dropped.
    void dispatch(MsgPacket& packet, int opcode) override;

    Subscribe subscribe_;
    ReceivePump pump_;
};

}  // namespace quillon
