#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// Every address of the terminal's built-in configuration, pointed at this machine: the keys no
// service of the sandbox serves lead to "/unserved/<host><path>" (the format marks kept), which
// answers 404, and host names to 127.0.0.1. The services' own keys are merged over these, so a
// demo run asks no outside host for anything.
class UnservedAddresses {
  public:
    static constexpr const char* kPrefix = "/unserved/";

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;
    // The configuration keys this table covers, in the configuration's order.
    static std::vector<std::string> keys();
    // The paths asked for so far, in order.
    std::vector<std::string> asked() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> asked_;
};

// The remote configuration the login road downloads ("ConfigUrl"): a JSON object whose keys
// replace the configuration's; the sandbox's is empty, so its override stays in force.
class RemoteConfigFile {
  public:
    static constexpr const char* kPath = "/quillon/config/pc/pc_config.file";

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;
};

}  // namespace quillon::sandbox
