#pragma once

// Reading a grabbed picture as a user's eye does: what stands out from its ground.
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace quillon::testing {

// A pixel stands out from the ground when one of its channels is more than `by` apart.
inline bool standsOut(const QColor& pixel, const QColor& ground, int by) {
    return std::max({std::abs(pixel.red() - ground.red()), std::abs(pixel.green() - ground.green()),
                     std::abs(pixel.blue() - ground.blue())}) > by;
}

// The longest run of such pixels along any row of the box: a drawn edge across an icon shows
// as a long run, scattered strokes do not.
inline int longestInkRun(const QImage& picture, const QRect& box, const QColor& ground, int by) {
    int longest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int run = 0;
        for (int x = box.left(); x <= box.right(); ++x) {
            run = standsOut(picture.pixelColor(x, y), ground, by) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

}  // namespace quillon::testing
