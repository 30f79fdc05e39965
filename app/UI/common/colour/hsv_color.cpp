/*
 * Converts between packed RGB and HSV by the six 60-degree sectors of the hue circle. The alpha is
 * dropped on the way in and supplied separately on the way out, where out-of-range components are
 * also brought back into range.
 */
#include "app/UI/common/colour/hsv_color.h"

#include <algorithm>
#include <cmath>

namespace quillon {

Hsv hsvFromRgb(QRgb color) {
    const double r = qRed(color) / 255.0;
    const double g = qGreen(color) / 255.0;
    const double b = qBlue(color) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    // Black has a maximum of 0, so its saturation is set rather than divided out.
    Hsv hsv{.hue = 0, .saturation = max == 0 ? 0 : delta / max, .value = max};
    if (delta == 0) return hsv;
    double hue = 0;
    if (max == r) {
        // fmod keeps the sign: RGB (255, 0, 128) gives about -30.1 here, which the last step turns
        // into 329.9.
        hue = 60 * std::fmod((g - b) / delta, 6.0);
    } else if (max == g) {
        hue = 60 * ((b - r) / delta + 2);
    } else {
        hue = 60 * ((r - g) / delta + 4);
    }
    hsv.hue = hue < 0 ? hue + 360 : hue;
    return hsv;
}

QRgb rgbFromHsv(int alpha, const Hsv& hsv) {
    // Two remainders are needed for negative hues: -30 becomes 330, and 360 becomes 0.
    const double h = std::fmod(std::fmod(hsv.hue, 360.0) + 360.0, 360.0);
    const double s = std::clamp(hsv.saturation, 0.0, 1.0);
    const double v = std::clamp(hsv.value, 0.0, 1.0);
    const double chroma = v * s;
    // Hue 90 at full saturation and value gives chroma 1 and x 0.5; sector 1 then yields (128,
    // 255, 0).
    const double x = chroma * (1 - std::abs(std::fmod(h / 60, 2.0) - 1));
    const double m = v - chroma;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h / 60)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    auto channel = [m](double c) { return static_cast<int>(std::lround((c + m) * 255)); };
    return qRgba(channel(r), channel(g), channel(b), std::clamp(alpha, 0, 255));
}

}  // namespace quillon
