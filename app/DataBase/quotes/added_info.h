#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/quotes/advanced_quote.h"

namespace quillon {

class MsgPacket;

// The depth lists every kind of added information has; level 1 first, prices times 1,000,000.
class BaseAddInfo {
  public:
    virtual ~BaseAddInfo() = default;

    std::vector<std::int64_t> vtBidPrice;
    std::vector<std::int64_t> vtBidVolume;
    std::vector<std::int64_t> vtAskPrice;
    std::vector<std::int64_t> vtAskVolume;

  protected:
    BaseAddInfo() = default;
    BaseAddInfo(const BaseAddInfo&) = default;
    BaseAddInfo& operator=(const BaseAddInfo&) = default;

    // n values into each list, in the order given; the lists hold exactly these afterwards.
    static void readLevels(MsgPacket& packet, int n, std::vector<std::int64_t>& first,
                           std::vector<std::int64_t>& second, std::vector<std::int64_t>& third,
                           std::vector<std::int64_t>& fourth);
};

// Stock exchanges (kind 1): five levels, 20 uint64 (bid prices, bid volumes, ask prices, ask
// volumes).
class SH_SZ_AddInfo : public BaseAddInfo {
  public:
    SH_SZ_AddInfo() = default;
    explicit SH_SZ_AddInfo(MsgPacket& packet) { read(packet); }
    // Overwrites every field from the packet, keeping the lists' storage.
    void read(MsgPacket& packet);

    static constexpr int kWireBytes = 160;
};

// Bank precious metal (kind 2): 50 uint64, three of them dropped.
class IcbcMetalAddInfo : public BaseAddInfo {
  public:
    IcbcMetalAddInfo() = default;
    explicit IcbcMetalAddInfo(MsgPacket& packet) { read(packet); }
    // Overwrites every field from the packet, keeping the lists' storage.
    void read(MsgPacket& packet);

    static constexpr int kWireBytes = 400;

    std::int64_t iPreSettle = 0;
    // Scaled by 10^9.
    std::int64_t iVolume = 0;
    std::int64_t iLimitUp = 0;
    std::int64_t iLimitDown = 0;
    std::int64_t iPosition = 0;
    // In hundredths.
    std::int64_t iTurnover = 0;
    std::int64_t iAvgPrice = 0;
};

// Domestic futures (kind 3): 35 int64; the asks come before the bids in this kind only.
class H5AddedInfo : public BaseAddInfo {
  public:
    H5AddedInfo() = default;
    explicit H5AddedInfo(MsgPacket& packet) { read(packet); }
    // Overwrites every field from the packet, keeping the lists' storage.
    void read(MsgPacket& packet);

    static constexpr int kWireBytes = 280;

    // The trade kind of an open/close code ("多开", "空平", ...); "未知" outside 3..17.
    static std::string getOpenCloseName(std::int64_t type);
    // The rising side of a trade kind: true, false, or none for the kinds without a side.
    static std::optional<bool> getOpenCloseISUp(std::int64_t type);
    std::string getOpenCloseName() const { return getOpenCloseName(iOpenCloseType); }
    std::optional<bool> getOpenCloseISUp() const { return getOpenCloseISUp(iOpenCloseType); }
    // No depth: the first four ask prices and the first four bid prices are all 0.
    bool isEmpty() const;

    std::int64_t iPreSettle = 0;
    std::int64_t iLimitUp = 0;
    std::int64_t iLimitDown = 0;
    std::int64_t iAvgPrice = 0;
    std::int64_t iPosition = 0;
    // Hundredths of a percent.
    std::int64_t iAmplitude = 0;
    std::int64_t iOuterVolume = 0;
    std::int64_t iInnerVolume = 0;
    std::int64_t iDayPositionChange = 0;
    double fTurnover = 0;
    double fSettle = 0;
    std::int64_t iCurVolume = 0;
    std::int64_t iPositionChange = 0;
    std::int64_t iOpenCloseType = 0;
    double fDeposit = 0;
};

// Foreign futures (kind 4): six int64; the depth lists stay empty.
class InternationalFutures : public BaseAddInfo {
  public:
    InternationalFutures() = default;
    explicit InternationalFutures(MsgPacket& packet) { read(packet); }
    // Overwrites every field from the packet.
    void read(MsgPacket& packet);

    static constexpr int kWireBytes = 48;

    std::int64_t iPreSettle = 0;
    std::int64_t iLimitUp = 0;
    std::int64_t iLimitDown = 0;
    std::int64_t iAvgPrice = 0;
    std::int64_t iPosition = 0;
    std::int64_t iVolume = 0;
};

}  // namespace quillon
