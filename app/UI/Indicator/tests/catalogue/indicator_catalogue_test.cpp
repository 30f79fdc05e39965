/*
 * Runs an indicator catalogue against a real manager and checks what its page would list, draft,
 * add, reorder and remember. Tests set the chart's stock, the settings or the configuration first,
 * then build the catalogue and act on it. Results are read back from the manager's list, from the
 * window's logged toasts, warnings and change count, and from the two topics the fixture observes.
 * Group orders live in the shared InitData and UserData, so a reorder is visible outside the
 * catalogue that made it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/indicator_catalogue.h"
#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using T = IndicatorType;
using G = IndicatorUIType;

// The subscriptions are declared last and so destroyed first: their callbacks write to toAll_ and
// refreshes_, which must still exist whenever a message can arrive.
class IndicatorCatalogueTest : public ::testing::Test {
  protected:
    IndicatorCatalogueTest() {
        addAll_ = observe(topics::kIndicatorAddToAll,
                          [this](const IndicatorAddToAll& a) { toAll_.push_back(a); });
        refresh_ = observe(topics::kRefreshIndicator, [this] { ++refreshes_; });
    }
    // Dereferences the window's pointer, so it must not be called once a test has reset that
    // manager.
    IndicatorManager& manager() { return *w_.manager; }

    testing::ManagerWindow w_;
    std::vector<IndicatorAddToAll> toAll_;
    int refreshes_ = 0;
    engine::Subscription addAll_;
    engine::Subscription refresh_;
};

// The built-in special group has eight types, so a count of seven means that one is left out for
// this chart.
TEST_F(IndicatorCatalogueTest, SearchMatchesEitherName) {
    IndicatorCatalogue catalogue(&manager());
    EXPECT_EQ(catalogue.shownList(G::IndicatorUIType_Main).size(), 12u);
    EXPECT_EQ(catalogue.shownList(G::IndicatorUIType_Vice).size(), 19u);
    EXPECT_EQ(catalogue.shownList(G::IndicatorUIType_Enjoy).size(), 7u) << "no LSO here";

    // The spaces are trimmed and case is ignored. A match may sit anywhere in the name, so "ma"
    // finds EXPMA as well as MA, and the hits keep the group's order.
    catalogue.onSearchText("  ma ");
    EXPECT_EQ(catalogue.shownList(G::IndicatorUIType_Main),
              (std::vector<T>{T::MA, T::EXPMA, T::SMMA, T::SMA, T::EMA, T::WMA}));
    EXPECT_EQ(catalogue.shownList(G::IndicatorUIType_Vice),
              (std::vector<T>{T::MACD, T::DMA, T::OSMA}));
    // A group without a hit disappears from the shown groups instead of staying as an empty one.
    EXPECT_FALSE(catalogue.shownGroups().contains(G::IndicatorUIType_Enjoy));

    // BOLL is found here through its Chinese name, which has no Latin letters in it.
    catalogue.onSearchText("布林");
    EXPECT_EQ(catalogue.shownList(G::IndicatorUIType_Main), std::vector<T>{T::BOLL});

    // Kept to show that a search with no hits does not clear or move the selection, even though
    // the selected entry is no longer listed.
    const T selected = catalogue.curIndicatorType;
    catalogue.onSearchText("zzz");
    EXPECT_TRUE(catalogue.shownGroups().empty());
    EXPECT_EQ(catalogue.curIndicatorType, selected) << "the selection stays";

    // A display name can be the Chinese name with the short one in brackets, the Chinese name
    // alone, or a Latin name alone.
    EXPECT_EQ(IndicatorCatalogue::displayName(T::MA), "移动平均线(MA)");
    EXPECT_EQ(IndicatorCatalogue::displayName(T::LSO), "多空挂单");
    EXPECT_EQ(IndicatorCatalogue::displayName(T::PINBAR), "PinBar");
}

// The two flags vary separately: levels decides whether TCPOINT is listed, orderBook whether LSO
// is. CL on NYM has the first without the second.
TEST_F(IndicatorCatalogueTest, TypesKeptOutAreNeverListedAndTheFeedsOnlyWhereTheyCover) {
    const struct {
        const char* code;
        const char* market;
        bool levels, orderBook;
    } cases[] = {
        {"XAUUSD", "FXCM", true, true},
        {"CL", "NYM", true, false},
        {"rb2410", "SHF", false, false},
    };
    for (const auto& c : cases) {
        // The stock is set before the catalogue is built, and each case builds a new one, so no
        // list carries over from the previous instrument.
        w_.chart.setStock(c.code, c.market);
        IndicatorCatalogue catalogue(&manager());
        for (T type : {T::TimeShare, T::Tdcmp, T::RZMA})
            EXPECT_FALSE(catalogue.shownIndicators().contains(type)) << position(type);
        EXPECT_EQ(catalogue.shownIndicators().contains(T::TCPOINT), c.levels) << c.code;
        EXPECT_EQ(catalogue.shownIndicators().contains(T::LSO), c.orderBook) << c.code;
        const std::vector<T> main = catalogue.shownList(G::IndicatorUIType_Main);
        // Where TCPOINT is listed it comes last in the main group. The emptiness test guards
        // back(), which is undefined on an empty vector.
        EXPECT_EQ(!main.empty() && main.back() == T::TCPOINT, c.levels) << c.code;
        // Searching for TCPOINT by name must not bring it back for an instrument without levels:
        // the expected list is then empty.
        catalogue.onSearchText("tcaoi");
        EXPECT_EQ(catalogue.shownList(G::IndicatorUIType_Main),
                  c.levels ? std::vector<T>{T::TCPOINT} : std::vector<T>{})
            << c.code;
    }
    // The group's own order, which the quick strip and the stored orders read, stays without.
    const auto& group = InitData::GetInstance().vtDrawInNormalKLine;
    EXPECT_EQ(std::count(group.begin(), group.end(), T::TCPOINT), 0);
}

// With the filter on, SMA is dropped on MA. It goes from index 8 to index 0 of the full list, and
// types hidden by the filter, such as BOLL and SAR, keep their relative order.
TEST_F(IndicatorCatalogueTest, ReorderMovesInTheFullList) {
    IndicatorCatalogue catalogue(&manager());
    catalogue.onSearchText("MA");
    ASSERT_TRUE(catalogue.reorder(T::SMA, T::MA));
    EXPECT_EQ(InitData::GetInstance().vtDrawInNormalKLine,
              (std::vector<T>{T::SMA, T::MA, T::BOLL, T::MMV, T::SAR, T::PBX, T::BBI, T::EXPMA,
                              T::SMMA, T::EMA, T::WMA, T::RAIL}));
    EXPECT_EQ(catalogue.curIndicatorType, T::SMA);
    EXPECT_EQ(refreshes_, 1);
    // MA is in the main group and MACD in the sub-chart group, so the move is refused.
    EXPECT_FALSE(catalogue.reorder(T::MA, T::MACD)) << "only inside a group";
}

// The draft is edited in place through the pointer from draft(), and addIndicator() without a type
// checks and copies that draft.
TEST_F(IndicatorCatalogueTest, AddButtonChecksTheBoundsAndAddsACopy) {
    IndicatorCatalogue catalogue(&manager());
    catalogue.select(T::MA);
    IndicatorBase* draft = catalogue.draft();
    ASSERT_TRUE(draft && draft->setting);
    // 2000 is over the limit of 1000, so the add fails with a warning naming the field and the
    // manager's list stays empty.
    draft->setting->vtLine[0].period = 2000;
    EXPECT_FALSE(catalogue.addIndicator());
    EXPECT_EQ(w_.warnings, std::vector<std::string>{"移动平均周期1 最大值为1000,请重新输入"});
    EXPECT_TRUE(manager().vtIndicator.empty());

    draft->setting->vtLine[0].period = 7;
    ASSERT_TRUE(catalogue.addIndicator());
    ASSERT_EQ(manager().vtIndicator.size(), 1u);
    IndicatorBase* added = manager().vtIndicator[0].get();
    EXPECT_NE(added->setting.get(), draft->setting.get()) << "each has a record of its own";
    EXPECT_EQ(added->setting->vtLine[0].period, 7);
    // Editing the draft after the add would change the chart's indicator too if both shared one
    // record; it stays at 7.
    draft->setting->vtLine[0].period = 9;
    EXPECT_EQ(added->setting->vtLine[0].period, 7);
    // The refused attempt is not counted as a change.
    EXPECT_EQ(w_.changes, 1);
    EXPECT_EQ(w_.toastLog->toasts, std::vector<std::string>{S().indicator_tips_12().toStdString()});

    // The entry's own icon takes the last-used settings, not the edited ones.
    ASSERT_TRUE(catalogue.addIndicator(T::MA));
    // The result is 5, neither the 9 now in the draft nor the 7 added a moment ago.
    EXPECT_EQ(manager().vtIndicator[1]->setting->vtLine[0].period, 5);
}

// The catalogue may outlive its manager. Its pointers then read as null and both forms of add
// return false, while selecting and searching still work because the lists need no chart.
TEST_F(IndicatorCatalogueTest, AChartGoneWhileThePageIsOpenLeavesNothingToAddTo) {
    IndicatorCatalogue catalogue(&manager());
    catalogue.select(T::BOLL);
    ASSERT_NE(catalogue.draft(), nullptr);
    w_.manager.reset();
    EXPECT_EQ(catalogue.manager(), nullptr);
    EXPECT_EQ(catalogue.draft(), nullptr) << "the draft was the chart's";
    EXPECT_FALSE(catalogue.addIndicator());
    EXPECT_FALSE(catalogue.addIndicator(T::MACD));
    catalogue.select(T::MA);
    EXPECT_EQ(catalogue.draft(), nullptr);
    catalogue.onSearchText("MA");
    EXPECT_TRUE(catalogue.shownIndicators().contains(T::MA));
    EXPECT_EQ(w_.changes, 0);
}

// A full sub-chart area is reported as a toast, a type the time-share view cannot show as a
// warning. Neither counts as a change.
TEST_F(IndicatorCatalogueTest, LimitsAndRefusalsStopTheAdd) {
    Config::GetInstance().set("indicator_out_num", "0");
    IndicatorCatalogue catalogue(&manager());
    EXPECT_FALSE(catalogue.addIndicator(T::MACD));
    EXPECT_EQ(w_.toastLog->toasts, std::vector<std::string>{"无法添加，副图指标达到上限"});
    w_.chart.timeShare = true;
    EXPECT_FALSE(catalogue.addIndicator(T::VP));
    EXPECT_EQ(w_.warnings, std::vector<std::string>{"分时图不显示此指标"});
    EXPECT_EQ(w_.changes, 0);
}

TEST_F(IndicatorCatalogueTest, GlobalApplySendsTheTypeToEveryChart) {
    // With this setting on, an add publishes the type and its settings instead of touching the
    // manager's list.
    SettingData::GetInstance().indicatorToAll.setValue(true);
    IndicatorCatalogue catalogue(&manager());
    catalogue.select(T::BOLL);
    catalogue.draft()->setting->vtLine[0].period = 30;
    ASSERT_TRUE(catalogue.addIndicator());
    EXPECT_TRUE(manager().vtIndicator.empty()) << "the host adds it, to this chart too";
    ASSERT_EQ(toAll_.size(), 1u);
    EXPECT_EQ(toAll_[0].type, T::BOLL);
    EXPECT_EQ(toAll_[0].setting[0]["period"], 30);
    // The change is counted although this manager's own list is still empty.
    EXPECT_EQ(w_.changes, 1);

    ASSERT_TRUE(catalogue.addIndicator(T::MACD));
    EXPECT_EQ(toAll_[1].setting.size(), 3u) << "the defaults' lines";
}

// The block destroys the first catalogue before anything is checked, so the second can only know
// the selection from what was stored.
TEST_F(IndicatorCatalogueTest, ReopeningRemembersTheSelectionAndStoresTheOrders) {
    {
        IndicatorCatalogue catalogue(&manager());
        catalogue.select(T::KDJ);
        catalogue.reorder(T::RAIL, T::MA);
    }
    EXPECT_EQ(UserData::GetInstance().getIndicatorOrder(1).front(), "IndicatorType.RAIL");
    // Key 0 is the special group, 1 the main and 2 the sub-chart group. Whole groups are stored:
    // eight types here, although the page lists only seven when LSO is left out.
    EXPECT_EQ(UserData::GetInstance().getIndicatorOrder(0).size(), 8u);
    EXPECT_EQ(UserData::GetInstance().getIndicatorOrder(2).size(), 19u);
    IndicatorCatalogue again(&manager());
    EXPECT_EQ(again.curIndicatorType, T::RAIL) << "the dragged entry was selected last";
    EXPECT_EQ(again.curUIType, G::IndicatorUIType_Main);
}

// Reset puts the period back from 12 to 5 without adding anything to the chart.
TEST_F(IndicatorCatalogueTest, ResetRestoresTheDraftOnly) {
    IndicatorCatalogue catalogue(&manager());
    catalogue.select(T::MA);
    catalogue.draft()->setting->vtLine[0].period = 12;
    catalogue.reset();
    EXPECT_EQ(catalogue.draft()->setting->vtLine[0].period, 5);
    EXPECT_TRUE(manager().vtIndicator.empty());
    // A catalogue built without a manager is valid; it has no draft and refuses to add.
    IndicatorCatalogue none(nullptr);
    EXPECT_EQ(none.draft(), nullptr);
    EXPECT_FALSE(none.addIndicator());
}

}  // namespace
}  // namespace quillon
