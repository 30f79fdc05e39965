#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <optional>

#include "app/UI/common/controls/tab_indicator_decoration.h"

namespace quillon {

struct BorderSide {
    QColor color = Qt::black;
    double width = 1;
    bool operator==(const BorderSide&) const = default;
};

// Insets whose left and right may swap with the text direction: start and end apply on the
// leading and trailing side, left and right as written.
struct IndicatorInsets {
    QMarginsF absolute;
    double start = 0;
    double end = 0;
    QMarginsF resolve(Qt::LayoutDirection direction) const;
    bool operator==(const IndicatorInsets& other) const;
};

// A short rounded bar of fixed length, centred under the tab on its bottom edge. Lengths are
// logical pixels as the caller gives them.
class MyUnderlineTabIndicator : public TabIndicatorDecoration {
  public:
    static constexpr double kDefaultWidth = 20;

    MyUnderlineTabIndicator(BorderSide borderSide, IndicatorInsets insets = {},
                            double width = kDefaultWidth);

    const BorderSide& borderSide() const { return _borderSide; }
    const IndicatorInsets& insets() const { return _insets; }
    double width() const { return _width; }

    QRectF _indicatorRectFor(const QRectF& rect, Qt::LayoutDirection direction) const;
    QPainterPath getClipPath(const QRectF& rect, Qt::LayoutDirection direction) const;
    // The stroke painted for a tab: from, to, with the border width and round caps.
    QLineF strokeFor(const QRectF& rect, Qt::LayoutDirection direction) const;
    void paint(QPainter& painter, const QRectF& tabRect,
               Qt::LayoutDirection direction) const override;
    bool equals(const TabIndicatorDecoration& other) const override;

    // Blends with another underline; the blend always takes the default bar length.
    std::optional<MyUnderlineTabIndicator> lerpTo(const TabIndicatorDecoration* b, double t) const;
    std::optional<MyUnderlineTabIndicator> lerpFrom(const TabIndicatorDecoration* a,
                                                    double t) const;

  private:
    BorderSide _borderSide;
    IndicatorInsets _insets;
    double _width;
};

// A filled, optionally rounded box over the whole tab: the other decoration tab bars are given.
class BoxTabIndicator : public TabIndicatorDecoration {
  public:
    explicit BoxTabIndicator(QColor color, double radius = 0) : _color(color), _radius(radius) {}
    void paint(QPainter& painter, const QRectF& tabRect,
               Qt::LayoutDirection direction) const override;
    bool equals(const TabIndicatorDecoration& other) const override;

  private:
    QColor _color;
    double _radius;
};

}  // namespace quillon
