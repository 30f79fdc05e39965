// The watch list against the sandbox's user-data service over loopback, through the terminal's
// own requests and HTTP client.
#include <chrono>

#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/PCData/config.h"
#include "sandbox/services/body.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/userdata/user_data_service.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;
// Uploads carry this id in eight bytes, low byte first: 601 is 0x0259, so a body begins 59 02 and
// six zeros.
constexpr std::uint64_t kUser = 601;

// Joins the real request code to a service in the same process. Nothing here installs the
// recorder's hooks, so `sent` stays empty and the tests look at what service_ received and stored
// instead.
class FavoritesOverHttp : public FavoritesWindow {
  protected:
    void SetUp() override {
        service_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        // The base set-up creates the engine and loads the catalogue, so the address, the user and
        // the requests are set after it.
        FavoritesWindow::SetUp();
        Config::GetInstance().set("Userdata", http_.baseUrl() + "/userdata/");
        UserData::GetInstance().setIsVisitor(false);
        UserData::GetInstance().setUserID(static_cast<std::int64_t>(kUser));
        HandleMsgUserData::installFavoritesRequests();
        favorites().downloadRetryInterval = 50ms;
        // The failing downloads below are retried until the test lets one through.
        favorites().downloadAttempts = 1000;
    }
    // The window closes first, so the server is still running while the engine is deleted and its
    // last events are drained.
    void TearDown() override {
        FavoritesWindow::TearDown();
        http_.stop();
    }

    // As at a login: the defaults, then the server copy.
    void login() {
        // Clearing also forgets that a server copy was loaded. Without it a second login would
        // find isServerCopyLoaded() still true from the first, and the waits below would end
        // before the new download.
        favorites().clear();
        HandleMsgUserData::requestAllSettingFavDownload();
    }
    // Counts from the start of the test and is never reset. A body given straight to
    // service_.handle() counts too.
    int received(const std::string& path) const {
        int n = 0;
        for (const auto& [p, body] : service_.received())
            if (p == path) ++n;
        return n;
    }

    sandbox::HttpServices http_;
    sandbox::UserDataService service_;
};

TEST_F(FavoritesOverHttp, ARoundTripRestoresOrderAndGroups) {
    login();
    ASSERT_TRUE(pumpUntil([&] { return favorites().isServerCopyLoaded(); }));
    EXPECT_TRUE(service_.favorites(kUser).empty()) << "the defaults are not uploaded";

    // An upload numbers the list down from 65000, so these three get 65000, 64999 and 64998.
    favorites().setFavorites(stocks({"CL.NYM", "rb2410.SHF", "Au(T+D).ICBCM"}));
    ASSERT_TRUE(pumpUntil([&] { return watchList().size() == 3; }));
    favorites().addFavorites(stock("GC.CMX"), true);  // 65001, above the uploaded top
    favorites().addGroup("长线");
    // A group name is applied only when its upload is accepted. Waiting here lets the second
    // group's upload, which carries the whole list of names, include the first.
    ASSERT_TRUE(pumpUntil([&] { return favorites().vtGroupName.size() == 1; }));
    favorites().addGroup("短线");
    ASSERT_TRUE(pumpUntil([&] { return favorites().vtGroupName.size() == 2; }));
    favorites().addFavoritesToGroup("短线", stocks({"rb2410.SHF", "CL.NYM"}), false);
    // These two waits look at the service, not the local list: the next login clears the local
    // store, so the edits have to be on the server by then.
    ASSERT_TRUE(pumpUntil([&] { return !service_.groupStocks(kUser).empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return service_.favorites(kUser).size() == 4; }));

    // The next login downloads it all back.
    login();
    // No events have run since login(), so the reply cannot have been applied yet.
    EXPECT_EQ(watchList().front(), "ag888.SHF") << "the defaults until the download arrives";
    ASSERT_TRUE(pumpUntil([&] { return favorites().isServerCopyLoaded(); }));
    // The order comes back from the sort values alone: 65001, 65000, 64999, 64998.
    EXPECT_EQ(watchList(), (Strings{"GC.CMX", "CL.NYM", "rb2410.SHF", "Au(T+D).ICBCM"}));
    EXPECT_EQ(stock("GC.CMX").iFavoritesSort, 65001);
    // 短线 was added second and comes first, because a new group goes to the front.
    EXPECT_EQ(favorites().vtGroupName, (Strings{"短线", "长线"}));
    EXPECT_EQ(group("短线"), (Strings{"rb2410.SHF", "CL.NYM"}));
    // An empty group is left out of the group contents, so this name survives through the group
    // list alone.
    EXPECT_TRUE(group("长线").empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FavoritesOverHttp, AWatchListUploadOfThreeInstrumentsHasTheseBytes) {
    login();
    ASSERT_TRUE(pumpUntil([&] { return favorites().isServerCopyLoaded(); }));
    favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM", "Au(T+D).ICBCM"}));
    ASSERT_TRUE(pumpUntil([&] { return received("favorite-upload") == 1; }));
    const auto requests = service_.received();
    EXPECT_EQ(requests.back().first, "favorite-upload");
    // clang-format off
    EXPECT_EQ(hex(requests.back().second),
              "5902000000000000"                                         // user id 601
              "01"                                                       // the watch list
              "03000000"                                                 // three records
              "0a00" "7262323431302e534846" "04000000" "e8fd0000"        // rb2410.SHF 65000
              "0600" "434c2e4e594d" "04000000" "e7fd0000"                // CL.NYM 64999
              "0d00" "417528542b44292e494342434d" "04000000" "e6fd0000");  // Au(T+D).ICBCM
    // clang-format on
    ASSERT_TRUE(pumpUntil([&] { return watchList().front() == "rb2410.SHF"; }));
    // The third entry gets 65000 - 2 = 64998, or 0xFDE6, sent as e6 fd 00 00.
    EXPECT_EQ(stock("Au(T+D).ICBCM").iFavoritesSort, 64998);
}

TEST_F(FavoritesOverHttp, AFailedDownloadHoldsUploadsBackUntilARetrySucceeds) {
    // The user's real list on the server.
    service_.handle(
        "favorite-upload",
        sandbox::BodyWriter().u64(kUser).u8(1).u32(1).str("CL.NYM").u32(4).u32(65000).take());
    // Downloads now fail until failDownloads(0) further down.
    service_.failDownloads(-1);
    login();
    // The first request is the login's own, so a second one proves a retry.
    ASSERT_TRUE(pumpUntil([&] { return received("all-download") >= 2; }))
        << "the failed download is tried again";
    EXPECT_FALSE(favorites().isServerCopyLoaded());

    // An edit of the default list while the server copy is unknown sends nothing.
    favorites().placeBottomByGroup("全部", stock("ag888.SHF"));
    favorites().addGroup("长线");
    EXPECT_EQ(errors, (Strings{"同步自选失败，请稍候重试", "同步分组失败，请稍候重试"}));
    // The one upload counted is the list handed to the service at the top of the test.
    EXPECT_EQ(received("favorite-upload"), 1);
    EXPECT_EQ(service_.favorites(kUser).size(), 1u) << "the server copy is intact";

    service_.failDownloads(0);
    ASSERT_TRUE(pumpUntil([&] { return favorites().isServerCopyLoaded(); }));
    EXPECT_EQ(watchList(), (Strings{"CL.NYM"}));
    favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM"}));
    ASSERT_TRUE(pumpUntil([&] { return received("favorite-upload") == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return watchList().size() == 2; }));
    EXPECT_EQ(service_.favorites(kUser).size(), 2u);
    const int downloads = received("all-download");
    // The condition is never true, so this just runs the event loop for 200 ms, four retry
    // intervals, in which a leftover retry would show.
    pumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(received("all-download"), downloads) << "no retry after the success";
}

}  // namespace
}  // namespace quillon::favorites_test
