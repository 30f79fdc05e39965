/*
 * Checks the bar records from the wire to the screen: a 48-byte record is decoded into integers,
 * scaled into a bar with decimal prices, and wrapped in a node that derives change, colour and
 * seven layout points. The node tests share one vertical mapping, y(p) = floor(200 - ((p - 8) * 10
 * + 5)), so their pixel values can be compared with each other. The last tests cover the period
 * table and the subscription text, which both rest on a period's position in that table.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// time 1700000000, high 123.5, open 120.25, low 119, close 123.456789, volume -5.
const Bytes kBar = {
    0x00, 0xF1, 0x53, 0x65, 0x00, 0x00, 0x00, 0x00,  // 1700000000
    0xE0, 0x75, 0x5C, 0x07, 0x00, 0x00, 0x00, 0x00,  // 123500000
    0x90, 0xDE, 0x2A, 0x07, 0x00, 0x00, 0x00, 0x00,  // 120250000
    0xC0, 0xCB, 0x17, 0x07, 0x00, 0x00, 0x00, 0x00,  // 119000000
    0x15, 0xCD, 0x5B, 0x07, 0x00, 0x00, 0x00, 0x00,  // 123456789
    0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // -5
};

// Six fields of 8 bytes make the 48 bytes. High, open and low hold different values, so swapping
// two of them in the reader shows up at once. The raw record keeps the sign of the volume; it is
// dropped only when a bar is made from it.
TEST(KLineRecord, WireBarIsSixLittleEndianInt64HighBeforeOpen) {
    ASSERT_EQ(kBar.size(), static_cast<std::size_t>(S_KLine::kWireBytes));
    const S_KLine bar = S_KLine::fromBytes(kBar);
    EXPECT_EQ(bar.time, 1700000000);
    EXPECT_EQ(bar.high, 123500000);
    EXPECT_EQ(bar.open, 120250000);
    EXPECT_EQ(bar.low, 119000000);
    EXPECT_EQ(bar.close, 123456789);
    EXPECT_EQ(bar.volume, -5);

    // Writing must give back the same bytes, which also catches a reader and a writer that
    // disagree on the field order.
    std::array<std::uint8_t, S_KLine::kWireBytes> out{};
    bar.toBytes(out);
    EXPECT_EQ(Bytes(out.begin(), out.end()), kBar);

    // The packet constructor is a second way to read the same layout and must agree with
    // fromBytes.
    MsgPacket packet;
    packet.initWithByteData(kBar);
    const S_KLine read(packet);
    EXPECT_EQ(read.high, bar.high);
    EXPECT_EQ(read.volume, bar.volume);
}

// Prices on the wire are millionths, so 123456789 becomes 123.456789. The volume of -5 becomes 0.
TEST(KLineRecord, BarScalesPricesAndNeverKeepsANegativeVolume) {
    const KLine bar{S_KLine::fromBytes(kBar)};
    EXPECT_EQ(bar.iTime, 1700000000);
    EXPECT_DOUBLE_EQ(bar.fClose, 123.456789);
    EXPECT_DOUBLE_EQ(bar.fHight, 123.5);
    EXPECT_DOUBLE_EQ(bar.fOpen, 120.25);
    EXPECT_EQ(bar.volume, 0);

    const S_KLine empty;
    EXPECT_EQ(empty.time + empty.high + empty.open + empty.low + empty.close + empty.volume, 0);
    // A short buffer gives the empty bar rather than a read past it.
    EXPECT_EQ(S_KLine::fromBytes(std::span(kBar).first(47)).time, 0);
}

// Fixes time at 60 and volume at 1, which the layout and colour tests do not depend on. The
// arguments run open, high, low, close, unlike the wire order.
KLine bar(double open, double high, double low, double close) {
    return kline_test::bar(60, open, high, low, close, 1);
}

// The percentage is the change divided by the open: (5 - 4) / 4 gives 25. With an open of 0 the
// change is still 2, but the percentage must be 0 instead of a division by zero.
TEST(KLineNodeRecord, AnOpenOfZeroStaysAndGivesNoPercentage) {
    const KLineNode node(bar(0, 2, 0, 2));
    EXPECT_DOUBLE_EQ(node.fChange(), 2);
    EXPECT_DOUBLE_EQ(node.fOpen, 0);
    EXPECT_DOUBLE_EQ(node.fPercent(), 0);

    const KLineNode rising(bar(4, 6, 4, 5));
    EXPECT_DOUBLE_EQ(rising.fChange(), 1);
    EXPECT_DOUBLE_EQ(rising.fPercent(), 25);
    EXPECT_EQ(rising.iFileTag, KLineNode::kNoFileTag);
    EXPECT_EQ(rising.iTime, 60);
}

// The previous bar's flag counts only when all four prices are equal. As soon as the high differs,
// an open equal to the close means not rising, even after a rising bar. In the other cases the
// flag passed in is the opposite of the result, so it cannot be what decided it.
TEST(KLineNodeRecord, RiseFlagFollowsOpenAndCloseOrThePreviousBarWhenFlat) {
    struct Case {
        KLine bar;
        bool previous;
        bool red;
    };
    const Case cases[] = {
        {bar(5, 5, 5, 5), true, true},  // flat keeps the flag passed in
        {bar(5, 5, 5, 5), false, false},
        {bar(5, 6, 5, 5), true, false},  // open = close, high differs: not rising
        {bar(5, 7, 4, 6), false, true},
        {bar(6, 7, 4, 5), true, false},
    };
    for (const Case& c : cases) {
        KLineNode node(c.bar);
        EXPECT_EQ(node.updateColor(c.previous), c.red) << c.bar.fOpen << "/" << c.bar.fClose;
        EXPECT_EQ(node.bRed, c.red);
    }
}

// Points 0 to 3 are the body's corners, clockwise from the upper left; 4 and 5 are the wick's ends
// at high and low, and 6 is the close on the centre line. With a centre of 100 and a half width of
// 3 the body spans 97 to 103.
TEST(KLineNodeRecord, LayoutPlacesBodyAndWickWithAtLeastOnePixelEach) {
    KLineNode rising(bar(10, 14, 9, 12));
    rising.setPosX(100, 3);
    EXPECT_DOUBLE_EQ(rising.vtPoint[0].x, 97);
    EXPECT_DOUBLE_EQ(rising.vtPoint[2].x, 103);
    EXPECT_DOUBLE_EQ(rising.vtPoint[6].x, 100);
    // y(p) = floor(200 - ((p - 8) * 10 + 5))
    rising.setPosY(10, 5, 8, 200);
    EXPECT_DOUBLE_EQ(rising.vtPoint[0].y, 155);  // close 12
    EXPECT_DOUBLE_EQ(rising.vtPoint[2].y, 175);  // open 10
    EXPECT_DOUBLE_EQ(rising.vtPoint[4].y, 135);  // high 14
    EXPECT_DOUBLE_EQ(rising.vtPoint[5].y, 185);  // low 9

    // Each price maps to 175, which would leave a body without height. The lower edge is moved
    // down to 176, and the wick's upper point with it.
    KLineNode flat(bar(10, 10, 10, 10));
    flat.setPosY(10, 5, 8, 200);
    EXPECT_DOUBLE_EQ(flat.vtPoint[0].y, 175);
    EXPECT_DOUBLE_EQ(flat.vtPoint[2].y, 176);
    EXPECT_DOUBLE_EQ(flat.vtPoint[3].y, 176);
    EXPECT_DOUBLE_EQ(flat.vtPoint[4].y, 176);
}

TEST(KLineNodeRecord, AllSevenPointsReadBackAsPlacedForAFallingBar) {
    KLineNode falling(bar(12, 14, 9, 10));
    // A centre between pixels keeps its fraction; the half width is whole.
    falling.setPosX(1234.375, 4);
    falling.setPosY(10, 5, 8, 200);
    const KLinePoint expected[KLineNode::kPointCount] = {
        {1230.375, 155}, {1238.375, 155}, {1238.375, 175}, {1230.375, 175},
        {1234.375, 135}, {1234.375, 185}, {1234.375, 175}};
    for (int i = 0; i < KLineNode::kPointCount; ++i) {
        EXPECT_EQ(falling.vtPoint[i].x, expected[i].x) << i;
        EXPECT_EQ(falling.vtPoint[i].y, expected[i].y) << i;
    }
    // A bar without a price places off the axis without a crash.
    KLineNode empty(bar(std::nan(""), std::nan(""), std::nan(""), std::nan("")));
    empty.setPosY(10, 5, 8, 200);
    EXPECT_TRUE(std::isnan(empty.vtPoint[6].y));
}

// The close point is y(close) whatever the body: at the upper edge of a rising body, at the
// lower edge of a falling one, and at the upper edge of a flat one moved down a pixel.
TEST(KLineNodeRecord, TheClosePointIsTheClosesPixelForEveryBody) {
    struct Case {
        const char* what;
        double open, close;
        double closeY, upperY, lowerY;
    };
    // y(p) = floor(200 - ((p - 8) * 10 + 5))
    const Case cases[] = {
        {"rising", 10, 12, 155, 155, 175},
        {"falling", 12, 10, 175, 155, 175},
        {"rising within one pixel", 9.95, 10, 175, 175, 176},
        {"falling within one pixel", 10, 9.95, 175, 175, 176},
        {"open equal to close", 11, 11, 165, 165, 166},
    };
    // For the case 9.95 to 10, y(9.95) is floor(175.5) = 175, the same pixel as y(10). The body is
    // then widened to 176 at its lower edge, while the close point must stay at 175, also for the
    // falling bar whose close is otherwise that lower edge.
    for (const Case& c : cases) {
        KLineNode node(bar(c.open, 14, 9, c.close));
        node.setPosY(10, 5, 8, 200);
        EXPECT_EQ(node.vtPoint[6].y, c.closeY) << c.what;
        EXPECT_EQ(node.vtPoint[0].y, c.upperY) << c.what;
        EXPECT_EQ(node.vtPoint[1].y, c.upperY) << c.what;
        EXPECT_EQ(node.vtPoint[2].y, c.lowerY) << c.what;
        EXPECT_EQ(node.vtPoint[3].y, c.lowerY) << c.what;
    }
}

// The flags share the points' last word: placing the points, or taking another bar's, leaves
// them as they were.
TEST(KLineNodeRecord, PlacingThePointsLeavesTheFlags) {
    // The bar falls but is built with the flag set, and updateColor is not called, so bRed is true
    // only as long as nothing overwrites it.
    KLineNode node(bar(12, 14, 9, 10), true);
    node.bSessionStart = true;
    node.isHollow = true;
    node.setPosX(100, 3);
    node.setPosY(10, 5, 8, 200);
    KLineNode other(bar(10, 14, 9, 12));
    other.setPosX(50, 2);
    other.setPosY(10, 5, 8, 200);
    // Copies from a node whose flags are clear to one whose flags are set. The points must arrive
    // (close 12 at 155, left edge 50 - 2 = 48) and the flags must not.
    node.vtPoint = other.vtPoint;
    EXPECT_TRUE(node.bRed);
    EXPECT_TRUE(node.bSessionStart);
    EXPECT_TRUE(node.isHollow);
    EXPECT_EQ(node.vtPoint[6].y, 155);
    EXPECT_EQ(node.vtPoint[0].x, 48);

    // The opposite direction: copying from a node with all flags set must not set any here.
    other.bRed = other.bSessionStart = other.isHollow = false;
    other.vtPoint = node.vtPoint;
    EXPECT_FALSE(other.bRed || other.bSessionStart || other.isHollow);
}

// Change and percentage follow the current close without a further call, so a merge only has to
// write fClose: 6 - 4 gives 2, and 2 / 4 gives 50.
TEST(KLineNodeRecord, ChangeAndPercentFollowACloseMergedIn) {
    KLineNode node(bar(4, 6, 4, 5));
    node.fClose = 6;
    EXPECT_DOUBLE_EQ(node.fChange(), 2);
    EXPECT_DOUBLE_EQ(node.fPercent(), 50);
    node.init(false);
    EXPECT_DOUBLE_EQ(node.fPercent(), 0);
}

TEST(QuoteTypeTable, HoldsTheTwentyThreePeriodsWithMinutesAndBases) {
    EXPECT_EQ(KLineParse::TimeValue.size(), 23u);
    struct Row {
        QuoteType type;
        int minutes;
        QuoteType base;
        bool derived;
    };
    using Q = QuoteType;
    // A derived period is built from the bars of a smaller base, such as 20 minutes from 5-minute
    // bars. timeShar1min has another period as its base and still is not derived, so a base that
    // differs from the type is not a sufficient test for it.
    const Row rows[] = {
        {Q::QuoteType_TICK, 0, Q::QuoteType_TICK, false},
        {Q::QuoteType_MINUTE, 1, Q::QuoteType_MINUTE, false},
        {Q::QuoteType_DAILY, 1440, Q::QuoteType_DAILY, false},
        {Q::QuoteType_MONTHLY, 43200, Q::QuoteType_MONTHLY, false},
        {Q::QuoteType_QUARTERLY, 172800, Q::QuoteType_QUARTERLY, false},
        {Q::QuoteType_ANNUAL, 525600, Q::QuoteType_ANNUAL, false},
        {Q::QuoteType_4min, 4, Q::QuoteType_MINUTE, true},
        {Q::QuoteType_20min, 20, Q::QuoteType_Item5MINUTES, true},
        {Q::QuoteType_12hour, 720, Q::QuoteType_HOUR, true},
        {Q::QuoteType_timeShar1min, 1, Q::QuoteType_MINUTE, false},
        {Q::QuoteType_MAX, 0, Q::QuoteType_MAX, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(quoteTypeMinutes(r.type), r.minutes) << toString(r.type);
        EXPECT_EQ(baseQuoteType(r.type), r.base) << toString(r.type);
        EXPECT_EQ(isDerivedQuoteType(r.type), r.derived) << toString(r.type);
    }
    // An entry's position must equal its index. Stored charts keep the period as this number, so
    // moving an entry would open them with another period.
    for (std::size_t i = 0; i < quoteTypeTable().size(); ++i) {
        EXPECT_EQ(quoteTypeIndex(quoteTypeTable()[i].type), static_cast<int>(i));
        EXPECT_EQ(KLineParse::TimeValue[i], quoteTypeTable()[i].minutes);
    }
    EXPECT_EQ(toString(Q::QuoteType_HOUR), "QuoteType.QuoteType_HOUR");
    EXPECT_EQ(quoteTypeTable()[22].title, "分时");
}

// The number after the colon is a period's index, and the item keeps the index of its base: 13
// becomes 2, while 5 is its own base. 99 lies past the table's 23 entries and gives 0. The part
// before the colon stays as the code and market.
TEST(KLineQuoteItemRecord, ASubscriptionTextNamesTheBasePeriod) {
    const std::pair<const char*, int> cases[] = {
        {"X.SHF:13", 2}, {"X.SHF:22", 1}, {"A.B:21", 4}, {"A.B:5", 5}, {"A.B:99", 0}};
    for (const auto& [text, base] : cases) {
        const KLineQuoteItem item{std::string_view(text)};
        EXPECT_EQ(item.iQuoteType, base) << text;
    }
    EXPECT_EQ(KLineQuoteItem{std::string_view("X.SHF:13")}.strCodeMarket, "X.SHF");
}

}  // namespace
}  // namespace quillon
