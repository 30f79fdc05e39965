#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace quillon {

// The clipped and dashed geometry of one painted segment or rectangle of a drawing, redone only
// when the segment, the canvas size or the dotted style changed.
class DrawPathData {
  public:
    // The offset that marks "no such point".
    static QPointF infinite();
    static bool isInfinite(const QPointF& p);

    static DrawPathData asset(QPointF start, QPointF end, bool dotted, std::optional<QSizeF> size);
    static DrawPathData rect(QRectF rect, bool dotted);

    void resetPath(QPointF start, QPointF end, bool enforce, std::optional<QSizeF> size);
    void resetRectPath(QRectF rect, bool enforce);
    void refreshPP(std::optional<QSizeF> size, bool isEnforce = false);
    bool resetAPos(QSizeF size, bool isEnforce = false);
    void refreshPath(bool isEnforce = false);

    // The crossings of segment ab with the rectangle's edges, finite ones first from a toward
    // b, kept only inside the rectangle grown by 1 px; padded to four with `addEnd`.
    static std::vector<QPointF> getIntersectionByRect(QPointF a, QPointF b, const QRectF& r,
                                                      bool addEnd = true);
    // The crossing of segment p1p2 with segment p3p4, or the infinite offset.
    static QPointF getIntersection(QPointF p1, QPointF p2, QPointF p3, QPointF p4);

    QPointF startPos;
    QPointF endPos;
    QRectF rectValue;
    bool isRectMode = false;
    std::optional<QPointF> clipStart;
    std::optional<QPointF> clipEnd;
    std::optional<QSizeF> lastSize;
    bool isDirty = true;
    bool isDotted = false;
    bool isExtend = false;
    std::optional<QPainterPath> dashedPath;
};

}  // namespace quillon
