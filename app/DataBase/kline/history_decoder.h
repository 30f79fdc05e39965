#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "engine/core/singleton.h"

class QObject;

namespace quillon {

namespace engine {
class Engine;
}

// The history-file decoding worker. A job reads a cached file or takes downloaded bytes,
// inflates and decodes them and keeps good downloaded bytes in the cache, on a pool thread that
// shares nothing with the window; its outcome comes back as one event to the window that asked.
// A window that has ended by then drops it.
class HistoryDecoder : public engine::Singleton<HistoryDecoder> {
  public:
    struct Job {
        // The file's bytes; when empty, the file at `readPath` is read instead.
        std::vector<std::uint8_t> bytes;
        std::string readPath;
        // Where bytes that decode are kept (full path, its folder made already); none if empty.
        std::string savePath;
        // Bars before this time are left out.
        std::int64_t notBefore = 0;
    };
    // None when the bytes are missing or not a whole gzip stream with something in it.
    using Bars = std::optional<std::vector<KLine>>;
    using Done = std::function<void(Bars)>;

    HistoryDecoder();
    ~HistoryDecoder();
    HistoryDecoder(const HistoryDecoder&) = delete;
    HistoryDecoder& operator=(const HistoryDecoder&) = delete;

    // `done` runs on this window's thread, in an event of its own.
    void decode(Job job, Done done);
    // The job itself, the same on any thread.
    static Bars run(Job job);

  private:
    struct Gate;
    class Mailbox;
    void finish(std::uint64_t id, Bars bars);

    engine::Engine& engine_;
    std::shared_ptr<Gate> gate_;
    std::unique_ptr<Mailbox> mailbox_;
    std::map<std::uint64_t, Done> pending_;
    std::uint64_t nextId_ = 1;
};

}  // namespace quillon
