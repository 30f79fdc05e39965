/*
 * Checks how downloaded code lists and the quote wall layout become the rows that the quote list
 * shows. A request on the model adds entries to sent_, and reply() answers one of them by its
 * index, so a test chooses the order and outcome of the downloads. Codes that the loaded catalogue
 * does not know are left out of the lists. The rows read back depend on the type, list and
 * subclass currently selected in the model, which stay set from one step to the next.
 */
#include "app/DataBase/tests/quotelist/quote_list_test_support.h"

namespace quillon::quotelist_test {
namespace {

// The window has to exist before the catalogue and the addresses are loaded into it. The %s in the
// first address takes the exchange's code, so CF asks for fut_codes_CF.csv.
class OptionsAndWall : public QuoteListWindow {
  protected:
    void SetUp() override {
        QuoteListWindow::SetUp();
        loadCatalogue();
        configure({{"FutureRelateCode", "http://cdn.test/fut_codes_%s.csv"},
                   {"QuoteWall", "http://cdn.test/quoteWallNew.json"}});
    }
    // The selection stays in the model after the call, so later checks see the list chosen last.
    std::vector<std::string> optionList(int list, const char* subclass) {
        model().iCurType = 3;  // 国内期权: 中金所, 大商所, 上期所
        model().iCurList = list;
        model().strCurSubclass = subclass;
        return codes(model().getStockInfoList());
    }
};

TEST_F(OptionsAndWall, OptionListsByExchange) {
    EXPECT_TRUE(optionList(1, "全部").empty());  // nothing has arrived yet
    model().requestOptionCode();
    std::vector<std::string> urls;
    for (const auto& sent : sent_) {
        urls.push_back(sent.request.url);
        EXPECT_FALSE(sent.request.repeat);
    }
    EXPECT_EQ(urls,
              (std::vector<std::string>{
                  "http://cdn.test/fut_codes_CF.csv", "http://cdn.test/fut_codes_CZC.csv",
                  "http://cdn.test/fut_codes_DCE.csv", "http://cdn.test/fut_codes_INE.csv",
                  "http://cdn.test/fut_codes_SHF.csv", "http://cdn.test/fut_codes_GFEX.csv"}));
    // SHF answers before INE: the shared list follows the replies.
    reply(4, 200, "cu2408C78000.SHF\nnope.SHF\n");
    reply(3, 200, "sc2409C600.INE\r\n");
    reply(2, 200, "m2409-C-3300.DCE\nc2409-C-2400.DCE\nm2409-P-3300.DCE");
    reply(0, 200, "IO2407.CF\nIO2408.CF\n");
    reply(1, 404, "m2409-C-3300.DCE\n");
    EXPECT_EQ(model().vtCFOptionCode, (std::vector<std::string>{"IO2407.CF", "IO2408.CF"}));

    // List 0 shows 000300.SH whatever the subclass, although option codes for CF have arrived.
    // List 2 joins SHF and INE, with SHF first because it was answered first.
    const struct {
        int list;
        const char* subclass;
        std::vector<std::string> codes;
    } cases[] = {
        {0, "全部", {"000300.SH"}},
        {0, "豆类", {"000300.SH"}},
        {1, "全部", {"m2409-C-3300.DCE", "c2409-C-2400.DCE", "m2409-P-3300.DCE"}},
        {1, "豆类", {"m2409-C-3300.DCE", "m2409-P-3300.DCE"}},
        {1, "玉米", {"c2409-C-2400.DCE"}},
        {2, "全部", {"cu2408C78000.SHF", "sc2409C600.INE"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(optionList(c.list, c.subclass), c.codes) << c.list << c.subclass;
    EXPECT_FALSE(model().isOptionsCF());
    // Called for the selection it leaves behind: isOptionsCF() is false after list 2 and true
    // after list 0, whose single row also gives the sort size of 1.
    optionList(0, "全部");
    EXPECT_TRUE(model().isOptionsCF());
    EXPECT_EQ(model().getSortListSize(), 1);

    // A reply that comes twice lists its instruments once; a filled store asks nothing.
    reply(2, 200, "m2409-C-3300.DCE\n");
    EXPECT_EQ(optionList(1, "全部").size(), 3u);
    const std::size_t before = sent_.size();
    model().requestOptionCode();
    EXPECT_EQ(sent_.size(), before);
}

TEST_F(OptionsAndWall, QuoteWallLayout) {
    Posts posts({topics::kGetGlobalMarketData});
    model().requestGlobalData();
    model().requestGlobalData();  // opened twice while the download runs
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_TRUE(sent_[0].request.repeat);
    // The global tab is selected before the reply, since the layout is announced only while that
    // tab is current.
    model().iCurType = 1;
    reply(0, 200,
          R"([[{"code":"EURUSD.FX","max":true},{"code":"nope.FX"},{"code":"USDJPY.FX"}],)"
          R"([{"code":"gone.FX"}]])");
    // The answer to the second request differs on purpose. The two lists of the first reply must
    // stay and no second post may follow.
    reply(1, 200, R"([[{"code":"EURUSD.FX"}]])");
    ASSERT_EQ(model().vtGlobalStock.size(), 2u);
    ASSERT_EQ(model().vtGlobalStock[0].size(), 2u);
    EXPECT_EQ(model().vtGlobalStock[0][0].stockInfo->strCodeMarket, "EURUSD.FX");
    EXPECT_EQ(model().vtGlobalStock[0][0].max, true);
    EXPECT_EQ(model().vtGlobalStock[0][1].max, std::nullopt);
    // A list whose codes are all unknown stays as an empty one, so the lists after it would keep
    // their positions.
    EXPECT_TRUE(model().vtGlobalStock[1].empty());
    EXPECT_EQ(codes(model().getStockInfoList()),
              (std::vector<std::string>{"EURUSD.FX", "USDJPY.FX"}));
    EXPECT_EQ(model().getSortListSize(), 2);
    EXPECT_EQ(posts.count(topics::kGetGlobalMarketData), 1);
    model().requestGlobalData();
    EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(OptionsAndWall, TheLayoutIsAnnouncedOnlyToTheGlobalTab) {
    Posts posts({topics::kGetGlobalMarketData, topics::kShowLog});
    model().requestGlobalData();
    reply(0, 200, "{not json");
    EXPECT_TRUE(posts.logged("quote wall: the layout is not a JSON list"));
    // The broken reply stored no layout, so asking again sends a new request. A filled layout
    // would have kept it from being sent.
    model().requestGlobalData();
    reply(1, 200, R"([[{"code":"EURUSD.FX"}]])");
    EXPECT_EQ(model().vtGlobalStock.size(), 1u);
    EXPECT_EQ(posts.count(topics::kGetGlobalMarketData), 0);
}

}  // namespace
}  // namespace quillon::quotelist_test
