// The three stored forms of the watch list, written and read back.
#include <filesystem>

#include "app/DataBase/tests/favorites/favorites_test_support.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;

// Line ends at the end of a golden file are cut off, because the stored texts are compared exactly
// and carry none.
std::string golden(const std::string& name) {
    std::string text = readFile(std::string(QUILLON_FAVORITES_GOLDEN) + "/" + name);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Starts each test as a visitor with an empty list, since the "favorite" key is written for
// visitors. fill() builds one known state that the golden files describe; the load tests feed
// those files back in, damaged or extended, and check what comes out.
class StoredForms : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        visitor();
        // The vector is emptied directly, because clear() would put the default instruments back.
        favorites().vtFavorites.clear();
    }
    // A visitor's store: three instruments, a filled and an empty group, two shown flags.
    void fill() {
        // Each instrument goes on top of the one before, so the list ends up in reverse:
        // Au(T+D).ICBCM, CL.NYM, rb2410.SHF.
        for (const char* code : {"rb2410.SHF", "CL.NYM", "Au(T+D).ICBCM"})
            favorites().addFavorites(stock(code), true);
        favorites().addGroup("长线");
        // New groups come first, so the stored order is 短线, 长线.
        favorites().addGroup("短线");
        favorites().addFavoritesToGroup("短线", stocks({"CL.NYM", "rb2410.SHF"}), false);
        favorites().setShowDefaultGroup("外汇", true);
        favorites().setShowDefaultGroup("商品", false);
    }
    // Collects the copies of unreadable watch lists set aside in the data directory. Full paths
    // are returned, so that a test can read or remove them; the order is whatever the directory
    // gives.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path().toStdString()))
            if (entry.path().filename().string().starts_with("favorite.bad-"))
                names.push_back(entry.path().string());
        return names;
    }
};

TEST_F(StoredForms, AreWrittenAsTheGoldenFiles) {
    fill();
    EXPECT_EQ(UserDefault::GetStringForKey("favorite"), golden("favorite.json"));
    EXPECT_EQ(UserDefault::GetStringForKey("showDefalutGroup"), golden("showDefalutGroup.json"));
    EXPECT_EQ(readFile(dataPath("favoriteUser")), golden("favoriteUser"));
}

TEST_F(StoredForms, AVisitorsWatchListComesBackInOrder) {
    const std::string stored = golden("favorite.json");
    Json withUnknown = Json::parse(stored);
    // The unknown code goes to the end of the list and to the front of a group, so the load has to
    // skip it in both positions.
    withUnknown["fav"].push_back("GONE.XX");
    withUnknown["groupStock"]["短线"].insert(withUnknown["groupStock"]["短线"].begin(), "GONE.XX");
    UserDefault::SetStringForKey("favorite", withUnknown.dump());
    UserDefault::SetStringForKey("showDefalutGroup", golden("showDefalutGroup.json"));
    // Resets the counters here, so that the two changes expected below belong to clear() and
    // loadFromLocal().
    forgetMessages();

    // Puts the defaults back in first, which shows that the load replaces the list and does not
    // add to it.
    favorites().clear();
    favorites().loadShowDefaultGroup();
    favorites().loadFromLocal();
    EXPECT_EQ(watchList(), (Strings{"Au(T+D).ICBCM", "CL.NYM", "rb2410.SHF"}));
    // Sort values count up from 1 at the bottom.
    EXPECT_EQ(stock("Au(T+D).ICBCM").iFavoritesSort, 3);
    // GONE.XX takes up no sort value: the three known instruments are numbered 1 to 3 without a
    // gap.
    EXPECT_EQ(stock("rb2410.SHF").iFavoritesSort, 1);
    EXPECT_EQ(favorites().vtGroupName, (Strings{"短线", "长线"}));
    EXPECT_EQ(group("短线"), (Strings{"CL.NYM", "rb2410.SHF"}));
    // A group without instruments keeps its entry in the map after the load.
    EXPECT_TRUE(favorites().mapGroupStock.contains("长线"));
    EXPECT_FALSE(favorites().isShowDefaultGroup("商品"));
    EXPECT_TRUE(favorites().isShowDefaultGroup("外汇"));
    EXPECT_EQ(changes, 2) << "one for clear, one for the load";
    EXPECT_EQ(readFile(dataPath("favoriteUser")), golden("favoriteUser"));
}

TEST_F(StoredForms, WithoutAStoredListTheDefaultsStayAndTheFileIsWritten) {
    struct Case {
        const char* name;
        const char* stored;
        bool keptAside;
    };
    // An empty text holds nothing worth keeping. A text that does not parse, or parses to
    // something other than an object, is saved in a separate file before the defaults are written.
    const Case cases[] = {
        {"empty", "", false},
        {"not JSON", "{\"fav\": [", true},
        {"not an object", "[\"CL.NYM\"]", true},
    };
    const auto defaults = FavoritesData::defaultFavoriteCodes();
    for (const Case& c : cases) {
        // Removing the files of the previous case makes sure that what is read below was written
        // in this round.
        std::filesystem::remove(dataPath("favoriteUser"));
        for (const std::string& aside : asideFiles())
            std::filesystem::remove(aside);
        // clear() leaves this key alone, so loadFromLocal() still finds the text set here.
        UserDefault::SetStringForKey("favorite", c.stored);
        favorites().clear();
        favorites().loadFromLocal();
        EXPECT_EQ(watchList(), Strings(defaults.begin(), defaults.end())) << c.name;
        EXPECT_EQ(Json::parse(readFile(dataPath("favoriteUser"))), Json(watchList())) << c.name;
        const auto aside = asideFiles();
        // Has to stop the test on a mismatch, because the first element is read next.
        ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u) << c.name;
        if (c.keptAside) {
            EXPECT_EQ(readFile(aside[0]), c.stored) << c.name;
        }
    }
}

TEST_F(StoredForms, AChartWindowsCopyComesFromTheFile) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load opens the file.
    std::ofstream(dataPath("favoriteUser")) << R"(["CL.NYM","GONE.XX","rb2410.SHF","CL.NYM"])";
    // A value no numbering of this short list would give, so a change by the load would show.
    stock("CL.NYM").iFavoritesSort = 77;
    favorites().loadFloatFromLocal();
    // The unknown code and the second CL.NYM are left out; the first occurrence decides the
    // position.
    EXPECT_EQ(watchList(), (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_EQ(stock("CL.NYM").iFavoritesSort, 77) << "sort values are not touched";

    // A damaged file leaves the copy empty.
    std::ofstream(dataPath("favoriteUser")) << R"({"CL.NYM")";
    favorites().loadFloatFromLocal();
    EXPECT_TRUE(watchList().empty());
}

}  // namespace
}  // namespace quillon::favorites_test
