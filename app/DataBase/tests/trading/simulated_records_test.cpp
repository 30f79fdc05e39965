// The simulated and bank precious-metal records byte for byte, as tables of record cases
// (record_cases.h), and the counts that cannot be true.
#include "app/DataBase/trading/simulated_records.h"
#include "app/DataBase/tests/trading/record_cases.h"
#include "app/DataBase/trading/bank_records.h"

namespace quillon {
namespace {

// The order row: "S1" (client order number "C7") of XAUUSD.FX, limit buy of 300 units at 2350.5,
// filled at 2350, open 300, a stop-loss at 2300 and a take-profit at 2400, error `error` (dropped
// in history rows).
W& simTestRowBytes(W& w, int error) {
    // Starts at the order number, without the leading u32, so the same bytes serve a bare history
    // row and the body of an order report. The zeros stand for fields that simTestRow leaves at
    // their defaults; a field set there needs its value changed here too.
    w.str("S1").str("C7").str("XAUUSD").str("FX").f64(2350.5).i64(300).u8('1').u8('B');
    w.i64(300).i64(0).i64(1718000000000).i64(0).i64(0).f64(2350).u8('2').f64(0).i64(0);
    return w.f64(-12.5).u16(static_cast<std::uint16_t>(error)).f64(2300).f64(2400).f64(0);
}

// Works for any row type with these field names, here OrderCallback and MultiorderData, so both
// are filled with the same values and can share one byte builder.
template <class Row>
Row simTestRow(int error) {
    Row r;
    r.strOrderID = "S1";
    r.strClientOrderID = "C7";
    r.strCode = "XAUUSD";
    r.strMarket = "FX";
    r.fPrice = 2350.5;
    r.iQuantity = 300;
    r.oderType = '1';
    r.iDirection = 'B';
    r.iAvailable = 300;
    r.iOrderTime = 1718000000000;
    r.fTradePrice = 2350;
    r.iStatus = '2';
    r.fProfit = -12.5;
    r.iErrorCode = error;
    r.fStopLoss = 2300;
    r.fTakeProfit = 2400;
    return r;
}

// The two forms of a history page, each a record of its own for the case table.
template <bool kHistoryForm>
struct SimTestPage : HistoryOrder {
    // recordsTestCase calls FromPacket with the reader alone, while HistoryOrder also needs to be
    // told the form. This overload hides the base one and supplies the flag from the type; the
    // assignment fills the base part, and ToPacket is inherited unchanged.
    static SimTestPage FromPacket(FutuReader& in) {
        SimTestPage page;
        static_cast<HistoryOrder&>(page) = HistoryOrder::FromPacket(in, kHistoryForm);
        return page;
    }
};

// Each case pairs a filled record with bytes written out by hand, never with bytes taken from
// ToPacket, so a change in field order or width shows up as a mismatch.
std::vector<RecordCase> simulatedCases() {
    std::vector<RecordCase> cases;
    {
        // A nonzero error, 5, shows that an order report carries the code through both writing and
        // reading.
        OrderCallback order = simTestRow<OrderCallback>(5);
        order.strAccount = "100001.FXSpot";
        W w;
        w.u32(0);
        // The report wraps the shared row: four bytes in front, the account string behind.
        simTestRowBytes(w, 5).str("100001.FXSpot");
        cases.push_back(recordsTestCase("OrderCallback", order, w.take()));
    }
    {
        W w;
        simTestRowBytes(w, 0);
        // A row on its own has neither the leading u32 nor an account, and its error is 0 so that
        // reading and writing again loses nothing.
        cases.push_back(recordsTestCase("MultiorderData", simTestRow<MultiorderData>(0), w.take()));
    }
    {
        PositionCallback p;
        p.strCode = "XAUUSD";
        p.strMarket = "FX";
        p.iQuantity = 300;
        p.iDirection = 'S';
        p.fAvgPrice = 2350;
        p.fMargin = 7050;
        p.fProfit = 15;
        p.strAccount = "100001.FXSpot";
        // Each writer call returns the writer, so the chain lists the fields in wire order.
        // Quantity takes eight bytes and direction a single one.
        cases.push_back(recordsTestCase("PositionCallback", p,
                                        W().u32(0)
                                            .str("XAUUSD")
                                            .str("FX")
                                            .i64(300)
                                            .u8('S')
                                            .f64(2350)
                                            .f64(7050)
                                            .f64(15)
                                            .str("100001.FXSpot")
                                            .take()));
    }
    {
        DataCallback d;
        d.fBalance = 1'000'000;
        d.fAvailable = 992'950;
        d.iLeverage = 100;
        d.fMargin = 7050;
        d.strAccount = "100001.TD";
        // The two zero doubles before the account are fields the record was not given. The figures
        // agree with each other: 300 * 2350 / 100 = 7050 margin, and 1,000,000 - 7050 = 992,950
        // available.
        cases.push_back(recordsTestCase("DataCallback", d,
                                        W().u32(0)
                                            .f64(1'000'000)
                                            .f64(992'950)
                                            .u32(100)
                                            .f64(7050)
                                            .f64(0)
                                            .f64(0)
                                            .str("100001.TD")
                                            .take()));
    }
    {
        SimTestPage<true> page;
        // The template flag only reaches FromPacket, so the form used for writing has to be set on
        // the record itself.
        page.historyForm = true;
        page.strAccount = "100001.TD";
        page.list.push_back(simTestRow<MultiorderData>(0));
        W w;
        // The history form has two single bytes between the account and the u16 row count; the
        // report form below has one. Reading with the wrong form would shift the count by a byte.
        w.u32(0).str("100001.TD").u8(0).u8(0).u16(1);
        simTestRowBytes(w, 0);
        cases.push_back(recordsTestCase("HistoryOrder history form", page, w.take()));
        SimTestPage<false> points;
        points.strAccount = "100001.TD";
        // With no rows the body ends in the count, so cutting one byte leaves half a u16 and the
        // read must fail there.
        cases.push_back(recordsTestCase("HistoryOrder report form, no rows", points,
                                        W().u32(0).str("100001.TD").u8(0).u16(0).take()));
    }
    // Aggregate initialisation goes by position: the empty braces leave the first part at its
    // defaults, and the remaining values follow declaration order. Reordering the members would
    // change what these cases fill.
    cases.push_back(recordsTestCase("SimApplyAccount", SimApplyAccount{{}, 0, "100001.SHSZ", 2},
                                    W().u32(0).u32(0).str("100001.SHSZ").u8(2).take()));
    cases.push_back(
        recordsTestCase("SimAccounttList", SimAccounttList{{}, {"100001.TD", "100001.FXSpot"}},
                        W().u32(0).u16(2).str("100001.TD").str("100001.FXSpot").take()));
    // The body is six bytes, four for the u32 and two for the count. A cut of 2 removes the whole
    // count, so the read stops exactly where the count should begin.
    cases.push_back(
        recordsTestCase("SimAccounttList empty", SimAccounttList{}, W().u32(0).u16(0).take(), 2));
    {
        SimTDSettle settle;
        settle.list.push_back({1718064000, 1'000'100, 990'000, 10'000, 50, 100, 2.5, 1.25});
        // The empty string between the leading u32 and the row count is a field left unset. The
        // count is a u32 here, unlike the u16 of the account list.
        cases.push_back(recordsTestCase("SimTDSettle", settle,
                                        W().u32(0)
                                            .str("")
                                            .u32(1)
                                            .i64(1718064000)
                                            .f64(1'000'100)
                                            .f64(990'000)
                                            .f64(10'000)
                                            .f64(50)
                                            .f64(100)
                                            .f64(2.5)
                                            .f64(1.25)
                                            .take()));
    }
    {
        HandsCode hands;
        hands.marketList.push_back({"FX", {{"XAUUSD", 100}, {"XAGUSD", 5000}}});
        // A market without codes still writes its name and a zero count; without that count the
        // reader would take the bytes that follow for a number of codes.
        hands.marketList.push_back({"SH", {}});
        cases.push_back(recordsTestCase("HandsCode, a market without codes", hands,
                                        W().u32(0)
                                            .u32(2)
                                            .str("FX")
                                            .u32(2)
                                            .str("XAUUSD")
                                            .u32(100)
                                            .str("XAGUSD")
                                            .u32(5000)
                                            .str("SH")
                                            .u32(0)
                                            .take()));
    }
    cases.push_back(recordsTestCase("SimLongShort", SimLongShort{{}, "XAUUSD.FX", 3, 1},
                                    W().u32(0).str("XAUUSD.FX").u32(3).u32(1).take()));
    cases.push_back(
        recordsTestCase("SimApplyMoney", SimApplyMoney{{}, 7}, W().u32(0).u16(7).take()));
    return cases;
}

// These bodies have no leading u32(0): they start directly with the client number, or with the
// code string in the case of IcbcMetalOrderHead.
std::vector<RecordCase> bankCases() {
    std::vector<RecordCase> cases;
    cases.push_back(
        recordsTestCase("IcbcMetalInfo", IcbcMetalInfo{{}, 20240611}, W().i64(20240611).take()));
    IcbcMetalPosition position;
    position.iClientID = 20240611;
    // Only the client number is set, so the empty string and the closing bytes 1 and 5 check the
    // record's own defaults.
    cases.push_back(recordsTestCase("IcbcMetalPosition", position,
                                    W().i64(20240611).str("").u8(1).u8(5).take()));
    IcbcMetalStorage storage;
    storage.iClientID = 20240611;
    cases.push_back(recordsTestCase("IcbcMetalStorage", storage,
                                    W().i64(20240611).str("").u8(1).u8(11).take()));
    // today() derives the kind byte from the tag: tag 2 gives kind 2, tag 3 gives kind 1. The kind
    // follows the first two dates, and the tag closes the body.
    for (const auto& [tag, kind] : {std::pair{2, 2}, std::pair{3, 1}}) {
        const IcbcMetalDelegate query = IcbcMetalDelegateNB::today(20240611, tag, "2024-06-11");
        // The one date passed in must appear three times, the third time together with 23.59.59.
        // The tag in the case name tells the two cases apart when one fails.
        cases.push_back(recordsTestCase("IcbcMetalDelegateNB tag " + std::to_string(tag), query,
                                        W().i64(20240611)
                                            .str("")
                                            .i64(0)
                                            .str("2024-06-11")
                                            .str("2024-06-11")
                                            .u8(static_cast<std::uint64_t>(kind))
                                            .u8(0)
                                            .i64(99999999999)
                                            .str("2024-06-11")
                                            .str("23.59.59")
                                            .u8(1)
                                            .u8(5)
                                            .u8(static_cast<std::uint64_t>(tag))
                                            .take()));
    }
    cases.push_back(recordsTestCase(
        "IcbcMetalOrderPoint",
        IcbcMetalOrderPoint{{}, 20240611, "2024-06-01", "2024-06-11", "Au(T+D)"},
        W().i64(20240611).str("2024-06-01").str("2024-06-11").str("Au(T+D)").take()));
    cases.push_back(recordsTestCase("IcbcMetalOrderHead",
                                    IcbcMetalOrderHead{{}, "Au(T+D)", 2, 2, 1},
                                    W().str("Au(T+D)").u8(2).u8(2).u8(1).take()));
    return cases;
}

// Thirteen simulated cases and seven bank cases, each run through three tests, give 39 and 21
// tests. The TEST_P bodies are in record_cases_test.cpp, which has to be linked into the same test
// program.
INSTANTIATE_TEST_SUITE_P(Simulated, RecordBytes, testing::ValuesIn(simulatedCases()));
INSTANTIATE_TEST_SUITE_P(Bank, RecordBytes, testing::ValuesIn(bankCases()));

// The layouts match, so the final byte, 5 or 11, is all that separates the two requests. After
// checking it, the test drops it from both and compares the rest.
TEST(SimulatedRecords, APositionAndAStorageQueryDifferOnlyInTheirLastByte) {
    IcbcMetalPosition position;
    IcbcMetalStorage storage;
    position.iClientID = storage.iClientID = 7;
    Bytes a = recordsTestWrite(position);
    Bytes b = recordsTestWrite(storage);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.back(), 5);
    EXPECT_EQ(b.back(), 11);
    a.pop_back();
    b.pop_back();
    EXPECT_EQ(a, b);
}

// Every body announces more rows than its remaining bytes could hold, or a count that is negative
// when read as signed. Reading must end in ByteReadError rather than in a huge allocation or a
// long loop.
TEST(SimulatedRecords, CountsBeyondTheBytesLeftAreRefusedBeforeAnyRow) {
    struct Case {
        const char* name;
        Bytes body;
        std::function<void(FutuReader&)> read;
    };
    // In the codes case the outer count of 1 is true, so the error has to come from the inner
    // count of 1000. 0xFFFF is -1 as a signed 16-bit number. The ranking body holds a complete own
    // row, so the failure cannot be blamed on that row being short.
    const Case cases[] = {
        {"markets", W().u32(0).u32(0x7FFFFFFF).str("FX").take(),
         [](FutuReader& in) { HandsCode::FromPacket(in); }},
        {"codes of a market", W().u32(0).u32(1).str("FX").u32(1000).take(),
         [](FutuReader& in) { HandsCode::FromPacket(in); }},
        {"accounts", W().u32(0).u16(0x7FFF).str("a").take(),
         [](FutuReader& in) { SimAccounttList::FromPacket(in); }},
        {"a negative account count", W().u32(0).u16(0xFFFF).take(),
         [](FutuReader& in) { SimAccounttList::FromPacket(in); }},
        {"settlement rows", W().u32(0).str("").u32(0xFFFFFFFF).take(),
         [](FutuReader& in) { SimTDSettle::FromPacket(in); }},
        {"history rows", W().u32(0).str("a").u8(0).u8(0).u16(0x7FFF).u8(0).take(),
         [](FutuReader& in) { HistoryOrder::FromPacket(in, true); }},
        {"ranking rows",
         W().u32(0).u32(0x7FFFFFFF).u8(0).str("me").u8('w').i64(3).f64(0).f64(0).f64(0).take(),
         [](FutuReader& in) { SimRankPage::FromPacket(in); }},
    };
    for (const Case& c : cases) {
        // A reader moves forward as it reads, so each case gets a new one.
        FutuReader in(c.body);
        EXPECT_THROW(c.read(in), ByteReadError) << c.name;
    }
}

TEST(SimulatedRecords, ARankingPageReadsTheOwnRowThenTheOthers) {
    W w;
    // The count of 3 includes the own row, which leaves two others. The own row carries a kind
    // byte and a position after the name; the other rows go straight from the name to three
    // doubles.
    w.u32(0).u32(3).u8(4).str("我").u8('w').i64(17).f64(1200.5).f64(0.125).f64(66.7);
    w.str("甲").f64(9000).f64(0.5).f64(80).str("乙").f64(8000).f64(0.25).f64(75);
    FutuReader in(w.take());
    const SimRankPage page = SimRankPage::FromPacket(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(page.iAccountIndex, 4);
    EXPECT_EQ(page.own.iKind, 'w');
    EXPECT_EQ(page.own.iPos, 17);
    // Stops the test here if the size is wrong, since rows[1] is indexed next.
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_EQ(page.rows[1].strNickname, "乙");
    EXPECT_DOUBLE_EQ(page.rows[1].fCorrectRate, 75);

    // A count of 0 means that even the own row is absent: only the account index byte follows, and
    // the reader must finish there without looking for a name.
    FutuReader none(W().u32(0).u32(0).u8(1).take());
    EXPECT_TRUE(SimRankPage::FromPacket(none).rows.empty());
    EXPECT_TRUE(none.atEnd());
}

TEST(SimulatedRecords, TheOrderReportTellsABrokenReportAndItsStatus) {
    OrderCallback order = simTestRow<OrderCallback>(0);
    EXPECT_FALSE(order.isBroken());
    EXPECT_TRUE(order.hasValidStatus());
    order.iStatus = '8';
    EXPECT_FALSE(order.hasValidStatus());
    // Each variant starts from a copy, so the cleared market does not carry over into the close
    // time check.
    OrderCallback noMarket = order;
    noMarket.strMarket.clear();
    EXPECT_TRUE(noMarket.isBroken());
    OrderCallback closedBefore = order;
    // A close time left at its default passed above; a negative one marks the report as broken.
    closedBefore.iCloseTime = -1;
    EXPECT_TRUE(closedBefore.isBroken());
}

TEST(SimulatedRecords, AProfitWithinAMillionthOfZeroIsZero) {
    // The first two lie under 0.000001 in size, one on each side of zero, and must read as 0; 0.5
    // must come through unchanged. The rounding happens on reading, so a body with such a tiny
    // profit would not write back to the same bytes and cannot serve as a record case.
    for (const double profit : {0.0000005, -0.0000009, 0.5}) {
        W w;
        w.u32(0).str("XAUUSD").str("FX").i64(1).u8('B').f64(1).f64(1).f64(profit).str("a");
        FutuReader in(w.take());
        EXPECT_DOUBLE_EQ(PositionCallback::FromPacket(in).fProfit, profit == 0.5 ? 0.5 : 0);
    }
}

}  // namespace
}  // namespace quillon
