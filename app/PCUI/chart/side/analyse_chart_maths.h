#pragma once

#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

#include "app/DataBase/trading/futu_analyse_data.h"

namespace quillon {

// The window of x indices an analysis chart shows, [start, end), and its cursor. Every change
// goes through clamp, which keeps start + 1 <= end <= n, so the picture always has a point to
// space (a chart of one label, or a store's window of zero width, would divide by zero).
struct AnalyseWindow {
    int start = 0;
    int end = 0;
    int cursor = 0;

    static AnalyseWindow clamp(int start, int end, int cursor, int n);
    bool contains(int index) const { return index >= start && index < end; }
};

// The scale text of a value: 亿 and 万 above their bounds (as the window's language writes them),
// whole numbers above 10, else one decimal (every negative value too).
QString analysePriceStr(double value);

// Where the picture puts its points, computed at the start of every paint.
struct AnalyseLayout {
    static constexpr double kLeft = 40;
    static constexpr double kTop = 30;
    static constexpr double kBottom = 24;
    static constexpr double kRightAxis = 40;

    struct Axis {
        double largest = 0;
        double smallest = 0;
        double range = 1;
        // The value named by grid line i (0 at the top, 4 at the bottom).
        double labelValue(int i) const { return largest + range / 8 - range / 8 * i * 2.5; }
    };

    double width = 0;
    double height = 0;
    double plotWidth = 0;
    double plotHeight = 0;
    double pointSpace = 0;
    std::array<Axis, 2> axes{};  // Left, Right
    // Per series and index: the point's place, none for a point without a value.
    std::vector<std::vector<std::optional<QPointF>>> points;

    static AnalyseLayout compute(const ChartAnalyseData& chart, const AnalyseWindow& window,
                                 QSizeF size);
    const Axis& axis(ChartYAxis a) const { return axes[a == ChartYAxis::Left ? 0 : 1]; }
};

// The range selector under the picture: two handles and the window between them over a track as
// wide as the plot area. Positions are the handles' left edges, in pixels from the bar's left.
class AnalyseTimeBar {
  public:
    static constexpr double kHandleOffset = 8;
    static constexpr double kMinGap = 16;
    static constexpr double kTrackLeft = 40;

    AnalyseTimeBar(double width, int count, bool rightAxis);

    // Puts the handles on a window.
    void place(const AnalyseWindow& window);
    void dragRight(double dx);
    void dragLeft(double dx);
    void dragWindow(double dx);
    // The window the handles mark now, the cursor kept.
    AnalyseWindow window(int cursor) const;

    double leftPos() const { return leftPos_; }
    double rightPos() const { return rightPos_; }
    double minPos() const { return minPos_; }
    double maxPos() const { return maxPos_; }
    double trackWidth() const { return trackWidth_; }

  private:
    int count_;
    double minPos_;
    double maxPos_;
    double trackWidth_;
    double leftPos_ = 0;
    double rightPos_ = 0;
};

// The cursor index for a pointer at x over the picture: nearest point, kept inside [0, n - 1].
int analyseCursorAt(double x, const AnalyseWindow& window, double pointSpace, int n);

}  // namespace quillon
