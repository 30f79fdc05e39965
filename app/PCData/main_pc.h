#pragma once

#include <string>
#include <vector>

namespace quillon {

// The application's entry in an engine window: turns the start arguments into the window's
// identity and starts what the window shows. Runs inside the new engine.
void appMain(const std::vector<std::string>& arguments);

}  // namespace quillon
