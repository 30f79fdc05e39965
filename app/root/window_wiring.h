#pragma once

namespace quillon {
namespace engine {
class Engine;
class PortRegistry;
}  // namespace engine

// The composition root of one window: installs the ports the lower layers reach (the HTTP
// client below the start-up, the stores and the account managers, the image sources, the
// settings' colours, the main window's shell). The entry routine calls it once per window, after
// the preference store and the one-time initialisation; test fixtures call it in place of their own
// wiring.
void installWindowServices(engine::Engine& engine);

// Declares the ports every window of this kind must have, so that the window's
// PortRegistry::missing() names those not installed.
void expectWindowPorts(engine::Engine& engine);

}  // namespace quillon
