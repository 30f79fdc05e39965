#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quillon {

// The few pictograms of the material icon set that the image view and the refresh headers show,
// drawn as shapes in a 24 x 24 design box scaled to the requested box.
enum class MaterialIcon { brokenImage, autorenew, done, close };

void paintMaterialIcon(QPainter& painter, MaterialIcon icon, const QRectF& box,
                       const QColor& color);

}  // namespace quillon
