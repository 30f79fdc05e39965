#include "runner/plugin_loader.h"

#include <dlfcn.h>

#include <QDebug>

namespace quillon::runner {

void PluginLoader::load(const std::string& directory, const std::vector<Entry>& entries) {
    for (const auto& entry : entries) {
        const std::string path = directory + "/" + entry.library;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qWarning("runner: plug-in %s not loaded: %s", path.c_str(), dlerror());
            continue;
        }
        auto* fn =
            reinterpret_cast<QuillonPluginRegisterFunction>(dlsym(handle, entry.symbol.c_str()));
        if (!fn) {
            qWarning("runner: %s has no %s", path.c_str(), entry.symbol.c_str());
            dlclose(handle);
            continue;
        }
        handles_.push_back(handle);
        registrations_.push_back(fn);
    }
}

PluginLoader::~PluginLoader() {
    // Engines are gone by now; their plug-in objects were destroyed with them.
    for (void* handle : handles_)
        dlclose(handle);
}

}  // namespace quillon::runner
