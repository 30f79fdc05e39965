#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace quillon {

// Places one pop-up child around an anchor point: alignment (0, 0) centres the child on the anchor,
// (1, 1) hangs it below and right of it, (-1, -1) puts its bottom-right corner there. It keeps the
// child off the left edge and out of the window caption, and nothing more: owners that must stay
// inside the right and bottom edges clamp the anchor themselves.
struct CustomLayoutDelegate {
    // In the coordinates of the area; the area's centre when absent.
    std::optional<QPointF> anchor;
    // Each axis from -1 to 1.
    QPointF posAligment{1, 1};

    QPointF getPositionForChild(QSizeF size, QSizeF childSize) const;

    // The height of the window caption bar: 25 at 100 % on desktop systems, 12 on phones.
    static double captionHeight();
};

}  // namespace quillon
