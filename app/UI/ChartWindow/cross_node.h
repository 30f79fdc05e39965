#pragma once

#include <QPointF>
#include <Qt>
#include <cstdint>

namespace quillon {

class KLineParse;

// One crosshair position, made anew on every move and never changed afterwards.
struct CrossNode {
    // The centre x of the bar under the pointer and the pointer's y, on the canvas.
    QPointF crossPos;
    // The window position handed in.
    QPointF globalPos;
    // The same position on the canvas, not snapped.
    QPointF localPos;
    // Time of the bar index under the pointer, extrapolated by the period past either end. The
    // bar itself is looked up by it where it is read: the bar list moves under a kept crosshair.
    std::int64_t iKLineTime = 0;
};

// The data of the chart pointer notifications: the chart, so that each canvas acts only on its
// own, then the canvas position and, for a tap, the window position.
struct ChartPointerNote {
    KLineParse* chart = nullptr;
    QPointF local;
    QPointF global;
};

// The cursor a chart's painter asks for over its cell.
struct ChartCursorNote {
    KLineParse* chart = nullptr;
    Qt::CursorShape cursor = Qt::ArrowCursor;
};

}  // namespace quillon
