// Option chains: the relation file's pairs, the ten-minute cache and the index's products.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/contracts/future_option_data.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/DataBase/tests/contracts/contracts_test_support.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"

namespace quillon::contracts_test {
namespace {

using engine::testing::pumpUntil;

// The rows cover one case each: 1 in the last column is a call, 0 or nothing a put. C-3000b
// repeats a strike and side already taken, C-9999 is not in the catalogue, and the last two rows
// are too short to hold a strike.
constexpr const char* kChain =
    "code,market,x,text,y,strike,kind\n"
    "m2405-C-3000,DCE,,C3000,,3000,1\n"
    "m2405-P-3000,DCE,,P3000,,3000,0\n"
    "m2405-C-3100,DCE,,C3100,,3100,1\n"
    "m2405-P-3100,DCE,,P3100,,3100,\n"
    "m2405-C-3000b,DCE,,C3000b,,3000,1\n"
    "m2405-C-9999,DCE,,unknown,,9999,1\n"
    "short,DCE,,x\n"
    "\n";

class OptionChains : public ContractWindow {
  protected:
    // The base sets up the window first, since the scope below needs it. The option codes go into
    // the catalogue because chain rows are matched against it; m2405-C-9999 is left out on
    // purpose.
    void SetUp() override {
        ContractWindow::SetUp();
        engine::Engine::Scope scope(window());
        StockData& catalogue = StockData::GetInstance();
        for (const char* code : {"m2405", "m2405-C-3000", "m2405-P-3000", "m2405-C-3100",
                                 "m2405-P-3100", "m2405-C-3000b"})
            catalogue.addStock(std::make_unique<StockInfo>(code, "DCE"));
        catalogue.addStock(std::make_unique<StockInfo>("000300", "SH"));
        catalogue.setLoaded(true);
        // The store reads its time from now_, so a test ages the cache by adding to that field
        // instead of waiting.
        store().setClockForTesting([this] { return now_; });
        service_.setRelation("m2405.DCE", kChain);
    }
    FutureOptionData& store() { return FutureOptionData::GetInstance(); }
    // The key must already be in the catalogue, as the result is dereferenced without a check.
    StockInfo& stock(const std::string& key) { return *StockData::GetInstance().getStock(key); }
    // Asks for the chain and waits for its notice; "ok", "fail" or "" when none came.
    std::string ask(const std::string& key) {
        std::string outcome;
        engine::Subscription ok, fail;
        {
            engine::Engine::Scope scope(window());
            NotifyCenter& centre = NotifyCenter::GetInstance();
            ok = centre.observe(topics::kFutureOption, [&](StockInfo* const& s) {
                // A notice for another stock gives "other", so a chain that answers in place of
                // the requested one cannot pass as "ok".
                outcome = s->strCodeMarket == key ? "ok" : "other";
            });
            fail = centre.observe(topics::kFutureOptionFail, [&](StockInfo* const& s) {
                outcome = s->strCodeMarket == key ? "fail" : "other";
            });
            store().getFile(stock(key));
        }
        // The result of the wait is not checked here: on a timeout the outcome stays "" and the
        // caller's comparison fails.
        pumpUntil([&] { return !outcome.empty(); });
        return outcome;
    }
    // Renders each pair as strike, call and put, with "-" for a missing side, such as "3000
    // m2409-C-3000.DCE -".
    std::vector<std::string> pairs() {
        std::vector<std::string> out;
        for (const FutureOptionPair& p : store().pairs())
            out.push_back(p.key + " " + (p.call ? p.call->strCodeMarket : "-") + " " +
                          (p.put ? p.put->strCodeMarket : "-"));
        return out;
    }

    // Milliseconds. A fixed start makes the names of the cached files predictable, since they
    // carry the time of saving.
    std::int64_t now_ = 1'800'000'000'000;
};

TEST_F(OptionChains, LinesPairByStrikeInFileOrderAndUnknownOptionsAreLeftOut) {
    ASSERT_EQ(ask("m2405.DCE"), "ok");
    engine::Engine::Scope scope(window());
    // Strike 3000 gets its call from C-3000, its put from P-3000, and then C-3000b replaces the
    // call. The pair keeps its first place, so a later row overwrites a side without moving or
    // doubling the strike.
    EXPECT_EQ(pairs(), (std::vector<std::string>{"3000 m2405-C-3000b.DCE m2405-P-3000.DCE",
                                                 "3100 m2405-C-3100.DCE m2405-P-3100.DCE"}));
    EXPECT_EQ(store().pairs().front().put->strText, "P3000");
    EXPECT_TRUE(store().pairs().front().call->isCall);
    EXPECT_FALSE(store().pairs().back().put->isCall);  // an empty last column is a put
}

TEST_F(OptionChains, ACachedFileServesForTenMinutesAndTheIndexSurvivesTheWindow) {
    ASSERT_EQ(ask("m2405.DCE"), "ok");
    ASSERT_EQ(service_.relationRequests(), 1);
    // The limit is inclusive: a file aged exactly kCacheMs is still served, and one millisecond
    // more brings a second download.
    now_ += FutureOptionData::kCacheMs;
    ASSERT_EQ(ask("m2405.DCE"), "ok");
    EXPECT_EQ(service_.relationRequests(), 1);
    now_ += 1;
    ASSERT_EQ(ask("m2405.DCE"), "ok");
    EXPECT_EQ(service_.relationRequests(), 2);

    engine::Engine::Scope scope(window());
    const auto cached = store().fileCache();
    ASSERT_EQ(cached.size(), 1u);
    // The new file took over the entry of the same URL, so the index still has one entry, now
    // named after the second download's time.
    EXPECT_EQ(cached.begin()->second, "FutureOption/" + std::to_string(now_));
    store().loadCacheFile();
    EXPECT_EQ(store().fileCache(), cached);
    // Valid JSON that is not an object. Loading it empties the index instead of keeping the
    // entries held in memory.
    GlobalFiles::SaveToString(FutureOptionData::kCacheIndex, "[1, 2]");
    store().loadCacheFile();
    EXPECT_TRUE(store().fileCache().empty());
}

TEST_F(OptionChains, AReplacedFileIsDeletedAndTheFirstRequestReadsTheIndexOfEarlierRuns) {
    std::string url;
    {
        // An earlier run's index and file, saved a minute ago.
        engine::Engine::Scope scope(window());
        // The index is keyed by the full URL, so the test fills the same configured pattern to get
        // a key the store will find.
        url = DataHttp::fillPattern(Config::GetInstance().getString(FutureOptionData::kUrlKey),
                                    {"m2405.DCE"});
        const std::string name = "FutureOption/" + std::to_string(now_ - 60'000);
        GlobalFiles::SaveToString(name, kChain);
        GlobalFiles::SaveToString(FutureOptionData::kCacheIndex,
                                  nlohmann::json({{url, name}}).dump());
    }
    ASSERT_EQ(ask("m2405.DCE"), "ok");
    // No request went out: the file of the earlier run was found through the index and, at one
    // minute old, was fresh enough.
    EXPECT_EQ(service_.relationRequests(), 0);

    // The old file is now 60,000 + 600,000 = 660,000 ms old, past the limit. That sum gives the
    // name checked for deletion below.
    now_ += FutureOptionData::kCacheMs;
    ASSERT_EQ(ask("m2405.DCE"), "ok");
    EXPECT_EQ(service_.relationRequests(), 1);
    engine::Engine::Scope scope(window());
    EXPECT_FALSE(GlobalFiles::IsFileExist("FutureOption/" + std::to_string(now_ - 660'000)));
    EXPECT_EQ(store().fileCache().at(url), "FutureOption/" + std::to_string(now_));
    EXPECT_TRUE(GlobalFiles::IsFileExist(store().fileCache().at(url)));
}

// Both downloads end up in the cache, but pairs and notices follow the chain asked for last.
TEST_F(OptionChains, AChainAskedForWhileAnotherDownloadsKeepsOnlyItsOwnPairs) {
    {
        engine::Engine::Scope scope(window());
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("m2409", "DCE"));
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("m2409-C-3000", "DCE"));
    }
    service_.setRelation("m2409.DCE",
                         "code,market,x,text,y,strike,kind\nm2409-C-3000,DCE,,C,,3000,1\n");
    // m2405's chain is still on its way when m2409's is asked for.
    std::vector<std::string> notices;
    engine::Subscription ok;
    {
        engine::Engine::Scope scope(window());
        ok = NotifyCenter::GetInstance().observe(topics::kFutureOption, [&](StockInfo* const& s) {
            notices.push_back(s->strCodeMarket);
        });
        store().getFile(stock("m2405.DCE"));
    }
    ASSERT_EQ(ask("m2409.DCE"), "ok");
    // Two cached files mean that m2405's reply has been handled as well. Without this wait the
    // checks below could pass just because it was still under way.
    ASSERT_TRUE(pumpUntil([&] {
        engine::Engine::Scope scope(window());
        return store().fileCache().size() == 2u;
    }));
    engine::Engine::Scope scope(window());
    EXPECT_EQ(pairs(), (std::vector<std::string>{"3000 m2409-C-3000.DCE -"}));
    EXPECT_EQ(notices, (std::vector<std::string>{"m2409.DCE"}));
}

TEST_F(OptionChains, TheIndexAsksForTheChosenProductAndARefusalIsTold) {
    {
        engine::Engine::Scope scope(window());
        // selectIndex picks from this list by position: 1 is MO.CF, 2 is HO.CF. The notices still
        // carry the index's own key, 000300.SH, which is what ask compares.
        GlobalMarketData::GetInstance().vtCFOptionCode = {"IO.CF", "MO.CF", "HO.CF"};
        store().selectIndex = 1;
    }
    // A file with nothing but its header is a valid chain without pairs, so it is answered with
    // "ok".
    service_.setRelation("MO.CF", "code,market,x,text,y,strike,kind\n");
    EXPECT_EQ(ask("000300.SH"), "ok");
    {
        engine::Engine::Scope scope(window());
        store().selectIndex = 2;  // no file
    }
    EXPECT_EQ(ask("000300.SH"), "fail");
    // The refused request reached the service too, which makes two.
    EXPECT_EQ(service_.relationRequests(), 2);
}

}  // namespace
}  // namespace quillon::contracts_test
