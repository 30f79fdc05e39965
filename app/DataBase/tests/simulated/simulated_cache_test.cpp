// The simulated cache: the variety tree and picker list from the symbol file's "sim" list, the
// dock's selection, its quote observer and timer across starts and clearing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Each test gets its own engine scope and a small catalogue of three FX pairs and one future.
// Tests set the symbol file's "sim" list themselves, since it drives only the picker.
class SimulatedCacheTest : public net_test::Windows {
  protected:
    // The scope is opened before StockData::GetInstance() is first called, so the catalogue is
    // filled while "main" is the open engine.
    void SetUp() override {
        scope_.emplace(open("main"));
        StockData& data = StockData::GetInstance();
        data.setLoaded(true);
        const auto add = [&](const char* code, const char* market, const char* type, bool tradable,
                             StockAccountType account, std::int64_t index) {
            auto stock = std::make_unique<StockInfo>();
            // Market and type together match a leaf key such as "FX-FOREX", while market alone is
            // the suffix in lookups such as "EURUSD.FX".
            stock->init(false, tradable, 2, index, code, code, "USD", market, type);
            stock->eAccountType = account;
            // The future gets this type name too, so a display name of "黄金" for GC can't have come
            // from this field.
            stock->strTypeName = "外汇";
            data.addStock(std::move(stock));
        };
        // GBPUSD is added before EURUSD but has the higher index, which lets the order check tell
        // catalogue position from insertion order.
        add("GBPUSD", "FX", "FOREX", true, StockAccountType::StockAccountType_FXSpot, 2);
        add("EURUSD", "FX", "FOREX", true, StockAccountType::StockAccountType_FXSpot, 1);
        add("USDHKD", "FX", "FOREX", false, StockAccountType::StockAccountType_FXSpot, 3);
        add("GC", "CMX", "FUTURES", false, StockAccountType::StockAccountType_FnFut, 4);
    }
    void TearDown() override {
        // The scope ends before the base class tears down.
        scope_.reset();
        Windows::TearDown();
    }
    static SimulatedCache& cache() { return SimulatedCache::GetInstance(); }
    // Builds a variety whose data is an array with a single market-type key. Json::array keeps it
    // an array even with one element.
    static Json leaf(const char* name, const char* key) {
        return {{"name", name}, {"data", Json::array({key})}};
    }
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(SimulatedCacheTest, PickerListsGroupsWithTradableVarietiesOnly) {
    StockData::GetInstance().m_vtSimTitle = Json::array({
        Json{{"index", 5},
             {"name", "外汇"},
             {"data", Json::array({Json{{"name", "直盘"},
                                        {"data", Json::array({leaf("美元", "FX-FOREX")})}},
                                   Json{{"name", "空组"}, {"data", Json::array()}}})}},
        Json{{"index", 4},
             {"name", "国际期货"},
             {"data", Json::array({Json{{"name", "金属"},
                                        {"data", Json::array({leaf("黄金", "CMX-FUTURES")})}}})}},
        // A branch that names no account kind is left out.
        Json{{"index", 9}, {"name", "?"}, {"data", Json::array()}},
    });
    // The list has to be in place before this call, which builds both the tree and the picker rows
    // from it.
    cache().initStockData();
    const auto& rows = cache().arrTypeModel;
    // Two rows remain, the "直盘" title and its "美元" variety. "空组" has no varieties, and "金属" holds
    // only GC, which is not tradable.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].isTitle);
    EXPECT_EQ(rows[0].title, "直盘");
    ASSERT_TRUE(rows[1].item);
    EXPECT_EQ(rows[1].item->name, "美元");
    // Three stocks match FX-FOREX, but USDHKD is not tradable, so the count is 2.
    EXPECT_EQ(rows[1].item->count, 2);
    EXPECT_EQ(rows[1].type, StockAccountType::StockAccountType_FXSpot);
    // The tree keeps branches 5 and 4, including futures with nothing tradable; only branch 9 is
    // dropped.
    EXPECT_EQ(cache().arrSimItem.size(), 2u);

    const auto found =
        cache().getStockByJudgment("直盘", "美元", [](const StockInfo& s) { return s.isTradable; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->strCode, "EURUSD");  // by catalogue position
    // An unknown variety name gives an empty result, here even with an empty predicate.
    EXPECT_TRUE(cache().getStockByJudgment("直盘", "nope", {}).empty());
    const StockInfo& euro = *StockData::GetInstance().getStock("EURUSD.FX");
    EXPECT_EQ(cache().getShowName(euro), "美元");
    // Names resolve through the tree, so GC has one although the picker leaves it out.
    const StockInfo& gold = *StockData::GetInstance().getStock("GC.CMX");
    EXPECT_EQ(cache().getShowName(gold), "黄金");
}

TEST_F(SimulatedCacheTest, AnEmptySimListGivesAnEmptyPicker) {
    StockData::GetInstance().m_vtSimTitle = Json::array();
    cache().initStockData();
    EXPECT_TRUE(cache().arrTypeModel.empty());
}

TEST_F(SimulatedCacheTest, ContentTagsPerAccountTypeAndTheirReset) {
    EXPECT_EQ(cache().getSelectContentTag(), 2);
    // The tag is stored for the account type selected at this moment, FnFut, so switching to
    // FXSpot shows the default 2 while FnFut keeps 1.
    cache().setSelectContentTag(1);
    cache().selectStockAccountType = StockAccountType::StockAccountType_FXSpot;
    cache().selectTabTag = 1;
    EXPECT_EQ(cache().getSelectContentTag(), 2);
    EXPECT_EQ(cache().getSelectContentTag(StockAccountType::StockAccountType_FnFut), 1);
    cache().clearCache();
    EXPECT_EQ(cache().selectStockAccountType, StockAccountType::StockAccountType_FnFut);
    EXPECT_EQ(cache().selectTabTag, 0);
    EXPECT_EQ(cache().getSelectContentTag(StockAccountType::StockAccountType_FnFut), 2);
}

// These instruments are built locally, so the rules are checked without the catalogue: an FXCM
// pair takes two decimals, an SH share none.
TEST_F(SimulatedCacheTest, QuantityRulesPerInstrument) {
    StockInfo euro("EURUSD", "FXCM");
    StockInfo stock("600519", "SH");
    EXPECT_EQ(SimulatedCache::getDecimal(euro), 2);
    EXPECT_EQ(SimulatedCache::getDecimal(stock), 0);
    EXPECT_EQ(SimulatedCache::getInputBase(StockAccountType::StockAccountType_SHSZ), 100);
    EXPECT_EQ(SimulatedCache::getInputBase(StockAccountType::StockAccountType_FXSpot), 0);
    EXPECT_EQ(SimulatedCache::getOpenTitle(StockAccountType::StockAccountType_FnFut),
              "SimulatedAccountTips_3");
}

TEST_F(SimulatedCacheTest, StartingTwiceKeepsOneObserverEachAndClearingEndsThem) {
    cache().initCache();
    EXPECT_TRUE(cache().observesFinish());
    cache().initCache();
    EXPECT_TRUE(cache().observesQuotes());
    EXPECT_TRUE(cache().orderPointRunning());
    // Once the user data is finished, the next initCache drops the finish observer, as there is
    // nothing left to wait for.
    UserData::GetInstance().setDataFinish(true);
    cache().initCache();
    EXPECT_FALSE(cache().observesFinish());
    cache().clearCache();
    EXPECT_FALSE(cache().observesQuotes());
    EXPECT_FALSE(cache().orderPointRunning());
}

TEST_F(SimulatedCacheTest, QuotesOfWatchedCodesOnlyRecomputeProfits) {
    // The recorder is created before any quote is fed in, so the zero count below covers the
    // unwatched one.
    net_test::Posts posts({topics::kUpdateOrder});
    StockInfo& euro = *StockData::GetInstance().getStock("EURUSD.FX");
    cache().onAdvQuote(euro);
    EXPECT_EQ(posts.count(topics::kUpdateOrder), 0);
    // Watching is keyed by code and market; the same quote now posts an order update with payload
    // 2.
    cache().arrQuoteCode.insert("EURUSD.FX");
    cache().onAdvQuote(euro);
    EXPECT_EQ(posts.lastAs<int>(topics::kUpdateOrder), 2);
}

}  // namespace
}  // namespace quillon
