/*
 * Checks which instruments a keyword finds and in what order, from single scores up to a scan of a
 * large generated catalogue. The first tests add instruments with hand-set search forms, so that
 * each score can be worked out on paper; the scan test compares the search with a plain loop over
 * the same forms. The rest cover the text helpers, the category lists and searching before the
 * pinyin job has answered. Code that changes a search form directly has to mark the search dirty
 * before the next search.
 */
#include <algorithm>
#include <cctype>

#include "app/DataBase/catalogue/isolate_thread.h"
#include "app/DataBase/tests/catalogue/catalogue_test_support.h"

namespace quillon::catalogue_test {
namespace {

// Instruments with hand-set search forms, all in one show-list unless said otherwise.
class Search : public CatalogueWindow {
  protected:
    // Leaves isMain, isOption and the sort value alone. The reference is to the stored record, so
    // a test can still change it afterwards. A listIndex of -1 keeps the instrument out of all
    // results.
    StockInfo& add(const char* code, const char* market, const char* name, const char* jianpin,
                   std::int64_t listIndex = 0) {
        auto record = std::make_unique<StockInfo>(code, market, name);
        record->strCodeUpper = code;
        for (char& c : record->strCodeUpper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        record->strNameUpper = name;
        record->strJianPin = record->strJianPinUpper = jianpin;
        // The full pinyin begins with the initials, so a keyword found in the initials is found
        // here as well.
        record->strPinYinUpper = std::string(jianpin) + "FULL";
        record->iListIndex = listIndex;
        StockInfo& added = data().addStock(std::move(record));
        // The forms were written by hand, so the search has to be told that its text is out of
        // date.
        data().markSearchDirty();
        return added;
    }
    std::vector<std::string> search(const std::string& keyword) {
        std::vector<StockInfo*> result;
        data().sortList(result, keyword);
        std::vector<std::string> keys;
        for (auto* s : result)
            keys.push_back(s->strCodeMarket);
        return keys;
    }
    void SetUp() override {
        CatalogueWindow::SetUp();
        // No symbol file is parsed in these tests, so the loaded flag is set by hand.
        data().setLoaded(true);
    }
};

TEST_F(Search, CodePositionThenNamePositionThenSortValue) {
    add("XAG", "FX", "白银", "BY");              // AG at position 1 of the code
    add("AG2410", "SHF", "沪银2410", "HY2410");  // AG at the start of the code
    add("QQ", "X", "名字", "AGMZ");              // AG only in the initials
    add("ZZ", "X", "无关", "WG", -1);            // listed nowhere: never found
    EXPECT_EQ(search("AG"), (std::vector<std::string>{"AG2410.SHF", "XAG.FX", "QQ.X"}));
    // A Chinese keyword is located in the name.
    add("BY1", "X", "白银主连", "BYZL");
    // Both names begin with the keyword, so its position does not separate them. AG2410 is left
    // out, as 沪银 lacks the first character.
    EXPECT_EQ(search("白银"), (std::vector<std::string>{"XAG.FX", "BY1.X"}));
}

TEST_F(Search, AChineseKeywordIsPlacedByCharactersNotBytes) {
    // 指数 starts at character 3 of "A50指数" (byte 3) and at character 2 of "恒生指数" (byte 6).
    StockInfo& a50 = add("CN0Y", "SGX", "A50指数", "A50ZS");
    StockInfo& hsi = add("HSI", "HK", "恒生指数", "HSZS");
    // At character 2 the score is 78 * 10,000,000 - 1,000,000,000 = -220,000,000; one character
    // later it is 10,000,000 less. Byte offsets would reverse the two, as 3 is less than 6.
    EXPECT_GT(StockData::calOption(hsi, "指数"), StockData::calOption(a50, "指数"));
    EXPECT_EQ(StockData::calOption(hsi, "指数"), (80 - 2) * 10'000'000LL - 1'000'000'000LL);
    EXPECT_EQ(search("指数"), (std::vector<std::string>{"HSI.HK", "CN0Y.SGX"}));
}

TEST_F(Search, MainContractsRankHigherAndOptionsFarLower) {
    StockInfo& plain = add("rb2501", "SHF", "螺纹A", "LWA2501");
    StockInfo& main = add("rb2502", "SHF", "螺纹B", "LWB2501");
    StockInfo& option = add("rb2503", "SHF", "螺纹C", "LWC2501");
    main.isMain = true;
    option.isOption = true;
    // Works out the sort values from the flags, so both have to be set before it runs.
    data().addOption();
    EXPECT_EQ(main.iSortValue - plain.iSortValue, 10'000'000);
    EXPECT_EQ(plain.iSortValue - option.iSortValue, 10'000'000'000LL);
    // Six characters of code and the month 2501, with list index 0 adding nothing. The month comes
    // from the initials, which end in 2501 for all three; taken from the codes, the main
    // contract's lead above would be 9,999,999.
    EXPECT_EQ(plain.iSortValue, -6 - 2501);
    // The scores differ by more than an int holds: the order must still be right.
    EXPECT_EQ(search("RB25"), (std::vector<std::string>{"rb2502.SHF", "rb2501.SHF", "rb2503.SHF"}));
    EXPECT_TRUE(StockData::stockCompare(plain, option, "RB25"));
    EXPECT_FALSE(StockData::stockCompare(option, plain, "RB25"));
}

TEST_F(Search, ZhengzhouShortYearAliasesAndDownloadedAliases) {
    // Queued before addSortCode() is called. "NOPE.X" names an instrument that is not added, so
    // its alias belongs to no record.
    answer("sortMatch", 200, bytes(R"({"str2Code":{"XAUUSD.FX":["GOLD"],"NOPE.X":["Z"]}})"));
    auto sr = std::make_unique<StockInfo>("SR405", "CZC", "白糖405");
    sr->init(false, false, 0, 0, "白糖405", "SR405", "", "CZC", "FUTURES");
    auto index = std::make_unique<StockInfo>();
    index->init(false, false, 0, 1, "白糖指数", "SR000", "", "CZC", "FUTURES");
    auto gold = std::make_unique<StockInfo>("XAUUSD", "FX", "现货黄金");
    StockInfo* s1 = &data().addStock(std::move(sr));
    StockInfo* s2 = &data().addStock(std::move(index));
    StockInfo* s3 = &data().addStock(std::move(gold));
    data().addSortCode({s1, s2, s3});
    // The three digits of SR405 gain a leading 2, giving SR2405. SR000 is an index, not a month,
    // and gets no alias.
    EXPECT_EQ(s1->vtSortCode, std::vector<std::string>{"SR2405"});
    EXPECT_TRUE(s2->vtSortCode.empty());
    EXPECT_EQ(s3->vtSortCode, std::vector<std::string>{"GOLD"});
    EXPECT_EQ(search("SR2405"), std::vector<std::string>{"SR405.CZC"});
    EXPECT_EQ(search("GOLD"), std::vector<std::string>{"XAUUSD.FX"});
}

// The one-pass search over all instruments gives what testing each instrument's forms one by
// one gives, with the same order, for keywords of every length around the scanner's block size.
using SearchScan = CatalogueWindow;

TEST_F(SearchScan, FindsWhatTheFormsHoldInScoreOrder) {
    ASSERT_TRUE(data().parseSymbleList(sandbox::Catalogue(3000).symbolFile(), false));
    std::vector<std::string> names;
    for (const StockInfo* s : data().stocksInOrder())
        names.push_back(s->strName);
    // onDecodePinYin() takes two texts per name, in the order of vtAllStock. Both lists therefore
    // come from stocksInOrder(), and the test need not wait for the worker.
    data().vtAllStock = data().stocksInOrder();
    data().onDecodePinYin(IsolateThread::convertNames(names));
    const auto& all = data().stocksInOrder();
    // A long alias (longer than a block) at the very end of the text, and a name holding the
    // separator the text uses between forms.
    all.back()->vtSortCode.push_back(std::string(40, 'q') + "tail");
    all[7]->strNameUpper += "\x1f" + std::string("AG");
    data().markSearchDirty();

    // The slow but plain answer to compare with. The four forms are upper case already; aliases
    // are stored as given, so they are raised here.
    const auto reference = [&](const std::string& keyword) {
        std::vector<std::pair<std::int64_t, StockInfo*>> hits;
        for (StockInfo* s : all) {
            bool found = false;
            for (const std::string* form :
                 {&s->strNameUpper, &s->strCodeUpper, &s->strPinYinUpper, &s->strJianPinUpper})
                found = found || form->find(keyword) != std::string::npos;
            for (std::string alias : s->vtSortCode) {
                for (char& c : alias)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                found = found || alias.find(keyword) != std::string::npos;
            }
            if (found && s->iListIndex != -1)
                hits.emplace_back(StockData::calOption(*s, keyword), s);
        }
        // Stable, so instruments with equal scores stay in catalogue order, and the search must
        // give the same order for ties.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<StockInfo*> out;
        for (const auto& hit : hits)
            out.push_back(hit.second);
        return out;
    };
    // "QQQQ" fits into the long alias at 37 overlapping places, yet its instrument may be listed
    // only once. "NOWHERE" covers the empty result.
    std::vector<std::string> keywords{"A",
                                      "AG",
                                      "RB",
                                      "2409",
                                      "SR",
                                      "白银",
                                      "豆粕",
                                      "-C-",
                                      "600",
                                      "M2409-P",
                                      std::string(40, 'Q') + "TAIL",
                                      "QQQQ",
                                      "NOWHERE"};
    // Whole forms of a few instruments: long keywords that match once.
    for (std::size_t i = 0; i < all.size(); i += 997) {
        keywords.push_back(all[i]->strPinYinUpper);
        keywords.push_back(all[i]->strCodeUpper);
        keywords.push_back(all[i]->strNameUpper);
    }
    for (const std::string& keyword : keywords) {
        SCOPED_TRACE(keyword);
        std::vector<StockInfo*> result;
        data().sortList(result, keyword);
        EXPECT_EQ(result, reference(keyword));
    }
    // Checked against a fixed answer too, so that the search and the reference cannot agree on an
    // empty list.
    std::vector<StockInfo*> tail;
    data().sortList(tail, std::string(40, 'Q') + "TAIL");
    EXPECT_EQ(tail, std::vector<StockInfo*>{all.back()});
}

TEST(SearchHelpers, ChineseCheckAndCodeMonth) {
    EXPECT_TRUE(StockData::checkCn("a白b"));
    EXPECT_FALSE(StockData::checkCn("AG〇"));  // outside the basic block
    EXPECT_FALSE(StockData::checkCn("T+D"));
    // Digits count only after a letter: "LWG2410" gives 2410, while "2410" alone and "ABC" without
    // digits give 0.
    EXPECT_EQ(StockData::codeMonth("LWG2410"), 2410);
    EXPECT_EQ(StockData::codeMonth("2410"), 0);
    EXPECT_EQ(StockData::codeMonth("HS300"), 300);
    EXPECT_EQ(StockData::codeMonth("A_1"), 0);  // "[" to "`" are not letters
    EXPECT_EQ(StockData::codeMonth("ABC"), 0);
}

using Categories = CatalogueWindow;

TEST_F(Categories, AllInShowListOrderOthersByFileWithRealContractsForMains) {
    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    ASSERT_TRUE(data().parseFutuMainCode(
        bytes(R"({"mcodes":[{"mcode":"rb888.SHF","re_code":"rb2410.SHF"}]})")));
    const auto keys = [](const std::vector<StockInfo*>& list) {
        std::vector<std::string> out;
        for (auto* s : list)
            out.push_back(s->strCodeMarket);
        return out;
    };
    const auto map = data().getCategoryMap("国内期货", "上期所");
    // 农产品 has index 1, which neither listed SHF instrument carries, so it gets no entry.
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map[0].first, "全部");
    EXPECT_EQ(map[1].first, "黑色");
    EXPECT_EQ(map[2].first, "钢材");
    EXPECT_EQ(keys(data().getStockByCategory("国内期货", "上期所", "全部")),
              (std::vector<std::string>{"rb2410.SHF", "rb888.SHF"}));
    // Sub-class 0 shows the real contract for the main code.
    EXPECT_EQ(keys(data().getStockByCategory("国内期货", "上期所", "黑色")),
              (std::vector<std::string>{"rb2410.SHF", "rb2410.SHF"}));
    // The replacement applies to index 0 only; under 钢材, index 2, the main code rb888 stays as it
    // is.
    EXPECT_EQ(keys(data().getStockByCategory("国内期货", "上期所", "钢材")),
              (std::vector<std::string>{"rb2410.SHF", "rb888.SHF"}));
    EXPECT_TRUE(data().getStockByCategory("国内期货", "上期所", "没有").empty());
    // An unknown type still yields one entry, not an empty map.
    EXPECT_EQ(data().getCategoryMap("没有", "上期所").size(), 1u);
}

// Codes and names are searchable from the moment the records are made, before the pinyin job
// answers, and so are the instruments a later merge adds.
TEST_F(CatalogueWindow, CodesAndNamesAreSearchableBeforePinyinAndAfterAMerge) {
    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    // "rb2410-spread" holds the keyword too, but no show-list names its type, so it stays out of
    // the result.
    EXPECT_EQ(searchKeys("RB2410"), std::vector<std::string>{"rb2410.SHF"});
    EXPECT_EQ(searchKeys("茅台"), std::vector<std::string>{"600519.SH"});

    Json newer = fixtureDocument();
    newer["all_stock"].push_back(instrument("SHF", "hc2501", "热卷2501", "FUTURES"));
    answer("StockList", 200, gzipped(newer));
    // No events are pumped from here on, so the new instrument has to be searchable as soon as the
    // call returns.
    data().updateStockConfig(true);
    EXPECT_EQ(searchKeys("HC2501"), std::vector<std::string>{"hc2501.SHF"});
    EXPECT_EQ(searchKeys("热卷"), std::vector<std::string>{"hc2501.SHF"});
}

}  // namespace
}  // namespace quillon::catalogue_test
