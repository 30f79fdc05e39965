// The bank account's fund flow and daily statement, and its trade analyses.
#include "app/DataBase/tests/bank/bank_test_support.h"
#include "app/DataBase/trading/bank/trade_analysis_data_manger.h"

namespace quillon::bank_test {
namespace {

using Strings = std::vector<std::string>;

// Builds complete fund-flow and statement replies in which the amounts are 0 unless a test sets
// them, so that one changed or missing key is the only difference under test. Fund-flow replies
// add lines to arrCrashFlow, a statement fills a raw store and a titled map, and the analysis
// replies go to a separate single instance. In all three a malformed reply is recognised by the
// notice that does not go out.
class BankMoney : public BankBooks {
  protected:
    // A fund-flow row: every fee 0 but the given ones.
    static nlohmann::ordered_json feeRow(const char* day, nlohmann::ordered_json fees) {
        // The row starts with each known fee at 0, because a fee that is missing, unlike one that
        // is 0, stops the whole reply.
        nlohmann::ordered_json row = {{"trade_date", day}};
        for (const auto& [key, name] : BusinessManager::feeKinds())
            row[key] = 0;
        // The given fees overwrite the zeros in place, so the keys stay in the order of feeKinds()
        // whatever order a test lists them in.
        row.update(fees);
        return row;
    }
    // The count is passed apart from the rows, so a test can state a count that differs from the
    // number of rows it sends.
    static BankReply flow(int actualRow, nlohmann::ordered_json rows) {
        return nlohmann::ordered_json{{"actual_row", actualRow}, {"fee_detail", rows}};
    }
    static Strings lines() {
        Strings out;
        for (const BusinessCrashFlowData& l : bank().arrCrashFlow)
            out.push_back(l.strTradeDate + " " + l.strFeeName + " " + l.strAmount);
        return out;
    }
    static BankReply statement(nlohmann::ordered_json amounts) {
        nlohmann::ordered_json s;
        // Only the first nine titles are filled in, the same nine that end up in the shown
        // statement. Further keys, such as delivery_detail, are present only when a test adds
        // them.
        for (const auto& [key, title] : BusinessManager::titleDailyState())
            if (s.size() < 9) s[key] = 0;
        // Empty braces passed as amounts become a JSON null, on which update would throw; such a
        // call keeps the plain zeros.
        if (amounts.is_object()) s.update(amounts);
        return s;
    }
};

TEST_F(BankMoney, FundFlowLinesAreMadeForEveryFeeThatIsNotZero) {
    Posts posts({topics::kUpdateBusinessCrashFlow, topics::kAddRemindInfo});
    bank().addCrashFlow(flow(0, nlohmann::ordered_json::array()));
    EXPECT_TRUE(bank().arrCrashFlow.empty());
    // An empty result is still a finished query, so both the notice and the completion reminder go
    // out.
    EXPECT_EQ(posts.count(topics::kUpdateBusinessCrashFlow), 1);
    EXPECT_EQ(posts.reminders(RemindType::info), Strings{"资金流水查询完成"});

    // Amounts are in hundredths: 1250 reads 12.5. The 0.4 is not 0 and therefore gets a line,
    // although its text is "0". Fees left at 0 get none.
    bank().addCrashFlow(flow(2, nlohmann::ordered_json::array({feeRow(
                                    "20240611", {{"storage_fee", 1250}, {"defer_fee", 0.4}})})));
    // A second reply adds to the lines already there. Its fees are listed here with out_fee first,
    // yet the lines come out in the order of feeKinds(), with open_account_fee ahead.
    bank().addCrashFlow(flow(2, nlohmann::ordered_json::array({feeRow(
                                    "20240612", {{"out_fee", -5000}, {"open_account_fee", 1}})})));
    // Below a cent the amount reads "0", as every amount of the channel does.
    EXPECT_EQ(lines(), (Strings{"20240611 仓储费 12.5", "20240611 递延费 0",
                                "20240612 开户手续费 0.01", "20240612 出金手续费 -50"}));
    EXPECT_EQ(posts.count(topics::kUpdateBusinessCrashFlow), 3);
    EXPECT_TRUE(bank().crashFlowInfo.bMore);
    // The last trade date is taken from the newest row received, not from the first reply.
    EXPECT_EQ(bank().crashFlowInfo.strLastTradeDate, "20240612");
}

TEST_F(BankMoney, AFundFlowRowWithABadFeeStopsTheReply) {
    Posts posts({topics::kUpdateBusinessCrashFlow});
    nlohmann::ordered_json bad = feeRow("20240612", {{"storage_fee", 100}});
    // Leaving the key out makes the row bad, but only when the loop gets to io_fee. The storage
    // fee comes earlier and has already made its line by then.
    bad.erase("io_fee");
    bank().addCrashFlow(
        flow(2, nlohmann::ordered_json::array({feeRow("20240611", {{"storage_fee", 1250}}), bad})));
    // Lines made before the bad fee are kept and not rolled back, so the list can hold part of a
    // reply that was not announced.
    EXPECT_EQ(lines(), (Strings{"20240611 仓储费 12.5", "20240612 仓储费 1"}));
    EXPECT_EQ(posts.total(), 0);
    bank().addCrashFlow(std::nullopt);
    // A count without a fee_detail list is treated like a failed reply, unlike an empty list with
    // a count of 0.
    bank().addCrashFlow(reply(R"j({"actual_row":3})j"));
    EXPECT_EQ(posts.total(), 0);
}

TEST_F(BankMoney, TheStatementLinesAreTitledAndFormatted) {
    Posts posts({topics::kUpdateBusinessDaily, topics::kAddRemindInfo});
    bank().icbcMetalDailyStateCall(statement({{"debt", -5000},
                                              {"deposit", 123456},
                                              {"today_profit", 1},
                                              {"fine", nullptr},
                                              {"trading_amount", 77}}));
    const auto& show = bank().mapDailyStateShow;
    // trading_amount is kept in the raw store but adds no tenth line to the shown map.
    ASSERT_EQ(show.size(), 9u);
    EXPECT_EQ(show.at("欠款"), "-50");
    EXPECT_EQ(show.at("已付保证金"), "1234.56");
    EXPECT_EQ(show.at("当日盈亏"), "0.01");
    EXPECT_EQ(show.at("上日持仓基础保证金"), "0");
    // Raw amounts stay unscaled; only the shown texts are divided by 100, as in 123456 to
    // "1234.56".
    EXPECT_EQ(bank().dailyStatement.amounts.at("trading_amount"), 77);
    // A null amount is left out of the store without failing the reply.
    EXPECT_FALSE(bank().dailyStatement.amounts.contains("fine"));
    EXPECT_EQ(posts.names(), (Strings{"updateBusinessDaily", "onAddRemindInfo"}));
    EXPECT_EQ(posts.reminders(RemindType::info), Strings{"日结查询完成"});
}

TEST_F(BankMoney, AStatementWithABadAmountShowsNoCompletion) {
    // An amount must be a whole number: text is refused even if it holds digits, and so is 1.5.
    // Fund-flow fees are less strict and accept 0.4.
    for (const char* bad : {R"j({"debt":"5"})j", R"j({"trading_amount":1.5})j"}) {
        Posts posts({topics::kUpdateBusinessDaily, topics::kAddRemindInfo});
        bank().icbcMetalDailyStateCall(statement(nlohmann::ordered_json::parse(bad)));
        EXPECT_EQ(posts.total(), 0) << bad;
    }
    Posts posts({topics::kUpdateBusinessDaily});
    BankReply missing = statement({});
    // The helper has filled this key with 0, so the reply differs from a good one only by its
    // absence.
    missing->erase("capital_adequacy_ratio");
    bank().icbcMetalDailyStateCall(missing);
    EXPECT_EQ(posts.total(), 0);
    bank().icbcMetalDailyStateCall(
        statement({{"delivery_detail", nlohmann::ordered_json::array({nlohmann::ordered_json{
                                           {"delivery_id", "D1"}, {"total_storage", 3}}})}}));
    EXPECT_EQ(posts.total(), 1);
    // The delivery rows keep the storage figure as it was sent, without the scaling used for
    // storage texts.
    EXPECT_EQ(bank().dailyStatement.delivery_detail.at(0).total_storage, 3);
}

// ---- Trade analysis ----

using Analysis = TradeAnalysisDataManger;

TEST_F(BankMoney, TheProductPreferenceKeepsItsLargestValues) {
    Posts posts({topics::kTradingAnalysis});
    Analysis& a = Analysis::instance();
    a.addProductData(reply(
        R"j({"result":{"byNumber":[{"number":3,"percent":0.3,"tradeProduct":"Au"},{"number":7,"percent":null,"tradeProduct":"Ag"}],
                                         "byMoney":[{"number":12999,"percent":1,"tradeProduct":"Au"}]}})j"));
    // The second entry has a null percent and still counts for the maximum, so the result is 7 and
    // not 3.
    EXPECT_EQ(a.iMaxNumber, 7);
    ASSERT_EQ(a.arrProductByMoney.size(), 1u);
    // Money is cut to whole units: 12999 hundredths give 129, not 130.
    EXPECT_EQ(a.arrProductByMoney[0].number, 129);
    EXPECT_EQ(a.iMaxMoney, 129);
    a.addProductData(reply(
        R"j({"result":{"byNumber":[{"number":2,"tradeProduct":"Au"},{"number":5,"tradeProduct":"Ag"}],"byMoney":[]}})j"));
    // The maximum only grows. The lists are replaced and their largest number is now 5, but the 7
    // of the first reply stands.
    EXPECT_EQ(a.iMaxNumber, 7);
    EXPECT_EQ(a.arrProductByNumber.size(), 2u);
    EXPECT_TRUE(a.arrProductByMoney.empty());
    EXPECT_EQ(posts.count(topics::kTradingAnalysis), 2);
    // The posted number tells listeners which analysis changed: 1 for the product preference, 2
    // for risk and 3 for volume.
    EXPECT_EQ(posts.lastAs<int>(topics::kTradingAnalysis), 1);
}

TEST_F(BankMoney, TheRiskAndVolumeAnalysesReplaceTheirLists) {
    Posts posts({topics::kTradingAnalysis});
    Analysis& a = Analysis::instance();
    // The same reply is added twice, so a list that grew instead of being replaced would hold two
    // entries.
    for (int i = 0; i < 2; ++i)
        a.addRiskData(reply(
            R"j({"result":{"closeRisk":1,"transRate":0.25,"plRate":{"loss":-3.5,"profit":12}}})j"));
    ASSERT_EQ(a.arrRisk.size(), 1u);
    EXPECT_DOUBLE_EQ(a.arrRisk[0].loss, -3.5);
    EXPECT_DOUBLE_EQ(a.arrRisk[0].frequency, 0.25);
    EXPECT_EQ(posts.lastAs<int>(topics::kTradingAnalysis), 2);
    a.addVolumeData(reply(
        R"j({"result":{"byNumber":[{"sum":4,"time":"6月"}],"byMoney":[{"sum":90000,"time":"6月"}]}})j"));
    // Volume sums are taken as they come, whereas the product money above is divided by 100.
    EXPECT_EQ(a.arrVolumeByMoney.at(0).value, 90000);
    EXPECT_EQ(a.arrVolumeByNumber.at(0).label, "6月");
    EXPECT_EQ(posts.lastAs<int>(topics::kTradingAnalysis), 3);
}

TEST_F(BankMoney, ABadAnalysisPostsNothing) {
    Posts posts({topics::kTradingAnalysis});
    Analysis& a = Analysis::instance();
    // In turn: no result, no byMoney list, a number sent as text, and a percent sent as text. A
    // percent may be null or absent, but not of another type.
    for (
        const char* bad :
        {R"j({"return_code":0})j", R"j({"result":{"byNumber":[]}})j",
         R"j({"result":{"byNumber":[{"number":"3","tradeProduct":"Au"}],"byMoney":[]}})j",
         R"j({"result":{"byNumber":[{"number":3,"percent":"x","tradeProduct":"Au"}],"byMoney":[]}})j"})
        a.addProductData(reply(bad));
    a.addVolumeData(reply(R"j({"result":{"byNumber":[{"sum":1,"time":5}],"byMoney":[]}})j"));
    // The risk reply needs its other parts too; transRate alone is not enough.
    a.addRiskData(reply(R"j({"result":{"transRate":1}})j"));
    a.addRiskData(std::nullopt);
    EXPECT_EQ(posts.total(), 0);
}

}  // namespace
}  // namespace quillon::bank_test
