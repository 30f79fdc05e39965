#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class MsgPacket;

// The chart periods; the position is the period index stored in layouts and sent on the wire.
enum class QuoteType {
    QuoteType_TICK,
    QuoteType_MINUTE,
    QuoteType_Item5MINUTES,
    QuoteType_Item30MINUTES,
    QuoteType_HOUR,
    QuoteType_DAILY,
    QuoteType_WEEKLY,
    QuoteType_MONTHLY,
    QuoteType_QUARTERLY,
    QuoteType_ANNUAL,
    QuoteType_2min,
    QuoteType_3min,
    QuoteType_4min,
    QuoteType_10min,
    QuoteType_15min,
    QuoteType_20min,
    QuoteType_2hour,
    QuoteType_3hour,
    QuoteType_4hour,
    QuoteType_6hour,
    QuoteType_8hour,
    QuoteType_12hour,
    QuoteType_timeShar1min,
    QuoteType_MAX,
};

// The period whose bars the server sends for a period: 1 minute, 5 minutes or 1 hour for the
// derived periods and the time-share, the period itself otherwise.
QuoteType baseQuoteType(QuoteType type);

// The bar on the wire and in history files: six int64, 48 bytes, high before open.
struct S_KLine {
    static constexpr int kWireBytes = 48;

    S_KLine() = default;
    explicit S_KLine(MsgPacket& msg);

    std::int64_t time = 0;
    std::int64_t high = 0;
    std::int64_t open = 0;
    std::int64_t low = 0;
    std::int64_t close = 0;
    std::int64_t volume = 0;
};

// One bar in memory: prices times 0.000001, never a negative volume.
struct KLine {
    KLine() = default;
    explicit KLine(const S_KLine& wire);

    std::int64_t iTime = 0;
    double fHight = 0;
    double fOpen = 0;
    double fLow = 0;
    double fClose = 0;
    std::int64_t volume = 0;
};

// The first bars of an instrument and base period, in the order received.
struct FirstKLine {
    std::string strCodeMarket;
    int iQuoteType = 0;
    std::vector<KLine> vtKLine;
};

// Which history bar files exist before or after a time, for the chart that asked.
struct HistoryFileResult {
    // Code key, chart index, direction, period, time, count and the names, from a message whose
    // opcode was read; a count of 0 or less means no names.
    void read(MsgPacket& packet);

    std::string strCodeMarket;
    int iChartIndex = 0;
    int iDirection = 0;
    int iQuoteType = 0;
    std::int64_t iTime = 0;
    int iCount = 0;
    std::vector<std::string> vtFileName;
};

// One K-line subscription entry: the code key and a base period index.
struct KLineQuoteItem {
    // Either way the period index is mapped to its base period; an index outside the periods
    // counts as 0.
    KLineQuoteItem(std::string codeMarket, int quoteType);
    // "code.market:index".
    explicit KLineQuoteItem(std::string_view text);

    std::string strCodeMarket;
    int iQuoteType = 0;
};

}  // namespace quillon
