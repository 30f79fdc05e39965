#pragma once

namespace quillon {
namespace engine {
class PortRegistry;
}  // namespace engine

// The bank precious-metal account of the window: the channel's replies into its books and its
// queries out on the trade gateway. Its trades reach the charts through the order markers'
// bank feed.
void installBankPorts(engine::PortRegistry& ports);

}  // namespace quillon
