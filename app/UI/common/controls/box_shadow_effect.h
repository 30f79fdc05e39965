#pragma once

class QWidget;

namespace quillon {

struct BoxShadow;

// Gives the widget a drop shadow painted outside its own rectangle, as a box
// shadow is; the blur radius and offset are taken as given.
void applyBoxShadow(QWidget* widget, const BoxShadow& shadow);

}  // namespace quillon
