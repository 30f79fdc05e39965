// The alert record: its wire form in both directions, price scaling and display texts.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/market/alert_book.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The iterators yield char, which may be signed; conversion to uint8_t wraps modulo 256, so bytes
// from 0x80 up keep their bit pattern.
Bytes fromHex(const char* hex) {
    const QByteArray raw = QByteArray::fromHex(hex);
    return Bytes(raw.begin(), raw.end());
}

std::string toHex(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toHex()
        .toStdString();
}

// The user id is not part of the alert record; it is supplied at the moment of writing and ends up
// between the count and the alert id.
Bytes written(const STWarn& warn, std::uint32_t userId) {
    MsgPacket packet;
    warn.write(packet, userId);
    return packet.getUint8Content();
}

// fPrice is left unset, because the wire form carries the scaled integer: 2.01 travels as 2010000.
STWarn fallAlertAt201() {
    STWarn warn;
    warn.iWarnID = 9;
    warn.strCodeMarket = "XAUUSD.GOODS";
    warn.setEType(WarnType::eWarnType_less);
    warn.iWarnValue = STWarn::priceToValue(2.01);
    warn.addRemark("到价");
    return warn;
}

// For a time alert iWarnValue holds how many times it may fire, not a price, and iWarnTime packs
// the clock as hours, minutes and seconds, so 93000 is 09:30:00.
STWarn timeAlertAt0930() {
    STWarn warn;
    warn.iWarnCount = 1;
    warn.iWarnID = 70000;
    warn.strCodeMarket = "rb2410.SHF";
    warn.setEType(WarnType::eWarnType_time);
    warn.iWarnTime = 93000;
    warn.iWarnValue = 3;
    return warn;
}

// count | user id | alert id | code key | time | value | type | remark
constexpr const char* kFallHex =
    "00"
    "87d61200"
    "09000000"
    "0c00"
    "5841555553442e474f4f4453"
    "00000000"
    "90ab1e0000000000"
    "00"
    "0600"
    "e588b0e4bbb7";
// Integers are written low byte first: the id 70000 is 0x11170 and appears as 70 11 01 00. Both
// strings are preceded by a two-byte length, and an empty remark still writes its length of zero.
constexpr const char* kTimeHex =
    "01"
    "87d61200"
    "70110100"
    "0a00"
    "7262323431302e534846"
    "486b0100"
    "0300000000000000"
    "02"
    "0000";

TEST(AlertWireForm, FullFormBytesAreExact) {
    struct Case {
        const char* name;
        STWarn warn;
        const char* hex;
    };
    const std::vector<Case> cases = {
        {"fall alert at 2.01 with a remark", fallAlertAt201(), kFallHex},
        {"time alert at 09:30:00, fired once of three", timeAlertAt0930(), kTimeHex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected literal is turned into bytes and back, so both sides have the same hex
        // spelling and a failure prints two comparable strings.
        EXPECT_EQ(toHex(written(c.warn, 1234567)), toHex(fromHex(c.hex)));
    }
}

// Checks the writer against the reader on the gateway's side, so that the two cannot drift apart
// while each still agrees with its own tests.
TEST(AlertWireForm, TheGatewaysReaderTakesWhatTheClientWrites) {
    std::uint32_t user = 0;
    const auto alert = sandbox::alerts::readFull(written(fallAlertAt201(), 1234567), 0, &user);
    ASSERT_TRUE(alert);
    EXPECT_EQ(user, 1234567u);
    EXPECT_EQ(alert->id, 9u);
    EXPECT_EQ(alert->codeMarket, "XAUUSD.GOODS");
    EXPECT_EQ(alert->value, 2010000);
    // A fall alert has type 0 on the wire.
    EXPECT_EQ(alert->type, 0);
    EXPECT_EQ(alert->remark, "到价");
}

// The list form has the same leading fields, user id included, and lacks just the remark. The flag
// passed to read has to match the form, as it decides whether a remark is expected.
TEST(AlertWireForm, ReadsTheFullAndTheListForm) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool isList;
        bool accepted;
        WarnType type;
        std::string remark;
    };
    Bytes fallList = fromHex(kFallHex);
    // The 8 bytes are the two-byte length and the six UTF-8 bytes of the two-character remark.
    fallList.resize(fallList.size() - 8);  // the list form stops before the remark
    Bytes badType = fromHex(kTimeHex);
    // The index is the sum of the fields before it: 1 for the count, 4 for the user id, 4 for the
    // alert id, 2 for the code length, 10 for "rb2410.SHF", 4 for the time and 8 for the value, 33
    // in all. It shifts if the code in the sample changes length.
    badType[33] = 3;  // the type byte
    const std::vector<Case> cases = {
        {"full fall alert", fromHex(kFallHex), false, true, WarnType::eWarnType_less, "到价"},
        {"list fall alert", fallList, true, true, WarnType::eWarnType_less, ""},
        {"full time alert", fromHex(kTimeHex), false, true, WarnType::eWarnType_time, ""},
        {"type outside 0..2", badType, false, false, WarnType::eWarnType_more, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgPacket packet;
        packet.initWithByteData(c.bytes);
        STWarn warn;
        ASSERT_EQ(warn.read(packet, c.isList), c.accepted);
        // For a refused packet just the return value counts; the fields of the record are not
        // checked, and the type given in that row is a filler.
        if (!c.accepted) continue;
        EXPECT_EQ(warn.eType(), c.type);
        EXPECT_EQ(warn.remark(), c.remark);
        // Shows that the reader consumed exactly the bytes of the form, which matters when several
        // alerts follow each other in one packet.
        EXPECT_TRUE(packet.isReadEnd());
        // The type tells which sample the row came from: both fall rows share the values of one,
        // the time row has those of the other.
        if (c.type == WarnType::eWarnType_less) {
            EXPECT_EQ(warn.iWarnID, 9);
            EXPECT_EQ(warn.strCodeMarket, "XAUUSD.GOODS");
            EXPECT_EQ(warn.iWarnValue, 2010000);
            // read rebuilds the price from the integer: 2010000 / 1000000 = 2.01.
            EXPECT_DOUBLE_EQ(warn.fPrice, 2.01);
        } else {
            EXPECT_EQ(warn.iWarnCount, 1);
            EXPECT_EQ(warn.iWarnID, 70000);
            EXPECT_EQ(warn.iWarnTime, 93000);
            EXPECT_EQ(warn.iWarnValue, 3);
        }
    }
}

TEST(AlertPrice, IsScaledToTheNearestMillionth) {
    struct Case {
        double price;
        std::int64_t value;
    };
    // Truncation would give 2009999, 1 and 0 for the first three.
    const std::vector<Case> cases = {
        {2.01, 2010000},      {0.0000019, 2},    {0.29, 290000}, {1.0000004, 1000000},
        {3700.5, 3700500000}, {-1.25, -1250000}, {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(STWarn::priceToValue(c.price), c.value);
    }
}

// Remarks are kept by type, and setEType moves the text to the new type. It is not copied: the
// type left behind reads as empty afterwards.
TEST(AlertRemark, FollowsTheTypeWhenTheTypeChanges) {
    STWarn warn;
    warn.addRemark("突破");
    warn.setEType(WarnType::eWarnType_less);
    EXPECT_EQ(warn.remark(), "突破");
    EXPECT_EQ(warn.remarkOf(WarnType::eWarnType_more), "");
    warn.setEType(WarnType::eWarnType_time);
    EXPECT_EQ(warn.remarkOf(WarnType::eWarnType_time), "突破");
    EXPECT_EQ(warn.remarkOf(WarnType::eWarnType_less), "");
}

// Price texts are rounded to the instrument's decimals, so 3700.6 with none shows as 3701. Times
// are padded to six digits before they are split, so 90507 becomes 09:05:07 and 7 becomes
// 00:00:07; the brackets hold the firings so far and the total.
TEST(AlertTexts, ShowThePriceAtTheInstrumentsDecimalsOrTheTimeWithCounts) {
    StockInfo stock("XAUUSD", "GOODS");
    struct Case {
        const char* name;
        WarnType type;
        double price;
        std::int64_t decimals;
        std::int64_t time, count, total;
        std::string tips;
        std::string show;
    };
    const std::vector<Case> cases = {
        {"fall", WarnType::eWarnType_less, 2.01, 2, 0, 0, 0, "提醒：价格 <= 2.01", "2.01"},
        {"rise", WarnType::eWarnType_more, 1923.456, 3, 0, 0, 0, "提醒：价格 >= 1923.456",
         "1923.456"},
        {"rise, no decimals", WarnType::eWarnType_more, 3700.6, 0, 0, 0, 0, "提醒：价格 >= 3701",
         "3701"},
        {"time before ten", WarnType::eWarnType_time, 0, 2, 90507, 1, 3,
         "时间预警：09:05:07  (1/3)", "09:05:07  (1/3)"},
        {"time after midnight", WarnType::eWarnType_time, 0, 2, 7, 0, 5,
         "时间预警：00:00:07  (0/5)", "00:00:07  (0/5)"},
        {"time in the afternoon", WarnType::eWarnType_time, 0, 2, 235959, 2, 2,
         "时间预警：23:59:59  (2/2)", "23:59:59  (2/2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STWarn warn;
        warn.setEType(c.type);
        warn.fPrice = c.price;
        warn.iWarnTime = c.time;
        warn.iWarnCount = c.count;
        // Set for time rows alone, where it is the total. The price rows leave it at its default
        // and still pass, so their text comes from fPrice.
        if (c.type == WarnType::eWarnType_time) warn.iWarnValue = c.total;
        // One StockInfo serves all rows, so its decimals have to be set anew for each.
        stock.iDecimal = c.decimals;
        EXPECT_EQ(warn.singleWarnTips(stock), c.tips);
        EXPECT_EQ(warn.singleDataShow(stock), c.show);
    }
}

// Stored times are China time; screens show them in the display zone, across midnight both ways.
TEST(AlertTexts, ATimeAlertIsShownInTheDisplayZone) {
    StockInfo stock;
    // The shift is in seconds and wraps within one day: 09:00 minus 13 hours is -4 hours and shows
    // as 20:00, and 7 seconds minus 8 shows as 23:59:59. Hour 25 lies outside the day, so that
    // value is printed without the shift.
    const struct {
        std::int64_t stored, shift;
        const char* shown;
    } cases[] = {
        {100000, 0, "10:00:00"},         {230000, -13 * 3600, "10:00:00"},  // New York in summer
        {90000, -13 * 3600, "20:00:00"},                                    // the day before
        {233000, 3 * 3600, "02:30:00"},                                     // the day after
        {235959, 1, "00:00:00"},         {7, -8, "23:59:59"},
        {250000, 3600, "25:00:00"},  // no time of day: as stored
    };
    for (const auto& c : cases) {
        STWarn warn;
        warn.setEType(WarnType::eWarnType_time);
        warn.iWarnTime = c.stored;
        warn.iWarnCount = 1;
        warn.iWarnValue = 3;
        EXPECT_EQ(warn.timeText(c.shift), c.shown) << c.stored << " " << c.shift;
        // The shift can be left out, as the test above does; the stored time is then shown
        // unchanged.
        EXPECT_EQ(warn.singleDataShow(stock, c.shift), std::string(c.shown) + "  (1/3)");
        EXPECT_EQ(warn.singleWarnTips(stock, c.shift),
                  std::string("时间预警：") + c.shown + "  (1/3)");
    }
}

TEST(AlertTexts, TheTypeCaptionComesFromTheLanguageTables) {
    auto& engine = engine::Application::instance()->createEngine({.key = "main"});
    {
        // The inner block ends the scope before the engine is deleted below.
        engine::Engine::Scope scope(engine);
        struct Case {
            WarnType type;
            const char* english;
            const char* chinese;
        };
        const std::vector<Case> cases = {
            {WarnType::eWarnType_less, "Fall Price <=", "价格小于等于"},
            {WarnType::eWarnType_more, "Rise Price >=", "价格大于等于"},
            {WarnType::eWarnType_time, "Triggering time", "触发时间"},
        };
        for (int locale : {0, 1}) {
            auto loaded = S::load(intl::supportedLocales()[locale]);
            // Loading completes through the event loop, so the captions may be read only once the
            // result is ready; until then they could still be those of the previous language.
            ASSERT_TRUE(engine::testing::pumpUntil([&] { return loaded.isReady(); }));
            for (const Case& c : cases) {
                STWarn warn;
                warn.setEType(c.type);
                // Index 0 of the supported locales is the English table here and index 1 the
                // Chinese one; reordering that list breaks this choice.
                EXPECT_EQ(warn.singleTips(), locale == 0 ? c.english : c.chinese);
            }
        }
        // The loop ends with Chinese loaded, so this asks for the first locale again, without
        // waiting for the result.
        S::load(intl::supportedLocales()[0]);
    }
    delete &engine;
    engine::testing::drainEvents();
}

}  // namespace
}  // namespace quillon
