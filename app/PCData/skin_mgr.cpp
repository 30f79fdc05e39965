/*
 * Keeps the window's palette in one SkinState and refills it when the skin changes. The
 * QUILLON_SKIN_COLORS list is expanded three times here, into the state's fields, the assignments
 * in setSkinIndex and the getters, so a colour added to the list needs no further code in this
 * place. The rising and falling colours follow the settings instead of the skin and are read again
 * on every skin change.
 */
#include "app/PCData/skin_mgr.h"

#include "app/PCData/font.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// The fields start with the day column and index 0, so the getters give a consistent day skin
// before setSkinIndex is first called.
struct SkinState : engine::Singleton<SkinState> {
    int s_iSkinIndex = 0;
#define QUILLON_SKIN_MEMBER(name, day, dark) QColor name = QColor::fromRgba(day);
    QUILLON_SKIN_COLORS(QUILLON_SKIN_MEMBER)
#undef QUILLON_SKIN_MEMBER
    int shadowBBlurRadius = 48;
    int shadowSBlurRadius = 16;
    QColor KLineRed = QColor::fromRgba(0xFFD94C58);
    QColor KLineGreen = QColor::fromRgba(0xFF08A68C);
    QColor KLineRedCustom = QColor::fromRgba(0xFFD94C58);
    QColor KLineGreenCustom = QColor::fromRgba(0xFF08A68C);
    QColor KLineForecast = QColor::fromRgba(0x99666666);
};

SkinState& state() {
    return SkinState::GetInstance();
}

}  // namespace

std::string SkinMgr::toString(SkinType type) {
    return type == SkinType::Day ? "SkinType.Day" : "SkinType.Dark";
}

void SkinMgr::setSkinIndex(int index) {
    SkinState& s = state();
    s.s_iSkinIndex = index;
    const bool day = index == 0;
#define QUILLON_SET_SKIN_COLOR(name, dayArgb, darkArgb) \
    s.name = QColor::fromRgba(day ? (dayArgb) : (darkArgb));
    QUILLON_SKIN_COLORS(QUILLON_SET_SKIN_COLOR)
#undef QUILLON_SET_SKIN_COLOR
    s.shadowBBlurRadius = 48;
    s.shadowSBlurRadius = 16;
    // Reads the settings again, so colours set through setKLineRedCustom and its siblings are
    // replaced by the stored ones.
    setInverseKLineColor();
    quillon::Font::setSkin();
    setStatusBarColor();
}

int SkinMgr::s_iSkinIndex() {
    return state().s_iSkinIndex;
}

SkinMgr::SkinType SkinMgr::getSkinType() {
    return state().s_iSkinIndex == 0 ? SkinType::Day : SkinType::Dark;
}

// The names stand for direction, not hue. With inverColor set, KLineRed holds the green 0xFF08A68C
// and KLineRedCustom holds the user's KLineGreen; without it, each keeps its own colour.
void SkinMgr::setInverseKLineColor() {
    SkinState& s = state();
    engine::PortRegistry& ports = engine::PortRegistry::current();
    KLineColorSource* source = ports.find<KLineColorSource>();
    const KLineColorSettings settings = source ? source->klineColors() : KLineColorSettings{};
    // The plain pair uses these constants whatever the user chose; just the Custom pair takes the
    // user's colours.
    const QColor up = QColor::fromRgba(0xFFD94C58);
    const QColor down = QColor::fromRgba(0xFF08A68C);
    const QColor userUp = QColor::fromRgba(settings.KLineRed);
    const QColor userDown = QColor::fromRgba(settings.KLineGreen);
    s.KLineRed = settings.inverColor ? down : up;
    s.KLineGreen = settings.inverColor ? up : down;
    s.KLineRedCustom = settings.inverColor ? userDown : userUp;
    s.KLineGreenCustom = settings.inverColor ? userUp : userDown;
    // The forecast has no opposite colour, so inverColor does not affect it.
    s.KLineForecast = QColor::fromRgba(settings.KLineForecast);
    // Runs last, so that the new colours are already in the state when the instruments are
    // recoloured. Without a registered InstrumentRecolor the step is skipped.
    if (InstrumentRecolor* recolor = ports.find<InstrumentRecolor>()) recolor->recolorInstruments();
}

void SkinMgr::setStatusBarColor() {
    // The desktop has no system status bar to recolour.
}

#define QUILLON_DEFINE_SKIN_COLOR(name, day, dark) \
    QColor SkinMgr::name() {                       \
        return state().name;                       \
    }
QUILLON_SKIN_COLORS(QUILLON_DEFINE_SKIN_COLOR)
#undef QUILLON_DEFINE_SKIN_COLOR

int SkinMgr::shadowBBlurRadius() {
    return state().shadowBBlurRadius;
}
int SkinMgr::shadowSBlurRadius() {
    return state().shadowSBlurRadius;
}
QColor SkinMgr::KLineRed() {
    return state().KLineRed;
}
QColor SkinMgr::KLineGreen() {
    return state().KLineGreen;
}
QColor SkinMgr::KLineRedCustom() {
    return state().KLineRedCustom;
}
QColor SkinMgr::KLineGreenCustom() {
    return state().KLineGreenCustom;
}
QColor SkinMgr::KLineForecast() {
    return state().KLineForecast;
}
// Changes the state alone: unlike setInverseKLineColor, this setter and the two below do not
// recolour the instruments.
void SkinMgr::setKLineRedCustom(QColor color) {
    state().KLineRedCustom = color;
}
void SkinMgr::setKLineGreenCustom(QColor color) {
    state().KLineGreenCustom = color;
}
void SkinMgr::setKLineForecast(QColor color) {
    state().KLineForecast = color;
}

}  // namespace quillon
