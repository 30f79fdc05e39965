#pragma once

// The chart keys' notices beyond the window's topic table.

#include "app/NetModule/events/topics.h"

namespace quillon::topics {

// Home and End: the selected chart to its oldest loaded bar, or to its newest.
inline constexpr Topic<void> kChartJumpFirst{"onChartJumpFirst"};
inline constexpr Topic<void> kChartJumpLast{"onChartJumpLast"};

}  // namespace quillon::topics
