#pragma once

namespace quillon {

class KLineParse;

// Whether the chart stands alone: the window shows one chart, or this chart is maximised.
bool isSingleChart(const KLineParse& chart);

}  // namespace quillon
