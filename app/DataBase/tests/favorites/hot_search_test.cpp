// The hot list, the search records and the viewing history.
#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/userdata/hot_search_service.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;

// Works on the lists of user 601, whose id becomes the prefix of the storage keys, and counts the
// history notifications. The tests compare the lists in memory with what UserDefault holds under
// those keys.
class HotSearchLists : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        UserData::GetInstance().setUserID(601);
        history_ = NotifyCenter::GetInstance().observeRaw(
            topics::kHistoryChange, [this](const NotifyData&) { ++historyPosts; });
    }
    HotSearchData& data() { return HotSearchData::GetInstance(); }
    // Instruments the catalogue does not list yet, "n0.X" ...
    StockInfo& extra(int i) {
        // Asking for the same number again gives the same catalogue object, so extra(2) can stand
        // for picking one instrument twice. The catalogue owns the object, and the reference stays
        // usable after the call.
        const std::string code = "n" + std::to_string(i);
        if (StockInfo* known = StockData::GetInstance().getStock(code + ".X")) return *known;
        return StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, "X"));
    }
    int historyPosts = 0;
    // Declared after the counter, so it is destroyed before the counter that its callback writes
    // to.
    engine::Subscription history_;
};

TEST_F(HotSearchLists, HistoryIsNewestFirstAndHoldsFifty) {
    data().addHistory(stock("CL.NYM"));
    data().addHistory(stock("rb2410.SHF"));
    // Viewing CL.NYM again moves it to the front instead of listing it twice. The move still
    // counts as a change, hence three posts for two entries.
    data().addHistory(stock("CL.NYM"));
    EXPECT_EQ(codes(data().vtHistory), (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_EQ(UserDefault::GetStringListForKey("601_history"), (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_EQ(historyPosts, 3);

    // Two entries plus 48 new ones make exactly 50, so nothing has been dropped yet and
    // rb2410.SHF, the oldest, is still at the back.
    for (int i = 0; i < 48; ++i)
        data().addHistory(extra(i));
    ASSERT_EQ(data().vtHistory.size(), 50u);
    EXPECT_EQ(data().vtHistory.back()->strCodeMarket, "rb2410.SHF");
    // The 51st instrument pushes one out at the back.
    data().addHistory(extra(48));
    EXPECT_EQ(data().vtHistory.size(), 50u);
    EXPECT_EQ(data().vtHistory.back()->strCodeMarket, "CL.NYM") << "the oldest, rb2410, went";
    // The stored list is cut to the same length as the one in memory.
    EXPECT_EQ(UserDefault::GetStringListForKey("601_history").size(), 50u);
}

// Search records run the other way round from the history: new ones go to the back and the oldest
// drops out at the front.
TEST_F(HotSearchLists, SearchRecordsAreOldestFirstAndHoldEight) {
    for (int i = 0; i < 8; ++i)
        data().addSearchRecord(extra(i));
    // The list n0 to n7 becomes n0, n1, n3 to n7, n2. The size stays at eight, because the old
    // position is given up.
    data().addSearchRecord(extra(2));
    EXPECT_EQ(data().vtSearchRecord.back()->strCodeMarket, "n2.X") << "picked again: newest";
    EXPECT_EQ(data().vtSearchRecord.size(), 8u);
    // With n8 added, n0 falls out and n1 becomes the front.
    data().addSearchRecord(extra(8));
    ASSERT_EQ(data().vtSearchRecord.size(), 8u);
    EXPECT_EQ(data().vtSearchRecord.front()->strCodeMarket, "n1.X") << "n0 was the oldest";
    EXPECT_EQ(UserDefault::GetStringListForKey("601_searchRecord"), codes(data().vtSearchRecord));

    // Clearing must reach the stored list as well, or the records would return at the next load.
    data().clearRecord();
    EXPECT_TRUE(data().vtSearchRecord.empty());
    EXPECT_TRUE(UserDefault::GetStringListForKey("601_searchRecord").empty());
}

TEST_F(HotSearchLists, ListsAreStoredPerUserAndReadBackKnownOnly) {
    // Each step changes the user record, then the keys are read.
    struct Step {
        std::function<void(UserData&)> change;
        const char* prefix;
    };
    // The steps build on one user record. A user id wins over a guest id, and the last step shows
    // that guest id 77 is still there once the user id is back to 0.
    const Step steps[] = {
        {[](UserData& u) { u.setUserID(0); }, ""},  // neither a user id nor a guest id
        {[](UserData& u) { u.setGuestID(77); }, "77"},
        {[](UserData& u) { u.setUserID(601); }, "601"},
        {[](UserData& u) { u.setUserID(0); }, "77"},
    };
    for (const Step& step : steps) {
        step.change(UserData::GetInstance());
        EXPECT_EQ(HotSearchData::historyKey(), std::string(step.prefix) + "_history");
        EXPECT_EQ(HotSearchData::searchRecordKey(), std::string(step.prefix) + "_searchRecord");
    }
    // The last step left guest 77 current, so the load below reads these keys. GONE.XX is not in
    // the catalogue and is dropped without disturbing the order of the rest.
    UserDefault::SetStringListForKey("77_history", {"GONE.XX", "CL.NYM", "rb2410.SHF"});
    UserDefault::SetStringListForKey("77_searchRecord", {"rb2410.SHF", "GONE.XX"});
    data().loadHistoryFromLocal();
    data().loadRecordFromLocal();
    EXPECT_EQ(codes(data().vtHistory), (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_EQ(codes(data().vtSearchRecord), (Strings{"rb2410.SHF"}));
}

// The service offers four entries. GONE.XX is unknown to the catalogue and the second CL.NYM is a
// repeat, so two remain, in the service's order.
TEST_F(HotSearchLists, TheHotListIsTheServicesKnownInstrumentsInOrder) {
    sandbox::HttpServices http;
    sandbox::HotSearchService service;
    service.setHots({{"NYM", "CL", "美原油"},
                     {"XX", "GONE", ""},
                     {"SHF", "rb2410", ""},
                     {"NYM", "CL", "美原油"}});
    service.mount(http.server());
    // The port is read only after the start, when the server is listening.
    ASSERT_TRUE(http.start());
    httplib::Client client("127.0.0.1", http.port());
    const auto reply = client.Get("/market/gethots");
    ASSERT_TRUE(reply);
    // The reply holds its own copy of the body, so the server can stop before the body is used.
    http.stop();

    data().updateData(reply->body);
    EXPECT_EQ(codes(data().vtHotSearch), (Strings{"CL.NYM", "rb2410.SHF"}));
    // A body without the list leaves the hot list as it was.
    for (const char* body : {"", "{\"status\":200}", "{\"data\":{}}", "[1]"}) {
        data().updateData(body);
        EXPECT_EQ(data().vtHotSearch.size(), 2u) << body;
    }
}

}  // namespace
}  // namespace quillon::favorites_test
