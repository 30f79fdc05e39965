/*
 * Translates a set of optional look settings into the full config that MyRawMaterialButton draws
 * from. Construction and setOnPressed both go through resolve, so a change of callback works out
 * the colours and sizes again from the stored options. Defaults are filled in there, with the
 * skin's colours and the UI scale read at that moment.
 */
#include "app/UI/common/buttons/my_material_button.h"

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {
namespace {

// The button theme's defaults, in logical pixels at 100 %.
constexpr double kThemeMinWidth = 88;
constexpr double kThemeHeight = 36;
constexpr double kThemeHorizontalPadding = 16;
constexpr double kDefaultRadius = 4;

}  // namespace

// The base is built before _options, so resolve reads options before they are moved away; it has
// to be static because no member exists yet.
MyMaterialButton::MyMaterialButton(QWidget* child, std::function<void()> onPressed, Options options,
                                   QWidget* parent)
    : MyRawMaterialButton(child, resolve(onPressed, options), parent),
      _options(std::move(options)) {}

void MyMaterialButton::setOnPressed(std::function<void()> onPressed) {
    setConfig(resolve(onPressed, _options));
}

MyRawMaterialButton::Config MyMaterialButton::resolve(const std::function<void()>& onPressed,
                                                      const Options& o) {
    Config c;
    c.onPressed = onPressed;
    c.onSecondaryTap = o.onSecondaryTap;
    c.onHover = o.onHover;
    c.mouseCursor = o.mouseCursor;
    // A disabled button loses its fill, and the base class then removes the shadow too.
    c.fillColor = onPressed ? o.color : std::nullopt;
    c.textColor = o.textColor.value_or(SkinMgr::Font());
    c.disabledTextColor = SkinMgr::DisableFont();
    c.hoverColor = o.hoverColor;
    c.highlightColor = o.highlightColor;
    c.splashColor = o.splashColor;
    c.elevation = 0;
    c.focusElevation = o.focusElevation.value_or(4);
    c.hoverElevation = o.hoverElevation.value_or(4);
    c.highlightElevation = o.highlightElevation.value_or(8);
    c.disabledElevation = 0;
    // Padding from the caller is used as given; only the default is scaled here. Minimum width and
    // height are scaled either way, so 88 x 36 becomes 132 x 54 at 150 %.
    c.padding = o.padding.value_or(
        UiScale::margins(kThemeHorizontalPadding, 0, kThemeHorizontalPadding, 0));
    c.minSize = QSize(UiScale::px(o.minWidth.value_or(kThemeMinWidth)),
                      UiScale::px(o.height.value_or(kThemeHeight)));
    c.shape = o.shape ? o.shape : roundedRectInkShape(UiScale::pxF(kDefaultRadius));
    c.animationMs = 200;
    // Touch platforms keep the 48 x 48 tap target; the desktop shrink-wraps.
    const auto& platform = TargetPlatform::GetInstance();
    c.paddedTapTarget = platform.isAndroid() || platform.isIOS();
    c.enableFeedback = o.enableFeedback;
    return c;
}

}  // namespace quillon
