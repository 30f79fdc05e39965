#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/futures/futures_books_service.h"
#include "sandbox/services/market/market_simulator.h"
#include "sandbox/services/market/option_pricing.h"
#include "sandbox/services/optionchain/option_chain_files.h"

namespace quillon::sandbox {
namespace {

constexpr std::int64_t kNow = 1718064000;  // 2024-06-11 08:00 in China
constexpr std::int64_t kDay = 86400;

OptionTerms terms(std::int64_t strike, bool call, std::int64_t daysLeft, double volatility = 0.2) {
    return {"m2409.DCE", strike * kPriceUnit, call, kNow + daysLeft * kDay, volatility};
}

std::int64_t premium(std::int64_t underlying, std::int64_t strike, bool call, std::int64_t daysLeft,
                     std::int64_t tick = kPriceUnit, double volatility = 0.2) {
    return optionPremium(terms(strike, call, daysLeft, volatility), underlying * kPriceUnit, kNow,
                         tick);
}

TEST(OptionPricing, PremiumsAreBlack76OnTheTick) {
    struct Case {
        std::int64_t underlying, strike, daysLeft, tick;
        double volatility;
        std::int64_t call, put;  // whole units
    };
    const Case cases[] = {
        {3300, 3300, 75, kPriceUnit, 0.2, 119, 119},
        {3400, 3300, 75, kPriceUnit, 0.2, 178, 78},
        {78000, 80000, 30, 10 * kPriceUnit, 0.18, 820, 2820},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(premium(c.underlying, c.strike, true, c.daysLeft, c.tick, c.volatility),
                  c.call * kPriceUnit)
            << c.underlying << "/" << c.strike;
        EXPECT_EQ(premium(c.underlying, c.strike, false, c.daysLeft, c.tick, c.volatility),
                  c.put * kPriceUnit)
            << c.underlying << "/" << c.strike;
    }
}

TEST(OptionPricing, PremiumsKeepTheirBoundsAndAgreeAcrossSides) {
    struct Case {
        std::int64_t underlying, strike, daysLeft, tick;
    };
    // At, in and out of the money, near and far from expiry, on coarse and fine ticks; the
    // deep ones sit on the one-tick floor on the far side.
    const Case cases[] = {
        {3300, 3300, 75, kPriceUnit},
        {3900, 3300, 75, kPriceUnit},
        {2700, 3300, 75, kPriceUnit},
        {3310, 3300, 1, kPriceUnit},
        {5000, 3300, 5, kPriceUnit},
        {1000, 3300, 5, kPriceUnit},
        {820, 800, 200, 500'000},
        {560, 600, 40, 20'000},
        {78000, 80000, 30, 10 * kPriceUnit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.underlying << " / " << c.strike << ", " << c.daysLeft << " days");
        const std::int64_t call = premium(c.underlying, c.strike, true, c.daysLeft, c.tick);
        const std::int64_t put = premium(c.underlying, c.strike, false, c.daysLeft, c.tick);
        const std::int64_t forward = (c.underlying - c.strike) * kPriceUnit;
        EXPECT_GE(call, std::max<std::int64_t>(forward, 0));
        EXPECT_GE(put, std::max<std::int64_t>(-forward, 0));
        EXPECT_GE(call, c.tick);
        EXPECT_GE(put, c.tick);
        EXPECT_EQ(call % c.tick, 0);
        EXPECT_EQ(put % c.tick, 0);
        // Undiscounted parity: each side rounds by half a tick, and a floored side adds up to one.
        EXPECT_LE(std::abs(call - put - forward), c.tick + c.tick / 2);
    }
}

TEST(OptionPricing, ACallRisesWithItsUnderlyingAndAPutFalls) {
    std::int64_t lastCall = 0;
    std::int64_t lastPut = std::numeric_limits<std::int64_t>::max();
    // Far out of the money a 20 move changes the premium by less than half a tick.
    for (std::int64_t underlying = 3000; underlying <= 3600; underlying += 20) {
        const std::int64_t call = premium(underlying, 3300, true, 60);
        const std::int64_t put = premium(underlying, 3300, false, 60);
        EXPECT_GT(call, lastCall) << underlying;
        EXPECT_LT(put, lastPut) << underlying;
        lastCall = call;
        lastPut = put;
    }
    // More time is worth more.
    EXPECT_LT(premium(3300, 3300, true, 10), premium(3300, 3300, true, 100));
}

TEST(OptionPricing, AtAndPastTheExpiryOnlyTheIntrinsicValueIsLeft) {
    struct Case {
        std::int64_t underlying, strike, daysLeft;
        std::int64_t call, put;
    };
    const Case cases[] = {
        {3400, 3300, 0, 100, 1},
        {3400, 3300, -400, 100, 1},
        {3200, 3300, -1, 1, 100},
        {3300, 3300, -30, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(premium(c.underlying, c.strike, true, c.daysLeft), c.call * kPriceUnit)
            << c.underlying << ", " << c.daysLeft << " days";
        EXPECT_EQ(premium(c.underlying, c.strike, false, c.daysLeft), c.put * kPriceUnit)
            << c.underlying << ", " << c.daysLeft << " days";
    }
}

TEST(OptionPricing, CodesNameTheirUnderlyingStrikeSideAndExerciseDay) {
    struct Case {
        const char* code;
        bool parses;
        const char* underlying;
        const char* strike;
        bool call;
    };
    const Case cases[] = {
        {"m2409-C-3300", true, "m2409", "3300", true},
        {"m2409-P-3300", true, "m2409", "3300", false},
        {"cu2408C78000", true, "cu2408", "78000", true},
        {"SR409P6500", true, "SR409", "6500", false},
        {"IO2409-C-3500", true, "IO2409", "3500", true},
        {"m2409", false, "", "", false},
        {"m2409-C", false, "", "", false},
        {"", false, "", "", false},
    };
    for (const Case& c : cases) {
        const auto code = parseOptionCode(c.code);
        ASSERT_EQ(code.has_value(), c.parses) << c.code;
        if (!code) continue;
        EXPECT_EQ(code->underlying, c.underlying) << c.code;
        EXPECT_EQ(code->strike, c.strike) << c.code;
        EXPECT_EQ(code->call, c.call) << c.code;
    }

    using namespace std::chrono;
    const std::pair<const char*, std::optional<year_month_day>> exerciseDays[] = {
        {"m2409", 2024y / August / 25},
        {"SR409", 2024y / August / 25},
        {"cu2501", 2024y / December / 25},
        {"IO2410", 2024y / September / 25},
        {"m2413", std::nullopt},
        {"m24x9", std::nullopt},
        {"cu", std::nullopt},
        {"m202409", std::nullopt},
    };
    for (const auto& [contract, expected] : exerciseDays)
        EXPECT_EQ(exerciseDay(contract), expected) << contract;
}

TEST(OptionPricing, EveryCatalogueOptionFollowsATradedUnderlying) {
    const Catalogue catalogue;
    const auto all = catalogueOptionTerms(catalogue);
    std::set<std::string> underlyings;
    std::size_t options = 0;
    for (const CatalogueInstrument& one : catalogue.instruments()) {
        if (one.type == "FUTURES" || one.type == "INDEX") underlyings.insert(one.codeMarket());
        if (one.type != "OPTION") continue;
        ++options;
        ASSERT_TRUE(all.contains(one.codeMarket())) << one.codeMarket();
    }
    EXPECT_EQ(all.size(), options);
    for (const auto& [code, one] : all) {
        EXPECT_TRUE(underlyings.contains(one.underlying)) << code << " on " << one.underlying;
        EXPECT_GT(one.volatility, 0) << code;
    }

    const OptionTerms& dalian = all.at("m2409-C-3300.DCE");
    EXPECT_EQ(dalian.underlying, "m2409.DCE");
    EXPECT_EQ(dalian.strike, 3300 * kPriceUnit);
    EXPECT_TRUE(dalian.call);
    EXPECT_EQ(dalian.expiry, 1724569200) << "2024-08-25 15:00 in China";
    // The CSI 300 options follow the index the options tab shows them with; the others, with no
    // index listed, the future of their month.
    EXPECT_EQ(all.at("IO2409-P-3500.CF").underlying, "000300.SH");
    EXPECT_FALSE(all.at("IO2409-P-3500.CF").call);
    EXPECT_EQ(all.at("MO2408-C-5500.CF").underlying, "IM2408.CF");
    EXPECT_EQ(all.at("SR409C6500.CZC").expiry, dalian.expiry);
}

std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');)
        fields.push_back(cell);
    return fields;
}

std::chrono::year_month_day chinaDay(std::int64_t time) {
    return std::chrono::year_month_day{
        std::chrono::sys_days(std::chrono::days((time + 8 * 3600) / kDay))};
}

// The pair files and the broker's option list tell every option's exercise day as the prices
// count down to it.
TEST(OptionPricing, TheContractFilesExerciseDatesAreTheDaysThePricesExpireOn) {
    const Catalogue catalogue;
    const auto all = catalogueOptionTerms(catalogue);
    const OptionChainFiles chains(catalogue);
    std::size_t rows = 0;
    for (const auto& [underlying, body] : chains.files()) {
        std::istringstream lines(body);
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) {
            // code, market, name, exercise date, ...
            const std::vector<std::string> fields = csvFields(line);
            ASSERT_GE(fields.size(), 4u) << line;
            const OptionTerms& one = all.at(fields[0] + "." + fields[1]);
            const std::chrono::year_month_day day = chinaDay(one.expiry);
            EXPECT_EQ(fields[3], fmt::format("{}-{:02}-{:02}", static_cast<int>(day.year()),
                                             static_cast<unsigned>(day.month()),
                                             static_cast<unsigned>(day.day())))
                << line;
            ++rows;
        }
    }
    EXPECT_EQ(rows, all.size());

    // The broker's option list, "…,ProductID,ExpireDate,Underlying,…", says the same day.
    std::map<std::string, std::int64_t> expiries;
    for (const auto& [code, one] : all)
        expiries[code.substr(0, code.rfind('.'))] = one.expiry;
    std::istringstream list(FuturesBooksFiles::optionList(catalogue, 10));
    std::string line;
    std::getline(list, line);
    std::size_t listed = 0;
    while (std::getline(list, line)) {
        const std::vector<std::string> fields = csvFields(line);
        ASSERT_GE(fields.size(), 9u) << line;
        const std::chrono::year_month_day day = chinaDay(expiries.at(fields[0]));
        EXPECT_EQ(fields[8],
                  fmt::format("{:04}{:02}{:02}", static_cast<int>(day.year()),
                              static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day())))
            << line;
        ++listed;
    }
    EXPECT_EQ(listed, all.size());
}

// A month contract with a call and a put of one strike, as the sandbox lists them.
std::vector<SimInstrument> chain() {
    std::vector<SimInstrument> out = {{"m2409.DCE", kPriceUnit, 3300 * kPriceUnit, 3},
                                      {"m2409-C-3300.DCE", kPriceUnit, 82 * kPriceUnit, 3},
                                      {"m2409-P-3300.DCE", kPriceUnit, 82 * kPriceUnit, 3},
                                      {"m2409-C-3250.DCE", kPriceUnit, 82 * kPriceUnit, 3}};
    out[1].option = OptionTerms{"m2409.DCE", 3300 * kPriceUnit, true, kNow + 75 * kDay, 0.2};
    out[2].option = OptionTerms{"m2409.DCE", 3300 * kPriceUnit, false, kNow + 75 * kDay, 0.2};
    out[3].option = OptionTerms{"m2409.DCE", 3250 * kPriceUnit, true, kNow + 75 * kDay, 0.2};
    return out;
}

TEST(OptionPricing, TheMarketPricesItsOptionsFromTheUnderlyingAtEveryStep) {
    MarketSettings settings;
    settings.startTime = kNow;
    settings.historyBars = 300;
    MarketSimulator market(chain(), settings);
    MarketSimulator again(chain(), settings);
    const auto instruments = chain();
    for (int i = 0; i <= 200; ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const std::int64_t underlying = market.quote("m2409.DCE")->last;
        for (std::size_t k = 1; k < instruments.size(); ++k) {
            const SimQuote q = *market.quote(instruments[k].codeMarket);
            ASSERT_EQ(q.last,
                      optionPremium(*instruments[k].option, underlying, market.now(), q.tick));
            ASSERT_LE(q.low, q.last);
            ASSERT_GE(q.high, q.last);
            const std::int64_t spread = q.ask - q.last;
            ASSERT_TRUE(spread == q.tick || spread == 2 * q.tick) << spread;
            ASSERT_EQ(q.bid, std::max(q.tick, q.last - spread));
            ASSERT_EQ(q.limitBase, market.quote("m2409.DCE")->prevClose) << "its limits";
            ASSERT_EQ(q, *again.quote(instruments[k].codeMarket)) << "the same seed, the same";
        }
        // The lower strike's call is worth at least as much.
        ASSERT_GE(market.quote("m2409-C-3250.DCE")->last, market.quote("m2409-C-3300.DCE")->last);
        market.step();
        again.step();
    }
}

TEST(OptionPricing, AnOptionsBarsArePricedFromItsUnderlyingsBars) {
    MarketSettings settings;
    settings.startTime = kNow;
    settings.historyBars = 300;
    MarketSimulator market(chain(), settings);
    for (int i = 0; i < 90; ++i)
        market.step();
    const auto instruments = chain();
    for (const int period : {1, 2, 5, 6}) {
        const std::vector<SimBar> underlying = market.closedBars("m2409.DCE", period);
        for (std::size_t k = 1; k < instruments.size(); ++k) {
            const OptionTerms& one = *instruments[k].option;
            const std::vector<SimBar> bars = market.closedBars(instruments[k].codeMarket, period);
            SCOPED_TRACE(testing::Message() << instruments[k].codeMarket << " period " << period);
            ASSERT_EQ(bars.size(), underlying.size());
            for (std::size_t b = 0; b < bars.size(); ++b) {
                ASSERT_EQ(bars[b].time, underlying[b].time);
                ASSERT_LE(bars[b].low, std::min(bars[b].open, bars[b].close)) << b;
                ASSERT_GE(bars[b].high, std::max(bars[b].open, bars[b].close)) << b;
                // Bars drawn before the minutes reach back are priced at their open; the ones
                // the minutes make, from the minutes, within the option's own time decay.
                const std::int64_t close =
                    optionPremium(one, underlying[b].close, bars[b].time, kPriceUnit);
                ASSERT_LE(std::abs(bars[b].close - close), 2 * kPriceUnit) << b;
            }
        }
    }
    // The day's quote tells the day's bar.
    const SimQuote call = *market.quote("m2409-C-3300.DCE");
    const SimBar day = *market.currentBar("m2409-C-3300.DCE", 5);
    EXPECT_EQ(day.open, call.open);
    EXPECT_EQ(day.high, call.high);
    EXPECT_EQ(day.low, call.low);
    EXPECT_EQ(day.close, call.last);
}

TEST(OptionPricing, AnOptionWithoutItsUnderlyingWalksAsBefore) {
    std::vector<SimInstrument> alone = {chain()[1]};
    MarketSimulator market(alone);
    const SimQuote start = *market.quote("m2409-C-3300.DCE");
    EXPECT_EQ(start.last, 82 * kPriceUnit);
    EXPECT_EQ(start.ask - start.bid, 2 * kPriceUnit);
}

}  // namespace
}  // namespace quillon::sandbox
