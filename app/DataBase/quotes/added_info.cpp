/*
 * Fills the four kinds of added information from a packet, field by field in wire order, and
 * interprets a domestic futures record's open/close code and depth. Each read moves the packet on,
 * so the order of the statements is the wire format, and a value nobody wants must still be read.
 * The kinds with depth go through readLevels, whose argument order decides whether bids or asks
 * come first. Integer fields keep their wire scale; the double fields are scaled here.
 */
#include "app/DataBase/quotes/added_info.h"

#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

constexpr double kPriceScale = 0.000001;

// Resizing first leaves exactly n slots, and the loop then overwrites whatever an earlier read
// left there. n must not be negative, since the cast would turn it into a huge size.
void readInto(MsgPacket& packet, int n, std::vector<std::int64_t>& list) {
    list.resize(static_cast<std::size_t>(n));
    for (std::int64_t& value : list)
        value = packet.readUint64();
}

}  // namespace

void BaseAddInfo::readLevels(MsgPacket& packet, int n, std::vector<std::int64_t>& first,
                             std::vector<std::int64_t>& second, std::vector<std::int64_t>& third,
                             std::vector<std::int64_t>& fourth) {
    readInto(packet, n, first);
    readInto(packet, n, second);
    readInto(packet, n, third);
    readInto(packet, n, fourth);
}

void SH_SZ_AddInfo::read(MsgPacket& packet) {
    readLevels(packet, 5, vtBidPrice, vtBidVolume, vtAskPrice, vtAskVolume);
}

void IcbcMetalAddInfo::read(MsgPacket& packet) {
    iPreSettle = packet.readUint64();
    packet.readUint64();
    // Ten levels make 40 values; with the two before and the eight after them, that is the 50 of
    // the record.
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

void H5AddedInfo::read(MsgPacket& packet) {
    iPreSettle = packet.readInt64();
    iLimitUp = packet.readInt64();
    iLimitDown = packet.readInt64();
    iAvgPrice = packet.readInt64();
    iPosition = packet.readInt64();
    iAmplitude = packet.readInt64();
    iOuterVolume = packet.readInt64();
    iInnerVolume = packet.readInt64();
    iDayPositionChange = packet.readInt64();
    readLevels(packet, 5, vtAskPrice, vtAskVolume, vtBidPrice, vtBidVolume);
    fTurnover = static_cast<double>(packet.readInt64()) * kPriceScale;
    iCurVolume = packet.readInt64();
    iPositionChange = packet.readInt64();
    iOpenCloseType = packet.readInt64();
    fSettle = static_cast<double>(packet.readInt64()) * kPriceScale;
    fDeposit = static_cast<double>(packet.readInt64()) * kPriceScale;
}

std::string H5AddedInfo::getOpenCloseName(std::int64_t type) {
    switch (type) {
        case 3:
        case 4:
        case 5:
            return "双开";
        case 6:
        case 7:
        case 8:
            return "双平";
        case 9:
            return "开仓";
        case 10:
            return "多开";
        case 11:
            return "空开";
        case 12:
            return "平仓";
        case 13:
            return "空平";
        case 14:
            return "多平";
        case 15:
            return "换手";
        case 16:
            return "多换";
        case 17:
            return "空换";
        default:
            return "未知";
    }
}

// The side repeats in threes over 1..17: 10 % 3 is 1 and gives true, 11 gives false, 12 gives
// none.
std::optional<bool> H5AddedInfo::getOpenCloseISUp(std::int64_t type) {
    if (type < 1 || type > 17) return std::nullopt;
    switch (type % 3) {
        case 1:
            return true;
        case 2:
            return false;
        default:
            return std::nullopt;
    }
}

bool H5AddedInfo::isEmpty() const {
    // Places a short list lacks count as 0, so a record that was never read is empty too. The
    // fifth level is not looked at.
    const auto zeroes = [](const std::vector<std::int64_t>& list) {
        for (std::size_t i = 0; i < 4; ++i)
            if (i < list.size() && list[i] != 0) return false;
        return true;
    };
    return zeroes(vtAskPrice) && zeroes(vtBidPrice);
}

void InternationalFutures::read(MsgPacket& packet) {
    iPreSettle = packet.readInt64();
    iLimitUp = packet.readInt64();
    iLimitDown = packet.readInt64();
    iAvgPrice = packet.readInt64();
    iPosition = packet.readInt64();
    iVolume = packet.readInt64();
}

}  // namespace quillon
