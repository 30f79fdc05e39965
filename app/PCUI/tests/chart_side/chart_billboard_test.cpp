// The rankings tab over a window's catalogue: the bars of a firm, answers for other types and
// contracts, the day kept across type changes, the header's sort cycle, its texts in each of the
// three languages; and the calendar marks' panel, its header and height.
#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include "app/DataBase/billboard/billboard_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/NetModule/events/chart_side_topics.h"
#include "app/PCUI/chart/side/chart_billboard_panel.h"
#include "app/PCUI/chart/side/chart_calendar_panel.h"
#include "app/PCUI/watchlist/watch_list_page.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/script_check.h"

namespace quillon::favorites_test {
namespace {

// A full row is 160 wide and belongs to the scale, here 100: a volume of 80 gives 80 / 100 * 160 =
// 128 and a change of 20 gives 32. The three switches stand for volume, increase and decrease; the
// sign of the change picks which of the last two applies, and the width comes from its size.
TEST(BillboardBarsOf, EachBarOnlyWithItsSegment) {
    struct Case {
        const char* name;
        BillboardItem item;
        std::array<bool, 3> on;
        double volume, change;
    };
    const std::vector<Case> cases = {
        {"both", {"A", 80, 20}, {true, true, true}, 128, 32},
        {"a fall with the decrease segment", {"A", 80, -20}, {true, true, true}, 128, 32},
        {"a fall without it", {"A", 80, -20}, {true, true, false}, 128, 0},
        {"no change has no change bar", {"A", 80, 0}, {true, true, true}, 128, 0},
        {"all segments off", {"A", 80, 20}, {false, false, false}, 0, 0},
        {"only increases: the largest fills its row", {"A", 80, 100}, {false, true, false}, 0, 160},
        {"a negative volume counts by its size", {"A", -80, 0}, {true, false, false}, 128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BillboardBars bars = billboardBars(c.item, 100, c.on);
        EXPECT_DOUBLE_EQ(bars.volume, c.volume);
        EXPECT_DOUBLE_EQ(bars.change, c.change);
    }
    // A scale of zero must give zero widths instead of a division by zero.
    EXPECT_DOUBLE_EQ(billboardBars({"A", 80, 20}, 0, {true, true, true}).volume, 0)
        << "no scale, no bars";
}

// Plays the server for the panel: fills the shared rankings store and posts the answer.
class BillboardTab : public FavoritesWindow {
  protected:
    void answer(BillboardType type, const std::string& code, std::optional<QDate> day,
                std::vector<BillboardItem> rows = {}) {
        // The rows go into the store before the notice, because the answer itself carries only
        // type, contract and day. Calling without rows leaves the store empty.
        BillboardData::getInstance().items() = std::move(rows);
        post(topics::kDownloadBill, BillboardAnswer{type, code, day});
    }
};

// The panel waits from its construction on. It is built for "rb2410.SHF" but matches answers for
// "rb2410", the code without its exchange suffix. An answer has to fit in both type and contract:
// the first one below has the wrong type, the second the wrong contract, and neither may end the
// wait or set the day.
TEST_F(BillboardTab, OnlyTheAnswerOfItsTypeAndContractEndsTheWait) {
    ChartBillboardPanel panel("rb2410.SHF");
    EXPECT_TRUE(panel.loading());
    EXPECT_EQ(panel.rankType(), BillboardType::Trade);
    // The store's configuration notice and answers for another type or contract change nothing.
    post(topics::kDownloadBill, BillboardAnswer{});
    answer(BillboardType::Long, "rb2410", QDate(2024, 6, 7));
    answer(BillboardType::Trade, "hc2410", QDate(2024, 6, 7));
    EXPECT_TRUE(panel.loading());
    EXPECT_FALSE(panel.rankDate());
    answer(BillboardType::Trade, "rb2410", QDate(2024, 6, 7), {{"中信期货", 900, 10}});
    EXPECT_FALSE(panel.loading());
    EXPECT_EQ(panel.rankDate(), QDate(2024, 6, 7));
    EXPECT_EQ(panel.dateText(), "2024/06/07");
    EXPECT_EQ(panel.title(), "2024/06/07 螺纹钢2410 成交量排名");
}

// A new type keeps the chosen day but resets the segments, so a bar switched off for one ranking
// isn't missing from the next.
TEST_F(BillboardTab, ATypeChangeAsksAgainForTheSameDayAndTurnsTheSegmentsOn) {
    ChartBillboardPanel panel("rb2410.SHF");
    answer(BillboardType::Trade, "rb2410", QDate(2024, 6, 7), {{"中信期货", 900, 10}});
    panel.toggleSegment(1);
    EXPECT_FALSE(panel.segmentOn()[1]);
    panel.setRankType(BillboardType::Short);
    EXPECT_TRUE(panel.loading());
    // Without this, the rows of the old type would stand under the new title until the answer
    // came.
    EXPECT_TRUE(BillboardData::getInstance().items().empty()) << "the store empties on a request";
    EXPECT_EQ(panel.rankDate(), QDate(2024, 6, 7));
    EXPECT_TRUE(panel.segmentOn()[1]);
    EXPECT_EQ(panel.title(), "2024/06/07 螺纹钢2410 空单持仓排名");
    // An answer without a day still ends the wait; otherwise the panel would go on loading
    // forever.
    answer(BillboardType::Short, "rb2410", std::nullopt);
    EXPECT_FALSE(panel.loading());
    panel.pickDay(QDate(2024, 5, 31));
    EXPECT_TRUE(panel.loading()) << "a picked day asks again";
    EXPECT_EQ(panel.rankDate(), QDate(2024, 5, 31));
}

// A paint device that keeps the texts drawn on it, in order.
class TextRecorder : public QPaintDevice {
  public:
    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return engine_.texts; }

  protected:
    // Qt asks the device for these before it paints. The plain default of 96 serves for the
    // resolution queries.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            // Qt divides this value by devicePixelRatioFScale, so returning the scale itself means
            // a ratio of 1. The default of 96 would come out as a ratio near zero.
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            case PdmWidthMM:
            case PdmHeightMM:
                return 100;
            default:
                return 96;
        }
    }

  private:
    // Everything except text is accepted and dropped. begin has to return true, or QPainter won't
    // start on the device.
    class Engine : public QPaintEngine {
      public:
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    QSize size_;
    // paintEngine is const but must hand out a pointer that can be written through, hence mutable.
    mutable Engine engine_;
};

// The panel's own texts (the contract's name is data) that another language writes: any
// Chinese in English, the other script's own characters in either Chinese.
TEST_F(BillboardTab, EveryTextReadsInTheWindowsLanguageAndFollowsASwitch) {
    const intl::ScriptCheck check;
    // Stops here if the check isn't ready, since its comparisons further down would then prove
    // nothing.
    ASSERT_TRUE(check.ready());
    struct Language {
        std::size_t locale;
        const char* name;
        const char* title;
    };
    // Simplified comes last because the panel is built in it: each round then really changes the
    // language, and the test ends in the one it began with.
    const Language languages[] = {{0, "en", "2024/06/07 螺纹钢2410 Longs ranking"},
                                  {2, "zh_TW", "2024/06/07 螺纹钢2410 多單持倉排名"},
                                  {1, "zh_CN", "2024/06/07 螺纹钢2410 多单持仓排名"}};
    // Built in Simplified, in the window: each switch alone rewrites it.
    engine_->window().resize(400, 700);
    engine_->window().show();
    ChartBillboardPanel panel("rb2410.SHF", &engine_->window());
    panel.setRankType(BillboardType::Long);
    answer(BillboardType::Long, "rb2410", QDate(2024, 6, 7),
           {{"A", 900, 10}, {"B", 700, -20}, {"C", 500, 0}});
    panel.resize(360, 640);
    panel.show();
    // Gives up scope_ while the events run and takes a new one on the same engine before
    // returning, so the code after each pump is inside a scope again.
    const auto pump = [this] {
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    };
    pump();
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        auto loaded = S::load(intl::supportedLocales()[language.locale]);
        // The new texts have to be loaded before the language notice is posted; a panel that
        // rebuilt itself earlier would read the old ones.
        ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
        post(topics::kSetLanguage);
        pump();
        EXPECT_EQ(panel.title(), QString::fromUtf8(language.title));
        // A new recorder for each language, so texts drawn in the previous one aren't checked
        // again.
        TextRecorder device(panel.size());
        panel.render(&device);
        // A panel that drew nothing would pass the loop below without a single check, so a minimum
        // number of texts is required.
        ASSERT_GE(device.texts().size(), 10);
        for (QString text : device.texts()) {
            // The contract's name is data; it may be drawn in pieces.
            text.remove(QStringLiteral("螺纹钢2410"));
            text.remove(QStringLiteral("螺纹钢"));
            const std::string utf8 = text.toStdString();
            std::string foreign;
            if (language.locale == 0) {
                // The CJK blocks begin at U+2E80. Chinese characters and full-width punctuation
                // are above it, Latin letters and digits below.
                for (const QChar c : text)
                    if (c.unicode() >= 0x2E80) foreign += QString(c).toStdString();
            } else {
                foreign =
                    language.locale == 2 ? check.simplifiedOnly(utf8) : check.traditionalOnly(utf8);
            }
            EXPECT_EQ(foreign, "") << utf8;
        }
    }
}

// The state goes from down to up, to neither, to down again. Ascending by volume gives A 100, B
// 200, C 300. The second press turns the order round but shows no arrow, and the third brings the
// down arrow back over the same order.
TEST_F(BillboardTab, TheHeaderCyclesAscendingThenDescendingWithAndWithoutItsArrow) {
    ChartBillboardPanel panel("rb2410.SHF");
    answer(BillboardType::Trade, "rb2410", std::nullopt,
           {{"B", 200, 1}, {"A", 100, 1}, {"C", 300, 1}});
    // Reads the order from the shared store, because sorting rearranges the rows there and not in
    // a copy held by the panel.
    const auto order = [] {
        std::string names;
        for (const BillboardItem& item : BillboardData::getInstance().items())
            names += item.company;
        return names;
    };
    // A reference to the state shared by all panels, so each press below shows in it. It begins as
    // down although the rows are not sorted yet.
    SortState& state = ChartBillboardPanel::sortState();
    EXPECT_TRUE(state.bDown);
    EXPECT_EQ(order(), "BAC") << "a new ranking keeps the server's order";
    struct Step {
        bool up, down;
        const char* order;
    };
    for (const Step& s :
         {Step{true, false, "ABC"}, Step{false, false, "CBA"}, Step{false, true, "CBA"}}) {
        panel.sortByVolume();
        EXPECT_EQ(state.bUp, s.up);
        EXPECT_EQ(state.bDown, s.down);
        EXPECT_EQ(order(), s.order);
    }
}

// Makes a published release for the chart manager. Both time fields come from the same second, so
// they can't disagree; at is in seconds since 1970, UTC.
std::shared_ptr<CalendarDateModel> release(std::int64_t id, std::int64_t at) {
    auto model = std::make_shared<CalendarDateModel>();
    model->dataId = id;
    model->title = QStringLiteral("非农就业人数");
    model->pubTime = QDateTime::fromSecsSinceEpoch(at);
    model->pubTimeUnix = at;
    model->publicState = CalendarPublicState::Public;
    return model;
}

// A mark carries only a position and a time. The panel finds its releases by that time among those
// held by the chart manager: three at the early one and four at the late one.
TEST_F(BillboardTab, TheCalendarPanelListsTheTappedMarksReleasesUnderTheirTimes) {
    constexpr std::int64_t early = 1718026200, late = 1718040600;
    ChartManager& charts = ChartManager::GetInstance();
    for (std::int64_t id = 1; id <= 3; ++id)
        charts.addCalendarData(release(id, early));
    for (std::int64_t id = 4; id <= 7; ++id)
        charts.addCalendarData(release(id, late));
    // 2024-06-10 13:30 and 17:30 UTC on the Beijing clock, whatever the computer's zone.
    const auto local = [](std::int64_t t) {
        return t == early ? std::string("2024-06-10 21:30:00") : std::string("2024-06-11 01:30:00");
    };
    const std::vector<CalendarPos> one{{{10, 10}, early}};
    ChartCalendarPanel single(one);
    EXPECT_EQ(single.releases().size(), 3u);
    EXPECT_EQ(ChartCalendarPanel::headerText(single.times()).toStdString(), local(early));
    // Each release adds 100 to a fixed 60, up to five of them: 60 + 3 * 100 = 360, while seven
    // releases stop at 60 + 5 * 100 = 560 and scroll.
    EXPECT_DOUBLE_EQ(ChartCalendarPanel::heightFor(3), 360);
    // Marks in either order show the earlier time first; seven releases scroll past five.
    const std::vector<CalendarPos> two{{{30, 10}, late}, {{10, 10}, early}};
    ChartCalendarPanel both(two);
    EXPECT_EQ(both.releases().size(), 7u);
    EXPECT_EQ(ChartCalendarPanel::headerText(both.times()).toStdString(),
              local(early) + "~" + local(late));
    EXPECT_DOUBLE_EQ(ChartCalendarPanel::heightFor(7), 560);
    EXPECT_DOUBLE_EQ(ChartCalendarPanel::getWidth(), 348);
}

// A tap on a mark floats one panel over the window; a tap beside it takes it away whole, so no
// panel is left behind, shown or not.
TEST_F(BillboardTab, ATappedMarkFloatsOnePanelAndATapBesideItTakesItAway) {
    constexpr std::int64_t at = 1718026200;
    ChartManager::GetInstance().addCalendarData(release(8, at));
    QWidget& window = engine_->window();
    window.resize(1000, 800);
    window.show();
    engine::testing::drainEvents();
    // Searches all widgets of the application, hidden and parentless ones too, so a panel that was
    // only hidden still counts as left behind.
    const auto panels = [] {
        std::vector<ChartCalendarPanel*> found;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* panel = dynamic_cast<ChartCalendarPanel*>(w)) found.push_back(panel);
        return found;
    };
    // A panel left over from an earlier test would spoil the counts below, so the test stops here
    // if there is one.
    ASSERT_TRUE(panels().empty());
    const std::shared_ptr<ChartCalendarBook> book = makeChartCalendarBook();
    const std::vector<CalendarPos> one{{{500, 600}, at}};
    book->showCalendarPanel(one, {500, 600});
    engine::testing::drainEvents();
    ASSERT_EQ(panels().size(), 1u);
    ChartCalendarPanel* panel = panels().front();
    EXPECT_TRUE(panel->isFloating());
    EXPECT_TRUE(panel->isVisible());
    // The floating panel's parent is the layer that takes taps beside it. The point (5, 5) is in
    // its corner, far from the mark at (500, 600).
    QWidget* layer = panel->parentWidget();
    ASSERT_NE(layer, nullptr);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    // The panel may go only once further events have run, so this waits for it. The panel and
    // layer pointers must not be used after this.
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return panels().empty(); }))
        << "the panel stayed after the tap beside it";
}

}  // namespace
}  // namespace quillon::favorites_test
