#pragma once

#include <QPointF>
#include <cstdint>

namespace quillon {

struct KLineNode;

// One crosshair position, made anew on every move and never changed afterwards.
struct CrossNode {
    // The centre x of the bar under the pointer and the pointer's y, on the canvas.
    QPointF crossPos;
    // The window position handed in.
    QPointF globalPos;
    // The same position on the canvas, not snapped.
    QPointF localPos;
    // Time of the bar index under the pointer, extrapolated by the period past either end.
    std::int64_t iKLineTime = 0;
    // The displayed bar with that time, null where there is none.
    const KLineNode* pKLineNode = nullptr;
};

}  // namespace quillon
