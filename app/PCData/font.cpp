/*
 * Expands the size and style lists of the header into one table per window and hands out its
 * entries through the static accessors. Sizes come from the base values times the window's scale,
 * and styles are built from those sizes and the current palette. A scale change therefore has to
 * redo both, sizes first, while a palette change needs the styles alone. The family substitutions
 * are separate: Qt keeps them for the whole process.
 */
#include "app/PCData/font.h"

#include <cmath>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

struct FontState : engine::Singleton<FontState> {
    FontState() {
        // Until the first updateGlobalScale the sizes are the base sizes and the styles are
        // built from the palette's starting values.
        rebuildStyles();
    }
    void rebuildStyles();

#define QUILLON_SIZE_MEMBER(name, base) double name = base;
    QUILLON_FONT_SIZES(QUILLON_SIZE_MEMBER)
#undef QUILLON_SIZE_MEMBER
#define QUILLON_STYLE_MEMBER(name, color, size, weight) TextStyle name;
    QUILLON_TEXT_STYLES(QUILLON_STYLE_MEMBER)
#undef QUILLON_STYLE_MEMBER
};

// The size names in the style list resolve to this object's members here, so styles pick up the
// scaled values. Assigning in place keeps references already handed out valid, and they show the
// new style.
void FontState::rebuildStyles() {
    const QString family = QStringLiteral("HanSans");
#define QUILLON_BUILD_STYLE(name, color, size, weight) \
    name = TextStyle{family, size, weight, color, 1.1};
    QUILLON_TEXT_STYLES(QUILLON_BUILD_STYLE)
#undef QUILLON_BUILD_STYLE
}

FontState& state() {
    return FontState::GetInstance();
}

}  // namespace

QFont TextStyle::font() const {
    QFont f(family);
    // QFont needs a whole pixel size above zero: 16.25 becomes 16, and a default style's 0 becomes
    // 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    f.setWeight(static_cast<QFont::Weight>(fontWeight));
    return f;
}

QString Font::DEFAULT_FONT_NAME() {
    return TargetPlatform::GetInstance().isMacOS() ? QStringLiteral("PingFang SC")
                                                   : QStringLiteral("HanSans");
}

QString Font::faceFor(std::string_view locale) {
    const auto has = [locale](std::string_view part) {
        return locale.find(part) != std::string_view::npos;
    };
    const bool traditional = has("zh_TW") || has("zh-TW") || has("Hant");
    return traditional ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("Noto Sans CJK SC");
}

void Font::installFamilies(std::string_view locale) {
    const QString face = faceFor(locale);
    for (const QString& family : {QStringLiteral("HanSans"), QStringLiteral("MyTTF")}) {
        // Inserting appends to the family's list, so without this the face of an earlier locale
        // would stay first.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitution(family, face);
    }
}

int Font::BOLD() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    return platform.isWindows() || platform.isLinux() ? 600 : 500;
}

#define QUILLON_DEFINE_FONT_SIZE(name, base) \
    double Font::name() {                    \
        return state().name;                 \
    }
QUILLON_FONT_SIZES(QUILLON_DEFINE_FONT_SIZE)
#undef QUILLON_DEFINE_FONT_SIZE

#define QUILLON_DEFINE_TEXT_STYLE(name, color, size, weight) \
    const TextStyle& Font::name() {                          \
        return state().name;                                 \
    }
QUILLON_TEXT_STYLES(QUILLON_DEFINE_TEXT_STYLE)
#undef QUILLON_DEFINE_TEXT_STYLE

void Font::updateGlobalScale() {
    FontState& s = state();
    const double scale = GlobalStartup::sGlobalScale();
// Scales from the base, not the current size, so repeated calls don't compound: 13 at 1.5 stays
// 19.5.
#define QUILLON_SCALE_SIZE(name, base) s.name = (base)*scale;
    QUILLON_FONT_SIZES(QUILLON_SCALE_SIZE)
#undef QUILLON_SCALE_SIZE
    setSkin();
}

void Font::setSkin() {
    state().rebuildStyles();
}

}  // namespace quillon
