// The instrument record: flags from the market code, the display texts made per quote, the tick
// list, the short-quote and trade-state rules and the notifications they post.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <span>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/quotes/quote_test_support.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/skin_mgr.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::quotes_test {
namespace {

// Builds a full quote through the wire form, where prices are integers of millionths: quote(99.5,
// 100) sends 99500000 as the last price and 98500000 as the bid. Bid and ask lie one below and
// above the last price, low and high five, and the open equals the previous close, so tests can
// work out the other texts from the two arguments.
std::shared_ptr<AdvancedQuote> quote(double last, double prevClose, std::int64_t volume = 10) {
    S_AdvancedQuote wire;
    wire.iCurPrice = std::llround(last * M);
    wire.iBidPrice = std::llround((last - 1) * M);
    wire.iAskPrice = std::llround((last + 1) * M);
    wire.iVolume = volume;
    wire.iHigh = std::llround((last + 5) * M);
    wire.iOpen = std::llround(prevClose * M);
    wire.iLow = std::llround((last - 5) * M);
    wire.iHstClose = std::llround(prevClose * M);
    return std::make_shared<AdvancedQuote>(wire);
}

// A domestic-futures quote carrying its added information.
std::shared_ptr<AdvancedQuote> futuresQuote(double last, std::int64_t curVolume,
                                            std::int64_t positionChange,
                                            std::int64_t openCloseType) {
    // The previous close is fixed at 100, so tests using this helper check trade texts and prices,
    // not percentages.
    auto q = quote(last, 100);
    auto info = std::make_shared<H5AddedInfo>();
    info->iCurVolume = curVolume;
    info->iPositionChange = positionChange;
    info->iOpenCloseType = openCloseType;
    q->pAddInfo = info;
    return q;
}

// The change is worked out last, once both prices are in place. For 3590 against 3600 it is -10,
// which shows as -0.28%.
mS_AdvancedQuoteShort shortQuote(double last, double prevClose) {
    mS_AdvancedQuoteShort q;
    q.iCurPrice = std::llround(last * M);
    q.iHstClose = std::llround(prevClose * M);
    q.updateRiseFall();
    return q;
}

// Rows fill the ten flags by position, so a flag inserted in the middle shifts the meaning of each
// row below it. The order is the one in which the test body compares them.
struct MarketFlags {
    const char* market;
    const char* type;
    bool isSHF, isCF, isCZC, isGFEX, isSHSZ, isDCE, isICBCM, isCnFuture, isCnMarket, isOption;
};

class StockInfoFlags : public ::testing::TestWithParam<MarketFlags> {};

TEST_P(StockInfoFlags, InitSetsTheMarketFlagsByExactName) {
    const MarketFlags& c = GetParam();
    StockInfo s;
    s.init(true, true, 3, 17, "名", "X1", "USD", c.market, c.type);
    EXPECT_EQ(s.isSHF, c.isSHF);
    EXPECT_EQ(s.isCF, c.isCF);
    EXPECT_EQ(s.isCZC, c.isCZC);
    EXPECT_EQ(s.isGFEX, c.isGFEX);
    EXPECT_EQ(s.isSHSZ, c.isSHSZ);
    EXPECT_EQ(s.isDCE, c.isDCE);
    EXPECT_EQ(s.isICBCM, c.isICBCM);
    EXPECT_EQ(s.isCnFuture, c.isCnFuture);
    EXPECT_EQ(s.isCnMarket, c.isCnMarket);
    EXPECT_EQ(s.isOption, c.isOption);
    // The two joined keys use different separators: X1 on SHF of type FUTURES gives "X1.SHF" and
    // "SHF-FUTURES".
    EXPECT_EQ(s.strCodeMarket, std::string("X1.") + c.market);
    EXPECT_EQ(s.strMarketNType, std::string(c.market) + "-" + c.type);
}

// The flags are groups rather than one per market: INE shares isSHF, and SH and SZ share isSHSZ.
// Stock exchanges count as a Chinese market but not as Chinese futures, and ICBCM sets nothing but
// its own flag. The lower-case row must leave isOption clear as well as the market flags.
INSTANTIATE_TEST_SUITE_P(
    Markets, StockInfoFlags,
    ::testing::Values(MarketFlags{"SHF", "FUTURES", 1, 0, 0, 0, 0, 0, 0, 1, 1, 0},
                      MarketFlags{"INE", "OPTION", 1, 0, 0, 0, 0, 0, 0, 1, 1, 1},
                      MarketFlags{"CF", "FUTURES", 0, 1, 0, 0, 0, 0, 0, 1, 1, 0},
                      MarketFlags{"CZC", "FUTURES", 0, 0, 1, 0, 0, 0, 0, 1, 1, 0},
                      MarketFlags{"GFEX", "FUTURES", 0, 0, 0, 1, 0, 0, 0, 1, 1, 0},
                      MarketFlags{"DCE", "FUTURES", 0, 0, 0, 0, 0, 1, 0, 1, 1, 0},
                      MarketFlags{"SH", "STOCK", 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
                      MarketFlags{"SZ", "STOCK", 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
                      MarketFlags{"ICBCM", "METAL", 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
                      // Comparisons are case-sensitive.
                      MarketFlags{"shf", "option", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                      MarketFlags{"NYM", "FUTURES", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

TEST(StockInfoRecord, FreshAndInitialisedDefaults) {
    // This record has not been through init, so these are the member defaults a row shows before
    // its first quote. tAdvQuote is dereferenced below, so it must point to a quote from
    // construction on.
    const StockInfo fresh;
    EXPECT_EQ(fresh.iDecimal, 2);
    EXPECT_EQ(fresh.eTradeState, TradeState::eTradeState_open);
    EXPECT_EQ(fresh.eAccountType, StockAccountType::StockAccountType_None);
    for (const std::string* text :
         {&fresh.strPrice, &fresh.strRiseFall, &fresh.strPercent, &fresh.strBid, &fresh.strAsk,
          &fresh.strHstClose, &fresh.strVolume, &fresh.strHigh, &fresh.strLow, &fresh.strOpen,
          &fresh.strOpenClose, &fresh.strCurVolume, &fresh.strPositionChange})
        EXPECT_EQ(*text, "--");
    EXPECT_EQ(fresh.tColor.rgba(), 0xFF9E9E9Eu);
    EXPECT_EQ(fresh.iLongPercent, 50);
    EXPECT_EQ(fresh.iShortPercent, 50);
    EXPECT_EQ(fresh.tAdvQuote->iExtValue, 1);
    // bOpenCloseUp is an optional, so for it this checks that no direction is held, not that the
    // direction is down.
    EXPECT_FALSE(fresh.iOpenCloseType || fresh.bPositionUp || fresh.bOpenCloseUp);

    StockInfo s;
    s.init(false, false, 2, 0, "", "600519", "", "SH", "");
    EXPECT_EQ(s.iFavoritesSort, 65000);
    EXPECT_EQ(s.strLastUpdate, "最后更新:--");
    // An empty type still leaves the hyphen in the key.
    EXPECT_EQ(s.strMarketNType, "SH-");
    // No image pack entry for this code: the default flag.
    EXPECT_EQ(s.strFlag, "img/flags/defualt.png");
}

TEST(StockInfoRecord, IcbcTradeAndFuturesType) {
    struct Case {
        const char* market;
        const char* type;
        bool icbc;
        bool futures;
    };
    // The ICBCM market alone does not make a record an ICBC trade: with type FUTURES it is a
    // futures record instead. The type is compared as a whole, so FUTURES_GOODS does not count as
    // FUTURES.
    for (const Case& c :
         {Case{"ICBCM", "METAL", true, false}, Case{"ICBCM", "FUTURES_GOODS", true, false},
          Case{"ICBCM", "FUTURES", false, true}, Case{"SHF", "METAL", false, false}}) {
        StockInfo s;
        s.init(false, false, 2, 0, "", "Au(T+D)", "", c.market, c.type);
        EXPECT_EQ(s.isIcbcTrade(), c.icbc) << c.market << " " << c.type;
        EXPECT_EQ(s.isFutureNType(), c.futures) << c.market << " " << c.type;
    }
}

struct DecimalCase {
    const char* market;
    std::int64_t decimals;
    std::string format;
    std::int64_t number;
};

// The rows probe the edges of the range: 8 decimals still get a fixed format, while 9 and -1 fall
// back to "%g" with the number 0. Zero decimals also give the number 0, so the number alone does
// not tell a whole-number format from the fallback.
TEST(StockInfoRecord, DecimalFormats) {
    // Zero decimals print as "%.0f" everywhere: "%g" gives 1.23457e+06 for 1234567.
    for (const DecimalCase& c :
         {DecimalCase{"SHF", 0, "%.0f", 0}, DecimalCase{"ICBCM", 0, "%.0f", 0},
          DecimalCase{"SHF", 1, "%.1f", 1}, DecimalCase{"SHF", 8, "%.8f", 8},
          DecimalCase{"SHF", 9, "%g", 0}, DecimalCase{"SHF", -1, "%g", 0}}) {
        StockInfo s;
        s.init(false, false, c.decimals, 0, "", "X", "", c.market, "");
        EXPECT_EQ(s.getDecimalType(), c.format) << c.market << " " << c.decimals;
        EXPECT_EQ(s.getDecimalTypeNuber(), c.number) << c.market << " " << c.decimals;
    }
}

TEST(StockInfoRecord, TradeValueTexts) {
    struct Case {
        std::int64_t volume;
        bool shSz;
        const char* text;
    };
    // Both limits are exclusive: 100000000 is still written as 10000.00万 and 10000 as a plain
    // number; one more moves to the larger unit. For Shanghai and Shenzhen the volume is divided
    // by 100 and rounded before the limit is tested: 1000049 becomes 10000 and stays plain, while
    // 1000050 becomes 10001 and reads 1.00万.
    for (const Case& c :
         {Case{123456789, false, "1.23亿"}, Case{100000000, false, "10000.00万"},
          Case{100000001, false, "1.00亿"}, Case{10000, false, "10000"},
          Case{10001, false, "1.00万"}, Case{0, false, "0"}, Case{12345, true, "123"},
          Case{12350, true, "124"}, Case{1000049, true, "10000"}, Case{1000050, true, "1.00万"}}) {
        EXPECT_EQ(StockInfo::getFormatTradeValue(c.volume, c.shSz), c.text)
            << c.volume << (c.shSz ? " lots" : "");
    }
}

class StockInfoQuotes : public QuoteWindow {};

// Expected texts for one full quote. The sign of colour stands for the direction, because the
// actual rise and fall colours are a setting.
struct TextCase {
    double last;
    double prevClose;
    std::int64_t decimals;
    const char* price;
    const char* riseFall;
    const char* percent;
    int colour;  // 1 up, -1 down, 0 grey
};

// Flag pictures are named after what the window's image pack holds: the code key for
// Shanghai and Shenzhen stocks, the code elsewhere.
TEST_F(StockInfoQuotes, FlagsComeFromTheWindowsImagePack) {
    struct Pack : ImagePackIndex {
        bool isContain(std::string_view name) const override {
            return name == "img/flags/600519.SH.png" || name == "img/flags/XAUUSD.png" ||
                   name == "img/flags/defualt.png";
        }
    };
    struct Case {
        const char* code;
        const char* market;
        const char* flag;
    };
    // The code 600519 appears twice on purpose. Only its SH key is in the pack, so the SZ record
    // must fall back to the default instead of borrowing the other stock's picture.
    const std::vector<Case> cases = {
        {"600519", "SH", "img/flags/600519.SH.png"},
        {"XAUUSD", "GOODS", "img/flags/XAUUSD.png"},
        {"600519", "SZ", "img/flags/defualt.png"},
        {"rb2410", "SHF", "img/flags/defualt.png"},
    };
    // The flag is chosen during init, so the pack has to be installed before the records are set
    // up.
    engine::PortRegistry::current().install<ImagePackIndex>(std::make_shared<Pack>());
    for (const Case& c : cases) {
        StockInfo s;
        s.init(false, false, 2, 0, "", c.code, "", c.market, "");
        EXPECT_EQ(s.strFlag, c.flag) << c.code << "." << c.market;
    }
    // Installing null takes the pack away again. A new record is then set up, as the earlier ones
    // chose their flag while the pack was there.
    engine::PortRegistry::current().install<ImagePackIndex>(nullptr);
    StockInfo missing;
    missing.init(false, false, 2, 0, "", "600519", "", "SH", "");
    EXPECT_EQ(missing.strFlag, "img/flags/defualt.png") << "no pack installed";
}

TEST_F(StockInfoQuotes, FullQuoteTextsAndColour) {
    // In the 1234567 row the change is 7 / 1234560, about 0.0006%. It rounds to 0.00 but keeps its
    // plus sign and rise colour, so direction must come from the unrounded value. With a previous
    // close of 0 there is nothing to divide by, and the row shows an unsigned zero in grey.
    for (const TextCase& c : {
             TextCase{100, 100, 2, "100.00", "0.00", "0.00%", 0},
             TextCase{99.5, 100, 2, "99.50", "-0.50", "-0.50%", -1},
             TextCase{102, 100, 3, "102.000", "+2.000", "+2.00%", 1},
             // Large prices with no decimals stay in fixed point.
             TextCase{1234567, 1234560, 0, "1234567", "+7", "+0.00%", 1},
             // No previous close: no change at all.
             TextCase{3650, 0, 1, "3650.0", "0.0", "0.00%", 0},
         }) {
        StockInfo s;
        s.init(false, false, c.decimals, 0, "", "X", "", "SHF", "");
        s.updateAdvanceQuote(quote(c.last, c.prevClose), 1718064000, AddedInfo::eAddedInfo_null);
        EXPECT_EQ(s.strPrice, c.price) << c.last;
        EXPECT_EQ(s.strRiseFall, c.riseFall) << c.last;
        EXPECT_EQ(s.strPercent, c.percent) << c.last;
        // Rise and fall colours are asked from SkinMgr because they can be replaced, as the next
        // test does. Only the grey for no change is a fixed value.
        const QColor expected = c.colour > 0   ? SkinMgr::KLineRed()
                                : c.colour < 0 ? SkinMgr::KLineGreen()
                                               : QColor::fromRgba(0xFF9E9E9E);
        EXPECT_EQ(s.tColor, expected) << c.last;
    }
}

// The user's own rise and fall colours reach the quote rows, not only the candles.
TEST_F(StockInfoQuotes, QuotesTakeTheUsersRiseAndFallColours) {
    const QColor rise = QColor::fromRgba(0xFF3355FF), fall = QColor::fromRgba(0xFFFFAA00);
    SkinMgr::setKLineRedCustom(rise);
    SkinMgr::setKLineGreenCustom(fall);
    StockInfo s;
    s.init(false, false, 2, 0, "", "X", "", "SHF", "");
    s.updateAdvanceQuote(quote(101, 100), 1718064000, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(s.tColor, rise);
    // The same record falls after rising, so the colour has to be chosen again for the new quote
    // and not kept from the first.
    s.updateAdvanceQuote(quote(99, 100), 1718064001, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(s.tColor, fall);
    SkinMgr::setInverseKLineColor();
}

TEST_F(StockInfoQuotes, ExtremePricesKeepFixedPointAndNonNumbersShowDashes) {
    StockInfo s;
    s.init(false, false, 8, 0, "", "X", "", "SHF", "");
    // The quote is filled directly instead of through quote(), since 1e300 cannot be held as a
    // 64-bit integer of millionths and a NaN has no integer form.
    auto q = std::make_shared<AdvancedQuote>();
    q->fPrice = 1e300;
    q->fBid = std::numeric_limits<double>::quiet_NaN();
    q->fAsk = -123456789.123456789;
    s.updateAdvanceQuote(q, 1718064000, AddedInfo::eAddedInfo_null);
    // All 301 digits of the double, then the eight decimals: never an exponent.
    EXPECT_EQ(s.strPrice.size(), 310u);
    // The digits after the leading 1 are not all zero because the double nearest to 1e300 is not
    // exactly 1e300. The text must show the value that is stored.
    EXPECT_TRUE(s.strPrice.starts_with("1000000000000000052504760255204420248704468581"));
    EXPECT_TRUE(s.strPrice.ends_with("540160.00000000"));
    EXPECT_EQ(s.strBid, "--");
    // The ninth decimal is rounded, not cut: .123456789 ends in 79 at eight places.
    EXPECT_EQ(s.strAsk, "-123456789.12345679");
    // The texts shrink back into their own storage with the next, ordinary quote.
    s.updateAdvanceQuote(quote(3650, 3600), 1718064001, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(s.strPrice, "3650.00000000");
    EXPECT_EQ(s.strBid, "3649.00000000");
}

// The texts are made without the general formatter where that is safe; they must still be the
// correctly rounded fixed text of the double, halfway cases included.
TEST_F(StockInfoQuotes, PriceTextsEqualTheCorrectlyRoundedFixedText) {
    // The fixed seed repeats the same sequence in each run, so a failing value can be reproduced.
    std::mt19937_64 draw(7);
    StockInfo s;
    for (int i = 0; i < 20000; ++i) {
        // Covers 0 to 8, the range for which records have a fixed-point format.
        const int decimals = static_cast<int>(draw() % 9);
        double price = 0;
        switch (i % 4) {
            case 0:  // a wire price: an integer of millionths
                // Gives prices from -10000 up to just under 10000 in steps of one millionth,
                // computed by a multiplication so that they carry its binary rounding error.
                price = static_cast<double>(static_cast<std::int64_t>(draw() % 20'000'000'000ULL) -
                                            10'000'000'000LL) *
                        0.000001;
                break;
            case 1:  // halfway between two texts of some precision
                // An integer from -1000000 to 1000000 is halved and scaled by a power of ten.
                // Drawing 1 with exponent 2 gives 0.005, between 0.00 and 0.01 at two decimals,
                // where a shortcut that scales and rounds is most likely to pick the wrong
                // neighbour.
                price = (static_cast<double>(draw() % 2'000'001) - 1'000'000) * 0.5 /
                        std::pow(10.0, static_cast<double>(draw() % 9));
                break;
            case 2:  // any mantissa, tiny to huge
                // The shift leaves 53 random bits, which a double holds exactly, and ldexp then
                // changes only the exponent. The results therefore cover many magnitudes without a
                // rounding of their own.
                price =
                    std::ldexp(static_cast<double>(draw() >> 11), -static_cast<int>(draw() % 60));
                break;
            default:
                // The larger range of exponents reaches values near 2^-26 and below, which round
                // to zero at few decimals. The expected text is then "-0.00" at two decimals, so
                // the minus sign must stay.
                price =
                    -std::ldexp(static_cast<double>(draw() >> 11), -static_cast<int>(draw() % 80));
                break;
        }
        // Setting up the same record again changes its decimals between rounds, so a text kept
        // from an earlier precision would be noticed.
        s.init(false, false, decimals, 0, "", "X", "", "SHF", "");
        auto q = std::make_shared<AdvancedQuote>();
        q->fPrice = price;
        s.updateAdvanceQuote(q, 1718064000, AddedInfo::eAddedInfo_null);
        std::array<char, 400> expected{};
        // With an explicit precision to_chars gives the correctly rounded text of the exact binary
        // value, which makes it the reference here.
        const auto end = std::to_chars(expected.data(), expected.data() + expected.size(), price,
                                       std::chars_format::fixed, decimals)
                             .ptr;
        // Stops at the first mismatch instead of reporting thousands, and prints the double in
        // hexadecimal so that its exact bits can be entered again.
        ASSERT_EQ(s.strPrice, std::string(expected.data(), end))
            << std::hexfloat << price << " with " << decimals << " decimals";
    }
}

TEST_F(StockInfoQuotes, OtherTextsUseTheDecimalsAndShSzCountsLots) {
    StockInfo& s = add("600519", "SH", 2);
    s.updateAdvanceQuote(quote(1500.5, 1490, 123456), 1718064000, AddedInfo::eAddedInfo_sz_sh);
    EXPECT_EQ(s.strBid, "1499.50");
    EXPECT_EQ(s.strAsk, "1501.50");
    EXPECT_EQ(s.strHigh, "1505.50");
    EXPECT_EQ(s.strLow, "1495.50");
    EXPECT_EQ(s.strOpen, "1490.00");
    EXPECT_EQ(s.strHstClose, "1490.00");
    // 123456 shares are 1234.56 lots, rounded to 1235. The division follows the market given to
    // init rather than the kind of added information: a later test gets lots on SH with
    // eAddedInfo_null.
    EXPECT_EQ(s.strVolume, "1235");
    EXPECT_EQ(s.iQuoteTime, 1718064000);
    EXPECT_EQ(s.eAddedInfo, AddedInfo::eAddedInfo_sz_sh);
}

TEST_F(StockInfoQuotes, FullQuotePostsInOrderAndTheEventLater) {
    StockInfo& s = add("rb2410", "SHF");
    // Watching starts after the record is added, so only what the quotes post is counted.
    Posts posts({topics::kStockTick, topics::kAdvQuote, topics::kShortQuote});
    int events = 0;
    auto subscription = EventDispatch::GetInstance()
                            .getStream(EventCode::updateAdvQuote)
                            .listen([&](const std::any& data) {
                                // The event carries the record's address, so the pointer is
                                // compared and events for other records would not count.
                                if (std::any_cast<StockInfo*>(data) == &s) ++events;
                            });
    s.updateAdvanceQuote(quote(3650, 3600), 1718064000, AddedInfo::eAddedInfo_null);
    // Three topics come from one quote, in this order. Listeners on the later topics run after
    // those on the tick topic.
    EXPECT_EQ(posts.names(), (std::vector<std::string>{"stockTick", "advQuote", "shortQuote"}));
    EXPECT_EQ(posts.lastAs<StockInfo*>(topics::kAdvQuote), &s);
    EXPECT_EQ(events, 0);  // the event bus delivers on the loop
    // The loop has to be run here, since the event is delivered from it and not inside
    // updateAdvanceQuote.
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return events == 1; }));

    // The same price text again: no tick, the other posts still come.
    s.updateAdvanceQuote(quote(3650, 3600), 1718064001, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(posts.count(topics::kStockTick), 1);
    EXPECT_EQ(posts.count(topics::kAdvQuote), 2);
}

TEST_F(StockInfoQuotes, TicksNewestFirstCappedAtOneHundred_DisplayZone) {
    StockInfo& s = add("rb2410", "SHF");
    const std::int64_t t0 = 1718064000;
    // Each quote raises the price by one, because a repeated price text would add no tick. The
    // prices run from 3600 to 3700, which is one tick more than the list holds.
    for (int i = 0; i < 101; ++i)
        s.updateAdvanceQuote(quote(3600 + i, 3600), t0 + i, AddedInfo::eAddedInfo_null);
    ASSERT_EQ(s.vtTick.size(), 100u);
    EXPECT_EQ(s.vtTick.front().strPrice, "3700.00");
    EXPECT_DOUBLE_EQ(s.vtTick.front().fPrice, 3700);
    // The tick carries the percentage made for the same quote, so its text must be ready before
    // the tick is filled.
    EXPECT_EQ(s.vtTick.front().strPercent, s.strPercent);
    // 2024-06-11 00:01:40 UTC on the Beijing clock.
    EXPECT_EQ(s.vtTick.front().strTime, "08:01:40");
    // The oldest (3600) was dropped by the 101st.
    EXPECT_EQ(s.vtTick.back().strPrice, "3601.00");
    EXPECT_EQ(s.strLastUpdate, "最后更新:08:01:40");
}

TEST_F(StockInfoQuotes, DomesticFuturesTradeTexts) {
    StockInfo& s = add("rb2410", "SHF");
    const auto kind = AddedInfo::eAddedInfo_h5futures;

    // For this kind the tick depends on a trade volume or an open-interest change, as the last
    // quote below shows. The codes used here read: 10 opens upwards, 14 gives a downward
    // direction, 15 gives none and 0 is unknown.
    s.updateAdvanceQuote(futuresQuote(3650, 12, 5, 10), 1718064000, kind);
    EXPECT_EQ(s.strOpenClose, "多开");
    EXPECT_EQ(s.strCurVolume, "12");
    EXPECT_EQ(s.strPositionChange, "+5");
    EXPECT_EQ(s.iOpenCloseType, 10);
    EXPECT_EQ(s.bPositionUp, true);
    EXPECT_EQ(s.bOpenCloseUp, true);
    ASSERT_EQ(s.vtTick.size(), 1u);
    EXPECT_EQ(s.vtTick.front().strOpenClose, "多开");
    EXPECT_EQ(s.vtTick.front().bPositionUp, true);

    // Open-interest change 0 with a trade: "+0", the previous direction stays.
    s.updateAdvanceQuote(futuresQuote(3651, 3, 0, 14), 1718064001, kind);
    EXPECT_EQ(s.strPositionChange, "+0");
    // Zero has no direction of its own, so the value stays true from the +5 quote.
    EXPECT_EQ(s.bPositionUp, true);
    EXPECT_EQ(s.bOpenCloseUp, false);
    EXPECT_EQ(s.vtTick.size(), 2u);

    s.updateAdvanceQuote(futuresQuote(3652, 3, -4, 15), 1718064002, kind);
    EXPECT_EQ(s.strPositionChange, "-4");
    EXPECT_EQ(s.bPositionUp, false);
    EXPECT_EQ(s.strOpenClose, "换手");
    // Unlike bPositionUp, which keeps its last direction on a zero change, the open/close
    // direction is emptied when the trade type has none.
    EXPECT_EQ(s.bOpenCloseUp, std::nullopt);
    EXPECT_EQ(s.vtTick.size(), 3u);

    // Neither trade volume nor open-interest change: texts change, no tick.
    s.updateAdvanceQuote(futuresQuote(3660, 0, 0, 0), 1718064003, kind);
    EXPECT_EQ(s.strPrice, "3660.00");
    EXPECT_EQ(s.strOpenClose, "未知");
    EXPECT_EQ(s.vtTick.size(), 3u);
    // The record already shows 3660 while the newest tick is still 3652, so the two may differ and
    // a price change alone is not enough for a tick here.
    EXPECT_EQ(s.vtTick.front().strPrice, "3652.00");
}

TEST_F(StockInfoQuotes, ShortQuoteChangesOnlyPriceTexts) {
    StockInfo& s = add("rb2410", "SHF");
    s.updateAdvanceQuote(quote(3650, 3600), 1718064000, AddedInfo::eAddedInfo_null);
    // Created after the full quote, so the totals below count only what short quotes post.
    Posts posts({topics::kStockTick, topics::kAdvQuote, topics::kShortQuote});

    // The first short quote with last price 0 equals the empty held one: ignored.
    s.updateShortQuote(shortQuote(0, 3600));
    EXPECT_EQ(posts.total(), 0);

    s.updateShortQuote(shortQuote(3590, 3600));
    // -10 / 3600 is -0.2778%, which rounds to -0.28%.
    EXPECT_EQ(s.strPrice, "3590.00");
    EXPECT_EQ(s.strRiseFall, "-10.00");
    EXPECT_EQ(s.strPercent, "-0.28%");
    EXPECT_EQ(s.tColor, SkinMgr::KLineGreen());
    // Still the full quote's bid, one below 3650. A short quote updates the price, change, percent
    // and colour texts and leaves both tAdvQuote and the tick list alone.
    EXPECT_EQ(s.strBid, "3649.00");
    EXPECT_DOUBLE_EQ(s.tAdvQuote->fPrice, 3650);
    EXPECT_EQ(s.vtTick.size(), 1u);
    EXPECT_EQ(posts.names(), (std::vector<std::string>{"shortQuote"}));

    // Same last price: nothing at all.
    s.updateShortQuote(shortQuote(3590, 3500));
    EXPECT_EQ(s.strRiseFall, "-10.00");
    EXPECT_EQ(posts.total(), 1);

    // No previous close: no change.
    s.updateShortQuote(shortQuote(3591, 0));
    EXPECT_EQ(s.strRiseFall, "0.00");
    EXPECT_EQ(s.strPercent, "0.00%");
    EXPECT_EQ(s.tColor.rgba(), 0xFF9E9E9Eu);
}

TEST_F(StockInfoQuotes, TradeStateBeforeAnyQuoteShowsTimeZero_DisplayZone) {
    StockInfo& s = add("rb2410", "SHF");
    Posts posts({topics::kUpdateTradeState});
    // A record starts open, so this is no change of state and nothing is posted. The next opening
    // time is still stored and the last-update text still written, here from quote time 0, which
    // is 08:00:00 on the Beijing clock.
    s.updateTradeState(TradeState::eTradeState_open, 1718100000);
    EXPECT_EQ(s.strLastUpdate, "最后更新:08:00:00");
    EXPECT_EQ(s.iNextOpenTimestamp, 1718100000);
    EXPECT_EQ(posts.total(), 0);

    s.updateTradeState(TradeState::eTradeState_close, 1718200000);
    // The state is already closed, so there is no second post, but the later opening time replaces
    // the first. A listener on the topic hears of a state change, not of each new time.
    s.updateTradeState(TradeState::eTradeState_close, 1718300000);
    EXPECT_EQ(s.eTradeState, TradeState::eTradeState_close);
    EXPECT_EQ(s.iNextOpenTimestamp, 1718300000);
    EXPECT_EQ(posts.count(topics::kUpdateTradeState), 1);
    EXPECT_EQ(posts.lastAs<StockInfo*>(topics::kUpdateTradeState), &s);

    // A quote keeps the state and refreshes the text only.
    s.updateAdvanceQuote(quote(3650, 3600), 1718064000, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(s.eTradeState, TradeState::eTradeState_close);
    EXPECT_EQ(s.strLastUpdate, "最后更新:08:00:00");
    s.clearLastUpdateTime();
    EXPECT_EQ(s.iQuoteTime, 0);
}

TEST_F(StockInfoQuotes, NotANumberPercentIsGrey) {
    StockInfo s;
    // A rise first moves the colour off grey. Otherwise the grey after the NaN could be the
    // initial value left untouched.
    s.updateColor(1.5);
    s.updateColor(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.tColor.rgba(), 0xFF9E9E9Eu);
    // The NaN is stored as it came, so later comparisons with fLastPercent must allow for it not
    // being equal to itself.
    EXPECT_TRUE(std::isnan(s.fLastPercent));
}

// The tick list keeps the newest first and, once full, overwrites the oldest slot in place.
struct TickListCase {
    std::size_t capacity;
    int pushes;
    std::vector<double> newestFirst;  // fPrice of each tick, tick i pushed with price i
};

class TickListOrder : public ::testing::TestWithParam<TickListCase> {};

TEST_P(TickListOrder, IndexIterationAndEndsAgree) {
    const TickListCase& c = GetParam();
    TickList ticks(c.capacity);
    for (int i = 0; i < c.pushes; ++i) {
        // pushFront returns the slot for the caller to fill. Once the list is full that slot held
        // the oldest tick, so both fields compared below are written for each push.
        StockTick& tick = ticks.pushFront();
        tick.fPrice = i;
        tick.strPrice = std::to_string(i);
    }
    ASSERT_EQ(ticks.size(), c.newestFirst.size());
    std::vector<double> iterated;
    for (const StockTick& tick : ticks)
        iterated.push_back(tick.fPrice);
    EXPECT_EQ(iterated, c.newestFirst);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].fPrice, c.newestFirst[i]) << i;
        EXPECT_EQ(ticks[i].strPrice, std::to_string(static_cast<int>(c.newestFirst[i])));
    }
    // front, back and the walk backwards need at least one tick, which the row without pushes does
    // not have.
    if (!ticks.empty()) {
        EXPECT_EQ(ticks.front().fPrice, c.newestFirst.front());
        EXPECT_EQ(ticks.back().fPrice, c.newestFirst.back());
        // The distance has to count ticks and not storage slots, also where the newest tick sits
        // at a lower slot than the oldest.
        EXPECT_EQ(ticks.end() - ticks.begin(), static_cast<std::ptrdiff_t>(ticks.size()));
        std::vector<double> oldestFirst;
        // end() is one past the oldest tick, so the iterator steps back before it is read. Going
        // backwards has to cross the wrap of the ring just as going forwards does.
        for (auto it = ticks.end(); it != ticks.begin();)
            oldestFirst.push_back((--it)->fPrice);
        EXPECT_TRUE(std::equal(oldestFirst.begin(), oldestFirst.end(), c.newestFirst.rbegin()));
    }
}

// With capacity 4 and six pushes, ticks 4 and 5 take the slots of 0 and 1 and leave 5, 4, 3, 2.
// With capacity 1 the newest and the oldest are the same tick.
INSTANTIATE_TEST_SUITE_P(
    Rings, TickListOrder,
    ::testing::Values(TickListCase{3, 0, {}}, TickListCase{3, 1, {0}},
                      TickListCase{3, 3, {2, 1, 0}},  // full, not yet wrapped
                      TickListCase{3, 4, {3, 2, 1}},  // the first overwrite drops tick 0
                      TickListCase{3, 7, {6, 5, 4}},  // wrapped twice and a bit
                      TickListCase{1, 5, {4}}, TickListCase{4, 6, {5, 4, 3, 2}}));

TEST(TickListStorage, ClearEmptiesAndTheListFillsAgainInOrder) {
    TickList ticks(2);
    // Five pushes into two slots leave the ring in a wrapped state, so clear must work from there
    // and not only on a list that was just filled.
    for (int i = 0; i < 5; ++i)
        ticks.pushFront().fPrice = i;
    ticks.clear();
    EXPECT_TRUE(ticks.empty());
    ticks.pushFront().fPrice = 10;
    ticks.pushFront().fPrice = 11;
    // The third push after clear overwrites 10, which leaves 12 and 11. The capacity is therefore
    // still 2.
    ticks.pushFront().fPrice = 12;
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks.front().fPrice, 12);
    EXPECT_EQ(ticks.back().fPrice, 11);
}

// Tick and last-update times read in the display time zone, whatever the computer's zone,
// across minute, hour and day boundaries and backwards jumps; a zone switch shows from the next
// quote on, New York's summer hours included.
TEST_F(StockInfoQuotes, TickTimesFollowEachQuoteTime_DisplayZone) {
    struct Case {
        std::int64_t time;
        const char* shown;
    };
    const std::int64_t t0 = 1718064000;  // 2024-06-11 00:00:00 UTC
    // t0 is 08:00:00 in Beijing, so 57600 seconds, or 16 hours, later the day changes there. The
    // steps back to t0 + 10 and t0 - 1, the repeated time and the jump to 0 catch a clock text
    // that is only advanced from the previous one.
    const Case beijing[] = {
        {t0, "08:00:00"},         {t0 + 59, "08:00:59"},    {t0 + 60, "08:01:00"},
        {t0 + 61, "08:01:01"},    {t0 + 3599, "08:59:59"},  {t0 + 3600, "09:00:00"},
        {t0 + 10, "08:00:10"},    {t0 + 10, "08:00:10"},    {t0 - 1, "07:59:59"},
        {t0 + 57599, "23:59:59"}, {t0 + 57600, "00:00:00"}, {0, "08:00:00"}};
    // New York is four hours behind UTC in June, so t0 reads 20:00:00 of the day before and
    // midnight comes 14400 seconds later.
    const Case newYork[] = {{t0, "20:00:00"}, {t0 + 14399, "23:59:59"}, {t0 + 14400, "00:00:00"}};
    StockInfo& s = add("rb2410", "SHF");
    double price = 3600;
    const auto check = [&](std::span<const Case> cases) {
        for (const Case& c : cases) {
            // A new price for each case forces a new tick. With the same price text the front tick
            // would keep the previous time, and a time given twice could not be checked.
            price += 1;
            s.updateAdvanceQuote(quote(price, 3600), c.time, AddedInfo::eAddedInfo_null);
            // A failed ASSERT leaves only this lambda, so the test itself goes on after the call
            // to check.
            ASSERT_FALSE(s.vtTick.empty());
            EXPECT_EQ(s.vtTick.front().strTime, c.shown) << c.time;
            EXPECT_EQ(s.strLastUpdate, std::string("最后更新:") + c.shown) << c.time;
        }
    };
    check(beijing);

    TimeZoneData::Init();
    // The offset depends on the date because of summer time, so it is worked out for the time of
    // the quotes and not for the day the test runs.
    TimeZoneData::UpdateTimeDiffHourAt(t0);
    SettingData::GetInstance().tZone.setValue(std::int64_t{1});
    TimeZoneData::UpdateTimeZone();
    // The difference is counted from Beijing: UTC-4 against UTC+8 is -12 hours. If this does not
    // hold, the New York cases below mean nothing, so the test stops.
    ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -12 * 3600) << "New York in summer";
    check(newYork);
}

// Texts that did not change are kept, but every change of a price or of the decimals shows.
TEST_F(StockInfoQuotes, UnchangedPricesKeepTheirTextsAndChangesShow) {
    StockInfo& s = add("rb2410", "SHF");
    struct Step {
        double last;
        double prevClose;
        std::int64_t decimals;
        std::int64_t volume;
        const char* bid;
        const char* hstClose;
        const char* open;
        const char* percent;
        const char* volumeText;
    };
    // Neighbouring rows change one thing at a time, so a text kept too long shows up in its own
    // column. The percentages follow from the prices: 51 / 3600 is +1.42%, 61 / 3590 is +1.70% and
    // -49 / 3700 is -1.32%.
    const Step steps[] = {
        {3650, 3600, 2, 10, "3649.00", "3600.00", "3600.00", "+1.39%", "10"},
        // only last, bid, ask, high, low move
        {3651, 3600, 2, 12000, "3650.00", "3600.00", "3600.00", "+1.42%", "1.20万"},
        // same prices, new decimals
        {3651, 3600, 3, 12000, "3650.000", "3600.000", "3600.000", "+1.42%", "1.20万"},
        {3651, 3590, 3, 12000, "3650.000", "3590.000", "3590.000", "+1.70%", "1.20万"},
        // zero is a price too
        {0, 0, 3, 12000, "-1.000", "0.000", "0.000", "0.00%", "1.20万"},
        {3651, 3590, 3, 12000, "3650.000", "3590.000", "3590.000", "+1.70%", "1.20万"},
        {3651, 3700, 3, 12000, "3650.000", "3700.000", "3700.000", "-1.32%", "1.20万"},
    };
    for (const Step& step : steps) {
        // The decimals are set directly, without init, so the next quote has to notice the change
        // by itself and make even the texts of unmoved prices again.
        s.iDecimal = step.decimals;
        s.updateAdvanceQuote(quote(step.last, step.prevClose, step.volume), 1718064000,
                             AddedInfo::eAddedInfo_null);
        EXPECT_EQ(s.strBid, step.bid);
        EXPECT_EQ(s.strHstClose, step.hstClose);
        EXPECT_EQ(s.strOpen, step.open);
        EXPECT_EQ(s.strPercent, step.percent);
        EXPECT_EQ(s.strVolume, step.volumeText);
    }
    // A short quote in between leaves the other texts as the full quote made them.
    s.updateShortQuote(shortQuote(3700, 3590));
    s.updateAdvanceQuote(quote(3651, 3590), 1718064001, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(s.strPrice, "3651.000");
    EXPECT_EQ(s.strBid, "3650.000");
    EXPECT_EQ(s.strHigh, "3656.000");

    // Made again for a record set up anew: the same volume counts lots on a stock exchange.
    s.init(false, false, 2, 0, "贵州茅台", "600519", "", "SH", "STOCK");
    s.updateAdvanceQuote(quote(3651, 3590, 12000), 1718064002, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(s.strVolume, "120");
    EXPECT_EQ(s.strPrice, "3651.00");

    // A first quote of all zeros still replaces the dashes.
    StockInfo& fresh = add("ag2412", "SHF");
    // An unset price compared as zero would look unchanged here and leave "--" in place, so having
    // no text yet must be told apart from a price of zero.
    fresh.updateAdvanceQuote(quote(0, 0), 1718064000, AddedInfo::eAddedInfo_null);
    EXPECT_EQ(fresh.strOpen, "0.00");
    EXPECT_EQ(fresh.strHstClose, "0.00");
}

}  // namespace
}  // namespace quillon::quotes_test
