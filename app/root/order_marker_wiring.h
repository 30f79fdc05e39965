#pragma once

namespace quillon {
namespace engine {
class Engine;
class PortRegistry;
}  // namespace engine

// The chart order markers of the window: the channel feeds (simulated orders, bank trades,
// futures order points; the bank trade stores announce through theirs), the order-point and
// statistics queries on the futures channel, the charts' marker managers and the order list
// panel that a picked marker opens.
void installOrderMarkerPorts(engine::PortRegistry& ports, engine::Engine& engine);

}  // namespace quillon
