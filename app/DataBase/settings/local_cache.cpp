/*
 * Deletes the cache folders on a worker thread and reports the ones that stayed. clearCache reads
 * the writable path on the calling thread, hands a copy to clearCacheFolders on the worker, and
 * gets the failures back through a future watcher, which logs them and calls the caller's
 * function. removeTree does the deleting for one folder at a time.
 */
#include "app/DataBase/settings/local_cache.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <system_error>

#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "engine/core/engine.h"

namespace quillon {
namespace fs = std::filesystem;

namespace {

using Failures = std::vector<std::string>;
using Folders = std::vector<LocalCache::Failure>;

// Depth first, looking at each entry's own status: a link is an entry, never a way in. Runs on a
// worker, so it only collects what failed.
bool removeTree(const fs::path& entry, Failures& failed) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(entry, ec);
    if (ec) {
        // An entry that is not there counts as removed, so a folder that was never created is no
        // failure.
        if (ec == std::errc::no_such_file_or_directory) return true;
        failed.push_back(entry.string() + ": " + ec.message());
        return false;
    }
    if (fs::is_directory(status)) {
        // increment(ec) reports an error where ++ would throw. An error in opening or advancing
        // ends the loop and is picked up by the check after it. The first child that cannot go
        // ends the walk of the whole folder.
        for (fs::directory_iterator it(entry, ec), end; !ec && it != end; it.increment(ec))
            if (!removeTree(it->path(), failed)) return false;
        if (ec) {
            failed.push_back(entry.string() + ": " + ec.message());
            return false;
        }
    }
    // remove can also answer false without an error, when the entry has vanished in the meantime;
    // that case gets the text "not removed".
    if (!fs::remove(entry, ec) || ec) {
        failed.push_back(entry.string() + ": " + (ec ? ec.message() : std::string("not removed")));
        return false;
    }
    return true;
}

}  // namespace

Folders LocalCache::clearCacheFolders(const fs::path& root) {
    // With an empty root the joined paths would be relative and would point below the process's
    // working directory.
    if (root.empty()) return {{.folder = {}, .detail = "no writable directory"}};
    Folders failed;
    for (std::string_view name : kCacheFolders) {
        Failures entries;
        // One folder that fails does not keep the others from being tried.
        if (removeTree(root / fs::path(name), entries)) continue;
        std::string detail;
        for (const std::string& entry : entries)
            detail += (detail.empty() ? "" : "; ") + entry;
        failed.push_back({.folder = std::string(name), .detail = std::move(detail)});
    }
    return failed;
}

void LocalCache::clearCache(Done done) {
    const fs::path root(GlobalStartup::getWritablePath());
    // Parented to the window's engine: gone with it, so a late result is dropped.
    auto* watcher = new QFutureWatcher<Folders>(&engine::Engine::requireCurrent());
    QObject::connect(watcher, &QFutureWatcher<Folders>::finished, watcher,
                     [watcher, done = std::move(done)] {
                         // The deletion waits for the event loop, so the watcher can still be read
                         // on the next line.
                         watcher->deleteLater();
                         const Folders failed = watcher->result();
                         for (const Failure& failure : failed)
                             LogUtils::e("cache: cannot delete " + failure.detail);
                         if (done) done(failed);
                     });
    // The future is set only after the connection is made, so that a quick result cannot finish
    // unheard.
    watcher->setFuture(QtConcurrent::run([root] { return clearCacheFolders(root); }));
}

}  // namespace quillon
