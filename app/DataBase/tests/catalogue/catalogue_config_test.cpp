/*
 * Checks how the catalogue takes in its configuration: replacement names, main contracts, the
 * night list, risk tags and the daily refresh that fetches them. Texts are either handed straight
 * to StockData or prepared with answer() for the code to fetch, and requestsFor() counts the
 * fetches. Order matters: the symbol list must be parsed first because the other files refer to
 * its contracts, and the night list comes after the main codes because it resolves them to real
 * contracts. The last two tests reach the same refresh through the window's tick.
 */
#include <QDateTime>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/tests/catalogue/catalogue_test_support.h"
#include "app/PCData/utils.h"

namespace quillon::catalogue_test {
namespace {

TEST(CatalogueRefresh, NextRefreshIsTheComingNineOClock) {
    const QDate day(2024, 6, 11);
    // These are local times, so nine o'clock means the machine's own, whatever its zone.
    auto at = [&](int h, int m) { return QDateTime(day, QTime(h, m)).toSecsSinceEpoch(); };
    const auto todayNine = at(9, 0);
    const auto tomorrowNine = QDateTime(day.addDays(1), QTime(9, 0)).toSecsSinceEpoch();
    EXPECT_EQ(StockData::nextConfigTime(at(8, 59)), todayNine);
    EXPECT_EQ(StockData::nextConfigTime(at(0, 0)), todayNine);
    // Nine o'clock itself already counts as past; otherwise a refresh at that second would set its
    // next time to the same moment.
    EXPECT_EQ(StockData::nextConfigTime(at(9, 0)), tomorrowNine);
    EXPECT_EQ(StockData::nextConfigTime(at(23, 59)), tomorrowNine);
}

// Starts with the catalogue loaded, whereas the tests placed directly on CatalogueWindow parse the
// list themselves and can look at the time before it.
class ConfigFiles : public CatalogueWindow {
  protected:
    void SetUp() override {
        CatalogueWindow::SetUp();
        ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    }
};

TEST_F(ConfigFiles, ReplacementNamesAreUndoneByTheNextList) {
    // The second entry names a code that is not in the catalogue and is passed over without
    // spoiling the first.
    data().applyCodeNames(
        200, R"({"codes":[{"code":"600519.SH","name":"茅台新"},{"code":"NO.X","name":"x"}]})");
    EXPECT_EQ(stock("600519.SH").strName, "茅台新");
    // A failed answer keeps the names already replaced.
    data().applyCodeNames(404, "");
    EXPECT_EQ(stock("600519.SH").strName, "茅台新");
    // An accepted list first restores the catalogue's own names, so 600519.SH, which is not in
    // this one, loses its replacement.
    data().applyCodeNames(200, R"({"codes":[{"code":"USDJPY.FX","name":"日元"}]})");
    EXPECT_EQ(stock("600519.SH").strName, "贵州茅台");
    EXPECT_EQ(stock("USDJPY.FX").strName, "日元");
    // Text that cannot be parsed is turned down before anything is restored, even with status 200.
    data().applyCodeNames(200, "not json");
    EXPECT_EQ(stock("USDJPY.FX").strName, "日元");
}

TEST_F(ConfigFiles, MainCodesMarkTheRealContractAndItsTwinsThenTheNightListFollows) {
    int finished = 0;
    const auto heard = NotifyCenter::GetInstance().observeRaw(
        topics::kFinishFutuRecodeList, [&](const NotifyData&) { ++finished; });
    // Prepared in advance because parsing the main codes requests this list. Of its four entries
    // the empty string and the number are skipped, which leaves two.
    answer("FutuNight", 200, bytes(R"({"codes":["rb888.SHF","SR000.CZC","",5]})"));
    for (const char* refused : {"", "null", "{}", R"({"mcodes":[]})", "not json"})
        EXPECT_FALSE(data().parseFutuMainCode(bytes(refused))) << refused;
    // A refused main code text must not start the night list either.
    EXPECT_EQ(requestsFor("FutuNight"), 0);
    // The last two pairs are skipped: one has an unknown main code, the other an empty real code,
    // which does not undo the link the first pair gave rb888.SHF.
    ASSERT_TRUE(data().parseFutuMainCode(bytes(
        R"({"mcodes":[{"mcode":"rb888.SHF","re_code":"rb2410.SHF"},
                      {"mcode":"SR000.CZC","re_code":"Au(T+D).ICBCM"},
                      {"mcode":"NO.X","re_code":"rb2410.SHF"},{"mcode":"rb888.SHF","re_code":""}]})")));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(stock("rb888.SHF").pRealStock, &stock("rb2410.SHF"));
    EXPECT_TRUE(stock("rb2410.SHF").isMain);
    EXPECT_TRUE(stock("Au(T+D).ICBCM").isMain);
    EXPECT_TRUE(stock("Au(T+D).ICBCM").vtSameKey[0]->isMain);
    const auto& mains = data().getStockListItem("国内期货", "主力")->vtStock;
    // Two usable pairs give two entries; the twin gets the mark but no entry of its own.
    EXPECT_EQ(mains.size(), 2u);
    // The night list maps main codes to their real contracts; it ran after the main codes.
    EXPECT_EQ(requestsFor("FutuNight"), 1);
    const auto& night = data().getStockListItem("国内期货", "夜盘")->vtStock;
    ASSERT_EQ(night.size(), 2u);
    EXPECT_EQ(night[0], &stock("rb2410.SHF"));

    // A new list starts from scratch.
    ASSERT_TRUE(data().parseFutuMainCode(
        bytes(R"({"mcodes":[{"mcode":"rb888.SHF","re_code":"SR405.CZC"}]})")));
    EXPECT_FALSE(stock("rb2410.SHF").isMain);
    EXPECT_FALSE(stock("Au(T+D).ICBCM").vtSameKey[0]->isMain);
    // The second text does not mention SR000.CZC, so its earlier link is cleared along with the
    // old marks.
    EXPECT_EQ(stock("SR000.CZC").pRealStock, nullptr);
    // A night entry for a main code without a real contract adds nothing.
    EXPECT_TRUE(data().parseFutuNight(R"({"codes":["SR000.CZC"]})"));
    // True says that the text held codes, not that one was listed. The list is empty because an
    // accepted text replaces the earlier entries.
    EXPECT_TRUE(data().getStockListItem("国内期货", "夜盘")->vtStock.empty());
    EXPECT_FALSE(data().parseFutuNight(R"({"codes":[]})"));
}

TEST_F(ConfigFiles, RiskTagsByUpperCaseProductCode) {
    data().applyFutuTip(
        200, R"({"SHF":[{"uid":"AG","tag":2},{"uid":"CU"}],"DCE":[{"uid":"M","tag":1}],"x":5})");
    // The file has "AG" and the lookup "ag", so case does not matter. CU has no tag and gives
    // nothing, and the member that is not a list is ignored.
    EXPECT_EQ(data().getFutuTip("ag"), 2);
    EXPECT_EQ(data().getFutuTip("M"), 1);
    EXPECT_FALSE(data().getFutuTip("cu"));
    data().applyFutuTip(500, "");
    EXPECT_EQ(data().getFutuTip("ag"), 2);
}

TEST_F(ConfigFiles, RefreshFetchesTheFilesAndSetsTheNextTime) {
    data().updateConfig();
    EXPECT_EQ(requestsFor("StockList"), 0);  // within 60 s of the parse
    for (const char* key : {"updateCodeName", "FutuRecode", "futuTip"})
        EXPECT_EQ(requestsFor(key), 1) << key;
    EXPECT_GT(data().iNextConfigTime, 0);
    // Passing true fetches the stock list in spite of the recent parse.
    data().updateConfig(true);
    EXPECT_EQ(requestsFor("StockList"), 1);
}

TEST_F(CatalogueWindow, TheWindowsTickRefreshesTheConfigurationOnceLoadedThenAtNine) {
    answer("FutuRecode", 200,
           bytes(R"({"mcodes":[{"mcode":"rb888.SHF","re_code":"rb2410.SHF"}]})"));
    answer("FutuNight", 200, bytes(R"({"codes":["rb888.SHF"]})"));
    const std::int64_t now = Utils::GetTimeStamp();
    // Before the load the lists would find nothing: the tick waits for the catalogue.
    TimeZoneData::UpdateTimeDiffHourAt(now);
    EXPECT_EQ(requestsFor("FutuRecode"), 0);
    // The next time stays 0, so the refresh is still due at the first tick after the load.
    EXPECT_EQ(data().iNextConfigTime, 0);

    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    TimeZoneData::UpdateTimeDiffHourAt(now);
    EXPECT_EQ(requestsFor("FutuRecode"), 1);
    EXPECT_EQ(data().iNextConfigTime, StockData::nextConfigTime(now));
    const auto& main = data().getStockListItem("国内期货", "主力")->vtStock;
    ASSERT_EQ(main.size(), 1u);
    EXPECT_TRUE(stock("rb2410.SHF").isMain);
    EXPECT_EQ(data().getStockListItem("国内期货", "夜盘")->vtStock.size(), 1u);

    // Later ticks of the same day do nothing; the first one past nine refreshes again.
    TimeZoneData::UpdateTimeDiffHourAt(now + 1);
    EXPECT_EQ(requestsFor("FutuRecode"), 1);
    // The time is passed in, so the test can step past the stored nine o'clock without waiting for
    // it.
    TimeZoneData::UpdateTimeDiffHourAt(data().iNextConfigTime + 1);
    EXPECT_EQ(requestsFor("FutuRecode"), 2);
}

TEST_F(CatalogueWindow, TheOneSecondTickOfTheWindowRunsTheRefresh) {
    ASSERT_TRUE(data().parseSymbleList(gzipped(fixtureDocument()), false));
    TimeZoneData::startTick();
    TimeZoneData::startTick();  // one tick only
    // The tick comes from the event loop, which is pumped with the window's scope closed; the
    // scope is opened again afterwards.
    scope_.reset();
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return requestsFor("FutuRecode") > 0; }));
    scope_ = std::make_unique<engine::Engine::Scope>(*engine_);
    EXPECT_EQ(requestsFor("FutuRecode"), 1);
}

}  // namespace
}  // namespace quillon::catalogue_test
