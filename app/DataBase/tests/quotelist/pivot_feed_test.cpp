/*
 * Checks the pivot point feed from the product table and the request address to the parsed levels,
 * commentary and arrow. Replies are built as XML by feed() and read either directly with
 * readTCData() or through a request answered by reply(). Reading goes step by step, so a failure
 * keeps what was read before it and logs the reason. The entries are found by the instrument's
 * code, and a new reply for a code works on the entry already there.
 */
#include <cmath>
#include <limits>

#include "app/DataBase/tests/quotelist/quote_list_test_support.h"

namespace quillon::quotelist_test {
namespace {

// The header argument replaces only the date part. The levels stay at their usual depth inside the
// header, so a case can drop the date and leave the rest valid.
std::string feed(const std::string& levels, const std::string& story,
                 const std::string& header = "<date>2024-06-11</date>") {
    return "<?xml version=\"1.0\"?><feed><article><header>" + header +
           "<option><inner><chartlevels>" + levels + "</chartlevels></inner></option></header>" +
           story + "</article></feed>";
}

// The spaces around 2340.25 check that a number is read despite blanks at its ends.
const std::string kLevels =
    "<resistance3>2360.5</resistance3><resistance2>2350</resistance2>"
    "<resistance1> 2340.25 </resistance1><last>2331</last><pivot>2330</pivot>"
    "<support1>2320</support1><support2>2310</support2><support3>2300</support3>";
// Gives two paragraphs, not three: the blank one is dropped, the one inside a section is found,
// and the text of the inline tag is joined to its own, "目标 " and "2350" making "目标 2350".
const std::string kStory =
    "<story><paragraph>偏多</paragraph><paragraph> </paragraph><section><paragraph>目标 "
    "<b>2350</b></paragraph></section></story>";

using PivotFeed = QuoteListWindow;

TEST_F(PivotFeed, ReadsTheLevelsAndTheCommentary) {
    TCPointData& data = TCPointData::GetInstance();
    ASSERT_TRUE(data.readTCData(feed(kLevels, kStory), "XAUUSD"));
    const STTCPointData* levels = data.getTcPointData("XAUUSD");
    ASSERT_TRUE(levels);
    EXPECT_EQ((std::vector<double>{levels->fResistance3, levels->fResistance2, levels->fResistance1,
                                   levels->fLast, levels->fPivot, levels->fSupport1,
                                   levels->fSupport2, levels->fSupport3}),
              (std::vector<double>{2360.5, 2350, 2340.25, 2331, 2330, 2320, 2310, 2300}));
    EXPECT_EQ(levels->vtParagraph, (std::vector<std::string>{"偏多", "目标 2350"}));

    // A second reply overwrites the levels and replaces the commentary.
    ASSERT_TRUE(data.readTCData(
        feed("<resistance3>1</resistance3><resistance2>1</resistance2><resistance1>1"
             "</resistance1><last>1</last><pivot>2</pivot><support1>1</support1><support2>1"
             "</support2><support3>1</support3>",
             "<story><paragraph>新</paragraph></story>"),
        "XAUUSD"));
    // The pivot is the one level set to 2, the others being 1, so a value taken from the wrong
    // element would show.
    EXPECT_EQ(data.getTcPointData("XAUUSD")->fPivot, 2);
    EXPECT_EQ(data.getTcPointData("XAUUSD")->vtParagraph, std::vector<std::string>{"新"});
}

TEST_F(PivotFeed, AReadableProductTableReplacesTheKnownCodes) {
    // A copy, because a successful read replaces the whole table. Each case starts again from it,
    // and the failing ones must leave exactly this table behind.
    const std::map<std::string, std::string> builtIn = TCPointData::GetInstance().mapTCCode;
    ASSERT_EQ(builtIn.at("XAUUSD"), "Gold");
    const struct {
        const char* name;
        const char* json;
        bool read;
        std::map<std::string, std::string> table;
    } cases[] = {
        {"not JSON", "{", false, builtIn},
        {"no list", R"({"items":[]})", false, builtIn},
        {"no usable entry",
         R"({"products":[{"code":"X"},{"code":"","product":"Y"},{"code":1,"product":"Z"},7]})",
         false, builtIn},
        {"entries, a broken one left out",
         R"({"products":[{"code":"XAUUSD","product":"Gold"},{"code":"CL"},)"
         R"({"code":"USDX","product":"USDX"}]})",
         true,
         {{"USDX", "USDX"}, {"XAUUSD", "Gold"}}},
    };
    // One usable entry is enough for the table to be replaced, and broken entries are skipped.
    // With no usable entry the read fails and the known codes stay, so a bad download cannot empty
    // the table.
    for (const auto& c : cases) {
        TCPointData& data = TCPointData::GetInstance();
        data.mapTCCode = builtIn;
        EXPECT_EQ(data.readProductTable(c.json), c.read) << c.name;
        EXPECT_EQ(data.mapTCCode, c.table) << c.name;
    }
    // The last case left a table with only USDX and XAUUSD. A code outside it gives an empty text
    // and not an error.
    EXPECT_EQ(TCPointData::GetInstance().getTCCode("EURUSD"), "") << "no longer in the table";
}

TEST_F(PivotFeed, AParagraphReadsOnlyItsOwnTextAtAnyDepth) {
    // 55 sections deep, with text around each level that belongs to no paragraph.
    std::string story = "<story>";
    // The x, y and w stand between the tags at every level. Any of them in the result would mean
    // that text was gathered outside a paragraph.
    for (int i = 0; i < 55; ++i)
        story += "<section>x";
    story += "<paragraph>上<b>方</b>阻力</paragraph>y<paragraph>z</paragraph>";
    for (int i = 0; i < 55; ++i)
        story += "w</section>";
    story += "</story>";
    TCPointData& data = TCPointData::GetInstance();
    ASSERT_TRUE(data.readTCData(feed(kLevels, story), "XAUUSD"));
    EXPECT_EQ(data.getTcPointData("XAUUSD")->vtParagraph,
              (std::vector<std::string>{"上方阻力", "z"}));
    EXPECT_EQ(data.getTcPointData("XAUUSD")->fPivot, 2330);
}

// The levels are read in the order of the numbers below, and the first failure ends the reading.
// With the broken pivot, 3, 2, 1 and 9 are kept, while the pivot and the support after it stay 0
// although that support was valid.
TEST_F(PivotFeed, BrokenRepliesStopWhereTheyFail) {
    const std::string badPivot =
        "<resistance3>3</resistance3><resistance2>2</resistance2>"
        "<resistance1>1</resistance1><last>9</last><pivot>n/a</pivot>"
        "<support1>1</support1><support2>2</support2><support3>3"
        "</support3>";
    const struct {
        const char* name;
        std::string xml;
        // Whether an entry exists after the failure. A reply that is not XML creates none, but one
        // without a date already leaves an entry with all levels at 0.
        bool entry;
        std::vector<double> levels;  // r3, r2, r1, last, pivot, s1
        const char* logged;
    } cases[] = {
        {"not XML", "<feed><article><header>", false, {}, "the reply is not XML"},
        {"no date",
         feed(kLevels, kStory, "<day>x</day>"),
         true,
         {0, 0, 0, 0, 0, 0},
         "no date element"},
        {"a level that is not a number",
         feed(badPivot, kStory),
         true,
         {3, 2, 1, 9, 0, 0},
         "pivot is not a number"},
        {"a missing level",
         feed("<resistance3>5</resistance3>", kStory),
         true,
         {5, 0, 0, 0, 0, 0},
         "no resistance2 element"},
        {"no story",
         feed(kLevels, ""),
         true,
         {2360.5, 2350, 2340.25, 2331, 2330, 2320},
         "no story element"},
    };
    for (const auto& c : cases) {
        // Every case uses the same code, so levels left from the case before would hide a reading
        // that stopped too early.
        TCPointData::GetInstance().mapTCPoint.clear();
        Posts posts({topics::kShowLog});
        EXPECT_FALSE(TCPointData::GetInstance().readTCData(c.xml, "EURUSD")) << c.name;
        EXPECT_TRUE(posts.logged(c.logged)) << c.name;
        const STTCPointData* data = TCPointData::GetInstance().getTcPointData("EURUSD");
        ASSERT_EQ(data != nullptr, c.entry) << c.name;
        if (!data) continue;
        EXPECT_EQ((std::vector<double>{data->fResistance3, data->fResistance2, data->fResistance1,
                                       data->fLast, data->fPivot, data->fSupport1}),
                  c.levels)
            << c.name;
        // The commentary is read after the levels, so it is empty in each failing case, including
        // those whose story was valid.
        EXPECT_TRUE(data->vtParagraph.empty()) << c.name;
    }
}

// A comparison with NaN is false, so an unknown price or pivot gives a downward arrow. Equal
// values count as up.
TEST(PivotArrow, UpWhenTheLastPriceIsAtOrAboveThePivot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double last, pivot;
        bool up;
    } cases[] = {
        {10, 10, true}, {11, 10, true}, {9, 10, false}, {nan, 10, false}, {10, nan, false}};
    for (const auto& c : cases) {
        STTCPointData data;
        data.fLast = c.last;
        data.fPivot = c.pivot;
        // Starts at the opposite of the expected value, so updateArrowState() has to write the
        // result in both directions. A version that only ever set it to true would fail.
        data.bArrowUp = !c.up;
        data.updateArrowState();
        EXPECT_EQ(data.bArrowUp, c.up) << c.last << " " << c.pivot;
    }
}

TEST_F(PivotFeed, RequestsCarryTheTokenButTheLogNever) {
    // The token is already percent-encoded and must reach the address unchanged. Encoding it again
    // would turn each % into %25.
    const std::string token = "q3%2BZt7%2FKp1%2BXa2Lm0sWvEg%3D%3D";
    Config& config = Config::GetInstance();
    config.set("TcPointURL1", "http://feed.test/GetFeed?product=%s&partner=p&token=%s");
    // This address has its product written in and takes only the token. Its own %20 must survive
    // the filling in of %s.
    config.set("TcPointURL2", "http://feed.test/GetFeed?product=Dollar%20Index%20(ICE)&token=%s");
    TCPointData& data = TCPointData::GetInstance();
    Posts posts({topics::kShowLog});

    // A code without a feed product sends nothing, and neither does a request made without a
    // token, so sent_ is still empty after both.
    data.requestToPointHtml("rb2410");  // no feed product
    config.set("TcPointToken", "");
    data.requestToPointHtml("EURUSD");
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(posts.logged("no access token configured (TcPointToken)"));

    config.set("TcPointToken", token);
    data.requestToPointHtml("EURUSD");
    data.requestToPointHtml("USDX");
    ASSERT_EQ(sent_.size(), 2u);
    // The product of the first request is encoded on its way into the address: the slash in
    // EUR/USD becomes %2F.
    EXPECT_EQ(sent_[0].request.url,
              "http://feed.test/GetFeed?product=EUR%2FUSD&partner=p&token=" + token);
    EXPECT_EQ(sent_[1].request.url,
              "http://feed.test/GetFeed?product=Dollar%20Index%20(ICE)&token=" + token);
    EXPECT_TRUE(
        posts.logged("pivot feed: EURUSD GET http://feed.test/GetFeed?product=EUR%2FUSD"
                     "&partner=p&token=***"));
    // Index 1 is the USDX request. Its body is valid, but the status 500 keeps it from being read,
    // so no entry appears.
    reply(1, 500, feed(kLevels, kStory));
    EXPECT_FALSE(data.getTcPointData("USDX"));
    reply(0, 200, feed(kLevels, kStory));
    EXPECT_TRUE(data.getTcPointData("EURUSD"));
    // Runs after both replies, so the lines written for answers and failures are searched as well
    // as those for the requests. The start of the token is enough to catch a partly masked one.
    for (const std::string& line : posts.logLines())
        EXPECT_EQ(line.find("q3%2BZt7"), std::string::npos) << line;
}

}  // namespace
}  // namespace quillon::quotelist_test
