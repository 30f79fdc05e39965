#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace quillon {

// The extra windows' way to the main window.
class MultiWindowOperate {
  public:
    // Sends the op message on the running window's own object, which the platform delivers to
    // the main window's listener of this window. Nothing before the running window is set.
    static void EmitToMainWindow(const std::string& op, const nlohmann::ordered_json& mapData = {});
};

}  // namespace quillon
