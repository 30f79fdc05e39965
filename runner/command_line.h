#pragma once

#include <string>
#include <vector>

namespace quillon::runner {

// The engine identity the process starts with: a JSON window descriptor {"key", "index", ...}
// as first argument, "-minQuote" for the mini-quote process, anything else the main window.
struct StartWindow {
    std::string key = "main";
    int index = 0;
};

StartWindow startWindowFrom(const std::vector<std::string>& arguments);

}  // namespace quillon::runner
