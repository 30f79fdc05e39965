#include "app/DataBase/settings/local_cache.h"

#include <system_error>

#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace fs = std::filesystem;

namespace {

// Depth first, looking at each entry's own status: a link is an entry, never a way in.
bool removeTree(const fs::path& entry) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(entry, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return true;
        LogUtils::e("cache: cannot look at " + entry.string() + ": " + ec.message());
        return false;
    }
    if (fs::is_directory(status)) {
        for (fs::directory_iterator it(entry, ec), end; !ec && it != end; it.increment(ec))
            if (!removeTree(it->path())) return false;
        if (ec) {
            LogUtils::e("cache: cannot list " + entry.string() + ": " + ec.message());
            return false;
        }
    }
    if (!fs::remove(entry, ec) || ec) {
        LogUtils::e("cache: cannot delete " + entry.string() + ": " +
                    (ec ? ec.message() : std::string("not removed")));
        return false;
    }
    return true;
}

}  // namespace

bool LocalCache::clearCacheFolders(const fs::path& root) {
    if (root.empty()) return false;
    bool whole = true;
    for (std::string_view name : kCacheFolders)
        whole = removeTree(root / fs::path(name)) && whole;
    return whole;
}

bool LocalCache::clearCache() {
    return clearCacheFolders(fs::path(GlobalStartup::getWritablePath()));
}

}  // namespace quillon
