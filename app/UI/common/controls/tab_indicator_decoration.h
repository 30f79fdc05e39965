#pragma once

#include <QRectF>
#include <Qt>

class QPainter;

namespace quillon {

// What a tab bar paints at its indicator rectangle (the whole selected tab).
class TabIndicatorDecoration {
  public:
    virtual ~TabIndicatorDecoration() = default;
    virtual void paint(QPainter& painter, const QRectF& tabRect,
                       Qt::LayoutDirection direction) const = 0;
    virtual bool equals(const TabIndicatorDecoration& other) const = 0;
};

}  // namespace quillon
