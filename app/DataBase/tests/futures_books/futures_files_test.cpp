// The broker's files and the number texts: contract lists and unit words (line ends, short
// rows, the last line), the exchange mapping, the rate replies, the trade number texts and the
// request windows; the lists and the charge table fetched from the sandbox over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/global_files.h"
#include "app/generated/l10n.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/futures/futures_books_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using contract_files::dataLines;
using contract_files::readList;

// ---- Contract list and unit files -----------------------------------------------------------

TEST(FuturesFiles, LinesEndAtLfOrCrlfAndALastLineWithoutAnEndIsNotRead) {
    struct Case {
        const char* text;
        // The expected lines are views into string literals, which live for the whole program, so
        // the table can hold them without copies.
        std::vector<std::string_view> lines;
    };
    // The first line is always taken as a heading. In "head\na\nb" the b has no line end and is
    // dropped, as a cut-off download would leave it, while an empty line between two ends is kept
    // as an empty entry.
    const Case cases[] = {
        {"head\na\nb\n", {"a", "b"}},
        {"head\r\na\r\nb\r\n", {"a", "b"}},
        {"head\na\nb", {"a"}},
        {"head only", {}},
        {"", {}},
        {"head\n\nc\n", {"", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dataLines(c.text), c.lines);
    }
}

TEST(FuturesFiles, ContractRowsReadTheirColumnsAndSkipShortOrBadRows) {
    // Three of the six rows survive. "short" has six fields where seven are needed, "bad" has a
    // multiplier that is not a number, and "last" has no line end.
    const auto rows = readList(
        "id,ex,x,name,x,mult,tick,product\r\n"
        "rb2409,SHFE,rb2409,螺纹钢2409,1,10,1,rb\r\n"
        "short,SHFE,x,name,1,10\r\n"
        "bad,SHFE,x,name,1,ten,1\r\n"
        "m2409,DCE,m2409,豆粕2409,1,10,1.50000001\r\n"
        "cu2408C78000,SHFE,x,沪铜购78000,2,5,0.2,cu,20240725,cu2408,78000,1\r\n"
        "last,SHFE,x,name,1,10,1,xx");
    EXPECT_EQ(rows.size(), 3u);
    // at() is used because the rows are constant here, and a missing id then fails loudly instead
    // of yielding an empty row.
    const FContractData& rb = rows.at("rb2409");
    EXPECT_EQ(rb.ExchangeID, "SHFE");
    EXPECT_EQ(rb.name, "螺纹钢2409");
    EXPECT_EQ(rb.volumeMultiple, 10);
    EXPECT_EQ(rb.productId, "rb");
    EXPECT_TRUE(rb.expireDate.empty());
    // Seven fields: no product and no option fields.
    EXPECT_TRUE(rows.at("m2409").productId.empty());
    EXPECT_EQ(rows.at("m2409").tickText, "1.50");
    const FContractData& option = rows.at("cu2408C78000");
    EXPECT_EQ(option.expireDate, "20240725");
    EXPECT_EQ(option.underlying, "cu2408");
    EXPECT_EQ(option.strikePrice, "78000");
    EXPECT_EQ(option.optionType, "1");
    // The tick is kept twice, as the cut text for display and as a number for arithmetic.
    EXPECT_EQ(option.tickText, "0.2");
    EXPECT_DOUBLE_EQ(option.priceTick, 0.2);
}

TEST(FuturesFiles, MultipliersBeyondAnyContractAreBadRows) {
    // The limit is inclusive: 10000000 is kept and 10000001 is refused, as is the largest 64-bit
    // value, which would overflow once multiplied by a price or volume. Zero is accepted, so code
    // that divides by the multiplier has to expect it.
    const auto rows = readList(
        "id,ex,x,name,x,mult,tick\n"
        "max,SHFE,x,n,1,9223372036854775807,1\n"
        "past,SHFE,x,n,1,10000001,1\n"
        "edge,SHFE,x,n,1,10000000,1\n"
        "zero,SHFE,x,n,1,0,1\n");
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("edge").volumeMultiple, 10'000'000);
    EXPECT_EQ(rows.at("zero").volumeMultiple, 0);
}

TEST(FuturesFiles, TickTextsAreCutAfterTheFirstZeroBehindThePoint) {
    // The cut removes floating-point noise: "5.000001" stops after its first decimal zero and
    // becomes "5.0". In "10" the zero stands before any point, so the text stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"0.2", "0.2"}, {"1.50000001", "1.50"}, {"5", "5"}, {"5.000001", "5.0"}, {"10", "10"}};
    for (const auto& [column, text] : cases)
        EXPECT_EQ(contract_files::tickText(column), text);
}

TEST(FuturesFiles, UnitWordsByProduct) {
    // Only the rb row counts. The au row lacks its third field, and the ag row has no line end,
    // the same rule as for the contract lists.
    const auto units =
        contract_files::readUnits("p,n,u\r\nrb,螺纹钢,吨\r\nau,黄金\r\nag,白银,千克");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units.at("rb").unit, "吨");
}

// ---- Number texts and request windows ------------------------------------------------------

// The fixed formats skip printf; their texts must be printf's, ties and long values included.
TEST(TradeNumberTexts, FixedFormatsGivePrintfsDigits) {
    struct Case {
        double value;
        const char* format;
        const char* trimmed;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and 0.38. 2.675 is stored slightly below its decimal value and gives 2.67. -1.005 rounds to
    // -1.00 in the same way, and trimming leaves -1. Adding a half and truncating would get
    // several of these wrong.
    const Case cases[] = {
        {3600, "%.0f", "3600"},
        {0.125, "%.2f", "0.12"},
        {0.375, "%.2f", "0.38"},
        {2.675, "%.2f", "2.67"},
        {-1.005, "%.2f", "-1"},
        {1234.5, "%.0f", "1234"},
        {1235.5, "%.0f", "1236"},
        {3.14159, "%.4f", "3.1416"},
        {1e20, "%.2f", "100000000000000000000"},
        {-0.5, "%.6f", "-0.5"},
        {7.1, "%.9f", "7.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransactionDef::getDoubleString3(c.value, c.format), c.trimmed)
            << c.format << " " << c.value;
    }
    std::string out;
    // Replaces the content of the string instead of appending, as the second call shows, and keeps
    // trailing zeros, unlike the trimmed texts above.
    TransactionDef::writeFixed2(out, 2.675);
    EXPECT_EQ(out, "2.67");
    TransactionDef::writeFixed2(out, 12);
    EXPECT_EQ(out, "12.00");
    // Longer than the stack buffer: the fixed figure shows as no value, a formatted one takes
    // printf's digits through the heap (the double nearest 1e200 has 200 digits).
    TransactionDef::writeFixed2(out, 1e200);
    EXPECT_EQ(out, "--");
    // At two decimals the text has 200 digits, a point and two zeros; trimming takes off the last
    // three characters.
    EXPECT_EQ(TransactionDef::getDoubleString3(1e200, "%.2f").size(), 200u);
    // Other formats keep going through printf.
    EXPECT_EQ(TransactionDef::getDoubleString3(12.5, "%+.1f"), "+12.5");
}

TEST(TradeNumberTexts, TrailingZerosBandsAndLargeUnits) {
    // Zeros are removed only behind a decimal point, and a point left bare goes with them. "10.0"
    // thus becomes "10" and not "1", and "100" is untouched. An empty text passes through.
    EXPECT_EQ(TransactionDef::changeDoubleString("1.500"), "1.5");
    EXPECT_EQ(TransactionDef::changeDoubleString("2.000"), "2");
    EXPECT_EQ(TransactionDef::changeDoubleString("2."), "2");
    EXPECT_EQ(TransactionDef::changeDoubleString("0.0"), "0");
    EXPECT_EQ(TransactionDef::changeDoubleString("100"), "100");
    EXPECT_EQ(TransactionDef::changeDoubleString("10.0"), "10");
    EXPECT_EQ(TransactionDef::changeDoubleString(""), "");
    EXPECT_EQ(TransactionDef::changeDoubleString("7"), "7");
    EXPECT_EQ(TransactionDef::getDoubleString(3), "3");
    EXPECT_EQ(TransactionDef::getDoubleString(0.1234567), "0.123457");
    // Values smaller than 0.01 in size count as zero, and the flag chooses between "--" and "0"
    // for them. 0.01 itself, with either sign, is already shown as a number.
    EXPECT_EQ(TransactionDef::getDoubleString2(0.005, false), "--");
    EXPECT_EQ(TransactionDef::getDoubleString2(0.005, true), "0");
    EXPECT_EQ(TransactionDef::getDoubleString2(0.01), "0.01");
    EXPECT_EQ(TransactionDef::getDoubleString2(-0.01), "-0.01");
    EXPECT_EQ(TransactionDef::getDoubleString2(12.5), "12.5");
    // The third argument is the number of decimals and sets the smallest value shown: 1 for none,
    // 0.01 for two. So 0.5 without decimals counts as zero, while 1 is printed.
    EXPECT_EQ(TransactionDef::getDoubleString4(0.5, "%.0f", 0, true), "0");
    EXPECT_EQ(TransactionDef::getDoubleString4(0.5, "%.0f", 0, false), "--");
    EXPECT_EQ(TransactionDef::getDoubleString4(1, "%.0f", 0, false), "1");
    EXPECT_EQ(TransactionDef::getDoubleString4(0.01, "%.2f", 2, false), "0.01");
    // A larger unit starts only above its threshold: 100000 stays plain while 100000.5 becomes
    // 10万, and 100000000 is still written as 10000万. Past that the value is divided by 100000000,
    // so 123456789 gives 1.23亿.
    EXPECT_EQ(TransactionDef::getDoubleString5(123'456'789, "%.2f"), "1.23亿");
    EXPECT_EQ(TransactionDef::getDoubleString5(250'000, "%.2f"), "25万");
    EXPECT_EQ(TransactionDef::getDoubleString5(100'000.5, "%.2f"), "10万");
    EXPECT_EQ(TransactionDef::getDoubleString5(100'000'000, "%.2f"), "10000万");
    EXPECT_EQ(TransactionDef::getDoubleString5(100'000, "%.2f"), "100000");
    EXPECT_EQ(TransactionDef::getDoubleString5(50'000, "%.2f"), "50000");
    // A small negative amount shows as a plain zero, with no minus sign left in front.
    EXPECT_EQ(TransactionDef::getDoubleString3(-0.005, "%.2f"), "0");
}

TEST(TradeNumberTexts, ParameterNamesFindOnlyKeysOfTheirKind) {
    using P = TradePrameName;
    // The yes/no table is keyed by booleans, so the string "0" finds nothing there even though it
    // looks like a false. A miss is shown as 值: followed by the raw value, never as an empty text.
    EXPECT_EQ(P::showParameName(std::string("0"), P::yesNo()), "值:0");
    EXPECT_EQ(P::showParameName(true, P::yesNo()), "是");
    EXPECT_EQ(P::showParameName(std::string("3"), P::orderStatus()), "未成交还在队列中");
    // The integer type is spelled out so the key has the kind the table uses; the miss is then due
    // to the value 9 and not to its type.
    EXPECT_EQ(P::showParameName(std::int64_t{9}, P::gatewayStatus()), "值:9");
    EXPECT_EQ(P::showParameName(std::int64_t{8}, P::bankAccountStatus()), "欠费(可交易）");
    EXPECT_EQ(P::showParameName(std::string("G"), P::contingentCondition()), "值:G");
}

TEST(RequestWindows, MeetingSpansMergeAndSeparateOnesStay) {
    struct Case {
        TimerInterval window;
        std::int64_t s, e;
        bool taken;
        TimerInterval after;
    };
    // A window of 0 to 0 means nothing requested yet and simply takes the new span. Sharing an end
    // point is enough to merge, so 200 to 250 joins 100 to 200, but 201 to 250 does not, although
    // no whole number lies between them. A refused span leaves the window as it was.
    const Case cases[] = {
        {{0, 0}, 5, 5, true, {5, 5}},
        {{100, 200}, 150, 300, true, {100, 300}},
        {{100, 200}, 200, 250, true, {100, 250}},
        {{100, 200}, 201, 250, false, {100, 200}},
        {{100, 200}, 50, 99, false, {100, 200}},
        {{100, 200}, 50, 300, true, {50, 300}},
        {{100, 200}, 120, 130, true, {100, 200}},
    };
    // Copied by value because resetTimerInterval changes the window in place and the table is
    // constant.
    for (Case c : cases) {
        EXPECT_EQ(c.window.resetTimerInterval(c.s, c.e), c.taken);
        EXPECT_EQ(c.window, c.after);
    }
}

// ---- Mapping and rates ----------------------------------------------------------------------

class FuturesContractBook : public net_test::Windows {
  protected:
    void SetUp() override {
        // Keeps the window current for the whole test, so the singletons used in the test body are
        // the ones of this window.
        scope_.emplace(open("main"));
        StockData::GetInstance().setLoaded(true);
    }
    void TearDown() override {
        // The scope has to end before the base class takes its windows down; left to the member's
        // destructor it would outlive them.
        scope_.reset();
        Windows::TearDown();
    }
    static StockInfo& add(const std::string& code, const std::string& market) {
        return StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market));
    }
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(FuturesContractBook, ExchangesMapBothWaysAndTheLookupPrefersShanghai) {
    // getExchange2 goes from the broker's exchange name to the app's market code, and getExchange
    // goes back. An unknown name gives an empty text.
    EXPECT_EQ(FuturesContracts::getExchange2("CFFEX"), "CF");
    EXPECT_EQ(FuturesContracts::getExchange2("XYZ"), "");
    EXPECT_EQ(FuturesContracts::getExchange("CZC"), "CZCE");
    // The same code is listed on two markets, so the lookup by code alone is ambiguous. It settles
    // on the SHF entry, and the full code built from it carries that market.
    StockInfo& shf = add("sc2409", "SHF");
    add("sc2409", "INE");
    EXPECT_EQ(FuturesContracts::getCodeInfo("sc2409"), &shf);
    EXPECT_EQ(FuturesContracts::getCode("sc2409"), "sc2409.SHF");
    EXPECT_EQ(FuturesContracts::getCode("none"), "");
    // In simulation an unknown exchange name is passed through unchanged instead of being mapped
    // to an empty text.
    FuturesManager::GetInstance().isSimulated = true;
    EXPECT_EQ(FuturesContracts::getExchange2("XYZ"), "XYZ");
}

TEST_F(FuturesContractBook, ACommissionReplyByProductFillsEveryContractOfIt) {
    FuturesContracts& book = FuturesContracts::GetInstance();
    book.futuContracts["rb2409"].productId = "rb";
    book.futuContracts["rb2410"].productId = "rb";
    book.futuContracts["hc2409"].productId = "hc";
    InstrumentCommissionRate rate;
    // The reply names a product where other replies name a contract, so it is matched against
    // productId. Both rb contracts receive the rates, and hc2409 must stay without any.
    rate.InstrumentID = "rb";
    rate.OpenRatioByMoney = 0.0001;
    rate.OpenRatioByVolume = 2.5;
    rate.CloseTodayRatioByVolume = 0.004;
    std::vector<std::string> posted;
    // The returned subscription has to be held; the handler listens for as long as this object
    // lives.
    auto heard =
        observe(topics::kUpdateFContract, [&](const std::string& id) { posted.push_back(id); });
    book.callContractInfo2(rate);
    EXPECT_EQ(posted, (std::vector<std::string>{"rb2409", "rb2410"}));
    // Slots 2 and 3 hold the opening rates by money and by volume. The ratio by money keeps four
    // decimals, since two would turn 0.0001 into nothing.
    EXPECT_EQ(book.futuContracts["rb2410"].rateTexts[2], "0.0001");
    EXPECT_EQ(book.futuContracts["rb2410"].rateTexts[3], "2.5");
    EXPECT_EQ(book.futuContracts["rb2410"].rateTexts[7], "0");
    EXPECT_FALSE(book.futuContracts["hc2409"].hasCommission);
}

TEST_F(FuturesContractBook, UnitTipsWithAndWithoutAMargin) {
    FuturesContracts& book = FuturesContracts::GetInstance();
    StockInfo& rb = add("rb2409", "SHF");
    rb.iDecimal = 0;
    rb.tAdvQuote->fPrice = 3650;
    FContractData& row = book.futuContracts["rb2409"];
    row.productId = "rb";
    // The row is filled by hand rather than parsed, so the multiplier is needed both as text and
    // as a number.
    row.multiplierText = "10";
    row.volumeMultiple = 10;
    // The unit is found through the product id, so this table must be read before a tip can name
    // the 吨 of rb2409.
    ASSERT_TRUE(book.parseInstrumentUnit("p,n,u\nrb,螺纹钢,吨\n"));
    // The file's unit is Simplified; the tip names it in the window's language.
    struct Case {
        std::size_t language;
        const char* plain;
        const char* withMargin;
    };
    const Case cases[] = {{1, "每手10吨", "每手10吨,保证金3650元"},
                          {2, "每手10噸", "每手10噸,保證金3650元"},
                          {0, "10 t per lot", "10 t per lot, margin 3650 CNY"}};
    for (const Case& c : cases) {
        // The tip is put together when asked for, in the language loaded at that moment, so no
        // cached text has to be renewed after a switch.
        S::load(intl::supportedLocales()[c.language]);
        EXPECT_EQ(book.getInstrumentUnitTips("rb2409.SHF", 1), c.plain);
    }
    InstrumentMarginRate rate;
    rate.InstrumentID = "rb2409";
    rate.LongMarginRatio = 0.1;
    // Until this reply arrives the tip leaves the margin out. Afterwards one lot costs 3650 x 10 x
    // 0.1 = 3650.
    book.callContractInfo(rate);
    for (const Case& c : cases) {
        S::load(intl::supportedLocales()[c.language]);
        EXPECT_EQ(book.getInstrumentUnitTips("rb2409.SHF", 1), c.withMargin);
    }
    // A margin of many lots in ten-thousands, as each language writes a large amount.
    const std::pair<std::size_t, const char*> large[] = {{1, "每手10吨,保证金36.5万元"},
                                                         {2, "每手10噸,保證金36.5萬元"},
                                                         {0, "10 t per lot, margin 365.00K CNY"}};
    for (const auto& [language, tip] : large) {
        S::load(intl::supportedLocales()[language]);
        EXPECT_EQ(book.getInstrumentUnitTips("rb2409.SHF", 100), tip);
    }
    // An empty code gives an empty tip, and an empty unit text is reported as not parsed.
    EXPECT_EQ(book.getInstrumentUnitTips("", 1), "");
    EXPECT_FALSE(book.parseInstrumentUnit(""));
}

TEST_F(FuturesContractBook, ListsThatArriveAfterThePositionsFillTheirAverages) {
    add("rb2409", "SHF");
    InvestorPosition p;
    p.InstrumentID = "rb2409";
    p.ExchangeID = "SHFE";
    p.PosiDirection = '2';
    p.PositionDate = '1';
    p.Position = 2;
    p.OpenCost = 73000;
    p.PositionCost = 72000;
    // The position is stored while the contract list is still unknown. Without a multiplier no
    // average price can be worked out, which is why the row shows "--".
    FuturesPositions::GetInstance().addPositionData(p, true);
    EXPECT_EQ(FuturesPositions::GetInstance().getPositionInfoByID("rb2409_0_1")->texts[12], "--");
    const std::string list = "h\nrb2409,SHFE,x,螺纹钢,1,10,1,rb\n";
    const std::vector<std::uint8_t> bytes(list.begin(), list.end());
    int changes = 0;
    auto heard = observe(topics::kUpdateFOrder, [&](const topics::CustomEventData& c) {
        // Counts only the posts with tag 0 and index -1, so other order updates on this topic do
        // not disturb the expected single change.
        if (c.tag == 0 && c.index == -1) ++changes;
    });
    // The third argument selects the list, false for futures and true for options, and the
    // downloaded flags are indexed by the same value.
    const auto rows =
        FuturesContracts::GetInstance().parseFutuList(bytes, false, false, "futu.csv");
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(FuturesContracts::GetInstance().downloaded[false]);
    EXPECT_EQ(changes, 1);
    // The row is looked up again after the list was read, so the check does not rely on an older
    // pointer still being valid.
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID("rb2409_0_1");
    // The costs are divided by volume times multiplier, here 2 x 10 = 20: 73000 gives 3650 for the
    // opening average and 72000 gives 3600 for the position average.
    EXPECT_EQ(row->texts[12], "3650");
    EXPECT_EQ(row->texts[14], "3600");
    // A text without a line end reads nothing and marks nothing.
    const std::string bare = "no line end";
    // Cleared explicitly, so a flag found set afterwards could only have come from this parse.
    FuturesContracts::GetInstance().downloaded[true] = false;
    EXPECT_TRUE(
        FuturesContracts::GetInstance()
            .parseFutuList({reinterpret_cast<const std::uint8_t*>(bare.data()), bare.size()}, false,
                           true, "futuOption.csv")
            .empty());
    EXPECT_FALSE(FuturesContracts::GetInstance().downloaded[true]);
}

// ---- From the sandbox over loopback --------------------------------------------------------

struct BooksFiles {
    // The bodies are built once and kept in members, because the handlers capture this and run
    // long after the local catalogue is gone. The fixture's service must therefore outlive the
    // server.
    void mount(httplib::Server& server) {
        sandbox::Catalogue catalogue;
        futures = sandbox::FuturesBooksFiles::futuresList(catalogue, 10);
        options = sandbox::FuturesBooksFiles::optionList(catalogue, 10);
        charge = sandbox::FuturesBooksFiles::chargeBody(catalogue);
        server.Get(sandbox::FuturesBooksFiles::kFuturesPath,
                   [this](const httplib::Request&, httplib::Response& r) {
                       // Counted before the failure branch, so refused requests are included; the
                       // retry tests depend on that.
                       ++futuresFetches;
                       if (failFutures) {
                           r.status = 500;
                           return;
                       }
                       r.set_content(futures, "text/csv");
                   });
        server.Get(sandbox::FuturesBooksFiles::kOptionsPath,
                   [this](const httplib::Request&, httplib::Response& r) {
                       r.set_content(options, "text/csv");
                   });
        server.Get(sandbox::FuturesBooksFiles::kChargePath, [this](const httplib::Request&,
                                                                   httplib::Response& r) {
            // The empty answer is a JSON string that itself contains JSON text, so the reader has
            // to decode twice before it reaches the empty list.
            r.set_content(emptyCharges ? R"("{\"mcodes\":[]}")" : charge, "application/json");
        });
    }
    nlohmann::ordered_json configOverride(const std::string& base) const {
        return sandbox::FuturesBooksFiles::configOverride(base);
    }
    std::string futures, options, charge;
    // The handlers run on the server's threads while the test reads and sets these from its own,
    // hence the atomics.
    std::atomic<int> futuresFetches{0};
    std::atomic<bool> failFutures{false};
    std::atomic<bool> emptyCharges{false};
};

class FuturesFilesOverLoopback : public testing::SandboxHttpWindow<BooksFiles> {
  protected:
    // Evaluates the condition inside the window's scope, so that singletons named in it resolve to
    // this window. It gives up after five seconds without reporting anything, so callers check the
    // result themselves.
    void pump(const std::function<bool()>& until) {
        engine::Engine& w = window();
        engine::testing::pumpUntil(
            [&] {
                engine::Engine::Scope scope(w);
                return until();
            },
            5s);
    }
};

TEST_F(FuturesFilesOverLoopback, BothListsArriveAndAreKeptOnDisk) {
    {
        // The scope is closed again before pumping, because pump enters the window on its own for
        // each check.
        engine::Engine::Scope scope(window());
        FuturesContracts::GetInstance().firstDownloadFile();
    }
    pump([] {
        FuturesContracts& c = FuturesContracts::GetInstance();
        return c.downloaded[false] && c.downloaded[true];
    });
    engine::Engine::Scope scope(window());
    FuturesContracts& c = FuturesContracts::GetInstance();
    // Asserted first because operator[] below would quietly insert a default row for a missing
    // contract.
    ASSERT_TRUE(c.futuContracts.contains("rb2409"));
    EXPECT_EQ(c.futuContracts["rb2409"].volumeMultiple, 10);
    EXPECT_EQ(c.futuContracts["rb2409"].ExchangeID, "SHFE");
    EXPECT_FALSE(c.optionContracts.empty());
    EXPECT_TRUE(GlobalFiles::IsFileExist("futu.csv"));
    EXPECT_TRUE(GlobalFiles::IsFileExist("futuOption.csv"));
}

TEST_F(FuturesFilesOverLoopback, AFailedListIsTriedThreeTimesThreeSecondsApart) {
    service_.failFutures = true;
    {
        engine::Engine::Scope scope(window());
        FuturesContracts& c = FuturesContracts::GetInstance();
        // Shortened before the download starts, so the retries fit into the test's waiting time.
        c.retryDelay = 50ms;
        c.downloadFile();
    }
    pump([&] { return service_.futuresFetches == 3; });
    // The condition is never true, so this waits the full 300 ms. That is six times the retry
    // delay, long enough for an unwanted fourth request to show up in the count.
    engine::testing::pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(service_.futuresFetches, 3);
    // The next login grants one more try.
    service_.failFutures = false;
    {
        engine::Engine::Scope scope(window());
        // Three failed requests plus the single one granted here make the four expected below.
        FuturesContracts::GetInstance().resetDownloadFile();
    }
    pump([] { return FuturesContracts::GetInstance().downloaded[false]; });
    EXPECT_EQ(service_.futuresFetches, 4);
}

// A login grants a list whose tries ran out one more, and only such a list.
TEST_F(FuturesFilesOverLoopback, ALoginGivesAListThatRanOutOfTriesOneMore) {
    service_.failFutures = true;
    {
        engine::Engine::Scope scope(window());
        FuturesContracts& c = FuturesContracts::GetInstance();
        c.retryDelay = 50ms;
        c.firstDownloadFile();
    }
    pump([&] {
        // Also waits for the option list, so that when the login comes the futures list is the
        // only one still missing.
        return service_.futuresFetches == 3 && FuturesContracts::GetInstance().downloaded[true];
    });
    engine::testing::pumpUntil([] { return false; }, 300ms);
    ASSERT_EQ(service_.futuresFetches, 3);
    service_.failFutures = false;
    QlFutuInfo account;
    account.BrokerID = "9999";
    account.InvestorID = "0815";
    account.IsLogin = true;
    // The broker entry is written before the account reply is handled, and the account is captured
    // by reference, so one lambda serves both logins.
    const auto login = [&account] {
        FuturesManager& manager = FuturesManager::GetInstance();
        manager.brokerData["9999"] = "0815";
        manager.futuresInfoCall(account, true);
    };
    {
        engine::Engine::Scope scope(window());
        login();
    }
    pump([] { return FuturesContracts::GetInstance().downloaded[false]; });
    // Keeps pumping after the list has arrived, so a second request caused by the same login would
    // be counted.
    engine::testing::pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(service_.futuresFetches, 4);
    engine::Engine::Scope scope(window());
    EXPECT_TRUE(FuturesContracts::GetInstance().futuContracts.contains("rb2409"));
    // Both lists read: a later login fetches nothing more.
    login();
    EXPECT_EQ(service_.futuresFetches, 4);
}

TEST_F(FuturesFilesOverLoopback, AnEmptyChargeListStillAnswersWithNoEntry) {
    service_.emptyCharges = true;
    std::vector<topics::FutuChargeAnswer> answers;
    // Declared outside the blocks so that it hears both answers, and after the vector so that it
    // is destroyed first and its handler never writes to a dead vector.
    engine::Subscription heard;
    {
        engine::Engine::Scope scope(window());
        heard = observe(topics::kContractData,
                        [&](const topics::FutuChargeAnswer& a) { answers.push_back(a); });
        FuturesSelection::GetInstance().getFutuChargeData("rb2409");
    }
    pump([&] { return !answers.empty(); });
    ASSERT_EQ(answers.size(), 1u);
    // An empty list still produces one answer, marked as not found. Someone waiting for the charge
    // is told so instead of waiting on.
    EXPECT_FALSE(answers[0].found);
    service_.emptyCharges = false;
    {
        engine::Engine::Scope scope(window());
        // Asking for the same contract again must reach the server a second time: the earlier miss
        // may not be remembered, or the answer could not turn to found.
        FuturesSelection::GetInstance().getFutuChargeData("rb2409");
    }
    pump([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    // Asserted before the figures are compared, since they carry meaning only in an answer that
    // was found.
    ASSERT_TRUE(answers[1].found);
    EXPECT_EQ(answers[1].margin, 12.5);
    EXPECT_EQ(answers[1].contrier, 10);
}

}  // namespace
}  // namespace quillon
