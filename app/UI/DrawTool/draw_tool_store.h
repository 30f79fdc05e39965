#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class DrawToolManager;
struct HttpResponse;
namespace engine {
class Timer;
}

// One drawing set: a user's drawings of one instrument and sent period, with its file, its
// server version and the changes the server has not yet acknowledged. Every chart that shows
// the set shares the one store, so their edits, file writes and acknowledgements meet here.
// Requests carry the set they were made for, whatever the charts show by the time they are
// answered.
class DrawToolStore : public std::enable_shared_from_this<DrawToolStore> {
  public:
    struct Key {
        // The user folder; empty for nobody signed in, which keeps the set in memory only.
        std::string userId;
        std::string codeMarket;
        int sentPeriod = 0;
        // Below the user folder: "drawing/<escaped key>/draw<period>".
        std::string filePath;
        bool operator<(const Key& other) const;
        bool operator==(const Key& other) const = default;
    };
    struct Record {
        std::int64_t id = 0;
        std::vector<std::uint8_t> bytes;
    };

    // The store of the key in this window, made on first use; the manager is told of changes
    // others make.
    static std::shared_ptr<DrawToolStore> attach(const Key& key, DrawToolManager& manager);
    // The file path of a code key and period text: separators, ".." and NUL in the key are
    // escaped so that it stays one folder.
    static std::string drawingPath(const std::string& codeMarket, const std::string& period);
    static std::string escapeKey(const std::string& codeMarket);
    // The sync period of stores made from now on (tests shorten it).
    static std::chrono::milliseconds& syncInterval();

    explicit DrawToolStore(Key key);
    ~DrawToolStore();
    DrawToolStore(const DrawToolStore&) = delete;
    DrawToolStore& operator=(const DrawToolStore&) = delete;

    void detach(DrawToolManager& manager);
    const Key& key() const { return key_; }

    // Reads the file, or asks the server when there is none; once per store.
    void load();
    bool isLoaded() const { return loaded_; }
    bool isDownloading() const { return downloading_; }
    const std::vector<Record>& records() const { return records_; }
    bool hasId(std::int64_t id) const;
    bool hasRecord(std::int64_t id) const;
    // Made here and still without a record (being placed).
    bool isUnstored(std::int64_t id) const;

    // A drawing's new record: stored and queued for the server (an upload until the server
    // has it, a modify after).
    void put(std::int64_t id, std::vector<std::uint8_t> bytes, DrawToolManager* origin);
    // A drawing was made: it is an upload once it has a record.
    void markNew(std::int64_t id);
    void remove(std::int64_t id, DrawToolManager* origin);
    void removeAll(DrawToolManager* origin);
    // Writes the file when the set changed; with `sync` the pending changes go out as well.
    void save(bool sync);
    void sync();
    void setDirty() { dirty_ = true; }

    std::int64_t version() const { return version_; }
    bool isDirty() const { return dirty_; }
    // Ids the server has not acknowledged, by kind of change.
    std::vector<std::int64_t> pendingUploads() const;
    std::vector<std::int64_t> pendingModifies() const;
    std::vector<std::int64_t> pendingDeletes() const;

  private:
    struct Change {
        bool upload = true;
        std::uint64_t serial = 0;
    };
    using Carried = std::vector<std::pair<std::int64_t, std::uint64_t>>;

    void readFile(const std::vector<std::uint8_t>& bytes);
    void download();
    void sendChanges(bool upload);
    void sendDelete(std::int64_t id);
    void onChangeReply(bool upload, const Carried& carried, const HttpResponse& response);
    // The request that carried these edits ended, answered or not: they may go again.
    void landed(const Carried& carried);
    void onDeleteReply(std::int64_t id, const HttpResponse& response);
    void onDownloadReply(const HttpResponse& response);
    // Takes a reply's version when it names this set.
    bool acceptVersion(const std::string& codeMarket, int period, std::int64_t version);
    // The other charts follow one drawing's change, or the whole set without an id.
    void notifyOthers(DrawToolManager* origin, std::optional<std::int64_t> id = std::nullopt);
    // The signed-in user owns the set and may send it.
    bool canSend() const;
    // The key's user id, which the requests carry.
    std::uint64_t owner() const;
    bool hasPending() const;
    // Lets go of a set no chart shows once the server has taken all of it.
    void releaseIfIdle();
    std::string fullPath() const;
    void sortRecords();

    Key key_;
    std::vector<DrawToolManager*> managers_;
    std::vector<Record> records_;
    std::map<std::int64_t, Change> changes_;
    std::set<std::int64_t> deletes_;
    // Changes the server acknowledged while a download was on its way.
    std::set<std::int64_t> takenMeanwhile_;
    // Edits on their way, by id and serial: a sync before their answer does not send them again
    // (a late copy could bring back a drawing deleted meanwhile).
    std::map<std::int64_t, std::uint64_t> inFlight_;
    std::uint64_t serial_ = 0;
    std::int64_t version_ = 0;
    bool loadStarted_ = false;
    bool loaded_ = false;
    bool downloading_ = false;
    bool dirty_ = false;
    // The file held records that could not be read: it is kept aside and never deleted.
    bool fileDamaged_ = false;
    // The user deleted drawings since the set was loaded.
    bool userDeleted_ = false;
    // A delete of the whole set waits for its acknowledgement; while it does, nothing else is
    // sent.
    bool deleteAll_ = false;
    bool deleteAllInFlight_ = false;
    // A delete-all was pressed while a download was on its way.
    bool wipedMeanwhile_ = false;
    std::unique_ptr<engine::Timer> timer_;
};

}  // namespace quillon
