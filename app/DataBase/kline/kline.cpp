/*
 * Turns bars and history file lists from wire data into values, answers questions about chart
 * periods and works out where a bar sits on screen. Period lookups go through one table indexed by
 * the period number, and subscription entries use it to reduce a period to the one the server
 * sends. A displayed bar takes its prices first and its screen points afterwards, since the
 * vertical points are computed from the prices the node holds at that moment.
 */
#include "app/DataBase/kline/kline.h"

#include <fmt/format.h>
#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

using Q = QuoteType;
// Rows must stay in enum order: lookups index by period number and never compare the type column.
// A row out of place would give its neighbour's length and base.
constexpr std::array<QuoteTypeInfo, 23> kTable = {{
    {Q::QuoteType_TICK, "QuoteType_TICK", 0, Q::QuoteType_TICK, ""},
    {Q::QuoteType_MINUTE, "QuoteType_MINUTE", 1, Q::QuoteType_MINUTE, "1分"},
    {Q::QuoteType_Item5MINUTES, "QuoteType_Item5MINUTES", 5, Q::QuoteType_Item5MINUTES, "5分"},
    {Q::QuoteType_Item30MINUTES, "QuoteType_Item30MINUTES", 30, Q::QuoteType_Item30MINUTES, "30分"},
    {Q::QuoteType_HOUR, "QuoteType_HOUR", 60, Q::QuoteType_HOUR, "1时"},
    {Q::QuoteType_DAILY, "QuoteType_DAILY", 1440, Q::QuoteType_DAILY, "日K"},
    {Q::QuoteType_WEEKLY, "QuoteType_WEEKLY", 10080, Q::QuoteType_WEEKLY, "周K"},
    {Q::QuoteType_MONTHLY, "QuoteType_MONTHLY", 43200, Q::QuoteType_MONTHLY, "月K"},
    {Q::QuoteType_QUARTERLY, "QuoteType_QUARTERLY", 172800, Q::QuoteType_QUARTERLY, "季K"},
    {Q::QuoteType_ANNUAL, "QuoteType_ANNUAL", 525600, Q::QuoteType_ANNUAL, "年K"},
    {Q::QuoteType_2min, "QuoteType_2min", 2, Q::QuoteType_MINUTE, "2分"},
    {Q::QuoteType_3min, "QuoteType_3min", 3, Q::QuoteType_MINUTE, "3分"},
    {Q::QuoteType_4min, "QuoteType_4min", 4, Q::QuoteType_MINUTE, "4分"},
    {Q::QuoteType_10min, "QuoteType_10min", 10, Q::QuoteType_Item5MINUTES, "10分"},
    {Q::QuoteType_15min, "QuoteType_15min", 15, Q::QuoteType_Item5MINUTES, "15分"},
    {Q::QuoteType_20min, "QuoteType_20min", 20, Q::QuoteType_Item5MINUTES, "20分"},
    {Q::QuoteType_2hour, "QuoteType_2hour", 120, Q::QuoteType_HOUR, "2时"},
    {Q::QuoteType_3hour, "QuoteType_3hour", 180, Q::QuoteType_HOUR, "3时"},
    {Q::QuoteType_4hour, "QuoteType_4hour", 240, Q::QuoteType_HOUR, "4时"},
    {Q::QuoteType_6hour, "QuoteType_6hour", 360, Q::QuoteType_HOUR, "6时"},
    {Q::QuoteType_8hour, "QuoteType_8hour", 480, Q::QuoteType_HOUR, "8时"},
    {Q::QuoteType_12hour, "QuoteType_12hour", 720, Q::QuoteType_HOUR, "12时"},
    {Q::QuoteType_timeShar1min, "QuoteType_timeShar1min", 1, Q::QuoteType_MINUTE, "分时"},
}};

// Shifts the value out lowest byte first, so the result is the same on a host of either byte
// order. Negative values keep their two's complement bits: -2 becomes FE followed by seven FF.
void writeLe64(std::uint8_t* p, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

const std::array<QuoteTypeInfo, 23>& quoteTypeTable() {
    return kTable;
}

// Accepts 23, QuoteType_MAX, although it has no table row; passing this test alone does not make
// an index fit for kTable.
bool isQuoteTypeIndex(int index) {
    return index >= 0 && index <= quoteTypeIndex(QuoteType::QuoteType_MAX);
}

// A value without a row comes back unchanged, so QuoteType_MAX is its own base and does not count
// as derived.
QuoteType baseQuoteType(QuoteType type) {
    const int index = quoteTypeIndex(type);
    return index >= 0 && index < static_cast<int>(kTable.size()) ? kTable[index].base : type;
}

// The time-share needs its own test: its row names the 1-minute period as base, so the comparison
// alone would call it derived.
bool isDerivedQuoteType(QuoteType type) {
    return type != QuoteType::QuoteType_timeShar1min && baseQuoteType(type) != type;
}

int quoteTypeMinutes(QuoteType type) {
    const int index = quoteTypeIndex(type);
    return index >= 0 && index < static_cast<int>(kTable.size()) ? kTable[index].minutes : 0;
}

std::string toString(QuoteType type) {
    const int index = quoteTypeIndex(type);
    const std::string_view name = index >= 0 && index < static_cast<int>(kTable.size())
                                      ? kTable[index].name
                                      : std::string_view("QuoteType_MAX");
    return fmt::format("QuoteType.{}", name);
}

// The read order is the record layout, high before open, and must match toBytes and fromBytes; a
// swap would still read cleanly but exchange prices.
S_KLine::S_KLine(MsgPacket& msg) {
    time = msg.readInt64();
    high = msg.readInt64();
    open = msg.readInt64();
    low = msg.readInt64();
    close = msg.readInt64();
    volume = msg.readInt64();
}

void S_KLine::toBytes(std::span<std::uint8_t, kWireBytes> out) const {
    std::uint8_t* p = out.data();
    writeLe64(p, time);
    writeLe64(p + 8, high);
    writeLe64(p + 16, open);
    writeLe64(p + 24, low);
    writeLe64(p + 32, close);
    writeLe64(p + 40, volume);
}

std::string KLine::toString() const {
    const QString when = QDateTime::fromSecsSinceEpoch(iTime).toString("yyyy-MM-dd HH:mm:ss");
    return fmt::format("{}: fHight:{}, fOpen:{}, fLow:{}, fClose: {}", when.toStdString(), fHight,
                       fOpen, fLow, fClose);
}

// Every loaded bar is one of these: memory per bar is mostly its size.
static_assert(sizeof(KLineNode) <= 104);

// The rise flag, the other flags and the screen points survive either form of reset; with false,
// the index, file tag and time do too.
void KLineNode::init(bool bResetTime) {
    fOpen = fHight = fLow = fClose = 0;
    iVolume = 0;
    iBaseTime = 0;
    iBaseVolume = 0;
    if (bResetTime) {
        iIndex = 0;
        iFileTag = kNoFileTag;
        iTime = 0;
    }
}

// Time, index, base values and screen points stay this node's own, so setPosY has to run again
// before the points show the new prices.
void KLineNode::updateDataByNode(const KLineNode& other) {
    fOpen = other.fOpen;
    fHight = other.fHight;
    fLow = other.fLow;
    fClose = other.fClose;
    iVolume = other.iVolume;
    bRed = other.bRed;
}

// Also overwrites iVolume, so a volume set earlier by updateData is lost.
void KLineNode::updateTime(std::int64_t time, std::int64_t baseTime, std::int64_t baseVolume) {
    iTime = time;
    iBaseTime = baseTime;
    iBaseVolume = baseVolume;
    iVolume = baseVolume;
}

void KLineNode::setPosX(double x, double halfWidth) {
    vtPoint.setX(x, halfWidth);
}

void KLineNode::setPosY(double scaleY, double marginY, double minValue, double height) {
    const auto y = [&](double price) {
        // Screen y grows downwards. With height 400, minimum 100, scale 10 and margin 20, price
        // 110 lands at 280 and 112 at 260. Rounding down gives the whole pixels that the points
        // store as floats.
        return std::floor(height - ((price - minValue) * scaleY + marginY));
    };
    const double yOpen = y(fOpen);
    const double yClose = y(fClose);
    const bool rising = fClose >= fOpen;
    const double upper = rising ? yClose : yOpen;
    double lower = rising ? yOpen : yClose;
    double high = y(fHight);
    const double low = y(fLow);
    // A flat body is moved down a pixel; the close stays where it was, at the upper edge.
    const bool flat = std::abs(upper - lower) < 1;
    if (flat) lower = upper + 1;
    // A high and low on one pixel still get a line one pixel long: both at 280 give 280 to 281,
    // the same span as a flat body there.
    if (std::abs(high - low) < 1) high = low + 1;
    vtPoint.setY(upper, lower, high, low, rising || flat);
}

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
    // Bytes used so far: opcode, the code's length field and text, chart index, direction, period,
    // time and count. An 11-character code gives 28.
    std::size_t consumed = 2 + 2 + strCodeMarket.size() + 2 + 1 + 1 + 8 + 1;
    // Fewer names than iCount may result, so the vector's size is the number to go by. Without a
    // content length the body counts as 0 and no name is read.
    for (int i = 0; i < iCount && consumed + 2 <= body; ++i) {
        vtFileName.push_back(packet.readString().toLatin1().toStdString());
        consumed += 2 + vtFileName.back().size();
    }
}

KLineQuoteItem::KLineQuoteItem(std::string codeMarket, int quoteType)
    : strCodeMarket(std::move(codeMarket)) {
    if (!isQuoteTypeIndex(quoteType)) quoteType = 0;
    // Period 14, 15 minutes, is stored as 2, its 5-minute base.
    iQuoteType = static_cast<int>(baseQuoteType(static_cast<QuoteType>(quoteType)));
}

KLineQuoteItem::KLineQuoteItem(std::string_view text) {
    const auto colon = text.find(':');
    strCodeMarket = std::string(text.substr(0, colon));
    int index = 0;
    if (colon != std::string_view::npos) {
        const auto digits = text.substr(colon + 1);
        // A failed parse leaves index at 0, so missing or overflowing digits select period 0.
        // "A.B:16" gives code "A.B" and period 4, the hourly base of 2 hours.
        std::from_chars(digits.data(), digits.data() + digits.size(), index);
    }
    if (!isQuoteTypeIndex(index)) index = 0;
    iQuoteType = static_cast<int>(baseQuoteType(static_cast<QuoteType>(index)));
}

}  // namespace quillon
