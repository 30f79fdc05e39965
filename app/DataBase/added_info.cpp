/*
 * Fills four kinds of record by reading a MsgPacket strictly front to back in their constructors.
 * The order of the statements is the wire layout, so moving or dropping one read shifts every
 * value after it. Three of the kinds share readLevels for their price and volume columns.
 */
#include "app/DataBase/added_info.h"

#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

// Turns a count of millionths into a plain number: 2500000 becomes 2.5.
constexpr double kPriceScale = 0.000001;

// Appends without clearing. n must not be negative, as the cast would make it a huge reserve
// request.
void readInto(MsgPacket& packet, int n, std::vector<std::int64_t>& list) {
    list.reserve(list.size() + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        list.push_back(packet.readUint64());
}

}  // namespace

// Reads whole columns, not price and volume pairs: with n = 5 the third list starts at the 11th
// value.
void BaseAddInfo::readLevels(MsgPacket& packet, int n, std::vector<std::int64_t>& first,
                             std::vector<std::int64_t>& second, std::vector<std::int64_t>& third,
                             std::vector<std::int64_t>& fourth) {
    readInto(packet, n, first);
    readInto(packet, n, second);
    readInto(packet, n, third);
    readInto(packet, n, fourth);
}

SH_SZ_AddInfo::SH_SZ_AddInfo(MsgPacket& packet) {
    readLevels(packet, 5, vtBidPrice, vtBidVolume, vtAskPrice, vtAskVolume);
}

IcbcMetalAddInfo::IcbcMetalAddInfo(MsgPacket& packet) {
    iPreSettle = packet.readUint64();
    // Read only to step over a value that is not kept, like the two reads before iTurnover.
    packet.readUint64();
    readLevels(packet, 10, vtBidPrice, vtBidVolume, vtAskPrice, vtAskVolume);
    iVolume = packet.readUint64();
    iLimitUp = packet.readUint64();
    iLimitDown = packet.readUint64();
    iPosition = packet.readUint64();
    packet.readUint64();
    packet.readUint64();
    iTurnover = packet.readUint64();
    iAvgPrice = packet.readUint64();
}

H5AddedInfo::H5AddedInfo(MsgPacket& packet) {
    iPreSettle = packet.readInt64();
    iLimitUp = packet.readInt64();
    iLimitDown = packet.readInt64();
    iAvgPrice = packet.readInt64();
    iPosition = packet.readInt64();
    iAmplitude = packet.readInt64();
    iOuterVolume = packet.readInt64();
    iInnerVolume = packet.readInt64();
    iDayPositionChange = packet.readInt64();
    // The ask columns come before the bid columns here, the reverse of the other two callers.
    readLevels(packet, 5, vtAskPrice, vtAskVolume, vtBidPrice, vtBidVolume);
    fTurnover = static_cast<double>(packet.readInt64()) * kPriceScale;
    iCurVolume = packet.readInt64();
    iPositionChange = packet.readInt64();
    iOpenCloseType = packet.readInt64();
    fSettle = static_cast<double>(packet.readInt64()) * kPriceScale;
    fDeposit = static_cast<double>(packet.readInt64()) * kPriceScale;
}

InternationalFutures::InternationalFutures(MsgPacket& packet) {
    iPreSettle = packet.readInt64();
    iLimitUp = packet.readInt64();
    iLimitDown = packet.readInt64();
    iAvgPrice = packet.readInt64();
    iPosition = packet.readInt64();
    iVolume = packet.readInt64();
}

}  // namespace quillon
