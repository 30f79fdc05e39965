#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

namespace quillon {

class CommonUtils {
  public:
    // The plain text of an HTML fragment: tags and comments dropped, character references
    // decoded, whitespace kept. The text is read twice, so tags that the input held in
    // escaped form ("&lt;b&gt;") go too.
    static QString removeHtmlString(const QString& html);

    // The splash geometry of the custom ink splash.
    using RectCallback = std::function<QRectF()>;
    // 35 when the splash is not contained; else the splash radius for the tap position within
    // the callback's rectangle, or the reference box when there is no callback.
    static double getTargetRadius(QSizeF referenceBox, bool containedInkWell,
                                  const RectCallback& rectCallback, QPointF position);
    // The largest distance from the position to a corner of a box of that size at the origin,
    // rounded up.
    static double getSplashRadius(QSizeF size, QPointF position);
    // The callback when given; else, when contained, the reference's current rectangle at the
    // origin; else none.
    static RectCallback getClipCallback(const QWidget* reference, bool containedInkWell,
                                        RectCallback rectCallback);
};

}  // namespace quillon
