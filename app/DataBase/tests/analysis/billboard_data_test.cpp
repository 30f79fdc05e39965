// The futures position rankings against the sandbox's report service over loopback: which
// contracts have one, a ranking's rows and day, failures, and an answer overtaken by a newer
// request.
#include "app/DataBase/billboard/billboard_data.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/NetModule/events/chart_side_topics.h"
#include "sandbox/services/analysis/billboard_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using net_test::Posts;

// Runs the rankings in a window against a local report service and records the posts on the
// download topic. The configuration and the rankings are both announced there, so the tests look
// at the answer to tell them apart.
class BillboardWindow : public testing::SandboxHttpWindow<sandbox::BillboardService> {
  protected:
    // Optional because it can be built only in SetUp, once the window exists and its scope is
    // entered.
    std::optional<Posts> posts;
    void SetUp() override {
        SandboxHttpWindow::SetUp();
        engine::Engine::Scope scope(window());
        posts.emplace(std::initializer_list<TopicName>{topics::kDownloadBill});
    }
    // Waits for at least n posts and gives up after five seconds. It does not show that no further
    // post follows; tests that need an exact number count again afterwards.
    bool pumpUntilBills(int n) {
        return engine::testing::pumpUntil([&] { return posts->count(topics::kDownloadBill) >= n; },
                                          5000ms);
    }
    BillboardAnswer lastAnswer() {
        // With no post recorded this yields a default answer, so a missing notification shows up
        // as a failed comparison.
        return posts->lastAs<BillboardAnswer>(topics::kDownloadBill).value_or(BillboardAnswer{});
    }
};

// The limit counts characters and not bytes, as each Chinese character takes three bytes in UTF-8.
// Shorter names and the empty one pass through unchanged.
TEST(BillboardRows, NamesAreCutToFourCharacters) {
    for (const auto& [name, shown] :
         std::vector<std::pair<std::string, std::string>>{{"国泰君安期货", "国泰君安"},
                                                          {"永安期货", "永安期货"},
                                                          {"中信", "中信"},
                                                          {"ABCDE", "ABCD"},
                                                          {"", ""}})
        EXPECT_EQ(BillboardData::shortCompany(name), shown) << name;
}

// The type goes into the address as a number: 1 for Trade, 2 for Long and 3 for Short. The date
// parameter is appended, as year-month-day, only when a day is given; otherwise it is absent
// rather than empty.
TEST(BillboardRows, TheAddressCarriesCodeTypeAndOnlyAGivenDay) {
    const std::string pattern = "https://r.example/api/contract?contract=%s&type=%d";
    EXPECT_EQ(BillboardData::rankingUrl(pattern, "rb888", BillboardType::Trade, std::nullopt),
              "https://r.example/api/contract?contract=rb888&type=1");
    EXPECT_EQ(BillboardData::rankingUrl(pattern, "cu2501", BillboardType::Short, QDate(2024, 6, 3)),
              "https://r.example/api/contract?contract=cu2501&type=3&date=2024-06-03");
    // A code cannot add parameters of its own.
    EXPECT_EQ(BillboardData::rankingUrl(pattern, "a&type=9", BillboardType::Long, std::nullopt),
              "https://r.example/api/contract?contract=a%26type%3D9&type=2");
}

TEST_F(BillboardWindow, TheConfigurationNamesTheContractsWithARanking) {
    {
        engine::Engine::Scope scope(window());
        // Until the configuration has arrived, no contract counts as having a ranking.
        EXPECT_FALSE(BillboardData::getInstance().isHave("rb888"));
        BillboardData::getInstance().downloadConfigOnce();
        // The second call must not start another download; the count of exactly one post below
        // depends on it.
        BillboardData::getInstance().downloadConfigOnce();
    }
    ASSERT_TRUE(pumpUntilBills(1));
    // Gives a second notification that is already queued the chance to run, so that the count
    // would reveal it.
    engine::testing::drainEvents();
    engine::Engine::Scope scope(window());
    EXPECT_EQ(posts->count(topics::kDownloadBill), 1);
    // An answer without a type announces the configuration; ranking answers name theirs.
    EXPECT_FALSE(lastAnswer().type);
    EXPECT_TRUE(BillboardData::getInstance().isHave("rb888"));
    EXPECT_TRUE(BillboardData::getInstance().isHave("au888"));
    EXPECT_FALSE(BillboardData::getInstance().isHave("m888"));
}

// The rows are read from the shared instance, while the notification carries just type, code and
// day.
TEST_F(BillboardWindow, ARankingArrivesInOrderWithTheDayTheServiceReports) {
    {
        engine::Engine::Scope scope(window());
        BillboardData::getInstance().requstData("rb888", BillboardType::Long, QDate(2024, 6, 7));
    }
    ASSERT_TRUE(pumpUntilBills(1));
    engine::Engine::Scope scope(window());
    const BillboardAnswer answer = lastAnswer();
    EXPECT_EQ(answer.type, BillboardType::Long);
    EXPECT_EQ(answer.code, "rb888");
    EXPECT_EQ(answer.date, QDate(2024, 6, 7));
    const auto& rows = BillboardData::getInstance().items();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].company, "中信期货");
    EXPECT_EQ(rows[1].company, "国泰君安");
    EXPECT_GT(rows[0].volume, rows[1].volume);
    EXPECT_EQ(rows[4].fluctuate, 0);
    EXPECT_LT(rows[0].fluctuate, 0);
}

// A failure is announced like a success, so a listener is not left waiting. As the service reports
// no day, the answer repeats the requested one.
TEST_F(BillboardWindow, ARefusedRankingStillAnswersWithTheAskedDayAndNoRows) {
    {
        engine::Engine::Scope scope(window());
        BillboardData::getInstance().requstData("zz999", BillboardType::Trade, QDate(2024, 6, 3));
    }
    ASSERT_TRUE(pumpUntilBills(1));
    engine::Engine::Scope scope(window());
    EXPECT_EQ(lastAnswer().date, QDate(2024, 6, 3));
    EXPECT_EQ(lastAnswer().type, BillboardType::Trade);
    EXPECT_TRUE(BillboardData::getInstance().items().empty());
}

// A quick change of contract: the earlier answer neither adds its rows nor notifies.
TEST_F(BillboardWindow, AnAnswerOvertakenByANewerRequestIsDropped) {
    // Holds the answers back by 300 ms, so the first is still outstanding when the second request
    // goes out.
    service_.setDelay(300);
    {
        engine::Engine::Scope scope(window());
        BillboardData::getInstance().requstData("rb888", BillboardType::Trade, std::nullopt);
        BillboardData::getInstance().requstData("cu888", BillboardType::Trade, std::nullopt);
    }
    ASSERT_TRUE(pumpUntilBills(1));
    // Makes sure that the service really received both requests; otherwise a single post would
    // prove nothing about dropping.
    engine::testing::pumpUntil([&] { return service_.rankingRequests() == 2; }, 2000ms);
    // The condition is never true, so this simply runs the event loop for 400 ms. That is longer
    // than the service's delay, which lets a late first answer arrive and be counted.
    engine::testing::pumpUntil([] { return false; }, 400ms);
    engine::Engine::Scope scope(window());
    EXPECT_EQ(posts->count(topics::kDownloadBill), 1);
    EXPECT_EQ(lastAnswer().code, "cu888");
    // Ten rows and not twenty: the overtaken answer left none of its own behind.
    EXPECT_EQ(BillboardData::getInstance().items().size(), 10u);
}

// Lengths are absolute, and the chosen segments of one row add up: with all three the second row
// gives 150 + 20 = 170. Without the decrease that row counts 150, still more than the 100 + 30 of
// the first.
TEST(BillboardRows, TheLongestBarCountsTheChosenSegments) {
    BillboardData data;
    // items() gives write access, so the rows are set directly and neither a window nor a download
    // is needed.
    data.items() = {{"A", 100, 30}, {"B", -150, -20}, {"C", 120, 0}};
    struct Case {
        bool volume, increase, decrease;
        std::int64_t longest;
    };
    for (const Case& c :
         {Case{false, false, false, 0}, Case{true, false, false, 150}, Case{true, true, false, 150},
          Case{true, true, true, 170}, Case{false, true, false, 30}, Case{false, false, true, 20}})
        EXPECT_EQ(data.getMaxValue(c.volume, c.increase, c.decrease), c.longest)
            << c.volume << c.increase << c.decrease;
    // With no rows the result is 0, so a caller that scales bars by it has to handle that before
    // dividing.
    data.items().clear();
    EXPECT_EQ(data.getMaxValue(true, true, true), 0);
}

}  // namespace
}  // namespace quillon
