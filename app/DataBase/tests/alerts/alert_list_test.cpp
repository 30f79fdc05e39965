// The window's alert list: pending until the catalogue loads, replacement rules, edits and
// the notifications its listeners rely on.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using Alert = std::shared_ptr<STWarn>;

// Sets just four fields and leaves the type, value and time at the record's defaults. A count of 1
// stands for an alert that has already fired.
Alert alert(std::int64_t id, const std::string& code, std::string remark = {},
            std::int64_t count = 0) {
    auto warn = std::make_shared<STWarn>();
    warn->iWarnID = id;
    warn->strCodeMarket = code;
    warn->iWarnCount = count;
    warn->addRemark(std::move(remark));
    return warn;
}

// Each test builds its own engine and stays inside its scope for the whole body. The tests count
// on an empty list and an unloaded catalogue at the start, so nothing may survive from one engine
// to the next.
class AlertList : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        // Entered before the observers are registered, so that they and the test body work under
        // the same engine.
        scope_.emplace(*engine_);
        for (const TopicName topic : std::initializer_list<TopicName>{
                 topics::kWarnChange, topics::kTriggerWarn, topics::kAddWarnResult}) {
            // One shared vector takes the topic names, so it records the order of posts across
            // topics and not just how many there were. The name is copied into the lambda because
            // the loop variable is gone by the time a post arrives.
            subscriptions_.push_back(NotifyCenter::GetInstance().observeRaw(
                topic, [this, name = std::string(topic.name)](const NotifyData& d) {
                    posted_.push_back(name);
                    // The cast throws unless the payload is exactly a shared_ptr<STWarn>, so the
                    // posting side must keep that type.
                    if (name == topics::kTriggerWarn.name) fired_ = std::any_cast<Alert>(d);
                }));
        }
    }
    void TearDown() override {
        // The scope refers to the engine, so it has to end before the engine is deleted. Events
        // still queued are drained last, so that they do not run into the next test.
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }
    // Fills the catalogue and announces it the way the symbol-list load does.
    static void loadCatalogue(const std::vector<std::pair<const char*, const char*>>& stocks) {
        StockData& data = StockData::GetInstance();
        // The stocks and the loaded flag must be in place before the post: waiting alerts are
        // matched against the catalogue during it. The tests read the list straight after this
        // call without pumping events, so they rely on the post being delivered synchronously.
        for (const auto& [code, market] : stocks)
            data.addStock(std::make_unique<StockInfo>(code, market));
        data.bLoaded = true;
        post(topics::kFinishSymbolList);
    }
    static std::vector<std::int64_t> ids(const std::vector<Alert>& list) {
        std::vector<std::int64_t> out;
        for (const auto& a : list)
            out.push_back(a->iWarnID);
        return out;
    }

    // Owned by the fixture and deleted by hand in TearDown.
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::vector<std::string> posted_;
    // The alert carried by the latest trigger notification; stays null until one is posted.
    Alert fired_;
    std::vector<engine::Subscription> subscriptions_;
};

TEST_F(AlertList, AlertsBeforeTheCatalogueWaitAndJoinInArrivalOrderOnceItLoads) {
    WarnData& list = WarnData::GetInstance();
    // The ids arrive as 3, 1, 2 on purpose: the expected result {3, 2} could not come from a list
    // sorted by id.
    list.addWarnData(alert(3, "XAUUSD.GOODS"));
    list.addWarnData(alert(1, "UNKNOWN.X"));
    list.addWarnData(alert(2, "rb2410.SHF"));
    EXPECT_TRUE(list.list().empty());
    EXPECT_EQ(list.pending().size(), 3u);

    loadCatalogue({{"XAUUSD", "GOODS"}, {"rb2410", "SHF"}});

    // The unknown instrument is dropped; the others keep the order of arrival.
    EXPECT_EQ(ids(list.list()), (std::vector<std::int64_t>{3, 2}));
    // The unknown instrument has left the waiting list too; it is not kept for a later catalogue.
    EXPECT_TRUE(list.pending().empty());
    // A later load announcement finds nothing waiting.
    post(topics::kFinishSymbolList);
    EXPECT_EQ(list.list().size(), 2u);
}

// An alert is identified by id and instrument together, so id 7 may exist once for each of two
// instruments.
TEST_F(AlertList, AddReplacesOnlyTheSameIdOfTheSameInstrument) {
    loadCatalogue({{"XAUUSD", "GOODS"}, {"rb2410", "SHF"}});
    WarnData& list = WarnData::GetInstance();
    list.addWarnData(alert(7, "XAUUSD.GOODS", "gold"));
    list.addWarnData(alert(7, "rb2410.SHF", "rebar"));
    list.addWarnData(alert(8, "XAUUSD.GOODS"));
    // Four adds leave three records: this one matches the first in both id and instrument and
    // takes over its slot 0, while "rebar" stays in slot 1 and id 8 in slot 2.
    list.addWarnData(alert(7, "XAUUSD.GOODS", "gold again"));

    ASSERT_EQ(list.list().size(), 3u);
    EXPECT_EQ(list.list()[0]->remark(), "gold again");  // replaced in place
    EXPECT_EQ(list.list()[1]->remark(), "rebar");
    // The lookup takes the id alone, so with id 7 present twice the list order decides and slot 0
    // wins.
    EXPECT_EQ(list.getWarnByID(7)->strCodeMarket, "XAUUSD.GOODS");  // the first
    EXPECT_EQ(list.getWarnByID(99), nullptr);
    EXPECT_TRUE(posted_.empty()) << "the callers post";
}

TEST_F(AlertList, TheChartLinesSeeOnlyTheInstrumentsAlertsThatHaveNotFired) {
    loadCatalogue({{"XAUUSD", "GOODS"}, {"rb2410", "SHF"}});
    WarnData& list = WarnData::GetInstance();
    // Alert 2 falls out because its count is not zero, alert 3 because of its instrument, which
    // leaves 1 and 4 in list order.
    list.addWarnData(alert(1, "XAUUSD.GOODS"));
    list.addWarnData(alert(2, "XAUUSD.GOODS", "", /*count=*/1));
    list.addWarnData(alert(3, "rb2410.SHF"));
    list.addWarnData(alert(4, "XAUUSD.GOODS"));

    const auto open = list.getWarnListByCode("XAUUSD.GOODS");
    EXPECT_EQ(ids(open), (std::vector<std::int64_t>{1, 4}));
    // Compares pointers, not contents: the filtered vector shares its records with the list, so a
    // change made through one is visible through the other.
    EXPECT_EQ(open[0], list.list()[0]) << "the list's own records";
}

// changePriceByWarnID returns an edited record and leaves the stored one alone. When no type is
// given, a value above the current price means a rise alert; a lower or equal value means a fall
// alert.
TEST_F(AlertList, ChangePriceChoosesTheTypeFromTheDirectionAndCarriesTheRemark) {
    loadCatalogue({{"XAUUSD", "GOODS"}});
    struct Case {
        const char* name;
        double current;
        double value;
        std::optional<WarnType> type;
        std::optional<std::int64_t> time;
        WarnType expectedType;
        std::int64_t expectedValue;
        double expectedPrice;
        std::int64_t expectedTime;
    };
    // Price rows store the value in millionths, so 2.01 becomes 2010000. The time row uses the
    // same argument as a number of firings: 3.9 is cut to 3, the price becomes 0 and the time is
    // taken from the argument.
    const std::vector<Case> cases = {
        {"above the price", 2.00, 2.01, {}, {}, WarnType::eWarnType_more, 2010000, 2.01, 0},
        {"below the price", 2.02, 2.01, {}, {}, WarnType::eWarnType_less, 2010000, 2.01, 0},
        {"at the price", 2.01, 2.01, {}, {}, WarnType::eWarnType_less, 2010000, 2.01, 0},
        {"type given",
         1.0,
         2.0,
         WarnType::eWarnType_less,
         {},
         WarnType::eWarnType_less,
         2000000,
         2.0,
         0},
        {"time alert", 1.0, 3.9, WarnType::eWarnType_time, 93000, WarnType::eWarnType_time, 3, 0.0,
         93000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarnData& list = WarnData::GetInstance();
        list.clear();
        list.addWarnData(alert(5, "XAUUSD.GOODS", "note"));
        // A marker that differs from the default. It must remain in the stored alert, while the
        // price rows expect 0 in the returned one, which shows that a time left out is reset and
        // not inherited.
        list.getWarnByID(5)->iWarnTime = 1;
        const Alert changed = list.changePriceByWarnID(5, c.current, c.value, c.time, c.type);
        ASSERT_TRUE(changed);
        // The stored alert waits for the gateway's confirmation.
        EXPECT_NE(changed, list.getWarnByID(5));
        // Compared with a freshly built alert, so the check holds whatever the default value is.
        EXPECT_EQ(list.getWarnByID(5)->iWarnValue, alert(5, "XAUUSD.GOODS")->iWarnValue);
        EXPECT_EQ(list.getWarnByID(5)->iWarnTime, 1);
        EXPECT_EQ(changed->eType(), c.expectedType);
        EXPECT_EQ(changed->iWarnValue, c.expectedValue);
        EXPECT_DOUBLE_EQ(changed->fPrice, c.expectedPrice);
        EXPECT_EQ(changed->iWarnTime, c.expectedTime);
        EXPECT_EQ(changed->remark(), "note");
    }
    // After the loop the list holds just id 5, so id 6 takes the not-found path and yields null.
    EXPECT_EQ(WarnData::GetInstance().changePriceByWarnID(6, 1, 2), nullptr);
    EXPECT_TRUE(posted_.empty());
}

TEST_F(AlertList, AFiredAlertReplacesByIdAndNotifiesOnlyForAKnownInstrument) {
    loadCatalogue({{"XAUUSD", "GOODS"}});
    WarnData& list = WarnData::GetInstance();
    list.addWarnData(alert(1, "XAUUSD.GOODS"));

    list.triggerWarning(alert(1, "XAUUSD.GOODS", "hit", 1));
    ASSERT_EQ(list.list().size(), 1u);
    EXPECT_EQ(list.list()[0]->iWarnCount, 1);
    // The order matters here: the list change is announced first, then the alert itself.
    EXPECT_EQ(posted_, (std::vector<std::string>{"warnChange", "triggerWarn"}));
    // The notification carries the stored record itself, so listeners and the list share one
    // object.
    EXPECT_EQ(fired_, list.list()[0]);

    posted_.clear();
    // The instrument decides about the notifications alone: the alert is added as a second record,
    // but neither topic is posted.
    list.triggerWarning(alert(2, "UNKNOWN.X", "", 1));
    EXPECT_EQ(list.list().size(), 2u) << "stored all the same";
    EXPECT_TRUE(posted_.empty());
}

TEST_F(AlertList, RemoveTakesEveryAlertWithTheIdAndAlwaysPosts) {
    loadCatalogue({{"XAUUSD", "GOODS"}, {"rb2410", "SHF"}});
    WarnData& list = WarnData::GetInstance();
    list.addWarnData(alert(7, "XAUUSD.GOODS"));
    list.addWarnData(alert(7, "rb2410.SHF"));
    list.addWarnData(alert(8, "rb2410.SHF"));

    // Unlike adding, removing looks at the id alone, so both instruments lose their alert 7.
    list.removeWarnByID(7);
    EXPECT_EQ(ids(list.list()), (std::vector<std::int64_t>{8}));
    // No alert has id 70, yet the change is posted again; that is the second entry expected below.
    list.removeWarnByID(70);
    EXPECT_EQ(posted_, (std::vector<std::string>{"warnChange", "warnChange"}));

    list.addWarnData(alert(9, "UNKNOWN.X"));
    list.clear();
    EXPECT_TRUE(list.list().empty());
    // The two posts are those of the removals, so this also shows that adding an alert for an
    // unknown instrument posted nothing.
    EXPECT_EQ(posted_.size(), 2u) << "clear posts nothing";
}

}  // namespace
}  // namespace quillon
