#pragma once

#include <QMarginsF>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

namespace quillon {

// A tour step's target in window coordinates, grown by a padding.
class GetPosition {
  public:
    GetPosition(QWidget* target, QMarginsF padding = {});
    double getTop() const;
    double getBottom() const;
    double getLeft() const;
    double getRight() const;
    double getHeight() const { return getBottom() - getTop(); }
    // The target's horizontal centre.
    double getCenter() const { return (getLeft() + getRight()) / 2; }
    QRectF rect() const {
        return QRectF(QPointF(getLeft(), getTop()), QPointF(getRight(), getBottom()));
    }

  private:
    QRectF box() const;
    QPointer<QWidget> target_;
    QMarginsF padding_;
};

// The dimming layer's clip: the whole layer less a rounded hole over the target.
struct RRectClipper {
    bool isCircle = false;
    QMarginsF padding;
    QRectF area;

    QPainterPath getClip(QSizeF size) const;
    bool shouldReclip(const RRectClipper& old) const;
    double radius() const { return isCircle ? area.height() : 3; }
};

// Where a tour bubble of a given text width goes for a target, in a window of a given size.
struct TooltipPlacement {
    static constexpr double kEdge = 20;
    static constexpr double kNearEdge = 14;
    static constexpr double kRoom = 120;
    static constexpr double kGap = 3;
    static constexpr double kArrowWidth = 18;
    static constexpr double kArrowHeight = 9;

    // The target: its centre, top, bottom and height.
    double center = 0;
    double top = 0;
    double bottom = 0;
    QPointF anchor;
    QSizeF screen;
    double textWidth = 0;
    double horizontalPadding = 16;

    double tooltipWidth() const;
    bool isLeft() const { return center < screen.width() / 3; }
    bool isRight() const { return center >= screen.width() / 3 * 2; }
    // The bubble's left edge, or its right inset from the window's right edge; one of them.
    std::optional<double> left() const;
    std::optional<double> right() const;
    // Close to the bottom with room above: the bubble goes above the target.
    bool isCloseToTopOrBottom() const;
    bool above() const { return isCloseToTopOrBottom(); }
    bool arrowUp() const { return !above(); }
    // 3 px below the target's bottom, or 3 px above its top (where the bubble then ends).
    double contentY() const;
    // The arrow's inset inside the bubble's stack: from its left edge when the bubble has a left
    // edge, else from its right edge. Either way the arrow points at the target's centre.
    double arrowInset() const;
};

}  // namespace quillon
