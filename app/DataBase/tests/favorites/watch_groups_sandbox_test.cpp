// Group edits and drag reorders of the watch list against the sandbox's user-data service over
// loopback: what the server holds after each step, and what the next login brings back.
#include <chrono>

#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/PCData/config.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/userdata/user_data_service.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;
// Unsigned as the service's lookups take it; SetUp casts it for UserData, which is given a signed
// id.
constexpr std::uint64_t kUser = 602;

// Runs the real request path: an edit on favorites() goes over HTTP to service_, whose stored
// values the helpers below decode. login() then throws the local state away and downloads it
// again, so a test can tell what the server kept from what was only in memory.
class WatchGroupsOverHttp : public FavoritesWindow {
  protected:
    void SetUp() override {
        service_.mount(http_.server());
        // The server has to be running before the base address is put into the configuration,
        // because the address depends on its port.
        ASSERT_TRUE(http_.start());
        FavoritesWindow::SetUp();
        Config::GetInstance().set("Userdata", http_.baseUrl() + "/userdata/");
        UserData::GetInstance().setIsVisitor(false);
        UserData::GetInstance().setUserID(static_cast<std::int64_t>(kUser));
        // Comes before login() and before any edit, since these are the requests through which the
        // watch list reaches the service.
        HandleMsgUserData::installFavoritesRequests();
        login();
    }
    void TearDown() override {
        // The window's data goes first and the server last, so requests made during the teardown
        // still find a listener.
        FavoritesWindow::TearDown();
        http_.stop();
    }
    // Drops the local copy and waits for the download. A failed wait returns from this helper
    // only; the calling test carries on and fails at its next check.
    void login() {
        favorites().clear();
        HandleMsgUserData::requestAllSettingFavDownload();
        ASSERT_TRUE(pumpUntil([&] { return favorites().isServerCopyLoaded(); }));
    }
    // The server's group names in their stored order.
    Strings serverGroups() const {
        // The map sorts by stored position, not by name. Values that do not decode to a number are
        // left out, and two groups at one position would show up as one, which makes the
        // comparison in a test fail.
        std::map<std::int32_t, std::string> byPosition;
        for (const auto& [name, value] : service_.groups(kUser))
            if (auto p = favorites_sync::int32OfValue(std::string(value.begin(), value.end())))
                byPosition[*p] = name;
        Strings out;
        for (auto& [p, name] : byPosition)
            out.push_back(name);
        return out;
    }
    Strings serverGroup(const std::string& name) const {
        const auto all = service_.groupStocks(kUser);
        const auto it = all.find(name);
        // A group the server does not have reads as empty, the same as a group without
        // instruments.
        if (it == all.end()) return {};
        return favorites_sync::codeListOfValue(std::string(it->second.begin(), it->second.end()))
            .codes;
    }
    int uploadsOfKind(int kind) const {
        int n = 0;
        for (const auto& [path, body] : service_.received())
            if (path == "favorite-upload" && body.size() > 8 && body[8] == kind) ++n;
        // The kind is the ninth byte of an upload's body; the size check keeps shorter bodies from
        // being read past their end.
        return n;
    }

    sandbox::HttpServices http_;
    // Declared after http_ and so destroyed before it, which is fine because TearDown has already
    // stopped the server.
    sandbox::UserDataService service_;
};

TEST_F(WatchGroupsOverHttp, EachGroupEditReachesTheServerCopyAndComesBackAtTheNextLogin) {
    favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM", "GC.CMX", "SR405.CZC"}));
    ASSERT_TRUE(pumpUntil([&] { return watchList().size() == 4; }));

    // The names in groups are the full expected list after the edit. In contents, only the groups
    // named there are checked.
    struct Step {
        const char* what;
        std::function<void()> edit;
        Strings groups;
        std::map<std::string, Strings> contents;
    };
    // The steps depend on each other: each starts from the state the one before left behind, so
    // moving or removing one changes what the later ones must expect. The edits run inside the
    // loop, not while this table is built.
    const std::vector<Step> steps = {
        {"a group", [&] { favorites().addGroup("长线"); }, {"长线"}, {}},
        {"a second, at the front", [&] { favorites().addGroup("短线"); }, {"短线", "长线"}, {}},
        {"two instruments into a group",
         [&] {
             favorites().addFavoritesToGroup("长线", stocks({"CL.NYM", "GC.CMX"}), false);
         },
         {"短线", "长线"},
         {{"长线", {"CL.NYM", "GC.CMX"}}}},
        {"a group to the front",
         [&] { favorites().placeTopGroup("长线"); },
         {"长线", "短线"},
         {{"长线", {"CL.NYM", "GC.CMX"}}}},
        {"a new name that keeps the contents",
         [&] { favorites().renameGroup("长线", "波段"); },
         {"波段", "短线"},
         {{"波段", {"CL.NYM", "GC.CMX"}}}},
        {"an instrument out of a group",
         [&] { favorites().removeFavoriteByGroup("波段", stock("CL.NYM")); },
         {"波段", "短线"},
         {{"波段", {"GC.CMX"}}}},
        {"a group removed",
         [&] { favorites().removeGroup("短线"); },
         {"波段"},
         {{"波段", {"GC.CMX"}}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        // Waits for the local names first, then for the server's. A step that leaves the names
        // alone, such as filling a group, passes both at once, and the waits on the contents below
        // do the work.
        ASSERT_TRUE(pumpUntil([&] { return favorites().vtGroupName == step.groups; }));
        ASSERT_TRUE(pumpUntil([&] { return serverGroups() == step.groups; }));
        for (const auto& entry : step.contents) {
            // Plain references instead of structured bindings, since the lambda below captures
            // expected and name, and capturing bindings is not allowed before C++20.
            const std::string& name = entry.first;
            const Strings& expected = entry.second;
            ASSERT_TRUE(pumpUntil([&] { return serverGroup(name) == expected; }))
                << name << ": " << ::testing::PrintToString(serverGroup(name));
            EXPECT_EQ(group(name), expected);
        }
    }

    // From here on the lists come from the server alone, so the checks cover the whole chain of
    // edits, including the rename.
    login();
    EXPECT_EQ(favorites().vtGroupName, (Strings{"波段"}));
    EXPECT_EQ(group("波段"), (Strings{"GC.CMX"}));
    // None of the group edits may disturb the watch list itself, not even taking an instrument out
    // of a group.
    EXPECT_EQ(watchList(), (Strings{"rb2410.SHF", "CL.NYM", "GC.CMX", "SR405.CZC"}));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(WatchGroupsOverHttp, ARenamedGroupIsAnnouncedOnceTheServerHasIt) {
    favorites().addGroup("长线");
    ASSERT_TRUE(pumpUntil([&] { return favorites().vtGroupName.size() == 1; }));
    // Drops the changes posted for the new group, so that those counted below come from the
    // rename.
    forgetMessages();
    favorites().renameGroup("长线", "短线");
    ASSERT_TRUE(pumpUntil([&] { return favorites().vtGroupName == Strings{"短线"}; }));
    // More than one post is accepted; what matters is that the new name does not arrive silently.
    EXPECT_GE(changes, 1) << "the tabs and the group manager must learn the new name";
}

// Drags: the rows of a group in their new order, then what the whole list and the group are
// after the next login, and whether the instruments' sort values may change before it.
struct DragCase {
    const char* name;
    const char* group;
    std::vector<const char*> order;
    Strings wholeAfter;
    Strings groupAfter;
    bool wholeListUploaded;
};

class DragReorder : public WatchGroupsOverHttp, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragReorder, StoresTheDraggedOrderOnTheServer) {
    const DragCase& c = GetParam();
    favorites().setFavorites(
        stocks({"rb2410.SHF", "CL.NYM", "SR405.CZC", "GC.CMX", "m2409.DCE", "EURUSD.NY$"}));
    ASSERT_TRUE(pumpUntil([&] { return watchList().size() == 6; }));
    favorites().addGroup("长线");
    ASSERT_TRUE(pumpUntil([&] { return favorites().vtGroupName.size() == 1; }));
    // Deliberately not the order of the whole list, where rb2410.SHF comes first and GC.CMX last
    // of the three, so the two orders cannot be mistaken for each other.
    favorites().addFavoritesToGroup("长线", stocks({"GC.CMX", "CL.NYM", "rb2410.SHF"}), false);
    ASSERT_TRUE(pumpUntil([&] { return serverGroup("长线").size() == 3; }));
    // Taken after the setup and before the drag, to compare with afterwards.
    std::map<std::string, std::int64_t> sortValues;
    for (const StockInfo* s : favorites().vtFavorites)
        sortValues[s->strCodeMarket] = s->iFavoritesSort;
    // The setup may already have uploaded the whole list, so only uploads beyond this count belong
    // to the drag.
    const int wholeUploads = uploadsOfKind(1);

    StockList order;
    for (const char* code : c.order)
        order.push_back(&stock(code));
    favorites().setGroupOrder(c.group, order);
    ASSERT_TRUE(pumpUntil([&] { return group(c.group) == c.groupAfter; }));
    // The condition is never true, so this pumps for the full 200 ms. An unwanted upload gets time
    // to arrive; without the pause the check for no upload could pass too early.
    pumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(uploadsOfKind(1) > wholeUploads, c.wholeListUploaded);
    if (!c.wholeListUploaded) {
        for (const StockInfo* s : favorites().vtFavorites)
            EXPECT_EQ(s->iFavoritesSort, sortValues[s->strCodeMarket])
                << s->strCodeMarket << ": a custom group's drag leaves the shared values alone";
    }

    // A drag that changed only the local list would be undone by this login.
    login();
    EXPECT_EQ(watchList(), c.wholeAfter);
    EXPECT_EQ(group(c.group), c.groupAfter);
}

// In the futures case the members hold places 1, 3 and 5 of the whole list. The new order m2409,
// rb2410, SR405 fills those places, and CL.NYM, GC.CMX and EURUSD.NY$ stay at 2, 4 and 6. The case
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Groups, DragReorder,
    ::testing::Values(
        DragCase{"custom",
                 "长线",
                 {"rb2410.SHF", "GC.CMX", "CL.NYM"},
                 {"rb2410.SHF", "CL.NYM", "SR405.CZC", "GC.CMX", "m2409.DCE", "EURUSD.NY$"},
                 {"rb2410.SHF", "GC.CMX", "CL.NYM"},
                 false},
        // The third futures member to the top: only the futures trade places.
        DragCase{"futures",
                 "期货",
                 {"m2409.DCE", "rb2410.SHF", "SR405.CZC"},
                 {"m2409.DCE", "CL.NYM", "rb2410.SHF", "GC.CMX", "SR405.CZC", "EURUSD.NY$"},
                 {"m2409.DCE", "rb2410.SHF", "SR405.CZC"},
                 true},
        DragCase{"whole",
                 "全部",
                 {"EURUSD.NY$", "rb2410.SHF", "CL.NYM", "SR405.CZC", "GC.CMX", "m2409.DCE"},
                 {"EURUSD.NY$", "rb2410.SHF", "CL.NYM", "SR405.CZC", "GC.CMX", "m2409.DCE"},
                 {"EURUSD.NY$", "rb2410.SHF", "CL.NYM", "SR405.CZC", "GC.CMX", "m2409.DCE"},
                 true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quillon::favorites_test
