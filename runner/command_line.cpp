#include "runner/command_line.h"

#include <nlohmann/json.hpp>

namespace quillon::runner {

StartWindow startWindowFrom(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const std::string& first = arguments.front();
    if (first == "-minQuote") return {"minQuote", 0};
    if (first.starts_with("-")) return {};
    const auto descriptor = nlohmann::json::parse(first, nullptr, /*allow_exceptions=*/false);
    if (!descriptor.is_object() || !descriptor.contains("key") || !descriptor["key"].is_string() ||
        !descriptor.contains("index") || !descriptor["index"].is_number_integer())
        return {};
    return {descriptor["key"].get<std::string>(), descriptor["index"].get<int>()};
}

}  // namespace quillon::runner
