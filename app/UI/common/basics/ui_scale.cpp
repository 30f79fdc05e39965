#include "app/UI/common/basics/ui_scale.h"

#include <cmath>

#include "app/PCData/global_startup.h"
#include "engine/core/engine.h"

namespace quillon {

double UiScale::factor() {
    // Painting can happen outside every engine (a widget shown by a test or a tool).
    if (engine::Engine::current() == nullptr) return 1.0;
    const double scale = GlobalStartup::sGlobalScale();
    return scale > 0 ? scale : 1.0;
}

int UiScale::px(double base) {
    return static_cast<int>(std::lround(base * factor()));
}

double UiScale::pxF(double base) {
    return base * factor();
}

QSize UiScale::size(double width, double height) {
    return {px(width), px(height)};
}

QMargins UiScale::margins(double left, double top, double right, double bottom) {
    return {px(left), px(top), px(right), px(bottom)};
}

}  // namespace quillon
