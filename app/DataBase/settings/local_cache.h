#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace quillon {

// The folders of the writable directory that hold only what can be downloaded again. Clearing
// the cache removes these and nothing else: drawings, logs, trading logs and the preferences are
// the user's own.
struct LocalCache {
    static constexpr std::array<std::string_view, 4> kCacheFolders{"history", "hCache",
                                                                   "FutureOption", "imageCache"};

    // Removes the cache folders below `root` with their contents. A symbolic link is removed as
    // a link and never followed, wherever it stands. False (logged) when something could not be
    // removed; what was removed before stays removed.
    static bool clearCacheFolders(const std::filesystem::path& root);
    // The same below the window's writable directory.
    static bool clearCache();
};

}  // namespace quillon
