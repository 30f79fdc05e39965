/*
 * Checks the colours, weights and sizes that a window gets from its skin and scale settings.
 * Setting a skin index chooses the palette of the engine in scope, and the font styles are put
 * together from that palette and the current scale at the time they are asked for. Candle colours
 * and the recolouring of instruments go through ports, which a test replaces with its own object.
 * The scale comes from the stored preferences, so that test starts the preference store first.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

class SkinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
    }
    // The scope refers to the engine and so has to close before the engine is deleted.
    void TearDown() override {
        scope_.reset();
        delete engine_;
    }
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(SkinTest, IndexSelectsTheColumnAndType) {
    struct Row {
        int index;
        SkinMgr::SkinType type;
        // Colours are ARGB with alpha first: 0x0F000000 is black at 15/255, about 6 percent, and
        // 0x80E4E7ED is roughly half transparent.
        QRgb font, bg, line, inputBg;
    };
    const Row rows[] = {
        {0, SkinMgr::SkinType::Day, 0xFF1B1D26, 0xFFF1F3F6, 0x0F000000, 0x80E4E7ED},
        {1, SkinMgr::SkinType::Dark, 0xFFD9D9D9, 0xFF000000, 0x0FFFFFFF, 0x40000000},
        // Any index but 0 is the dark skin.
        {5, SkinMgr::SkinType::Dark, 0xFFD9D9D9, 0xFF000000, 0x0FFFFFFF, 0x40000000},
    };
    for (const Row& row : rows) {
        SkinMgr::setSkinIndex(row.index);
        // The index is kept as given, 5 staying 5, although the type and colours fall back to the
        // dark skin.
        EXPECT_EQ(SkinMgr::s_iSkinIndex(), row.index);
        EXPECT_EQ(SkinMgr::getSkinType(), row.type);
        EXPECT_EQ(SkinMgr::Font().rgba(), row.font) << row.index;
        EXPECT_EQ(SkinMgr::Bg().rgba(), row.bg);
        EXPECT_EQ(SkinMgr::Line().rgba(), row.line);
        EXPECT_EQ(SkinMgr::InputBg().rgba(), row.inputBg);
        // The blur radii are the same in both skins.
        EXPECT_EQ(SkinMgr::shadowBBlurRadius(), 48);
        EXPECT_EQ(SkinMgr::shadowSBlurRadius(), 16);
    }
    EXPECT_EQ(SkinMgr::toString(SkinMgr::SkinType::Dark), "SkinType.Dark");
    EXPECT_EQ(SkinMgr::toString(SkinMgr::SkinType::Day), "SkinType.Day");
}

TEST_F(SkinTest, InverColorSwapsRiseFallAndCustomColoursAndRecolours) {
    // One object plays both ports, so the test can change the settings and count the recolouring
    // in one place.
    struct Ports final : KLineColorSource, InstrumentRecolor {
        SkinMgr::KLineColorSettings klineColors() override { return settings; }
        void recolorInstruments() override { ++recolored; }
        // Starts out not inverted, with the custom rise colour first and the fall colour second.
        SkinMgr::KLineColorSettings settings{false, 0xFF112233, 0xFF445566};
        int recolored = 0;
    };
    const auto ports = std::make_shared<Ports>();
    engine::PortRegistry::current().install<KLineColorSource>(ports);
    engine::PortRegistry::current().install<InstrumentRecolor>(ports);
    SkinMgr::KLineColorSettings& settings = ports->settings;
    const int& recolored = ports->recolored;

    // Choosing a skin also reads the candle settings and recolours the instruments once, as the
    // custom colours and the count of 1 show.
    SkinMgr::setSkinIndex(1);
    EXPECT_EQ(SkinMgr::KLineRed().rgba(), 0xFFD94C58u);
    EXPECT_EQ(SkinMgr::KLineGreen().rgba(), 0xFF08A68Cu);
    EXPECT_EQ(SkinMgr::KLineRedCustom().rgba(), 0xFF112233u);
    EXPECT_EQ(SkinMgr::KLineGreenCustom().rgba(), 0xFF445566u);
    EXPECT_EQ(recolored, 1);

    settings.inverColor = true;
    // Applies the changed flag without choosing the skin again, and recolours once more.
    SkinMgr::setInverseKLineColor();
    // The two values have changed places: KLineRed now returns what KLineGreen returned before.
    EXPECT_EQ(SkinMgr::KLineRed().rgba(), 0xFF08A68Cu);
    EXPECT_EQ(SkinMgr::KLineGreen().rgba(), 0xFFD94C58u);
    EXPECT_EQ(SkinMgr::KLineRedCustom().rgba(), 0xFF445566u);
    EXPECT_EQ(SkinMgr::KLineGreenCustom().rgba(), 0xFF112233u);
    EXPECT_EQ(recolored, 2);
}

TEST_F(SkinTest, StylesFollowThePaletteButFixedColoursDoNot) {
    SkinMgr::setSkinIndex(0);
    EXPECT_EQ(Font::Font_DefaultSize_NormalWeight().color.rgba(), 0xFF1B1D26u);
    EXPECT_EQ(Font::TipFont_SmallSize_NormalWeight().color.rgba(), 0xFFA1A4B3u);
    // Taken under the day skin and compared below, as whole styles, with the same calls under the
    // dark skin.
    const std::vector<TextStyle> fixedDay = {
        Font::Red_DefaultSize_NormalWeight(), Font::Green_SmallSize_NormalWeight(),
        Font::Golden_DefaultSize_BoldWeight(), Font::Orange_SmallSize_NormalWeight(),
        Font::White_DefaultSize_NormalWeight()};

    SkinMgr::setSkinIndex(1);
    EXPECT_EQ(Font::Font_DefaultSize_NormalWeight().color.rgba(), 0xFFD9D9D9u);
    EXPECT_EQ(Font::LightFont_BigSize_NormalWeight().color.rgba(), 0xFF9599A6u);
    const std::vector<TextStyle> fixedDark = {
        Font::Red_DefaultSize_NormalWeight(), Font::Green_SmallSize_NormalWeight(),
        Font::Golden_DefaultSize_BoldWeight(), Font::Orange_SmallSize_NormalWeight(),
        Font::White_DefaultSize_NormalWeight()};
    EXPECT_EQ(fixedDay, fixedDark);
    // Position 0 is the red style and position 4 the white one, by the order of the list above.
    EXPECT_EQ(fixedDark[0].color.rgba(), 0xFFD94C58u);
    EXPECT_EQ(fixedDark[4].color.rgba(), 0xFFFFFFFFu);
}

TEST_F(SkinTest, WeightsAndFamily) {
    SkinMgr::setSkinIndex(0);
    // Linux takes the Windows weights.
    EXPECT_EQ(Font::BOLD(), 600);
    EXPECT_EQ(Font::Font_DefaultSize_BoldWeight().fontWeight, 600);
    // Bold is not one weight: the big style and the golden one use 500, while the default and
    // orange ones use 600.
    EXPECT_EQ(Font::Font_BigSize_BoldWeight().fontWeight, 500);
    EXPECT_EQ(Font::Golden_DefaultSize_BoldWeight().fontWeight, 500);
    EXPECT_EQ(Font::Orange_DefaultSize_BoldWeight().fontWeight, 600);
    EXPECT_EQ(Font::Font_MaxSize_NormalWeight().fontWeight, 400);
    EXPECT_EQ(Font::Font_SmallSize_NormalWeight().family, "HanSans");
    EXPECT_DOUBLE_EQ(Font::Font_SmallSize_NormalWeight().height, 1.1);
    EXPECT_EQ(Font::DEFAULT_FONT_NAME(), "HanSans");
}

TEST_F(SkinTest, ScaleChangesEverySizeAndTheStylesBuiltAfterwards) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No arguments make this the main window. Identity and folder come before Init, which needs
    // both to load the store.
    MultiWindow::init(std::vector<std::string>{});
    GlobalStartup::setWritablePath(dir.path().toStdString());
    UserDefault::Init();
    SkinMgr::setSkinIndex(0);
    EXPECT_DOUBLE_EQ(Font::DEFAULT_FONT_SIZE(), 13);

    UserDefault::SetIntForKey("globalScale", 2);  // 1.5
    // Storing the preference does not change the scale yet; this call reads it and turns index 2
    // into the factor 1.5.
    GlobalStartup::initGlobalScale();
    ASSERT_DOUBLE_EQ(GlobalStartup::sGlobalScale(), 1.5);
    // The expected sizes are the plain ones times 1.5: 9 gives 13.5, 13 gives 19.5 and 50 gives
    // 75.
    const std::vector<std::pair<double, double>> sizes = {
        {Font::FONT_SIZE_9(), 13.5},   {Font::SMALLER_FONT_SIZE(), 16.5},
        {Font::SMALL_FONT_SIZE(), 18}, {Font::DEFAULT_FONT_SIZE(), 19.5},
        {Font::FONT_SIZE_14(), 21},    {Font::BIG_FONT_SIZE(), 22.5},
        {Font::FONT_SIZE_16(), 24},    {Font::MAX_FONT_SIZE(), 27},
        {Font::FONT_SIZE_20(), 30},    {Font::FONT_SIZE_24(), 36},
        {Font::FONT_SIZE_30(), 45},    {Font::FONT_SIZE_36(), 54},
        {Font::FONT_SIZE_50(), 75}};
    for (const auto& [actual, expected] : sizes)
        EXPECT_DOUBLE_EQ(actual, expected);
    // The factor goes in once: 13 becomes 19.5, not 29.25 as it would if the style scaled an
    // already scaled size.
    EXPECT_DOUBLE_EQ(Font::Font_DefaultSize_NormalWeight().fontSize, 19.5);
    EXPECT_DOUBLE_EQ(Font::TipFont_SmallSize_NormalWeight().fontSize, 18);
}

// Gives the main window the dark skin and then the chart the day skin. With one palette for the
// whole process the later choice would win, and the main window would read the chart's white
// panel.
TEST(SkinWindows, EachWindowHasItsOwnPalette) {
    auto& main = engine::Application::instance()->createEngine({.key = "main"});
    auto& chart = engine::Application::instance()->createEngine({.key = "chart2", .index = 1});
    {
        engine::Engine::Scope scope(main);
        SkinMgr::setSkinIndex(1);
    }
    {
        engine::Engine::Scope scope(chart);
        SkinMgr::setSkinIndex(0);
    }
    {
        engine::Engine::Scope scope(main);
        EXPECT_EQ(SkinMgr::Panel().rgba(), 0xFF19212Eu);
    }
    {
        engine::Engine::Scope scope(chart);
        EXPECT_EQ(SkinMgr::Panel().rgba(), 0xFFFFFFFFu);
    }
    // Both scopes have ended, so neither engine is current when it is deleted.
    delete &chart;
    delete &main;
}

}  // namespace
}  // namespace quillon
