/*
 * Holds the arithmetic of an analysis chart, without any drawing. AnalyseLayout turns the values
 * of the visible window into points, AnalyseTimeBar converts between that window and the positions
 * of two drag handles, and analyseCursorAt() maps a pointer position back to an index. Windows are
 * half open: start is included, end is not.
 */
#include "app/PCUI/chart/side/analyse_chart_maths.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/PCUI/quotewall/quote_wall_texts.h"

namespace quillon {

// The end is settled first because the start is bounded by it, which keeps at least one index in
// the window. For n = 4, (5, 3, 9) becomes end 3, start 2, cursor 3. Without data the default
// window is returned.
AnalyseWindow AnalyseWindow::clamp(int start, int end, int cursor, int n) {
    AnalyseWindow w;
    if (n <= 0) return w;
    w.end = std::clamp(end, 1, n);
    w.start = std::clamp(start, 0, w.end - 1);
    w.cursor = std::clamp(cursor, 0, n - 1);
    return w;
}

// The limits are strict and digits are cut, not rounded: 127000 gives 12.7 and so the digits 12,
// while 12345 gives 1.2.
QString analysePriceStr(double v) {
    const auto scaled = [](double q, const char* unit) {
        const QString digits = q >= 10 ? QString::number(static_cast<long long>(std::trunc(q)))
                                       : QString::number(q, 'f', 1);
        return QString::fromStdString(
            shownAmount(digits.toStdString() + unit, AmountDigits::scale));
    };
    if (v > 100000000) return scaled(v / 100000000, "亿");
    if (v > 10000) return scaled(v / 10000, "万");
    if (v > 10) return QString::number(static_cast<long long>(std::trunc(v)));
    return QString::number(v, 'f', 1);
}

// Works in two passes, since no height can be computed before the extremes of its axis are known.
AnalyseLayout AnalyseLayout::compute(const ChartAnalyseData& chart, const AnalyseWindow& window,
                                     QSizeF size) {
    AnalyseLayout l;
    l.width = size.width();
    l.height = size.height();
    l.plotHeight = l.height - kTop - kBottom;
    l.plotWidth = l.width - kLeft - (chart.haveRightAxis() ? kRightAxis : 0);
    l.pointSpace = l.plotWidth / std::max(1, window.end - window.start);
    l.points.resize(chart.lines.size());
    // Starting from reversed infinities lets an axis without values be recognised below; it keeps
    // its default extremes.
    std::array<double, 2> largest{-std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    std::array<double, 2> smallest{std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::infinity()};
    for (std::size_t s = 0; s < chart.lines.size(); ++s) {
        const ChartAnalyseLine& line = chart.lines[s];
        l.points[s].assign(line.nodes.size(), std::nullopt);
        const std::size_t a = line.axis == ChartYAxis::Left ? 0 : 1;
        for (int j = window.start; j < window.end && j < static_cast<int>(line.nodes.size()); ++j) {
            const auto& value = line.nodes[static_cast<std::size_t>(j)].value;
            if (!value) continue;
            const double x = kLeft + (j - window.start) * l.pointSpace;
            // Hidden lines get points too, but the next check keeps them from stretching the axis.
            l.points[s][static_cast<std::size_t>(j)] = QPointF(x, 0);
            if (!line.visible || x < kLeft || x > l.width) continue;
            largest[a] = std::max(largest[a], *value);
            smallest[a] = std::min(smallest[a], *value);
        }
    }
    for (std::size_t a = 0; a < 2; ++a) {
        Axis& axis = l.axes[a];
        if (largest[a] >= smallest[a]) {
            axis.largest = largest[a];
            axis.smallest = smallest[a];
        }
        axis.range = axis.largest - axis.smallest;
        // Equal values would otherwise divide by zero; they all land on the lower edge of the
        // band.
        if (axis.range == 0) axis.range = 1;
    }
    for (std::size_t s = 0; s < chart.lines.size(); ++s) {
        const ChartAnalyseLine& line = chart.lines[s];
        const Axis& axis = l.axis(line.axis);
        for (std::size_t j = 0; j < l.points[s].size(); ++j) {
            auto& point = l.points[s][j];
            if (!point) continue;
            const double value = *line.nodes[j].value;
            // The values fill the middle 80% of the plot. With a plot height of 200, smallest 10
            // and range 40, the value 30 lies 180 - 80 = 100 below kTop.
            point->setY(kTop + 0.9 * l.plotHeight -
                        0.8 * l.plotHeight * (value - axis.smallest) / axis.range);
        }
    }
    return l;
}

AnalyseTimeBar::AnalyseTimeBar(double width, int count, bool rightAxis)
    : count_(std::max(0, count)),
      minPos_(kTrackLeft - kHandleOffset),
      maxPos_(width - kHandleOffset - (rightAxis ? 40 : 0)),
      trackWidth_(width - kTrackLeft - (rightAxis ? 40 : 0)) {}

// With 100 entries, the window 20 to 60 puts the handles at 0.2 and 0.6 of the track.
void AnalyseTimeBar::place(const AnalyseWindow& window) {
    const double n = std::max(1, count_);
    leftPos_ = minPos_ + window.start / n * trackWidth_;
    rightPos_ = minPos_ + window.end / n * trackWidth_;
}

void AnalyseTimeBar::dragRight(double dx) {
    rightPos_ = std::min(std::max(rightPos_ + dx, leftPos_ + kMinGap), maxPos_);
}

void AnalyseTimeBar::dragLeft(double dx) {
    leftPos_ = std::min(std::max(leftPos_ + dx, minPos_), rightPos_ - kMinGap);
}

void AnalyseTimeBar::dragWindow(double dx) {
    if ((dx < 0 && leftPos_ <= minPos_) || (dx > 0 && rightPos_ >= maxPos_)) return;
    // The step is cut to the room left, so both handles move equally and the window keeps its
    // width: with 10 left, a drag of 25 moves both by 10.
    dx = dx >= 0 ? std::min(dx, maxPos_ - rightPos_) : std::max(dx, minPos_ - leftPos_);
    leftPos_ = std::clamp(leftPos_ + dx, minPos_, maxPos_);
    rightPos_ = std::clamp(rightPos_ + dx, minPos_, maxPos_);
}

// Reverses place(), cutting fractions: 43 along a track of 200 with 50 entries is 10.75, so index
// 10.
AnalyseWindow AnalyseTimeBar::window(int cursor) const {
    const auto index = [this](double pos) {
        return static_cast<int>(
            std::trunc((pos + kHandleOffset - kTrackLeft) / trackWidth_ * count_));
    };
    return AnalyseWindow::clamp(index(leftPos_), index(rightPos_), cursor, count_);
}

// Picks the nearest point: from start 10 with a spacing of 8, an x 21 past kLeft gives 2.6, so
// index 13. The result is limited to the data, not to the window.
int analyseCursorAt(double x, const AnalyseWindow& window, double pointSpace, int n) {
    if (n <= 0 || pointSpace <= 0) return 0;
    const int cursor =
        window.start + static_cast<int>(std::round((x - AnalyseLayout::kLeft) / pointSpace));
    return std::clamp(cursor, 0, n - 1);
}

}  // namespace quillon
