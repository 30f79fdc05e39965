// The alert form's fields without its widgets: the first values, the coupling of prices and
// percents, the steps and what OK refuses.
#include <gtest/gtest.h>

#include <optional>

#include "app/PCUI/chart/alerts/warn_form_model.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

using F = WarnFormModel;
// A time with single-digit parts, so that the expected "09", "05" and "07" also prove the zero
// padding.
const QTime kNow(9, 5, 7);

// A form for a new alert whose first price has already arrived. Both steps are needed: the
// constructor only takes the decimals, and the price fields stay empty until initHintText gets a
// usable price.
WarnFormModel opened(double price, int decimals = 2) {
    WarnFormModel model(decimals);
    model.initHintText(price, kNow);
    return model;
}

// Builds the alert a change form opens on. iWarnValue has two meanings: a rise or fall alert keeps
// its price there in fixed point, a time alert its trigger count, so `value` is ignored unless the
// type is time. `time` is the clock written as one number without leading zeros, 93005 for
// 09:30:05.
std::shared_ptr<STWarn> stored(WarnType type, double price, std::int64_t time = 0,
                               std::int64_t value = 0, const std::string& remark = "note") {
    auto warn = std::make_shared<STWarn>();
    warn->iWarnID = 4;
    warn->strCodeMarket = "rb2410.SHF";
    warn->setEType(type);
    warn->fPrice = price;
    warn->iWarnValue = type == WarnType::eWarnType_time ? value : STWarn::priceToValue(price);
    warn->iWarnTime = time;
    warn->addRemark(remark);
    return warn;
}

// onPressOK gives either a WarnDraft or the text of its refusal. An empty result here therefore
// means that the form accepted its fields.
std::string refusal(const WarnFormModel& model) {
    const auto outcome = model.onPressOK();
    const auto* text = std::get_if<std::string>(&outcome);
    return text ? *text : std::string();
}

// A window whose language the refusals are read in, Simplified Chinese until a test loads
// another.
class WarnFormInWindow : public ::testing::Test {
  protected:
    // The engine comes first, then its scope, then the language, so that the load runs with this
    // window current.
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "w"});
        scope_.emplace(*engine_);
        load(1);
    }
    // The scope refers to the engine, so it has to end before the engine is deleted. createEngine
    // hands out a reference, and the fixture does the deleting.
    void TearDown() override {
        scope_.reset();
        delete engine_;
    }
    // Takes an index into supportedLocales(); the tests use 1 for Simplified Chinese and 0 for
    // English. No events are pumped between the load and the check, so the result has to be there
    // by the time then() returns.
    static void load(std::size_t language) {
        bool done = false;
        S::load(intl::supportedLocales()[language]).then([&](const engine::Result<S>& r) {
            done = r.ok();
        });
        ASSERT_TRUE(done);
    }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

TEST(WarnFormModel, ANewAlertOpensOnTheRiseGroupWithDefaultsAroundThePrice) {
    const WarnFormModel model = opened(100);
    // The defaults lie 0.20 % either side of the price: 100 * 1.002 = 100.20 and 100 * 0.998 =
    // 99.80. Both pairs are filled although only the rise group is ticked.
    EXPECT_EQ(model.field(F::kRisePrice), "100.20");
    EXPECT_EQ(model.field(F::kRisePercent), "0.20");
    EXPECT_EQ(model.field(F::kFallPrice), "99.80");
    EXPECT_EQ(model.field(F::kFallPercent), "0.20");
    EXPECT_TRUE(model.isTicked(WarnType::eWarnType_more));
    EXPECT_FALSE(model.isTicked(WarnType::eWarnType_less));
    EXPECT_EQ(model.timeParts(), (std::array<QString, 3>{"09", "05", "07"}));
    EXPECT_EQ(model.triggerCount(), 3);
}

TEST_F(WarnFormInWindow, NothingIsFilledUntilAPriceArrivesAndOnlyTheFirstPriceCounts) {
    WarnFormModel model(2);
    // No price and a price of 0 are treated alike: neither sets the form up, so the form keeps
    // waiting for a real quote.
    model.initHintText(std::nullopt, kNow);
    model.initHintText(0.0, kNow);
    EXPECT_FALSE(model.initialised());
    EXPECT_TRUE(model.field(F::kRisePrice).isEmpty());
    model.onPressAdd(F::kRisePrice);
    EXPECT_TRUE(model.field(F::kRisePrice).isEmpty()) << "the steps need a value";
    EXPECT_EQ(refusal(model), "请输入预警价格！");
    // The first usable price fixes the form, and the 60 after it is ignored, so later quotes don't
    // overwrite what the user is typing. 50 * 1.002 gives 50.10.
    model.initHintText(50.0, kNow);
    model.initHintText(60.0, kNow);
    EXPECT_EQ(model.fCurPrice(), 50.0);
    EXPECT_EQ(model.field(F::kRisePrice), "50.10");
}

// The stored alert replaces the defaults of its own group only. The other price pair keeps its
// 0.20 % defaults, and a price alert shows the current time since it has none of its own.
TEST(WarnFormModel, AChangeOpensOnTheStoredAlert) {
    struct Case {
        const char* name;
        std::shared_ptr<STWarn> warn;
        WarnType ticked;
        std::array<QString, 4> prices;
        std::array<QString, 3> time;
        int count;
    };
    // With the price at 100, a stored fall to 97 reads as (100 - 97) / 100 = 3.00 %, and a rise to
    // 110 as 10.00 %. The time is split from the right in pairs of digits, so 93005 is 09:30:05
    // and 100 is 00:01:00. A trigger count outside 1 to 3 is brought to the nearer end: 5 becomes
    // 3, 0 becomes 1.
    const std::vector<Case> cases = {
        {"fall",
         stored(WarnType::eWarnType_less, 97),
         WarnType::eWarnType_less,
         {"100.20", "0.20", "97.00", "3.00"},
         {"09", "05", "07"},
         3},
        {"rise",
         stored(WarnType::eWarnType_more, 110),
         WarnType::eWarnType_more,
         {"110.00", "10.00", "99.80", "0.20"},
         {"09", "05", "07"},
         3},
        {"time of five digits",
         stored(WarnType::eWarnType_time, 0, 93005, 2),
         WarnType::eWarnType_time,
         {"100.20", "0.20", "99.80", "0.20"},
         {"09", "30", "05"},
         2},
        {"time of six digits, count cut to 3",
         stored(WarnType::eWarnType_time, 0, 143005, 5),
         WarnType::eWarnType_time,
         {"100.20", "0.20", "99.80", "0.20"},
         {"14", "30", "05"},
         3},
        {"count raised to 1",
         stored(WarnType::eWarnType_time, 0, 100, 0),
         WarnType::eWarnType_time,
         {"100.20", "0.20", "99.80", "0.20"},
         {"00", "01", "00"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarnFormModel model(2, c.warn);
        // The alert is given to the constructor, but its percent can only be worked out against a
        // current price, so the checks come after this call.
        model.initHintText(100.0, kNow);
        EXPECT_TRUE(model.isTicked(c.ticked));
        // The field indices 0 to 3 run rise price, rise percent, fall price, fall percent, the
        // order in which `prices` is written.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(model.field(i), c.prices[static_cast<std::size_t>(i)]) << "field " << i;
        EXPECT_EQ(model.field(F::kRemark), "note");
        EXPECT_EQ(model.timeParts(), c.time);
        EXPECT_EQ(model.triggerCount(), c.count);
    }
}

TEST(WarnFormModel, TypingAPriceOrAPercentMovesItsPartner) {
    struct Case {
        const char* name;
        int field;
        QString typed;
        int partner;
        QString expected;
    };
    // The partner is worked out from the current price of 100: a rise of 3.5 % gives 100 * 1.035 =
    // 103.50, and a fall of 10 % gives 90.00. An emptied price is different from one on the wrong
    // side: it leaves the old 0.20 standing instead of clearing it.
    const std::vector<Case> cases = {
        {"rise percent", F::kRisePercent, "3.5", F::kRisePrice, "103.50"},
        {"fall price", F::kFallPrice, "97", F::kFallPercent, "3.00"},
        // A price on the wrong side is no rise (or fall): its percent stays empty, never a
        // figure like 535.88 for a fall price typed far above the price.
        {"rise price below the price leaves the rise percent empty", F::kRisePrice, "98",
         F::kRisePercent, ""},
        {"fall price above the price leaves the fall percent empty", F::kFallPrice, "635.88",
         F::kFallPercent, ""},
        {"fall percent", F::kFallPercent, "10", F::kFallPrice, "90.00"},
        {"text that is no number leaves the partner", F::kRisePrice, "", F::kRisePercent, "0.20"},
    };
    // Each case gets a model of its own, since a typed value also changes the partner field and
    // would carry over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarnFormModel model = opened(100);
        model.setField(c.field, c.typed);
        EXPECT_EQ(model.field(c.partner), c.expected);
    }
}

TEST(WarnFormModel, PlusAndMinusStepByTheInstrumentsTick) {
    struct Case {
        const char* name;
        int decimals;
        int field;
        bool plus;
        QString value;
        QString partner;
    };
    // A price steps by one unit of its last decimal, a percent by 0.01. With three decimals
    // 100.200 becomes 100.201, a rise of 0.201 % shown as 0.20. With none, the default 100.2 is
    // shown as 100, so one step gives 101 and 1.00 %. Stepping a percent moves the price: 0.19 %
    // down from 100 is 99.81.
    const std::vector<Case> cases = {
        {"three decimals", 3, F::kRisePrice, true, "100.201", "0.20"},
        {"no decimals", 0, F::kRisePrice, true, "101", "1.00"},
        {"percent", 2, F::kRisePercent, true, "0.21", "100.21"},
        {"fall percent down", 2, F::kFallPercent, false, "0.19", "99.81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarnFormModel model = opened(100, c.decimals);
        c.plus ? model.onPressAdd(c.field) : model.onPressSub(c.field);
        EXPECT_EQ(model.field(c.field), c.value);
        // A price has an even index and its percent the odd one after it, so the partner is the
        // neighbour on one side or the other. Reordering the field constants would break this.
        const int partner = c.field % 2 == 0 ? c.field + 1 : c.field - 1;
        EXPECT_EQ(model.field(partner), c.partner);
    }
}

TEST_F(WarnFormInWindow, RepeatedMinusOnAPercentGoesBelowZeroAndOkRefusesThePrice) {
    WarnFormModel model = opened(100);
    // Thirty steps of 0.01 take 0.30 from the default 0.20 and leave -0.10, hence the price 100 *
    // 0.999 = 99.90. The steps don't stop at zero; the refusal comes from OK, which compares the
    // price with the current one.
    for (int i = 0; i < 30; ++i)
        model.onPressSub(F::kRisePercent);
    EXPECT_EQ(model.field(F::kRisePercent), "-0.10");
    EXPECT_EQ(model.field(F::kRisePrice), "99.90");
    EXPECT_EQ(refusal(model), "上限价格不能低于当前价格！");
}

// The time field is typed in the display time zone, while time alerts fire on the server's
// Beijing clock: a New York form (13 hours behind) shows and sends the same moment.
TEST(WarnFormModel, TheTimeFieldIsTypedInTheDisplayZone) {
    // Seconds added to Beijing time to get the time shown. Sending goes the other way and takes
    // them off again.
    constexpr std::int64_t kNewYork = -13 * 3600;
    struct Case {
        const char* name;
        std::int64_t stored;
        std::array<QString, 3> shown;
        std::int64_t sent;
    };
    // The shift wraps round midnight: 14:30:05 less 13 hours is 01:30:05, while 09:30:05 less 13
    // hours falls on the day before, at 20:30:05. Only the time of day is kept, so the way back
    // gives the stored number again.
    const std::vector<Case> cases = {
        {"afternoon in Beijing, the night before in New York", 143005, {"01", "30", "05"}, 143005},
        {"early morning in Beijing, the afternoon before in New York",
         93005,
         {"20", "30", "05"},
         93005},
        {"midnight", 0, {"11", "00", "00"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarnFormModel model(2, stored(WarnType::eWarnType_time, 0, c.stored, 2));
        // The shift is set before initHintText, the call that brings the form its starting time.
        model.setDisplayShift(kNewYork);
        model.initHintText(100.0, kNow);
        EXPECT_EQ(model.timeParts(), c.shown);
        // std::get throws if OK refused, so a refusal fails the test here instead of being
        // compared as a draft.
        const auto draft = std::get<WarnDraft>(model.onPressOK());
        EXPECT_EQ(draft.time, c.sent);
    }
    // A new alert starts at the time it is given, in the zone shown.
    WarnFormModel fresh(2);
    fresh.setDisplayShift(kNewYork);
    // The time given is already in the zone shown, so only sending shifts it: 20:30:05 plus 13
    // hours passes midnight and gives 09:30:05, sent as 93005.
    fresh.initHintText(100.0, QTime(20, 30, 5));
    // A new form starts on the rise group, whose draft carries a time of 0, so the time group has
    // to be ticked first.
    fresh.selectGroup(WarnType::eWarnType_time);
    EXPECT_EQ(std::get<WarnDraft>(fresh.onPressOK()).time, 93005);
}

TEST_F(WarnFormInWindow, OkRefusesWhatCannotBeAnAlertInTheWindowsLanguage) {
    struct Case {
        const char* name;
        WarnType group;
        int field;
        QString typed;
        std::string simplified;
        std::string english;
    };
    const std::string noPrice = "请输入预警价格！";
    const std::string badPrice = "请输入正确的预警价格！";
    const std::string badPriceEn = "Please enter a valid alert price!";
    // Three kinds of refusal are told apart: an empty price, one that is no positive number, and
    // one on the wrong side. A price equal to the current one is on the wrong side for both
    // groups. A fall price of 0 does lie below 100, so the side check alone would let it through.
    // A typed percent is judged by the price it gives: 100 % gives 0 and 150 % gives -50.
    const std::vector<Case> cases = {
        {"empty rise price", WarnType::eWarnType_more, F::kRisePrice, "", noPrice,
         "Please enter the early warning price!"},
        {"rise price that is no number", WarnType::eWarnType_more, F::kRisePrice, "1.2.3", badPrice,
         badPriceEn},
        {"rise price at the price", WarnType::eWarnType_more, F::kRisePrice, "100",
         "上限价格不能低于当前价格！", "The upper price cannot be below the current price!"},
        {"fall price at the price", WarnType::eWarnType_less, F::kFallPrice, "100",
         "下限价格不能高于当前价格！", "The lower price cannot be above the current price!"},
        {"fall price far above the price names the side, not the percent", WarnType::eWarnType_less,
         F::kFallPrice, "635.88", "下限价格不能高于当前价格！",
         "The lower price cannot be above the current price!"},
        {"fall price zero", WarnType::eWarnType_less, F::kFallPrice, "0", badPrice, badPriceEn},
        {"fall percent 100 gives price zero", WarnType::eWarnType_less, F::kFallPercent, "100",
         badPrice, badPriceEn},
        {"fall percent 150 gives a price below zero", WarnType::eWarnType_less, F::kFallPercent,
         "150", badPrice, badPriceEn},
    };
    for (const std::size_t language : {1, 0}) {
        // The language is loaded before the models of this round are made and asked, so the same
        // cases are read once in Simplified Chinese and once in English.
        load(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(language));
            WarnFormModel model = opened(100);
            model.selectGroup(c.group);
            model.setField(c.field, c.typed);
            EXPECT_EQ(refusal(model), language == 0 ? c.english : c.simplified);
        }
    }
}

TEST(WarnFormModel, OkGivesTheAlertOfTheTickedGroup) {
    WarnFormModel model = opened(100);
    model.setField(F::kRemark, "突破前高");
    auto rise = std::get<WarnDraft>(model.onPressOK());
    EXPECT_EQ(rise.type, WarnType::eWarnType_more);
    // The value goes out in millionths of the price: 100.20 becomes 100'200'000. A price alert
    // sends 0 as its time.
    EXPECT_EQ(rise.value, 100'200'000);
    EXPECT_EQ(rise.time, 0);
    EXPECT_EQ(rise.remark, "突破前高");

    // The time group goes out even with invalid rise fields.
    model.setField(F::kRisePrice, "");
    model.selectGroup(WarnType::eWarnType_time);
    model.setTimePart(0, "09");
    model.setTimePart(1, "30");
    model.setTimePart(2, "05");
    // The index counts from 0 and the trigger count from 1, so index 1 is sent as the value 2.
    model.setTriggerIndex(1);
    auto time = std::get<WarnDraft>(model.onPressOK());
    EXPECT_EQ(time.type, WarnType::eWarnType_time);
    EXPECT_EQ(time.time, 93005);
    EXPECT_EQ(time.value, 2);

    // The rise price is still empty from the step above and doesn't matter here either: OK looks
    // only at the ticked group, whose default fall price of 99.80 was never touched.
    model.selectGroup(WarnType::eWarnType_less);
    auto fall = std::get<WarnDraft>(model.onPressOK());
    EXPECT_EQ(fall.type, WarnType::eWarnType_less);
    EXPECT_EQ(fall.value, 99'800'000);
}

// The groups behave like radio buttons: choosing one clears the others, and choosing the ticked
// one again changes nothing, so OK has a group to send.
TEST(WarnFormModel, UntickingTheTickedGroupKeepsIt) {
    WarnFormModel model = opened(100);
    model.selectGroup(WarnType::eWarnType_more);
    EXPECT_TRUE(model.isTicked(WarnType::eWarnType_more));
    model.selectGroup(WarnType::eWarnType_time);
    EXPECT_TRUE(model.isTicked(WarnType::eWarnType_time));
    EXPECT_FALSE(model.isTicked(WarnType::eWarnType_more));
}

TEST(WarnFormModel, AnotherInstrumentTakesItsOwnPriceAndDecimals) {
    WarnFormModel model = opened(100);
    // The new price fills the fields at once, yet the form counts as not initialised, which lets
    // the next quote in where it would otherwise be ignored. With no decimals 3650 * 1.002 =
    // 3657.3 is shown as 3657, and 3650 * 0.998 = 3642.7 as 3643.
    model.changeInstrument(0, 3650.0);
    EXPECT_FALSE(model.initialised());
    EXPECT_EQ(model.fCurPrice(), 3650.0);
    EXPECT_EQ(model.field(F::kRisePrice), "3657");
    EXPECT_EQ(model.field(F::kFallPrice), "3643");
    model.initHintText(3660.0, kNow);
    EXPECT_EQ(model.fCurPrice(), 3660.0) << "its next quote sets the form up again";
}

}  // namespace
}  // namespace quillon
