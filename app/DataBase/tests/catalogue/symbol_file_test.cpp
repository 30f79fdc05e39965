#include "app/DataBase/tests/catalogue/catalogue_test_support.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QElapsedTimer>

#include "app/PCData/global_files.h"
#include "app/PCData/remind_data.h"

namespace quillon::catalogue_test {
namespace {

using SymbolFile = CatalogueWindow;

TEST_F(SymbolFile, FixtureDecodesTwinsMissingFieldsAndUnlistedTypes) {
    int finished = 0;
    const auto heard = NotifyCenter::GetInstance().observeRaw(
        topics::kFinishSymbolList, [&](const NotifyData&) { ++finished; });
    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    EXPECT_TRUE(data().bLoaded);
    EXPECT_EQ(finished, 1);

    // Twins: the first in the map, the second in its vtSameKey, each in its own show-list.
    StockInfo& td = stock("Au(T+D).ICBCM");
    EXPECT_EQ(td.strNType, "METAL");
    ASSERT_EQ(td.vtSameKey.size(), 1u);
    EXPECT_EQ(td.vtSameKey[0]->strNType, "FUTURES_GOODS");
    EXPECT_FALSE(td.isShowEvent);  // "e": null
    EXPECT_TRUE(td.vtSameKey[0]->isShowEvent);
    EXPECT_EQ(td.eAccountType, StockAccountType::StockAccountType_AccountTD);
    EXPECT_EQ(data().getMarketInfoByCode("ICBCM")->vtStock.size(), 2u);
    EXPECT_EQ(data().getStockListItem("其他", "银行T+D")->vtStock.size(), 2u);

    struct Case {
        const char* key;
        std::int64_t decimals;
        bool tradable;
        std::int64_t listIndex;
        const char* listName;
        const char* typeName;
    };
    const Case cases[] = {
        {"rb2410.SHF", 0, true, 0, "上期所", "国内期货"},
        {"SR405.CZC", 4, false, 1, "郑商所", "国内期货"},   // no "d"; "tr" as text
        {"rb2410-spread.SHF", 4, false, -1, "上期所", ""},  // no show-list: exchange name
        {"Q1.XXX", 4, false, -1, "未知", ""},               // exchange not listed
        {"USDJPY.FX", 4, false, 4, "外汇", "其他"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StockInfo& s = stock(c.key);
        EXPECT_EQ(s.iDecimal, c.decimals);
        EXPECT_EQ(s.isTradable, c.tradable);
        EXPECT_EQ(s.iListIndex, c.listIndex);
        EXPECT_EQ(s.strListName, c.listName);
        EXPECT_EQ(s.strTypeName, c.typeName);
    }
    // Sub-class indexes sorted; names only from the show-list's list for domestic futures.
    EXPECT_EQ(stock("rb2410.SHF").vtSubclassIndex, (std::vector<std::int64_t>{0, 2}));
    EXPECT_EQ(stock("rb2410.SHF").vtSubclassName, (std::vector<std::string>{"黑色", "钢材"}));
    EXPECT_EQ(stock("rb2410.SHF").iFileIndex, 0);
    EXPECT_EQ(stock("600519.SH").iFileIndex, 11);  // positions count the skipped element
    EXPECT_FALSE(data().getStock("no code."));

    EXPECT_EQ(data().getIndirectCur("JPY"), (std::pair<std::string, bool>{"USDJPY.FX", true}));
    EXPECT_EQ(data().getIndirectCur("EUR"), (std::pair<std::string, bool>{"EURUSD.FX", false}));
    EXPECT_FALSE(data().getIndirectCur("GBP"));
    EXPECT_EQ(data().getSimTitle().size(), 1u);
    EXPECT_EQ(data().vtExchangeKey.size(), 6u);
}

TEST_F(SymbolFile, DamagedFilesAreRefusedAndTheCatalogueStaysAsItWas) {
    auto good = gzipped(fixtureDocument());
    auto badCrc = good;
    badCrc[badCrc.size() - 8] ^= 0x5A;
    auto cut = good;
    cut.resize(cut.size() / 2);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"bad CRC", badCrc},
        {"cut short", cut},
        {"empty", {}},
        {"not gzip", bytes("{\"sim\":[]}")},
        {"not JSON", sandbox::gzipBytes("{\"sim\": [")},
        {"no all_type", sandbox::gzipBytes(R"({"sim": []})")},
        {"gzip of nothing", sandbox::gzipBytes("")},
        // Instruments read before the fault are not kept.
        {"broken inside the list",
         sandbox::gzipBytes(R"({"sim":[],"all_type":[],"all_stock":[{"c":"a","m":"SHF"},{"c":)")},
        {"no all_type after the list",
         sandbox::gzipBytes(R"({"sim":[],"all_stock":[{"c":"a","m":"SHF"}]})")},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(data().parseSymbleList(file, true));
        EXPECT_FALSE(data().bLoaded);
        EXPECT_TRUE(data().mapStock.empty());
        EXPECT_FALSE(GlobalFiles::IsFileExist(StockData::kCacheFile));
    }
    EXPECT_TRUE(data().parseSymbleList(good, true));
    EXPECT_EQ(GlobalFiles::GetFileData(StockData::kCacheFile), good);
}

// A file may list its instruments before its categories and exchanges.
TEST_F(SymbolFile, InstrumentsBeforeTheirCategoriesAreLinkedAlike) {
    const Json document = fixtureDocument();
    Json reordered = Json{{"all_stock", document["all_stock"]}};
    for (const auto& [key, value] : document.items())
        if (key != "all_stock") reordered[key] = value;
    StockData inOrder;
    ASSERT_TRUE(inOrder.parseSymbleList(gzipped(document), false));
    ASSERT_TRUE(data().parseSymbleList(gzipped(reordered), false));
    ASSERT_EQ(data().vtAllStock.size(), inOrder.vtAllStock.size());
    for (std::size_t i = 0; i < inOrder.vtAllStock.size(); ++i) {
        const StockInfo& a = *inOrder.vtAllStock[i];
        const StockInfo& b = *data().vtAllStock[i];
        SCOPED_TRACE(a.strCodeMarket);
        EXPECT_EQ(b.strCodeMarket, a.strCodeMarket);
        EXPECT_EQ(b.iListIndex, a.iListIndex);
        EXPECT_EQ(b.strListName, a.strListName);
        EXPECT_EQ(b.strTypeName, a.strTypeName);
        EXPECT_EQ(b.vtSubclassName, a.vtSubclassName);
        EXPECT_EQ(b.iFileIndex, a.iFileIndex);
        EXPECT_EQ(b.vtSameKey.size(), a.vtSameKey.size());
    }
    EXPECT_EQ(data().getMarketInfoByCode("ICBCM")->vtStock.size(), 2u);
    EXPECT_EQ(data().getStockListItem("国内期货", "上期所")->vtStock.size(),
              inOrder.getStockListItem("国内期货", "上期所")->vtStock.size());
}

TEST_F(SymbolFile, ADamagedCacheIsMovedAsideAndDownloadedAgain) {
    auto bad = gzipped(fixtureDocument());
    bad[bad.size() - 8] ^= 0x5A;
    ASSERT_TRUE(GlobalFiles::SaveToFile(bad, StockData::kCacheFile));
    const auto good = gzipped(fixtureDocument());
    answer("StockList", 200, good);
    data().downloadFile();
    EXPECT_TRUE(data().bLoaded);
    EXPECT_EQ(GlobalFiles::GetFileData(StockData::kCacheFile), good);
    const QStringList aside = QDir(dir_.path()).entryList({"symbolist2.bin.bad-*"});
    ASSERT_EQ(aside.size(), 1);
}

TEST_F(SymbolFile, AGoodCacheLoadsAndOnlyAGoodDownloadReplacesIt) {
    const auto cached = gzipped(fixtureDocument());
    ASSERT_TRUE(GlobalFiles::SaveToFile(cached, StockData::kCacheFile));
    auto damaged = cached;
    damaged[damaged.size() - 8] ^= 0x5A;
    answer("StockList", 200, damaged);
    data().downloadFile();
    EXPECT_TRUE(data().bLoaded);
    EXPECT_EQ(requestsFor("StockList"), 1);  // the main window refreshes the cache
    engine::testing::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(GlobalFiles::GetFileData(StockData::kCacheFile), cached);

    // Loaded: a second call only announces the catalogue again.
    int finished = 0;
    const auto heard = NotifyCenter::GetInstance().observeRaw(
        topics::kFinishSymbolList, [&](const NotifyData&) { ++finished; });
    data().downloadFile();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(requestsFor("StockList"), 1);
}

TEST_F(SymbolFile, ASoundDownloadReplacesTheCacheOnceAWorkerHasReadIt) {
    const auto cached = gzipped(fixtureDocument());
    ASSERT_TRUE(GlobalFiles::SaveToFile(cached, StockData::kCacheFile));
    auto newer = fixtureDocument();
    newer["version"] = "newer";
    const auto fresh = gzipped(newer);
    ASSERT_NE(fresh, cached);
    answer("StockList", 200, fresh);
    data().downloadFile();
    EXPECT_TRUE(data().bLoaded);
    // The check runs beside the window, which goes on at once with the cached catalogue.
    EXPECT_EQ(GlobalFiles::GetFileData(StockData::kCacheFile), cached);
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] { return GlobalFiles::GetFileData(StockData::kCacheFile) == fresh; }));
}

TEST_F(SymbolFile, AServerErrorShowsTheTipAndRetriesAfterThreeSeconds) {
    std::vector<std::string> reminders;
    const auto heard =
        NotifyCenter::GetInstance().observeRaw(topics::kAddRemindInfo, [&](const NotifyData& d) {
            if (auto* remind = std::any_cast<std::shared_ptr<RemindData>>(&d))
                reminders.push_back((*remind)->strMsg);
        });
    answer("StockList", 500, bytes("busy"));
    answer("StockList", 200, gzipped(fixtureDocument()));
    data().downloadFile();
    EXPECT_FALSE(data().bLoaded);
    EXPECT_EQ(reminders, std::vector<std::string>{"下载品种文件失败，请检查网络设置"});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return data().bLoaded; },
                                           std::chrono::milliseconds(6000)));
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(requestsFor("StockList"), 2);
}

TEST_F(SymbolFile, MergeAddsOnlyNewKeysAndWaitsSixtySecondsUnlessForced) {
    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    Json newer = fixtureDocument();
    newer["all_stock"].push_back(instrument("SHF", "rb2501", "螺纹钢2501", "FUTURES"));
    newer["all_stock"].push_back(
        instrument("SHF", "rb2410", "螺纹钢2410", "OPTION"));  // would-be twin
    newer["all_type"][0]["list"].push_back(Json{{"showname", "广期所"},
                                                {"icon", ""},
                                                {"exchange", {"GFEX-FUTURES"}},
                                                {"subclass", Json::array()}});
    newer["all_exchange"].push_back(Json{{"cn", "广期所"}, {"name", "GFEX"}});
    answer("StockList", 200, gzipped(newer));

    data().updateStockConfig(false);
    EXPECT_EQ(requestsFor("StockList"), 0);
    const auto known = data().mapStock.size();
    data().updateStockConfig(true);
    EXPECT_EQ(requestsFor("StockList"), 1);
    EXPECT_EQ(data().mapStock.size(), known + 1);
    EXPECT_EQ(stock("rb2501.SHF").iFileIndex, static_cast<std::int64_t>(known));
    EXPECT_TRUE(stock("rb2410.SHF").vtSameKey.empty());
    EXPECT_TRUE(data().getStockListItem("国内期货", "广期所"));
    EXPECT_TRUE(data().getMarketInfoByCode("GFEX"));
    EXPECT_EQ(GlobalFiles::GetFileData(StockData::kCacheFile), gzipped(newer));

    // A damaged merge changes nothing, the cache included.
    auto bad = gzipped(fixtureDocument());
    bad[bad.size() - 8] ^= 0x5A;
    answer("StockList", 200, bad);
    data().updateStockConfig(true);
    EXPECT_EQ(data().mapStock.size(), known + 1);
    EXPECT_EQ(GlobalFiles::GetFileData(StockData::kCacheFile), gzipped(newer));
}

// A symbol-list update during the first download: the merge waits for the load and then adds
// only what the loaded file lacks, so no instrument is entered twice and a quote reaches each
// record once.
TEST_F(SymbolFile, AMergeBeforeTheFirstLoadWaitsForIt) {
    Json newer = fixtureDocument();
    newer["all_stock"].push_back(instrument("SHF", "rb2501", "螺纹钢2501", "FUTURES"));
    answer("StockList", 200, gzipped(newer));
    data().updateStockConfig(true);
    EXPECT_FALSE(data().bLoaded);
    EXPECT_TRUE(data().mapStock.empty());

    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    // The file's entries less the nameless one and the twin, plus the merged instrument.
    EXPECT_EQ(data().mapStock.size(), fixtureDocument()["all_stock"].size() - 1);
    EXPECT_TRUE(stock("rb2410.SHF").vtSameKey.empty());
    EXPECT_EQ(stock("Au(T+D).ICBCM").vtSameKey.size(), 1u);
    EXPECT_TRUE(data().getStock("rb2501.SHF"));
    const auto& shf = data().getStockListItem("国内期货", "上期所")->vtStock;
    EXPECT_EQ(std::count(shf.begin(), shf.end(), &stock("rb2410.SHF")), 1);

    int ticks = 0;
    const auto heard = NotifyCenter::GetInstance().observeRaw(topics::kStockTick,
                                                              [&](const NotifyData&) { ++ticks; });
    auto quote = std::make_shared<AdvancedQuote>();
    quote->fPrice = 3500;
    ASSERT_TRUE(data().updateAdvanceQuoteByCode("rb2410.SHF", quote, 1700000000,
                                                AddedInfo::eAddedInfo_null));
    EXPECT_EQ(ticks, 1);

    // An instrument and its twin take one quote: the price samplers hear of it once, with the
    // code key and the quote's time.
    std::vector<topics::CustomEventData> advances;
    const auto sampled = NotifyCenter::GetInstance().observe(
        topics::kUpdateAdvance, [&](const topics::CustomEventData& e) { advances.push_back(e); });
    ASSERT_TRUE(data().updateAdvanceQuoteByCode("Au(T+D).ICBCM", quote, 1700000060,
                                                AddedInfo::eAddedInfo_null));
    ASSERT_EQ(advances.size(), 1u);
    EXPECT_EQ(advances[0].strCode, "Au(T+D).ICBCM");
    EXPECT_EQ(advances[0].index, 1700000060);
    EXPECT_FALSE(data().updateAdvanceQuoteByCode("none.XX", quote, 1, AddedInfo::eAddedInfo_null));
    EXPECT_EQ(advances.size(), 1u) << "an unknown code is not announced";
}

// A file larger than one storage block of records, then a merge that adds more than a small
// block: every record is its own, filled from its own entry, and stays where it was made.
TEST_F(SymbolFile, LargeFilesAndMergesKeepEveryRecordInPlace) {
    const sandbox::Catalogue catalogue(4000);
    ASSERT_TRUE(data().parseSymbleList(catalogue.symbolFile(), false));
    const Json document = catalogue.document();
    const Json& all = document["all_stock"];
    const auto recordOf = [&](std::size_t i) -> StockInfo* {
        const Json& item = all[i];
        StockInfo* first = data().getStock(
            StockInfo::MAKE_CODE_KEY(item["c"].get<std::string>(), item["m"].get<std::string>()));
        if (!first || first->iFileIndex == static_cast<std::int64_t>(i)) return first;
        for (StockInfo* twin : first->vtSameKey)
            if (twin->iFileIndex == static_cast<std::int64_t>(i)) return twin;
        return nullptr;
    };
    std::vector<StockInfo*> records;
    for (std::size_t i = 0; i < all.size(); ++i) {
        StockInfo* record = recordOf(i);
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(record->strName, all[i]["n"].get<std::string>()) << i;
        EXPECT_EQ(record->strNType, all[i]["t"].get<std::string>()) << i;
        records.push_back(record);
    }
    std::vector<StockInfo*> distinct = records;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());

    Json newer = document;
    for (int i = 0; i < 150; ++i)
        newer["all_stock"].push_back(instrument("SHF", ("zz" + std::to_string(i)).c_str(),
                                                ("新合约" + std::to_string(i)).c_str(), "FUTURES"));
    answer("StockList", 200, gzipped(newer));
    data().updateStockConfig(true);
    for (int i = 0; i < 150; ++i) {
        StockInfo* added = data().getStock("zz" + std::to_string(i) + ".SHF");
        ASSERT_TRUE(added) << i;
        EXPECT_EQ(added->strName, "新合约" + std::to_string(i));
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(recordOf(i), records[i]) << i;
}

#if defined(__linux__)
// A block of records gives back the pages past its records (a huge page is faulted in whole at
// its first touch): they are no longer resident and read as zero, the records keep their bytes.
TEST(RecordBlock, TheTailPastTheRecordsLeavesMemory) {
    constexpr std::size_t bytes = 2 * detail::kHugeBlockBytes;
    constexpr std::size_t used = detail::kHugeBlockBytes + 1000;
    auto* block = static_cast<unsigned char*>(detail::allocateRecordBlock(bytes));
    std::memset(block, 0x5A, bytes);
    detail::releaseRecordBlockTail(block, bytes, used);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t tail = (used + page - 1) / page * page;
    std::vector<unsigned char> resident((bytes - tail) / page);
    ASSERT_EQ(mincore(block + tail, bytes - tail, resident.data()), 0);
    EXPECT_EQ(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }), 0);
    EXPECT_EQ(std::count(block, block + used, 0x5A), static_cast<std::ptrdiff_t>(used));
    EXPECT_EQ(std::count(block + tail, block + bytes, 0),
              static_cast<std::ptrdiff_t>(bytes - tail));
    // A block below a huge page keeps all its pages.
    std::vector<unsigned char> small(64 * 1024, 0x5A);
    detail::releaseRecordBlockTail(small.data(), small.size(), 10);
    EXPECT_EQ(std::count(small.begin(), small.end(), 0x5A),
              static_cast<std::ptrdiff_t>(small.size()));
    detail::freeRecordBlock(block, bytes);
}
#endif

}  // namespace
}  // namespace quillon::catalogue_test
