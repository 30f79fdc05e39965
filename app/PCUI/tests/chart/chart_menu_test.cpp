// The chart menu as a right click over the canvas opens it: where it and its sub-lists sit at
// every scale, which rows a visitor and a signed-in user get, and what rows and sub-items do.
#include <QTest>

#include "app/DataBase/account/user_data.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCUI/chart/popups/chart_jump_time.h"
#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/PCUI/chart/popups/chart_menu_ports.h"
#include "app/PCUI/chart/popups/window_chart_popups.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/tests/chart/chart_controls_fixture.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/ChartWindow/overlay_manager.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/generated/l10n.h"

namespace quillon::chart_test {
namespace {

// Works the corner out by hand for each case, then checks the edges separately. 15 rows are 512
// high at scale 1, so from 600 the menu moves up to 800 - 512 = 288; opening to the left puts its
// right edge on the anchor, 900 - 180 = 720.
TEST(ChartMenuPlacement, StaysInsideTheWindowWithTheScaledSizes) {
    const QSizeF window(1000, 800);
    struct Case {
        const char* what;
        QPointF anchor;
        int rows;
        double scale;
        QPointF menu;
        // Unscaled, as menuCorner takes it together with the scale: 240 at 150 % covers 360, so
        // from 700 the menu would end at 1060 and opens at 340 instead.
        double width = ChartMenuPanel::kRowWidth;
    };
    const Case cases[] = {
        {"room to the right and below", {500, 100}, 15, 1.0, {500, 100}},
        {"100 from the right edge opens to the left", {900, 100}, 15, 1.0, {720, 100}},
        {"15 rows 200 above the bottom touch the bottom", {300, 600}, 15, 1.0, {300, 288}},
        // 180 x 1.5 = 270 does not fit right of 800, though 180 would.
        {"150 %: the scaled width decides", {800, 100}, 10, 1.5, {530, 100}},
        {"150 %: the scaled height decides", {300, 100}, 15, 1.5, {300, 32}},
        {"200 %", {850, 50}, 10, 2.0, {490, 50}},
        {"200 %: 12 rows from 200 move up", {100, 200}, 12, 2.0, {100, 800 - 410 * 2.0}},
        // Rows widened to 240 for a long text no longer fit right of 800.
        {"a widened menu opens to the left", {800, 100}, 10, 1.0, {560, 100}, 240},
        {"a widened menu at 150 %", {700, 100}, 10, 1.5, {340, 100}, 240},
    };
    for (const Case& c : cases) {
        const QPointF at = ChartMenuPanel::menuCorner(c.anchor, window, c.rows, c.scale, c.width);
        EXPECT_EQ(at, c.menu) << c.what;
        const double w = c.width * c.scale;
        const double h = (ChartMenuPanel::kRowHeight * c.rows + 2) * c.scale;
        // Only the right and lower edges are held to the window. 12 rows at 200 % are 820 high in
        // a window of 800, so that menu starts at -20 and still ends at the bottom.
        EXPECT_LE(at.x() + w, window.width()) << c.what;
        EXPECT_LE(at.y() + h, window.height()) << c.what;
    }
}

// The sub-list starts level with its row: row 4 from 100 gives 100 + 4 * 34 = 236. It goes right
// if both lists fit beside each other, otherwise its right edge meets the anchor: 700 + 180 + 180
// passes 1000, so it starts at 700 - 180 = 520.
TEST(ChartMenuPlacement, TheSubListOpensBesideTheMenuOnTheSideWithRoom) {
    const QSizeF window(1000, 800);
    struct Case {
        const char* what;
        QPointF anchor;
        int row;
        double scale;
        QPointF sub;
        // Here `rows` is the unscaled width of the menu's rows, not their number; `row` above is
        // the index of the hovered one.
        double rows = ChartMenuPanel::kRowWidth;
        double subWidth = ChartMenuPanel::kRowWidth;
    };
    const Case cases[] = {
        {"500 from the right edge: to the right", {500, 100}, 4, 1.0, {680, 236}},
        {"300 from the right edge: to the left", {700, 100}, 0, 1.0, {520, 100}},
        {"150 %: to the left once 540 do not fit", {500, 100}, 2, 1.5, {230, 202}},
        // 12 rows at 200 % are taller than the window: the menu starts above it.
        {"200 %: to the right", {100, 100}, 1, 2.0, {460, 48}},
        // Each list takes its own width: 500 + 240 + 300 passes the edge, 400 + 540 does not.
        {"wide lists: to the left by the sub-list's width",
         {500, 100},
         0,
         1.0,
         {200, 100},
         240,
         300},
        {"wide lists: to the right of the wide rows", {400, 100}, 0, 1.0, {640, 100}, 240, 300},
    };
    for (const Case& c : cases) {
        // The sub-list is placed from the corner the menu really got, not from the anchor's
        // height: at 200 % the menu has moved up to -20, so row 1 lies at -20 + 68 = 48.
        const QPointF menu = ChartMenuPanel::menuCorner(c.anchor, window, 12, c.scale, c.rows);
        EXPECT_EQ(ChartMenuPanel::subListCorner(c.anchor, menu, window, c.row, c.scale, c.rows,
                                                c.subWidth),
                  c.sub)
            << c.what;
    }
}

// The trading side as a signed-in user with an account sees it.
struct TradingOn final : ChartTradeActions {
    bool judgeTransaction(const StockInfo&) override { return true; }
    bool isSimulatedFutures() override { return false; }
    // Records the stock instead of placing an order. The pointers are not owned; the test compares
    // them by identity.
    void fastOrder2(StockInfo& stock, QWidget*) override { orders.push_back(&stock); }
    std::vector<StockInfo*> orders;
};

// Base of the menu tests: opens the menu with a real right click and reaches rows by their
// displayed label, so a test doesn't depend on how many rows stand above the one it wants.
class ChartMenuTest : public ChartControlsTest {
  protected:
    void SetUp() override {
        ChartControlsTest::SetUp();
        engine::PortRegistry::current().install<ChartPopups>(std::make_shared<WindowChartPopups>());
    }
    QWidget* canvas() const { return body_->candle()->customPaint(); }
    // A right click on the canvas of `body` opens its chart's menu.
    ChartMenuPanel* openMenu(ChartWindow* body = nullptr, QPoint at = {300, 200}) {
        // `at` counts from the corner of this canvas, not of the window. Without a body the
        // fixture's own chart is clicked.
        QWidget* target = (body ? body : body_)->candle()->customPaint();
        // The scope is released while the click and the events it causes are handled, and taken
        // again on engine_ before the panel is looked up by name.
        scope_.reset();
        QTest::mouseClick(target, Qt::RightButton, {}, at);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
        return floating<ChartMenuPanel>("chartMenuPanel");
    }
    // Returns the first row with this label, or -1. The result must be checked before it is cast
    // to an index, and the label must be in the language the menu was opened in.
    static int rowOf(const ChartMenuPanel& menu, const QString& label) {
        for (std::size_t i = 0; i < menu.vtData().size(); ++i)
            if (menu.vtData()[i].strLabel == label) return static_cast<int>(i);
        return -1;
    }
    // The ASSERT leaves only this helper, not the calling test, so a missing row is reported and
    // the test goes on with its next line.
    void tapRow(ChartMenuPanel* menu, const QString& label) {
        const int row = rowOf(*menu, label);
        ASSERT_GE(row, 0) << label.toStdString();
        click(menu->rowWidget(row));
    }
    void tapSub(ChartMenuPanel* menu, const QString& label, int sub) {
        const int row = rowOf(*menu, label);
        ASSERT_GE(row, 0) << label.toStdString();
        // The sub-items belong to the open sub-list, so the row has to be hovered before
        // subItemWidget() can find one. `sub` counts in the order of the row's vtMenu.
        hover(menu->rowWidget(row));
        ASSERT_NE(menu->subItemWidget(sub), nullptr);
        click(menu->subItemWidget(sub));
    }
    void closeMenus() {
        // Takes down each menu panel in the window, then lets the events run, so that the next
        // openMenu() doesn't find an old panel under the same name.
        for (auto* m : engine_->window().findChildren<ChartMenuPanel*>())
            m->removeOverlay();
        run();
    }
};

TEST_F(ChartMenuTest, ARightClickOpensTheMenuAtThePointer) {
    ChartMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pKLineParse, &chart(0));
    // Both points are brought into window coordinates. The column of rows is compared rather than
    // the panel, because the panel extends beyond its rows.
    const QPoint expected = canvas()->mapTo(&engine_->window(), QPoint(300, 200));
    EXPECT_EQ(menu->column()->mapTo(&engine_->window(), QPoint(0, 0)), expected);
}

TEST_F(ChartMenuTest, AVisitorGetsNoOrderTradeLongShortOrTradePointRows) {
    const S s;
    UserData::GetInstance().setIsVisitor(true);
    ChartMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<QString> visitorRows;
    for (const auto& row : menu->vtData())
        visitorRows.push_back(row.strLabel);
    // The whole list is compared, so an extra row, a missing one or a changed order fails, not
    // just the presence of a trading row.
    const std::vector<QString> expected = {
        s.clickAddFavorites(), s.superimposVariety(), s.refresh(),       s.graphical28(),
        s.chartStyle(),        s.linkage(),           s.trackingCross(), s.autoZoomView(),
        s.customKlineColor(),  s.gotoDate(),          s.graphical29(),   s.contractInformation()};
    EXPECT_EQ(visitorRows, expected);
    closeMenus();

    UserData::GetInstance().setIsVisitor(false);
    // The test keeps its own shared pointer so that it can read `orders` after the registry has
    // been given the same object.
    auto trading = std::make_shared<TradingOn>();
    engine::PortRegistry::current().install<ChartTradeActions>(trading);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Four rows join the visitor's twelve: two at the top, checked by position, and the trade
    // light and trade point rows, checked by label because they stand further down.
    EXPECT_EQ(menu->vtData().size(), expected.size() + 4);
    EXPECT_EQ(menu->vtData()[0].strLabel, s.DemoTrade());
    EXPECT_EQ(menu->vtData()[1].strLabel, s.hideData());
    // bCheck is an optional, so this asks for a mark that is present and on; a row without a mark
    // would compare unequal.
    EXPECT_EQ(menu->vtData()[1].bCheck, std::optional<bool>(true));
    EXPECT_GE(rowOf(*menu, s.showTradeLight()), 0);
    EXPECT_GE(rowOf(*menu, s.showTradePoint()), 0);
    tapRow(menu, s.DemoTrade());
    // Comparing the whole vector proves one order for this very stock: a second call or another
    // StockInfo would fail.
    EXPECT_EQ(trading->orders, std::vector<StockInfo*>{stock_});
}

TEST_F(ChartMenuTest, HoveringARowOpensItsSubListAndAPlainRowClosesIt) {
    const S s;
    ChartMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const int overlay = rowOf(*menu, s.superimposVariety());
    hover(menu->rowWidget(overlay));
    ASSERT_NE(menu->subList(), nullptr);
    // Compares addresses: the open item is the entry inside vtData itself, not a copy of it.
    EXPECT_EQ(menu->openItem(), &menu->vtData()[static_cast<std::size_t>(overlay)]);
    // The sub-list stands beside the hovered row.
    const QPoint rowAt = menu->rowWidget(overlay)->mapTo(menu, QPoint(0, 0));
    EXPECT_EQ(menu->subList()->y(), rowAt.y() - 1);
    // 180 is the row width at scale 1 while no label is long enough to widen the rows.
    EXPECT_EQ(menu->subList()->x(), menu->column()->x() + 180);
    // This row has no sub-items, so hovering it must close the open list instead of leaving it
    // beside the wrong row.
    hover(menu->rowWidget(rowOf(*menu, s.clickAddFavorites())));
    EXPECT_EQ(menu->subList(), nullptr);
}

TEST_F(ChartMenuTest, PasteIsOfferedOnlyAfterACopyInThisWindow) {
    const S s;
    ChartMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Paste is tapped before anything has been copied, to show that the item does nothing yet.
    tapSub(menu, s.chartStyle(), 1);
    // Disabled: the menu stays and nothing changes.
    EXPECT_EQ(floating<ChartMenuPanel>("chartMenuPanel"), menu);
    // Set before copying, so that the line type found on the second chart at the end can be traced
    // to the paste.
    chart(0).setKLineType(KLineType::line);
    tapSub(menu, s.chartStyle(), 0);
    EXPECT_TRUE(CopiedChartStyle::GetInstance().bCopyChartStyle);
    run(400);

    // The second chart is loaded with an hourly period, so the 15 minutes expected after the paste
    // show that the period is carried over along with the line type.
    load(chart(1), other_, QuoteType::QuoteType_HOUR);
    auto* second = new ChartWindow(chart(1), host_);
    second->setGeometry(0, 40, 1000, 500);
    second->show();
    second->raise();
    run();
    menu = openMenu(second);
    ASSERT_NE(menu, nullptr);
    // Makes sure that the menu belongs to the second chart; pasting through one of the first chart
    // would prove nothing.
    ASSERT_EQ(menu->pKLineParse, &chart(1));
    tapSub(menu, s.chartStyle(), 1);
    EXPECT_EQ(chart(1).eKLineType, KLineType::line);
    EXPECT_EQ(chart(1).eQuoteType, QuoteType::QuoteType_15min);
    delete second;
}

TEST_F(ChartMenuTest, TheSwitchRowsFlipTheirSettings) {
    const S s;
    SettingData& settings = SettingData::GetInstance();
    ChartMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The starting state is checked first, since the tap flips the setting: only from on does it
    // lead to the off expected below.
    EXPECT_EQ(menu->vtData()[static_cast<std::size_t>(rowOf(*menu, s.trackingCross()))].bCheck,
              std::optional<bool>(true));
    tapRow(menu, s.trackingCross());
    EXPECT_FALSE(settings.showCross.get());
    run(400);
    menu = openMenu();
    tapSub(menu, s.linkage(), 2);
    EXPECT_TRUE(settings.cycleLinkage.get());
    // The linkage switches are independent: turning on the third one must not turn on this one as
    // well.
    EXPECT_FALSE(settings.windowLinkage.get());
    run(400);
    // A fresh menu is opened to see the marks follow the changed settings.
    menu = openMenu();
    const auto& linkage = menu->vtData()[static_cast<std::size_t>(rowOf(*menu, s.linkage()))];
    EXPECT_EQ(linkage.vtMenu[2].bCheck, std::optional<bool>(true));
    EXPECT_EQ(linkage.vtMenu[0].bCheck, std::optional<bool>(false));
}

TEST_F(ChartMenuTest, OverlaysStopAtTwoAndDeleteAllWorksAtAnyCount) {
    const S s;
    ChartMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapSub(menu, s.superimposVariety(), 0);
    auto* picker = floating<AddStockPanel>("addStockPanel");
    ASSERT_NE(picker, nullptr);
    picker->setSearchText("CL");
    run();
    // Brings in the first overlay the way a user does, through the search; the second is added
    // directly to the manager, as only the count matters for the limit.
    picker->pickRow(0);
    run(400);
    // The chart holds its overlay manager by a base type, and overlayCharts() is reached through
    // the concrete one.
    auto& overlays = *dynamic_cast<OverlayManager*>(chart(0).managers.overlay.get());
    ASSERT_EQ(overlays.overlayCharts().size(), 1u);
    StockInfo& third =
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("GC", "CMX", "美黄金"));
    overlays.addOverlay(&third, OverlayType::Trend);
    ASSERT_EQ(overlays.overlayCharts().size(), 2u);

    // Created just before the tap, so that the single warning counted below can only come from the
    // refused third overlay.
    Posts<std::shared_ptr<RemindData>> warnings(topics::kAddRemindInfo);
    menu = openMenu();
    tapSub(menu, s.superimposVariety(), 1);
    run(400);
    EXPECT_EQ(floating<AddStockPanel>("addStockPanel"), nullptr);
    ASSERT_EQ(warnings.values.size(), 1u);
    EXPECT_EQ(warnings.values[0]->strMsg, "叠加品种过多");
    menu = openMenu();
    // Deleting is tried at the limit, where adding has just been refused, and must empty the list
    // in one go.
    tapSub(menu, s.superimposVariety(), 2);
    EXPECT_TRUE(overlays.overlayCharts().empty());
    // Gone from the saved chart list too: neither the next start nor the next canvas brings
    // them back.
    EXPECT_TRUE(chart(0).vtStoredOverlay.empty());
    const ChartManager::Json saved = ChartManager::GetInstance().encodeChart();
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(saved.empty());
    for (const auto& entry : saved)
        EXPECT_TRUE(entry["overlay"].empty()) << entry.dump();
    // Restoring reads the stored overlays back, so anything left there would reappear on the chart
    // now.
    overlays.restoreStored();
    EXPECT_TRUE(overlays.overlayCharts().empty());
}

// Every row and every sub-list of the menu reads in the window's language in every look, the
// internal rows included, and so does the note of a copied style.
TEST_F(ChartMenuTest, TheRowsSubListsAndNotesReadInTheWindowsLanguage) {
    // Config is shared by the whole process, so the flag is set back at the end; otherwise later
    // tests would see the internal rows too.
    Config::GetInstance().mergeDownloaded({{"isInnerUse", true}});
    testing::forEachWindowLook(
        [this] { run(); },
        [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
            ChartMenuPanel* menu = openMenu();
            ASSERT_NE(menu, nullptr);
            // faults() returns a text describing what it found, so the empty string means nothing
            // was wrong and a failure prints the details.
            EXPECT_EQ(check.faults(*menu, "menu"), "");
            for (std::size_t i = 0; i < menu->vtData().size(); ++i) {
                const ChartMenuItemData& row = menu->vtData()[i];
                EXPECT_EQ(check.faults({row.strLabel}, "row"), "");
                if (row.vtMenu.empty()) continue;
                // A sub-list is on screen only while its row is hovered, so the panel is checked
                // again for each row that has one.
                hover(menu->rowWidget(static_cast<int>(i)));
                EXPECT_EQ(check.faults(*menu, row.strLabel), "");
            }
            // A new collector for each look starts from zero, which is why exactly one note is
            // expected every time.
            Posts<std::shared_ptr<RemindData>> notes(topics::kAddRemindInfo);
            // The label is fetched anew in each look: the row is found by its displayed text, and
            // that changes with the language.
            tapSub(menu, S().chartStyle(), 0);
            run();
            ASSERT_EQ(notes.values.size(), 1u);
            EXPECT_EQ(check.faults({QString::fromStdString(notes.values[0]->strMsg)}, "note"), "");
            closeMenus();
        });
    Config::GetInstance().mergeDownloaded({{"isInnerUse", false}});
}

// In every language at 100 % and 150 % each row and each sub-item is as wide as its text with
// the mark, the gap and the arrow beside it (English runs longer than 180); a sub-list stands
// clear of the rows and the rows end inside the window.
TEST_F(ChartMenuTest, EveryRowAndSubItemHoldsItsWholeTextInEveryLanguageAndScale) {
    Config::GetInstance().mergeDownloaded({{"isInnerUse", true}});
    // Signed in, with trading and internal use switched on, the menu has its extra rows too, so
    // their labels are measured as well.
    UserData::GetInstance().setIsVisitor(false);
    engine::PortRegistry::current().install<ChartTradeActions>(std::make_shared<TradingOn>());
    struct Case {
        int language;
        double scale;
    };
    const Case cases[] = {{0, 1.0}, {0, 1.5}, {1, 1.0}, {1, 1.5}, {2, 1.0}, {2, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "language " << c.language << " at " << c.scale);
        intl::applyLanguage(c.language);
        run();
        // Must exist before the menu is opened and the font is measured. It ends with each round,
        // so the next scale doesn't build on this one.
        const GlobalStartup::ScopedScale scaled(c.scale);
        ChartMenuPanel* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
        // Mark, gap and arrow with their insets; a sub-item has its mark only when it is checked.
        const double rowParts = (12 + 16 + 6 + 16 + 12) * c.scale;
        const QRect window = engine_->window().rect();
        const QRect column(menu->column()->mapTo(&engine_->window(), QPoint()),
                           menu->column()->size());
        // Widened, the rows still end inside the window (17 rows at 150 % are taller than it).
        EXPECT_LE(column.right(), window.right()) << column.width();
        for (std::size_t i = 0; i < menu->vtData().size(); ++i) {
            const ChartMenuItemData& data = menu->vtData()[i];
            const QWidget* row = menu->rowWidget(static_cast<int>(i));
            EXPECT_GE(row->width(), metrics.horizontalAdvance(data.strLabel) + rowParts)
                << data.strLabel.toStdString();
            if (data.vtMenu.empty()) continue;
            hover(menu->rowWidget(static_cast<int>(i)));
            ASSERT_NE(menu->subList(), nullptr);
            const QRect sub = menu->subList()->geometry();
            // The two frames share their one-pixel edge, no more.
            EXPECT_LE(sub.intersected(menu->column()->geometry()).width(), 2)
                << data.strLabel.toStdString();
            for (std::size_t k = 0; k < data.vtMenu.size(); ++k) {
                const Menu& item = data.vtMenu[k];
                // An item without a mark needs 12 + 8 = 20 beside its text, one with a mark 42; at
                // 150 % that is 30 and 63.
                const double parts = (12 + (item.bCheck ? 16 + 6 : 0) + 8) * c.scale;
                EXPECT_GE(menu->subItemWidget(static_cast<int>(k))->width(),
                          metrics.horizontalAdvance(item.strLabel) + parts)
                    << item.strLabel.toStdString();
            }
        }
        closeMenus();
    }
    // Language and internal-use flag outlive the test, so both are put back to what the other
    // tests expect.
    intl::applyLanguage(1);
    run();
    Config::GetInstance().mergeDownloaded({{"isInnerUse", false}});
}

TEST_F(ChartMenuTest, GoToDateOpensTheDialogForTheChart) {
    const S s;
    ChartMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapRow(menu, s.gotoDate());
    run(400);
    // The menu has to be gone, not merely covered by the dialog.
    EXPECT_EQ(floating<ChartMenuPanel>("chartMenuPanel"), nullptr);
    EXPECT_NE(floating<ChartJumpTime>("chartJumpTime"), nullptr);
}

TEST_F(ChartMenuTest, AReleaseOutsideTheRowsClosesTheMenu) {
    ChartMenuPanel* menu = openMenu(nullptr, {100, 100});
    ASSERT_NE(menu, nullptr);
    // The column's geometry is in the panel's coordinates, which is also what click() is given
    // here. The point lies on the panel but 40 pixels clear of the rows both ways.
    const QPoint outside = menu->column()->geometry().bottomRight() + QPoint(40, 40);
    click(menu, outside);
    run(400);
    EXPECT_EQ(floating<ChartMenuPanel>("chartMenuPanel"), nullptr);
}

}  // namespace
}  // namespace quillon::chart_test
