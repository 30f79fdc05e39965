/*
 * Turns quotes from their integer wire form into prices and works out the change from them. A full
 * quote is read into S_AdvancedQuote and then converted by the AdvancedQuote constructor, while
 * the short quote keeps both forms in one object. Each change is derived from the converted
 * prices, so it is computed after them.
 */
#include "app/DataBase/quotes/advanced_quote.h"

#include <cmath>

#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

constexpr double kPriceScale = 0.000001;

}  // namespace

AddedInfo addedInfoFromWire(std::int64_t value) {
    // The range is checked before the cast, so a value such as 5 becomes the null kind and not an
    // enum value without a name.
    if (value < 0 || value > 4) return AddedInfo::eAddedInfo_null;
    return static_cast<AddedInfo>(value);
}

std::string toString(AddedInfo kind) {
    switch (kind) {
        case AddedInfo::eAddedInfo_null:
            return "AddedInfo.eAddedInfo_null";
        case AddedInfo::eAddedInfo_sz_sh:
            return "AddedInfo.eAddedInfo_sz_sh";
        case AddedInfo::eAddedInfo_icbcMetal:
            return "AddedInfo.eAddedInfo_icbcMetal";
        case AddedInfo::eAddedInfo_h5futures:
            return "AddedInfo.eAddedInfo_h5futures";
        case AddedInfo::eAddedInfo_intfutures:
            return "AddedInfo.eAddedInfo_intfutures";
    }
    // Reached only by a value that is no enumerator, for example one made by a cast.
    return "AddedInfo.eAddedInfo_null";
}

void S_AdvancedQuote::read(MsgPacket& packet) {
    iCurPrice = packet.readInt64();
    iBidPrice = packet.readInt64();
    iAskPrice = packet.readInt64();
    iVolume = packet.readInt64();
    iHigh = packet.readInt64();
    iOpen = packet.readInt64();
    iLow = packet.readInt64();
    iHstClose = packet.readInt64();
    iExtValue = static_cast<std::uint64_t>(packet.readUint64());
}

AdvancedQuote::AdvancedQuote(const std::optional<S_AdvancedQuote>& s_quote) {
    // Without a wire quote every field keeps its default, so iExtValue stays 1 and the prices 0.
    if (!s_quote) return;
    fPrice = static_cast<double>(s_quote->iCurPrice) * kPriceScale;
    fBid = static_cast<double>(s_quote->iBidPrice) * kPriceScale;
    fAsk = static_cast<double>(s_quote->iAskPrice) * kPriceScale;
    iVolume = s_quote->iVolume < 0 ? 0 : s_quote->iVolume;
    fHigh = static_cast<double>(s_quote->iHigh) * kPriceScale;
    fOpen = static_cast<double>(s_quote->iOpen) * kPriceScale;
    fLow = static_cast<double>(s_quote->iLow) * kPriceScale;
    fHstClose = static_cast<double>(s_quote->iHstClose) * kPriceScale;
    iExtValue = static_cast<std::int64_t>(s_quote->iExtValue);
    // Comes last because it reads fPrice and fHstClose; the previous close serves as the base
    // here.
    updateRiseFall(fHstClose);
}

void AdvancedQuote::updateRiseFall(double base) {
    // Without a base there is no change: the last price itself is not a change.
    if (fPrice == 0 || fHstClose == 0 || base == 0) {
        fRiseFall = 0;
        fPercent = 0;
        return;
    }
    fRiseFall = fPrice - base;
    // Dividing by the absolute base keeps the percent's sign equal to the change's: from -50 to
    // -40 is a change of 10 and 20 percent.
    fPercent = fRiseFall * 100 / std::fabs(base);
}

void mS_AdvancedQuoteShort::read(MsgPacket& packet) {
    strCodeMarket = packet.readLatin1String();
    packet.readUint32();
    iCurPrice = packet.readInt64();
    iHstClose = packet.readInt64();
    updateRiseFall();
}

void mS_AdvancedQuoteShort::updateRiseFall() {
    fCurPrice = static_cast<double>(iCurPrice) * kPriceScale;
    fHstClose = static_cast<double>(iHstClose) * kPriceScale;
    // The zero test uses the wire integers, and it also keeps the division below from having a
    // zero divisor.
    if (iCurPrice == 0 || iHstClose == 0) {
        fRiseFall = 0;
        iRiseFallPercent = 0;
        return;
    }
    fRiseFall = fCurPrice - fHstClose;
    iRiseFallPercent = fRiseFall * 100 / std::fabs(fHstClose);
}

}  // namespace quillon
