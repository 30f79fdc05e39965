#pragma once

namespace quillon {
namespace engine {
class PortRegistry;
}  // namespace engine

// The chart's side dialogs: the alert form from the chart menu and the chart's alert lines, and
// the contract information.
void installChartSidePorts(engine::PortRegistry& ports);

}  // namespace quillon
