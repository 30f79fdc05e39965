#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class QPainterPath;

namespace quillon {

// Dash and gap lengths, alternating, dash first, handed out in a circle.
class CircularIntervalList {
  public:
    explicit CircularIntervalList(std::vector<double> values) : values_(std::move(values)) {}

    // The value at the index, then the index advances (back to 0 past the end).
    double next();
    const std::vector<double>& values() const { return values_; }
    // Every value is a finite length above zero; anything else would never cover a path.
    bool isValid() const;

  private:
    std::vector<double> values_;
    std::size_t index_ = 0;
};

class DashPath {
  public:
    // A pattern finer than this many pieces for one path is refused rather than drawn.
    static constexpr std::size_t kMaxPieces = 1'000'000;

    // The path cut into dashes. Each contour starts with a dash; the list's position carries on
    // from one contour to the next. Curves are followed as their flattened polylines. A list
    // that cannot cover the path is logged and the path comes back undashed.
    static QPainterPath dashPath(const QPainterPath& source, CircularIntervalList& intervals);
    static QPainterPath dashPath(const QPainterPath& source, CircularIntervalList&& intervals);
};

}  // namespace quillon
