#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/future.h"

class QWidget;

namespace quillon {

// The platform's file dialogs over the channel "file_selector" of the window that holds
// `context`, with one group of file types. None when the user cancels.
engine::Future<std::optional<std::string>> askSavePath(QWidget* context,
                                                       const std::string& suggestedName,
                                                       const std::string& typeLabel,
                                                       const std::vector<std::string>& extensions);
engine::Future<std::optional<std::string>> askOpenPath(QWidget* context,
                                                       const std::string& typeLabel,
                                                       const std::vector<std::string>& extensions);

}  // namespace quillon
