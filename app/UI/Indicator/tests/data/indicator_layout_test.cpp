/*
 * Covers the two kinds of stored data that indicators start from: the saved layout of a chart and
 * the saved order of each group. Layout entries are judged one by one, so a broken one is dropped
 * and its neighbours are kept. An order is judged as a whole, and a single bad name brings back
 * the built-in order. The fixture sends storage to a temporary folder before any of it is read.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/UI/Indicator/IndicatorData/indicator_layout.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using T = IndicatorType;
using G = IndicatorUIType;

// Of eight entries three survive. Those dropped have an unknown type number, a type given as text,
// no settings list, an object in its place, or are not objects at all.
TEST(IndicatorLayout, EntriesAreReadInOrderAndBrokenOnesSkipped) {
    const Json list = Json::parse(R"([
        {"type":21,"height":0.5,"setting":[]},
        {"type":4,"setting":[{"width":1.0,"color":1,"period":12}]},
        {"type":43,"height":0.5,"setting":[]},
        {"type":"3","height":0.5,"setting":[]},
        {"type":41,"height":0.25},
        {"type":41,"height":0.25,"setting":{}},
        7,
        {"type":41,"height":0.7,"setting":[]}
    ])");
    const std::vector<IndicatorLayoutEntry> entries = readIndicatorLayout(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, T::TCPOINT);  // filtering by type is the manager's
    EXPECT_EQ(entries[1].type, T::MACD);
    // A missing height is filled in with 0.5, while a missing "setting" costs the whole entry.
    EXPECT_EQ(entries[1].height, 0.5);  // no "height"
    EXPECT_EQ(entries[1].setting[0]["period"], 12);
    EXPECT_EQ(entries[2].type, T::CMW);
    EXPECT_EQ(entries[2].height, 0.7);
    // Anything but an array at the top level gives an empty result, not an exception.
    EXPECT_TRUE(readIndicatorLayout(Json::object()).empty());
}

class InitDataTest : public ::testing::Test {
  protected:
    // The path must be set before UserDefault::Init(), so that the stored values belong to this
    // test's own folder and not to an earlier run.
    InitDataTest() {
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
    }

    // Declared first and so destroyed last: the folder outlives the engine scope that may use it.
    QTemporaryDir dir_;
    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
};

// LSO and the other chart-dependent special types stay in the group; leaving them out is the
// catalogue's work.
TEST_F(InitDataTest, GroupsStartInTheirBuiltInOrder) {
    InitData& data = InitData::GetInstance();
    EXPECT_EQ(data.vtDrawEnjoyKLine,
              (std::vector<T>{T::VP, T::VPC, T::PPS, T::LSO, T::PINBAR, T::WTC, T::CMW, T::SPT}));
    EXPECT_EQ(data.vtDrawInNormalKLine,
              (std::vector<T>{T::MA, T::BOLL, T::MMV, T::SAR, T::PBX, T::BBI, T::EXPMA, T::SMMA,
                              T::SMA, T::EMA, T::WMA, T::RAIL}));
    EXPECT_EQ(data.vtDrawOutNormalKLine,
              (std::vector<T>{T::TradeVolume, T::MACD, T::KDJ, T::CCI, T::RSI, T::RS, T::OBV,
                              T::ABV, T::DKX, T::DMA, T::DMI, T::ASI, T::ROC, T::ATR, T::TRIX,
                              T::VR, T::SI, T::DKBY, T::OSMA}));
    // Stored orders use the text form of a type, not its number.
    EXPECT_EQ(data.storedOrder(G::IndicatorUIType_Main)[1], "IndicatorType.BOLL");
}

// The catalogue stores each group as text forms; a restart once forgot every reordering.
TEST_F(InitDataTest, StoredOrdersAreRestoredInTheFormTheCatalogueWrites) {
    // Stored before InitData is asked for. Key 1 is the main group, and only three of its twelve
    // types are named.
    UserData::GetInstance().setIndicatorOrder(
        1, {"IndicatorType.RAIL", "IndicatorType.MA", "IndicatorType.BOLL"});
    InitData& data = InitData::GetInstance();
    ASSERT_EQ(data.vtDrawInNormalKLine.size(), 12u);
    EXPECT_EQ(data.vtDrawInNormalKLine[0], T::RAIL);
    EXPECT_EQ(data.vtDrawInNormalKLine[1], T::MA);
    EXPECT_EQ(data.vtDrawInNormalKLine[2], T::BOLL);
    EXPECT_EQ(data.vtDrawInNormalKLine[3], T::MMV);  // the rest in built-in order
    // RAIL, the last in the built-in order, has moved to the front, which leaves WMA at the end.
    EXPECT_EQ(data.vtDrawInNormalKLine.back(), T::WMA);
}

// restoreOrder() and builtInOrder() are static and work on their arguments, so this test needs no
// engine or storage.
TEST(InitDataOrder, StoredOrdersThatDoNotFitTheGroupAreNotUsed) {
    const auto builtIn = InitData::builtInOrder(G::IndicatorUIType_Enjoy);
    struct Case {
        const char* what;
        std::vector<std::string> stored;
    };
    // Each list has one fault, and the result must equal the built-in order in full, without a
    // partial use of the names that do fit.
    const Case cases[] = {
        {"a type of another group", {"IndicatorType.MA"}},
        {"a type kept out of the catalogue", {"IndicatorType.TimeShare"}},
        {"a repeat", {"IndicatorType.VP", "IndicatorType.VP"}},
        {"a position instead of the text form", {"37"}},
        {"an unknown name", {"IndicatorType.XYZ"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InitData::restoreOrder(G::IndicatorUIType_Enjoy, c.stored), builtIn) << c.what;
    // A short but valid list is used: SPT moves from last place to first.
    EXPECT_EQ(InitData::restoreOrder(G::IndicatorUIType_Enjoy, {"IndicatorType.SPT"}).front(),
              T::SPT);
}

}  // namespace
}  // namespace quillon
