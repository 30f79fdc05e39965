// The panels beside a chart over a window's catalogue: when the right column shows, the tabs of
// its tick-and-depth box, the depth rows, the detail panel's tabs, head and fields, and the quote
// header's modes and price line.
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/PCUI/chart/kline_quote.h"
#include "app/PCUI/chart/quickorder/chart_quick_order_panel.h"
#include "app/PCUI/chart/side/chart_detail_panel.h"
#include "app/PCUI/chart/side/chart_right_panel.h"
#include "app/PCUI/chart/side/quote_side_common.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/image_pack.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/ports.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace quillon::favorites_test {
namespace {

// Holds one chart that the tests point at one instrument after another, and fills that
// instrument's quote through the same stores and topics the panels listen to.
class ChartSide : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        // A header's period strip asks for its chart's first history a moment after it is made.
        engine::PortRegistry::current().install<KLineNetwork>(
            std::make_shared<viewport_test::RecordingKLineNetwork>());
        // The base fixture and the recording network port are in place before the chart is made,
        // so a history request from a header goes to the recorder.
        visitor();
        chart_ =
            std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    }
    void TearDown() override {
        // The chart holds a pointer to a catalogue instrument, so it goes before the base fixture
        // is torn down.
        chart_.reset();
        FavoritesWindow::TearDown();
    }
    // Points the one shared chart at the code's instrument and returns it. Panels made earlier
    // from the chart see the new instrument too, so a test must not expect an older panel to stay
    // on its first one.
    KLineParse& chart(const char* code) {
        chart_->pStockInfo = &stock(code);
        return *chart_;
    }
    // A full quote of the kind, with a five-level book for the futures kind.
    void quote(StockInfo& s, AddedInfo kind) {
        // Bids step down and asks step up from the best level. Each side holds 5 x 10 = 50, and
        // the inner and outer volumes add up to 1200 + 800 = 2000; the detail panel's test relies
        // on these sums.
        if (kind == AddedInfo::eAddedInfo_h5futures) {
            auto book = std::make_shared<H5AddedInfo>();
            book->vtBidPrice = {3600'000'000, 3599'000'000, 3598'000'000, 3597'000'000,
                                3596'000'000};
            book->vtAskPrice = {3601'000'000, 3602'000'000, 3603'000'000, 3604'000'000,
                                3605'000'000};
            book->vtBidVolume = {10, 10, 10, 10, 10};
            book->vtAskVolume = {10, 10, 10, 10, 10};
            book->iInnerVolume = 1200;
            book->iOuterVolume = 800;
            H5FutureData::GetInstance().updateInfo(s.strCodeMarket, book);
        }
        if (kind == AddedInfo::eAddedInfo_icbcMetal)
            IcbcData::GetInstance().updateInfo(s.strCodeMarket,
                                               std::make_shared<IcbcMetalAddInfo>());
        // The stores are filled and the kind is set before the topic is posted, so a listener that
        // reads them during the post finds the new state. For the other kinds just the kind
        // changes.
        s.eAddedInfo = kind;
        post(topics::kAdvQuote, &s);
    }
    // The window's own widget, shown, for panels that paint.
    QWidget* window() {
        engine_->window().resize(800, 800);
        engine_->window().show();
        return &engine_->window();
    }
    std::unique_ptr<KLineParse> chart_;
};

TEST_F(ChartSide, TheRightColumnShowsItsBoxOnlyWithTheSettingAndAboveItsHeight) {
    struct Case {
        bool detail;
        double height;
        bool shown;
    };
    // The limit is strict: 270 is still too low and 270.5 is enough. With the setting off, even
    // 500 shows nothing.
    for (const Case& c : {Case{false, 500, false}, Case{true, 270, false}, Case{true, 270.5, true},
                          Case{true, 800, true}}) {
        SettingData::GetInstance().detail = c.detail;
        EXPECT_EQ(ChartRightPanel::IsShow(chart("rb2410.SHF"), c.height), c.shown)
            << c.detail << " " << c.height;
    }
}

TEST_F(ChartSide, TheBoxGainsItsDepthTabAtTheFirstQuoteThatCarriesDepth) {
    struct Case {
        const char* code;
        AddedInfo kind;
        std::vector<QString> titles;
        std::size_t depthRows;
    };
    const std::vector<Case> cases = {
        {"CL.NYM", AddedInfo::eAddedInfo_intfutures, {"明细"}, 0},
        {"rb2410.SHF", AddedInfo::eAddedInfo_h5futures, {"明细", "五档"}, 10},
        {"Au(T+D).ICBCM", AddedInfo::eAddedInfo_icbcMetal, {"明细", "十档"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ChartTickLevelPanel box(chart(c.code));
        EXPECT_EQ(box.titles(), std::vector<QString>{"明细"});
        // Gives the box a quote for its own instrument with no depth kind, so the tab added later
        // can be put down to the kind and not to the first quote as such.
        quote(stock(c.code), AddedInfo::eAddedInfo_null);
        EXPECT_EQ(box.titles().size(), 1u) << "a quote without depth adds no tab";
        quote(stock(c.code), c.kind);
        EXPECT_EQ(box.titles(), c.titles);
        EXPECT_EQ(box.selected(), 0);
        // For CL.NYM, which has no depth tab, a box that took this quote as its own would gain
        // one; for the metal the title would change.
        quote(stock("GC.CMX"), AddedInfo::eAddedInfo_h5futures);
        EXPECT_EQ(box.titles(), c.titles) << "another instrument's quote changes nothing";
        // Built after the quote, so the rows follow the kind already set on the instrument.
        ChartLevelPanel depth(chart(c.code));
        const std::vector<QString> rows = depth.rowLabels();
        ASSERT_EQ(rows.size(), c.depthRows);
        // The rows run from the highest ask down to the lowest bid: 10 rows start at 卖5 and end at
        // 买5, 20 rows at 卖10 and 买10. With no rows, front() and back() would be undefined.
        if (!rows.empty()) {
            EXPECT_EQ(rows.front(), QStringLiteral("卖%1").arg(c.depthRows / 2));
            EXPECT_EQ(rows.back(), QStringLiteral("买%1").arg(c.depthRows / 2));
        }
    }
}

// The box lives across the chart's instruments: each one gets its own depth tab and page.
TEST_F(ChartSide, TheBoxTitlesItsDepthTabAgainWhenTheChartOpensAnotherInstrument) {
    ChartTickLevelPanel box(chart("rb2410.SHF"), window());
    quote(stock("rb2410.SHF"), AddedInfo::eAddedInfo_h5futures);
    ASSERT_EQ(box.titles(), (std::vector<QString>{"明细", "五档"}));
    // Choosing the depth tab first makes the return to tab 0 in the first case a real change.
    box.select(1);
    ASSERT_EQ(box.levelPage()->rowLabels().size(), 10u);

    // The cases go from five levels to ten, then to none and back to five, so the depth page has
    // to be replaced, dropped and made again by the same box.
    const struct {
        const char* code;
        AddedInfo kind;
        std::vector<QString> titles;
        std::size_t depthRows;
    } cases[] = {
        {"Au(T+D).ICBCM", AddedInfo::eAddedInfo_icbcMetal, {"明细", "十档"}, 20},
        {"CL.NYM", AddedInfo::eAddedInfo_intfutures, {"明细"}, 0},
        {"rb2410.SHF", AddedInfo::eAddedInfo_h5futures, {"明细", "五档"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Repoints the chart under the open box without posting anything; refresh() is what makes
        // the box notice.
        chart(c.code);
        box.refresh();  // the host redraws the column
        EXPECT_EQ(box.selected(), 0) << "back on the ticks";
        quote(stock(c.code), c.kind);
        EXPECT_EQ(box.titles(), c.titles);
        EXPECT_EQ(box.levelPage() != nullptr, c.depthRows > 0);
        if (box.levelPage()) {
            EXPECT_EQ(box.levelPage()->rowLabels().size(), c.depthRows);
        }
    }
}

// The column's stack: the quick order on top, the box in the rest; alone, the quick order takes
// the whole height.
TEST_F(ChartSide, TheRightColumnGivesTheQuickOrderItsShareOrTheWholeHeight) {
    // The quick order is tried with a signed-in user, and the table then switches the setting and
    // the instrument's tradable flag, each of which hides it when off.
    UserData::GetInstance().setIsVisitor(false);
    SettingData::GetInstance().bShowRTrade = true;
    StockInfo& eur = stock("EURUSD.NY$");
    eur.isTradable = true;
    const double order = ChartRightPanel::quickOrderHeight();
    // The quick order needs its own height, and the box needs more than 270 beneath it. With order
    // + 300 both fit; with order + 270 the box gets exactly 270, is left out, and the quick order
    // takes the whole height. One less than its height drops the quick order and gives the column
    // to the box.
    const struct {
        bool trade, detail, tradable;
        double height;
        bool quick, box;
        int quickHeight;
    } cases[] = {
        {true, true, true, order + 300, true, true, static_cast<int>(order)},
        {true, true, true, order + 270, true, false, static_cast<int>(order + 270)},
        {true, false, true, order + 300, true, false, static_cast<int>(order + 300)},
        {true, true, true, order, true, false, static_cast<int>(order)},
        {true, true, true, order - 1, false, true, 0},
        {false, true, true, order + 300, false, true, 0},
        {true, true, false, order + 300, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.trade << c.detail << c.tradable << " " << c.height);
        SettingData::GetInstance().bShowRTrade = c.trade;
        SettingData::GetInstance().detail = c.detail;
        eur.isTradable = c.tradable;
        // The static rule and the column built from the same chart and height are both checked, so
        // the two cannot drift apart.
        EXPECT_EQ(ChartRightPanel::IsShowOrder(chart("EURUSD.NY$"), c.height), c.quick);
        ChartRightPanel column(chart("EURUSD.NY$"), c.height, window());
        ASSERT_EQ(column.quickOrder() != nullptr, c.quick);
        if (c.quick) {
            EXPECT_EQ(column.quickOrder()->height(), c.quickHeight);
        }
        ChartTickLevelPanel* box = column.box();
        // The column is not shown here, so isVisible() would be false in every case; isHidden()
        // reads the box's own state.
        EXPECT_EQ(!box->isHidden(), c.box);
        if (c.box) {
            EXPECT_EQ(box->y(), c.quick ? static_cast<int>(order) : 0) << "no gap above the box";
        }
    }
}

TEST_F(ChartSide, TheColumnsPagesScrollToTheOldestTickAndTheDeepestLevel) {
    StockInfo& metal = stock("Au(T+D).ICBCM");
    // Each tick is pushed to the front, so tick "0", the first pushed, ends up at index 99 as the
    // oldest.
    for (int i = 0; i < 100; ++i)
        metal.vtTick.pushFront().strTime = std::to_string(i);
    quote(metal, AddedInfo::eAddedInfo_icbcMetal);
    ChartTickLevelPanel box(chart("Au(T+D).ICBCM"), window());
    box.resize(148, 300);
    box.show();
    // The scroll range depends on a finished layout, so pending events are delivered before it is
    // read.
    engine::testing::deliverPending();
    ASSERT_EQ(box.titles().size(), 2u);
    QScrollBar* ticks = box.tickPage()->scrollArea()->verticalScrollBar();
    ASSERT_GT(ticks->maximum(), 0) << "a hundred ticks do not fit in 300";
    ticks->setValue(ticks->maximum());
    // Forces a paint at the new scroll position, so that the rows read below are those drawn
    // there.
    box.grab();
    EXPECT_EQ(box.tickPage()->lastRowDrawn(), 99) << "the oldest tick is reached";
    EXPECT_LT(box.tickPage()->rowsDrawn(), 20) << "only the rows in view are drawn";

    box.select(1);
    engine::testing::deliverPending();
    QScrollArea* levels = box.levelScroll();
    ASSERT_TRUE(levels);
    EXPECT_EQ(box.levelPage()->rowLabels().size(), 20u);
    QScrollBar* bar = levels->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // Maps the bottom edge of the page into the viewport. At the end of the scroll it must meet
    // the viewport's bottom: a larger y would mean rows out of reach, a smaller one blank space
    // below them.
    const QPoint end =
        box.levelPage()->mapTo(levels->viewport(), QPoint(0, box.levelPage()->height()));
    EXPECT_EQ(end.y(), levels->viewport()->height()) << "\"买10\" is the last row in view";
}

TEST_F(ChartSide, TheDetailPanelShowsTheQuoteTabAndTheInstrumentsFields) {
    // The quote comes first so that the book is already there when the panel builds its fields.
    quote(stock("rb2410.SHF"), AddedInfo::eAddedInfo_h5futures);
    ChartDetailPanel panel(chart("rb2410.SHF"));
    // The rankings wait for the contracts that have one (none known here); the others follow the
    // quote tab in their order.
    EXPECT_EQ(panel.tabTitles(), (std::vector<QString>{"报价", "关联", "数据", "合约"}));
    EXPECT_TRUE(panel.isFuture());
    const auto rows = panel.quotePage()->fieldRows();
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows.front().first, "昨收");
    EXPECT_EQ(rows[15].first, "成交量");
    EXPECT_EQ(rows[15].second, "2000") << "the sum of 内盘 and 外盘";
    const auto shares = panel.quotePage()->shares();
    ASSERT_TRUE(shares);
    // The share compares the book's two sides, 50 / (50 + 50) = 0.5; the inner and outer volumes
    // would give 0.6 or 0.4 instead.
    EXPECT_DOUBLE_EQ(shares->first, 0.5);

    // This repoints the shared chart, so the first panel is not read from here on.
    ChartDetailPanel stockPanel(chart("600519.SH"));
    EXPECT_FALSE(stockPanel.isFuture());
    EXPECT_EQ(stockPanel.quotePage()->fieldRows().size(), 6u);
    EXPECT_FALSE(stockPanel.quotePage()->shares()) << "no book, no depth block";
}

TEST_F(ChartSide, TheDetailQuickOrderSitsInTheQuoteTabWhichScrollsNoFurtherThanItsLastTick) {
    UserData::GetInstance().setIsVisitor(false);
    SettingData::GetInstance().bShowRTrade = true;
    StockInfo& eur = stock("EURUSD.NY$");
    eur.isTradable = true;
    // Sixty ticks with the order form make the page taller than the 500 high panel, so there is
    // something to scroll.
    for (int i = 0; i < 60; ++i)
        eur.vtTick.pushFront().strTime = std::to_string(i);
    ChartDetailPanel panel(chart("EURUSD.NY$"), window());
    panel.resize(328, 500);
    panel.show();
    panel.rebuild();
    engine::testing::deliverPending();
    ChartDetailQuotePanel* page = panel.quotePage();
    ASSERT_TRUE(panel.quickOrder());
    EXPECT_EQ(panel.quickOrder()->parentWidget(), page) << "the order form is in the quote block";
    QScrollArea* scroll = nullptr;
    // The page sits inside the scroll area's inner widgets, so the search climbs the parents until
    // it meets the first scroll area or runs out.
    for (QWidget* w = page->parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(page->height(), page->contentHeight());
    QScrollBar* bar = scroll->verticalScrollBar();
    // The range is the part of the content that does not fit the viewport, so any extra page
    // height would show up as blank scrolling past the last tick.
    EXPECT_EQ(bar->maximum(), page->contentHeight() - scroll->viewport()->height())
        << "the scroll ends at the last tick";
    {
        // An angle delta of -120 is one notch downwards. The pixel delta is left empty so that the
        // angle is what counts, and the event goes to the viewport, where a real wheel event would
        // land.
        QWheelEvent wheel(QPointF(100, 300), scroll->viewport()->mapToGlobal(QPointF(100, 300)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(scroll->viewport(), &wheel);
        EXPECT_EQ(bar->value(), 3 * bar->singleStep()) << "a wheel notch scrolls three steps";
    }
    bar->setValue(bar->maximum() + 5000);
    EXPECT_EQ(bar->value(), bar->maximum());

    // The setting is read when the panel is rebuilt. The page pointer taken earlier is used again
    // below, so the test also relies on rebuild() keeping the page object.
    SettingData::GetInstance().bShowRTrade = false;
    panel.rebuild();
    engine::testing::deliverPending();
    EXPECT_FALSE(panel.quickOrder());
    EXPECT_EQ(page->height(), page->contentHeight()) << "the block shrinks without the order form";
}

// The quote tab is built before it is laid out: its quick order follows the page's width as the
// page takes it, without waiting for a quote to rebuild the page.
TEST_F(ChartSide, TheDetailQuickOrderTakesThePagesWidthOnceLaidOut) {
    UserData::GetInstance().setIsVisitor(false);
    SettingData::GetInstance().bShowRTrade = true;
    stock("EURUSD.NY$").isTradable = true;
    for (const int width : {328, 410}) {
        ChartDetailPanel panel(chart("EURUSD.NY$"), window());
        // Built while hidden, as the host makes it, then laid out at its width.
        panel.rebuild();
        engine::testing::deliverPending();
        panel.resize(width, 500);
        panel.show();
        engine::testing::deliverPending();
        ChartDetailQuotePanel* page = panel.quotePage();
        ASSERT_TRUE(page && panel.quickOrder()) << width;
        const QRect order = panel.quickOrder()->geometry();
        // QRect::right() is left + width - 1. At scale 1, a form that starts at 12 in a page 328
        // wide is 328 - 24 = 304 wide and has its right at 315, within the limit of 316.
        EXPECT_LE(order.right(), page->width() - UiScale::px(12)) << width;
        EXPECT_EQ(order.width(), page->width() - 2 * UiScale::px(12)) << width;
    }
    SettingData::GetInstance().bShowRTrade = false;
}

TEST_F(ChartSide, TheDetailPanelKeepsTheChosenTabForAnotherContractWithTheSameTabs) {
    ChartDetailPanel panel(chart("rb2410.SHF"));
    ASSERT_EQ(panel.tabTitles().size(), 4u);
    // Index 3 is the last of the four tabs, an index that a shorter set of tabs does not have.
    panel.select(3);
    // The chart moves to another futures contract under the open panel, which takes it up at
    // rebuild().
    chart("m2409.DCE");
    panel.rebuild();
    EXPECT_EQ(panel.tabTitles().size(), 4u);
    EXPECT_EQ(panel.selected(), 3) << "合约 stays chosen";
    // The stock has fewer than four tabs, so the choice cannot be kept by index and falls back to
    // the first.
    chart("600519.SH");
    panel.rebuild();
    EXPECT_EQ(panel.selected(), 0) << "fewer tabs go back to 报价";
}

TEST_F(ChartSide, TheDetailHeadShowsItsBadgesAndASelectableNameWithTheCategoryTip) {
    StockInfo& rb = stock("rb2410.SHF");
    rb.strListName = "国内期货";
    rb.isMain = true;
    rb.strFlag = "img/flagCN.png";
    ChartDetailPanel panel(chart("rb2410.SHF"));
    // Both a main mark and a flag are set here, and the main badge takes the flag's place instead
    // of joining it.
    EXPECT_EQ(panel.headBadges(), std::vector<std::string>{"img/mainFutu.png"})
        << "a main contract shows its badge and no flag";
    // The first badge's middle, 12 in and on the first line.
    const QPoint onBadge(UiScale::px(12) + UiScale::px(6), UiScale::px(8) + UiScale::px(12));
    // At scale 1 the probe is at (18, 20), while (1, 1) lies in the margin left of and above the
    // first badge.
    EXPECT_EQ(panel.badgeTipAt(onBadge), "期货主力");
    EXPECT_EQ(panel.badgeTipAt(QPoint(1, 1)), "") << "outside every badge";
    rb.isMain = false;
    // The badges follow the instrument's fields at rebuild(), so the cleared mark needs one before
    // it is checked.
    panel.rebuild();
    EXPECT_EQ(panel.headBadges(), std::vector<std::string>{"img/flagCN.png"});
    EXPECT_EQ(panel.badgeTipAt(onBadge), "") << "a flag has no hover text";
    EXPECT_TRUE(panel.nameLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(panel.nameLabel()->text(), QString::fromStdString(rb.strName));
    EXPECT_EQ(panel.codeLabel()->text(), "rb2410");
    // The tip is the instrument's category with its market in brackets, and the name and the code
    // share it.
    EXPECT_EQ(panel.nameLabel()->toolTip(), "国内期货[SHF]");
    EXPECT_EQ(panel.codeLabel()->toolTip(), "国内期货[SHF]");
}

// The flag's picture is painted in its 16-wide box ahead of the name, kept whole; a flag the pack
// lacks leaves the box empty (not the pack's fallback picture) and the name where it was.
TEST_F(ChartSide, TheDetailHeadPaintsTheFlagPictureAndLeavesItsBoxEmptyWithoutIt) {
    const QColor red(0xD6, 0x2A, 0x2A);
    // The black picture makes a fallback visible: drawn in place of a missing flag, it would break
    // the background checks on the empty box.
    const std::vector<image_pack::SourceEntry> pack{
        {"img/flagCN.png", testing::filledPicture({30, 20}, red)},
        {"img/close_02.png", testing::filledPicture({16, 16}, Qt::black)}};
    ASSERT_TRUE(ImageMgr::loadFromBytes(image_pack::build(pack)).isEmpty());
    StockInfo& rb = stock("rb2410.SHF");
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Declared before the panel, so the panel is destroyed while its scale is still in force,
        // and the earlier scale returns at the end of each pass.
        GlobalStartup::ScopedScale scoped(scale);
        rb.strFlag = "img/flagCN.png";
        ChartDetailPanel panel(chart("rb2410.SHF"), window());
        panel.resize(static_cast<int>(ChartDetailPanel::fWidth()), 600);
        panel.rebuild();
        ASSERT_EQ(panel.headBadges(), std::vector<std::string>{"img/flagCN.png"});
        // At scale 1 the centre is (12 + 8, 8 + 12) = (20, 20). A picture about 11 high reaches
        // from about 15 to 25, so the probe at y 13 meets the panel's background unless the flag
        // is stretched.
        const QPoint centre(UiScale::px(12) + UiScale::px(16) / 2,
                            UiScale::px(8) + UiScale::px(24) / 2);
        EXPECT_EQ(panel.grab().toImage().pixelColor(centre), red);
        // Kept whole: a 30 x 20 picture 16 wide is about 11 high, so the box's top stays clear.
        EXPECT_EQ(panel.grab().toImage().pixelColor(centre.x(), UiScale::px(12) + 1),
                  SkinMgr::Panel());
        const int nameAt = panel.nameLabel()->geometry().left();
        EXPECT_GT(nameAt, UiScale::px(12) + UiScale::px(16));

        // This path is not in the pack, yet the instrument still names a flag, so the box keeps
        // its place and the name must not move left.
        rb.strFlag = "img/flags/none.png";
        panel.rebuild();
        EXPECT_EQ(panel.nameLabel()->geometry().left(), nameAt) << "the flag's box stays";
        const QImage bare = panel.grab().toImage();
        // Checks the middle row over the box's whole width, from x 12 to 27 at scale 1, since a
        // narrower picture could miss a single probe.
        for (int x = UiScale::px(12); x < UiScale::px(28); ++x)
            ASSERT_EQ(bare.pixelColor(x, centre.y()), SkinMgr::Panel()) << "x " << x;
    }
}

TEST_F(ChartSide, TheDetailHeadCutsANameOfMoreThanTenCharacters) {
    // The first name has exactly ten characters and is kept; the second has eleven and is cut to
    // nine plus three dots. The count is in characters: each of these takes three bytes in UTF-8,
    // so a count of bytes would cut both.
    stock("CL.NYM").strName = "一二三四五六七八九十";
    stock("GC.CMX").strName = "一二三四五六七八九十一";
    EXPECT_EQ(ChartDetailPanel(chart("CL.NYM")).headName(), "一二三四五六七八九十");
    EXPECT_EQ(ChartDetailPanel(chart("GC.CMX")).headName(), "一二三四五六七八九...");
}

TEST_F(ChartSide, TheHeaderIsWideFrom625AndRedrawsItsPriceLineForItsOwnQuotesOnly) {
    KLineQuote header(chart("rb2410.SHF"));
    // The width is changed on the chart after the header is made, so isWide() and priceLine() have
    // to read it at each call.
    chart_->fChartWidth = 624;
    EXPECT_FALSE(header.isWide());
    EXPECT_EQ(header.priceLine().size(), 3);
    chart_->fChartWidth = 625;
    EXPECT_TRUE(header.isWide());
    // The narrow line has three entries; the wide one goes on from index 3 with pairs of label and
    // value, and a value not yet known reads "--".
    EXPECT_EQ(header.priceLine().mid(3, 2), (QStringList{"最高", "--"}));
    post(topics::kAdvQuote, &stock("CL.NYM"));
    EXPECT_EQ(header.priceLineUpdates(), 0);
    post(topics::kAdvQuote, &stock("rb2410.SHF"));
    EXPECT_EQ(header.priceLineUpdates(), 1);
}

TEST_F(ChartSide, AQuoteRepaintsTheHeaderWithoutMovingItsPeriodStrip) {
    // Counts the resize events of the widget it watches and returns false, so each event still
    // reaches that widget.
    struct Resizes : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) ++count;
            return false;
        }
    } resizes;
    StockInfo& rb = stock("rb2410.SHF");
    KLineQuote header(chart("rb2410.SHF"), window());
    chart_->fChartWidth = 500;
    header.setGeometry(0, 0, 500, 32);
    header.show();
    header.relayout();
    header.grab();
    // Installed after the first layout and paint, so the resizes that belong to them are not
    // counted.
    header.periodStrip()->installEventFilter(&resizes);
    for (int i = 0; i < 20; ++i) {
        // The price runs through lengths of one to seven characters, nearly three times over in
        // twenty quotes, so a layout that depended on the text's width would have to move.
        rb.strPrice = std::string(static_cast<std::size_t>(1 + i % 7), '8');
        post(topics::kAdvQuote, &rb);
        // Painting after each quote also catches a layout that is done late, on the way to the
        // paint.
        header.grab();
    }
    EXPECT_EQ(resizes.count, 0) << "the price line changes, the layout does not";
}

TEST_F(ChartSide, TheHeaderShowsTheClosedBadgeAheadOfTheFlagAndTipsTheCategory) {
    StockInfo& rb = stock("rb2410.SHF");
    rb.strListName = "国内期货";
    rb.strFlag = "img/flagCN.png";
    KLineQuote header(chart("rb2410.SHF"), window());
    header.setGeometry(0, 0, 700, 55);
    header.relayout();
    EXPECT_EQ(header.badges(), std::vector<std::string>{"img/flagCN.png"});
    rb.eTradeState = TradeState::eTradeState_close;
    // The change of state reaches the open header through this topic; no relayout() call follows
    // before the badges are read.
    post(topics::kUpdateTradeState, &rb);
    EXPECT_EQ(header.badges(), (std::vector<std::string>{"img/closeM.png", "img/flagCN.png"}));
    EXPECT_EQ(header.toolTipAt(header.nameRect().center()), "国内期货[SHF]");
    // As in the detail panel's head, the main badge replaces the flag, while the closed badge
    // stays in front of it.
    rb.isMain = true;
    post(topics::kUpdateTradeState, &rb);
    EXPECT_EQ(header.badges(), (std::vector<std::string>{"img/closeM.png", "img/mainFutu.png"}));
}

// The user's own rise and fall colours, as the colour panel stores them; the inverse-colour
// setting swaps them.
struct UserColors final : KLineColorSource {
    // Returns a copy, so a changed setting takes effect when SkinMgr asks for the colours again.
    SkinMgr::KLineColorSettings klineColors() override { return settings; }
    // The inverse flag, then the rise and the fall colour. The two values repeat kPurple and kBlue
    // below and must be changed together with them.
    SkinMgr::KLineColorSettings settings{false, 0xFF8A2BE2, 0xFF1E90FF};
};

constexpr QRgb kPurple = 0xFF8A2BE2;
constexpr QRgb kBlue = 0xFF1E90FF;

class UserColorSide : public ChartSide {
  protected:
    void SetUp() override {
        ChartSide::SetUp();
        // The port is installed before SkinMgr is told to take up the colours, or it would read
        // them from another source.
        engine::PortRegistry::current().install<KLineColorSource>(colors_);
        SkinMgr::setInverseKLineColor();
    }
    void TearDown() override {
        // SkinMgr's colours are static and outlast the test, so they are put back to the defaults
        // while the port is still installed.
        colors_->settings = {};
        SkinMgr::setInverseKLineColor();
        ChartSide::TearDown();
    }
    void invert(bool on) {
        colors_->settings.inverColor = on;
        SkinMgr::setInverseKLineColor();
    }
    // The pixels of a picture near a colour's hue (saturated, not dark): a figure's text is drawn
    // smoothed, so few of its pixels carry the pen's colour exactly.
    static int huePixels(const QImage& image, QColor near) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Leaves out greys and dark pixels, whose hue says little, such as the plain text
                // and the background it is smoothed into.
                if (c.hsvSaturation() < 120 || c.value() < 100) continue;
                // Hue is a circle of 360 degrees: 358 and 3 differ by 355 as numbers but lie 5
                // apart, hence the smaller of d and 360 - d.
                const int d = std::abs(c.hsvHue() - near.hsvHue());
                if (std::min(d, 360 - d) <= 8) ++count;
            }
        return count;
    }
    // Shared with the port registry, so that a test can change the settings after the port is
    // installed.
    std::shared_ptr<UserColors> colors_ = std::make_shared<UserColors>();
};

TEST_F(UserColorSide, TheRiseAndFallColoursBesideAChartAreTheUsersAndFollowTheInverseSetting) {
    const QColor equal = SkinMgr::Font();
    struct Case {
        bool inverse;
        QColor rise, fall;
    };
    for (const Case& c : {Case{false, QColor::fromRgba(kPurple), QColor::fromRgba(kBlue)},
                          Case{true, QColor::fromRgba(kBlue), QColor::fromRgba(kPurple)}}) {
        SCOPED_TRACE(c.inverse);
        invert(c.inverse);
        // The first figure is compared with the second: 3601 against 3600 rises, 3599 falls, and
        // equal figures take the colour passed in.
        EXPECT_EQ(quote_side::riseFall(3601, 3600, equal), c.rise);
        EXPECT_EQ(quote_side::riseFall(3599, 3600, equal), c.fall);
        EXPECT_EQ(quote_side::riseFall(3600, 3600, equal), equal);
        EXPECT_EQ(quote_side::upDown(true), c.rise);
        EXPECT_EQ(quote_side::upDown(false), c.fall);
        EXPECT_EQ(quote_side::upDown(std::nullopt), SkinMgr::LightFont());
        // The opening and increasing codes of a tick rise; the closing ones fall.
        for (std::int64_t code : {3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16})
            EXPECT_EQ(quote_side::openCloseColor(code), c.rise) << code;
        for (std::int64_t code : {11, 13, 17})
            EXPECT_EQ(quote_side::openCloseColor(code), c.fall) << code;
        // A missing code and codes outside the two lists above take the plain font colour, so an
        // unknown code is shown neither as a rise nor as a fall.
        for (std::optional<std::int64_t> code : {std::optional<std::int64_t>{}, {0}, {2}, {18}})
            EXPECT_EQ(quote_side::openCloseColor(code), SkinMgr::Font()) << code.value_or(-1);
    }
}

// A falling instrument whose high and open stand above the previous close: the header's and the
// panels' rising figures are in the user's rise colour and none in the default red.
TEST_F(UserColorSide, TheHeaderThePanelAndTheDepthRowsPaintInTheUsersColours) {
    StockInfo& rb = stock("rb2410.SHF");
    quote(rb, AddedInfo::eAddedInfo_h5futures);
    // Against a previous close of 3600 the high of 3650 and the open of 3620 rise, while the low
    // of 3550 and the price of 3580 fall, so both colours have figures to paint.
    rb.tAdvQuote->fHstClose = 3600;
    rb.tAdvQuote->fHigh = 3650;
    rb.tAdvQuote->fOpen = 3620;
    rb.tAdvQuote->fLow = 3550;
    rb.strHstClose = "3600";
    rb.strHigh = "3650";
    rb.strOpen = "3620";
    rb.strLow = "3550";
    rb.strPrice = "3580";
    rb.updateColor(-0.5);
    const QColor purple = QColor::fromRgba(kPurple);
    const QColor blue = QColor::fromRgba(kBlue);
    const QColor red = SkinMgr::KLineRed();
    const QColor green = SkinMgr::KLineGreen();

    KLineQuote header(chart("rb2410.SHF"), window());
    // At 760 the header is past the 625 limit and paints the wide line with the high, open and
    // low.
    chart_->fChartWidth = 760;
    header.setGeometry(0, 0, 760, 55);
    header.relayout();
    ChartDetailPanel detail(chart("rb2410.SHF"), window());
    detail.setGeometry(0, 60, 300, 700);
    ChartLevelPanel depth(chart("rb2410.SHF"), window());
    depth.setGeometry(320, 60, 240, 400);
    // The list's type is spelled out because the three addresses have different types and none
    // could be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{&header, &detail, &depth}) {
        w->show();
        const QImage image = w->grab().toImage();
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_GT(huePixels(image, purple), 0);
        EXPECT_GT(huePixels(image, blue), 0);
        // The user's two colours must replace the defaults altogether: one figure still painted in
        // a default colour is enough to fail.
        EXPECT_EQ(huePixels(image, red), 0);
        EXPECT_EQ(huePixels(image, green), 0);
    }
}

// The header's labels read in the window's language: English has no Chinese, Traditional its
// own forms.
TEST_F(ChartSide, TheHeadersLabelsReadInTheWindowsLanguage) {
    KLineQuote header(chart("rb2410.SHF"));
    chart_->fChartWidth = 700;
    struct Case {
        std::size_t locale;
        QStringList labels;
    };
    // Locale 1 comes last, so the strings left loaded are the simplified Chinese ones that other
    // tests expect.
    for (const Case& c :
         {Case{0, {"High", "Open", "Low", "Prev. close"}},
          Case{2, {"最高", "開盤", "最低", "昨收"}}, Case{1, {"最高", "开盘", "最低", "昨收"}}}) {
        S::load(intl::supportedLocales()[c.locale]);
        engine::testing::drainEvents();
        const QStringList line = header.priceLine();
        // Three leading entries and four pairs of label and value make 3 + 4 x 2 = 11, with the
        // labels at 3, 5, 7 and 9.
        ASSERT_EQ(line.size(), 11);
        EXPECT_EQ((QStringList{line[3], line[5], line[7], line[9]}), c.labels) << c.locale;
    }
}

// The detail panel of a futures contract with its book and trades reads in the window's
// language: its tabs, its labels and every caption it paints, on every page of its tabs, and
// it is re-titled by a switch while it stays open.
TEST_F(ChartSide, TheDetailPanelReadsInTheWindowsLanguage) {
    StockInfo& rb = stock("rb2410.SHF");
    quote(rb, AddedInfo::eAddedInfo_h5futures);
    // pushFront() returns the new slot, which is filled in place. The tick carries its Chinese
    // wording beside a numeric type, so painting that wording as it stands would put Chinese on
    // the English screen.
    rb.vtTick.pushFront() = StockTick{.strTime = "09:01:02",
                                      .strPrice = "3600",
                                      .strOpenClose = "多开",
                                      .strCurVolume = "12",
                                      .strPositionChange = "3",
                                      .iOpenCloseType = 10};
    auto* panel = new ChartDetailPanel(chart("rb2410.SHF"), window());
    panel->resize(static_cast<int>(ChartDetailPanel::fWidth()), 1400);
    panel->show();
    engine::testing::drainEvents();
    for (const int language : {0, 2}) {
        // The new strings are loaded before the topic is posted, so the panel reads them when it
        // re-titles itself.
        S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
        post(topics::kSetLanguage);
        engine::testing::drainEvents();
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        // The instrument's name and code are data.
        check.skip({"detailName", "detailCode"});
        // The labels are gathered and the values left out, since the values are data and not
        // wording.
        QStringList fields;
        for (const auto& [label, value] : panel->quotePage()->fieldRows())
            fields << label;
        EXPECT_EQ(check.faults(fields, "fields"), "") << language;
        const std::vector<QString> tabs = panel->tabTitles();
        EXPECT_EQ(check.faults(QStringList(tabs.begin(), tabs.end()), "tabs"), "") << language;
        EXPECT_EQ(check.faults(*panel), "") << language;
    }
    // Compared while the loop's last language is still loaded; loading locale 1 first would
    // compare the open panel's title with another language's word.
    EXPECT_EQ(panel->tabTitles().front(), S().quoteList());
    S::load(intl::supportedLocales()[1]);
    delete panel;
}

}  // namespace
}  // namespace quillon::favorites_test
