#include "app/DataBase/kline/kline.h"

#include <algorithm>
#include <charconv>

#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

constexpr double kPriceScale = 0.000001;

}  // namespace

QuoteType baseQuoteType(QuoteType type) {
    switch (type) {
        case QuoteType::QuoteType_timeShar1min:
        case QuoteType::QuoteType_2min:
        case QuoteType::QuoteType_3min:
        case QuoteType::QuoteType_4min:
            return QuoteType::QuoteType_MINUTE;
        case QuoteType::QuoteType_10min:
        case QuoteType::QuoteType_15min:
        case QuoteType::QuoteType_20min:
            return QuoteType::QuoteType_Item5MINUTES;
        case QuoteType::QuoteType_2hour:
        case QuoteType::QuoteType_3hour:
        case QuoteType::QuoteType_4hour:
        case QuoteType::QuoteType_6hour:
        case QuoteType::QuoteType_8hour:
        case QuoteType::QuoteType_12hour:
            return QuoteType::QuoteType_HOUR;
        default:
            return type;
    }
}

S_KLine::S_KLine(MsgPacket& msg) {
    time = msg.readInt64();
    high = msg.readInt64();
    open = msg.readInt64();
    low = msg.readInt64();
    close = msg.readInt64();
    volume = msg.readInt64();
}

KLine::KLine(const S_KLine& wire)
    : iTime(wire.time),
      fHight(static_cast<double>(wire.high) * kPriceScale),
      fOpen(static_cast<double>(wire.open) * kPriceScale),
      fLow(static_cast<double>(wire.low) * kPriceScale),
      fClose(static_cast<double>(wire.close) * kPriceScale),
      volume(wire.volume < 0 ? 0 : wire.volume) {}

void HistoryFileResult::read(MsgPacket& packet) {
    strCodeMarket = packet.readString().toLatin1().toStdString();
    iChartIndex = static_cast<int>(packet.readUint16());
    iDirection = static_cast<int>(packet.readInt8());
    iQuoteType = static_cast<int>(packet.readUint8());
    iTime = packet.readUint64();
    iCount = static_cast<int>(packet.readInt8());
    vtFileName.clear();
    // A count beyond the body ends with the body: names are read while a length field remains
    // (a short read moves nothing, so the packet itself never runs out).
    const std::size_t body = static_cast<std::size_t>(packet.iContentLen().value_or(0));
    std::size_t consumed = 2 + 2 + strCodeMarket.size() + 2 + 1 + 1 + 8 + 1;
    for (int i = 0; i < iCount && consumed + 2 <= body; ++i) {
        vtFileName.push_back(packet.readString().toLatin1().toStdString());
        consumed += 2 + vtFileName.back().size();
    }
}

KLineQuoteItem::KLineQuoteItem(std::string codeMarket, int quoteType)
    : strCodeMarket(std::move(codeMarket)) {
    if (quoteType < 0 || quoteType > static_cast<int>(QuoteType::QuoteType_MAX)) quoteType = 0;
    iQuoteType = static_cast<int>(baseQuoteType(static_cast<QuoteType>(quoteType)));
}

KLineQuoteItem::KLineQuoteItem(std::string_view text) {
    const auto colon = text.find(':');
    strCodeMarket = std::string(text.substr(0, colon));
    int index = 0;
    if (colon != std::string_view::npos) {
        const auto digits = text.substr(colon + 1);
        std::from_chars(digits.data(), digits.data() + digits.size(), index);
    }
    if (index < 0 || index > static_cast<int>(QuoteType::QuoteType_MAX)) index = 0;
    iQuoteType = static_cast<int>(baseQuoteType(static_cast<QuoteType>(index)));
}

}  // namespace quillon
