#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/DataBase/kline/history_pack.h"
#include "app/DataBase/kline/kline.h"
#include "engine/core/singleton.h"

class QObject;

namespace quillon {

namespace engine {
class Engine;
}

// The history-file decoding worker. A job reads a cached file or takes downloaded bytes,
// inflates and decodes them and keeps good downloaded bytes in the cache's pack, on pool threads
// that share nothing with the window. Jobs queue up for a few runners, and the outcomes that are
// ready come back together in one event to the window that asked: a load of many files wakes
// neither side once per file. A window that has ended by then drops them. The chaining of a
// load's files into displayed bars runs there too.
class HistoryDecoder : public engine::Singleton<HistoryDecoder> {
  public:
    struct Job {
        // The file's bytes as downloaded; when empty, the file is read from the cache.
        std::vector<std::uint8_t> bytes;
        // The cache folder (full path below the data folder, made when missing) and the file's
        // local name in it: bytes that decode and did not come from its pack are kept there.
        // No cache if the folder is empty.
        std::string cacheFolder;
        std::string cacheName;
        // Whether the folder has a pack to read the file from.
        bool inPack = false;
        // A copy kept before packs, read when the pack has none and moved into the pack.
        std::string loosePath;
        // Bars before this time are left out.
        std::int64_t notBefore = 0;
    };
    struct Decoded {
        std::vector<KLine> bars;
        // Each bar later than the one before: the file can join other such files as one run.
        bool ascending = true;
    };
    // None when the bytes are missing or not a whole gzip stream with something in it.
    using Bars = std::optional<Decoded>;
    using Done = std::function<void(Bars)>;
    // Decoded files, oldest first, for chaining into displayed bars.
    struct File {
        int tag = 0;
        std::vector<KLine> bars;
    };
    using Nodes = std::vector<KLineNode>;

    HistoryDecoder();
    ~HistoryDecoder();
    HistoryDecoder(const HistoryDecoder&) = delete;
    HistoryDecoder& operator=(const HistoryDecoder&) = delete;

    // `done` runs on this window's thread, in the event that brings the outcomes ready by then.
    void decode(Job job, Done done);
    // The cache's packs. Copies are kept by one runner at a time: a runner that finds another
    // keeping copies leaves its own to it, and each folder's copies go in as one append.
    class Cache {
      public:
        struct Kept {
            std::string folder;
            HistoryPacks::Copy copy;
            // A copy of the same file kept before packs, removed once the pack has it.
            std::string loose;
        };
        using Copies = std::vector<Kept>;

        std::optional<std::vector<std::uint8_t>> read(const std::string& folder,
                                                      std::string_view name) {
            return packs_.read(folder, name);
        }
        void keep(std::string folder, HistoryPacks::Copy copy, std::string loose = {}) {
            Copies copies;
            copies.push_back({std::move(folder), std::move(copy), std::move(loose)});
            keep(std::move(copies));
        }
        void keep(Copies copies);

      private:
        HistoryPacks packs_;
        std::mutex mutex_;
        std::vector<Kept> queue_;
        bool writing_ = false;
    };

    // The job itself, the same on any thread; its cache copy goes to `cache`.
    static Bars run(Job job, Cache& cache);
    // The same, its cache copy added to `copies` for the caller to keep with others.
    static Bars run(Job job, Cache& cache, Cache::Copies& copies);
    // The files' bars as displayed bars, off the window's thread: `done` gets them there.
    void chain(std::vector<File> files, std::size_t room, std::function<void(Nodes)> done);
    // Numbered from 0 and coloured in order from a falling first bar, each with its file's
    // tag, in a list with room for `room` more.
    static Nodes chainNodes(std::span<const File> files, std::size_t room);
    // The same appended to `nodes`, which is empty and keeps the room it has.
    static void chainNodes(std::span<const File> files, Nodes& nodes);

  private:
    using Outcome = std::variant<Bars, Nodes>;
    using Work = std::function<Outcome(Cache&, Cache::Copies&)>;
    struct Shared;
    class Mailbox;
    void start(Work work, std::function<void(Outcome)> done);
    void finishReady();

    engine::Engine& engine_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Mailbox> mailbox_;
    std::map<std::uint64_t, std::function<void(Outcome)>> pending_;
    std::uint64_t nextId_ = 1;
};

}  // namespace quillon
