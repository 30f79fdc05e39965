#pragma once

#include <string>
#include <vector>

#include "engine/channels/plugin_registrar.h"

namespace quillon::runner {

// The engine plug-in libraries shipped next to the executable, opened once per process; each
// engine then calls every registration function.
class PluginLoader {
  public:
    struct Entry {
        std::string library;
        std::string symbol;
    };

    // Libraries that cannot be opened are logged and skipped: the terminal runs without them.
    void load(const std::string& directory, const std::vector<Entry>& entries);
    const std::vector<QuillonPluginRegisterFunction>& registrations() const {
        return registrations_;
    }

    ~PluginLoader();

  private:
    std::vector<void*> handles_;
    std::vector<QuillonPluginRegisterFunction> registrations_;
};

}  // namespace quillon::runner
