/*
 * Works out the scale limits of a picture in a view and how far it may be moved at a given scale.
 * Limits are stored as descriptions, either a fixed number or a fit to the view with a multiplier,
 * and resolved against the two sizes on each call, so nothing has to be refreshed when a size
 * changes. The view bounds its position through clampPosition and obtains a computed scale through
 * getScaleForScaleState.
 */
#include "app/UI/common/images/photo_view_scale.h"

#include <algorithm>

namespace quillon {

const PhotoViewComputedScale PhotoViewComputedScale::contained{Kind::contained, 1.0};
const PhotoViewComputedScale PhotoViewComputedScale::covered{Kind::covered, 1.0};

QString PhotoViewComputedScale::toString() const {
    return kind == Kind::contained ? QString("Enum.contained") : QString("Enum.covered");
}

double scaleForContained(QSizeF outer, QSizeF child) {
    // An empty picture would divide by zero, so it counts as scale 1.
    if (child.isEmpty()) return 1;
    // A 200 by 100 picture in a 400 by 300 view has ratios 2 and 3: the smaller shows it whole,
    // the larger, used for covering, fills the view.
    return std::min(outer.width() / child.width(), outer.height() / child.height());
}

double scaleForCovering(QSizeF outer, QSizeF child) {
    if (child.isEmpty()) return 1;
    return std::max(outer.width() / child.width(), outer.height() / child.height());
}

namespace {

double resolve(const PhotoViewScale& description, QSizeF outer, QSizeF child) {
    if (const auto* computed = std::get_if<PhotoViewComputedScale>(&description)) {
        const double base = computed->kind == PhotoViewComputedScale::Kind::contained
                                ? scaleForContained(outer, child)
                                : scaleForCovering(outer, child);
        return base * computed->multiplier;
    }
    // A plain number is already a scale and does not depend on either size.
    return std::get<double>(description);
}

// Half the overhang on each side: 200 at scale 3 in a view of 400 overhangs by 200, giving -100 to
// 100. If the picture is smaller than the view the ends come out reversed, so callers must check
// first.
CornersRange corners(double outer, double child, double scale) {
    const double d = child * scale - outer;
    return {-d / 2, d / 2};
}

}  // namespace

double ScaleBoundaries::minScale() const {
    return resolve(minScaleDescription, outerSize, childSize);
}

double ScaleBoundaries::maxScale() const {
    // Raised to the minimum when the descriptions cross, because std::clamp needs its lower bound
    // not to exceed the upper.
    return std::max(resolve(maxScaleDescription, outerSize, childSize), minScale());
}

double ScaleBoundaries::initialScale() const {
    return scaleForContained(outerSize, childSize) * 1.0;
}

double ScaleBoundaries::clampSize(double scale) const {
    return std::clamp(scale, minScale(), maxScale());
}

bool ScaleBoundaries::operator==(const ScaleBoundaries& other) const {
    return minScaleDescription == other.minScaleDescription &&
           maxScaleDescription == other.maxScaleDescription && outerSize == other.outerSize &&
           childSize == other.childSize;
}

CornersRange ScaleBoundaries::cornersX(double scale) const {
    return corners(outerSize.width(), childSize.width(), scale);
}

CornersRange ScaleBoundaries::cornersY(double scale) const {
    return corners(outerSize.height(), childSize.height(), scale);
}

// Each axis is bounded separately; one on which the picture does not exceed the view is centred at
// 0.
QPointF ScaleBoundaries::clampPosition(QPointF position, double scale) const {
    double x = 0;
    double y = 0;
    if (outerSize.width() < childSize.width() * scale) {
        const auto [lo, hi] = cornersX(scale);
        x = std::clamp(position.x(), lo, hi);
    }
    if (outerSize.height() < childSize.height() * scale) {
        const auto [lo, hi] = cornersY(scale);
        y = std::clamp(position.y(), lo, hi);
    }
    return {x, y};
}

double getScaleForScaleState(PhotoViewScaleState state, const ScaleBoundaries& boundaries) {
    switch (state) {
        case PhotoViewScaleState::covering:
            return boundaries.clampSize(
                scaleForCovering(boundaries.outerSize, boundaries.childSize));
        case PhotoViewScaleState::originalSize:
            return boundaries.clampSize(1.0);
        // Covers initial and both zoomed states, which have no scale of their own to compute.
        default:
            return boundaries.clampSize(boundaries.initialScale());
    }
}

}  // namespace quillon
