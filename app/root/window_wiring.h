#pragma once

#include <functional>

namespace quillon {
namespace engine {
class Engine;
}

// What a window's wiring may be told beyond its kind.
struct WindowWiring {
    // Runs after every answer a data store received (tests count them).
    std::function<void()> onStoreAnswer;
};

// The composition root of one window: installs the services and ports the lower layers reach
// (the HTTP client below the stores and the account managers, the image sources, the main
// window's shell). The entry routine calls it once per window, after the preference store
// and the one-time initialisation; test fixtures call it in place of their own wiring.
void installWindowServices(engine::Engine& engine, const WindowWiring& wiring = {});

// Declares the ports every window of this kind must have, so that the window's
// PortRegistry::missing() names those not installed.
void expectWindowPorts(engine::Engine& engine);

}  // namespace quillon
