/*
 * Checks generated catalogues against their JSON document, their gzip form and the
 * MarketSimulator. Each test builds its own catalogue, so they share no state and can run in any
 * order. Instruments are mostly looked up in the "code.market" form of codeMarket(), which the
 * main codes and the simulator's lookups use too.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

TEST(CatalogueGenerator, TheSymbolFileIsGzipOfTheDocument) {
    const Catalogue catalogue;
    const auto text = gunzipBytes(catalogue.symbolFile());
    // Stops the test when the stream does not decompress, since the next line dereferences the
    // optional.
    ASSERT_TRUE(text);
    const Json document = Json::parse(*text);
    EXPECT_EQ(document, catalogue.document());
    for (const char* key : {"sim", "all_type", "all_exchange", "curexchange", "all_stock"})
        EXPECT_TRUE(document.contains(key)) << key;
    EXPECT_EQ(document["all_stock"].size(), catalogue.instruments().size());
}

TEST(CatalogueGenerator, EveryExchangeAndKindIsPresent) {
    const Catalogue catalogue;
    std::map<std::string, int> perMarket;
    std::set<std::string> keys;
    for (const auto& one : catalogue.instruments()) {
        ++perMarket[one.market];
        keys.insert(one.codeMarket());
    }
    // operator[] adds a missing market with 0, so an absent exchange fails the comparison and is
    // named in the output.
    for (const char* market :
         {"SHF", "INE", "DCE", "CZC", "CF", "GFEX", "ICBCM", "FX", "IDX", "NYM", "CMX", "SH", "SZ"})
        EXPECT_GT(perMarket[market], 0) << market;
    EXPECT_GE(perMarket["SH"] + perMarket["SZ"], 300);
    for (const char* key :
         {"rb2410.SHF", "rb888.SHF", "SR409.CZC", "IF2409.CF", "lc2409.GFEX", "sc2409.INE",
          "m2409-C-3300.DCE", "Au(T+D).ICBCM", "Ag(T+D).ICBCM", "mAu(T+D).ICBCM", "EURUSD.FX",
          "USDJPY.FX", "USDX.IDX", "600519.SH", "000001.SZ"})
        EXPECT_TRUE(keys.count(key)) << key;
    // Every main code stands for a listed contract; the night list names main codes.
    for (const auto& [main, real] : catalogue.mainCodes()) {
        EXPECT_TRUE(keys.count(main)) << main;
        EXPECT_TRUE(keys.count(real)) << real;
    }
    EXPECT_FALSE(catalogue.nightCodes().empty());
}

TEST(CatalogueGenerator, EveryMarketIsAnExchangeAndTwinsAndMissingDecimalsExist) {
    const Catalogue catalogue;
    const Json document = catalogue.document();
    std::set<std::string> exchanges;
    for (const auto& exchange : document["all_exchange"])
        exchanges.insert(exchange["name"].get<std::string>());
    // Counts per key instead of a set, because one code and market can be listed twice, as the
    // check on Au(T+D).ICBCM below expects.
    std::map<std::string, int> perKey;
    int withoutDecimals = 0;
    for (const auto& item : document["all_stock"]) {
        EXPECT_TRUE(exchanges.count(item["m"].get<std::string>())) << item.dump();
        ++perKey[item["c"].get<std::string>() + "." + item["m"].get<std::string>()];
        if (!item.contains("d")) ++withoutDecimals;
    }
    EXPECT_EQ(perKey["Au(T+D).ICBCM"], 2);
    EXPECT_GT(withoutDecimals, 0);
}

TEST(CatalogueGenerator, ASizeGivesThatManyDistinctInstruments) {
    // 200 lies below the natural count, as the stocks alone number at least 300, so it covers the
    // cut to the first entries; 50,000 covers a large catalogue.
    for (std::size_t size : {std::size_t{200}, std::size_t{50'000}}) {
        const Catalogue catalogue(size);
        ASSERT_EQ(catalogue.instruments().size(), size);
        std::set<std::pair<std::string, std::string>> keys;
        // The type belongs to the key because twins share code and market: by codeMarket() alone,
        // two listed Au(T+D).ICBCM entries would count as one and the set would come out smaller
        // than size.
        for (const auto& one : catalogue.instruments())
            keys.insert({one.codeMarket(), one.type});
        EXPECT_EQ(keys.size(), size);
    }
}

TEST(CatalogueGenerator, TheMarketQuotesEveryListedInstrument) {
    const Catalogue catalogue;
    // Built without the catalogue, so the simulator has to know the same instruments by itself.
    const MarketSimulator market;
    for (const auto& one : catalogue.instruments())
        EXPECT_TRUE(market.has(one.codeMarket())) << one.codeMarket();
    const auto quote = market.quote("SR409.CZC");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->addedInfoKind, 3);
}

}  // namespace
}  // namespace quillon::sandbox
