// The watch list's rules, messages and limits, as the watch-list screens meet them.
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/PCData/global_files.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;

// Edits the list as a visitor, so changes apply without a server, and then looks at four things:
// the list, the sort values, the recorded messages and the stored texts. forgetMessages()
// separates the posts of the preparation from those of the step being tested.
class WatchList : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        visitor();
        // Not clear(), which would fill in the default instruments.
        favorites().vtFavorites.clear();
        forgetMessages();
    }
};

TEST_F(WatchList, AddingPutsOnTopWithTheNextSortValue) {
    EXPECT_TRUE(favorites().addFavorites(stock("rb2410.SHF"), true));
    // Sort values start at 1 in an empty list, and the newest entry gets the highest one.
    EXPECT_EQ(stock("rb2410.SHF").iFavoritesSort, 1);
    EXPECT_TRUE(favorites().addFavorites(stock("CL.NYM"), true));
    EXPECT_EQ(stock("CL.NYM").iFavoritesSort, 2);
    EXPECT_EQ(watchList(), (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(addRemoves, (Strings{"rb2410.SHF", "CL.NYM"}));
    // The file lists the codes from top to bottom, without the sort values.
    EXPECT_EQ(readFile(dataPath("favoriteUser")), R"(["CL.NYM","rb2410.SHF"])");
}

TEST_F(WatchList, AddingAPresentInstrumentChangesNothing) {
    favorites().addFavorites(stock("rb2410.SHF"), true);
    favorites().addFavorites(stock("CL.NYM"), true);
    forgetMessages();

    // With the tip flag: refused with the instrument's name.
    EXPECT_FALSE(favorites().addFavorites(stock("rb2410.SHF"), true));
    EXPECT_EQ(errors, (Strings{"螺纹钢2410已在自选中"}));
    // Without it: accepted, nothing moves.
    EXPECT_TRUE(favorites().addFavorites(stock("rb2410.SHF"), false));
    EXPECT_EQ(watchList(), (Strings{"CL.NYM", "rb2410.SHF"}));
    // Neither call gives the instrument a new sort value, although it was added first and CL.NYM
    // stands above it.
    EXPECT_EQ(stock("rb2410.SHF").iFavoritesSort, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(addRemoves.empty());
}

// The two notifications are separate: the one for the single instrument is posted either way,
// while the one for the changed list goes together with saving.
TEST_F(WatchList, AddingWithoutSendSavesNothingButAnnouncesTheInstrument) {
    EXPECT_TRUE(favorites().addFavorites(stock("rb2410.SHF"), false, /*bSend=*/false));
    EXPECT_EQ(watchList(), (Strings{"rb2410.SHF"}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(addRemoves, (Strings{"rb2410.SHF"}));
    EXPECT_FALSE(GlobalFiles::IsFileExist("favoriteUser"));
    EXPECT_EQ(UserDefault::GetStringForKey("favorite"), "");
}

TEST_F(WatchList, ASignedInUsersAddAndRemoveGoToTheService) {
    // The list is emptied again after this call, so the expected sort values can start at 1.
    signedIn();
    favorites().vtFavorites.clear();
    favorites().addFavorites(stock("rb2410.SHF"), true);
    favorites().addFavorites(stock("CL.NYM"), true);
    favorites().removeFavorites(stock("rb2410.SHF"));
    // The value of an add is the new sort value, little-endian.
    ASSERT_EQ(sent.adds.size(), 2u);
    // CL.NYM is the second instrument added, so its value is 2, sent as the four bytes 2, 0, 0, 0.
    EXPECT_EQ(sent.adds[1], (std::pair<std::string, Bytes>{"CL.NYM", {2, 0, 0, 0}}));
    EXPECT_EQ(sent.removes, (Strings{"rb2410.SHF"}));
    EXPECT_EQ(watchList(), (Strings{"CL.NYM"}));
    EXPECT_EQ(UserDefault::GetStringForKey("favorite"), "") << "only visitors store it";
    // The file for the chart windows is written for signed-in users too, and the removal is
    // already in it.
    EXPECT_EQ(readFile(dataPath("favoriteUser")), R"(["CL.NYM"])");
}

TEST_F(WatchList, BuiltInGroupsTakeTheirMarketsInWatchListOrder) {
    // Each instrument is put on top, so the groups below show their members in the reverse of the
    // catalogue's order.
    for (const Listed& l : fixtureCatalogue())
        favorites().addFavoritesByName(std::string(l.code) + "." + l.market);
    struct Case {
        const char* group;
        Strings members;
    };
    // One market can have members in several groups' lists only if the rules say so: for example
    // DXY.NYF belongs to 外汇 here, while CL.NYM belongs to 商品. A new rule that moves an instrument
    // has to be matched in this table.
    const Case cases[] = {
        {"期货",
         {"si2409.GFEX", "IF2409.CF", "sc2409.INE", "m2409.DCE", "SR405.CZC", "rb2410.SHF",
          "fu888.SHF", "au888.SHF", "ag888.SHF"}},
        {"商品", {"GC.CMX", "CL.NYM", "XAUUSD.GOODS", "XAGUSD.GOODS"}},
        {"外汇",
         {"EURUSD.FXCM", "NZDUSD.NY$", "USDCAD.NY$", "USDCHF.NY$", "AUDUSD.NY$", "USDJPY.NY$",
          "GBPUSD.NY$", "EURUSD.NY$", "DXY.NYF"}},
        {"股市", {"HSI.INDEX", "000001.SZ", "600519.SH"}},
        {"黄金", {"Ag(T+D).ICBCM", "Au(T+D).ICBCM"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(group(c.group), c.members) << c.group;
        // The count is worked out for built-in groups as well and must agree with the list of
        // members.
        EXPECT_EQ(favorites().getStockCountByGroup(c.group), static_cast<int>(c.members.size()));
    }
    EXPECT_EQ(group("全部"), watchList());
    EXPECT_EQ(watchList().front(), "BTC.XYZ") << "in no market group, but in 全部";

    // getDefaultGroupStock appends; getStockByGroup replaces.
    StockList out = stocks({"BTC.XYZ"});
    favorites().getDefaultGroupStock("黄金", out);
    EXPECT_EQ(codes(out), (Strings{"BTC.XYZ", "Ag(T+D).ICBCM", "Au(T+D).ICBCM"}));
    // An unknown group name adds nothing and leaves the entries already in the list.
    favorites().getDefaultGroupStock("nope", out);
    EXPECT_EQ(out.size(), 3u);
}

TEST_F(WatchList, HiddenBuiltInGroupsStillExist) {
    favorites().addGroup("长线");
    favorites().setShowDefaultGroup("商品", false);
    favorites().setShowDefaultGroup("外汇", true);
    // The whole list comes first, then the built-in groups that are shown, then the custom ones.
    // 商品 is missing because its flag is off.
    EXPECT_EQ(favorites().getAllGroup(), (Strings{"全部", "期货", "外汇", "股市", "黄金", "长线"}));
    EXPECT_FALSE(favorites().isShowDefaultGroup("商品"));
    EXPECT_TRUE(favorites().isGroupExist("商品"));
    forgetMessages();
    // A hidden group still occupies its name. Otherwise showing it again would give two groups
    // called 商品.
    EXPECT_FALSE(favorites().addGroup("商品"));
    EXPECT_EQ(errors, (Strings{"分组已存在"}));
}

TEST_F(WatchList, OperationsOnAMissingGroupAreRefused) {
    StockInfo& rb = stock("rb2410.SHF");
    const std::function<bool()> calls[] = {
        [&] { return favorites().placeTopByGroup("无此组", rb); },
        [&] { return favorites().placeBottomByGroup("无此组", rb); },
        [&] { return favorites().removeFavoriteByGroup("无此组", rb); },
        [&] { return favorites().addFavoritesToGroup("无此组", {&rb}, false); },
    };
    for (const auto& call : calls)
        EXPECT_FALSE(call());
    // Each of the four calls shows the same message once.
    EXPECT_EQ(errors, Strings(4, "分组不存在"));
    EXPECT_EQ(changes, 0);
    // The refusal has to come before any access that would create an entry for the unknown name in
    // the map.
    EXPECT_TRUE(favorites().mapGroupStock.empty());
}

TEST_F(WatchList, TenCustomGroupsAtMost) {
    // Fills the groups up to the limit; stops at the first refusal, since the checks below need
    // exactly ten.
    for (int i = 0; i < FavoritesData::kMaxGroups; ++i)
        ASSERT_TRUE(favorites().addGroup("组" + std::to_string(i)));
    EXPECT_EQ(favorites().vtGroupName.front(), "组9") << "a new group comes first";
    EXPECT_EQ(infos, Strings(10, "成功新建分组"));
    forgetMessages();
    // Asking beforehand and adding anyway are both refused, each with its own wording, so the two
    // texts are expected in the order of the calls.
    EXPECT_FALSE(favorites().checkCanCreateGroup());
    EXPECT_FALSE(favorites().addGroup("再一个"));
    EXPECT_EQ(errors, (Strings{"最多创建10个分组", "最多创建10个自选分组"}));
    EXPECT_EQ(favorites().vtGroupName.size(), 10u);
}

TEST_F(WatchList, AFullGroupTakesBackItsOwnMembersOnly) {
    favorites().addGroup("满");
    StockList fifty;
    for (int i = 0; i < 50; ++i) {
        // Made-up instruments, because the test needs fifty different ones. The catalogue takes
        // ownership, and the list keeps only pointers to them.
        auto owned = std::make_unique<StockInfo>("c" + std::to_string(i), "SHF");
        fifty.push_back(&StockData::GetInstance().addStock(std::move(owned)));
    }
    ASSERT_TRUE(favorites().addFavoritesToGroup("满", fifty, false));
    forgetMessages();

    // A member moves to the top.
    EXPECT_TRUE(favorites().addFavoritesToGroup("满", {fifty[30]}, true));
    EXPECT_EQ(group("满").front(), "c30.SHF");
    EXPECT_EQ(infos, (Strings{"成功添加自选分组"}));
    // A new instrument is refused, and the group keeps every member (also the given ones).
    const Strings before = group("满");
    // The given list mixes a member with a new instrument, and the call is refused as a whole: c1
    // must not move to the top, nor may any member be dropped to make room.
    EXPECT_FALSE(favorites().addFavoritesToGroup("满", {fifty[1], &stock("CL.NYM")}, true));
    EXPECT_EQ(errors, (Strings{"最多添加50个品种到自选分组"}));
    EXPECT_EQ(group("满"), before);
}

TEST_F(WatchList, GroupContentEditsKeepOrderAndMessages) {
    favorites().addGroup("短线");
    favorites().addFavoritesToGroup("短线", stocks({"rb2410.SHF", "CL.NYM"}), false);
    // The given instruments go to the front in the given order, followed by the old members not
    // among them. CL.NYM is in both lists and appears once, so {rb2410, CL} and {GC, CL} give GC,
    // CL, rb2410.
    favorites().addFavoritesToGroup("短线", stocks({"GC.CMX", "CL.NYM"}), false);
    EXPECT_EQ(group("短线"), (Strings{"GC.CMX", "CL.NYM", "rb2410.SHF"}));

    favorites().placeBottomByGroup("短线", stock("GC.CMX"));
    EXPECT_EQ(group("短线"), (Strings{"CL.NYM", "rb2410.SHF", "GC.CMX"}));
    favorites().placeTopByGroup("短线", stock("rb2410.SHF"));
    EXPECT_EQ(group("短线"), (Strings{"rb2410.SHF", "CL.NYM", "GC.CMX"}));
    // Moving an instrument the group does not hold adds nothing.
    favorites().placeTopByGroup("短线", stock("BTC.XYZ"));
    EXPECT_EQ(group("短线").size(), 3u);

    forgetMessages();
    // Removing shows its message even when the group does not hold the instrument.
    EXPECT_TRUE(favorites().removeFavoriteByGroup("短线", stock("CL.NYM")));
    EXPECT_TRUE(favorites().removeFavoriteByGroup("短线", stock("BTC.XYZ")));
    EXPECT_EQ(infos, (Strings{"美原油已从该自选分组移除", "比特币已从该自选分组移除"}));
    EXPECT_EQ(group("短线"), (Strings{"rb2410.SHF", "GC.CMX"}));
    // Both removals post a change, including the one that found nothing to remove.
    EXPECT_EQ(changes, 2);

    // A custom group without contents: nothing to remove from, no message.
    favorites().addGroup("空");
    // Leaves the name in vtGroupName without an entry in mapGroupStock, a state in which the group
    // exists but has no list.
    favorites().mapGroupStock.erase("空");
    forgetMessages();
    EXPECT_FALSE(favorites().removeFavoriteByGroup("空", stock("CL.NYM")));
    EXPECT_TRUE(infos.empty());
}

TEST_F(WatchList, PlaceTopAndBottomInABuiltInGroupMoveInTheWholeList) {
    for (const char* code : {"rb2410.SHF", "CL.NYM", "SR405.CZC", "GC.CMX"})
        favorites().addFavoritesByName(code);
    // Watch list: GC, SR405, CL, rb2410; 期货 is SR405, rb2410.
    favorites().placeTopByGroup("期货", stock("rb2410.SHF"));
    // The move is to the top of the whole list, not just above the other futures: rb2410.SHF also
    // passes GC.CMX, which is not in the group.
    EXPECT_EQ(watchList(), (Strings{"rb2410.SHF", "GC.CMX", "SR405.CZC", "CL.NYM"}));
    favorites().placeBottomByGroup("商品", stock("GC.CMX"));
    EXPECT_EQ(watchList(), (Strings{"rb2410.SHF", "SR405.CZC", "CL.NYM", "GC.CMX"}));
    // A visitor's reordering leaves the sort values as they were.
    EXPECT_EQ(stock("rb2410.SHF").iFavoritesSort, 1);
    EXPECT_EQ(stock("GC.CMX").iFavoritesSort, 4);
    // An instrument off the watch list is not added by moving it.
    favorites().placeTopByGroup("全部", stock("BTC.XYZ"));
    EXPECT_EQ(watchList().size(), 4u);
}

TEST_F(WatchList, GroupListEditsOfAVisitorApplyAtOnce) {
    favorites().addGroup("甲");
    favorites().addGroup("乙");
    favorites().addGroup("丙");
    favorites().addFavoritesToGroup("乙", stocks({"CL.NYM"}), false);
    EXPECT_EQ(favorites().vtGroupName, (Strings{"丙", "乙", "甲"}));

    favorites().placeTopGroup("甲");
    // Only 甲 moves; the other two keep their order relative to each other.
    EXPECT_EQ(favorites().vtGroupName, (Strings{"甲", "丙", "乙"}));
    EXPECT_TRUE(favorites().renameGroup("乙", "丁"));
    // The renamed group keeps its place in the list, and its contents move to the new key.
    EXPECT_EQ(favorites().vtGroupName, (Strings{"甲", "丙", "丁"}));
    EXPECT_EQ(group("丁"), (Strings{"CL.NYM"}));
    EXPECT_FALSE(favorites().mapGroupStock.contains("乙"));
    // Renaming onto an existing name would make two groups of one name.
    EXPECT_FALSE(favorites().renameGroup("丁", "甲"));

    forgetMessages();
    EXPECT_TRUE(favorites().removeGroup("丙"));
    // Refused without a message, which the single entry in infos confirms.
    EXPECT_FALSE(favorites().removeGroup("期货")) << "built-in groups cannot be removed";
    EXPECT_EQ(infos, (Strings{"分组[丙]已删除"}));
    EXPECT_EQ(favorites().vtGroupName, (Strings{"甲", "丁"}));

    // Each of these is in the stored watch list at once.
    const Json stored = Json::parse(UserDefault::GetStringForKey("favorite"));
    // The order of the names is stored as an array, and the contents are stored separately under
    // each group's name, so a rename has to update both.
    EXPECT_EQ(stored["group"], Json({"甲", "丁"}));
    EXPECT_EQ(stored["groupStock"]["丁"], Json({"CL.NYM"}));
}

TEST_F(WatchList, SetFavoritesReplacesTheOrderOnlyWhenItDiffers) {
    for (const char* code : {"rb2410.SHF", "CL.NYM", "GC.CMX"})
        favorites().addFavoritesByName(code);
    forgetMessages();
    // The same order again posts nothing, so screens are not refreshed and the file is not
    // rewritten for no reason.
    favorites().setFavorites(favorites().vtFavorites);
    EXPECT_EQ(changes, 0);
    // The same three instruments in another order count as a difference.
    favorites().setFavorites(stocks({"rb2410.SHF", "GC.CMX", "CL.NYM"}));
    EXPECT_EQ(watchList(), (Strings{"rb2410.SHF", "GC.CMX", "CL.NYM"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(readFile(dataPath("favoriteUser")), R"(["rb2410.SHF","GC.CMX","CL.NYM"])");
}

TEST_F(WatchList, ClearRestoresTheDefaultsAndKeepsTheShownGroups) {
    favorites().addGroup("甲");
    favorites().setShowDefaultGroup("股市", false);
    favorites().addFavoritesByName("BTC.XYZ");
    forgetMessages();
    favorites().clear();
    EXPECT_TRUE(favorites().vtGroupName.empty());
    EXPECT_TRUE(favorites().mapGroupStock.empty());
    // The shown flags survive clear(), unlike the custom groups and their contents.
    EXPECT_FALSE(favorites().isShowDefaultGroup("股市"));
    EXPECT_EQ(changes, 1);
    const auto defaults = FavoritesData::defaultFavoriteCodes();
    EXPECT_EQ(watchList(), Strings(defaults.begin(), defaults.end()));
    // Built bottom first: the top entry has the highest value.
    EXPECT_EQ(stock("ag888.SHF").iFavoritesSort, 15);
    EXPECT_EQ(stock("NZDUSD.NY$").iFavoritesSort, 1);
}

// Opens the window with a catalogue that lacks two of the default instruments. The base class's
// SetUp is replaced, not extended, so open() is called here with the shortened list.
class PartialCatalogue : public FavoritesWindow {
  protected:
    void SetUp() override {
        std::vector<Listed> listed;
        for (const Listed& l : fixtureCatalogue())
            if (std::string(l.code) != "fu888" && std::string(l.code) != "GBPUSD")
                listed.push_back(l);
        open(listed);
    }
};

TEST_F(PartialCatalogue, DefaultsTheCatalogueDoesNotKnowAreLeftOut) {
    visitor();
    favorites().defaultFavorites();
    Strings expected;
    // Builds the expectation from the default codes themselves, so a change in their order needs
    // no edit here; the two codes left out must match those skipped in SetUp.
    for (const std::string_view code : FavoritesData::defaultFavoriteCodes())
        if (code != "fu888.SHF" && code != "GBPUSD.NY$") expected.emplace_back(code);
    EXPECT_EQ(watchList(), expected);
    // Two of 15 are missing, and the numbering closes the gaps: the top entry gets 13, not 15.
    EXPECT_EQ(stock("ag888.SHF").iFavoritesSort, 13);
}

}  // namespace
}  // namespace quillon::favorites_test
