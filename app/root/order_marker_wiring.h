#pragma once

namespace quillon {
namespace engine {
class Engine;
class PortRegistry;
}  // namespace engine

// The chart order markers of the window: the channel feeds (the futures order points now; the
// simulated and bank stores register theirs the same way), the order-point and statistics
// queries on the futures channel, the charts' marker managers and the order list panel that a
// picked marker opens.
void installOrderMarkerPorts(engine::PortRegistry& ports, engine::Engine& engine);

}  // namespace quillon
