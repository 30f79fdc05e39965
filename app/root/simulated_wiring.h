#pragma once

namespace quillon {
namespace engine {
class PortRegistry;
}  // namespace engine

// The simulated trading of the window: the channel's replies into its books, its requests out
// on the trade gateway, the account card's figures and the chart menu's order row.
void installSimulatedPorts(engine::PortRegistry& ports);

}  // namespace quillon
