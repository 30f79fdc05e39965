#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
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

// One row of the period table, by period index. Month, quarter and year are fixed minute counts
// (30, 120 and 365 days): drawing files are named by them.
struct QuoteTypeInfo {
    QuoteType type;
    std::string_view name;
    int minutes;
    QuoteType base;
    // The period menus' text; empty for the tick period.
    std::string_view title;
};

// The 23 periods, by index; QuoteType_MAX has no row.
const std::array<QuoteTypeInfo, 23>& quoteTypeTable();
// Index of a period, and the period of an index (none outside 0..23).
constexpr int quoteTypeIndex(QuoteType type) {
    return static_cast<int>(type);
}
bool isQuoteTypeIndex(int index);

// The period whose bars the server sends for a period: 1 minute, 5 minutes or 1 hour for the
// derived periods and the time-share, the period itself otherwise.
QuoteType baseQuoteType(QuoteType type);
// Merged on the client from base bars (the time-share shows its base bars as they are).
bool isDerivedQuoteType(QuoteType type);
// Length in minutes; 0 for QuoteType_MAX (no period).
int quoteTypeMinutes(QuoteType type);
// "QuoteType.QuoteType_HOUR".
std::string toString(QuoteType type);

// The bar on the wire and in history files: six int64, 48 bytes, high before open.
struct S_KLine {
    static constexpr int kWireBytes = 48;

    S_KLine() = default;
    explicit S_KLine(MsgPacket& msg);
    // The record at the start of `bytes` (at least kWireBytes long), little-endian. Inline,
    // as a file's decoding reads one per bar: the fields stay in registers.
    static S_KLine fromBytes(std::span<const std::uint8_t> bytes) {
        S_KLine bar;
        if (bytes.size() < static_cast<std::size_t>(kWireBytes)) return bar;
        const std::uint8_t* p = bytes.data();
        bar.time = readLe64(p);
        bar.high = readLe64(p + 8);
        bar.open = readLe64(p + 16);
        bar.low = readLe64(p + 24);
        bar.close = readLe64(p + 32);
        bar.volume = readLe64(p + 40);
        return bar;
    }
    void toBytes(std::span<std::uint8_t, kWireBytes> out) const;
    // An entry without a time or with a zero price (a short or damaged record reads so) carries
    // no bar: one such bar would stretch the price axis down to 0.
    bool carriesBar() const { return time > 0 && high != 0 && open != 0 && low != 0 && close != 0; }

    std::int64_t time = 0;
    std::int64_t high = 0;
    std::int64_t open = 0;
    std::int64_t low = 0;
    std::int64_t close = 0;
    std::int64_t volume = 0;

  private:
    static std::int64_t readLe64(const std::uint8_t* p) {
        std::uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p, sizeof v);
        } else {
            for (int i = 7; i >= 0; --i)
                v = v << 8 | p[i];
        }
        return static_cast<std::int64_t>(v);
    }
};

// One bar in memory: prices times 0.000001, never a negative volume.
struct KLine {
    static constexpr double kPriceScale = 0.000001;

    KLine() = default;
    explicit KLine(const S_KLine& wire)
        : iTime(wire.time),
          fHight(static_cast<double>(wire.high) * kPriceScale),
          fOpen(static_cast<double>(wire.open) * kPriceScale),
          fLow(static_cast<double>(wire.low) * kPriceScale),
          fClose(static_cast<double>(wire.close) * kPriceScale),
          volume(wire.volume < 0 ? 0 : wire.volume) {}

    void copy(const KLine& other) { *this = other; }
    // For logs: local date-time, then the four prices.
    std::string toString() const;

    std::int64_t iTime = 0;
    double fHight = 0;
    double fOpen = 0;
    double fLow = 0;
    double fClose = 0;
    std::int64_t volume = 0;
};

struct KLinePoint {
    double x = 0;
    double y = 0;
};

// The seven screen points of a displayed bar, read as vtPoint[i]. A bar keeps only what they
// are made of: its centre, its half width, four y values and whether the close is at the body's
// upper edge (else at its lower one). The half width and the y values are whole pixels, which a
// float holds exactly; a chart of many bars keeps a small record.
class KLineBarPoints {
  public:
    static constexpr int kCount = 7;

    KLinePoint operator[](std::size_t i) const {
        const double half = halfWidth_;
        return {i == 0 || i == 3   ? x_ - half
                : i == 1 || i == 2 ? x_ + half
                                   : x_,
                static_cast<double>(y_[yOf(i)])};
    }
    static constexpr std::size_t size() { return kCount; }
    void setX(double x, double halfWidth) {
        x_ = x;
        halfWidth_ = static_cast<float>(halfWidth);
    }
    void setY(double upper, double lower, double high, double low, bool closeAtUpper) {
        y_ = {static_cast<float>(upper), static_cast<float>(lower), static_cast<float>(high),
              static_cast<float>(low)};
        closeAtUpper_ = closeAtUpper;
    }

  private:
    // Which of upper, lower, high and low each point's y is; the close's is upper or lower.
    std::size_t yOf(std::size_t i) const {
        constexpr std::array<std::uint8_t, kCount> kYOf{0, 0, 1, 1, 2, 3, 0};
        return i == 6 && !closeAtUpper_ ? 1 : kYOf[i];
    }
    double x_ = 0;
    float halfWidth_ = 0;
    std::array<float, 4> y_{};
    bool closeAtUpper_ = false;
};

// One displayed bar of a chart. Its screen points live with it and are rewritten in place.
struct KLineNode {
    // 0 body upper-left, 1 body upper-right, 2 body lower-right, 3 body lower-left, 4 high,
    // 5 low, 6 close; "upper" is the higher price (smaller y).
    static constexpr int kPointCount = KLineBarPoints::kCount;
    // First bars and real-time bars carry no history file.
    static constexpr int kNoFileTag = -2;

    KLineNode() = default;
    explicit KLineNode(const KLine& bar, bool red = false) : iTime(bar.iTime), bRed(red) {
        updateData(bar);
    }

    void init(bool bResetTime = true);
    void updateData(const KLine& bar) {
        fOpen = bar.fOpen;
        fHight = bar.fHight;
        fLow = bar.fLow;
        fClose = bar.fClose;
        iVolume = bar.volume;
    }
    void updateDataByNode(const KLineNode& other);
    void updateTime(std::int64_t time, std::int64_t baseTime, std::int64_t baseVolume);
    // Change against the open; an open of 0 gives 0 percent.
    double fChange() const { return fClose - fOpen; }
    double fPercent() const { return fOpen == 0 ? 0 : fChange() / fOpen * 100; }
    // The rise flag after `previous` (the flag of the bar before); returns the new flag.
    bool updateColor(bool previous) {
        if (fOpen == fHight && fOpen == fLow && fOpen == fClose)
            bRed = previous;
        else
            bRed = fOpen < fClose;
        return bRed;
    }
    void setPosX(double x, double halfWidth);
    void setPosY(double scaleY, double marginY, double minValue, double height);

    int iIndex = 0;
    int iFileTag = kNoFileTag;
    std::int64_t iTime = 0;
    double fOpen = 0;
    double fHight = 0;
    double fLow = 0;
    double fClose = 0;
    std::int64_t iVolume = 0;
    std::int64_t iBaseTime = 0;
    std::int64_t iBaseVolume = 0;
    // The flags after the points fill the points' tail padding: 8 bytes less a bar.
    [[no_unique_address]] KLineBarPoints vtPoint;
    bool bSessionStart = false;
    bool bRed = false;
    bool isHollow = false;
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
