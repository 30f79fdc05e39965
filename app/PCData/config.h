#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/PCData/config_base.h"
#include "engine/core/singleton.h"

namespace quillon {

// The configuration map of this window: the built-in defaults, then the file named by the
// environment variable QUILLON_CONFIG_OVERRIDE (same keys, JSON), both overlaid key by key by
// the configuration downloaded at start; the override file is applied again over the download,
// so a local setting always wins. Nothing here is written back to disk.
// The override points the terminal at a local sandbox: development, test and demo builds read
// it (only a file of this user that nobody else may write), release builds never.
class Config : public ConfigBase, public engine::Singleton<Config> {
  public:
    static constexpr const char* kOverrideVariable = "QUILLON_CONFIG_OVERRIDE";
    // Whether this build reads the override at all.
    static bool overrideAllowed();

    Config();

    // The downloaded configuration: one JSON object, merged key by key.
    void mergeDownloaded(const Value& object);
    // As above from the body of the download; false (and logged) when it is not a JSON object.
    bool mergeDownloadedText(std::string_view body);

  private:
    void _applyOverride();

    Value _override;
};

}  // namespace quillon
