// The trading dock's host and tables in a main window: which dock shows and the height it takes
// (folded or not, at every UI scale), the column fitting of the trading table, the position
// table's rows and a row the catalogue lacks, and the account views' texts.
#include <gtest/gtest.h>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/show_case_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/tests/trading_dock/dock_test_support.h"
#include "app/PCUI/trading/dock/bottom_panel_master.h"
#include "app/PCUI/trading/dock/futu_fund_account_panel.h"
#include "app/PCUI/trading/dock/futu_position_panel.h"
#include "app/PCUI/trading/dock/futures_account_panels.h"
#include "app/PCUI/trading/dock/futures_dock.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_broker_icon.h"
#include "app/PCUI/trading/simulated/simulated_dock.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/tests/stepped_clock.h"
#include "app/UI/common/tour/show_case_widget.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

#include <nlohmann/json.hpp>

namespace quillon {
namespace {

// Opens one 1600 × 900 window per test with the catalogue marked as loaded and the futures account
// as logged in. The scope in SetUp ends with SetUp, so a test body opens its own on window()
// before it builds widgets or reaches for the singletons.
class TradingDock : public net_test::Windows {
  protected:
    void SetUp() override {
        engine::Engine& e = open("main");
        engine::Engine::Scope scope(e);
        e.window().resize(1600, 900);
        e.window().show();
        StockData::GetInstance().setLoaded(true);
        FuturesManager::GetInstance().futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    }
    // Relies on SetUp having opened the engine first; the base class keeps it in engines_.
    engine::Engine& window() { return *engines_.front(); }
    // Goes through the same topic the application listens to, so a BottomPanelMaster must exist
    // beforehand. In these tests 5 brings up the futures dock, 6 the simulated one, and 2 leaves
    // both alone.
    static void show(int tag, bool shown) {
        post(topics::kChangeBottomShow, topics::Json{{"tag", tag}, {"show", shown}});
    }
    static InvestorPosition position(const std::string& id, int hands) {
        return dock_test::longPosition(id, hands);
    }
};

// Walks one host through open, swap, fold, unfold and close at three scales. The 2 in the expected
// heights is not scaled: at 1.25 an open dock takes 262 × 1.25 + 2 = 329.5, and at 1.5 a folded
// one 44 × 1.5 + 2 = 68.
TEST_F(TradingDock, OneDockAtATimeWithTheHeightOfItsKind) {
    for (const double scale : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(scale);
        engine::Engine::Scope scope(window());
        GlobalStartup::ScopedScale scaled(scale);
        BottomPanelMaster host(&window().window());
        // The height comes from a static function rather than from this host, so zero here also
        // shows that the round before left no height behind.
        EXPECT_DOUBLE_EQ(BottomPanelMaster::getHeight(), 0);
        EXPECT_EQ(host.dock(), nullptr);
        show(5, true);
        EXPECT_DOUBLE_EQ(BottomPanelMaster::getHeight(), 262 * scale + 2);
        EXPECT_NE(dynamic_cast<FuturePanel*>(host.dock()), nullptr);
        // The simulated dock takes the futures dock's place.
        show(6, true);
        // The first entry belongs to the futures dock and the second to the simulated one; at most
        // one of them is true.
        EXPECT_EQ(BottomPanelMaster::vtIsShowPanel(), (std::array<bool, 2>{false, true}));
        EXPECT_DOUBLE_EQ(BottomPanelMaster::getHeight(), 262 * scale + 2);
        EXPECT_NE(dynamic_cast<SimulatedPage*>(host.dock()), nullptr);
        // Side-panel tags leave the docks as they are.
        show(2, true);
        EXPECT_EQ(BottomPanelMaster::vtIsShowPanel(), (std::array<bool, 2>{false, true}));
        // Folded, the futures dock is a strip.
        SettingData::GetInstance().foldFutures.value(true);
        show(5, true);
        EXPECT_DOUBLE_EQ(BottomPanelMaster::getHeight(), 44 * scale + 2);
        EXPECT_NE(dynamic_cast<FutureFoldPanel*>(host.dock()), nullptr);
        // The setting is written before the topic goes out, and the checks follow with no turn of
        // the event loop, so the host has to rebuild the dock inside post().
        SettingData::GetInstance().foldFutures.value(false);
        post(topics::kFoldFutu, false);
        EXPECT_DOUBLE_EQ(BottomPanelMaster::getHeight(), 262 * scale + 2);
        EXPECT_NE(dynamic_cast<FuturePanel*>(host.dock()), nullptr);
        // The tag is the simulated dock's although the futures dock is the one showing; the host
        // is still expected to end up with no dock and no height.
        show(6, false);
        EXPECT_DOUBLE_EQ(BottomPanelMaster::getHeight(), 0);
        EXPECT_EQ(host.dock(), nullptr);
    }
}

// The simulated dock is opened on purpose: a futures logout has to close that one too, not just
// the futures dock.
TEST_F(TradingDock, AFuturesLogoutClosesWhicheverDockIsOpen) {
    engine::Engine::Scope scope(window());
    BottomPanelMaster host(&window().window());
    show(6, true);
    int resized = 0;
    // Subscribed after show(), so a size notice from the opening isn't counted and the expected 1
    // belongs to the logout alone.
    auto heard = observe(topics::kChangeChartSize, [&] { ++resized; });
    post(topics::kFutuLogout);
    EXPECT_EQ(BottomPanelMaster::vtIsShowPanel(), (std::array<bool, 2>{false, false}));
    EXPECT_EQ(resized, 1);
}

TEST_F(TradingDock, ColumnsFitTheWidthLeftByTheFormsAndTheToolbarAtEveryScale) {
    // The window width is in real pixels, while the toolbar and the resulting width are in units
    // before scaling.
    struct Case {
        double scale;
        int windowWidth;
        double toolbar;
        double available;
    };
    // Window width / scale − 400 − 16 − toolbar − 2.
    const Case cases[] = {{1.0, 1600, 56, 1126},
                          {1.25, 2000, 56, 1126},
                          {1.5, 2400, 56, 1126},
                          {1.5, 1200, 56, 326},
                          {1.0, 1600, 0, 1182}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // For the second case 2000 / 1.25 = 1600, and 1600 − 400 − 16 − 56 − 2 = 1126. For the
        // fourth 1200 / 1.5 = 800, which leaves 326; the result may thus be far below what the
        // columns need.
        EXPECT_DOUBLE_EQ(NScrollControl::getWidth(c.windowWidth, c.scale, c.toolbar), c.available);
    }
    engine::Engine::Scope scope(window());
    GlobalStartup::ScopedScale scaled(1.25);
    window().window().resize(2000, 900);
    // The window's toolbar: 56 × 1.25 pixels.
    auto* toolbar = new LeftPanel(&window().window());
    toolbar->show();
    FutuPositionPanel table(&window().window());
    table.resize(1500, 200);
    table.show();
    table.changeContentWidthArr();
    // 17 columns of 1820 in all: 1126 leaves them at their base widths, so at 125 % the table
    // scrolls instead of drawing 2280 pixels into a 1500-pixel dock.
    EXPECT_DOUBLE_EQ(table.contentWidth(), 1820);
    // widths() holds unscaled units and the view holds pixels: 120 × 1.25 = 150.
    EXPECT_DOUBLE_EQ(table.widths()[0], 120);
    EXPECT_EQ(table.view()->columnWidth(0), 150);
    window().window().resize(3000, 900);
    // The return value tells whether the widths changed: true after the window grew, false when
    // the call is repeated below with nothing new.
    EXPECT_TRUE(table.changeContentWidthArr());
    // 3000 / 1.25 − 474 = 1926: 106 more spread over 17 columns.
    EXPECT_DOUBLE_EQ(table.contentWidth(), 1926);
    // 106 / 17 is about 6.24, so the first column grows to about 126.24. The quotient isn't exact
    // in binary, hence the tolerance.
    EXPECT_NEAR(table.widths()[0], 120 + 106.0 / 17, 1e-9);
    EXPECT_FALSE(table.changeContentWidthArr());
    // A hidden toolbar takes no room: its 56 go to the columns.
    toolbar->hide();
    EXPECT_TRUE(table.changeContentWidthArr());
    // 1926 + 56 = 1982, with the window itself unchanged.
    EXPECT_DOUBLE_EQ(table.contentWidth(), 1982);
    // Deleted by hand instead of being left to its parent window, so that it goes while the
    // engine's scope and the 1.25 scale are still in force.
    delete toolbar;
}

// Every column title reads whole in every language at 100 % and 150 %: a title longer than its
// column's width ("Profit difference") widens the column, and the table scrolls sideways.
TEST_F(TradingDock, EveryColumnTitleReadsWholeInEveryLanguageAndScale) {
    struct Case {
        std::size_t locale;
        double scale;
    };
    const Case cases[] = {{0, 1.0}, {0, 1.5}, {1, 1.0}, {1, 1.5}, {2, 1.0}, {2, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "locale " << c.locale << " at " << c.scale);
        engine::Engine::Scope scope(window());
        // Language and scale are set before the table is constructed, so the titles and the header
        // font are made under both.
        S::load(intl::supportedLocales()[c.locale]);
        GlobalStartup::ScopedScale scaled(c.scale);
        FutuPositionPanel table(&window().window());
        table.resize(static_cast<int>(1100 * c.scale), 200);
        table.show();
        table.changeContentWidthArr();
        const QHeaderView* header = table.view()->horizontalHeader();
        // Measured with the header's own font, so the needed width grows with the scale just as
        // the drawn title does.
        const QFontMetrics metrics(header->font());
        const int columns = table.view()->model()->columnCount();
        for (int column = 0; column < columns; ++column) {
            const QString title =
                table.view()->model()->headerData(column, Qt::Horizontal).toString();
            // The outer columns keep 15 off the table's edge.
            const int inset = column == 0 || column == columns - 1 ? UiScale::px(15) : 0;
            EXPECT_GE(table.view()->columnWidth(column), metrics.horizontalAdvance(title) + inset)
                << title.toStdString();
        }
    }
    // The loop ends on locale 2 and its scope is gone, so a new scope is opened to load locale 1
    // again.
    engine::Engine::Scope scope(window());
    S::load(intl::supportedLocales()[1]);
}

// Compares the drawn placeholder with the skin's source picture pixel by pixel, since a label can
// exist with the right size and still show nothing or the wrong skin's image.
TEST_F(TradingDock, AnEmptyTableShowsTheSkinsEmptyPictureAndNoOrdersUnderItsHeader) {
    engine::Engine::Scope scope(window());
    ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
    // Remembered because the loop switches skins; the index is put back at the end.
    const int skinBefore = SkinMgr::s_iSkinIndex();
    std::vector<QImage> pictures;
    for (const int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        SkinMgr::setSkinIndex(skin);
        FutuPositionPanel table(&window().window());
        table.resize(900, 260);
        table.show();
        ASSERT_TRUE(table.placeholderShown());
        auto* picture = table.findChild<QLabel*>("tradingTableEmptyPicture");
        auto* words = table.findChild<QLabel*>("tradingTableEmptyText");
        // ASSERT rather than EXPECT, because both pointers are dereferenced right after.
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text(), S().phone_order_empty_tips());
        EXPECT_EQ(picture->height(), 80);
        // Translated into the table's coordinates, so the same rectangle serves the position
        // checks and the lookups in the grabbed image. Those lookups take one image pixel per
        // widget unit.
        const QRect at(picture->mapTo(&table, QPoint(0, 0)), picture->size());
        // Under the header, centred across the table.
        EXPECT_GE(at.top(), table.view()->horizontalHeader()->height());
        EXPECT_NEAR(at.center().x(), table.width() / 2, 2);
        // The grabbed table holds the skin's picture where the placeholder lies.
        const QImage shot = table.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The source picture gets the label's size and a smooth scaling, so it can be compared at
        // the same coordinates. Small rounding differences remain, which is why a channel may be
        // off by up to 8.
        const QImage expected =
            ImageMgr::pixmap(NoDataWidget::getNullBg())
                .toImage()
                .scaled(at.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        int inked = 0;
        int matching = 0;
        // Samples one pixel in three both ways and leaves out a 2-pixel rim, where smoothing
        // affects the colours most.
        for (int y = 2; y < at.height() - 2; y += 3)
            for (int x = 2; x < at.width() - 2; x += 3) {
                const QColor want = expected.pixelColor(x, y);
                // Translucent pixels take on some of the table's ground in the grab, so their
                // colour can't be compared with the source picture.
                if (want.alpha() < 250) continue;
                ++inked;
                const QColor got = shot.pixelColor(at.left() + x, at.top() + y);
                if (std::abs(got.red() - want.red()) <= 8 &&
                    std::abs(got.green() - want.green()) <= 8 &&
                    std::abs(got.blue() - want.blue()) <= 8)
                    ++matching;
            }
        // Without this floor a picture with no opaque samples would pass the next check as 0 >= 0.
        EXPECT_GT(inked, 50);
        // Nine in ten must match, in whole numbers: with 55 opaque samples, 55 * 9 / 10 gives 49.
        EXPECT_GE(matching, inked * 9 / 10);
        pictures.push_back(shot.copy(at));
    }
    // Each skin has its own picture.
    EXPECT_NE(pictures[0], pictures[1]);
    SkinMgr::setSkinIndex(skinBefore);
}

// The table is 700 wide while the base widths of its columns add up to 1820, so the columns must
// run past its edge.
TEST_F(TradingDock, ColumnsPastTheDocksEdgeScrollWithABarTheEyeFinds) {
    engine::Engine::Scope scope(window());
    window().window().resize(1280, 720);
    FutuPositionPanel table(&window().window());
    table.resize(700, 200);
    table.show();
    table.changeContentWidthArr();
    // Lets pending layout work finish before the bar's range and visibility are read.
    engine::testing::drainEvents();
    QScrollBar* bar = table.view()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the columns fit: no case for a bar";
    ASSERT_TRUE(bar->isVisible());
    // The handle stands out from the groove in the picture.
    const QImage shot = bar->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The bar rests at its left end, so a pixel near the right end at mid-height shows the bare
    // groove.
    const QRgb groove = shot.pixel(shot.width() - 2, shot.height() / 2);
    int handle = 0;
    // Counts along a single row. The difference is signed: the handle has to be lighter than the
    // groove by more than 40 grey levels, and a darker one would not count.
    for (int x = 0; x < shot.width(); ++x)
        if (qGray(shot.pixel(x, shot.height() / 2)) - qGray(groove) > 40) ++handle;
    EXPECT_GT(handle, 20);
}

// A disabled button of a table's bar is still read as a button with a word on it, in the day
// skin as in the night's: its text stands out of its ground, and its ground out of the table's.
TEST_F(TradingDock, DisabledBarButtonsKeepTheirWordsReadableInBothSkins) {
    for (const int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        engine::Engine::Scope scope(window());
        SkinMgr::setSkinIndex(skin);
        FutuPositionPanel table(&window().window());
        table.resize(1200, 200);
        table.show();
        // The buttons are looked up by object name, so renaming one in the panel breaks this list.
        for (const char* name : {"futuClose_3", "futuClose_1", "futuStopLossButton"}) {
            auto* button = table.findChild<QPushButton*>(name);
            ASSERT_NE(button, nullptr) << name;
            ASSERT_FALSE(button->isEnabled()) << "no position is selected";
            const QImage shot = button->grab().toImage();
            // Taken in the middle of the button two pixels below its top edge, above the words, so
            // that it gives the ground and not the text.
            const QColor ground = shot.pixelColor(shot.width() / 2, 2);
            // Keeps the largest lightness difference from the ground found in the button, on Qt's
            // scale of 0 to 255. A word that faded into its ground would leave this small.
            int strongest = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    strongest = std::max(strongest, std::abs(shot.pixelColor(x, y).lightness() -
                                                             ground.lightness()));
            EXPECT_GT(strongest, 80) << name;
            // The second contrast is between the button's ground and the panel colour; without it
            // the button would look like loose text on the table.
            EXPECT_GT(std::abs(ground.lightness() - SkinMgr::Panel().lightness()), 10) << name;
        }
        SkinMgr::setSkinIndex(0);
    }
}

TEST_F(TradingDock, PositionRowsShowTheBooksTextsAndARowTheCatalogueLacksIgnoresTaps) {
    engine::Engine::Scope scope(window());
    // The catalogue takes ownership of the entry; the reference is kept so that the selection can
    // later be checked to point at this very object.
    StockInfo& rb = StockData::GetInstance().addStock(
        std::make_unique<StockInfo>("rb2409", "SHF", "螺纹钢2409"));
    FuturesPositions& book = FuturesPositions::GetInstance();
    book.addPositionData(position("rb2409", 3), false);
    // This code is deliberately not added to the catalogue.
    book.addPositionData(position("qq2409", 1), true);
    FutuPositionPanel table(&window().window());
    table.resize(1000, 200);
    table.show();
    ASSERT_EQ(table.model()->rowCount(), 2);
    EXPECT_FALSE(table.placeholderShown());
    // Reads from the model instead of the view, so the texts don't depend on which columns are
    // scrolled into sight.
    const auto text = [&](int row, int column) {
        return table.model()->data(table.model()->index(row, column), Qt::DisplayRole).toString();
    };
    // The position added last comes first. With no catalogue entry its row falls back to the bare
    // code, while the other shows the catalogue's name.
    EXPECT_EQ(text(0, 0), "qq2409");
    EXPECT_EQ(text(1, 0), "螺纹钢2409");
    // The codes' cells show the texts of their keys in the current language.
    EXPECT_EQ(text(1, 3), NScrollControl::text("long"));
    EXPECT_EQ(text(1, 15), NScrollControl::text("TThostFtdcPositionDateType_1"));
    EXPECT_EQ(text(1, 16), NScrollControl::text("TThostFtdcHedgeFlagType_1"));
    // The comparison above has the same lookup on both sides and would hold even if both gave
    // "null"; this line rules that out.
    EXPECT_NE(text(1, 16), "null");
    FuturesSelection& selection = FuturesSelection::GetInstance();
    // The unknown instrument's row does nothing when tapped.
    table.selectListSelect(0);
    EXPECT_EQ(selection.selItemData.selKind, -1);
    // For the known row the selection's key, its stock and the model's selected role must agree
    // after one tap.
    table.selectListSelect(1);
    EXPECT_TRUE(selection.isSelOrderItem("rb2409_0_1", 0));
    EXPECT_EQ(selection.getSelStockInfo(), &rb);
    EXPECT_TRUE(
        table.model()->data(table.model()->index(1, 0), NScrollControl::kSelectedRole).toBool());
    // The book empties: the rows go and the placeholder shows.
    book.clearOrder();
    // Checked with no turn of the event loop between, so the table has to follow the book within
    // clearOrder().
    EXPECT_EQ(table.model()->rowCount(), 0);
    EXPECT_TRUE(table.placeholderShown());
}

TEST_F(TradingDock, AccountViewsShowTheBooksFiguresAndTheFundsAfterTheirReply) {
    // Held in an optional so that it can be closed while the event loop runs and opened again for
    // the checks after it.
    std::optional<engine::Engine::Scope> scope(window());
    FutuFundAccountPanel funds(&window().window());
    FuturesAccountFoldPanel strip(&window().window());
    FuturesAccountPanel card(&window().window());
    EXPECT_EQ(funds.value(0)->text(), "--");
    EXPECT_EQ(strip.value(0)->text(), "--");
    TradingAccount account;
    account.PreSettlementReserve = 1000000;
    account.Available = 990000;
    account.TotalMargin = 400000;
    // Two replies in a burst: the views show the last once the loop turns.
    FuturesPositions::GetInstance().callTotalData(TradingAccount{});
    FuturesPositions::GetInstance().callTotalData(account);
    // Still the dashes: a reply doesn't update the views directly but waits for the loop, unlike
    // the position table, which follows its book at once.
    EXPECT_EQ(funds.value(0)->text(), "--");
    scope.reset();
    engine::testing::drainEvents();
    scope.emplace(window());
    EXPECT_EQ(funds.value(0)->text(), "1000000.00");
    EXPECT_EQ(funds.value(3)->text(), "990000.00");
    EXPECT_EQ(strip.value(2)->text(), "990000.00");
    // The card's figure is a sum: 990000 available + 400000 margin = 1390000. The settlement
    // reserve of 1000000 doesn't enter it.
    EXPECT_EQ(card.value(1)->text(), "1390000.00");
    // 400000 / 1390000 = 28.8 %.
    EXPECT_EQ(card.riskPercent()->text(), "29%");
    EXPECT_EQ(card.riskWord()->text(), Own().riskWordLow());
    EXPECT_EQ(FuturesAccountPanel::levelColor("2"), QColor(0xD9, 0x4C, 0x58));
    EXPECT_EQ(FuturesAccountPanel::getColors(true)[0], QColor(0x61, 0x7A, 0xF2));
    EXPECT_DOUBLE_EQ(FutuFundAccountPanel::columnWidth(1000), 354);
    // Of the 200 units by which the panel is wider here, 46 reach the column.
    EXPECT_DOUBLE_EQ(FutuFundAccountPanel::columnWidth(1200), 354 + 46);
}

TEST_F(TradingDock, BothAccountViewsShowTheBrokersIconTheCardTheSimulatedPicture) {
    engine::Engine::Scope scope(window());
    ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
    FuturesManager& m = FuturesManager::GetInstance();
    // Set before the two panels are constructed, because the first checks come without a
    // refresh().
    m.brokerID = "9999";
    FuturesAccountFoldPanel strip(&window().window());
    FuturesAccountPanel card(&window().window());
    // shown() gives the broker's id, a line break and the icon text from the cache. With the id in
    // it, a change of broker is noticed even if two brokers had the same icon text.
    const std::string brokerIcon = "9999\n" + FuturesCache::GetInstance().getBrokerIcon("9999");
    for (BrokerIconSlot* slot : {strip.brokerIcon(), card.brokerIcon()}) {
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->icon(), nullptr);
        EXPECT_EQ(slot->icon()->objectName(), "futuBrokerIcon");
        EXPECT_EQ(slot->size(), QSize(20, 20));
        EXPECT_EQ(slot->shown(), brokerIcon);
    }
    // Another login: both views follow the new broker.
    m.brokerID = "sim";
    m.isSimulated = true;
    // Changing the manager's fields sends no notice here, so both views are told to read them
    // again.
    strip.refresh();
    card.refresh();
    // The views part ways for a simulated login: the strip goes on looking up the icon by broker
    // id, while the card switches to one fixed picture.
    EXPECT_EQ(strip.brokerIcon()->shown(),
              "sim\n" + FuturesCache::GetInstance().getBrokerIcon("sim"));
    EXPECT_EQ(card.brokerIcon()->shown(), BrokerIconSlot::kSimulatedPicture);
    // The card's simulated picture is drawn: some of its pixels are inked.
    const QImage drawn = card.brokerIcon()->grab().toImage();
    // The name in shown() doesn't prove that something was painted, so nearly opaque pixels are
    // counted: more than 20 of the 400 in a 20 × 20 slot.
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y).alpha() > 200) ++inked;
    EXPECT_GT(inked, 20);
    m.isSimulated = false;
}

// Paints the gradient a second time without the pattern and counts where the real card differs
// from it.
TEST_F(TradingDock, TheCardsPatternLiesOverItsGradient) {
    engine::Engine::Scope scope(window());
    ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
    FuturesAccountPanel panel(&window().window());
    panel.resize(400, 240);
    panel.show();
    auto* card = panel.findChild<QWidget*>("futuAccountCard");
    ASSERT_NE(card, nullptr);
    const QImage shot = card->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The gradient alone, as the card lays it.
    QImage plain(card->size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents until it is filled.
    plain.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&plain);
        const auto colours = FuturesAccountPanel::getColors(false);
        QLinearGradient gradient(card->rect().topLeft(), card->rect().bottomRight());
        gradient.setColorAt(0, colours[0]);
        gradient.setColorAt(1, colours[1]);
        painter.fillRect(card->rect(), gradient);
    }
    // The strip along the right edge holds no text: only the pattern changes it.
    int patterned = 0;
    // Covers ten columns near the right edge and stays 12 pixels away from the top and bottom,
    // clear of the card's corners.
    for (int y = 12; y < card->height() - 12; ++y)
        for (int x = card->width() - 12; x < card->width() - 2; ++x) {
            const QColor got = shot.pixelColor(x, y);
            const QColor want = plain.pixelColor(x, y);
            // The three channel differences are summed: 4 + 4 + 4 = 12 still passes as plain
            // gradient, 5 + 4 + 4 = 13 counts as pattern. This absorbs rounding between the two
            // paintings.
            if (std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                    std::abs(got.blue() - want.blue()) >
                12)
                ++patterned;
        }
    EXPECT_GT(patterned, 20);
}

TEST_F(TradingDock, TheStripsBrokerAndTheCardOpenTheAccountInformationPage) {
    engine::Engine::Scope scope(window());
    // Both panels are left to the window, which deletes them as their parent.
    auto* strip = new FuturesAccountFoldPanel(&window().window());
    auto* card = new FuturesAccountPanel(&window().window());
    strip->show();
    card->setGeometry(0, 100, 400, 200);
    card->show();
    Navigator* navigator = Navigator::of(&window().window());
    ASSERT_NE(navigator, nullptr);
    QWidget* targets[] = {strip->findChild<QWidget*>("futuStripBroker"),
                          card->findChild<QWidget*>("futuAccountCard")};
    for (QWidget* target : targets) {
        ASSERT_NE(target, nullptr);
        SCOPED_TRACE(target->objectName().toStdString());
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        ASSERT_TRUE(navigator->canPop());
        // The page is popped and the loop drained before the next target, so canPop() can become
        // true again only through that target's own click.
        navigator->pop();
        engine::testing::drainEvents();
        EXPECT_FALSE(navigator->canPop());
    }
}

// The options tab's tour step: a second after the dock is built it starts once under the window's
// tour host, a tap completes it for good, and neither a rebuild nor a new dock starts it again.
TEST_F(TradingDock, TheOptionsTourStepStartsOnceAndStaysCompleted) {
    std::optional<engine::Engine::Scope> scope(window());
    UserDefault::SetStringForKey("showCase2", "");
    ShowCaseData::Init();
    // Installed before the dock is built, so that the step's delay of one second runs on this
    // clock and the test moves it by hand instead of waiting.
    testing::SteppedClock clock;
    clock.install();
    std::vector<QString> completed;
    auto* content = new QWidget;
    // The callback both notes the key for the test and records the completion in ShowCaseData,
    // which is where the stored flags checked further down come from.
    auto* host = new ShowCaseWidget(content,
                                    {.onComplete =
                                         [&](int, const QString& key) {
                                             completed.push_back(key);
                                             ShowCaseData::completeByName(key);
                                         }},
                                    &window().window());
    host->setGeometry(window().window().rect());
    auto* dock = new FuturePanel(content);
    dock->setGeometry(0, 600, 1600, 262);
    host->show();
    // Pending events are run before the step is asked for, so start-up work posted by the new
    // widgets is done by then.
    scope.reset();
    engine::testing::drainEvents();
    scope.emplace(window());
    Showcase* step = dock->optionsStep();
    ASSERT_NE(step, nullptr);
    // Over the lower (options) half of the mode strip.
    EXPECT_EQ(step->geometry(), QRect(0, 131, UiScale::px(30), 131));
    // The two steps close in on the delay: at 900 ms the tour must still wait, and at 900 + 100 =
    // 1000 ms it must run.
    clock.advance(std::chrono::milliseconds(900));
    EXPECT_FALSE(step->active());
    clock.advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(step->active());
    EXPECT_EQ(host->activeIndex(), 0);
    // A rebuild while it runs leaves the running tour as it is.
    post(topics::kSelectFutuOrderItem);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(step->active());
    ASSERT_NE(step->overlayLayer(), nullptr);
    // The tap lands in the overlay's corner, away from the highlighted area; that is enough to
    // complete the step.
    QTest::mouseClick(step->overlayLayer(), Qt::LeftButton, {}, QPoint(5, 5));
    scope.reset();
    engine::testing::drainEvents();
    scope.emplace(window());
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_FALSE(step->active());
    EXPECT_FALSE(host->activeKey().has_value());
    EXPECT_TRUE(ShowCaseData::mapStep().at(ShowCaseType::FutuOption));
    // The stored record is JSON text with one flag per step number; completing this step sets "0"
    // and leaves the other two false.
    EXPECT_EQ(UserDefault::GetStringForKey("showCase2"), R"({"0":true,"1":false,"2":false})");
    // Tries both ways of starting again, a rebuild of the old dock and a second dock under the
    // same host, and then lets twice the delay pass.
    post(topics::kSelectFutuOrderItem);
    auto* again = new FuturePanel(content);
    again->setGeometry(0, 300, 1600, 262);
    again->show();
    clock.advance(std::chrono::seconds(2));
    EXPECT_FALSE(step->active());
    EXPECT_FALSE(again->optionsStep()->active());
    EXPECT_EQ(completed.size(), 1u);
    // Removed before the clock is uninstalled and while the vector captured by its callback still
    // exists.
    delete host;
    clock.uninstall();
}

// A simulated broker's account carries the mark over the futures tab; a real one does not.
TEST_F(TradingDock, TheFuturesTabCarriesTheSimulatedBrokersMark) {
    // The pack's mark as a plain green picture, so it can be told from the tab.
    struct Mark final : ImageLoader {
        QPixmap pixmap(const std::string& name) override {
            // Other names get a null pixmap, so no other picture can add green to the count.
            if (name != "img/ic_futu_sim.png") return {};
            QPixmap p(60, 30);
            p.fill(Qt::green);
            return p;
        }
    };
    engine::Engine::Scope scope(window());
    // Installed before the dock is built, so that it can't have taken the mark from another
    // loader.
    engine::PortRegistry::current().install<ImageLoader>(std::make_shared<Mark>());
    FuturePanel dock(&window().window());
    dock.resize(1600, 262);
    // Grabbing paints the dock anew, so a change of the manager's flag shows without a topic being
    // posted.
    const auto greenIn = [&](const QRect& box) {
        const QImage image = dock.grab(box).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(Qt::green);
        return n;
    };
    const int w = UiScale::px(30);
    FuturesManager::GetInstance().isSimulated = false;
    EXPECT_EQ(greenIn(QRect(0, 0, w, 262)), 0);
    FuturesManager::GetInstance().isSimulated = true;
    // 30 wide in its proportions at the top of the futures tab only, under the strip's edge line.
    EXPECT_EQ(greenIn(QRect(0, 0, w, 131)), (w - 1) * (w / 2));
    EXPECT_EQ(greenIn(QRect(0, 131, w, 131)), 0);
    FuturesManager::GetInstance().isSimulated = false;
}

// The checks follow the posts and taps directly, so the panel has to swap its table and tabs
// within those calls. The tabs are fetched anew after a switch because the transfer form removes
// them.
TEST_F(TradingDock, TheTableHalfFollowsItsTabsTheTransferFormAndTheMode) {
    engine::Engine::Scope scope(window());
    FuturesSelection& s = FuturesSelection::GetInstance();
    FuturesContentPanel content(&window().window());
    EXPECT_NE(dynamic_cast<FutuPositionPanel*>(content.table()), nullptr);
    ASSERT_NE(content.tabs(), nullptr);
    EXPECT_EQ(content.tabs()->count(), 12);
    content.tabs()->tap(9);  // 资金 is the tenth title of the futures mode
    EXPECT_EQ(s.selectContentTag, 9);
    EXPECT_NE(dynamic_cast<FutuFundAccountPanel*>(content.table()), nullptr);
    post(topics::kSwitcFMoney, true);
    EXPECT_EQ(s.selectContentTag, FuturesContentPanel::kTransferFlow);
    EXPECT_EQ(content.tabs(), nullptr);
    post(topics::kSwitcFMoney, false);
    // Closing the transfer form returns to the tab that was open before it, so that tag has to
    // survive while the flow's own tag is in place.
    EXPECT_EQ(s.selectContentTag, 9);
    s.switchOptions(true);
    // Changing the mode goes back to the first tab, although 9 would still be within the 11 tabs
    // of the options mode.
    EXPECT_EQ(s.selectContentTag, 0);
    ASSERT_NE(content.tabs(), nullptr);
    EXPECT_EQ(content.tabs()->count(), 11);
}

}  // namespace
}  // namespace quillon
