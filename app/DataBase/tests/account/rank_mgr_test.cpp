// The profit rankings: keys, the trade request, and the domestic-futures pages of the sandbox's
// ranking service over loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/PCData/config.h"
#include "app/root/window_wiring.h"
#include "sandbox/services/account/rank_service.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::account_test {
namespace {

using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// Each test runs in a "main" window whose RankMgr asks a ranking service on a loopback HTTP
// server. Two services share that server under different path prefixes. The window's configuration
// points at ranks_, and small_ is reached only when a test sets the host key to its prefix.
// Replies arrive through the event loop, so tests either wait for the kUpdateRankAll post or hand
// a made-up reply straight to takeFutuRank().
class Rankings : public AccountWindows {
  public:
    void SetUp() override {
        ranks_.mount(http_.server());
        small_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        // The window has to be current from here on, because the configuration and the services
        // below are set up for the current engine.
        scope_.emplace(open("main"));
        Config::GetInstance().mergeDownloaded(ranks_.configOverride(http_.baseUrl()));
        installWindowServices(engine::Engine::requireCurrent());
    }
    // The scope ends first, then the base class tears down its windows, and the server stops last,
    // so it is still there while the windows' side is taken down.
    void TearDown() override {
        scope_.reset();
        AccountWindows::TearDown();
        http_.stop();
    }

    // Asks and waits for the stored reply; the key it was given.
    std::string ask(int type, std::optional<std::string> userId = std::nullopt,
                    bool loadMore = false) {
        // Listening starts before the request goes out, so the post of a fast answer cannot be
        // missed.
        Posts posts({topics::kUpdateRankAll});
        const std::string key = RankMgr::GetInstance().getFutuRank(type, userId, loadMore);
        // An empty key means that nothing was asked, for example after the last page. No post
        // would follow, so waiting would only run into the timeout.
        if (!key.empty()) {
            EXPECT_TRUE(pumpUntil([&] { return posts.total() == 1; }));
        }
        return key;
    }
    std::size_t listed(const std::string& key) {
        return RankMgr::GetInstance().rankList[key].size();
    }

    // Members are destroyed in reverse order, so the scope goes before the services and the
    // server, even when SetUp stopped halfway.
    sandbox::HttpServices http_;
    sandbox::RankService ranks_;
    // Thirty rows fit on one page of 50, which gives the paging test a list that ends with its
    // first page.
    sandbox::RankService small_{{.prefix = "/rank-small/", .rows = 30}};
    std::optional<Engine::Scope> scope_;
};

// A key joins the ranking code and the account type. The request carries the same two numbers as
// its last two bytes: type 1 with account type 2 gives "119-2.key", and 0x77 is 119.
TEST_F(Rankings, KeysAndTheTradeServersRequest) {
    struct Case {
        int type;
        int accountType;
        const char* key;
        Bytes request;  // empty: nothing is asked of the trade gateway
    };
    // Account type 3 gets a key but no trade request, as its ranking comes over HTTP. Types 4 and
    // -1 are outside the known rankings and get an empty key.
    const Case cases[] = {
        {1, 2, "119-2.key", {0x41, 0x75, 0x77, 0x02}},
        {0, 5, "100-5.key", {0x41, 0x75, 0x64, 0x05}},
        {2, 1, "109-1.key", {0x41, 0x75, 0x6D, 0x01}},
        {3, 4, "121-4.key", {0x41, 0x75, 0x79, 0x04}},
        {1, 3, "119-3.key", {}},
        {4, 2, "", {}},
        {-1, 2, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Posts posts({topics::kShowLog});
        EXPECT_EQ(RankMgr::GetInstance().sendMessage(c.type, c.accountType), c.key);
        if (!c.request.empty()) {
            const auto code = RankMgr::rankingCode(c.type);
            // The code is an optional that the next check dereferences, so the test must stop here
            // if it is empty.
            ASSERT_TRUE(code);
            EXPECT_EQ(HandleTradeMsg::buildAllRanking(*code, c.accountType).getUint8Content(),
                      c.request);
        }
        // The trade gateway is not connected here, so a request shows as refused.
        EXPECT_EQ(posts.logged("not sent"), !c.request.empty());
    }
    // Working out keys and sending requests must not leave empty lists behind. Lists appear when a
    // reply is taken.
    EXPECT_TRUE(RankMgr::GetInstance().rankList.empty());
}

// With 120 rows and pages of 50, the list grows to 50, 100 and 120, and a fourth request is not
// sent. With 30 rows the first page is also the last.
TEST_F(Rankings, PagesAreReadUntilTheLastOne) {
    struct Case {
        const char* prefix;
        int rows;
        std::vector<std::size_t> listedAfterEachPage;
    };
    const Case cases[] = {
        {"/rank/", 120, {50, 100, 120}},
        {"/rank-small/", 30, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        Config::GetInstance().set(RankMgr::kHostKey, http_.baseUrl() + c.prefix);
        // Both cases use the key "119-3.key", so a fresh manager is needed to drop the list and
        // the page numbers of the case before.
        RankMgr::GetInstance() = RankMgr();
        sandbox::RankService& service = c.rows == 120 ? ranks_ : small_;
        // The service keeps a log of its queries, so the case counts from where the log stood.
        const std::size_t before = service.queries("qry_week_rank").size();

        const std::string key = ask(1);
        EXPECT_EQ(key, "119-3.key");
        // For 120 rows this runs twice, checking 50 and then 100 before asking for the next page.
        // For 30 rows it does not run at all.
        for (std::size_t page = 1; page < c.listedAfterEachPage.size(); ++page) {
            EXPECT_EQ(listed(key), c.listedAfterEachPage[page - 1]);
            EXPECT_EQ(ask(1, std::nullopt, true), key);
        }
        EXPECT_EQ(listed(key), c.listedAfterEachPage.back());
        // After the last page a request for more returns no key. The query count below confirms
        // that nothing reached the service either.
        EXPECT_EQ(ask(1, std::nullopt, true), "");
        const auto queries = service.queries("qry_week_rank");
        ASSERT_EQ(queries.size() - before, c.listedAfterEachPage.size());
        for (std::size_t i = 0; i < c.listedAfterEachPage.size(); ++i)
            EXPECT_EQ(queries[before + i], "pageSize=50&currPage=" + std::to_string(i + 1));
        const ItemRankData& first = RankMgr::GetInstance().rankList[key].front();
        EXPECT_EQ(first.position, "1");
        EXPECT_EQ(first.data.pos, 1);
        EXPECT_EQ(first.data.strData.size(), 5u);
        EXPECT_FALSE(first.data.isMine);
    }
}

// The own row is asked for with the same ranking type as the list, yet its reply must not reset
// the list's page number. Otherwise the next "load more" would fetch a page that is already
// listed.
TEST_F(Rankings, TheOwnRowAndOtherPeriodsLeaveTheListsPagingAlone) {
    RankMgr& ranks = RankMgr::GetInstance();
    const std::string weekly = ask(1);
    ASSERT_EQ(ask(1, std::nullopt, true), weekly);
    ASSERT_EQ(ask(1, "100001"), weekly);
    EXPECT_EQ(ranks_.queries("qry_week_rank").back(), "pageSize=50&currPage=1&userid=100001");
    EXPECT_EQ(listed(weekly), 100u);
    ASSERT_TRUE(ranks.myRank.contains(weekly));
    EXPECT_EQ(ranks.myRank[weekly].data.strData[1], "用户100001");
    // Two list pages were read before the own row was asked for as page 1, so the list still
    // stands at page 2 of 3 (120 rows, 50 a page).
    EXPECT_EQ(ranks.pageInfo[1].currPage, 2);
    EXPECT_EQ(ranks.pageInfo[1].totalPage, 3);

    const std::string monthly = ask(2);
    EXPECT_EQ(monthly, "109-3.key");
    // Page numbers are kept per ranking type: the monthly list starts at page 1 while the weekly
    // one stays at 2 and goes on with page 3 below.
    EXPECT_EQ(ranks.pageInfo[2].currPage, 1);
    EXPECT_EQ(ranks.pageInfo[1].currPage, 2);
    EXPECT_EQ(ask(1, std::nullopt, true), weekly);
    EXPECT_EQ(ranks_.queries("qry_week_rank").back(), "pageSize=50&currPage=3");
    EXPECT_EQ(listed(weekly), 120u);
    EXPECT_EQ(listed(monthly), 50u);
}

TEST_F(Rankings, RowsShowTwoDecimalsAndAPositionIsStoredOnce) {
    RankMgr& ranks = RankMgr::GetInstance();
    // The second row repeats position 7 and the third has no position, so two of the four rows are
    // kept. "1.005" comes as text and shows as "1.00", because the nearest double lies just under
    // 1.005.
    const Json reply{
        {"data",
         {{{"pos", 7},
           {"nick", "甲"},
           {"ProfitRate", 0.1},
           {"CorrectRate", 55.5},
           {"SumNetProfit", -3}},
          {{"pos", 7}, {"nick", "乙"}, {"ProfitRate", 9}, {"CorrectRate", 1}, {"SumNetProfit", 1}},
          {{"nick", "no position"}},
          {{"pos", 8},
           {"nick", "丙"},
           {"ProfitRate", "1.005"},
           {"CorrectRate", 0},
           {"SumNetProfit", 12345.678}}}},
        {"currPage", 1},
        {"totalPage", 4}};
    Posts posts({topics::kUpdateRankAll});
    ranks.takeFutuRank(1, "119-3.key", false, 1, {200, reply.dump()});
    // A status other than 200 and a body that is not JSON are both dropped without a post, which
    // leaves the count at one.
    ranks.takeFutuRank(1, "119-3.key", false, 1, {500, reply.dump()});
    ranks.takeFutuRank(1, "119-3.key", false, 1, {200, "not json"});
    EXPECT_EQ(posts.total(), 1);
    const auto& list = ranks.rankList["119-3.key"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].data.strData,
              (std::vector<std::string>{"7", "甲", "0.10", "55.50", "-3.00"}));
    EXPECT_EQ(list[1].data.strData,
              (std::vector<std::string>{"8", "丙", "1.00", "0.00", "12345.68"}));
    EXPECT_EQ(ranks.pageInfo[1].totalPage, 4);

    // The same rows taken as an own-row reply go to myRank, where the last usable one, position 8,
    // is what remains. The list keeps its two rows.
    ranks.takeFutuRank(1, "119-3.key", true, 1, {200, reply.dump()});
    EXPECT_EQ(ranks.myRank["119-3.key"].position, "8");
    EXPECT_EQ(list.size(), 2u);
}

// An answer can still be on its way when the account ends. It must neither fill myRank for the
// next account nor post an update.
TEST_F(Rankings, AnOwnRowAnsweredAfterItsAccountEndedIsNotTheNextAccountsRow) {
    RankMgr& ranks = RankMgr::GetInstance();
    const std::string weekly = ask(1, "100001");
    ASSERT_TRUE(ranks.myRank.contains(weekly));
    // Set after the first own row has arrived, so just the second request is held. List requests
    // carry no userid and would pass.
    http_.holdReplies([](const httplib::Request& r) { return r.has_param("userid"); });
    // Called directly, since ask() would wait for a reply that is being held.
    ranks.getFutuRank(1, "100001");
    ASSERT_TRUE(pumpUntil([&] { return http_.heldReplies() == 1; }));

    endAccount(topics::AccountEnd::User);
    EXPECT_TRUE(ranks.myRank.empty()) << "the own row goes with its account";
    // Created after the account ended, so that it counts nothing but what the late answer posts.
    Posts posts({topics::kUpdateRankAll});
    http_.releaseReplies();
    ASSERT_TRUE(pumpUntil([&] { return ranks_.queries("qry_week_rank").size() == 2; }));
    // The answer's way back to the window.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(ranks.myRank.empty());
    EXPECT_EQ(posts.total(), 0);
}

TEST_F(Rankings, NumbersBeyondAnIntLeaveTheRowOutAndThePagingAsItWas) {
    RankMgr& ranks = RankMgr::GetInstance();
    // Known page numbers are set beforehand, so that the checks at the end can tell "left alone"
    // from "reset".
    ranks.pageInfo[2] = {.currPage = 2, .totalPage = 5};
    // 2147483647 is the largest 32-bit int and is kept. The other positions are out of range or
    // not a number, whether given as number or text, and their rows are left out. Both page
    // numbers are out of range too.
    const Json reply{{"data",
                      {{{"pos", 1e300}, {"nick", "甲"}},
                       {{"pos", "-1e10"}, {"nick", "乙"}},
                       {{"pos", "nan"}, {"nick", "丙"}},
                       {{"pos", 2147483647}, {"nick", "丁"}}}},
                     {"currPage", 1e300},
                     {"totalPage", -3e9}};
    ranks.takeFutuRank(2, "rank.key", false, 3, {200, reply.dump()});
    const auto& list = ranks.rankList["rank.key"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].data.strData.front(), "2147483647");
    EXPECT_EQ(ranks.pageInfo[2].currPage, 2);
    EXPECT_EQ(ranks.pageInfo[2].totalPage, 5);
}

// Page 1 replaces the list and later pages are appended to it. An own-row reply touches just the
// own row, and an empty one removes it.
TEST_F(Rankings, AFirstPageReplacesTheListAndTheOwnRow) {
    RankMgr& ranks = RankMgr::GetInstance();
    // The body names page 1 in every step, so whether rows replace or append follows from the page
    // that was asked for, not from the one in the reply.
    const auto page = [](std::vector<std::pair<int, const char*>> rows) {
        // An explicit array, so that a step without rows sends [] and not null.
        Json data = Json::array();
        for (const auto& [pos, nick] : rows)
            data.push_back({{"pos", pos}, {"nick", nick}});
        return AccountReply{200, Json{{"data", data}, {"currPage", 1}, {"totalPage", 2}}.dump()};
    };
    const std::string key = "119-3.key";
    const auto nicks = [&] {
        std::vector<std::string> out;
        for (const ItemRankData& row : ranks.rankList[key])
            out.push_back(row.data.strData[1]);
        return out;
    };
    struct Step {
        bool ownRow;
        int page;
        std::vector<std::pair<int, const char*>> rows;
        std::vector<std::string> list;
        std::optional<std::string> own;
    };
    // The steps build on each other: page 2 extends the list to three rows, the own row leaves it
    // alone, and the second page 1 drops all three for the new two while the own row stays.
    const Step steps[] = {
        {false, 1, {{1, "甲"}, {2, "乙"}}, {"甲", "乙"}, std::nullopt},
        {false, 2, {{3, "丙"}}, {"甲", "乙", "丙"}, std::nullopt},
        {true, 1, {{9, "我"}}, {"甲", "乙", "丙"}, "我"},
        // Reopened later: the ranking has moved on.
        {false, 1, {{1, "乙"}, {2, "丁"}}, {"乙", "丁"}, "我"},
        {true, 1, {}, {"乙", "丁"}, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message()
                     << step.ownRow << "/" << step.page << "/" << step.rows.size());
        ranks.takeFutuRank(1, key, step.ownRow, step.page, page(step.rows));
        EXPECT_EQ(nicks(), step.list);
        if (step.own) {
            ASSERT_TRUE(ranks.myRank.contains(key));
            EXPECT_EQ(ranks.myRank[key].data.strData[1], *step.own);
        } else {
            EXPECT_FALSE(ranks.myRank.contains(key));
        }
    }
}

}  // namespace
}  // namespace quillon::account_test
