#pragma once

namespace quillon {
namespace engine {
class PortRegistry;
}  // namespace engine

// The bank precious-metal account of the window: the channel's replies into its books, its
// queries out on the trade gateway, and the chart's order-point spans into its request queue.
void installBankPorts(engine::PortRegistry& ports);

}  // namespace quillon
