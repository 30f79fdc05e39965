#include "app/DataBase/catalogue/isolate_thread.h"
#include "app/DataBase/tests/catalogue/catalogue_test_support.h"

namespace quillon::catalogue_test {
namespace {

TEST(PinyinConversion, ThreeNamesGiveSixTextsInOrder) {
    const auto answer = IsolateThread::convertNames({"螺纹钢2410", "招商银行", "万科A"});
    EXPECT_EQ(answer, (std::vector<std::string>{"LUOWENGANG2410", "LWG2410", "ZHAOSHANGYINHANG",
                                                "ZSYH", "WANKEA", "WKA"}));
}

TEST(PinyinConversion, ReadingsOfSingleTexts) {
    struct Case {
        const char* text;
        const char* pinyin;
        const char* initials;
    };
    const Case cases[] = {
        {"沪深300", "hushen300", "hs300"},         // digits stay in the initials
        {"PTA2409", "PTA2409", "PTA2409"},         // no Han at all: unchanged
        {"长江电力", "changjiangdianli", "cjdl"},  // word table over the character reading
        {"長江", "changjiang", "cj"},              // traditional read as simplified
        {"工商银行", "gongshangyinhang", "gsyh"},
        {"黄金T+D", "huangjinT+D", "hjT+D"},
        {"〇号", "linghao", "lh"},
        {"", "", ""},
        // Place and industry words of instrument names whose characters read otherwise alone.
        {"成都银行", "chengduyinhang", "cdyh"},
        {"重庆啤酒", "chongqingpijiu", "cqpj"},
        {"首都在线", "shouduzaixian", "sdzx"},
        {"蚌埠", "bengbu", "bb"},
        {"六安", "luan", "la"},
        {"番禺", "panyu", "py"},
        {"长虹", "changhong", "ch"},
        {"调味品", "tiaoweipin", "twp"},
        {"音乐", "yinyue", "yy"},
        {"单县", "shanxian", "sx"},
        {"长寿", "changshou", "cs"},
        {"长沙银行", "changshayinhang", "csyh"},
        {"长电科技", "changdiankeji", "cdkj"},
        {"都市", "dushi", "ds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsolateThread::ToPinYin(c.text), c.pinyin) << c.text;
        EXPECT_EQ(IsolateThread::ToJianPin(c.text), c.initials) << c.text;
    }
}

using PinyinJob = CatalogueWindow;

TEST_F(PinyinJob, TheWorkersAnswerFillsEveryInstrumentInOneStep) {
    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    EXPECT_FALSE(data().vtAllStock.empty());
    EXPECT_TRUE(stock("rb2410.SHF").strJianPin.empty());  // not before the answer
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return data().vtAllStock.empty(); },
                                           std::chrono::milliseconds(10000)));
    EXPECT_FALSE(IsolateThread::GetInstance().isRunning());
    EXPECT_EQ(stock("rb2410.SHF").strPinYinUpper, "LUOWENGANG2410");
    EXPECT_EQ(stock("rb2410.SHF").strJianPinUpper, "LWG2410");
    EXPECT_EQ(stock("rb2410.SHF").strCodeUpper, "RB2410");
    EXPECT_EQ(stock("Au(T+D).ICBCM").vtSameKey[0]->strJianPin, "HJT+D");  // twins get theirs
    EXPECT_EQ(stock("600519.SH").strNameUpper, "贵州茅台");
    // Sort values follow the answer: 600519 has list index 5 and six code characters.
    EXPECT_EQ(stock("600519.SH").iSortValue, -5 * 100'000 - 6);
}

// Instruments a merge adds are found by pinyin and initials too: merged while the first job
// runs, they are the next job; merged later, they get one of their own.
TEST_F(PinyinJob, MergedInstrumentsGetTheirPinyinAndInitials) {
    auto settled = [&] {
        return engine::testing::pumpUntil(
            [&] { return !IsolateThread::GetInstance().isRunning() && data().vtAllStock.empty(); },
            std::chrono::milliseconds(10000));
    };
    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    ASSERT_TRUE(IsolateThread::GetInstance().isRunning());
    Json newer = fixtureDocument();
    newer["all_stock"].push_back(instrument("SHF", "hc2501", "热卷2501", "FUTURES"));
    answer("StockList", 200, gzipped(newer));
    data().updateStockConfig(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(stock("rb2410.SHF").strJianPinUpper, "LWG2410");
    EXPECT_EQ(stock("hc2501.SHF").strPinYinUpper, "REJUAN2501");
    EXPECT_EQ(searchKeys("RJ2501"), std::vector<std::string>{"hc2501.SHF"});

    newer["all_stock"].push_back(instrument("SHF", "rb2501", "螺纹钢2501", "FUTURES"));
    answer("StockList", 200, gzipped(newer));
    data().updateStockConfig(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(searchKeys("LWG2501"), std::vector<std::string>{"rb2501.SHF"});
    EXPECT_EQ(searchKeys("LUOWENGANG2501"), std::vector<std::string>{"rb2501.SHF"});
}

TEST_F(PinyinJob, AWindowClosedDuringTheJobDropsTheAnswer) {
    std::vector<std::string> names(2000, "螺纹钢主连");
    IsolateThread::GetInstance().connect(names);
    // TearDown deletes the engine while the worker may still be converting: no crash, no hang.
}

}  // namespace
}  // namespace quillon::catalogue_test
