#pragma once

#include <QColor>
#include <array>
#include <functional>
#include <string>

namespace quillon {

// The colour palette of the window and its two skins, day (0) and dark (1). Screens read the
// colours while they build, so a skin change shows once they are rebuilt.
class SkinMgr {
  public:
    enum class SkinType { Day, Dark };
    // "SkinType.Day", "SkinType.Dark".
    static std::string toString(SkinType type);

    // The user's rising and falling colours as the settings hold them.
    struct KLineColorSettings {
        bool inverColor = false;
        QRgb KLineRed = 0xFFD94C58;
        QRgb KLineGreen = 0xFF08A68C;
        QRgb KLineForecast = 0x99666666;
    };

    // Any index but 0 selects the dark column. Sets the palette, then the up and down colours,
    // the text styles and the status bar, in this order.
    static void setSkinIndex(int index);
    static int s_iSkinIndex();
    static SkinType getSkinType();
    // Reads the up and down colours from the window's KLineColorSource (the defaults without
    // one), then has its InstrumentRecolor recolour the instruments.
    static void setInverseKLineColor();
    // Only the mobile form has a system status bar; nothing on the desktop.
    static void setStatusBarColor();

// Skin-dependent colours: name, day, dark.
#define QUILLON_SKIN_COLORS(X)                     \
    X(Font, 0xFF1B1D26, 0xFFD9D9D9)                \
    X(LightFont, 0xFF6C7180, 0xFF9599A6)           \
    X(TipFont, 0xFFA1A4B3, 0xFF6C7180)             \
    X(DisableFont, 0xFFCECFD9, 0xFF474B59)         \
    X(MinorFont, 0xFFC3C6CD, 0xFF3C4555)           \
    X(fontGolden, 0xFF9C7045, 0xFFFFD399)          \
    X(Bg, 0xFFF1F3F6, 0xFF000000)                  \
    X(Panel, 0xFFFFFFFF, 0xFF19212E)               \
    X(PrimaryBg, 0xFFF2F4F7, 0xFF232D3D)           \
    X(MinorBg, 0xFFE4E7ED, 0xFF2F3A4D)             \
    X(OrangeBg, 0xFFFEF1E8, 0xFF4B382F)            \
    X(BarsColor, 0xFFF5F6F9, 0xFF232933)           \
    X(BlackColor1, 0xFFC3C6CD, 0xFF7A7E86)         \
    X(BlackColor2, 0xFFF5F6F9, 0xFF232933)         \
    X(Line, 0x0F000000, 0x0FFFFFFF)                \
    X(OutLine, 0xFFBFC1C8, 0xFF374357)             \
    X(InputBg, 0x80E4E7ED, 0x40000000)             \
    X(textFieldBg, 0x80E4E7ED, 0xFF121822)         \
    X(BtnBg, 0xFFF5F6F9, 0xFF232933)               \
    X(btnColor, 0xFFE1E4DD, 0xFF374460)            \
    X(highlight, 0xFFEBEEF1, 0xFF27334C)           \
    X(iconDefault, 0xFF83889A, 0xFF83889A)         \
    X(iconHover, 0xFF83889A, 0xFF9297AA)           \
    X(tipsBgColor, 0xB2000000, 0xCC000000)         \
    X(OrderPointColor, 0xFF7A7E86, 0xFF7A7E86)     \
    X(OrderPointSelColor, 0xFF2B3039, 0xFFA2A8B3)  \
    X(OrderPointFColor, 0xFFA2A8B3, 0xFF7A7E86)    \
    X(OrderPointFSelColor, 0xFF7A7E86, 0xFFA2A8B3) \
    X(shadowB, 0x29000000, 0xCC000000)             \
    X(shadowS, 0x29000000, 0xCC000000)

// Colours that are the same in both skins.
#define QUILLON_FIXED_COLORS(X)      \
    X(Red, 0xFFD94C58)               \
    X(Green, 0xFF08A68C)             \
    X(Blue, 0xFF617AF2)              \
    X(Yellow, 0xFFF5AB22)            \
    X(Orange, 0xFFFE7241)            \
    X(Golden, 0xFFD3A552)            \
    X(coinFont, 0xFF734D17)          \
    X(ToolTipBg, 0xFFD7DBE0)         \
    X(ToolTipFont, 0xFF1B1D26)       \
    X(LinkFont, 0xFFFE6F40)          \
    X(KLineGray, 0xFF77A1BF)         \
    X(KLineLightGreen, 0xFF47C890)   \
    X(KLineLimeGreen, 0xFFA3BB47)    \
    X(KLineBrown, 0xFFA76438)        \
    X(KLineYellow, 0xFFFFD124)       \
    X(KLineOrange, 0xFFFFA046)       \
    X(KLineFuchsia, 0xFFE73586)      \
    X(KLineViolet, 0xFFD773C3)       \
    X(KLineMediumOrchid, 0xFF9B7DE1) \
    X(KLineDeepSkyBlue, 0xFF1CBEDC)  \
    X(KLineBlue, 0xFF617AF2)

#define QUILLON_DECLARE_SKIN_COLOR(name, day, dark) static QColor name();
    QUILLON_SKIN_COLORS(QUILLON_DECLARE_SKIN_COLOR)
#undef QUILLON_DECLARE_SKIN_COLOR
#define QUILLON_DECLARE_FIXED_COLOR(name, argb) \
    static QColor name() {                      \
        return QColor::fromRgba(argb);          \
    }
    QUILLON_FIXED_COLORS(QUILLON_DECLARE_FIXED_COLOR)
#undef QUILLON_DECLARE_FIXED_COLOR

    static std::array<QColor, 2> overlayColor() {
        return {QColor::fromRgba(0x80A761B4), QColor::fromRgba(0x80617AF2)};
    }

    static int shadowBBlurRadius();
    static int shadowSBlurRadius();

    // Rising and falling colours, swapped by the setting "inverColor".
    static QColor KLineRed();
    static QColor KLineGreen();
    static QColor KLineRedCustom();
    static QColor KLineGreenCustom();
    // The forecast drawing's colour; the user's choice once the settings are read.
    static QColor KLineForecast();
    // The colours in effect until the next setInverseKLineColor (the colour panel's edits,
    // which store them in the settings as well).
    static void setKLineRedCustom(QColor color);
    static void setKLineGreenCustom(QColor color);
    static void setKLineForecast(QColor color);
};

// The user's up and down colours as the window's settings table holds them.
class KLineColorSource {
  public:
    static constexpr const char* kPortName = "KLineColorSource";
    virtual ~KLineColorSource() = default;
    virtual SkinMgr::KLineColorSettings klineColors() = 0;
};

// The window's instrument catalogue, which recolours its instruments after the up and down
// colours change.
class InstrumentRecolor {
  public:
    static constexpr const char* kPortName = "InstrumentRecolor";
    virtual ~InstrumentRecolor() = default;
    virtual void recolorInstruments() = 0;
};

}  // namespace quillon
