#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string_view>

namespace quillon {

// A ready-made text style: family, size in logical pixels, weight (100..900), colour and line
// height as a multiple of the size.
struct TextStyle {
    QString family;
    double fontSize = 0;
    int fontWeight = 400;
    QColor color;
    double height = 1.1;

    QFont font() const;
    bool operator==(const TextStyle&) const = default;
};

// Font names, the sizes scaled by the window's UI scale and the text styles every screen
// uses. One set per window.
class Font {
  public:
    // "PingFang SC" on macOS, "HanSans" elsewhere.
    static QString DEFAULT_FONT_NAME();
    // 600 on Windows (and Linux, which takes the Windows look), 500 elsewhere.
    static int BOLD();

// Base sizes, multiplied by GlobalStartup::sGlobalScale.
#define QUILLON_FONT_SIZES(X) \
    X(FONT_SIZE_9, 9)         \
    X(SMALLER_FONT_SIZE, 11)  \
    X(SMALL_FONT_SIZE, 12)    \
    X(DEFAULT_FONT_SIZE, 13)  \
    X(FONT_SIZE_14, 14)       \
    X(BIG_FONT_SIZE, 15)      \
    X(FONT_SIZE_16, 16)       \
    X(MAX_FONT_SIZE, 18)      \
    X(FONT_SIZE_20, 20)       \
    X(FONT_SIZE_24, 24)       \
    X(FONT_SIZE_30, 30)       \
    X(FONT_SIZE_36, 36)       \
    X(FONT_SIZE_50, 50)

// Styles: name, colour, size, weight. "Bold" is 500 for the Big and Golden styles.
#define QUILLON_TEXT_STYLES(X)                                                           \
    X(Font_DefaultSize_NormalWeight, SkinMgr::Font(), DEFAULT_FONT_SIZE, 400)            \
    X(Font_DefaultSize_BoldWeight, SkinMgr::Font(), DEFAULT_FONT_SIZE, Font::BOLD())     \
    X(Font_SmallSize_NormalWeight, SkinMgr::Font(), SMALL_FONT_SIZE, 400)                \
    X(Font_SmallerSize_NormalWeight, SkinMgr::Font(), SMALLER_FONT_SIZE, 400)            \
    X(Font_BigSize_NormalWeight, SkinMgr::Font(), BIG_FONT_SIZE, 400)                    \
    X(Font_BigSize_BoldWeight, SkinMgr::Font(), BIG_FONT_SIZE, 500)                      \
    X(Font_MaxSize_NormalWeight, SkinMgr::Font(), MAX_FONT_SIZE, 400)                    \
    X(Font_MaxSize_BoldWeight, SkinMgr::Font(), MAX_FONT_SIZE, Font::BOLD())             \
    X(LightFont_DefaultSize_NormalWeight, SkinMgr::LightFont(), DEFAULT_FONT_SIZE, 400)  \
    X(LightFont_SmallSize_NormalWeight, SkinMgr::LightFont(), SMALL_FONT_SIZE, 400)      \
    X(LightFont_BigSize_NormalWeight, SkinMgr::LightFont(), BIG_FONT_SIZE, 400)          \
    X(TipFont_SmallerSize_NormalWeight, SkinMgr::TipFont(), SMALLER_FONT_SIZE, 400)      \
    X(TipFont_SmallSize_NormalWeight, SkinMgr::TipFont(), SMALL_FONT_SIZE, 400)          \
    X(TipFont_DefaultSize_NormalWeight, SkinMgr::TipFont(), DEFAULT_FONT_SIZE, 400)      \
    X(TipFont_BigSize_NormalWeight, SkinMgr::TipFont(), BIG_FONT_SIZE, 400)              \
    X(Red_DefaultSize_NormalWeight, SkinMgr::Red(), DEFAULT_FONT_SIZE, 400)              \
    X(Red_SmallSize_NormalWeight, SkinMgr::Red(), SMALL_FONT_SIZE, 400)                  \
    X(Green_DefaultSize_NormalWeight, SkinMgr::Green(), DEFAULT_FONT_SIZE, 400)          \
    X(Green_SmallSize_NormalWeight, SkinMgr::Green(), SMALL_FONT_SIZE, 400)              \
    X(Golden_DefaultSize_NormalWeight, SkinMgr::Golden(), DEFAULT_FONT_SIZE, 400)        \
    X(Golden_DefaultSize_BoldWeight, SkinMgr::Golden(), DEFAULT_FONT_SIZE, 500)          \
    X(Orange_DefaultSize_NormalWeight, SkinMgr::Orange(), DEFAULT_FONT_SIZE, 400)        \
    X(Orange_DefaultSize_BoldWeight, SkinMgr::Orange(), DEFAULT_FONT_SIZE, Font::BOLD()) \
    X(Orange_SmallSize_NormalWeight, SkinMgr::Orange(), SMALL_FONT_SIZE, 400)            \
    X(White_DefaultSize_NormalWeight, QColor::fromRgba(0xFFFFFFFF), DEFAULT_FONT_SIZE, 400)

#define QUILLON_DECLARE_FONT_SIZE(name, base) static double name();
    QUILLON_FONT_SIZES(QUILLON_DECLARE_FONT_SIZE)
#undef QUILLON_DECLARE_FONT_SIZE
#define QUILLON_DECLARE_TEXT_STYLE(name, color, size, weight) static const TextStyle& name();
    QUILLON_TEXT_STYLES(QUILLON_DECLARE_TEXT_STYLE)
#undef QUILLON_DECLARE_TEXT_STYLE

    // The face behind the application's font families "HanSans" and "MyTTF": the Simplified
    // Chinese face of Noto Sans CJK, the Traditional one for "zh_TW" (and "zh-Hant").
    static QString faceFor(std::string_view locale);
    // Maps both families to that face, so no text falls back glyph by glyph.
    static void installFamilies(std::string_view locale);

    // Recomputes every size from GlobalStartup::sGlobalScale, then rebuilds the styles.
    static void updateGlobalScale();
    // Rebuilds every style from the current palette and sizes.
    static void setSkin();
};

}  // namespace quillon
