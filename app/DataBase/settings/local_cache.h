#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The folders of the writable directory that hold only what can be downloaded again. Clearing
// the cache removes these and nothing else: drawings, logs, trading logs and the preferences are
// the user's own.
struct LocalCache {
    static constexpr std::array<std::string_view, 4> kCacheFolders{"history", "hCache",
                                                                   "FutureOption", "imageCache"};

    // Removes the cache folders below `root` with their contents. A symbolic link is removed as
    // a link and never followed, wherever it stands. Answers what could not be removed, each
    // with its reason (empty when everything went); what was removed before stays removed.
    // It touches only the files, so it runs on a worker.
    static std::vector<std::string> clearCacheFolders(const std::filesystem::path& root);
    // The same below the window's writable directory, on a worker: `done` gets the failures
    // (logged) with the window's engine current, and is dropped when the window has gone.
    using Done = std::function<void(const std::vector<std::string>& failed)>;
    static void clearCache(Done done);
};

}  // namespace quillon
