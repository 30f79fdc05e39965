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

    // A cache folder that stayed: its name below the writable directory, for the user, and the
    // entry that could not go with the system's reason, for the log.
    struct Failure {
        std::string folder;
        std::string detail;
    };

    // Removes the cache folders below `root` with their contents. A symbolic link is removed as
    // a link and never followed, wherever it stands. Answers the folders that could not be
    // removed (empty when everything went); what was removed before stays removed. It touches
    // only the files, so it runs on a worker.
    static std::vector<Failure> clearCacheFolders(const std::filesystem::path& root);
    // The same below the window's writable directory, on a worker: `done` gets the failures
    // (their details logged) with the window's engine current, and is dropped when the window
    // has gone.
    using Done = std::function<void(const std::vector<Failure>& failed)>;
    static void clearCache(Done done);
};

}  // namespace quillon
