/*
 * Chooses the start window from the first argument alone; whatever it cannot read gives the
 * defaults, "main" and 0.
 */
#include "runner/command_line.h"

#include "engine/core/window_descriptor.h"

namespace quillon::runner {

StartWindow startWindowFrom(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const std::string& first = arguments.front();
    if (first == "-minQuote") return {"minQuote", 0};
    // Other switches, such as "-force", are not descriptors and start the main window.
    if (first.starts_with("-")) return {};
    const auto descriptor = engine::parseWindowDescriptor(first);
    if (!descriptor) return {};
    return {descriptor->key, descriptor->index};
}

}  // namespace quillon::runner
