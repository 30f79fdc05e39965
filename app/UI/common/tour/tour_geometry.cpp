#include "app/UI/common/tour/tour_geometry.h"

#include <cmath>

namespace quillon {

GetPosition::GetPosition(QWidget* target, QMarginsF padding) : target_(target), padding_(padding) {}

QRectF GetPosition::box() const {
    if (!target_) return {};
    const QPointF topLeft = target_->mapTo(target_->window(), QPointF(0, 0));
    return {topLeft, QSizeF(target_->size())};
}

// Coordinates that are not numbers fall back to 0, or to the padding alone.
double GetPosition::getTop() const {
    const QRectF b = box();
    return std::isnan(b.top()) ? 0 : b.top() - padding_.top();
}

double GetPosition::getBottom() const {
    const QRectF b = box();
    return std::isnan(b.top()) ? padding_.bottom() : b.bottom() + padding_.bottom();
}

double GetPosition::getLeft() const {
    const QRectF b = box();
    return std::isnan(b.left()) ? 0 : b.left() - padding_.left();
}

double GetPosition::getRight() const {
    const QRectF b = box();
    return std::isnan(b.left()) ? padding_.right() : b.right() + padding_.right();
}

QPainterPath RRectClipper::getClip(QSizeF size) const {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(QPointF(0, 0), size));
    const QRectF hole =
        area.adjusted(-padding.left(), -padding.top(), padding.right(), padding.bottom());
    path.addRoundedRect(hole, radius(), radius());
    return path;
}

bool RRectClipper::shouldReclip(const RRectClipper& old) const {
    return old.isCircle != isCircle || old.padding != padding || old.area != area;
}

double TooltipPlacement::tooltipWidth() const {
    const double t = std::max(0.0, textWidth + horizontalPadding);
    if (t > screen.width() - kEdge) return screen.width() - kEdge;
    return t + 15;
}

std::optional<double> TooltipPlacement::left() const {
    const double w = tooltipWidth();
    const double W = screen.width();
    if (isLeft()) {
        double l = center - 0.1 * w;
        if (l + w > W) l = W - kEdge - w;
        if (l < kEdge) l = kNearEdge;
        return l;
    }
    if (!isRight()) return center - 0.5 * w;
    return std::nullopt;
}

// The right third mirrors the left one: the bubble's right edge a tenth of its width right of
// the target's centre, kept inside the window by the same margins.
std::optional<double> TooltipPlacement::right() const {
    if (!isRight()) return std::nullopt;
    const double w = tooltipWidth();
    const double W = screen.width();
    double r = W - (center + 0.1 * w);
    if (r + w > W) r = W - kEdge - w;
    if (r < kEdge) r = kNearEdge;
    return r;
}

bool TooltipPlacement::isCloseToTopOrBottom() const {
    const double h = bottom - top;
    const double below = screen.height() - (anchor.y() + h / 2);
    const double roomAbove = anchor.y() - h / 2;
    return below <= kRoom && roomAbove >= kRoom;
}

double TooltipPlacement::contentY() const {
    return arrowUp() ? bottom + kGap : top - kGap;
}

double TooltipPlacement::arrowInset() const {
    if (const auto l = left()) return (center - kArrowWidth / 2) - *l;
    return (screen.width() - center) - right().value_or(0) - kArrowWidth / 2;
}

}  // namespace quillon
