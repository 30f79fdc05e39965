/*
 * Checks the store of confirmed settings: what it writes to its file, what new indicators start
 * with, how loading merges and how two windows share the file. Records go in through save() or
 * straight into mapTemp, and are observed in the file text, in mapTemp or through newPeriods(),
 * which builds an indicator and reads its periods. The store belongs to the current window, so a
 * test opens an engine scope before it touches GetInstance().
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/tests/data/fake_indicator_host.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using T = IndicatorType;

// The key "3" is the position of MA among the indicator types. One test compares the file with
// this text byte for byte, so spacing and member order matter.
constexpr const char* kMA7 =
    R"({"3":[{"width":1.0,"color":4294942790,"period":7,"visible":true,"allvisible":true},)"
    R"({"width":1.0,"color":4280073948,"period":14,"visible":true,"allvisible":true},)"
    R"({"width":1.0,"color":4288380385,"period":28,"visible":true,"allvisible":true}]})";

class IndicatorTempDataTest : public ::testing::Test {
  protected:
    // Both windows get the same directory and therefore share one file. The path is set under each
    // window's own scope; the members used here are initialised before this body runs.
    IndicatorTempDataTest() {
        for (engine::Engine* window : {main_, chart_}) {
            engine::Engine::Scope scope(*window);
            GlobalStartup::setWritablePath(dir_.path().toStdString());
        }
    }

    // Takes at most as many periods as the class has lines, as the index is not checked. Lines
    // without a given period keep their default.
    static std::unique_ptr<IndicatorSettingBase> record(T type, std::vector<std::int64_t> periods) {
        auto s = IndicatorSettingBase::createSettingByType(type);
        s->defaultSetting();
        for (std::size_t i = 0; i < periods.size(); ++i)
            s->vtLine[i].period = periods[i];
        return s;
    }
    static std::string file() { return GlobalFiles::GetFileString(IndicatorTempData::kFileName); }
    static void writeFile(const std::string& text) { IndicatorTempData::saveToFile(text); }
    // The periods a new indicator of the type starts with in the current window.
    static std::vector<std::int64_t> newPeriods(T type) {
        testing::FakeHost host;
        // Without a record as the third argument the indicator chooses its own start values: the
        // confirmed ones if they fit, else the defaults.
        IndicatorBase indicator(type, host, nullptr);
        std::vector<std::int64_t> periods;
        for (const IndicatorLine& line : indicator.setting->vtLine)
            periods.push_back(line.period);
        return periods;
    }

    QTemporaryDir dir_;
    engine::Engine* main_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine* chart_ =
        &engine::Application::instance()->createEngine({.key = "chart2", .index = 2});
};

TEST_F(IndicatorTempDataTest, ConfirmedSettingsStartNewIndicatorsOfTheType) {
    engine::Engine::Scope scope(*main_);
    // Taken before anything is saved, to show that the 7, 14, 28 below come from the store.
    EXPECT_EQ(newPeriods(T::MA), (std::vector<std::int64_t>{5, 10, 20}));
    IndicatorTempData::GetInstance().save(T::MA, *record(T::MA, {7, 14, 28}));
    EXPECT_EQ(file(), kMA7);
    EXPECT_EQ(newPeriods(T::MA), (std::vector<std::int64_t>{7, 14, 28}));
    EXPECT_EQ(newPeriods(T::EMA), (std::vector<std::int64_t>{20, 1}));

    // A chart layout keeps its own values.
    auto restored = IndicatorSettingBase::createSettingByType(T::MA);
    // Loading explicit lines wins over the confirmed ones: the period is 5 although the store
    // holds 7 for MA.
    restored->load(record(T::MA, {5, 10, 20})->save());
    EXPECT_EQ(restored->vtLine[0].period, 5);
}

TEST_F(IndicatorTempDataTest, IndicatorWithoutRecordStoresNothing) {
    engine::Engine::Scope scope(*main_);
    testing::FakeHost host;
    IndicatorBase tdcmp(T::Tdcmp, host, nullptr);
    // Tdcmp has no settings record, so saving it must neither add an entry nor create the file.
    IndicatorTempData::GetInstance().save(tdcmp);
    EXPECT_TRUE(IndicatorTempData::GetInstance().mapTemp.empty());
    EXPECT_FALSE(GlobalFiles::IsFileExist(IndicatorTempData::kFileName));

    IndicatorBase ma(T::MA, host, record(T::MA, {8, 9, 10}));
    IndicatorTempData::GetInstance().save(ma);
    EXPECT_EQ(IndicatorTempData::GetInstance().mapTemp["3"][1]["period"], 9);
}

TEST_F(IndicatorTempDataTest, LoadingMergesAndSkipsWhatDoesNotFit) {
    engine::Engine::Scope scope(*main_);
    IndicatorTempData& store = IndicatorTempData::GetInstance();
    // BOLL exists in memory alone and has to survive the load. MA exists on both sides, and there
    // the file wins.
    store.mapTemp["5"] = record(T::BOLL, {30, 2, 2})->save();
    store.mapTemp["3"] = record(T::MA, {1, 2, 3})->save();
    Json stored = Json::parse(kMA7);
    stored["4"] = record(T::MACD, {10, 20, 5})->save();
    // Neither a text nor an array of numbers is a list of line records, so keys 6 and 7 are
    // dropped while their neighbours load.
    stored["6"] = "not lines";
    stored["7"] = Json::array({1, 2});
    writeFile(stored.dump());

    store.loadDataFromLocal();
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.mapTemp.items())
        keys.push_back(key);
    // "3" keeps its place in memory although its value was replaced, and the new "4" goes to the
    // end.
    EXPECT_EQ(keys, (std::vector<std::string>{"5", "3", "4"}));
    EXPECT_EQ(newPeriods(T::MA), (std::vector<std::int64_t>{7, 14, 28}));
    EXPECT_EQ(newPeriods(T::BOLL), (std::vector<std::int64_t>{30, 2, 2}));
    EXPECT_EQ(newPeriods(T::MACD), (std::vector<std::int64_t>{10, 20, 5}));

    // An empty file, JSON that is not an object and broken JSON all leave the three entries as
    // they were.
    for (const char* text : {"", "[1,2]", "{not json"}) {
        writeFile(text);
        store.loadDataFromLocal();
        EXPECT_EQ(store.mapTemp.size(), 3u) << text;
    }
}

TEST_F(IndicatorTempDataTest, EntryThatDoesNotFitTheClassGivesTheDefaults) {
    engine::Engine::Scope scope(*main_);
    Json stored = Json::parse(kMA7);
    stored["3"].erase(2);  // two records for a class of three lines
    writeFile(stored.dump());
    IndicatorTempData::GetInstance().loadDataFromLocal();
    // The remaining lines are valid, but two do not fill three; the whole entry is passed over
    // instead of mixing 7 and 14 with a default 20.
    EXPECT_EQ(newPeriods(T::MA), (std::vector<std::int64_t>{5, 10, 20}));
}

TEST_F(IndicatorTempDataTest, SavingKeepsAnExistingKeysPlace) {
    engine::Engine::Scope scope(*main_);
    IndicatorTempData& store = IndicatorTempData::GetInstance();
    store.save(T::MA, *record(T::MA, {7, 14, 28}));
    store.save(T::MACD, *record(T::MACD, {12, 26, 9}));
    // The second save of MA replaces the value under "3" without moving the key behind "4".
    store.save(T::MA, *record(T::MA, {6, 12, 24}));
    const Json written = Json::parse(file());
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(written["3"][0]["period"], 6);
}

// Two windows, one file: a window that never loaded the file, or loaded it before another
// window confirmed something, once replaced the whole file with its own few entries.
TEST_F(IndicatorTempDataTest, WindowsKeepEachOthersEntries) {
    {
        // Writes the file directly, so no window has these entries in memory yet.
        engine::Engine::Scope scope(*main_);
        Json initial = Json::object();
        initial["22"] = record(T::ATR, {30})->save();
        initial["4"] = record(T::MACD, {30, 40, 8})->save();
        writeFile(initial.dump());
    }
    {
        engine::Engine::Scope scope(*main_);
        // The main window now remembers MACD as 30, 40, 8, the copy that goes out of date in the
        // next block.
        IndicatorTempData::GetInstance().loadDataFromLocal();
        IndicatorTempData::GetInstance().save(T::MA, *record(T::MA, {7, 14, 28}));
    }
    {
        // The chart window never loads the file.
        engine::Engine::Scope scope(*chart_);
        // Must change "4" alone and leave "22" and "3", which this window has not read, in the
        // file.
        IndicatorTempData::GetInstance().save(T::MACD, *record(T::MACD, {10, 20, 5}));
        EXPECT_EQ(newPeriods(T::MA), (std::vector<std::int64_t>{5, 10, 20}));  // its own defaults
    }
    {
        // The main window's copy of "4" is older than the file's: it writes only its own.
        engine::Engine::Scope scope(*main_);
        IndicatorTempData::GetInstance().save(T::CCI, *record(T::CCI, {20}));
    }
    engine::Engine::Scope scope(*main_);
    const Json written = Json::parse(file());
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    // Seeded keys first, then the added ones in the order of their saves.
    EXPECT_EQ(keys, (std::vector<std::string>{"22", "4", "3", "7"}));
    EXPECT_EQ(written["22"][0]["period"], 30);
    EXPECT_EQ(written["3"][0]["period"], 7);
    // The chart window's value. A 30 here would mean that the main window wrote its old copy back
    // when it saved CCI.
    EXPECT_EQ(written["4"][0]["period"], 10);
    EXPECT_EQ(written["7"][0]["period"], 20);
}

}  // namespace
}  // namespace quillon
