/*
 * Cuts a painter path into dashes measured along its length. dashPath flattens the path to
 * polylines, measures them, refuses a pattern that would give too many pieces, then walks each
 * contour, taking lengths from the list and having Walker copy the drawn stretches. The list's
 * index is changed through the reference, so a list passed in again carries on where it stopped.
 */
#include "app/UI/ChartWindow/dash_path.h"

#include <fmt/format.h>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/PCData/log_utils.h"

namespace quillon {

// Wraps on the call after the last value: {4, 2} gives 4, 2, 4. An empty list gives 0.
double CircularIntervalList::next() {
    if (values_.empty()) return 0;
    if (index_ >= values_.size()) index_ = 0;
    return values_[index_++];
}

bool CircularIntervalList::isValid() const {
    if (values_.empty()) return false;
    for (double v : values_) {
        // The finite test is needed for NaN too, which would pass v <= 0 unnoticed.
        if (!std::isfinite(v) || v <= 0) return false;
    }
    return true;
}

namespace {

double lengthOf(const QPolygonF& polygon) {
    double total = 0;
    for (qsizetype i = 1; i < polygon.size(); ++i)
        total += QLineF(polygon[i - 1], polygon[i]).length();
    return total;
}

// Walks one polyline, appending the stretch between two distances along it.
class Walker {
  public:
    explicit Walker(const QPolygonF& polygon) : polygon_(polygon) {}

    // On the polyline (0,0), (10,0), (10,10), the stretch from 8 to 13 becomes (8,0), the corner
    // (10,0), then (10,3). Segments are only walked forward, so distances must not decrease from
    // one call to the next.
    void append(QPainterPath& out, double from, double to) {
        out.moveTo(pointAt(from));
        // Corners inside the piece keep the dash on the contour.
        while (segment_ + 2 < polygon_.size() && segmentStart_ + segmentLength() < to) {
            segmentStart_ += segmentLength();
            ++segment_;
            out.lineTo(polygon_[segment_]);
        }
        out.lineTo(pointAt(to));
    }

  private:
    double segmentLength() const {
        return QLineF(polygon_[segment_], polygon_[segment_ + 1]).length();
    }
    QPointF pointAt(double distance) {
        // Stops at the last segment so that segment_ + 1 stays a valid index; a distance past the
        // end is clamped to the last point.
        while (segment_ + 2 < polygon_.size() && segmentStart_ + segmentLength() < distance) {
            segmentStart_ += segmentLength();
            ++segment_;
        }
        const double len = segmentLength();
        // A segment between two equal points has no length to divide by, so its start is used.
        const double t = len > 0 ? std::clamp((distance - segmentStart_) / len, 0.0, 1.0) : 0.0;
        return QLineF(polygon_[segment_], polygon_[segment_ + 1]).pointAt(t);
    }

    const QPolygonF& polygon_;
    qsizetype segment_ = 0;
    double segmentStart_ = 0;
};

}  // namespace

QPainterPath DashPath::dashPath(const QPainterPath& source, CircularIntervalList& intervals) {
    if (!intervals.isValid()) {
        LogUtils::e("DashPath: intervals must be positive lengths; path left solid");
        return source;
    }
    // Curves are flattened finer than the toolkit's device-pixel tolerance, so dashes on small
    // arcs stay on the arc.
    constexpr double kFlatten = 4;
    QList<QPolygonF> contours = source.toSubpathPolygons(QTransform::fromScale(kFlatten, kFlatten));
    const QTransform back = QTransform::fromScale(1 / kFlatten, 1 / kFlatten);
    for (QPolygonF& contour : contours)
        contour = back.map(contour);
    std::vector<double> lengths;
    lengths.reserve(contours.size());
    double total = 0;
    for (const QPolygonF& contour : contours) {
        lengths.push_back(lengthOf(contour));
        total += lengths.back();
    }
    const auto& values = intervals.values();
    // One 100 px contour with {4, 2} has a cycle of 6 and is estimated at 1 + 17 * 2 = 35 pieces.
    const double cycle = std::accumulate(values.begin(), values.end(), 0.0);
    const double smallest = *std::min_element(values.begin(), values.end());
    // Every contour takes at least one piece, and a cycle of the list covers `cycle`.
    const double pieces = static_cast<double>(contours.size()) +
                          std::ceil(total / cycle) * static_cast<double>(values.size());
    // An infinite length must be refused here, because the walk below would never reach its end.
    if (!std::isfinite(total) || pieces > static_cast<double>(kMaxPieces)) {
        LogUtils::e(fmt::format("DashPath: {} px in steps of {} px is too fine; path left solid",
                                total, smallest));
        return source;
    }

    QPainterPath out;
    for (qsizetype c = 0; c < contours.size(); ++c) {
        const double length = lengths[static_cast<std::size_t>(c)];
        Walker walker(contours[c]);
        double distance = 0;
        bool draw = true;
        while (distance < length) {
            const double len = intervals.next();
            // The last dash is cut at the contour's end and its remainder dropped. With {4, 2}, a
            // 3 px contour uses up the 4, so the next contour opens with a 2 px dash.
            if (draw) walker.append(out, distance, std::min(distance + len, length));
            distance += len;
            draw = !draw;
        }
    }
    return out;
}

// Inside this overload the named parameter is an lvalue, so the call goes to the other overload
// and does not recurse.
QPainterPath DashPath::dashPath(const QPainterPath& source, CircularIntervalList&& intervals) {
    return dashPath(source, intervals);
}

}  // namespace quillon
