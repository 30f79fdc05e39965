#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>
#include <variant>

#include "app/UI/common/images/photo_view_controller.h"

namespace quillon {

// A scale relative to the picture and its view: the whole picture inside ("contained") or the
// view filled ("covered"), times a multiplier. Descriptions compare by kind only.
struct PhotoViewComputedScale {
    enum class Kind { contained, covered };
    Kind kind = Kind::contained;
    double multiplier = 1.0;

    static const PhotoViewComputedScale contained;
    static const PhotoViewComputedScale covered;

    // The operand replaces the multiplier: covered × 1.5 × 2 has multiplier 2.
    PhotoViewComputedScale operator*(double m) const { return {kind, m}; }
    bool operator==(const PhotoViewComputedScale& other) const { return kind == other.kind; }
    QString toString() const;
};

// A fixed scale or a computed one.
using PhotoViewScale = std::variant<double, PhotoViewComputedScale>;

// The lowest and highest allowed coordinate of the picture centre's offset on one axis.
using CornersRange = std::pair<double, double>;

double scaleForContained(QSizeF outer, QSizeF child);
double scaleForCovering(QSizeF outer, QSizeF child);

// The zoom limits of one picture in one view.
struct ScaleBoundaries {
    PhotoViewScale minScaleDescription = PhotoViewComputedScale::contained;
    PhotoViewScale maxScaleDescription = PhotoViewComputedScale::covered * 1.5;
    PhotoViewScale initialScaleDescription = PhotoViewComputedScale::contained;
    QSizeF outerSize;
    QSizeF childSize;

    double minScale() const;
    // Never below minScale.
    double maxScale() const;
    double initialScale() const;
    double clampSize(double scale) const;
    // The initial description is not compared.
    bool operator==(const ScaleBoundaries& other) const;

    CornersRange cornersX(double scale) const;
    CornersRange cornersY(double scale) const;
    // A picture larger than the view on an axis moves until its edge meets the view's edge; one
    // that fits stays centred on that axis.
    QPointF clampPosition(QPointF position, double scale) const;
};

double getScaleForScaleState(PhotoViewScaleState state, const ScaleBoundaries& boundaries);

}  // namespace quillon
