#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quillon {

class MsgPacket;
class BaseAddInfo;

// The kind of added information that follows a full quote (one byte on the wire).
enum class AddedInfo : std::uint8_t {
    eAddedInfo_null = 0,
    eAddedInfo_sz_sh = 1,
    eAddedInfo_icbcMetal = 2,
    eAddedInfo_h5futures = 3,
    eAddedInfo_intfutures = 4,
};

// A wire byte above 4 counts as no added information.
AddedInfo addedInfoFromWire(std::int64_t value);
// "AddedInfo." followed by the member name.
std::string toString(AddedInfo kind);

// The wire form of a full quote: nine 64-bit values, prices times 1,000,000.
struct S_AdvancedQuote {
    std::int64_t iCurPrice = 0;
    std::int64_t iBidPrice = 0;
    std::int64_t iAskPrice = 0;
    std::int64_t iVolume = 0;
    std::int64_t iHigh = 0;
    std::int64_t iOpen = 0;
    std::int64_t iLow = 0;
    std::int64_t iHstClose = 0;
    // Carried into the quote, shown nowhere.
    std::uint64_t iExtValue = 0;

    void read(MsgPacket& packet);
};

// The full quote in prices. One object is shared by an instrument and its same-key twins.
struct AdvancedQuote {
    AdvancedQuote() = default;
    explicit AdvancedQuote(const std::optional<S_AdvancedQuote>& s_quote);

    // change = last - base and percent = change x 100 / |base|; both 0 while the last price,
    // the previous close or the base is 0.
    void updateRiseFall(double base);

    double fPrice = 0;
    double fBid = 0;
    double fAsk = 0;
    std::int64_t iVolume = 0;
    double fHigh = 0;
    double fOpen = 0;
    double fLow = 0;
    double fHstClose = 0;
    // The base taken from the added information; 0 when there is none.
    double fBase = 0;
    double fRiseFall = 0;
    double fPercent = 0;
    std::int64_t iExtValue = 1;
    // Set for domestic and foreign futures; owned with the added-information store.
    std::shared_ptr<BaseAddInfo> pAddInfo;
};

// The short quote: last price and previous close only.
struct mS_AdvancedQuoteShort {
    // Reads code key, a dropped uint32, last price and previous close, then updateRiseFall.
    void read(MsgPacket& packet);
    void updateRiseFall();

    std::string strCodeMarket;
    std::int64_t iCurPrice = 0;
    std::int64_t iHstClose = 0;
    double fCurPrice = 0;
    double fHstClose = 0;
    double fRiseFall = 0;
    double iRiseFallPercent = 0;
};

}  // namespace quillon
