// The account analysis's lists: volume buckets and their labels, risk shares, product names and
// the product maxima per account.
#include <gtest/gtest.h>

#include <QDate>
#include <string>
#include <vector>

#include "app/DataBase/trading/futures/futu_analysis_data.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon {
namespace {

// Each test runs inside an engine scope opened for "main", and every code posted on kFutuAnalysis
// is gathered in posted_. A test can therefore check both the stored lists and how often the
// manager announced them.
class FutuAnalysis : public net_test::Windows {
  protected:
    void SetUp() override {
        scope_.emplace(open("main"));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        codes_ = observe(topics::kFutuAnalysis, [this](int code) { posted_.push_back(code); });
    }
    void TearDown() override {
        // The subscription goes first, because its callback writes into this object; the scope
        // follows and the base class comes last, the reverse of SetUp.
        codes_ = {};
        scope_.reset();
        Windows::TearDown();
    }
    static FutuAnalysisDataManger& data() { return FutuAnalysisDataManger::instance(); }
    static std::vector<std::string> labels(const std::vector<TradeaVolumeModel>& list) {
        std::vector<std::string> out;
        for (const auto& m : list)
            out.push_back(m.label);
        return out;
    }

    std::optional<engine::Engine::Scope> scope_;
    engine::Subscription codes_;
    std::vector<int> posted_;
};

TEST_F(FutuAnalysis, AVolumeReplyFillsEveryBucketOfItsKind) {
    // The bucket labels count back from this day, so a fixed day keeps the expected texts
    // constant.
    data().setTodayForTesting(QDate(2024, 1, 17));  // a Wednesday
    struct Case {
        char kind;
        std::size_t buckets;
        const char* first;
        const char* last;
    };
    // The last bucket holds today. For kind '0', 31 days before 17 January is 12-17; for kind '1',
    // ten weeks before Monday 01-15 is 11-06; for kind '2', 13 months before 2024-01 is 2022-12.
    // The unlisted kind '7' gives the same months as '2'.
    for (const Case& c :
         {Case{'0', 32, "12-17", "01-17"}, Case{'1', 11, "11-06", "01-15"},
          Case{'2', 14, "2022-12", "2024-01"}, Case{'7', 14, "2022-12", "2024-01"}}) {
        HisTradeAmount reply;
        reply.PeriodKind = c.kind;
        // The reply has no rows, yet the full set of buckets appears with zero values, and each
        // kind replaces the buckets of the one before.
        data().addVolumeData(reply);
        const auto names = labels(data().volumeByCount());
        ASSERT_EQ(names.size(), c.buckets) << c.kind;
        EXPECT_EQ(names.front(), c.first) << c.kind;
        EXPECT_EQ(names.back(), c.last) << c.kind;
        EXPECT_EQ(labels(data().volumeByMoney()), names);
        for (const auto& m : data().volumeByCount())
            EXPECT_EQ(m.value, 0);
    }
    EXPECT_EQ(posted_, (std::vector<int>{3, 3, 3, 3}));
}

TEST_F(FutuAnalysis, EachRowCountsInTheBucketThatHoldsItsStart) {
    const QDate today(2024, 3, 14);
    data().setTodayForTesting(today);
    // Builds a row's start from local time, the same clock in which the buckets' days begin.
    const auto at = [&](int daysBack, int hour) {
        return static_cast<std::uint64_t>(
            QDateTime(today.addDays(-daysBack), QTime(hour, 0)).toSecsSinceEpoch());
    };
    HisTradeAmount reply;
    reply.PeriodKind = '0';
    // Newest first: today at midnight, yesterday at noon (inside its day), two rows of the
    // same day, and one older than every bucket.
    reply.rows = {{at(0, 0), 4, 400.9},
                  {at(1, 12), 2, 250.5},
                  {at(3, 9), 1, 10},
                  {at(3, 0), 5, 50},
                  {at(40, 0), 9, 900}};
    data().addVolumeData(reply);
    const auto& count = data().volumeByCount();
    const auto& money = data().volumeByMoney();
    ASSERT_EQ(count.size(), 32u);
    // Index 31 is today, so a row from n days back lands in bucket 31 - n. Money is cut to whole
    // units, not rounded: 400.9 is stored as 400.
    EXPECT_EQ(count[31].value, 4);
    EXPECT_EQ(money[31].value, 400);
    EXPECT_EQ(count[30].value, 2);
    EXPECT_EQ(money[30].value, 250);
    // Both rows from three days back add up in bucket 28: 1 + 5 hands and 10 + 50 money.
    EXPECT_EQ(count[28].value, 6);
    EXPECT_EQ(money[28].value, 60);
    std::int64_t total = 0;
    for (const auto& m : count)
        total += m.value;
    // 4 + 2 + 6 = 12: the nine hands from 40 days back are in no bucket, not even the oldest.
    EXPECT_EQ(total, 12);
}

TEST_F(FutuAnalysis, RiskSharesAndFrequency) {
    struct Case {
        char rate;
        std::int32_t profit;
        std::int32_t loss;
        double profitShare;
        double lossShare;
        double frequency;
    };
    // With 3 profits and 1 loss the shares are 3/4 and 1/4. Without trades both shares are 0
    // instead of a division by zero, and a rate code that is no digit, 'x', gives frequency 0.
    for (const Case& c :
         {Case{'3', 3, 1, 0.75, 0.25, 3}, Case{'0', 0, 0, 0, 0, 0}, Case{'x', 0, 2, 0, 1, 0}}) {
        RiskAnalysis reply;
        reply.RateCode = c.rate;
        reply.ProfitCount = c.profit;
        reply.LossCount = c.loss;
        data().addRiskData(reply);
        // The list keeps a single entry: each reply replaces the last one.
        ASSERT_EQ(data().risk().size(), 1u);
        EXPECT_DOUBLE_EQ(data().risk()[0].profit, c.profitShare);
        EXPECT_DOUBLE_EQ(data().risk()[0].loss, c.lossShare);
        EXPECT_DOUBLE_EQ(data().risk()[0].frequency, c.frequency);
    }
    EXPECT_EQ(posted_, (std::vector<int>{2, 2, 2}));
}

TEST_F(FutuAnalysis, ProductMaximaStayForTheAccountAndGoWithIt) {
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.brokerID = "9999";
    manager.investorID = "0815";
    TradePreference big;
    big.hands = {{"other", 30}, {"zz9999.SHFE", 7}};
    big.amounts = {{"other", 1234.9}};
    data().addProductData(big);
    // The key "other" is shown under its translated name, while a product that has no known name
    // keeps its key as the text.
    EXPECT_EQ(data().productByCount()[0].name, "其他");
    EXPECT_EQ(data().productByCount()[1].name, "zz9999.SHFE");
    EXPECT_EQ(data().productByMoney()[0].number, 1234);
    TradePreference small;
    small.hands = {{"other", 3}};
    small.amounts = {{"other", 10}};
    data().addProductData(small);
    // The smaller reply for the same account doesn't lower the maxima: 30 and 1234 stay.
    EXPECT_EQ(data().maxByCount(), 30);
    EXPECT_EQ(data().maxByMoney(), 1234);
    // Another investor starts the maxima afresh, so the same small reply now gives 3 and 10.
    manager.investorID = "0816";
    data().addProductData(small);
    EXPECT_EQ(data().maxByCount(), 3);
    EXPECT_EQ(data().maxByMoney(), 10);
    EXPECT_EQ(posted_, (std::vector<int>{1, 1, 1}));
}

TEST(FutuAnalysisPeriods, WeeksStartOnMondayAndMonthsCrossYears) {
    const auto local = [](QDate d) { return d.startOfDay().toSecsSinceEpoch(); };
    const QDate sunday(2024, 3, 17);
    // A Sunday belongs to the week that began six days earlier, so 17 March gives Monday 11 March;
    // two weeks further back is 26 February, across the leap day.
    EXPECT_EQ(FutuAnalysisDataManger::GetNextTime(0, '1', sunday), local(QDate(2024, 3, 11)));
    EXPECT_EQ(FutuAnalysisDataManger::GetNextTime(2, '1', sunday), local(QDate(2024, 2, 26)));
    // Thirteen months back from January 2024 crosses two year ends and lands on the first day of
    // December 2022.
    EXPECT_EQ(FutuAnalysisDataManger::GetNextTime(13, '2', QDate(2024, 1, 9)),
              local(QDate(2022, 12, 1)));
    EXPECT_EQ(FutuAnalysisDataManger::GetNextTime(1, '0', sunday), local(QDate(2024, 3, 16)));
}

}  // namespace
}  // namespace quillon
