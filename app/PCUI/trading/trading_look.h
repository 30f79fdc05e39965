#pragma once

class QWidget;

namespace quillon {

// The ground of a trading screen (a dock, the futures login form, a trading pop-up): the palette
// of the skin in effect and the small text size at the window's scale, for the parts inside that
// set neither. The window's own palette and the application's font are not enough: the window
// can keep the night palette over a day-skin start, and the font does not grow with the scale.
// A pop-up, whose layer gives it the scaled text already, takes the palette only.
void tradingLook(QWidget& root, bool withFont = true);

}  // namespace quillon
