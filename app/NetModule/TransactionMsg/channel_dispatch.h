#pragma once

#include <functional>
#include <string_view>

namespace quillon {

class FutuReader;
class MsgPacket;

// Runs a trading channel's routine over the rest of a received message, whose opcode has been
// read. Without a routine (`found` false) the message is logged as "failed handle function
// (opcode:...),len:..." and dropped; a body that ends before its fields is logged and dropped,
// nothing of it handed on.
void runChannelRoutine(MsgPacket& packet, std::string_view channel, bool found,
                       const std::function<void(FutuReader& body)>& routine);

}  // namespace quillon
