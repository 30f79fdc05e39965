#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace quillon {

class FutuReader;
class MsgPacket;

// Runs a trading channel's routine over the rest of a received message, whose opcode has been
// read. Without a routine (`found` false) the message is logged as "failed handle function
// (opcode:...),len:..." and dropped; a body that ends before its fields is logged and dropped,
// nothing of it handed on.
void runChannelRoutine(MsgPacket& packet, std::string_view channel, bool found,
                       const std::function<void(FutuReader& body)>& routine);

// The opcodes of a channel's routine table, whose last row has opcode 0, in table order.
template <class Row>
std::vector<int> tableOpcodesOf(const Row* rows) {
    std::vector<int> opcodes;
    for (const Row* row = rows; row->opcode != 0; ++row)
        opcodes.push_back(row->opcode);
    return opcodes;
}

}  // namespace quillon
