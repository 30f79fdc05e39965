#pragma once

#include <QMargins>
#include <QSize>

namespace quillon {

// Every size a control draws or lays out is a base size at 100 % times the window's UI scale,
// so the controls follow the "globalScale" preference with the rest of the window.
class UiScale {
  public:
    // The current window's UI scale (1.0 outside an engine).
    static double factor();
    // A base length in logical pixels, scaled and rounded to whole pixels.
    static int px(double base);
    // A base length scaled without rounding, for painting.
    static double pxF(double base);
    static QSize size(double width, double height);
    static QMargins margins(double left, double top, double right, double bottom);
};

}  // namespace quillon
