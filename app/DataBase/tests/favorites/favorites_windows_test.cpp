// A chart window's copy of the watch list: its changes go to the main window, which writes the
// file before it tells the chart windows to read it.
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/favorites/favorites_window_link.h"
#include "app/DataBase/tests/windows/windows_test_support.h"
#include "app/DataBase/windows/favorites_window_bridge.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/core/ports.h"

namespace quillon::favorites_test {
namespace {

using engine::Engine;
using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;
using Strings = std::vector<std::string>;

// Turns the list into code strings, because the main window and the chart window fill separate
// catalogues and their StockInfo pointers can't be compared. The order of the list is kept, so the
// expected values check order as well as membership.
Strings codesOf(const FavoritesData::StockList& list) {
    Strings out;
    for (const StockInfo* s : list)
        out.push_back(s->strCodeMarket);
    return out;
}

// Fills the catalogue of whichever engine is in scope, so it has to run once under the main engine
// and once under the chart engine. A code left out here would make getStock() in switchInChart()
// come back without an instrument to dereference.
void listInstruments() {
    StockData& catalogue = StockData::GetInstance();
    catalogue.addStock(std::make_unique<StockInfo>("CL", "NYM", "美原油"));
    catalogue.addStock(std::make_unique<StockInfo>("rb2410", "SHF", "螺纹钢2410"));
    catalogue.setLoaded(true);
}

// Runs two engines in one process. switchInChart() toggles an instrument under the chart engine,
// the main window applies the change, and its "FavoritesChange" message comes back to the listener
// set up here, which updates the chart's list and records a snapshot. The tests wait on the number
// of snapshots.
class ChartWindowCopy : public windows_test::ChartWindowsBase {
  protected:
    void SetUp() override {
        ChartWindowsBase::SetUp();
        {
            // GetInstance() and PortRegistry::current() refer to the main engine for as long as
            // this scope lives. The braces end it before the chart engine's scope is opened below.
            Engine::Scope scope(*main_);
            // The main window takes the chart windows' watch-list changes through its relay
            // and tells them through the window messages, as its root installs both.
            engine::PortRegistry::current().install<FavoritesRelay>(favoritesRelay());
            engine::PortRegistry::current().install<FavoritesWindowLink>(favoritesWindowLink());
            listInstruments();
            UserData::GetInstance().setIsVisitor(true);
            // Starts from an empty list, so the first switch gives a list of exactly one code.
            FavoritesData::GetInstance().vtFavorites.clear();
        }
        ASSERT_TRUE(createWindow().ok());
        chart_ = engineOf("chart2");
        ASSERT_TRUE(chart_);
        Engine::Scope scope(*chart_);
        // The chart gets the link but no relay, since the relay is what the main window uses to
        // take changes in.
        engine::PortRegistry::current().install<FavoritesWindowLink>(favoritesWindowLink());
        listInstruments();
        NotifyCenter& center = NotifyCenter::GetInstance();
        subscriptions_.push_back(
            center.observeRaw(topics::kFavoriteChange, [this](const NotifyData&) { ++changes_; }));
        subscriptions_.push_back(
            center.observeRaw(topics::kFavAddRemove, [this](const NotifyData& data) {
                // The cast has to name the exact type that was posted: any_cast throws
                // std::bad_any_cast for a payload of, say, const StockInfo*.
                addRemoves_.push_back(std::any_cast<StockInfo*>(data)->strCodeMarket);
            }));
        // As the chart root handles the main window's messages.
        auto stream = MultiWindow::current()->events();
        ASSERT_TRUE(stream.ok());
        fromMain_ = stream->listen([this](const DataEvent& e) {
            const std::string* text = e.data.as<std::string>();
            // A message that does not carry a string is skipped, as is one with another "op"
            // below.
            if (!text) return;
            const Json message = Json::parse(*text, nullptr, false);
            if (message.value("op", "") != "FavoritesChange") return;
            FavoritesData& copy = FavoritesData::GetInstance();
            copy.onFavoritesChangeMessage(message.value("data", ""));
            // The snapshot is taken right after the message is applied. If the broadcast came
            // before the file was written, the previous list would be recorded here and the test
            // would see it.
            copies_.push_back(codesOf(copy.vtFavorites));
        });
    }

    // Adds the instrument if the chart's list lacks it and removes it if the list holds it, so the
    // same call serves both directions.
    void switchInChart(const std::string& code) {
        Engine::Scope scope(*chart_);
        FavoritesData::GetInstance().switchFavorite(*StockData::GetInstance().getStock(code));
    }
    Strings mainList() {
        Engine::Scope scope(*main_);
        return codesOf(FavoritesData::GetInstance().vtFavorites);
    }

    Engine* chart_ = nullptr;
    engine::Subscription fromMain_;
    std::vector<Strings> copies_;
    int changes_ = 0;
    std::vector<engine::Subscription> subscriptions_;
    Strings addRemoves_;
};

TEST_F(ChartWindowCopy, FindsEachChangeInTheFileWhenTheBroadcastArrives) {
    switchInChart("CL.NYM");
    // The change has to travel to the main window and back, so the test pumps until the snapshot
    // has arrived instead of reading the list straight away.
    ASSERT_TRUE(pumpUntil([&] { return copies_.size() == 1; }));
    EXPECT_EQ(mainList(), (Strings{"CL.NYM"}));
    EXPECT_EQ(copies_[0], (Strings{"CL.NYM"}));

    switchInChart("rb2410.SHF");
    ASSERT_TRUE(pumpUntil([&] { return copies_.size() == 2; }));
    // The newer instrument stands on top, in the chart's copy too.
    EXPECT_EQ(copies_[1], (Strings{"rb2410.SHF", "CL.NYM"}));

    // Present in the chart's copy: the main window removes it.
    switchInChart("CL.NYM");
    ASSERT_TRUE(pumpUntil([&] { return copies_.size() == 3; }));
    EXPECT_EQ(copies_[2], (Strings{"rb2410.SHF"}));
    EXPECT_EQ(mainList(), (Strings{"rb2410.SHF"}));
    EXPECT_EQ(changes_, 3);
    // Adding and removing post the same topic with the instrument as payload, which is why CL.NYM
    // appears twice.
    EXPECT_EQ(addRemoves_, (Strings{"CL.NYM", "rb2410.SHF", "CL.NYM"}));
}

}  // namespace
}  // namespace quillon::favorites_test
