// The added-information records read from byte fixtures, and the full quote's change under each
// change base as it reaches the instrument through the window's message handler.
#include <cmath>

#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/quotes/quote_test_support.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::quotes_test {
namespace {

// Written behind a record and read back after it: getting this value proves that the record
// consumed exactly its own slots, neither one too few nor one too many.
constexpr std::uint64_t kSentinel = 0x5A5A5A5A5A5A5A5Aull;

// n little-endian 64-bit slots holding 1, 2, 3, ... followed by a sentinel slot.
Bytes slots(int n, bool sentinel = true) {
    BodyWriter w;
    // Each slot holds its own position counted from 1, so a field's value tells directly which
    // slot it was read from.
    for (int i = 1; i <= n; ++i)
        w.u64(static_cast<std::uint64_t>(i));
    if (sentinel) w.u64(kSentinel);
    return w.take();
}

MsgPacket reader(const Bytes& bytes) {
    MsgPacket packet;
    packet.initWithByteData(bytes);
    return packet;
}

// The second argument is a count, not an end: range(6, 5) is 6, 7, 8, 9, 10.
std::vector<std::int64_t> range(std::int64_t first, std::int64_t n) {
    std::vector<std::int64_t> values;
    for (std::int64_t i = 0; i < n; ++i)
        values.push_back(first + i);
    return values;
}

TEST(AddedInfoRecords, WireSizes) {
    // The sizes are eight bytes per value, dropped values included: 20 values make 160, 50 make
    // 400, 35 make 280 and 6 make 48.
    EXPECT_EQ(SH_SZ_AddInfo::kWireBytes, 160);
    EXPECT_EQ(IcbcMetalAddInfo::kWireBytes, 400);
    EXPECT_EQ(H5AddedInfo::kWireBytes, 280);
    EXPECT_EQ(InternationalFutures::kWireBytes, 48);
}

TEST(AddedInfoRecords, ForeignFuturesFromLiteralBytes) {
    // The bytes are written out by hand so that byte order and sign are checked without
    // BodyWriter. The value 256 has its one set bit in the second byte, 2^56 + 6 uses both ends of
    // the slot, and eight 0xFF bytes must come out as -1.
    const Bytes bytes = {
        0x40, 0x42, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00,  // iPreSettle 1,000,000
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // iLimitUp 2
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // iLimitDown -1
        0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // iAvgPrice
        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // iPosition 256
        0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,  // iVolume 2^56 + 6
        0x07,                                            // the next field
    };
    MsgPacket packet = reader(bytes);
    const InternationalFutures info(packet);
    EXPECT_EQ(info.iPreSettle, 1'000'000);
    EXPECT_EQ(info.iLimitUp, 2);
    EXPECT_EQ(info.iLimitDown, -1);
    EXPECT_EQ(info.iAvgPrice, 4);
    EXPECT_EQ(info.iPosition, 256);
    EXPECT_EQ(info.iVolume, (std::int64_t{1} << 56) + 6);
    // This record carries no depth, so its price lists stay empty instead of being filled with
    // zeros.
    EXPECT_TRUE(info.vtBidPrice.empty() && info.vtAskPrice.empty());
    // Reading 7 here shows that the record stopped after its 48 bytes.
    EXPECT_EQ(packet.readUint8(), 7);
}

TEST(AddedInfoRecords, StockExchangeLevels) {
    MsgPacket packet = reader(slots(20));
    const SH_SZ_AddInfo info(packet);
    // Five levels per list, with both bid lists before both ask lists. The domestic futures record
    // has them the other way round.
    EXPECT_EQ(info.vtBidPrice, range(1, 5));
    EXPECT_EQ(info.vtBidVolume, range(6, 5));
    EXPECT_EQ(info.vtAskPrice, range(11, 5));
    EXPECT_EQ(info.vtAskVolume, range(16, 5));
    EXPECT_EQ(static_cast<std::uint64_t>(packet.readUint64()), kSentinel);
}

TEST(AddedInfoRecords, BankMetalSkipsItsDroppedValues) {
    MsgPacket packet = reader(slots(50));
    const IcbcMetalAddInfo info(packet);
    // Dropped slots still have to be read past. If slot 2 were not, the bid prices would start at
    // 2 and every later field would be one slot off.
    EXPECT_EQ(info.iPreSettle, 1);  // slot 2 is dropped
    EXPECT_EQ(info.vtBidPrice, range(3, 10));
    EXPECT_EQ(info.vtBidVolume, range(13, 10));
    EXPECT_EQ(info.vtAskPrice, range(23, 10));
    EXPECT_EQ(info.vtAskVolume, range(33, 10));
    EXPECT_EQ(info.iVolume, 43);
    EXPECT_EQ(info.iLimitUp, 44);
    EXPECT_EQ(info.iLimitDown, 45);
    EXPECT_EQ(info.iPosition, 46);  // slots 47 and 48 are dropped
    EXPECT_EQ(info.iTurnover, 49);
    EXPECT_EQ(info.iAvgPrice, 50);
    EXPECT_EQ(static_cast<std::uint64_t>(packet.readUint64()), kSentinel);
}

TEST(AddedInfoRecords, DomesticFuturesAsksFirstAndScaledDoubles) {
    // The record is 35 values long: nine single values, twenty for the depth, then six more. The
    // depth runs from 10 to 29 so that the slot numbers carry on.
    BodyWriter w;
    for (int i = 1; i <= 9; ++i)
        w.i64(i);
    for (int i = 10; i <= 29; ++i)
        w.u64(static_cast<std::uint64_t>(i));
    // Turnover, settlement and deposit travel as integers in millionths and are divided on
    // reading, so 1,500,000 becomes 1.5 and -500,000 becomes -0.5. The three values between them
    // stay integers.
    w.i64(1'500'000).i64(31).i64(-32).i64(16).i64(2'250'000).i64(-500'000).u64(kSentinel);
    MsgPacket packet = reader(w.take());
    const H5AddedInfo info(packet);
    EXPECT_EQ(info.iPreSettle, 1);
    EXPECT_EQ(info.iLimitUp, 2);
    EXPECT_EQ(info.iLimitDown, 3);
    EXPECT_EQ(info.iAvgPrice, 4);
    EXPECT_EQ(info.iPosition, 5);
    EXPECT_EQ(info.iAmplitude, 6);
    EXPECT_EQ(info.iOuterVolume, 7);
    EXPECT_EQ(info.iInnerVolume, 8);
    EXPECT_EQ(info.iDayPositionChange, 9);
    EXPECT_EQ(info.vtAskPrice, range(10, 5));
    EXPECT_EQ(info.vtAskVolume, range(15, 5));
    EXPECT_EQ(info.vtBidPrice, range(20, 5));
    EXPECT_EQ(info.vtBidVolume, range(25, 5));
    EXPECT_DOUBLE_EQ(info.fTurnover, 1.5);
    EXPECT_EQ(info.iCurVolume, 31);
    EXPECT_EQ(info.iPositionChange, -32);
    EXPECT_EQ(info.iOpenCloseType, 16);
    EXPECT_DOUBLE_EQ(info.fSettle, 2.25);
    EXPECT_DOUBLE_EQ(info.fDeposit, -0.5);
    EXPECT_EQ(static_cast<std::uint64_t>(packet.readUint64()), kSentinel);
}

TEST(AddedInfoRecords, ShortBodiesYieldZerosForTheMissingValues) {
    // Three whole values and a stray byte: the rest reads as 0, nothing past the end.
    Bytes body = slots(3, false);
    // The body is now 25 bytes long. The stray byte cannot fill a fourth value, so that value must
    // read as 0 and not as 0x77.
    body.push_back(0x77);
    {
        MsgPacket packet = reader(body);
        const SH_SZ_AddInfo info(packet);
        // The list keeps its five levels even when the data ends inside it.
        EXPECT_EQ(info.vtBidPrice, (std::vector<std::int64_t>{1, 2, 3, 0, 0}));
        EXPECT_EQ(info.vtAskVolume, std::vector<std::int64_t>(5, 0));
    }
    {
        MsgPacket packet = reader(body);
        const IcbcMetalAddInfo info(packet);
        EXPECT_EQ(info.iPreSettle, 1);
        // The third slot is the first bid price here, since the second is dropped; the other nine
        // levels are zeros.
        EXPECT_EQ(info.vtBidPrice.front(), 3);
        EXPECT_EQ(info.vtBidPrice.size(), 10u);
        EXPECT_EQ(info.iAvgPrice, 0);
    }
    {
        MsgPacket packet = reader(body);
        const H5AddedInfo info(packet);
        EXPECT_EQ(info.iLimitDown, 3);
        EXPECT_EQ(info.iAvgPrice, 0);
        EXPECT_EQ(info.vtBidVolume, std::vector<std::int64_t>(5, 0));
        EXPECT_DOUBLE_EQ(info.fDeposit, 0);
    }
    {
        // With no bytes at all the constructor still completes, and the packet stays at its end.
        MsgPacket packet = reader({});
        const InternationalFutures info(packet);
        EXPECT_EQ(info.iPreSettle, 0);
        EXPECT_EQ(info.iVolume, 0);
        EXPECT_TRUE(packet.isReadEnd());
    }
}

TEST(AddedInfoRecords, OpenCloseKinds) {
    // One row per wire value, with the expected name and direction; an empty direction means
    // neither up nor down.
    struct Case {
        std::int64_t type;
        const char* name;
        std::optional<bool> up;
    };
    // The types from 0 to 17 form groups of three: the remainder by 3 gives the direction, 0 for
    // none, 1 for up and 2 for down. Type 10 is 9 + 1, so it is the rising one of the group at 9.
    // The name changes with the direction from 9 on, except below that, where a group shares one
    // name. The values -1, 18 and 19 lie outside and have no direction, although 19 leaves the
    // remainder 1.
    for (const Case& c : {Case{-1, "未知", std::nullopt}, Case{0, "未知", std::nullopt},
                          Case{1, "未知", true},          Case{2, "未知", false},
                          Case{3, "双开", std::nullopt},  Case{4, "双开", true},
                          Case{5, "双开", false},         Case{6, "双平", std::nullopt},
                          Case{7, "双平", true},          Case{8, "双平", false},
                          Case{9, "开仓", std::nullopt},  Case{10, "多开", true},
                          Case{11, "空开", false},        Case{12, "平仓", std::nullopt},
                          Case{13, "空平", true},         Case{14, "多平", false},
                          Case{15, "换手", std::nullopt}, Case{16, "多换", true},
                          Case{17, "空换", false},        Case{18, "未知", std::nullopt},
                          Case{19, "未知", std::nullopt}}) {
        EXPECT_EQ(H5AddedInfo::getOpenCloseName(c.type), c.name) << c.type;
        EXPECT_EQ(H5AddedInfo::getOpenCloseISUp(c.type), c.up) << c.type;
    }
}

TEST(AddedInfoRecords, EmptyDepthLooksAtFourLevelsOnly) {
    H5AddedInfo info;
    EXPECT_TRUE(info.isEmpty());
    // A price at the fifth level alone does not count, on either side.
    info.vtAskPrice = {0, 0, 0, 0, 9};
    info.vtBidPrice = {0, 0, 0, 0, 9};
    EXPECT_TRUE(info.isEmpty());
    // Index 3 is the fourth level, the last one looked at; one price there is enough to make the
    // depth count as present.
    info.vtBidPrice[3] = 1;
    EXPECT_FALSE(info.isEmpty());
    info.vtBidPrice[3] = 0;
    info.vtAskPrice[0] = 1;
    EXPECT_FALSE(info.isEmpty());
}

TEST(AddedInfoKind, WireByteAndText) {
    EXPECT_EQ(addedInfoFromWire(3), AddedInfo::eAddedInfo_h5futures);
    // 5 is the first byte above the known kinds. It and 255, the largest byte, map to the null
    // kind instead of to an enum value that does not exist.
    EXPECT_EQ(addedInfoFromWire(5), AddedInfo::eAddedInfo_null);
    EXPECT_EQ(addedInfoFromWire(255), AddedInfo::eAddedInfo_null);
    EXPECT_EQ(toString(AddedInfo::eAddedInfo_intfutures), "AddedInfo.eAddedInfo_intfutures");
}

// A full quote: key, nine values (last, bid, ask, volume, high, open, low, previous close,
// extra), time, kind, added information.
Bytes fullQuote(const std::string& code, double last, double open, double prevClose, int kind,
                const Bytes& added = {}) {
    // Prices are sent as integers scaled by M. Rounding matters because the product of a decimal
    // price can fall just below the whole number, and a plain cast would then lose one unit.
    const auto p = [](double v) { return std::llround(v * M); };
    BodyWriter w(10005);
    // The last price also stands in for bid, ask, high and low, so open and previous close are the
    // only other prices a change can be measured from.
    w.str(code)
        .i64(p(last))
        .i64(p(last))
        .i64(p(last))
        .i64(10)
        .i64(p(last))
        .i64(p(open))
        .i64(p(last))
        .i64(p(prevClose))
        .u64(7);
    // The kind byte comes directly before the added bytes and decides how they are read, so the
    // two arguments have to match unless a test wants them not to.
    w.u32(1718064000).u8(static_cast<std::uint64_t>(kind)).raw(added);
    return w.take();
}

// The added information of a kind with the previous settlement as its first value.
Bytes addedWithSettle(int kind, double preSettle) {
    const std::int64_t settle = std::llround(preSettle * M);
    BodyWriter w;
    // Each case writes as many values as the record of its kind holds, for example 1 + 34 = 35 for
    // kind 3; with fewer, the missing fields would read as 0. Kind 1 has no settlement, so
    // preSettle is ignored there, and the kinds without a record add no bytes.
    switch (kind) {
        case 1:
            for (int i = 0; i < 20; ++i)
                w.u64(1);
            break;
        case 2:
            w.i64(settle);
            for (int i = 0; i < 49; ++i)
                w.u64(1);
            break;
        case 3:
            w.i64(settle);
            for (int i = 0; i < 34; ++i)
                w.i64(1);
            break;
        case 4:
            w.i64(settle);
            for (int i = 0; i < 5; ++i)
                w.i64(1);
            break;
        default:
            break;
    }
    return w.take();
}

struct BaseCase {
    int kind;
    // Picks the base for domestic futures: 0 is the previous settlement, 1 the previous close, 2
    // the open.
    std::int64_t setting;
    double preSettle;
    double last;
    double change;
    double percent;
    const char* riseFallText;
    const char* percentText;
};

class ChangeBase : public QuoteWindow, public ::testing::WithParamInterface<BaseCase> {};

// Previous settlement (from the added information), previous close 101, open 99.
TEST_P(ChangeBase, ChangeAndPercentFollowTheBaseOfTheKind) {
    const BaseCase& c = GetParam();
    StockInfo& s = add("rb2410", "SHF");
    // Set before the quote is routed, because the change is worked out while the message is
    // handled.
    SettingData::GetInstance().futuColseTypeN = c.setting;
    route(fullQuote("rb2410.SHF", c.last, 99, 101, c.kind, addedWithSettle(c.kind, c.preSettle)));
    const AdvancedQuote& q = *s.tAdvQuote;
    EXPECT_NEAR(q.fRiseFall, c.change, 1e-9);
    // The expected percentages are rounded to two places, so the tolerance is half of the last
    // place: 1 / 101 is 0.990099 percent times 100, given as 0.99.
    EXPECT_NEAR(q.fPercent, c.percent, 0.005);
    EXPECT_EQ(s.strRiseFall, c.riseFallText);
    EXPECT_EQ(s.strPercent, c.percentText);
}

// With the last price at 102, the settlement of 100 gives +2, the close of 101 gives +1 and the
// open of 99 gives +3, so the result names the base that was used. The rows for kinds 1, 2, 4, 0
// and 7 use settings that would give another result if those kinds followed the setting, except
// kind 7 at 0, where the settlement is not sent at all. Without a guard, a zero base would show
// +102.00 and a zero last price -99.00.
INSTANTIATE_TEST_SUITE_P(Kinds, ChangeBase,
                         ::testing::Values(
                             // Domestic futures follow the setting.
                             BaseCase{3, 0, 100, 102, 2, 2, "+2.00", "+2.00%"},
                             BaseCase{3, 1, 100, 102, 1, 0.99, "+1.00", "+0.99%"},
                             BaseCase{3, 2, 100, 102, 3, 3.03, "+3.00", "+3.03%"},
                             BaseCase{3, 0, 100, 98, -2, -2, "-2.00", "-2.00%"},
                             // Bank metals and foreign futures: always the settlement.
                             BaseCase{2, 1, 100, 102, 2, 2, "+2.00", "+2.00%"},
                             BaseCase{4, 2, 100, 102, 2, 2, "+2.00", "+2.00%"},
                             // Stocks and no added information: the previous close.
                             BaseCase{1, 2, 100, 102, 1, 0.99, "+1.00", "+0.99%"},
                             BaseCase{0, 2, 100, 102, 1, 0.99, "+1.00", "+0.99%"},
                             BaseCase{7, 0, 100, 102, 1, 0.99, "+1.00", "+0.99%"},
                             // No base: no change, not the whole price.
                             BaseCase{3, 0, 0, 102, 0, 0, "0.00", "0.00%"},
                             BaseCase{4, 0, 0, 102, 0, 0, "0.00", "0.00%"},
                             BaseCase{2, 0, 0, 102, 0, 0, "0.00", "0.00%"},
                             // No last price: no change whatever the base.
                             BaseCase{3, 2, 100, 0, 0, 0, "0.00", "0.00%"}));

TEST_F(QuoteWindow, KindAboveFourReadsNothingMore) {
    StockInfo& s = add("rb2410", "SHF");
    // What follows kind 7 would be a valid domestic-futures record.
    route(fullQuote("rb2410.SHF", 102, 99, 101, 7, addedWithSettle(3, 100)));
    // The bytes after the kind are left alone: no record is attached to the quote and none is
    // stored under the code.
    EXPECT_EQ(s.eAddedInfo, AddedInfo::eAddedInfo_null);
    EXPECT_DOUBLE_EQ(s.tAdvQuote->fBase, 0);
    EXPECT_FALSE(s.tAdvQuote->pAddInfo);
    EXPECT_TRUE(H5FutureData::GetInstance().codes().empty());
}

TEST_F(QuoteWindow, CutFullQuoteStoresZerosForTheMissingValues) {
    StockInfo& s = add("rb2410", "SHF");
    Bytes body = fullQuote("rb2410.SHF", 102, 99, 101, 3, addedWithSettle(3, 100));
    // A whole record has 280 bytes, and 280 - 208 = 72 leaves nine values: the settlement and
    // eight ones. The ninth is iDayPositionChange, so it is still 1, while the ask prices that
    // follow are zeros.
    body.resize(body.size() - 208);  // the record keeps its first 72 bytes
    route(body);
    const auto info = H5FutureData::GetInstance().getInfoByCode("rb2410.SHF");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->iPreSettle, 100 * M);
    EXPECT_EQ(info->iDayPositionChange, 1);
    EXPECT_EQ(info->vtAskPrice, std::vector<std::int64_t>(5, 0));
    EXPECT_EQ(info->iOpenCloseType, 0);
    EXPECT_EQ(s.tAdvQuote->pAddInfo, info);
    // The price comes before the cut and is applied as usual.
    EXPECT_EQ(s.strPrice, "102.00");
}

// Hundreds of code keys, some of them outside the catalogue, arrive in turn: each instrument and
// each stored record keeps its own values, and a record is still refilled in place after the
// codes that came later.
TEST_F(QuoteWindow, ManyCodesEachKeepTheirOwnInstrumentAndRecord) {
    constexpr int kCodes = 300;
    std::vector<StockInfo*> stocks;
    // Only even numbers enter the catalogue, so c4 sits at stocks[2] and c5 has no instrument.
    // Both still get a stored record.
    for (int i = 0; i < kCodes; i += 2)
        stocks.push_back(&add(("c" + std::to_string(i)).c_str(), "SHF"));
    const auto codeOf = [](int i) { return "c" + std::to_string(i) + ".SHF"; };
    route(fullQuote(codeOf(0), 102, 99, 101, 3, addedWithSettle(3, 100)));
    // A plain pointer is kept to compare addresses later; it shows whether the record was refilled
    // or replaced.
    const H5AddedInfo* first = H5FutureData::GetInstance().getInfoByCode(codeOf(0)).get();
    for (int i = 1; i < kCodes; ++i)
        route(fullQuote(codeOf(i), 100 + i, 99, 101, 3, addedWithSettle(3, 50 + i)));
    // The first code comes again after 299 others, with a new last price but the same settlement.
    route(fullQuote(codeOf(0), 103, 99, 101, 3, addedWithSettle(3, 100)));
    EXPECT_EQ(H5FutureData::GetInstance().codes().size(), static_cast<std::size_t>(kCodes));
    EXPECT_EQ(H5FutureData::GetInstance().getInfoByCode(codeOf(0)).get(), first);
    EXPECT_EQ(stocks[0]->strPrice, "103.00");
    // Starts at 1, since code 0 ended on another quote and was checked above. Each code has its
    // own figures: c4 has the settlement 54 and the price 104.00, so a mix-up between codes shows.
    for (int i = 1; i < kCodes; ++i) {
        SCOPED_TRACE(codeOf(i));
        const auto info = H5FutureData::GetInstance().getInfoByCode(codeOf(i));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->iPreSettle, (50 + i) * M);
        StockInfo* stock = StockData::GetInstance().getStock(codeOf(i));
        ASSERT_EQ(stock, i % 2 == 0 ? stocks[static_cast<std::size_t>(i / 2)] : nullptr);
        if (!stock) continue;
        EXPECT_EQ(stock->strPrice, std::to_string(100 + i) + ".00");
        EXPECT_EQ(stock->tAdvQuote->pAddInfo, info);
    }
}

TEST_F(QuoteWindow, ChangingTheBaseSettingRebasesOnlyDomesticFutures) {
    StockInfo& rb = add("rb2410", "SHF");
    // A second instrument with the same key: one quote reaches both, and both texts must change
    // later.
    StockInfo& twin = add("rb2410", "SHF");
    StockInfo& oil = add("CL", "NYM");
    route(fullQuote("rb2410.SHF", 102, 99, 101, 3, addedWithSettle(3, 100)));
    // Kind 0 is measured from the previous close, 80 - 78 = 2, and must not move when the setting
    // does.
    route(fullQuote("CL.NYM", 80, 79, 78, 0));
    ASSERT_EQ(rb.strRiseFall, "+2.00");
    ASSERT_EQ(twin.strRiseFall, "+2.00");

    // The futures store re-bases through the setting's port, as the window's root installs it.
    engine::PortRegistry::current().install<FuturesRiseFall>(H5FutureData::riseFall());
    std::vector<StockInfo*> posted;
    auto heard = NotifyCenter::GetInstance().observeRaw(
        topics::kAdvQuote,
        [&](const NotifyData& data) { posted.push_back(std::any_cast<StockInfo*>(data)); });
    SettingItem* item = SettingItem::getSettingItemByKey("futuColseTypeN");
    ASSERT_TRUE(item);
    // Selects the open as base: 102 - 99 = 3, and 3 / 99 gives 3.03 percent. No new quote is sent,
    // so the stored one must be used again.
    item->setValue(std::int64_t{2});
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return posted.size() >= 2; }));
    // Waiting stops at the second post. The remaining events are run as well, so that a surplus
    // post, such as one for oil, would still land in the list and fail the exact comparison below.
    engine::testing::drainEvents();
    heard.cancel();

    EXPECT_EQ(rb.strRiseFall, "+3.00");
    EXPECT_EQ(rb.strPercent, "+3.03%");
    EXPECT_EQ(twin.strPercent, "+3.03%");
    // The two share one quote object, but each has its own text, which is why both are posted.
    EXPECT_EQ(rb.tAdvQuote, twin.tAdvQuote);
    EXPECT_EQ(oil.strRiseFall, "+2.00");
    EXPECT_EQ(posted, (std::vector<StockInfo*>{&rb, &twin}));
}

TEST_F(QuoteWindow, TradeStateListSkipsEmptyKeys) {
    StockInfo& rb = add("rb2410", "SHF");
    StockInfo& oil = add("CL", "NYM");
    Posts posts({topics::kUpdateTradeState});
    // The body is a count and a time, then per entry a key, a state byte and the next opening
    // time. The entry with the empty key must still be read in full; otherwise its state and time
    // would be taken for the start of the CL.NYM entry.
    route(BodyWriter(10013)
              .u16(3)
              .u32(1718064000)
              .str("rb2410.SHF")
              .u8(1)
              .u32(1718100000)
              .str("")
              .u8(1)
              .u32(1)
              .str("CL.NYM")
              .u8(1)
              .u32(1718200000)
              .take());
    EXPECT_EQ(rb.eTradeState, TradeState::eTradeState_close);
    EXPECT_EQ(oil.eTradeState, TradeState::eTradeState_close);
    EXPECT_EQ(oil.iNextOpenTimestamp, 1718200000);
    // One post for each entry that was applied, and none for the empty key.
    EXPECT_EQ(posts.count(topics::kUpdateTradeState), 2);
}

}  // namespace
}  // namespace quillon::quotes_test
