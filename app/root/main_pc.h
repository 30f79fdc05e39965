#pragma once

#include <string>
#include <vector>

namespace quillon {

// The application's entry in an engine window, run inside the new engine: the window's
// identity, the preference store, the one-time initialisation, the error handlers and the root
// view, in that order.
void appMain(const std::vector<std::string>& arguments);

}  // namespace quillon
