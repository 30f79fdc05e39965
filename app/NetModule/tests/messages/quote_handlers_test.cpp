// The quote, trading-state and bar handlers, fed records as the socket library builds them and
// routed by the window's message handler.
#include <cmath>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/messages/messages_test_util.h"
#include "app/PCData/config.h"

namespace quillon::messages_test {
namespace {

// Base fixture for the tests below. Messages go in as raw bytes and results are read back from the
// singletons that the handlers fill, so the four instruments loaded here are the ones a test may
// look up with stock().
class QuoteHandlers : public Windows {
  protected:
    void SetUp() override {
        scope_.emplace(open("main"));
        loadCatalogue({{"rb2410", "SHF"}, {"AUTD", "ICBCM"}, {"600519", "SH"}, {"CL", "NYM"}});
    }
    void TearDown() override {
        // The scope from open("main") must end before the base class tears down, so the order of
        // these two lines matters.
        scope_.reset();
        Windows::TearDown();
    }
    // Wraps a body into the record form and hands it to the dispatcher. Stored values and posts
    // can be checked as soon as this returns; listeners on an event stream have to be pumped for.
    void route(const Bytes& body) {
        MsgPacket packet(nativeRecord(body));
        HandleMsg::GetInstance().route(packet);
    }
    // The lookup result is dereferenced straight away, so the key must name a loaded instrument,
    // in the form code, dot, market, such as "rb2410.SHF".
    StockInfo& stock(const char* key) { return *StockData::GetInstance().getStock(key); }

    // Optional because the scope can only be made in SetUp and has to be ended by hand in
    // TearDown.
    std::optional<engine::Engine::Scope> scope_;
};

// The nine quote values: last, bid, ask, volume, high, open, low, previous close, extra.
BodyWriter& quoteValues(BodyWriter& w, std::int64_t last, std::int64_t open, std::int64_t prevClose,
                        std::int64_t volume = 10) {
    // Bid, ask, high and low are derived from the last price: with last 3650 they are 3649, 3651,
    // 3655 and 3645. M is the factor between whole units and the integers in the record. High
    // comes before open in the record, which is easy to swap by mistake.
    return w.i64(last)
        .i64(last - M)
        .i64(last + M)
        .i64(volume)
        .i64(last + 5 * M)
        .i64(open)
        .i64(last - 5 * M)
        .i64(prevClose)
        .u64(42);
}

// Body of message 10005: the code, the nine values, the quote time, one byte for the kind, then
// the added-information record if there is one. The kind and the record are passed separately, so
// a test can pair a kind with bytes that do not belong to it.
Bytes fullQuote(const std::string& code, std::int64_t last, std::int64_t open,
                std::int64_t prevClose, int kind, const Bytes& added = {}) {
    BodyWriter w(10005);
    w.str(code);
    quoteValues(w, last, open, prevClose);
    w.u32(1718064000).u8(kind).raw(added);
    return w.take();
}

// Record for kind 3, 35 values in all: the settlement, eight values of 1 to 8, twenty of 100 to
// 119, and six closing ones. It is built without an opcode because it is appended to a quote body.
// Distinct numbers make a field read from the wrong place show up in the expectations.
Bytes h5Added(std::int64_t preSettle) {
    BodyWriter w;
    w.i64(preSettle);
    for (int i = 1; i < 9; ++i)
        w.i64(i);
    for (int i = 0; i < 20; ++i)
        w.u64(100 + i);  // asks first in this kind
    w.i64(5 * M).i64(7).i64(-2).i64(10).i64(3 * M).i64(9 * M);
    return w.take();
}

TEST_F(QuoteHandlers, FullQuoteReachesTheInstrumentAndItsTwinsWithNotifications) {
    // A second instrument with the same code and market. It ends up in vtSameKey of the first, and
    // one quote must update both.
    StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2410", "SHF", "twin"));
    Posts posts({topics::kAdvQuote, topics::kShortQuote});
    int events = 0;
    // The listener captures events by reference. The subscription is declared after the counter,
    // so it is destroyed first.
    auto subscription = EventDispatch::GetInstance()
                            .getStream(EventCode::updateAdvQuote)
                            .listen([&](const std::any&) { ++events; });

    route(fullQuote("rb2410.SHF", 3650 * M, 3600 * M, 3625 * M, 0));

    const StockInfo& first = stock("rb2410.SHF");
    ASSERT_EQ(first.vtSameKey.size(), 1u);
    // Compares pointers, not values: the twins share a single quote object, so they cannot drift
    // apart.
    EXPECT_EQ(first.tAdvQuote, first.vtSameKey[0]->tAdvQuote);  // one quote object
    const AdvancedQuote& q = *first.tAdvQuote;
    EXPECT_DOUBLE_EQ(q.fPrice, 3650);
    EXPECT_DOUBLE_EQ(q.fBid, 3649);
    EXPECT_DOUBLE_EQ(q.fHigh, 3655);
    EXPECT_DOUBLE_EQ(q.fOpen, 3600);
    EXPECT_DOUBLE_EQ(q.fHstClose, 3625);
    EXPECT_EQ(q.iExtValue, 42);
    // Kind 0 carries no settlement, so the change is taken against the previous close: 3650 - 3625
    // = 25, about 0.69 percent.
    EXPECT_DOUBLE_EQ(q.fRiseFall, 25);
    EXPECT_NEAR(q.fPercent, 25 * 100.0 / 3625, 1e-9);
    EXPECT_EQ(first.iQuoteTime, 1718064000);
    // Both topics are posted for one instrument before the next one is handled, hence the
    // alternating order rather than two of a kind in a row.
    EXPECT_EQ(posts.names(),
              (std::vector<std::string>{"advQuote", "shortQuote", "advQuote", "shortQuote"}));
    // Stream events arrive while the engine is pumped, so the count is waited for: one event for
    // the instrument and one for its twin.
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return events == 2; }));
}

TEST_F(QuoteHandlers, EmptyCodeOrUnknownInstrumentChangesNothing) {
    Posts posts({topics::kAdvQuote, topics::kShortQuote, topics::kUpdateTradeState});
    // The empty code comes with a complete kind 3 record, so the test also proves that the record
    // is not stored under an empty key.
    route(fullQuote("", 3650 * M, 3600 * M, 3625 * M, 3, h5Added(3620 * M)));
    route(fullQuote("zz9999.SHF", 3650 * M, 3600 * M, 3625 * M, 0));
    EXPECT_EQ(posts.total(), 0);
    EXPECT_FALSE(H5FutureData::GetInstance().getInfoByCode(""));
    EXPECT_DOUBLE_EQ(stock("rb2410.SHF").tAdvQuote->fPrice, 0);

    // Until the catalogue is loaded every quote is dropped.
    StockData::GetInstance().setLoaded(false);
    // The same message is accepted in the test above; the loaded flag alone makes the difference
    // here.
    route(fullQuote("rb2410.SHF", 3650 * M, 3600 * M, 3625 * M, 0));
    EXPECT_EQ(posts.total(), 0);
}

TEST_F(QuoteHandlers, KindAboveFourReadsNothingAfterTheKind) {
    // Bytes after the kind would be an added-information record; kind 7 counts as none.
    route(fullQuote("rb2410.SHF", 3650 * M, 3600 * M, 3625 * M, 7, h5Added(3620 * M)));
    EXPECT_EQ(stock("rb2410.SHF").eAddedInfo, AddedInfo::eAddedInfo_null);
    // The change of 25 is against the previous close of 3625. Had the trailing bytes been read as
    // a kind 3 record, its settlement of 3620 could have become the base.
    EXPECT_DOUBLE_EQ(stock("rb2410.SHF").tAdvQuote->fRiseFall, 25);
    EXPECT_FALSE(H5FutureData::GetInstance().getInfoByCode("rb2410.SHF"));
}

// One value of the close setting and the change it must give.
struct FuturesBaseCase {
    int closeType;
    double change;  // last 3650 against: added information 3620, previous close 3625, open 3600
};

class DomesticFuturesBase : public QuoteHandlers,
                            public ::testing::WithParamInterface<FuturesBaseCase> {};

TEST_P(DomesticFuturesBase, ChangeFollowsTheSettingWhileTheBaseStaysTheAddedInformation) {
    // The setting has to be in place before the quote is routed, since the change is already
    // worked out when route() returns.
    SettingData::GetInstance().futuColseTypeN = GetParam().closeType;
    route(fullQuote("rb2410.SHF", 3650 * M, 3600 * M, 3625 * M, 3, h5Added(3620 * M)));
    const StockInfo& s = stock("rb2410.SHF");
    EXPECT_EQ(s.eAddedInfo, AddedInfo::eAddedInfo_h5futures);
    // The setting selects what the change is measured against, but fBase keeps the settlement from
    // the record in all four cases.
    EXPECT_DOUBLE_EQ(s.tAdvQuote->fBase, 3620);
    EXPECT_DOUBLE_EQ(s.tAdvQuote->fRiseFall, GetParam().change);
    // Recovers the base that the setting selected: a change of 25 gives 3650 - 25 = 3625, and the
    // percentage must use that same base rather than fBase.
    const double base = 3650 - GetParam().change;
    EXPECT_NEAR(s.tAdvQuote->fPercent, GetParam().change * 100 / base, 1e-9);

    const auto info = H5FutureData::GetInstance().getInfoByCode("rb2410.SHF");
    ASSERT_TRUE(info);
    EXPECT_EQ(s.tAdvQuote->pAddInfo, info);
    // Book prices stay the raw integers of the record, while turnover, settlement and deposit
    // below are converted to whole units. The asks come first, and the bids start ten values
    // later.
    EXPECT_EQ(info->vtAskPrice, (std::vector<std::int64_t>{100, 101, 102, 103, 104}));
    EXPECT_EQ(info->vtBidPrice, (std::vector<std::int64_t>{110, 111, 112, 113, 114}));
    // This is the last of the eight values that h5Added writes after the settlement.
    EXPECT_EQ(info->iDayPositionChange, 8);
    EXPECT_DOUBLE_EQ(info->fTurnover, 5);
    EXPECT_EQ(info->iPositionChange, -2);
    EXPECT_EQ(info->iOpenCloseType, 10);
    EXPECT_DOUBLE_EQ(info->fSettle, 3);
    EXPECT_DOUBLE_EQ(info->fDeposit, 9);
}

// Setting 0 measures against the settlement (3650 - 3620 = 30), 1 against the previous close (25)
// and 2 against the open (50). The unknown value 9 behaves like 0.
INSTANTIATE_TEST_SUITE_P(CloseTypes, DomesticFuturesBase,
                         ::testing::Values(FuturesBaseCase{0, 30}, FuturesBaseCase{1, 25},
                                           FuturesBaseCase{2, 50}, FuturesBaseCase{9, 30}));

TEST_F(QuoteHandlers, OtherKindsReadTheirOwnRecords) {
    // Stock exchange: five levels, the change stays against the previous close.
    BodyWriter sz;
    for (int i = 0; i < 20; ++i)
        sz.u64(i + 1);
    route(fullQuote("600519.SH", 1650 * M, 1640 * M, 1600 * M, 1, sz.take()));
    const auto levels = SzShData::GetInstance().getInfoByCode("600519.SH");
    ASSERT_TRUE(levels);
    // The twenty values come in groups of five with the bid prices first and the ask volumes last,
    // so 1 to 5 and 16 to 20 check both ends of the record.
    EXPECT_EQ(levels->vtBidPrice, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(levels->vtAskVolume, (std::vector<std::int64_t>{16, 17, 18, 19, 20}));
    // 1650 - 1600 = 50. A kind 1 record has no settlement, and it goes into its own store without
    // being attached to the quote.
    EXPECT_DOUBLE_EQ(stock("600519.SH").tAdvQuote->fRiseFall, 50);
    EXPECT_FALSE(stock("600519.SH").tAdvQuote->pAddInfo);

    // Bank precious metal: 50 values, three dropped; the change is against the settlement.
    BodyWriter icbc;
    // The values 999, 998 and 997 mark the three places that the handler must skip. Without the
    // first skip the bid prices would start at 999 instead of 1000.
    icbc.u64(550 * M).u64(999);
    for (int i = 0; i < 40; ++i)
        icbc.u64(1000 + i);
    // The last two skipped values stand between the position and the turnover, so turnover and
    // average price are right only if both are passed over.
    icbc.u64(11).u64(12).u64(13).u64(14).u64(998).u64(997).u64(15).u64(16);
    route(fullQuote("AUTD.ICBCM", 556 * M, 554 * M, 553 * M, 2, icbc.take()));
    const auto metal = IcbcData::GetInstance().getInfoByCode("AUTD.ICBCM");
    ASSERT_TRUE(metal);
    EXPECT_EQ(metal->iPreSettle, 550 * M);
    EXPECT_EQ(metal->vtBidPrice.front(), 1000);
    EXPECT_EQ(metal->vtAskVolume.back(), 1039);
    EXPECT_EQ(metal->iVolume, 11);
    EXPECT_EQ(metal->iPosition, 14);
    EXPECT_EQ(metal->iTurnover, 15);
    EXPECT_EQ(metal->iAvgPrice, 16);
    // 556 - 550 = 6 against the settlement; the previous close of 553 would have given 3.
    EXPECT_DOUBLE_EQ(stock("AUTD.ICBCM").tAdvQuote->fRiseFall, 6);
    EXPECT_DOUBLE_EQ(stock("AUTD.ICBCM").tAdvQuote->fBase, 550);

    // Foreign futures: six values, attached to the quote.
    route(fullQuote("CL.NYM", 78 * M, 77 * M, 76 * M, 4,
                    BodyWriter().i64(75 * M).i64(2).i64(3).i64(4).i64(5).i64(6).take()));
    const auto foreign = InternationalData::GetInstance().getInfoByCode("CL.NYM");
    ASSERT_TRUE(foreign);
    // The volume is the sixth and last value of this record.
    EXPECT_EQ(foreign->iVolume, 6);
    EXPECT_EQ(stock("CL.NYM").tAdvQuote->pAddInfo, foreign);
    // 78 - 75 = 3 against the settlement, where the previous close of 76 would have given 2.
    EXPECT_DOUBLE_EQ(stock("CL.NYM").tAdvQuote->fRiseFall, 3);
}

// An added-information record of the kind whose values all start at `from`; the settlement
// (the first value of kinds 2 to 4) is `from` whole units.
Bytes addedOfKind(int kind, std::int64_t from) {
    BodyWriter w;
    // Writes n consecutive integers, unscaled, so the position of a field in the record can be
    // worked out from its value.
    const auto values = [&](int n, std::int64_t first) {
        for (int i = 0; i < n; ++i)
            w.i64(first + i);
    };
    // The counts add up to the full record lengths: 20 values for kind 1, 50 for kind 2, 35 for
    // kind 3 and 6 for kind 4. Other kinds get no bytes at all.
    switch (kind) {
        case 1:
            values(20, from);
            break;
        case 2:
            w.i64(from * M);
            values(49, from);
            break;
        case 3:
            w.i64(from * M);
            values(34, from);
            break;
        case 4:
            w.i64(from * M);
            values(5, from);
            break;
        default:
            break;
    }
    return w.take();
}

// The kinds of two quotes sent one after the other for the same code.
struct QuoteSequenceCase {
    int firstKind;
    int secondKind;
};

class QuoteSequence : public QuoteHandlers,
                      public ::testing::WithParamInterface<QuoteSequenceCase> {};

// Every value of a later quote for the same code replaces the earlier one's, whatever kinds the
// two carry: nothing of the first quote or its record survives.
TEST_P(QuoteSequence, ALaterQuoteReplacesEveryValue) {
    const auto [firstKind, secondKind] = GetParam();
    route(fullQuote("rb2410.SHF", 3650 * M, 3600 * M, 3625 * M, firstKind,
                    addedOfKind(firstKind, 3620)));
    // Written out by hand because fullQuote() fixes the time, the volume and the extra value. Here
    // all of them differ from the first quote, so a value left over from it fails the test.
    BodyWriter w(10005);
    w.str("rb2410.SHF")
        .i64(3700 * M)
        .i64(3699 * M)
        .i64(3701 * M)
        .i64(77)
        .i64(3710 * M)
        .i64(3610 * M)
        .i64(3690 * M)
        .i64(3680 * M)
        .u64(43);
    w.u32(1718064100).u8(secondKind).raw(addedOfKind(secondKind, 3500));
    route(w.take());

    const StockInfo& s = stock("rb2410.SHF");
    const AdvancedQuote& q = *s.tAdvQuote;
    EXPECT_DOUBLE_EQ(q.fPrice, 3700);
    EXPECT_DOUBLE_EQ(q.fBid, 3699);
    EXPECT_DOUBLE_EQ(q.fAsk, 3701);
    EXPECT_EQ(q.iVolume, 77);
    EXPECT_DOUBLE_EQ(q.fHigh, 3710);
    EXPECT_DOUBLE_EQ(q.fOpen, 3610);
    EXPECT_DOUBLE_EQ(q.fLow, 3690);
    EXPECT_DOUBLE_EQ(q.fHstClose, 3680);
    EXPECT_EQ(q.iExtValue, 43);
    EXPECT_EQ(s.iQuoteTime, 1718064100);
    // Kinds 2 to 4 start with a settlement, giving 3700 - 3500 = 200. The others fall back to the
    // previous close, 3700 - 3680 = 20, and fBase must return to 0 even if the first quote had set
    // it. For kind 3 the 200 also needs futuColseTypeN to be neither 1 nor 2, which would give 20
    // or 90.
    const bool settled = secondKind >= 2 && secondKind <= 4;
    EXPECT_DOUBLE_EQ(q.fBase, settled ? 3500 : 0);
    EXPECT_DOUBLE_EQ(q.fRiseFall, settled ? 200 : 20);

    const std::vector<std::int64_t> five = {3500, 3501, 3502, 3503, 3504};
    switch (secondKind) {
        case 1: {
            const auto info = SzShData::GetInstance().getInfoByCode("rb2410.SHF");
            ASSERT_TRUE(info);
            EXPECT_EQ(info->vtBidPrice, five);
            // A size of exactly five shows that the second record replaced the levels and did not
            // append to them.
            EXPECT_EQ(info->vtAskVolume.size(), 5u);
            EXPECT_FALSE(q.pAddInfo);
            break;
        }
        case 2: {
            const auto info = IcbcData::GetInstance().getInfoByCode("rb2410.SHF");
            ASSERT_TRUE(info);
            EXPECT_EQ(info->iPreSettle, 3500 * M);
            EXPECT_EQ(info->vtBidPrice.size(), 10u);
            // The unscaled values start at 3500, and that first one is skipped, so the bids begin
            // at 3501. The 49th and last value, 3548, is the average price.
            EXPECT_EQ(info->vtBidPrice.front(), 3501);
            EXPECT_EQ(info->iAvgPrice, 3548);
            EXPECT_FALSE(q.pAddInfo);
            break;
        }
        case 3: {
            const auto info = H5FutureData::GetInstance().getInfoByCode("rb2410.SHF");
            ASSERT_TRUE(info);
            EXPECT_EQ(q.pAddInfo, info);
            EXPECT_EQ(info->iPreSettle, 3500 * M);
            // Eight values, 3500 to 3507, come before the asks, so they start at 3508.
            EXPECT_EQ(info->vtAskPrice, (std::vector<std::int64_t>{3508, 3509, 3510, 3511, 3512}));
            EXPECT_EQ(info->vtBidVolume.size(), 5u);
            // After the twenty book values, which end at 3527, this is the fourth of the six
            // closing values: 3531.
            EXPECT_EQ(info->iOpenCloseType, 3531);
            break;
        }
        case 4: {
            const auto info = InternationalData::GetInstance().getInfoByCode("rb2410.SHF");
            ASSERT_TRUE(info);
            EXPECT_EQ(q.pAddInfo, info);
            EXPECT_EQ(info->iVolume, 3504);
            // A foreign record has no book, so no bids may show up here even when the first quote
            // was of kind 3.
            EXPECT_TRUE(info->vtBidPrice.empty());
            break;
        }
        default:
            // Kind 0 after kind 3 must also drop the pointer to the earlier record, not just leave
            // it unused.
            EXPECT_FALSE(q.pAddInfo);
            break;
    }
}

// The pairs cover a kind repeated, a record gained, a record lost, and a change between the two
// kinds that attach their record to the quote.
INSTANTIATE_TEST_SUITE_P(Kinds, QuoteSequence,
                         ::testing::Values(QuoteSequenceCase{3, 3}, QuoteSequenceCase{3, 0},
                                           QuoteSequenceCase{0, 3}, QuoteSequenceCase{3, 4},
                                           QuoteSequenceCase{4, 4}, QuoteSequenceCase{1, 1},
                                           QuoteSequenceCase{2, 2}, QuoteSequenceCase{4, 3}));

// A screen that keeps the quote or the record it was shown sees those values stay; the
// instrument and the store get new ones.
TEST_F(QuoteHandlers, HeldQuotesAndRecordsKeepTheirValues) {
    StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2410", "SHF", "twin"));
    route(fullQuote("rb2410.SHF", 3650 * M, 3600 * M, 3625 * M, 3, addedOfKind(3, 3620)));
    const StockInfo& s = stock("rb2410.SHF");
    // Copies the shared pointer, as a screen would, so this quote stays alive after the instrument
    // moves on to a new one.
    std::shared_ptr<const AdvancedQuote> heldQuote = s.tAdvQuote;
    auto heldRecord = H5FutureData::GetInstance().getInfoByCode("rb2410.SHF");

    route(fullQuote("rb2410.SHF", 3700 * M, 3600 * M, 3625 * M, 3, addedOfKind(3, 3500)));
    EXPECT_DOUBLE_EQ(heldQuote->fPrice, 3650);
    // The held quote must still point to the held record; swapping the record inside an old quote
    // would mix values of two messages.
    EXPECT_EQ(heldQuote->pAddInfo, heldRecord);
    EXPECT_EQ(heldRecord->iPreSettle, 3620 * M);
    // Eight values precede the asks, so the first ask is 3620 + 8 = 3628, and 3508 for the second
    // quote.
    EXPECT_EQ(heldRecord->vtAskPrice.front(), 3628);
    EXPECT_DOUBLE_EQ(s.tAdvQuote->fPrice, 3700);
    EXPECT_EQ(s.tAdvQuote, s.vtSameKey[0]->tAdvQuote);
    EXPECT_EQ(s.tAdvQuote->pAddInfo, H5FutureData::GetInstance().getInfoByCode("rb2410.SHF"));
    EXPECT_EQ(s.tAdvQuote->pAddInfo->vtAskPrice.front(), 3508);

    // Held by nobody else, the next quote still reaches the instrument, its twin and the store.
    heldQuote.reset();
    heldRecord.reset();
    // With the extra owners gone, old objects could be reused instead of replaced. The results
    // must be the same either way: one quote shared by the twins, the store's record attached to
    // it, and five fresh asks with none left over.
    route(fullQuote("rb2410.SHF", 3710 * M, 3600 * M, 3625 * M, 3, addedOfKind(3, 3400)));
    EXPECT_DOUBLE_EQ(s.tAdvQuote->fPrice, 3710);
    EXPECT_DOUBLE_EQ(s.tAdvQuote->fBase, 3400);
    EXPECT_EQ(s.tAdvQuote, s.vtSameKey[0]->tAdvQuote);
    const auto record = H5FutureData::GetInstance().getInfoByCode("rb2410.SHF");
    EXPECT_EQ(s.tAdvQuote->pAddInfo, record);
    EXPECT_EQ(record->iPreSettle, 3400 * M);
    EXPECT_EQ(record->vtAskPrice, (std::vector<std::int64_t>{3408, 3409, 3410, 3411, 3412}));
}

TEST_F(QuoteHandlers, ZeroPricesGiveNoChange) {
    // A last price of 0 would otherwise show as a fall of 3625, or minus 100 percent.
    route(fullQuote("rb2410.SHF", 0, 3600 * M, 3625 * M, 0));
    EXPECT_DOUBLE_EQ(stock("rb2410.SHF").tAdvQuote->fRiseFall, 0);
    EXPECT_DOUBLE_EQ(stock("rb2410.SHF").tAdvQuote->fPercent, 0);
    route(fullQuote("CL.NYM", 78 * M, 77 * M, 76 * M, 4,
                    BodyWriter().i64(0).i64(0).i64(0).i64(0).i64(0).i64(0).take()));
    // A base of 0 gives no change: the whole price is not a change.
    EXPECT_DOUBLE_EQ(stock("CL.NYM").tAdvQuote->fRiseFall, 0);
    // With a base of 0 the percentage would be a division by zero. There is no fallback to the
    // previous close of 76 either, which would have given a change of 2.
    EXPECT_DOUBLE_EQ(stock("CL.NYM").tAdvQuote->fPercent, 0);
}

// Body of message 10021, which carries just the last price and the previous close as prices.
Bytes shortQuote(const std::string& code, std::int64_t last, std::int64_t prevClose) {
    return BodyWriter(10021).str(code).u32(0xFFFFFFFF).i64(last).i64(prevClose).take();
}

TEST_F(QuoteHandlers, ShortQuotePostsOnlyWhenThePriceMoves) {
    Posts posts({topics::kShortQuote});
    route(shortQuote("rb2410.SHF", 0, 3625 * M));  // first price 0: nothing new
    EXPECT_EQ(posts.count(topics::kShortQuote), 0);
    // The first of these two moves the price from 0 to 3650 and posts; the second repeats it and
    // must stay silent.
    route(shortQuote("rb2410.SHF", 3650 * M, 3625 * M));
    route(shortQuote("rb2410.SHF", 3650 * M, 3625 * M));
    EXPECT_EQ(posts.count(topics::kShortQuote), 1);
    const auto& q = stock("rb2410.SHF").tShortQuote;
    EXPECT_DOUBLE_EQ(q.fCurPrice, 3650);
    EXPECT_DOUBLE_EQ(q.fHstClose, 3625);
    EXPECT_DOUBLE_EQ(q.fRiseFall, 25);
    EXPECT_NEAR(q.iRiseFallPercent, 25 * 100.0 / 3625, 1e-9);

    // Calls the calculation directly, since a price of 0 is not a change from the initial state
    // when it comes by message. The result must be 0, not minus 3625.
    mS_AdvancedQuoteShort zero;
    zero.iCurPrice = 0;
    zero.iHstClose = 3625 * M;
    zero.updateRiseFall();
    EXPECT_DOUBLE_EQ(zero.fRiseFall, 0);
    EXPECT_DOUBLE_EQ(zero.iRiseFallPercent, 0);
}

TEST_F(QuoteHandlers, TradeStateOfOneInstrument) {
    Posts posts({topics::kUpdateTradeState});
    route(BodyWriter(714).str("rb2410.SHF").u8(1).u32(1718100000).take());
    EXPECT_EQ(stock("rb2410.SHF").eTradeState, TradeState::eTradeState_close);
    EXPECT_EQ(stock("rb2410.SHF").iNextOpenTimestamp, 1718100000);
    // The state is unchanged but the next opening time is new: the time must be stored even though
    // nothing is posted.
    route(BodyWriter(714).str("rb2410.SHF").u8(1).u32(1718200000).take());
    EXPECT_EQ(posts.count(topics::kUpdateTradeState), 1);  // the same state again posts nothing
    EXPECT_EQ(stock("rb2410.SHF").iNextOpenTimestamp, 1718200000);
    // A state with no meaning, or an empty code, is ignored.
    route(BodyWriter(714).str("rb2410.SHF").u8(3).u32(5).take());
    route(BodyWriter(714).str("").u8(0).u32(5).take());
    EXPECT_EQ(stock("rb2410.SHF").eTradeState, TradeState::eTradeState_close);
    EXPECT_EQ(stock("rb2410.SHF").iNextOpenTimestamp, 1718200000);
    EXPECT_EQ(posts.count(topics::kUpdateTradeState), 1);
}

TEST_F(QuoteHandlers, TradeStateListsSetTheServerClockFirst) {
    // The three list messages share one layout, and a count of 0 must still set the clock. The
    // opcode is added to the time so that a clock left over from the previous round cannot pass.
    for (const int opcode : {10002, 10013, 10020}) {
        route(
            BodyWriter(static_cast<std::uint16_t>(opcode)).u16(0).u32(1718000000 + opcode).take());
        // The clock reads one second more than was sent: 1718010002 in message 10002 becomes
        // 1718010003.
        EXPECT_EQ(UserData::GetInstance().getServerTime(), 1718000000 + opcode + 1) << opcode;
    }
    Posts posts({topics::kUpdateTradeState});
    // The entry with the empty code is skipped, but its state and time must still be consumed, or
    // the entry for CL.NYM after it would be read from the wrong position. That leaves two posts
    // from three entries.
    route(BodyWriter(10013)
              .u16(3)
              .u32(1718064000)
              .str("rb2410.SHF")
              .u8(1)
              .u32(11)
              .str("")
              .u8(1)
              .u32(12)
              .str("CL.NYM")
              .u8(1)
              .u32(13)
              .take());
    EXPECT_EQ(posts.count(topics::kUpdateTradeState), 2);
    EXPECT_EQ(stock("CL.NYM").iNextOpenTimestamp, 13);
    EXPECT_EQ(UserData::GetInstance().getServerTime(), 1718064001);
}

// Appends one bar in record order, with the high before the open.
BodyWriter& bar(BodyWriter& w, std::int64_t time, std::int64_t high, std::int64_t open,
                std::int64_t low, std::int64_t close, std::int64_t volume) {
    return w.i64(time).i64(high).i64(open).i64(low).i64(close).i64(volume);
}

TEST_F(QuoteHandlers, FirstBarsLeaveOutEmptyBarsAndKeepTheOrder) {
    BodyWriter w(10007);
    // The count of 4 covers all bars sent, including the two that are left out, so a dropped bar
    // must still be read to its end.
    w.str("rb2410.SHF").u8(2).u32(4);
    bar(w, 100, 5 * M, 3 * M, 2 * M, 4 * M, 7);
    bar(w, 200, 5 * M, 3 * M, 2 * M, 0, 7);  // no close
    bar(w, 300, 6 * M, 4 * M, 3 * M, 5 * M, -9);
    bar(w, 0, 6 * M, 4 * M, 3 * M, 5 * M, 1);  // no time
    route(w.take());

    const auto& first = ChartManager::GetInstance().firstKLines();
    // The store is keyed by code and bar type together. The check must stop the test here, because
    // at() throws for a missing key.
    ASSERT_EQ(first.count({"rb2410.SHF", 2}), 1u);
    const auto& bars = first.at({"rb2410.SHF", 2}).vtKLine;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].iTime, 100);
    EXPECT_DOUBLE_EQ(bars[0].fHight, 5);
    EXPECT_DOUBLE_EQ(bars[0].fOpen, 3);
    EXPECT_DOUBLE_EQ(bars[0].fLow, 2);
    EXPECT_DOUBLE_EQ(bars[0].fClose, 4);
    EXPECT_EQ(bars[1].iTime, 300);
    // A negative volume does not disqualify a bar; it is stored as 0.
    EXPECT_EQ(bars[1].volume, 0);
    // Export charts only take bars in in-house builds.
    EXPECT_TRUE(ChartDataManager::GetInstance().firstKLines().empty());
}

TEST_F(QuoteHandlers, InHouseBuildsAlsoFeedTheExportCharts) {
    // Must be set before routing, because the flag decides whether the export charts receive the
    // bars.
    Config::GetInstance().set("isInnerUse", true);
    BodyWriter w(10007);
    w.str("CL.NYM").u8(1).u32(1);
    bar(w, 100, 5 * M, 3 * M, 2 * M, 4 * M, 7);
    route(w.take());
    // A history reply goes to the export charts as well, stored under the number that follows the
    // code, here 3.
    route(BodyWriter(10006).str("CL.NYM").u16(3).u8(1).u8(1).u64(99).u8(1).str("k.1.2.3.4").take());
    EXPECT_EQ(ChartDataManager::GetInstance().firstKLines().count({"CL.NYM", 1}), 1u);
    EXPECT_EQ(ChartDataManager::GetInstance().historyResults().count(3), 1u);
}

// A short read moves nothing, so a count far beyond a body that ends in part of a field must
// still end with the body.
TEST_F(QuoteHandlers, CountsBeyondTheBodyEndWithIt) {
    BodyWriter bars(10007);
    bars.str("rb2410.SHF").u8(1).u32(0xFFFFFFFF);
    // Three bytes are fewer than the eight of the next bar's time, so reading the second bar fails
    // at its first field and one bar remains.
    bar(bars, 100, 5 * M, 3 * M, 2 * M, 4 * M, 7).u8(1).u8(2).u8(3);
    route(bars.take());
    EXPECT_EQ(ChartManager::GetInstance().firstKLines().at({"rb2410.SHF", 1}).vtKLine.size(), 1u);

    Posts posts({topics::kUpdateTradeState});
    // One complete entry is followed by a single stray byte, so a count of 65535 must still yield
    // one post.
    route(BodyWriter(10013).u16(0xFFFF).u32(5).str("rb2410.SHF").u8(1).u32(1).u8(7).take());
    EXPECT_EQ(posts.count(topics::kUpdateTradeState), 1);

    // The count is a signed byte, so 0x7F, or 127, is the largest it can ask for. One name is
    // complete and the byte after it must not add a second.
    route(BodyWriter(10006)
              .str("CL.NYM")
              .u16(8)
              .u8(1)
              .u8(1)
              .u64(1)
              .u8(0x7F)
              .str("k.1.2.3.4")
              .u8(9)
              .take());
    EXPECT_EQ(ChartManager::GetInstance().historyResults().at(8).vtFileName,
              std::vector<std::string>{"k.1.2.3.4"});
}

TEST_F(QuoteHandlers, RealTimeBarsWithoutATimeOrWithAZeroPriceAreDropped) {
    struct Case {
        const char* code;
        std::int64_t time, high, open, low, close;
    };
    // A to D have one zero price each, E has no time and F a negative one. The codes differ so
    // that one check after the loop finds any bar that got through.
    const Case cases[] = {
        {"A.SHF", 1718064000, 0, 3600 * M, 3500 * M, 3650 * M},
        {"B.SHF", 1718064000, 3700 * M, 0, 3500 * M, 3650 * M},
        {"C.SHF", 1718064000, 3700 * M, 3600 * M, 0, 3650 * M},
        {"D.SHF", 1718064000, 3700 * M, 3600 * M, 3500 * M, 0},
        {"E.SHF", 0, 3700 * M, 3600 * M, 3500 * M, 3650 * M},
        {"F.SHF", -60, 3700 * M, 3600 * M, 3500 * M, 3650 * M},
    };
    for (const Case& c : cases) {
        // The period is four bytes wide in this message, unlike the single byte in message 10007.
        BodyWriter w(10004);
        w.str(c.code).u32(5);
        bar(w, c.time, c.high, c.open, c.low, c.close, 1);
        route(w.take());
    }
    // A message cut short after the period reads as zeros.
    route(BodyWriter(10004).str("G.SHF").u32(5).take());
    EXPECT_TRUE(ChartManager::GetInstance().lastKLines().empty());

    // The counterpart to the rejected bars: with a valid time and prices the bar is kept, and its
    // volume of -1 becomes 0.
    BodyWriter w(10004);
    w.str("rb2410.SHF").u32(5);
    bar(w, 1718064000, 3700 * M, 3600 * M, 3500 * M, 3650 * M, -1);
    route(w.take());
    const auto& last = ChartManager::GetInstance().lastKLines();
    ASSERT_EQ(last.size(), 1u);
    ASSERT_EQ(last.count({"rb2410.SHF", 5}), 1u);
    EXPECT_EQ(last.at({"rb2410.SHF", 5}).iTime, 1718064000);
    EXPECT_DOUBLE_EQ(last.at({"rb2410.SHF", 5}).fClose, 3650);
    EXPECT_EQ(last.at({"rb2410.SHF", 5}).volume, 0);
}

struct HistoryCase {
    const char* name;
    int count;
    std::vector<std::string> names;
};

class HistoryReply : public QuoteHandlers, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryReply, CountOfZeroOrLessMeansNoNames) {
    const auto& c = GetParam();
    BodyWriter w(10006);
    // The direction byte 0xFF must come back as -1. The time of 3140000000 is above the signed
    // 32-bit limit of 2147483647, so it has to be kept in 64 bits. A count of -3 is sent as the
    // byte 253 and read back as signed.
    w.str("rb2410.SHF")
        .u16(4)
        .u8(0xFF)
        .u8(2)
        .u64(3140000000ull)
        .u8(static_cast<std::uint8_t>(c.count));
    for (const auto& name : c.names)
        w.str(name);
    route(w.take());
    const auto& results = ChartManager::GetInstance().historyResults();
    // The reply is stored even when the count gives no names, so whoever asked can still see that
    // an answer came.
    ASSERT_EQ(results.count(4), 1u);
    const HistoryFileResult& r = results.at(4);
    EXPECT_EQ(r.strCodeMarket, "rb2410.SHF");
    EXPECT_EQ(r.iDirection, -1);
    EXPECT_EQ(r.iQuoteType, 2);
    EXPECT_EQ(r.iTime, 3140000000ll);
    EXPECT_EQ(r.iCount, c.count);
    EXPECT_EQ(r.vtFileName, c.count > 0 ? c.names : std::vector<std::string>{});
}

// The last two cases send a name despite their count, to show that it is ignored. The lambda names
// the tests after the case, so the names must be unique and fit for a test name.
INSTANTIATE_TEST_SUITE_P(
    Counts, HistoryReply,
    ::testing::Values(HistoryCase{"Two", 2, {"k1.3.1700000000.1700600000.12", "k2.1.1.2.13"}},
                      HistoryCase{"Zero", 0, {"ignored"}},
                      HistoryCase{"Negative", -3, {"ignored"}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon::messages_test
