/*
 * Tests the logic behind the settings page without widgets: text, steps, options and styles go
 * into an IndicatorSettingState, and the checks follow them to the indicator, the last-used store,
 * the chart's save count and the change announcements. A state opened as a page edits a copy;
 * onPressOK tells whether the page may close, and close() then writes a confirmed copy back. An
 * embedded state edits its indicator directly and confirms when it is destroyed. The last-used
 * store is reached through GetInstance, apart from the fixture's own members.
 */
#include <gtest/gtest.h>

#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/indicator_setting_state.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"

namespace quillon {
namespace {

using T = IndicatorType;

class IndicatorSettingStateTest : public ::testing::Test {
  protected:
    IndicatorSettingStateTest() {
        changes_ = observe(topics::kIndicatorSettingChange,
                           [this](const IndicatorSettingChange& c) { announced_.push_back(c); });
    }
    IndicatorBase* add(T type) { return w_.manager->_addIndicator(type); }
    std::vector<std::int64_t> periods(const IndicatorSettingBase& setting) {
        std::vector<std::int64_t> out;
        for (const IndicatorLine& line : setting.vtLine)
            out.push_back(line.period);
        return out;
    }

    testing::ManagerWindow w_;
    std::vector<IndicatorSettingChange> announced_;
    // Declared after the vector its handler writes to, so it is destroyed first.
    engine::Subscription changes_;
};

// Each entry is set as one whole text, with no accepted prefix on the way, so "1500" falls back to
// the earlier 8 and not to 150 as it would when typed key by key.
TEST_F(IndicatorSettingStateTest, PeriodEntriesAreCheckedWhenTheFieldIsLeft) {
    IndicatorSettingState state(*add(T::MA), false);
    EXPECT_EQ(state.fieldHint(0), "1 ~ 1000");
    struct Case {
        const char* typed;
        std::string error;
    };
    const Case cases[] = {{"1500", "最大值为1000,请重新输入"},
                          {"0", "最小值为1,请重新输入"},
                          {"ab", "内容错误，请重新输入"},
                          {"", "内容错误，请重新输入"}};
    state.onTextChanged(0, "8");
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison proves exactly one warning per rejection.
        w_.warnings.clear();
        state.onTextChanged(0, c.typed);
        state.onFocusLost(0);
        EXPECT_EQ(w_.warnings, std::vector<std::string>{c.error}) << c.typed;
        EXPECT_EQ(state.fieldText(0), "8") << "the last accepted value is put back";
        EXPECT_EQ(state.setting().vtLine[0].period, 8);
        EXPECT_FALSE(state.bInputValid);
        // Lifted by hand, so that the next case has to set the rejection itself.
        state.bInputValid = true;
    }
}

TEST_F(IndicatorSettingStateTest, FirstOkAfterARejectionOnlyClearsIt) {
    IndicatorBase* ma = add(T::MA);
    IndicatorSettingState state(*ma, false);
    state.onTextChanged(0, "7");
    state.onTextChanged(1, "5000");
    state.onFocusLost(1);
    EXPECT_FALSE(state.onPressOK());
    EXPECT_TRUE(state.bInputValid);
    EXPECT_TRUE(state.onPressOK());
    // onPressOK returning true writes nothing by itself; close() does the commit.
    state.close();
    EXPECT_EQ(periods(*ma->setting), (std::vector<std::int64_t>{7, 10, 20}));
}

TEST_F(IndicatorSettingStateTest, StepsStayWithinTheBounds) {
    IndicatorSettingState state(*add(T::MA), false);
    state.onTextChanged(0, "1000");
    state.onPressAdd(0);
    EXPECT_EQ(state.fieldText(0), "1000");
    state.onTextChanged(0, "1");
    state.onPressSub(0);
    EXPECT_EQ(state.fieldText(0), "1");
    // A text that is no number gives the step nothing to start from: both the text and the stored
    // 1 stay.
    state.onTextChanged(0, "x");
    state.onPressAdd(0);
    EXPECT_EQ(state.fieldText(0), "x");
    EXPECT_EQ(state.setting().vtLine[0].period, 1);
    state.onTextChanged(0, "4000");  // shown, not taken: the step comes back inside
    // The step starts from the text shown, not from the stored period of 1: one below 4000 is
    // still over the maximum, so it lands on 1000, which is now taken.
    state.onPressSub(0);
    EXPECT_EQ(state.fieldText(0), "1000");
    EXPECT_EQ(state.setting().vtLine[0].period, 1000);
}

TEST_F(IndicatorSettingStateTest, CancelLeavesTheIndicatorAsItWas) {
    IndicatorBase* ma = add(T::MA);
    const auto before = ma->setting->save();
    // Taken before the edits; an equal code afterwards shows that the indicator kept its identity
    // as well as its setting.
    const std::size_t code = ma->code();
    {
        IndicatorSettingState state(*ma, false);
        state.onTextChanged(0, "9");
        state.setLineStyle(1, 0x80FF0000, 3);
        state.setLineVisible(2, false);
        EXPECT_EQ(ma->setting->save(), before) << "edits stay on the page's copy";
        // Even a restore to the defaults stays on the copy: close() without an accepted OK drops
        // it.
        state.onPressRecover();
        state.close();
    }
    EXPECT_EQ(ma->setting->save(), before);
    EXPECT_EQ(ma->code(), code);
    EXPECT_TRUE(announced_.empty());
    EXPECT_EQ(w_.chart.saves, 0);
}

TEST_F(IndicatorSettingStateTest, RestoreThenOkSavesAndAnnouncesTheDefaults) {
    IndicatorBase* ma = add(T::MA);
    ma->setting->vtLine[0].period = 9;
    ma->setting->vtLine[0].allvisible = false;
    // Read after the direct edits and before the commit, because the announcement must carry the
    // code the indicator had when the page opened, with period 9.
    const std::size_t opened = ma->code();
    IndicatorSettingState state(*ma, false);
    state.onPressRecover();
    EXPECT_EQ(state.fieldText(0), "5");
    ASSERT_TRUE(state.onPressOK());
    state.close();
    EXPECT_EQ(periods(*ma->setting), (std::vector<std::int64_t>{5, 10, 20}));
    EXPECT_TRUE(ma->setting->vtLine[0].allvisible);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].indicator, ma);
    EXPECT_EQ(announced_[0].previousCode, opened);
    EXPECT_EQ(IndicatorTempData::GetInstance().mapTemp["3"], ma->setting->save());
    EXPECT_EQ(w_.chart.saves, 1);
    EXPECT_TRUE(w_.manager->isPainted(*ma)) << "the manager took the change";
}

// A restored MA (7, 14, 28) confirmed as it is starts the next new MA with 7, 14, 28; the
// chart itself changed nothing to save or announce.
TEST_F(IndicatorSettingStateTest, UnchangedOkStoresTheLastUsedSettingsOnly) {
    auto restored = IndicatorSettingBase::createSettingByType(T::MA);
    restored->defaultSetting();
    for (std::size_t i = 0; i < 3; ++i)
        restored->vtLine[i].period = 7 << i;
    IndicatorBase* ma = w_.manager->_addIndicator(T::MA, std::move(restored));
    IndicatorSettingState state(*ma, false);
    // The text goes to 6 and back to 7. What counts at OK is whether the setting differs in the
    // end, not whether something was typed.
    state.onTextChanged(0, "6");
    state.onTextChanged(0, "7");
    ASSERT_TRUE(state.onPressOK());
    state.close();
    EXPECT_TRUE(announced_.empty());
    EXPECT_EQ(w_.chart.saves, 0);
    EXPECT_EQ(IndicatorTempData::GetInstance().mapTemp["3"], ma->setting->save());
    EXPECT_EQ(periods(*IndicatorManager::newSetting(T::MA)),
              (std::vector<std::int64_t>{7, 14, 28}));
}

// The chart rebuilt its indicators (a reconnect, a period change) while the page was open: OK
// writes nowhere and stores nothing.
TEST_F(IndicatorSettingStateTest, OkAfterTheIndicatorWasRebuiltCommitsNothing) {
    w_.manager->setKLineTimeType(QuoteType::QuoteType_DAILY);
    IndicatorBase* ma = add(T::MA);
    IndicatorSettingState state(*ma, false);
    // Setting the same type again still rebuilds. The ma pointer must not be used from here on;
    // the state notices and answers null.
    w_.manager->setKLineTimeType(QuoteType::QuoteType_DAILY);
    EXPECT_EQ(state.indicator(), nullptr);
    state.onTextChanged(0, "9");
    // OK still agrees to close, so the page can go although there is nothing left to write to.
    ASSERT_TRUE(state.onPressOK());
    state.close();
    EXPECT_TRUE(announced_.empty());
    EXPECT_EQ(w_.chart.saves, 0);
    // Holds only if the store has no MA entry when the test starts.
    EXPECT_FALSE(IndicatorTempData::GetInstance().mapTemp.contains("3"));
    ASSERT_EQ(w_.manager->vtIndicator.size(), 1u);
    // The rebuilt indicator has the default 5, not the 9 typed into the orphaned page.
    EXPECT_EQ(w_.manager->vtIndicator[0]->setting->vtLine[0].period, 5);
}

// A PPS option is chosen through onSelectEnum with its line's index and is not counted as a text
// field. DKX counts two fields although the first has an empty title, so field and line indexes
// stay equal.
TEST_F(IndicatorSettingStateTest, OptionsAndRowsAddressLinesByPosition) {
    IndicatorSettingState pps(*add(T::PPS), false);
    ASSERT_EQ(pps.fieldCount(), 1u);
    const std::int64_t shown = pps.setting().vtLine[1].period;
    EXPECT_FALSE(pps.onSelectEnum(1, shown)) << "the value shown changes nothing";
    EXPECT_TRUE(pps.onSelectEnum(1, 2));
    EXPECT_EQ(pps.setting().convertPeriod(1, pps.setting().vtLine[1].period), "月");

    IndicatorSettingState dkx(*add(T::DKX), false);
    ASSERT_EQ(dkx.fieldCount(), 2u);
    EXPECT_EQ(dkx.setting().vtPeriodTitle[0], "");
    dkx.onTextChanged(1, "30");
    EXPECT_EQ(dkx.setting().vtLine[1].period, 30) << "the second field edits line 1";
}

TEST_F(IndicatorSettingStateTest, EmbeddedPageEditsLiveAndConfirmsWhenItGoes) {
    // The draft is owned by the test and must outlive the state, which writes to it directly and
    // confirms in its destructor; neither onPressOK nor close() is called.
    auto draft = w_.manager->createIndicator(T::MA);
    {
        IndicatorSettingState state(*draft, true);
        state.onTextChanged(0, "11");
        EXPECT_EQ(draft->setting->vtLine[0].period, 11) << "the catalogue's add sees it at once";
    }
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(IndicatorTempData::GetInstance().mapTemp["3"][0]["period"], 11);
}

}  // namespace
}  // namespace quillon
