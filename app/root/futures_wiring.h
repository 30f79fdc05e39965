#pragma once

namespace quillon {
namespace engine {
class PortRegistry;
}  // namespace engine

// The futures session of the window on its futures channel, its screens (the login form, the
// account card's figures and page, the statement, the password pages and notices) and its
// hand-over to chart windows.
void installFuturesPorts(engine::PortRegistry& ports);

}  // namespace quillon
