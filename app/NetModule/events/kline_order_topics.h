#pragma once

// The chart order markers' notices and the account analysis's, beside the window's topic table.

#include "app/NetModule/events/topics.h"

namespace quillon {

struct KLineOrderUpdate;
struct KLineOrderPanelRequest;

namespace topics {

// A channel's store added order records, or took a simulated one off.
inline constexpr Topic<KLineOrderUpdate> kUpdateKlineOrder{"onUpdateKlineOrder"};
// A marker was picked: the window shell opens its order list.
inline constexpr Topic<KLineOrderPanelRequest> kShowOrderPointPanel{"onShowOrderPointPanel"};
// The account analysis replaced a statistic: 1 products, 2 risk, 3 volumes.
inline constexpr Topic<int> kFutuAnalysis{"futuAnalysis"};

}  // namespace topics
}  // namespace quillon
