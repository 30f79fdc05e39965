// The related-instruments page and its industry-chain diagram: arrow heads, the highlighted
// main contract, the pointer and clicks over the nodes, and when the page asks and redraws.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <cstdlib>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/relate_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/side/chart_relate_chain_painter.h"
#include "app/PCUI/chart/side/chart_relate_panel.h"
#include "app/PCUI/watchlist/quote_item.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

// The head is a fixed-size array, so it is copied into a vector that can be compared with the
// expected lists. Order counts in that comparison: the tip comes first, then the two base corners.
std::vector<QPointF> points(const ChainArrowHead& head) {
    return {head.begin(), head.end()};
}

// Each head reaches 6 back from its tip and 5 to either side. For tip (50, 50) and direction (10,
// 0) the base corners are (44, 45) and (44, 55). A horizontal part that is not zero settles the
// side however steep the line is, so (10, 30) still points right. The vertical part is looked at
// when the horizontal one is zero, and there zero counts as down.
TEST(ChainArrowHead, TheHorizontalSignDecidesFirst) {
    struct Case {
        const char* name;
        QPointF direction;
        std::vector<QPointF> head;
    };
    const QPointF t(50, 50);
    const std::vector<Case> cases = {
        {"right", {10, 0}, {t, {44, 45}, {44, 55}}},
        {"left", {-10, 0}, {t, {56, 45}, {56, 55}}},
        {"up", {0, -10}, {t, {45, 56}, {55, 56}}},
        {"down", {0, 10}, {t, {45, 44}, {55, 44}}},
        {"slanted down-right is horizontal", {10, 30}, {t, {44, 45}, {44, 55}}},
        {"no direction counts as down", {0, 0}, {t, {45, 44}, {55, 44}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(points(chainArrowHead(t, c.direction)), c.head);
    }
}

// The points are taken by value and moved in, so a case can pass a braced list directly.
ChainLineSprite lineOf(LineType type, std::vector<QPointF> pts) {
    ChainLineSprite line;
    line.eLineType = type;
    line.vtPoint = std::move(pts);
    return line;
}

using ChainDiagram = testing::ControlsTest;

// An arrow line has two heads, the one at its last point listed before the one at its first, and
// each points away from the line. An end arrow has a head at its last point alone, and the middle
// point (40, 30) gets none. With fewer than two points there is no direction to take, so the list
// of heads is empty.
TEST_F(ChainDiagram, LinesGetTheirHeadsAndAShortArrowLineNone) {
    struct Case {
        const char* name;
        ChainLineSprite line;
        std::vector<std::vector<QPointF>> heads;
    };
    const std::vector<Case> cases = {
        {"arrow left to right: right at the end, left at the start",
         lineOf(LineType::arrow, {{10, 20}, {90, 20}}),
         {{{90, 20}, {84, 15}, {84, 25}}, {{10, 20}, {16, 15}, {16, 25}}}},
        {"end arrow drawn downwards: one head down at the bottom",
         lineOf(LineType::endArrow, {{40, 10}, {40, 30}, {40, 80}}),
         {{{40, 80}, {35, 74}, {45, 74}}}},
        {"plain line", lineOf(LineType::normal, {{0, 0}, {10, 0}}), {}},
        {"arrow with one point", lineOf(LineType::arrow, {{5, 5}}), {}},
        {"end arrow with no point", lineOf(LineType::endArrow, {}), {}},
    };
    // One image serves all the cases because its pixels are not checked; it merely gives the
    // sprites something to paint on.
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MyLineSprite sprite(c.line);
        std::vector<std::vector<QPointF>> heads;
        for (const ChainArrowHead& h : sprite.heads())
            heads.push_back(points(h));
        EXPECT_EQ(heads, c.heads);
        // The painter lives for one pass of the loop. It must end before the next pass starts
        // another, since Qt allows one active painter per image.
        QPainter p(&image);
        sprite.paint(p);  // a short arrow line paints without reading past its points
    }
}

// Two stages, five nodes (the last two overlapping) and a line, as the content server writes it.
constexpr const char* kDiagram = R"([
  {"t":2,"p":[10.0,10.0],"c":"原料"},
  {"t":3,"p":[10.0,60.0],"c":"铁矿石","m":"i888.DCE"},
  {"t":3,"p":[150.0,60.0],"c":"螺纹钢","m":"rb888.SHF"},
  {"t":1,"lt":1,"d":[[102.0,87.0],[150.0,87.0]]},
  {"t":2,"p":[150.0,10.0],"c":"成品"},
  {"t":3,"p":[10.0,200.0],"c":"豆一","m":"a9888.DCE"},
  {"t":3,"p":[150.0,200.0],"c":"热卷","m":"hc888.SHF"},
  {"t":3,"p":[200.0,220.0],"c":"焦炭","m":"j888.DCE"}
])";

// Gives each test a loaded catalogue and a diagram already held by the RelateData singleton.
// Charts are opened on dated contracts such as rb2405.SHF, while the diagram's nodes carry codes
// such as rb888.SHF, so both kinds must be in the catalogue.
class ChainFixture : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        StockData::GetInstance().setLoaded(true);
        // The first five codes are the diagram's nodes, and a tap on a node needs its entry to
        // have something to open. The other four are the dated contracts that the tests use as
        // charts or as overseas rows.
        for (const char* code : {"i888.DCE", "rb888.SHF", "a9888.DCE", "hc888.SHF", "j888.DCE",
                                 "rb2405.SHF", "a2405.DCE", "hc2410.SHF", "i2409.DCE"}) {
            const std::string key = code;
            // "rb888.SHF" splits into "rb888" and "SHF", and the whole key goes in as the third
            // argument. The split relies on a dot in every code of the list.
            const auto dot = key.find('.');
            StockData::GetInstance().addStock(
                std::make_unique<StockInfo>(key.substr(0, dot), key.substr(dot + 1), key));
        }
        loadDiagram();
    }
    // Also called in the middle of a test to play the part of an arriving file. It fills the store
    // but posts no notice. A failed assertion here leaves just this function, not the test that
    // called it.
    static void loadDiagram() {
        // The reader is handed a view of these bytes, so the string must stay alive for the whole
        // call.
        const std::string body = kDiagram;
        ASSERT_TRUE(RelateData::GetInstance().readChainFile(
            {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}));
    }
    // Gives the catalogue's own object, so tests can compare addresses and change its price in
    // place. The key must be one that SetUp added, because the result is dereferenced without a
    // check.
    static StockInfo& stock(const std::string& key) {
        return *StockData::GetInstance().getStock(key);
    }
    // Returns the node that answers to the painter's main code, or null when none does. The loop
    // runs on after a match so that a second highlighted node fails the test. The cast relies on
    // nodes being the sole sprites that can be selected, and the pointer is good for as long as
    // the painter is.
    static const MySecondSprite* selected(const ChartRelateChainPainter& painter) {
        const MySecondSprite* found = nullptr;
        for (const auto& s : painter.sprites())
            if (s->isSelect(painter.mainCode())) {
                EXPECT_FALSE(found) << "one node only";
                found = static_cast<const MySecondSprite*>(s.get());
            }
        return found;
    }
    static QImage render(const ChartRelateChainPainter& painter) {
        QImage image(328, 640, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is filled first; otherwise the colours read
        // back outside the sprites would be arbitrary.
        image.fill(SkinMgr::Panel());
        QPainter p(&image);
        painter.paint(p, image.size());
        return image;
    }
};

// The main code's ending differs by product: rb2405 leads to rb888 but a2405 leads to a9888. A
// chart that already shows the main contract highlights its own node.
TEST_F(ChainFixture, TheMainContractsNodeIsHighlighted) {
    struct Case {
        const char* chart;
        const char* node;
    };
    for (const Case c : {Case{"rb2405.SHF", "rb888.SHF"}, Case{"a2405.DCE", "a9888.DCE"},
                         Case{"rb888.SHF", "rb888.SHF"}}) {
        SCOPED_TRACE(c.chart);
        const ChartRelateChainPainter painter(stock(c.chart));
        const MySecondSprite* node = selected(painter);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->strCodeMarket, c.node);
    }
    const ChartRelateChainPainter painter(stock("rb2405.SHF"));
    // A node box measures 92 by 54 from its corner, so the one at (10, 60) ends at (102, 114). The
    // two sampled pixels, (153, 110) and (13, 110), both lie 3 right and 50 down from their node's
    // corner, which makes them comparable.
    const QImage image = render(painter);
    // Inside the boxes, clear of their texts.
    const QColor highlighted = image.pixelColor(153, 110);
    const QColor plain = image.pixelColor(13, 110);
    EXPECT_EQ(plain, SkinMgr::PrimaryBg());
    EXPECT_NE(highlighted, SkinMgr::PrimaryBg());
    // Comparing red with blue checks for a warm tone without tying the test to one exact shade.
    EXPECT_GT(highlighted.red(), highlighted.blue()) << "pale orange";
    EXPECT_EQ(image.pixelColor(20, 12), SkinMgr::OutLine()) << "a stage box";
    // The picture is written when the variable names a directory; an ordinary run leaves no file
    // behind.
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
        image.save(QString::fromUtf8(dir) + "/chain_diagram.png");
}

// The painter reports through topics: a hand flag for each movement, and the node's StockInfo for
// a tap that hits one. Stage boxes and lines react to neither.
TEST_F(ChainFixture, TheHandShowsOverNodesOnlyAndATapOpensTheNode) {
    const ChartRelateChainPainter painter(stock("rb2405.SHF"));
    std::vector<bool> cursors;
    auto heard = observe(topics::kSetChainCursor, [&](bool hand) { cursors.push_back(hand); });
    struct Case {
        const char* name;
        QPointF at;
        bool hand;
    };
    // The far edge belongs to the node: for the box at (10, 60) the point (102, 114) is still
    // inside, and half a pixel further right is outside. The point (120, 87) lies on the line
    // drawn from x 102 to x 150.
    const std::vector<Case> cases = {
        {"a stage box", {20, 20}, false},     {"a line", {120, 87}, false},
        {"a node", {50, 80}, true},           {"a node's corner", {102, 114}, true},
        {"just off it", {102.5, 114}, false}, {"empty space", {300, 600}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the list compared below holds what this one movement
        // posted.
        cursors.clear();
        EXPECT_EQ(painter.onHover(c.at), c.hand);
        EXPECT_EQ(cursors, std::vector<bool>{c.hand}) << "posted on every movement";
    }
    // The point (220, 240) lies in both hc888, which spans x 150 to 242 and y 200 to 254, and
    // j888, which spans x 200 to 292 and y 220 to 274. The final comparison is by address and
    // length, so the refused tap on the stage box must add no entry.
    std::vector<StockInfo*> opened;
    auto open = observe(topics::kOpenStockInfo, [&](StockInfo* s) { opened.push_back(s); });
    EXPECT_FALSE(painter.onTap({20, 20}));
    EXPECT_TRUE(painter.onTap({20, 70}));
    // Where two nodes overlap, the later one of the file answers.
    EXPECT_TRUE(painter.onTap({220, 240}));
    EXPECT_EQ(opened, (std::vector<StockInfo*>{&stock("i888.DCE"), &stock("j888.DCE")}));
}

TEST_F(ChainFixture, ANodeShowsItsLatestQuoteAndOutlivesTheStoresNextDiagram) {
    const ChartRelateChainPainter painter(stock("rb2405.SHF"));
    const auto* node = selected(painter);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->quoteText().toStdString(), "--  --") << "not quoted yet";
    // The node reads the catalogue's entry when its text is asked for. Changing that entry in
    // place is therefore enough, and neither a new painter nor a notice is needed.
    StockInfo& rb = stock("rb888.SHF");
    rb.strPrice = "3650";
    rb.strPercent = "+1.25%";
    EXPECT_EQ(node->quoteText().toStdString(), "3650  +1.25%");
    // Asking for another instrument's diagram empties the store at once. The painter built earlier
    // must still draw afterwards, so it may not point into the store's list.
    RelateData::GetInstance().requestChainData(stock("hc2410.SHF"));
    EXPECT_TRUE(RelateData::GetInstance().vtChainSprite.empty());
    EXPECT_FALSE(render(painter).isNull()) << "the painter keeps copies";
}

// The model decides from codes and flags alone, which is why this test needs neither window nor
// catalogue. The calls share one model and depend on their order, since each select changes what
// the later answers should be.
TEST(ChartRelateModel, AsksForTheDiagramOnceAndRedrawsOnlyForItsOwn) {
    ChartRelateModel model("rb2405.SHF");
    EXPECT_EQ(model.type(), RelateType::Stock);
    EXPECT_FALSE(model.takeChainRequest()) << "the lists need no diagram";
    EXPECT_FALSE(model.select(RelateType::Stock)) << "already selected";
    EXPECT_TRUE(model.select(RelateType::Chain));
    EXPECT_TRUE(model.takeChainRequest());
    EXPECT_FALSE(model.takeChainRequest());
    // Leaving the chain tab and coming back does not arm the request again.
    model.select(RelateType::Stock);
    model.select(RelateType::Chain);
    EXPECT_FALSE(model.takeChainRequest()) << "the held diagram shows again";

    StockInfo rb("rb2405", "SHF");
    StockInfo hc("hc2410", "SHF");
    StockInfo node("i888", "DCE");
    // These stand for the codes of the nodes on show. A quote for i888.DCE is among them and asks
    // for a repaint; hc2410.SHF is not and is ignored.
    const std::vector<std::string> chain = {"i888.DCE", "rb888.SHF"};
    // A redraw needs the chain tab selected and the diagram's instrument to match the model's own;
    // a null instrument is refused. The same call with rb fails further down, once the Outer tab
    // is selected.
    EXPECT_TRUE(model.redrawOnChain(&rb));
    EXPECT_FALSE(model.redrawOnChain(&hc));
    EXPECT_FALSE(model.redrawOnChain(nullptr));
    EXPECT_TRUE(model.repaintOnQuote(&node, chain));
    EXPECT_FALSE(model.repaintOnQuote(&hc, chain));
    EXPECT_FALSE(model.redrawOnExtra());
    model.select(RelateType::Outer);
    EXPECT_TRUE(model.redrawOnExtra());
    EXPECT_FALSE(model.repaintOnQuote(&node, chain)) << "only while the diagram shows";
    EXPECT_FALSE(model.redrawOnChain(&rb));

    // The flag starts as the plain arrow, and the answer is true just when the shape changes. This
    // filters the stream of notices that the painter posts on every movement.
    EXPECT_FALSE(model.takeCursor(false));
    EXPECT_TRUE(model.takeCursor(true));
    EXPECT_FALSE(model.takeCursor(true));
    EXPECT_TRUE(model.takeCursor(false));
}

TEST_F(ChainFixture, ThePageShowsTheDiagramOnceItArrivesAndTheOverseasRows) {
    auto* panel = new ChartRelatePanel("rb2405.SHF", host_);
    panel->resize(328, 700);
    panel->show();
    EXPECT_FALSE(panel->surface());
    panel->select(RelateType::Chain);
    // No product is bound here: the request only clears the held diagram.
    EXPECT_TRUE(RelateData::GetInstance().vtChainSprite.empty());
    EXPECT_FALSE(panel->surface()) << "the empty block until the diagram arrives";
    // The store is filled before the notice goes out, because the page builds its surface from
    // what the store holds at that moment. The first notice names hc2410.SHF, so the page must
    // stay empty although a diagram is already there.
    loadDiagram();
    post(topics::kDownloadChain, &stock("hc2410.SHF"));
    EXPECT_FALSE(panel->surface()) << "another instrument's diagram";
    post(topics::kDownloadChain, &stock("rb2405.SHF"));
    ASSERT_TRUE(panel->surface());
    // The main code carries no market here, unlike the node codes.
    EXPECT_EQ(panel->surface()->painter().mainCode(), "rb888");
    EXPECT_EQ(panel->surface()->cursor().shape(), Qt::ArrowCursor);
    post(topics::kSetChainCursor, true);
    EXPECT_EQ(panel->surface()->cursor().shape(), Qt::PointingHandCursor);
    // The nodes' codes have to be among those the page wants quotes for, or their price texts
    // would not be kept up to date.
    CodeSet codes;
    panel->getShortQuote(codes);
    EXPECT_TRUE(codes.contains("rb888.SHF"));

    // No new notice is posted between these two calls, so the surface can come from nowhere but
    // the diagram already held.
    panel->select(RelateType::Stock);
    panel->select(RelateType::Chain);
    EXPECT_TRUE(panel->surface()) << "asked once: the held diagram shows at once";
    engine::testing::drainEvents();
    const QImage chainShot = panel->grab().toImage();

    // The text names three codes and ends in a comma and a line break, and the page is expected to
    // show two rows for it.
    RelateData::GetInstance().readRelateExtra("rb888.SHF,hc2410.SHF,i2409.DCE,\r\n");
    panel->select(RelateType::Outer);
    engine::testing::drainEvents();
    // The search covers the whole panel, so rows left alive from an earlier list would be counted
    // too. The pending events are run first for that reason.
    EXPECT_EQ(panel->findChildren<QuoteItem*>().size(), 2u);
    const QImage outerShot = panel->grab().toImage();
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR")) {
        chainShot.save(QString::fromUtf8(dir) + "/relate_chain.png");
        outerShot.save(QString::fromUtf8(dir) + "/relate_outer.png");
    }
    delete panel;
}

}  // namespace
}  // namespace quillon
