#pragma once

#include <optional>
#include <string>
#include <utility>

namespace quillon {

// The request file through which the mini-quote process asks the main window to open an
// instrument: "favoriteUserOpera" in the writable directory, a JSON object
// {"op": "open", "code": code key}.
class MinQuoteRequest {
  public:
    static constexpr const char* kFileName = "favoriteUserOpera";

    // Writes the request whole (a reader never sees half of it). False when it could not.
    static bool write(const std::string& dir, const std::string& codeMarket);
    // Takes the waiting request, if any: the file is first claimed by renaming it, so a request
    // written meanwhile waits for the next poll and none is read twice. The code key of an "open"
    // request; nothing for no file, another operation or content that is not such an object
    // (logged and discarded).
    static std::optional<std::string> take(const std::string& dir);

    // A server entry "host:port", split at the last ':' (a host may hold colons itself); the
    // port must be a number from 1 to 65535.
    static std::optional<std::pair<std::string, int>> splitServer(const std::string& entry);
};

}  // namespace quillon
