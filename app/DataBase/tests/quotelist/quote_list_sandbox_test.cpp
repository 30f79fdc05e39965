/*
 * Exercises sorting, option lists, chain data, the product table and pivot levels over real HTTP,
 * and compares what the stores hold with what the sandbox itself computes. The fixture starts the
 * services, merges their addresses into Config, wires the application's client and loads the
 * catalogue, in that order. A test then sends requests, pumps until enough answers were handled,
 * and only then reads the stores. The answer count runs on through a test, so an added request
 * shifts the numbers that later waits must use.
 */
#include <set>

#include "app/DataBase/tests/quotelist/quote_list_test_support.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/quotelist/pivot_feed_service.h"
#include "sandbox/services/quotelist/quote_sort_service.h"
#include "sandbox/services/quotelist/quote_wall_files.h"

namespace quillon::quotelist_test {
namespace {

using std::chrono::milliseconds;

// A window whose catalogue is the sandbox's, against the sandbox's sort service, content files
// and pivot feed over loopback, through the application's HTTP client. The market stands
// still once the services run.
class AgainstSandbox : public QuoteListWindow {
  protected:
    void SetUp() override {
        // The base opens the window first, because wireHttpClient below requires a current engine.
        QuoteListWindow::SetUp();
        // Gives the market some movement before a service reads it. Nothing steps it later, so an
        // order computed by a service still agrees with quotes read at the end of a test.
        for (int i = 0; i < 20; ++i)
            market_.step();
        sort_.mount(http_.server());
        files_.mount(http_.server());
        feed_.mount(http_.server());
        // The overrides below are built from baseUrl(), so the server is started before them, and
        // Config must hold them before a store sends its first request.
        ASSERT_TRUE(http_.start());
        for (const Json& keys :
             {sort_.configOverride(http_.baseUrl()), files_.configOverride(http_.baseUrl()),
              feed_.configOverride(http_.baseUrl())})
            Config::GetInstance().merge(keys);
        wireHttpClient(answered_);
        StockData& data = StockData::GetInstance();
        ASSERT_TRUE(data.parseSymbleList(catalogue_.symbolFile(), false));
        ASSERT_TRUE(data.parseFutuMainCode(bytes(catalogue_.futuRecode().dump())));
    }
    // Waits up to ten seconds for a total of at least `count` handled answers since SetUp, and
    // returns false on timeout. The counter is not reset between requests.
    bool answeredUpTo(int count) {
        return pumpUntil([&] { return *answered_ >= count; }, milliseconds(10000));
    }
    // Leaves the model on 国内期货.主力 with the group sizes loaded. This uses up answer 1, so a caller
    // waits for its own first request with answeredUpTo(2). The sizes are needed because a page
    // request for a group without a known size is not sent.
    void selectMainList() {
        const auto& tabs = model().vtTabItem;
        // Looked up by name, since the position of the tab depends on the catalogue; the distance
        // from the beginning is the value iCurType takes.
        const auto tab = std::find_if(tabs.begin(), tabs.end(), [](const StockTypeItem* item) {
            return item->strNameCN == "国内期货";
        });
        ASSERT_NE(tab, tabs.end());
        model().iCurType = static_cast<int>(tab - tabs.begin());
        model().iCurList = 0;  // 主力
        model().requestSortList();
        ASSERT_TRUE(answeredUpTo(1));
        ASSERT_EQ(model().getGroupName(), "国内期货.主力");
    }
    // Flattens the row map into a list. The check on each index reports a gap or a first row other
    // than 0, which flattening would otherwise hide.
    std::vector<std::string> sortedRows() {
        std::vector<std::string> out;
        for (const auto& [index, row] : model().mapSortStock) {
            EXPECT_EQ(index, static_cast<int>(out.size()));
            out.push_back(row->strCodeMarket);
        }
        return out;
    }
    // Copies the leading `n` codes; `n` must not exceed codes.size(), as the iterator arithmetic
    // does not check it.
    static std::vector<std::string> first(const std::vector<std::string>& codes, std::size_t n) {
        return {codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(n)};
    }

    sandbox::Catalogue catalogue_;
    sandbox::MarketSimulator market_;
    // Reads market_ through `this` at the time of the call. It is declared after market_ and
    // before the services that are built from it.
    sandbox::QuoteSource quotes_ = [this](const std::string& code) { return market_.quote(code); };
    sandbox::QuoteSortService sort_{catalogue_, quotes_};
    sandbox::QuoteWallFiles files_{catalogue_};
    sandbox::PivotFeedService feed_{quotes_};
    // Shared with the counting transport that wireHttpClient installs, which raises it as answers
    // are handled.
    std::shared_ptr<int> answered_ = std::make_shared<int>(0);
    // Stops first, so no handler runs while the services go.
    sandbox::HttpServices http_;
};

TEST_F(AgainstSandbox, PagesOfAGroupComeSortedByTheLiveMarket) {
    selectMainList();
    EXPECT_EQ(model().mapSortSize.size(), sort_.groups().size());
    const auto& group = sort_.groups().at("国内期货.主力");
    EXPECT_EQ(model().getSortListSize(), static_cast<std::int64_t>(group.size()));
    EXPECT_EQ(model().getStockInfoList().size(), group.size());  // both sides list the same

    // The start of -5 is cut to 0, as the request body below shows. Both ends are included, so
    // rows 0 to 25 give 26 codes. Volume goes out as type 5 and down as reverse 0.
    model().requestQuoteSort(SortType::volume, SortDirection::down, -5, 25);
    ASSERT_TRUE(answeredUpTo(2));
    EXPECT_EQ(sortedRows(), first(sort_.sorted(group, 5, false), 26));
    const auto seen = sort_.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/quote/sortList");
    EXPECT_EQ(seen[1].path, "/quote/sort");
    EXPECT_EQ(seen[1].body, R"({"type":5,"start":0,"end":25,"group":"国内期货.主力","reverse":0})");
    for (const auto& request : seen) {
        EXPECT_EQ(request.contentType, "application/json; charset=utf-8");
        EXPECT_EQ(request.version, "1.0.0");
        EXPECT_EQ(request.appId, "Rw7tPq2mZk9vBd4s");
    }
}

TEST_F(AgainstSandbox, ALateReplyForAnOldSortIsIgnored) {
    selectMainList();
    const auto& group = sort_.groups().at("国内期货.主力");
    Posts posts({topics::kGetSort});
    // Holds back the reply to the next sort, so that the second request, with the opposite
    // direction, is answered before the first.
    sort_.holdReplies(1);
    model().requestQuoteSort(SortType::price, SortDirection::down, 0, 9);
    ASSERT_TRUE(pumpUntil([&] { return sort_.held() == 1; }, milliseconds(10000)));
    model().requestQuoteSort(SortType::price, SortDirection::up, 0, 9);
    // Answer 1 was the list of group sizes; answer 2 is the up page, because the down page is
    // still held.
    ASSERT_TRUE(answeredUpTo(2));
    const auto up = first(sort_.sorted(group, 0, true), 10);
    EXPECT_EQ(sortedRows(), up);
    sort_.release();
    ASSERT_TRUE(answeredUpTo(3));
    EXPECT_EQ(sortedRows(), up);
    // Rows 0 to 9 are posted once each. A higher count would mean that the late page was handled
    // as well.
    EXPECT_EQ(posts.count(topics::kGetSort), 10);
}

TEST_F(AgainstSandbox, AWatchListSortedUpIsTheServicesOrderReversed) {
    const std::vector<std::string> watched = {"au2409.SHF", "rb2409.SHF", "EURUSD.FX", "600519.SH",
                                              "CL.NYM"};
    // The first function names the groups, the second gives the members of a group.
    model().setWatchList({[] { return std::vector<std::string>{"自选"}; },
                          [this, watched](const std::string&) {
                              std::vector<StockInfo*> out;
                              for (const auto& code : watched)
                                  out.push_back(stock(code));
                              return out;
                          }});
    model().syncFavorite();
    // The watch list is the tab selected from the start. It is sorted whole, so asking for rows 0
    // to 0 still fills all five.
    model().requestQuoteSort(SortType::percent, SortDirection::up, 0, 0);
    ASSERT_TRUE(answeredUpTo(1));
    // Takes the down order and turns it round instead of sorting upwards, so codes with equal
    // figures are expected in reversed order too.
    auto expected = sort_.sorted(watched, 1, false);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(sortedRows(), expected);
}

TEST_F(AgainstSandbox, OptionListsLayoutChainsAndExtras) {
    Posts posts({topics::kDownloadChain, topics::kDownloadExtra});
    model().requestOptionCode();
    model().requestGlobalData();
    RelateData& relate = RelateData::getInstance();
    relate.downloadChainBind();
    relate.downloadExtra();
    // The four calls above lead to nine answers between them. All are awaited before any store is
    // read, since they need not arrive in the order asked.
    ASSERT_TRUE(answeredUpTo(9));
    EXPECT_EQ(model().vtCFOptionCode.size(), 9u);
    // The financial exchange's list is its index, whose options come by series.
    EXPECT_EQ(codes(model().mapOptionStock.at("中金所")), std::vector<std::string>{"000300.SH"});
    // Builds the expected members from the catalogue, taking options of both SHF and INE because
    // 上期所 covers the two exchanges.
    std::vector<std::string> shf;
    for (const auto& one : catalogue_.instruments())
        if (one.type == "OPTION" && (one.market == "SHF" || one.market == "INE"))
            shf.push_back(one.codeMarket());
    // INE and SHF share the list in the order their replies arrived.
    std::vector<std::string> listed = codes(model().mapOptionStock.at("上期所"));
    std::sort(listed.begin(), listed.end());
    std::sort(shf.begin(), shf.end());
    EXPECT_EQ(listed, shf);
    EXPECT_EQ(model().vtGlobalStock.size(), 5u);
    EXPECT_EQ(model().vtGlobalStock[0][0].stockInfo->strCodeMarket, "XAUUSD.FX");

    EXPECT_EQ(codes(relate.getRelateExtraStock(*stock("au2408.SHF"))),
              (std::vector<std::string>{"XAUUSD.FX", "GC.CMX", "Au(T+D).ICBCM"}));
    EXPECT_EQ(posts.count(topics::kDownloadExtra), 1);
    // Chain data is fetched on demand for one instrument, which makes this the tenth answer.
    relate.requestChainData(*stock("i2409.DCE"));
    ASSERT_TRUE(answeredUpTo(10));
    EXPECT_EQ(relate.vtChainCode, (std::vector<std::string>{"i888.DCE", "jm888.DCE", "j888.DCE",
                                                            "rb888.SHF", "hc888.SHF"}));
    EXPECT_EQ(relate.vtChainSprite.size(), 11u);
    EXPECT_EQ(posts.lastAs<StockInfo*>(topics::kDownloadChain), stock("i2409.DCE"));
}

TEST_F(AgainstSandbox, TheProductTableComesFromTheSandboxWithItsInstruments) {
    TCPointData& data = TCPointData::GetInstance();
    // Emptied so that the entries compared below can only come from the reply.
    data.mapTCCode.clear();
    data.requestProductTable();
    ASSERT_TRUE(answeredUpTo(1));
    ASSERT_EQ(data.mapTCCode.size(), sandbox::PivotFeedService::products().size());
    for (const auto& [product, key] : sandbox::PivotFeedService::products()) {
        // The part before the dot is the code: XAUUSD.FX gives XAUUSD. USDX is the one code
        // expected back as itself instead of as a product name.
        const std::string code = key.substr(0, key.find('.'));
        EXPECT_TRUE(stock(key)) << key << " is not in the catalogue";
        EXPECT_EQ(data.getTCCode(code), code == "USDX" ? code : product) << code;
    }
}

TEST_F(AgainstSandbox, PivotLevelsArriveAndTheTokenStaysOutOfTheLog) {
    Posts posts({topics::kShowLog});
    TCPointData& data = TCPointData::GetInstance();
    data.requestToPointHtml("XAUUSD");
    data.requestToPointHtml("USDX");
    ASSERT_TRUE(answeredUpTo(2));
    const std::pair<const char*, const char*> products[] = {{"XAUUSD", "XAUUSD.FX"},
                                                            {"USDX", "USDX.IDX"}};
    for (const auto& [code, key] : products) {
        const STTCPointData* levels = data.getTcPointData(code);
        ASSERT_TRUE(levels) << code;
        // The simulator's price is divided by 1e6 to compare with fLast: 2350500000 would read as
        // 2350.5.
        EXPECT_NEAR(levels->fLast, static_cast<double>(market_.quote(key)->last) / 1e6, 1e-9);
        EXPECT_GE(levels->fResistance1, levels->fPivot);
        EXPECT_EQ(levels->vtParagraph.size(), 2u);
    }
    const auto seen = feed_.requests();
    std::set<std::string> asked;
    for (const auto& request : seen) {
        // The token has to reach the service and be accepted, otherwise its absence from the log
        // would prove little.
        EXPECT_TRUE(request.tokenAccepted) << request.product;
        asked.insert(request.product);
    }
    // The two requests run side by side: either may arrive first.
    EXPECT_EQ(asked, (std::set<std::string>{"Gold", "Dollar Index (ICE)"}));
    // With no log lines at all, the loop below would pass without having checked anything.
    ASSERT_FALSE(posts.logLines().empty());
    for (const std::string& line : posts.logLines())
        EXPECT_EQ(line.find(feed_.token()), std::string::npos) << line;
}

}  // namespace
}  // namespace quillon::quotelist_test
