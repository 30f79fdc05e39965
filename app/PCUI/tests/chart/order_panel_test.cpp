// The order list of a picked marker: its height in a window, its title by list and account, and
// its cards as painted.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/DataBase/kline/kline_order_feeds.h"
#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/trading/futures/futures_order_points.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/orders/kline_order_panel.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Checks the order list that a chart marker opens, first through static functions of a request and
// then as a live panel opened over the fixture's host_. A live test fills a KLineOrderPanelRequest
// with records, their count and a content height, opens the panel, and reads it back through the
// object names orderPanelTitle, orderCard and cardValue. The tests of live updates install a feed
// in the port registry before opening, change its records, post kUpdateOrder and drain events,
// because the panel rebuilds on a later turn.
class OrderPanel : public testing::ControlsTest {};

// The simulated store as the cards ask it: its orders by id.
class StoreFeed final : public KLineOrderFeed {
  public:
    bool trades(const StockInfo&) const override { return true; }
    // Returns nothing, so an open panel can learn of a change only through current and the ids it
    // already holds.
    std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo&) const override { return {}; }
    // Looks the id up at call time and returns null for one that has gone. That is how a test
    // makes an order vanish: once S2 is erased, the list drops its card and counts 1.
    KLineOrderRecordPtr current(const std::string& id) const override {
        const auto it = orders.find(id);
        return it == orders.end() ? nullptr : it->second;
    }
    // Public so that a test can swap or erase a record between two posts.
    std::map<std::string, KLineOrderRecordPtr> orders;
};

// Builds a new record on each call, so the one a panel already holds stays as it was and a new
// profit shows only if the panel asks the feed again. The id is fixed, which makes that lookup
// find the replacement.
KLineOrderRecordPtr demoOrder(const std::string& profit, bool closed) {
    auto r = std::make_shared<KLineOrderRecord>();
    r->type = KLineOrderType::Demo;
    r->id = "S1";
    r->code = "XAUUSD.FX";
    r->closed = closed;
    // Each pair is a label and its value. The second label depends on the state, expected gain
    // while open and realised gain once closed, while the cardValue labels show just the values,
    // here XAUUSD and the profit.
    r->card = {{"品种", "XAUUSD"}, {closed ? "获利" : "预计收益", profit}};
    return r;
}

TEST_F(OrderPanel, HeightFollowsTheCardsUpToTheWindowsShare) {
    struct Case {
        const char* what;
        double content;
        double window;
        bool horizonal;
        double height;
    };
    // The height is the content plus 24 for the title, capped by both 400 and a share of the
    // window. That share is 0.7 of what remains after 160, or after 50 in a horizontal cell, plus
    // 24. So 290 of cards in a 1000 window gives 314, far below both caps, while a 900 window
    // would allow 542 and the 400 cap decides.
    const std::vector<Case> cases = {
        {"an open and a closed order", 124 + 164 + 2, 1000, false, 314},
        {"fifteen orders stop at 400", 15 * 125, 900, false, 400},
        {"the window's share caps a short window", 15 * 125, 600, false, (600 - 160) * 0.7 + 24},
        {"a horizontal cell keeps more of the window", 15 * 125, 500, true, (500 - 50) * 0.7 + 24},
        {"no records: the title alone", 0, 900, false, 24},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KLineOrderPanel::panelHeight(c.content, c.window, c.horizonal), c.height)
            << c.what;
}

// The demo flag of the request picks the simula_order text. Without it, the second argument
// chooses between firm_order and sim_order, and the count comes from iNumber, not from the length
// of orderList, which is empty here.
TEST_F(OrderPanel, TheTitleNamesTheListAndTheAccount) {
    KLineOrderPanelRequest request;
    request.bDemo = true;
    request.iNumber = 2;
    EXPECT_EQ(KLineOrderPanel::title(request, false), S().messageByName("simula_order") + "(2)");
    request.bDemo = false;
    request.iNumber = 1;
    EXPECT_EQ(KLineOrderPanel::title(request, false), S().messageByName("firm_order") + "(1)");
    EXPECT_EQ(KLineOrderPanel::title(request, true), S().messageByName("sim_order") + "(1)");
}

TEST_F(OrderPanel, FuturesCardsShowTheirRows) {
    KLineOrderPanelRequest request;
    request.bDemo = false;
    request.drawingType = KLineOrderType::Futu;
    request.iNumber = 2;
    for (const char* id : {"O1", "O2"}) {
        FOrderPointData point;
        point.key = id;
        point.data.InstrumentID = "rb2409";
        // O1 gets direction 0 and O2 direction 1, so the two cards must show different kinds and
        // each kind is expected exactly once below.
        point.data.Direction = id[1] == '1' ? '0' : '1';
        point.data.TradeVolume = 3;
        point.data.TradeAmount = 108000;
        point.data.InsertTime = 1'718'000'000;
        point.data.TradeTime = 1'718'000'002;
        request.orderList.push_back(point.toRecord());
        // The caller supplies the content height: each card adds its own height and 1 for the gap,
        // the same sum as the 124 + 164 + 2 of the height cases.
        request.fContentHeight += cardHeight(*request.orderList.back()) + 1;
    }
    SkinMgr::setSkinIndex(1);
    request.posX = 300;
    request.posY = 500;
    KLineOrderPanel* panel = KLineOrderPanel::open(request, host_);
    ASSERT_NE(panel, nullptr);
    wait(600);
    std::vector<std::string> values;
    for (const QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("cardValue")))
        values.push_back(label->text().toStdString());
    // Six values for each of the two cards. Stopping here on a wrong count keeps the searches
    // below from passing on a partly built list.
    ASSERT_EQ(values.size(), 12u);
    // The kinds read in the window's language, like the labels.
    for (const char* kind : {"bType_1_1", "bType_2_1"})
        EXPECT_EQ(std::count(values.begin(), values.end(), S().messageByName(kind).toStdString()),
                  1)
            << kind;
    EXPECT_EQ(std::count(values.begin(), values.end(), "108000.0"), 2);
    // 1718000000 is 06:13:20 UTC, so the card shows the time at UTC+8. The trade time is two
    // seconds later and would read 14:13:22, so a match means the insert time is shown.
    EXPECT_EQ(std::count(values.begin(), values.end(), "2024-06-10 14:13:20"), 2);
    // QImage and QPixmap saving does not create directories, so the gallery path has to exist
    // before the grab is written.
    QDir().mkpath(QUILLON_GALLERY_DIR);
    engine_->window().grab().save(QStringLiteral(QUILLON_GALLERY_DIR "/order_panel.png"));
    panel->removeOverlay();
}

// The cards sit on the panel's own ground in both skins, so that their values, in the skin's
// text colour, can be read.
TEST_F(OrderPanel, TheCardsShowThePanelsGroundInEitherSkin) {
    for (const int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        SkinMgr::setSkinIndex(skin);
        FOrderPointData point;
        point.key = "O1";
        point.data.InstrumentID = "rb2409";
        point.data.Direction = '0';
        point.data.TradeVolume = 1;
        point.data.TradeAmount = 35890;
        KLineOrderPanelRequest request;
        request.drawingType = KLineOrderType::Futu;
        request.iNumber = 1;
        request.orderList.push_back(point.toRecord());
        request.fContentHeight = cardHeight(*request.orderList.back()) + 1;
        request.posX = 300;
        request.posY = 500;
        KLineOrderPanel* panel = KLineOrderPanel::open(request, host_);
        ASSERT_NE(panel, nullptr);
        wait(600);
        const QWidget* card = panel->findChild<QWidget*>(QStringLiteral("orderCard"));
        // The card must exist before its width and position are used to choose the pixel.
        ASSERT_NE(card, nullptr);
        // A point of the card between its label and its value column.
        const QPoint at = card->mapTo(&engine_->window(), QPoint(card->width() / 2, 4));
        // The whole window is grabbed, not the card alone, so the colour includes whatever is
        // painted behind a card without a ground of its own. The tolerance of 2 per channel below
        // absorbs rounding in the blend.
        const QColor ground = engine_->window().grab().toImage().pixelColor(at);
        const QColor panelColour = SkinMgr::Panel();
        EXPECT_LE(std::abs(ground.red() - panelColour.red()), 2) << ground.name().toStdString();
        EXPECT_LE(std::abs(ground.green() - panelColour.green()), 2);
        EXPECT_LE(std::abs(ground.blue() - panelColour.blue()), 2);
        // A QPointer turns null when its object is destroyed, so the check after the wait can tell
        // whether the panel is really gone without touching the raw pointer.
        const QPointer<KLineOrderPanel> alive = panel;
        panel->removeOverlay();
        wait(400);
        EXPECT_TRUE(alive.isNull()) << "the next skin's grab sees its own panel alone";
    }
}

TEST_F(OrderPanel, AnOpenOrdersCardFollowsItsStoreUntilItCloses) {
    auto feeds = std::make_shared<KLineOrderFeeds>();
    auto store = std::make_shared<StoreFeed>();
    feeds->setFeed(KLineOrderType::Demo, store);
    // Installed before the panel opens, since the panel finds the store for a Demo record through
    // this registry.
    engine::PortRegistry::current().install<KLineOrderFeeds>(feeds);
    store->orders["S1"] = demoOrder("0", false);
    KLineOrderPanelRequest request;
    request.iNumber = 1;
    request.orderList = {store->orders["S1"]};
    request.fContentHeight = 125;
    KLineOrderPanel* panel = KLineOrderPanel::open(request, host_);
    ASSERT_NE(panel, nullptr);
    // Searches the labels anew on each call, because a rebuild may replace them and pointers kept
    // from an earlier call could dangle.
    const auto values = [&] {
        std::vector<std::string> shown;
        for (const QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("cardValue")))
            shown.push_back(label->text().toStdString());
        return shown;
    };
    EXPECT_EQ(values(), (std::vector<std::string>{"XAUUSD", "0"}));
    // A quote moved the profit: the store announces its lists.
    store->orders["S1"] = demoOrder("+12.5", false);
    post(topics::kUpdateOrder, 2);
    engine::testing::drainEvents();
    EXPECT_EQ(values(), (std::vector<std::string>{"XAUUSD", "+12.5"}));
    // Closed: the card is the closed order's.
    store->orders["S1"] = demoOrder("+13", true);
    post(topics::kUpdateOrder, 0);
    engine::testing::drainEvents();
    EXPECT_EQ(values(), (std::vector<std::string>{"XAUUSD", "+13"}));
    // The request kept by the panel must hold the new record too, not just the labels, or a later
    // use of the list would still treat the order as open.
    EXPECT_EQ(panel->request().orderList.front()->closed, true);
    panel->removeOverlay();
}

// An open list follows its store once per turn: its title counts the orders left, its height
// fits their cards, and a list left with none closes.
TEST_F(OrderPanel, AnOpenListRecountsAndRefitsOncePerTurn) {
    auto feeds = std::make_shared<KLineOrderFeeds>();
    auto store = std::make_shared<StoreFeed>();
    feeds->setFeed(KLineOrderType::Demo, store);
    engine::PortRegistry::current().install<KLineOrderFeeds>(feeds);
    // Copies a demo order and changes its id, so that two records can live in the store side by
    // side. The copy is needed because demoOrder returns the same id each time.
    const auto order = [](const char* id, bool closed) {
        auto r = std::make_shared<KLineOrderRecord>(*demoOrder("0", closed));
        r->id = id;
        return KLineOrderRecordPtr(std::move(r));
    };
    store->orders["S1"] = order("S1", false);
    store->orders["S2"] = order("S2", false);
    KLineOrderPanelRequest request;
    request.bDemo = true;
    request.iNumber = 2;
    request.orderList = {store->orders["S1"], store->orders["S2"]};
    request.fContentHeight = orderListHeight(request.orderList);
    KLineOrderPanel* panel = KLineOrderPanel::open(request, host_);
    ASSERT_NE(panel, nullptr);
    QPointer<KLineOrderPanel> alive = panel;
    const auto heading = [&] {
        return panel->findChild<QLabel*>(QStringLiteral("orderPanelTitle"))->text();
    };
    const auto cards = [&] { return panel->findChildren<QWidget*>("orderCard").size(); };
    EXPECT_EQ(heading(), S().messageByName("simula_order") + "(2)");
    // An open card takes 124 and its gap 1, so two orders need 250 and the title comes on top.
    // With a closed card the figure below is 165, from 164 and 1.
    EXPECT_DOUBLE_EQ(panel->height(), 2 * 125 + KLineOrderPanel::kTitle);

    // One order went from the store, and a quote posted both lists: one rebuild, in the turn.
    store->orders.erase("S2");
    post(topics::kUpdateOrder, 0);
    post(topics::kUpdateOrder, 2);
    // The old title right after both posts shows that posting only schedules the rebuild.
    EXPECT_EQ(heading(), S().messageByName("simula_order") + "(2)") << "not before the turn";
    engine::testing::drainEvents();
    EXPECT_EQ(heading(), S().messageByName("simula_order") + "(1)");
    EXPECT_DOUBLE_EQ(panel->height(), 125 + KLineOrderPanel::kTitle);
    EXPECT_EQ(cards(), 1);

    // The open order closed: its taller card gets the room.
    store->orders["S1"] = order("S1", true);
    post(topics::kUpdateOrder, 2);
    engine::testing::drainEvents();
    EXPECT_DOUBLE_EQ(panel->height(), 165 + KLineOrderPanel::kTitle);

    // None left: the list closes.
    store->orders.clear();
    post(topics::kUpdateOrder, 2);
    engine::testing::drainEvents();
    wait(600);
    // Either outcome counts as closed: the panel is already destroyed, which leaves alive null, or
    // it still exists but no longer floats. The null test must come first.
    EXPECT_TRUE(!alive || !alive->isFloating());
    if (alive) alive->removeOverlay();
}

// An open list goes when the account of its cards ends, and stays through another's end.
TEST_F(OrderPanel, AnOpenListClosesWhenItsAccountEnds) {
    struct Case {
        const char* what;
        KLineOrderType type;
        topics::AccountEnd other;
        topics::AccountEnd own;
    };
    // Each case pairs an end that must leave the list open with the one that must close it. A bank
    // list answers to the end of the User account, not to that of Futures.
    const Case cases[] = {
        {"futures", KLineOrderType::Futu, topics::AccountEnd::Simulated,
         topics::AccountEnd::Futures},
        {"bank", KLineOrderType::Icbc, topics::AccountEnd::Futures, topics::AccountEnd::User},
        {"simulated", KLineOrderType::Demo, topics::AccountEnd::Futures,
         topics::AccountEnd::Simulated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = std::make_shared<KLineOrderRecord>();
        record->type = c.type;
        record->id = "O1";
        record->card = {{"品种", "rb2409"}};
        KLineOrderPanelRequest request;
        request.bDemo = c.type == KLineOrderType::Demo;
        request.drawingType = c.type;
        request.iNumber = 1;
        request.orderList = {record};
        request.fContentHeight = cardHeight(*record) + 1;
        // Held in a QPointer so that the panel's own destruction can be observed as null after the
        // account ends.
        QPointer<KLineOrderPanel> panel = KLineOrderPanel::open(request, host_);
        ASSERT_NE(panel, nullptr);
        post(topics::kAccountEnded, c.other);
        engine::testing::drainEvents();
        // Checked again before isFloating is called, since a panel that wrongly closed on the
        // other account's end would be null here.
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isFloating());
        post(topics::kAccountEnded, c.own);
        wait(600);
        EXPECT_EQ(panel, nullptr);
        if (panel) panel->removeOverlay();
    }
}

}  // namespace
}  // namespace quillon
