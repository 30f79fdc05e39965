// The chart's order markers: the bar a time falls on, the grouping of a bar's markers over the
// drawn bars only, their hit zones, the list a picked marker opens, and the three shapes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline_order_feeds.h"
#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/UI/ChartWindow/orders/kline_order_manager.h"
#include "app/UI/ChartWindow/tests/painter/painter_fixture.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// 28,333,333 × 60. Bar i of the test charts starts at kStart + i * 60, so an order up to 59 s
// later still belongs to bar i.
constexpr std::int64_t kStart = 1'699'999'980;  // a whole minute

// Stands in for an order store with a plain list that the tests change at will. It ignores the
// instrument it is asked about, and current() returns null for an id that is no longer in the
// list.
class FixedFeed final : public KLineOrderFeed {
  public:
    bool trades(const StockInfo&) const override { return true; }
    std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo&) const override {
        return records;
    }
    KLineOrderRecordPtr current(const std::string& id) const override {
        for (const KLineOrderRecordPtr& r : records)
            if (r->id == id) return r;
        return nullptr;
    }
    std::vector<KLineOrderRecordPtr> records;
};

class OrderMarkers : public painter_test::PainterTest {
  protected:
    void SetUp() override {
        PainterTest::SetUp();
        // Markers are ignored while this setting is off, so the fixture turns it on.
        SettingData::GetInstance().showTradePoint.setValue(true);
        feeds_ = std::make_shared<KLineOrderFeeds>();
        feed_ = std::make_shared<FixedFeed>();
        // Only these two kinds have a feed; a record of another kind is handed in through feed_.
        feeds_->setFeed(KLineOrderType::Futu, feed_);
        feeds_->setFeed(KLineOrderType::Demo, demoFeed_);
        engine::PortRegistry::current().install<KLineOrderFeeds>(feeds_);
        panels_ = observe(topics::kShowOrderPointPanel,
                          [this](const KLineOrderPanelRequest& r) { requests_.push_back(r); });
    }
    void TearDown() override {
        // The callback writes into this fixture, so its subscription ends before the base fixture
        // is taken down.
        panels_ = {};
        PainterTest::TearDown();
    }

    // Builds a record for the fixture's own instrument. Simulated orders name it by strCodeMarket
    // and the other kinds by strCode; a marker whose code does not match the chart is not added.
    KLineOrderRecordPtr record(KLineOrderType type, std::string id, std::int64_t time, bool buy,
                               bool closed = false) const {
        auto r = std::make_shared<KLineOrderRecord>();
        r->type = type;
        r->id = std::move(id);
        r->code = type == KLineOrderType::Demo ? stock_->strCodeMarket : stock_->strCode;
        r->time = time;
        r->buy = buy;
        r->closed = closed;
        return r;
    }
    // 60 one-minute bars, all drawn, and the manager loaded from the feed.
    KLineOrderManager& markers(std::vector<KLineOrderRecordPtr> records, int bars = 60) {
        demoFeed_->records.clear();
        feed_->records.clear();
        for (KLineOrderRecordPtr& r : records)
            (r->type == KLineOrderType::Demo ? demoFeed_ : feed_)->records.push_back(std::move(r));
        open(painter_test::wavyBars(bars, kStart, 60));
        place(8, 10);
        installOrderManager(chart());
        chart().managers.orders->refresDrawOrder();
        return manager();
    }
    KLineOrderManager& manager() {
        // An unchecked cast: valid only after installOrderManager() has put the manager into the
        // chart.
        return static_cast<KLineOrderManager&>(*chart().managers.orders);
    }
    // Painting does more than give an image: it sets the circle centres and square rectangles that
    // taps and hovers are tested against. Tests that aim at a marker therefore paint first.
    QImage paintMarkers() {
        QImage image(size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(SkinMgr::Panel());
        QPainter p(&image);
        manager().paint(p, size());
        return image;
    }

    std::shared_ptr<KLineOrderFeeds> feeds_;
    std::shared_ptr<FixedFeed> feed_;
    // The simulated store: what it holds now, not what the markers were made from.
    std::shared_ptr<FixedFeed> demoFeed_ = std::make_shared<FixedFeed>();
    engine::Subscription panels_;
    std::vector<KLineOrderPanelRequest> requests_;
};

// Midnight at UTC+8 is 16:00 UTC, which decides the day bars: 15:30 UTC belongs to the bar begun
// at 16:00 UTC the day before, and 16:30 UTC to the one begun half an hour earlier. The shift is a
// whole number of hours, so quarter and hour bars start at the same instants as in UTC. With a
// period of 0, second 125 falls back to 120.
TEST(OrderBarTime, BarsCountFromMidnightAtUtcPlus8) {
    const std::int64_t day = 1'718'064'000;  // 2024-06-11 00:00 UTC
    struct Case {
        const char* what;
        std::int64_t time;
        int minutes;
        std::int64_t bar;
    };
    const std::vector<Case> cases = {
        {"23:30 at UTC+8 stays on its day", day + 15 * 3600 + 1800, 1440, day - 8 * 3600},
        {"00:30 at UTC+8 is the next day", day + 16 * 3600 + 1800, 1440, day + 16 * 3600},
        {"09:14:59 is on the 09:00 quarter", day + 3600 + 14 * 60 + 59, 15, day + 3600},
        {"09:15:00 opens the next quarter", day + 3600 + 15 * 60, 15, day + 3600 + 900},
        {"an hour bar at 17:30 UTC is 17:00 UTC", day + 17 * 3600 + 1800, 60, day + 17 * 3600},
        {"a period of 0 counts as one minute", day + 125, 0, day + 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orderBarTime(c.time, c.minutes), c.bar) << c.what;
}

TEST_F(OrderMarkers, GroupsGiveOneHeadPerBarWithItsCounts) {
    using T = KLineOrderType;
    // What the head of one bar's group must show: the start of its bar, the number of simulated
    // and of real orders, and the kind and side of the real ones.
    struct Head {
        std::int64_t bar;
        int demo;
        int firm;
        std::optional<T> firmType;
        bool firmBuy;
    };
    struct Case {
        const char* what;
        std::vector<KLineOrderRecordPtr> records;
        std::vector<Head> heads;
    };
    const std::int64_t b3 = kStart + 3 * 60;
    const std::int64_t b4 = kStart + 4 * 60;
    const std::vector<Case> cases = {
        {"simulated and futures in one bar",
         {record(T::Futu, "F1", b3 + 20, false), record(T::Demo, "D1", b3 + 5, true)},
         {{b3, 1, 1, T::Futu, false}}},
        {"two simulated in a bar and one in the next",
         {record(T::Demo, "D1", b3, true), record(T::Demo, "D2", b3 + 59, false),
          record(T::Demo, "D3", b4, true)},
         {{b3, 2, 0, std::nullopt, true}, {b4, 1, 0, std::nullopt, true}}},
        {"a futures sell alone",
         {record(T::Futu, "F1", b4 + 1, false)},
         {{b4, 0, 1, std::nullopt, false}}},
        {"the same record twice is one marker",
         {record(T::Futu, "F1", b4, true), record(T::Futu, "F1", b4, true)},
         {{b4, 0, 1, std::nullopt, true}}},
    };
    for (const Case& c : cases) {
        KLineOrderManager& m = markers(c.records);
        const auto& shown = m.showPoints();
        ASSERT_EQ(shown.size(), c.heads.size()) << c.what;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->iOrderTimeValue, c.heads[i].bar) << c.what;
            EXPECT_EQ(shown[i]->iDemoNumber, c.heads[i].demo) << c.what;
            EXPECT_EQ(shown[i]->iFirmNumber, c.heads[i].firm) << c.what;
            // The kind is compared only where a simulated order is in the group, so the nullopt of
            // the futures-only rows is not checked.
            if (shown[i]->bDemo) {
                EXPECT_EQ(shown[i]->firmType, c.heads[i].firmType) << c.what;
            }
            EXPECT_EQ(shown[i]->bFirmBuy, c.heads[i].firmBuy) << c.what;
        }
    }
}

TEST_F(OrderMarkers, OnlyTheDrawnBarsAreGroupedAndAScrollBringsTheOthers) {
    using T = KLineOrderType;
    std::vector<KLineOrderRecordPtr> records;
    // One order on every tenth of the 200 bars, 20 in all, with buys and sells in turn.
    for (int i = 0; i < 200; i += 10)
        records.push_back(record(T::Futu, "F" + std::to_string(i), kStart + i * 60, i % 20 == 0));
    KLineOrderManager& m = markers(records, 200);
    place(8, 10);  // bars 0 to about 60 on screen
    // Placing the chart moves only the bars; the groups follow when updatePosition() runs.
    m.updatePosition();
    const std::size_t before = m.showPoints().size();
    EXPECT_GT(before, 0u);
    EXPECT_LT(before, records.size());
    for (const KLineOrderPointBase* p : m.showPoints())
        EXPECT_LE(p->iOrderTimeValue, chart().vtKLineNode[chart().vtDrawNode.back()].iTime);
    // Kept as a time and not as a pointer, because the next updatePosition() fills the shown
    // points anew.
    const std::int64_t firstShown = m.showPoints().front()->iOrderTimeValue;
    place(8, -1200);  // scrolled to the newer bars
    m.updatePosition();
    ASSERT_FALSE(m.showPoints().empty());
    EXPECT_GT(m.showPoints().front()->iOrderTimeValue, firstShown);
    // Markers placed on their bars' highs.
    for (const KLineOrderPointBase* p : m.showPoints())
        EXPECT_DOUBLE_EQ(p->fPrice, chart().getKLineNodeHigh(p->iOrderTimeValue));
}

// One bar holds a simulated and a futures order, the other a futures order alone, so both layouts
// are covered. A lone circle is centred 21 px above its anchor; in a mixed group the square takes
// that place and the circle moves up to 36 px.
TEST_F(OrderMarkers, TheCircleIsHitFirstAndTheSquareAroundIt) {
    using T = KLineOrderType;
    const std::int64_t b3 = kStart + 3 * 60;
    const std::int64_t b9 = kStart + 9 * 60;
    KLineOrderManager& m =
        markers({record(T::Demo, "D1", b3, true), record(T::Futu, "F1", b3, false),
                 record(T::Futu, "F2", b9, true, false)});
    paintMarkers();
    ASSERT_EQ(m.showPoints().size(), 2u);
    const KLineOrderPointBase& mixed = *m.showPoints()[0];
    const KLineOrderPointBase& firm = *m.showPoints()[1];
    // The hit zones are optional and set by painting, so they are checked before the table
    // dereferences them.
    ASSERT_TRUE(mixed.firmCenter && mixed.demoRect && firm.firmCenter);
    EXPECT_DOUBLE_EQ(firm.firmCenter->y(), firm.pos().y() - 21);
    EXPECT_DOUBLE_EQ(mixed.firmCenter->y(), mixed.pos().y() - 36);
    struct Case {
        const char* what;
        QPointF at;
        std::optional<KLineOrderType> opens;
        bool demo;
    };
    const QPointF square = mixed.demoRect->center();
    // The limits are part of the contract: a lone circle answers at 14 px from its centre and no
    // longer at 15, whereas the square still answers 30 px to the side.
    const std::vector<Case> cases = {
        {"the circle of a mixed group opens the futures list", *mixed.firmCenter, T::Futu, false},
        {"30 right of the square opens the simulated list", square + QPointF(30, 0), T::Demo, true},
        {"14 from a lone circle hits", *firm.firmCenter + QPointF(14, 0), T::Futu, false},
        {"15 from a lone circle misses", *firm.firmCenter + QPointF(15, 0), std::nullopt, false},
    };
    std::function<void()> close;
    for (const Case& c : cases) {
        requests_.clear();
        // The first point is matched against the markers; the second says where the list opens,
        // which is why posX is 300 in the requests.
        m.onTapUp(c.at, QPointF(300, 300));
        if (!c.opens) {
            EXPECT_TRUE(requests_.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(requests_.size(), 1u) << c.what;
        EXPECT_EQ(requests_[0].drawingType, *c.opens) << c.what;
        EXPECT_EQ(requests_[0].bDemo, c.demo) << c.what;
        ASSERT_EQ(requests_[0].orderList.size(), 1u) << c.what;
        // One open simulated order needs a height of 125 and one futures order 145.
        EXPECT_EQ(requests_[0].fContentHeight, c.demo ? 125 : 145) << c.what;
        EXPECT_EQ(requests_[0].posX, 300) << c.what;
        // Holds the callback of the last list that opened; the final case misses and leaves it
        // unchanged.
        close = requests_[0].onClosed;
    }
    // Closing the list clears the selection.
    ASSERT_TRUE(close);
    close();
    for (const auto& p : m.allPoints())
        EXPECT_FALSE(p->bSelected);
    // Moved and not painted since: the old place holds nothing.
    const QPointF old = *firm.firmCenter;
    place(8, 40);
    m.updatePosition();
    requests_.clear();
    m.onTapUp(old, QPointF(1, 1));
    EXPECT_TRUE(requests_.empty());
}

// onMouseMove returns whether the pointer is on a marker, but asks for the list only on entering
// it. The second move stays on the circle and asks for nothing, the third leaves, and the fourth
// enters again, which makes two requests for three hits.
TEST_F(OrderMarkers, HoveringOpensTheListOncePerStay) {
    KLineOrderManager& m = markers({record(KLineOrderType::Futu, "F1", kStart + 300, true)});
    paintMarkers();
    const QPointF circle = *m.showPoints()[0]->firmCenter;
    EXPECT_TRUE(m.onMouseMove(circle, circle));
    EXPECT_TRUE(m.onMouseMove(circle + QPointF(1, 1), circle));
    EXPECT_FALSE(m.onMouseMove(circle + QPointF(60, 60), circle));
    EXPECT_TRUE(m.onMouseMove(circle, circle));
    EXPECT_EQ(requests_.size(), 2u);
}

// Follows one store through its notices: adding, repeating, deleting, and adding while the markers
// are switched off. The repaint counter goes up once per notice that changed something, not once
// per record.
TEST_F(OrderMarkers, NoticesAddAndDeleteAndAreIgnoredWhileHidden) {
    using T = KLineOrderType;
    KLineOrderManager& m = markers({});
    KLineOrderUpdate add;
    add.tag = T::Demo;
    add.data = {record(T::Demo, "D1", kStart + 120, true),
                record(T::Demo, "D2", kStart + 180, true)};
    // A copy of a normal record with another instrument's code; it must be dropped, so three
    // records leave two markers.
    auto other = std::make_shared<KLineOrderRecord>(*record(T::Demo, "X", kStart, true));
    other->code = "OTHER.US";
    add.data.push_back(other);
    const int repaints = chart().iRepaintCount;
    post(topics::kUpdateKlineOrder, add);
    EXPECT_EQ(m.allPoints().size(), 2u);
    // An open chart redraws for a change, not for a notice that changed nothing.
    EXPECT_EQ(chart().iRepaintCount, repaints + 1);
    post(topics::kUpdateKlineOrder, add);
    EXPECT_EQ(chart().iRepaintCount, repaints + 1);
    KLineOrderUpdate del;
    del.tag = T::Demo;
    del.isDel = true;
    // A deletion carries only the kind and the id; no record is attached.
    del.id = "D1";
    post(topics::kUpdateKlineOrder, del);
    ASSERT_EQ(m.allPoints().size(), 1u);
    EXPECT_EQ(m.allPoints()[0]->record().id, "D2");
    EXPECT_EQ(chart().iRepaintCount, repaints + 2);
    SettingData::GetInstance().showTradePoint.setValue(false);
    add.data = {record(T::Demo, "D3", kStart + 240, true)};
    post(topics::kUpdateKlineOrder, add);
    // The notice for D3 arrives while the setting is off and is ignored, so D2 stays the only
    // marker.
    EXPECT_EQ(m.allPoints().size(), 1u);
    requests_.clear();
    m.onTapUp(QPointF(0, 0), QPointF(0, 0));
    EXPECT_TRUE(m.isHidePoint());
}

TEST_F(OrderMarkers, ABatchAddsEachKindAndIdOnce) {
    using T = KLineOrderType;
    KLineOrderManager& m = markers({record(T::Demo, "D1", kStart + 120, true)});
    KLineOrderUpdate add;
    add.tag = T::Demo;
    // D1 exists already and D2 comes twice, so only one simulated marker is new. The futures D1 is
    // kept beside the simulated one because kind and id together form the key, and its own kind
    // counts, not the tag of the notice.
    add.data = {
        record(T::Demo, "D1", kStart + 120, true), record(T::Demo, "D2", kStart + 180, true),
        record(T::Demo, "D2", kStart + 180, true), record(T::Futu, "D1", kStart + 180, false)};
    post(topics::kUpdateKlineOrder, add);
    std::vector<std::pair<T, std::string>> keys;
    for (const auto& point : m.allPoints())
        keys.emplace_back(point->pointType, point->record().id);
    // The order of the markers is not under test; sorting by kind and id makes the lists
    // comparable.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::pair<T, std::string>>{
                        {T::Demo, "D1"}, {T::Demo, "D2"}, {T::Futu, "D1"}}));
}

// Deletes the marker that is painted, shown and under the pointer at that moment. Whatever refers
// to it has to go with it, because the later calls would otherwise reach a marker that no longer
// exists.
TEST_F(OrderMarkers, DeletingTheOnlyMarkerLeavesNothingToPaintOrHit) {
    using T = KLineOrderType;
    KLineOrderManager& m = markers({});
    KLineOrderUpdate add;
    add.tag = T::Demo;
    add.data = {record(T::Demo, "D1", kStart + 120, true)};
    post(topics::kUpdateKlineOrder, add);
    paintMarkers();
    ASSERT_EQ(m.showPoints().size(), 1u);
    // Copied out, since the marker that holds the rectangle is about to be deleted.
    const QPointF square = m.showPoints()[0]->demoRect->center();
    // Puts the pointer on the marker first, so that the deletion also meets a hovered one.
    EXPECT_TRUE(m.onMouseMove(square, square));
    KLineOrderUpdate del;
    del.tag = T::Demo;
    del.isDel = true;
    del.id = "D1";
    post(topics::kUpdateKlineOrder, del);
    EXPECT_TRUE(m.allPoints().empty());
    EXPECT_TRUE(m.showPoints().empty());
    // Placing, painting and the pointer touch no marker.
    m.updatePosition();
    paintMarkers();
    requests_.clear();
    m.onTapUp(square, square);
    EXPECT_FALSE(m.onMouseMove(square, square));
    EXPECT_TRUE(requests_.empty());
}

TEST_F(OrderMarkers, TheListShowsEachOrderAsItsStoreHoldsItNow) {
    using T = KLineOrderType;
    const std::int64_t bar = kStart + 300;
    KLineOrderManager& m = markers({});
    // Marked while open; the store has since closed one order and let the other go.
    KLineOrderUpdate add;
    add.tag = T::Demo;
    add.data = {record(T::Demo, "D1", bar, true), record(T::Demo, "D2", bar + 1, false)};
    post(topics::kUpdateKlineOrder, add);
    // The markers came from the notice, and only now does the store get its contents: D1 closed
    // and D2 gone. The list must show this state and not the records in the markers.
    demoFeed_->records = {record(T::Demo, "D1", bar, true, true)};
    paintMarkers();
    ASSERT_EQ(m.showPoints().size(), 1u);
    const QPointF square = m.showPoints()[0]->demoRect->center();
    m.onTapUp(square, square);
    ASSERT_EQ(requests_.size(), 1u);
    ASSERT_EQ(requests_[0].orderList.size(), 1u);
    EXPECT_TRUE(requests_[0].orderList[0]->closed);
    // Counts the orders that are listed, not the two markers in the group.
    EXPECT_EQ(requests_[0].iNumber, 1);
    // A closed simulated order takes 165 against 125 for an open one, so the height also depends
    // on the store's current state.
    EXPECT_EQ(requests_[0].fContentHeight, 165) << "the closed card";
    EXPECT_EQ(m.getShowOrderPanelHeightByTime(bar, true), 165);
    // With every order gone from the store the tap opens nothing.
    demoFeed_->records.clear();
    requests_.clear();
    m.onTapUp(square, square);
    EXPECT_TRUE(requests_.empty());
}

// Ending the futures or the simulated account removes the markers of that kind only, and ending
// the user removes them all. D1 and F1 share a bar, so when one goes the other has to become the
// head of the group.
TEST_F(OrderMarkers, AnEndedAccountTakesItsMarkers) {
    using T = KLineOrderType;
    using End = topics::AccountEnd;
    struct Case {
        End end;
        std::vector<T> left;
    };
    const std::vector<Case> cases = {
        {End::Futures, {T::Demo, T::Icbc}},
        {End::Simulated, {T::Icbc, T::Futu}},
        {End::User, {}},
    };
    for (const Case& c : cases) {
        KLineOrderManager& m = markers({record(T::Demo, "D1", kStart + 120, true),
                                        record(T::Futu, "F1", kStart + 120, false),
                                        record(T::Icbc, "I1", kStart + 600, true)});
        paintMarkers();
        ASSERT_EQ(m.allPoints().size(), 3u);
        post(topics::kAccountEnded, c.end);
        std::vector<T> left;
        for (const auto& p : m.allPoints())
            left.push_back(p->pointType);
        // Sorted by kind, so the expected lists are written in the order Demo, Icbc, Futu.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << static_cast<int>(c.end);
        // The shown heads are markers that are still there.
        for (const KLineOrderPointBase* head : m.showPoints())
            EXPECT_TRUE(std::any_of(m.allPoints().begin(), m.allPoints().end(),
                                    [&](const auto& p) { return p.get() == head; }));
        paintMarkers();
    }
}

TEST_F(OrderMarkers, WeeklyAndTimeSharePeriodsShowNone) {
    for (QuoteType period : {QuoteType::QuoteType_WEEKLY, QuoteType::QuoteType_timeShar1min,
                             QuoteType::QuoteType_TICK}) {
        // The feed does hold a record, so an empty result comes from the period and not from a
        // lack of orders.
        feed_->records = {record(KLineOrderType::Futu, "F1", kStart, true)};
        makeChart(period);
        chart().pStockInfo = stock_;
        installOrderManager(chart());
        chart().managers.orders->refresDrawOrder();
        EXPECT_TRUE(manager().allPoints().empty());
    }
}

TEST_F(OrderMarkers, TheThreeShapesAsPainted) {
    using T = KLineOrderType;
    // Bar 10 gets three simulated orders, bar 25 a single futures order and bar 40 both kinds,
    // which gives one head for each of the three shapes.
    KLineOrderManager& m = markers({record(T::Demo, "D1", kStart + 10 * 60, true),
                                    record(T::Demo, "D2", kStart + 10 * 60 + 5, false),
                                    record(T::Demo, "D3", kStart + 10 * 60 + 9, true),
                                    record(T::Futu, "F1", kStart + 25 * 60, false),
                                    record(T::Demo, "D4", kStart + 40 * 60, true),
                                    record(T::Futu, "F2", kStart + 40 * 60, false),
                                    record(T::Futu, "F3", kStart + 40 * 60 + 1, false)});
    // Index 2 is the mixed group of bar 40, so the picture also shows a selected marker.
    m.showPoints()[2]->bSelected = true;
    // On the chart's layer stack, over the candles.
    const QImage image = paint();
    saveGallery(image, "order_markers");
    // Each head left ink above its bar's high.
    for (const KLineOrderPointBase* p : m.showPoints()) {
        // 20 px above the anchor lies inside a lone circle, whose centre is 21 px above it, and
        // within the square of the other two groups.
        const QPoint above = (p->pos() + QPointF(0, -20)).toPoint();
        EXPECT_NE(image.pixel(above), SkinMgr::Panel().rgba()) << p->iOrderTimeValue;
    }
}

}  // namespace
}  // namespace quillon
