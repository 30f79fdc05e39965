#pragma once

#include <QRgb>

namespace quillon {

// A colour in the HSV model: hue in degrees 0 up to 360, saturation and value 0 to 1. Greys
// have hue 0 and saturation 0.
struct Hsv {
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

Hsv hsvFromRgb(QRgb color);
// The opaque RGB of an HSV colour with the given alpha (0 to 255).
QRgb rgbFromHsv(int alpha, const Hsv& hsv);

}  // namespace quillon
