/*
 * Runs one routine over what is left of a received packet and keeps a truncated body from ending
 * the caller's message handling.
 */
#include "app/NetModule/TransactionMsg/channel_dispatch.h"

#include <fmt/format.h>

#include "app/DataBase/trading/futures_wire.h"
#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/log_utils.h"

namespace quillon {

void runChannelRoutine(MsgPacket& packet, std::string_view channel, bool found,
                       const std::function<void(FutuReader& body)>& routine) {
    // Opcode and length are taken before the routine runs, so both log lines can name them; a
    // packet without a content length is logged as 0.
    const int opcode = packet.getOpcode();
    const int length = packet.iContentLen().value_or(0);
    if (!found) {
        LogUtils::e(fmt::format("failed handle function(opcode:{}),len:{}", opcode, length));
        return;
    }
    FutuReader body = FutuReader::rest(packet);
    try {
        routine(body);
    } catch (const ByteReadError& e) {
        LogUtils::e(fmt::format("{} message {} of {} bytes ends early: {}", channel, opcode, length,
                                e.what()));
    }
}

}  // namespace quillon
