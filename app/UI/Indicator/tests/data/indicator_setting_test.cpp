/*
 * Checks the settings records that createSettingByType() builds: their stored JSON, table sizes,
 * default lines, loading, snapshots and the value of code(). Many tests get a record through the
 * fixture's make(), which also fills in the defaults, and compare its fields or the dump of save()
 * with literals. The fixture keeps one engine current while a test runs, and the last test opens a
 * second one because skin colours are taken per window. A changed default, key or member order
 * therefore has to be changed in these literals and in the golden files together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "engine/core/application.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using T = IndicatorType;

class IndicatorSettingTest : public ::testing::Test {
  protected:
    // A null record is passed on, which the golden-file loop uses to notice the type without one.
    // Callers that dereference the result at once must name a type that has a record.
    static std::unique_ptr<IndicatorSettingBase> make(T type) {
        auto setting = IndicatorSettingBase::createSettingByType(type);
        if (setting) setting->defaultSetting();
        return setting;
    }

    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    // Members are initialised in the order of declaration, so engine_ has to stay above scope_,
    // which dereferences it.
    engine::Engine::Scope scope_{*engine_};
};

// The build has to define the directory macro as a string. MASetting gives MASetting.json in that
// directory.
std::string goldenPath(std::string_view className) {
    return std::string(QUILLON_INDICATOR_GOLDEN_DIR) + "/" + std::string(className) + ".json";
}

// Binary mode leaves line ends alone, as the comparison is byte for byte. A file that does not
// open yields an empty string, so a missing golden file shows up as a mismatch and then as a parse
// error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every class's default lines, stored, are the golden file byte for byte (member order and
// reals written as reals included), and load back to the same lines and code. With
// QUILLON_UPDATE_GOLDEN set the files are written instead.
TEST_F(IndicatorSettingTest, EveryTypeRoundTripsThroughItsGoldenFile) {
    // The presence of the variable counts, not its value: setting it to 0 also rewrites the files.
    const bool update = std::getenv("QUILLON_UPDATE_GOLDEN") != nullptr;
    int classes = 0;
    for (int i = 0; i < kIndicatorTypeCount; ++i) {
        const T type = *indicatorTypeAt(i);
        auto setting = make(type);
        if (!setting) {
            // Tdcmp is the one type allowed to come back without a record; another type without
            // one fails here and the loop goes on.
            EXPECT_EQ(type, T::Tdcmp);
            continue;
        }
        ++classes;
        // The line end belongs to the golden file, not to the dump, so it is added again when the
        // reloaded record is compared below.
        const std::string stored = setting->save().dump() + "\n";
        const std::string path = goldenPath(setting->className());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next line reads it. In update mode the comparison thus checks that
        // the write worked.
        if (update) std::ofstream(path, std::ios::binary) << stored;
        EXPECT_EQ(stored, readFile(path)) << path;

        auto loaded = IndicatorSettingBase::createSettingByType(type);
        // Parses the text on disk rather than the string in memory, so the way back starts from
        // the golden file itself.
        loaded->load(Json::parse(readFile(path)));
        EXPECT_EQ(loaded->save().dump() + "\n", stored) << setting->className();
        EXPECT_EQ(loaded->code(), setting->code()) << setting->className();
    }
    // The 43 types less Tdcmp. A new type with a record raises this number and needs a golden
    // file.
    EXPECT_EQ(classes, 42);
}

// Pins the whole text: widths keep their decimal (1.0), and colours are unsigned decimal numbers,
// so 0xFFFFA046 is written as 4294942790. Layouts already stored depend on this form.
TEST_F(IndicatorSettingTest, LayoutEntryOfADefaultMA) {
    // As a chart layout carries it.
    EXPECT_EQ(make(T::MA)->save().dump(),
              R"([{"width":1.0,"color":4294942790,"period":5,"visible":true,"allvisible":true},)"
              R"({"width":1.0,"color":4280073948,"period":10,"visible":true,"allvisible":true},)"
              R"({"width":1.0,"color":4288380385,"period":20,"visible":true,"allvisible":true}])");
}

// Lines, period inputs with a title, enumerated options and style rows of every class.
TEST_F(IndicatorSettingTest, ClassesHaveTheirCountsOfLinesInputsAndRows) {
    // The counts are independent of each other: MMV has two lines with two inputs but a single
    // style row, and PPS has four lines with one input and one option.
    struct Case {
        T type;
        const char* className;
        std::size_t lines, inputs, options, rows;
    };
    const Case cases[] = {
        {T::TimeShare, "TimeshareSetting", 1, 0, 0, 1},
        {T::MA, "MASetting", 3, 3, 0, 3},
        {T::BOLL, "BOLLSetting", 3, 3, 0, 3},
        {T::MMV, "MMVSetting", 2, 2, 0, 1},
        {T::SAR, "SARSetting", 3, 3, 0, 0},
        {T::BBI, "BBISetting", 4, 4, 0, 1},
        {T::PBX, "PBXSetting", 6, 6, 0, 6},
        {T::TCPOINT, "TcPointSetting", 6, 0, 0, 6},
        {T::EXPMA, "EXPMASetting", 4, 4, 0, 4},
        {T::SMMA, "SMMASetting", 4, 4, 0, 3},
        {T::WMA, "WMASetting", 4, 1, 0, 4},
        {T::RAIL, "RAILSetting", 3, 1, 0, 3},
        {T::SMA, "SMASetting", 2, 2, 0, 1},
        {T::EMA, "EMASetting", 2, 2, 0, 1},
        {T::VPC, "VPCSetting", 2, 2, 0, 2},
        {T::PPS, "PPSSetting", 4, 1, 1, 4},
        {T::VP, "VPSetting", 3, 3, 0, 3},
        {T::LSO, "LSOSetting", 2, 0, 0, 2},
        {T::PINBAR, "PINBARSetting", 2, 1, 0, 2},
        {T::SPT, "SPTSetting", 2, 2, 0, 2},
        {T::TradeVolume, "TradeVolSetting", 1, 1, 0, 1},
        {T::MACD, "MACDSetting", 3, 3, 0, 2},
        {T::KDJ, "KDJSetting", 5, 5, 0, 5},
        {T::CCI, "CCISetting", 1, 1, 0, 1},
        {T::RSI, "RSISetting", 5, 5, 0, 5},
        {T::RS, "RSSetting", 2, 2, 0, 2},
        {T::OBV, "OBVSetting", 1, 0, 0, 1},
        {T::ABV, "ABVSetting", 3, 2, 0, 3},
        {T::DKX, "DKXSetting", 2, 1, 0, 2},
        {T::DMA, "DMASetting", 3, 3, 0, 2},
        {T::DMI, "DMISetting", 4, 2, 0, 4},
        {T::ASI, "ASISetting", 2, 2, 0, 2},
        {T::ROC, "ROCSetting", 2, 2, 0, 2},
        {T::ATR, "ATRSetting", 1, 1, 0, 1},
        {T::TRIX, "TRIXSetting", 2, 2, 0, 2},
        {T::VR, "VRSetting", 3, 3, 0, 3},
        {T::SI, "SISetting", 2, 0, 0, 1},
        {T::DKBY, "DKBYSetting", 3, 3, 0, 2},
        {T::OSMA, "OSMASetting", 3, 3, 0, 0},
        {T::RZMA, "RZMASetting", 3, 3, 0, 3},
        {T::WTC, "WTCSetting", 3, 3, 0, 3},
        {T::CMW, "CMWSetting", 4, 4, 0, 4},
    };
    for (const Case& c : cases) {
        auto s = make(c.type);
        // Stops the test on a null record, which the checks below would dereference.
        ASSERT_TRUE(s) << c.className;
        EXPECT_EQ(s->className(), c.className);
        EXPECT_EQ(s->vtLine.size(), c.lines) << c.className;
        // An empty title holds the place of a line without an input, so the size of the title list
        // is not the count. DKX has the titles "" and "周期" and counts as 1.
        std::size_t inputs = 0;
        for (const std::string& title : s->vtPeriodTitle)
            inputs += title.empty() ? 0 : 1;
        EXPECT_EQ(inputs, c.inputs) << c.className;
        // vtEnumTitle can be unset, which counts as no options.
        EXPECT_EQ(s->vtEnumTitle ? s->vtEnumTitle->size() : 0, c.options) << c.className;
        EXPECT_EQ(s->vtLineTitle.size(), c.rows) << c.className;
        // Bounds for every line, or none at all.
        EXPECT_TRUE(s->vtPeriodMax.empty() || s->vtPeriodMax.size() == c.lines) << c.className;
        // Lower and upper bounds come in pairs, so a class without upper bounds has no lower ones
        // either.
        EXPECT_EQ(s->vtPeriodMin.size(), s->vtPeriodMax.size()) << c.className;
    }
    EXPECT_EQ(IndicatorSettingBase::createSettingByType(T::Tdcmp), nullptr);
}

TEST_F(IndicatorSettingTest, TablesOfSingleClasses) {
    auto dkx = make(T::DKX);
    EXPECT_EQ(dkx->vtPeriodTitle, (std::vector<std::string>{"", "周期"}));
    auto dmi = make(T::DMI);
    EXPECT_EQ(dmi->vtPeriodTitle, (std::vector<std::string>{"计算周期", "计算周期"}));
    auto pps = make(T::PPS);
    EXPECT_EQ(pps->vtPeriodTitle, (std::vector<std::string>{"数量"}));
    EXPECT_EQ(*pps->vtEnumTitle, (std::vector<std::string>{"周期"}));
    EXPECT_EQ(pps->vtPeriodMax[1], 2);
    auto mmv = make(T::MMV);
    EXPECT_EQ(mmv->vtLineTitle, (std::vector<std::string>{"MMV"}));
    // These three have no period input, hence neither bounds nor a default period.
    for (T type : {T::TimeShare, T::LSO, T::OBV}) {
        EXPECT_TRUE(make(type)->vtPeriodMax.empty()) << valueName(type);
        EXPECT_EQ(make(type)->vtLine[0].period, 0);
    }
    auto kdj = make(T::KDJ);
    // Bounds are signed: the last KDJ line is a level and may go down to -200.
    EXPECT_EQ(kdj->vtPeriodMin[4], -200);
    EXPECT_EQ(make(T::RSI)->vtPeriodMax[3], 100);
}

// Spot checks of single lines by index from 0. The SPT rise colour 0xFFD94C58 holds for a window
// whose rise and fall colours are not swapped.
TEST_F(IndicatorSettingTest, DefaultLines) {
    struct Case {
        T type;
        std::size_t line;
        std::int64_t period;
        std::uint32_t color;
        double width;
    };
    const Case cases[] = {
        {T::MA, 0, 5, 0xFFFFA046, 1.0},      {T::MA, 2, 20, 0xFF9B7DE1, 1.0},
        {T::MACD, 1, 26, 0xFF1CBEDC, 1.0},   {T::SPT, 0, 20, 0xFFD94C58, 3.0},
        {T::SPT, 1, 3, 0xFF08A68C, 3.0},     {T::BBI, 3, 24, 0xFFFF9128, 1.0},
        {T::PINBAR, 1, 15, 0xFF08A68C, 1.0}, {T::WTC, 2, 60, 0x96617AF2, 1.0},
        {T::VPC, 0, 10, 0xFF08A68C, 1.0},    {T::CMW, 3, 2, 0xFF77A1BF, 1.0},
        {T::KDJ, 3, 80, 0xFFEB4654, 1.0},    {T::OSMA, 0, 9, 0xFFFF9128, 1.0},
        {T::EXPMA, 3, 60, 0xFFA3BB47, 1.0},  {T::TCPOINT, 5, 24, 0xFF9B44E1, 1.0},
    };
    for (const Case& c : cases) {
        // The record needs a name here: line refers into it, and a temporary from make() would be
        // gone after the next statement.
        const auto record = make(c.type);
        const IndicatorLine& line = record->vtLine.at(c.line);
        EXPECT_EQ(line.period, c.period) << valueName(c.type) << c.line;
        EXPECT_EQ(line.color, c.color) << valueName(c.type) << c.line;
        EXPECT_EQ(line.width, c.width) << valueName(c.type) << c.line;
        EXPECT_TRUE(line.visible && line.allvisible);
    }
}

TEST_F(IndicatorSettingTest, OptionTexts) {
    auto pps = make(T::PPS);
    EXPECT_EQ(pps->convertPeriod(1, 0), "日");
    EXPECT_EQ(pps->convertPeriod(1, 2), "月");
    EXPECT_EQ(pps->convertPeriod(0, 2), "");
    EXPECT_EQ(pps->convertPeriod(1, 3), "");
    EXPECT_EQ(pps->convertPeriod(1, -1), "");
    EXPECT_EQ(make(T::MA)->convertPeriod(1, 0), "");
}

// A stored list that does not fit the class leaves the defaults; a fitting one wins.
TEST_F(IndicatorSettingTest, LoadTakesOnlyListsThatFit) {
    // Leaves out visible and allvisible, so the accepted case also shows that these two members
    // are optional.
    const std::string good = R"({"width":2.5,"color":4294942790,"period":30})";
    struct Case {
        const char* what;
        std::string list;
        bool taken;
    };
    // CCI has exactly one line, so two lines or none are refused for their number. The other
    // refused lists break the shape or the type of a member; one bad member is enough to reject
    // the list.
    const Case cases[] = {
        {"one line", "[" + good + "]", true},
        {"two lines", "[" + good + "," + good + "]", false},
        {"no lines", "[]", false},
        {"not a list", good, false},
        {"width missing", R"([{"color":1,"period":3}])", false},
        {"width a text", R"([{"width":"1","color":1,"period":3}])", false},
        {"colour missing", R"([{"width":1.0,"period":3}])", false},
        {"colour a real", R"([{"width":1.0,"color":1.5,"period":3}])", false},
        {"period a real", R"([{"width":1.0,"color":1,"period":3.5}])", false},
        {"visible a number", R"([{"width":1.0,"color":1,"period":3,"visible":1}])", false},
        {"element a number", "[3]", false},
    };
    for (const Case& c : cases) {
        // Created without defaultSetting(), yet a refused list still leaves one line of period 14
        // and width 1.0. Callers of load() need not fill in the defaults first.
        auto cci = IndicatorSettingBase::createSettingByType(T::CCI);
        cci->load(Json::parse(c.list));
        ASSERT_EQ(cci->vtLine.size(), 1u) << c.what;
        EXPECT_EQ(cci->vtLine[0].period, c.taken ? 30 : 14) << c.what;
        EXPECT_EQ(cci->vtLine[0].width, c.taken ? 2.5 : 1.0) << c.what;
        // A second record, so that the result of load() cannot hide what loadFromTemp() does. Both
        // have to accept and refuse the same lists.
        auto temp = IndicatorSettingBase::createSettingByType(T::CCI);
        temp->loadFromTemp(Json::parse(c.list));
        EXPECT_EQ(temp->vtLine[0].period, c.taken ? 30 : 14) << c.what;
    }
}

TEST_F(IndicatorSettingTest, LineRecordReading) {
    IndicatorLine line;
    // An integer width is accepted for the real-valued member, whereas a real is refused for the
    // colour and the period.
    ASSERT_TRUE(line.load(Json::parse(R"({"width":1,"color":4294942790,"period":5})")));
    EXPECT_EQ(line.color, 0xFFFFA046u);
    EXPECT_TRUE(line.visible);
    EXPECT_TRUE(line.allvisible);
    ASSERT_TRUE(line.load(Json::parse(R"({"width":1.0,"color":21474811974,"period":5})")));
    EXPECT_EQ(line.color, 0xFFFFA046u);  // 0x4FFFFA046: the low 32 bits
    // A negative colour also keeps its low 32 bits, so -1 becomes 0xFFFFFFFF and is saved as
    // 4294967295. The missing allvisible reads as true.
    ASSERT_TRUE(line.load(Json::parse(R"({"width":1.0,"color":-1,"period":5,"visible":false})")));
    EXPECT_EQ(line.color, 0xFFFFFFFFu);
    EXPECT_FALSE(line.visible);
    EXPECT_EQ(line.save().dump(),
              R"({"width":1.0,"color":4294967295,"period":5,"visible":false,"allvisible":true})");
}

// Stored periods come back as stored and are saved back so; a hand-edited period of 0 never
// sizes a window of the computations.
TEST_F(IndicatorSettingTest, StoredPeriodsAreKeptAndNeverSizeAWindowBelowOne) {
    // stored is what the list holds and vtLine must keep; computed is what periodOf() hands to the
    // calculations.
    struct Case {
        T type;
        std::vector<std::int64_t> stored;
        std::vector<std::int64_t> computed;
    };
    // For MA, 0 and -7 are raised to 1 and 5'000'000'000 is cut to 1'000'000, while 5000 passes.
    // For PPS the option 7 becomes 2, the highest valid index, and the zeros of its lines without
    // an input stay 0.
    const Case cases[] = {
        {T::MA, {0, 5000, -7}, {1, 5000, 1}},
        {T::MA, {5, 10, 5'000'000'000}, {5, 10, 1'000'000}},
        {T::KDJ, {9, 3, 3, -500, 500}, {9, 3, 3, -500, 500}},  // levels may be negative
        {T::PPS, {15, 7, 0, 0}, {15, 2, 0, 0}},                // an option is one of its values
        {T::WMA, {14, 1, 14, 999}, {14, 1, 14, 999}},
        {T::OBV, {-4}, {-4}},  // no input: as stored
    };
    for (const Case& c : cases) {
        // Colour 1 is a marker that differs from the defaults. The check at the end of the loop
        // uses it to tell a loaded list from a refused one.
        Json list = Json::array();
        for (std::int64_t p : c.stored)
            list.push_back({{"width", 1.0}, {"color", 1}, {"period", p}});
        auto s = IndicatorSettingBase::createSettingByType(c.type);
        s->load(list);
        ASSERT_EQ(s->vtLine.size(), c.computed.size());
        for (std::size_t i = 0; i < c.computed.size(); ++i) {
            EXPECT_EQ(s->vtLine[i].period, c.stored[i]) << valueName(c.type) << " line " << i;
            EXPECT_EQ(s->periodOf(i), c.computed[i]) << valueName(c.type) << " line " << i;
        }
        // save() has to write vtLine's own periods. Writing periodOf() instead would turn a stored
        // 0 into 1 the first time a layout is saved.
        const Json saved = s->save();
        for (std::size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(saved[i]["period"], c.stored[i]) << "written back as stored";
        EXPECT_EQ(s->vtLine[0].color, 1u);  // the stored lines were taken
    }
}

// The settings page: open (snapshot), restore the defaults, cancel.
TEST_F(IndicatorSettingTest, RestoreThenCancelGivesBackTheOpeningValues) {
    auto ma = make(T::MA);
    ma->vtLine[0].allvisible = false;
    ma->vtLine[1].period = 33;
    ma->vtLine[2].visible = false;
    ma->vtLine[2].color = 0xFF000000;
    const std::size_t before = ma->code();
    // The snapshot is taken after the edits and before the defaults return, since it has to hold
    // the values the page opened with.
    for (IndicatorLine& line : ma->vtLine)
        line.copyToTemp();

    ma->recoverSetting();
    EXPECT_TRUE(ma->vtLine[0].allvisible);
    EXPECT_EQ(ma->vtLine[1].period, 10);
    EXPECT_TRUE(ma->vtLine[2].visible);
    EXPECT_EQ(ma->code(), make(T::MA)->code());

    for (IndicatorLine& line : ma->vtLine)
        line.restoreFromTemp();
    EXPECT_FALSE(ma->vtLine[0].allvisible);
    EXPECT_EQ(ma->vtLine[1].period, 33);
    EXPECT_EQ(ma->vtLine[2].color, 0xFF000000u);
    EXPECT_EQ(ma->code(), before);

    IndicatorLine fresh;  // no snapshot: nothing to put back
    fresh.period = 9;
    fresh.restoreFromTemp();
    EXPECT_EQ(fresh.period, 9);
}

TEST_F(IndicatorSettingTest, CodeFollowsEveryStoredValue) {
    const std::size_t base = make(T::MA)->code();
    // Applies one change to the second line of a fresh default record and returns its code, so the
    // changes do not add up and each is compared with the same base.
    auto changed = [](auto change) {
        auto s = IndicatorSettingTest::make(T::MA);
        change(s->vtLine[1]);
        return s->code();
    };
    EXPECT_NE(changed([](IndicatorLine& l) { l.width = 2.0; }), base);
    EXPECT_NE(changed([](IndicatorLine& l) { l.color = 0xFF000001; }), base);
    EXPECT_NE(changed([](IndicatorLine& l) { l.period = 11; }), base);
    EXPECT_NE(changed([](IndicatorLine& l) { l.visible = false; }), base);
    EXPECT_NE(changed([](IndicatorLine& l) { l.allvisible = false; }), base);
    EXPECT_EQ(changed([](IndicatorLine& l) { l.tempPeriod = 99; }), base);  // snapshots don't count
}

// Colour source that reports swapped rise and fall colours.
class InvertedColors : public KLineColorSource {
  public:
    SkinMgr::KLineColorSettings klineColors() override { return {.inverColor = true}; }
};

// Works on the window that is current at the call, so a scope must be open. The source is
// installed before the skin manager is told to update its colours.
void invertColors() {
    engine::PortRegistry::current().install<KLineColorSource>(std::make_shared<InvertedColors>());
    SkinMgr::setInverseKLineColor();
}

// Skin colours are read when a class's defaults are first used in a window.
TEST_F(IndicatorSettingTest, RiseColourIsTakenAtTheClassesFirstUseInTheWindow) {
    // This first use settles the SPT colour for the window; without it the check after
    // invertColors() would see the swapped one.
    EXPECT_EQ(make(T::SPT)->vtLine[0].color, 0xFFD94C58u);
    invertColors();
    EXPECT_EQ(make(T::SPT)->vtLine[0].color, 0xFFD94C58u);     // already used here
    EXPECT_EQ(make(T::PINBAR)->vtLine[0].color, 0xFF08A68Cu);  // first used after the change

    engine::Engine& other =
        engine::Application::instance()->createEngine({.key = "chart2", .index = 2});
    // Makes the second window current for the rest of the test. SPT has not been used there, so
    // the swap, made before make(), takes effect.
    engine::Engine::Scope scope(other);
    invertColors();
    EXPECT_EQ(make(T::SPT)->vtLine[0].color, 0xFF08A68Cu);
}

}  // namespace
}  // namespace quillon
