/*
 * Draws the mark of a selected tab as either a short bar near the bottom edge or a filled box. For
 * the bar, the insets are first resolved for the text direction and taken off the tab's rectangle.
 * _indicatorRectFor() places the bar in what is left, and both the clip path and the painted
 * stroke come from that rectangle, so they agree. Blending two bars builds a new one and leaves
 * both sources unchanged.
 */
#include "app/UI/common/controls/my_underline_tab_indicator.h"

#include <QPainter>

namespace quillon {
namespace {

// Mixes each channel on its own, alpha included: alpha 1 towards 0 at t = 0.25 gives 0.75.
QColor lerpColor(const QColor& a, const QColor& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(static_cast<float>(mix(a.redF(), b.redF())),
                            static_cast<float>(mix(a.greenF(), b.greenF())),
                            static_cast<float>(mix(a.blueF(), b.blueF())),
                            static_cast<float>(mix(a.alphaF(), b.alphaF())));
}

QMarginsF lerpMargins(const QMarginsF& a, const QMarginsF& b, double t) {
    return a + (b - a) * t;
}

}  // namespace

// Only start and end change sides. With left 2, start 4 and end 6, the left margin is 6 in
// left-to-right text and 8 in right-to-left.
QMarginsF IndicatorInsets::resolve(Qt::LayoutDirection direction) const {
    QMarginsF m = absolute;
    if (direction == Qt::RightToLeft) {
        m.setLeft(m.left() + end);
        m.setRight(m.right() + start);
    } else {
        m.setLeft(m.left() + start);
        m.setRight(m.right() + end);
    }
    return m;
}

bool IndicatorInsets::operator==(const IndicatorInsets& other) const {
    return absolute == other.absolute && start == other.start && end == other.end;
}

MyUnderlineTabIndicator::MyUnderlineTabIndicator(BorderSide borderSide, IndicatorInsets insets,
                                                 double width)
    : _borderSide(std::move(borderSide)), _insets(insets), _width(width) {}

QRectF MyUnderlineTabIndicator::_indicatorRectFor(const QRectF& rect,
                                                  Qt::LayoutDirection direction) const {
    // Insets come off before centring, so uneven ones shift the bar: a left inset of 10 on a tab
    // from 0 to 80 moves its centre from 40 to 45.
    const QRectF d = rect.marginsRemoved(_insets.resolve(direction));
    // Centred whatever the tab's width: a narrow tab gets a bar wider than itself.
    const double left = (d.left() + d.right()) / 2 - _width / 2;
    return QRectF(left, d.bottom() - _borderSide.width, _width, _borderSide.width);
}

QPainterPath MyUnderlineTabIndicator::getClipPath(const QRectF& rect,
                                                  Qt::LayoutDirection direction) const {
    QPainterPath path;
    path.addRect(_indicatorRectFor(rect, direction));
    return path;
}

QLineF MyUnderlineTabIndicator::strokeFor(const QRectF& rect, Qt::LayoutDirection direction) const {
    // Pulling every side in by half the thickness leaves a flat line through the bar's middle. For
    // a bar from x 30 to 50, 2 thick, the line runs from 31 to 49, and the round caps fill the
    // missing 1 at each end.
    const double half = _borderSide.width / 2;
    const QRectF bar = _indicatorRectFor(rect, direction).adjusted(half, half, -half, -half);
    return {bar.bottomLeft(), bar.bottomRight()};
}

void MyUnderlineTabIndicator::paint(QPainter& painter, const QRectF& tabRect,
                                    Qt::LayoutDirection direction) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_borderSide.color, _borderSide.width);
    // The cap must stay round or square: strokeFor() shortens the line by what the caps add.
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(strokeFor(tabRect, direction));
    painter.restore();
}

bool MyUnderlineTabIndicator::equals(const TabIndicatorDecoration& other) const {
    const auto* o = dynamic_cast<const MyUnderlineTabIndicator*>(&other);
    return o != nullptr && o->_borderSide == _borderSide && o->_insets == _insets &&
           o->_width == _width;
}

std::optional<MyUnderlineTabIndicator> MyUnderlineTabIndicator::lerpTo(
    const TabIndicatorDecoration* b, double t) const {
    // The cast gives null for a null pointer as well as for another kind of decoration, so both
    // end in nullopt.
    const auto* other = dynamic_cast<const MyUnderlineTabIndicator*>(b);
    if (other == nullptr) return std::nullopt;
    BorderSide side{lerpColor(_borderSide.color, other->_borderSide.color, t),
                    _borderSide.width + (other->_borderSide.width - _borderSide.width) * t};
    IndicatorInsets insets{lerpMargins(_insets.absolute, other->_insets.absolute, t),
                           _insets.start + (other->_insets.start - _insets.start) * t,
                           _insets.end + (other->_insets.end - _insets.end) * t};
    return MyUnderlineTabIndicator(side, insets);
}

std::optional<MyUnderlineTabIndicator> MyUnderlineTabIndicator::lerpFrom(
    const TabIndicatorDecoration* a, double t) const {
    const auto* other = dynamic_cast<const MyUnderlineTabIndicator*>(a);
    if (other == nullptr) return std::nullopt;
    // Swapping the roles keeps the direction of t: 0 gives `a`, 1 gives this indicator.
    return other->lerpTo(this, t);
}

void BoxTabIndicator::paint(QPainter& painter, const QRectF& tabRect, Qt::LayoutDirection) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the fill ends at the tab's edge; an outline would reach past it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    painter.drawRoundedRect(tabRect, _radius, _radius);
    painter.restore();
}

bool BoxTabIndicator::equals(const TabIndicatorDecoration& other) const {
    const auto* o = dynamic_cast<const BoxTabIndicator*>(&other);
    return o != nullptr && o->_color == _color && o->_radius == _radius;
}

}  // namespace quillon
