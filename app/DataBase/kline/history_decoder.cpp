#include "app/DataBase/kline/history_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>

#include "app/DataBase/kline/history_file.h"
#include "app/PCData/log_utils.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

QEvent::Type readyType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Reads or writes until `size` bytes are through, a call fails or the file ends; how many were.
template <class Byte, class Io>
std::size_t moveAll(int fd, Byte* data, std::size_t size, Io io) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = io(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Empty when the file is missing or is no regular file: a cached copy that is not there reads
// as a bad one.
std::vector<std::uint8_t> readWhole(const std::string& path) {
    // Reading a copy changes nothing the cache needs: without its access time the file system
    // writes no inode for it. Only the file's owner may ask that.
#ifdef O_NOATIME
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd < 0) return {};
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        bytes.resize(moveAll(fd, bytes.data(), bytes.size(), ::read));
    }
    ::close(fd);
    return bytes;
}

// Opens `make` again after making the folder `path` goes into when it was missing.
template <class Make>
int openInFolder(const std::string& path, Make make) {
    int fd = make();
    if (fd < 0 && errno == ENOENT) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        fd = make();
    }
    return fd;
}

enum class Linked { yes, failed, notThisWay };

// A new copy is written as a file without a name and given its name once whole: a reader
// never sees half a file, and the folder changes once rather than three times (a temporary
// name made, renamed over the old one, gone). A name already taken, or a file system without
// unnamed files, is left to the rename.
Linked linkNewCopy([[maybe_unused]] const std::string& path,
                   [[maybe_unused]] std::span<const std::uint8_t> bytes) {
#ifdef O_TMPFILE
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = openInFolder(
        path, [&] { return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); });
    if (fd < 0) return errno == ENOENT ? Linked::failed : Linked::notThisWay;
    // A short write fails the rename's way as well; a link refused (the name taken, no /proc)
    // is not.
    Linked linked = Linked::failed;
    if (moveAll(fd, bytes.data(), bytes.size(), ::write) == bytes.size()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
                     ? Linked::yes
                     : Linked::notThisWay;
    }
    // Unlinked, the file goes with its last descriptor.
    ::close(fd);
    return linked;
#else
    return Linked::notThisWay;
#endif
}

// A copy written beside its name and renamed over it.
bool renameCopy(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string part;
    const int fd = openInFolder(path, [&] {
        part = path + ".XXXXXX";
        return ::mkstemp(part.data());
    });
    if (fd < 0) return false;
    const std::size_t written = moveAll(fd, bytes.data(), bytes.size(), ::write);
    const bool whole = ::close(fd) == 0 && written == bytes.size();
    if (whole && std::rename(part.c_str(), path.c_str()) == 0) return true;
    std::remove(part.c_str());
    return false;
}

// A cache copy is not synced to the disk: a copy a crash damages fails its gzip check when
// read and is downloaded again, and a sync per file would cost a long load more than all its
// decoding.
bool keepInCache(const std::string& path, std::span<const std::uint8_t> bytes) {
    Linked linked = linkNewCopy(path, bytes);
    if (linked == Linked::notThisWay)
        linked = renameCopy(path, bytes) ? Linked::yes : Linked::failed;
    if (linked == Linked::yes) return true;
    LogUtils::e("history file: cannot write the cache copy " + path);
    return false;
}

}  // namespace

// What the window and the runners share. The window closes it before its mailbox ends.
struct HistoryDecoder::Shared {
    std::mutex mutex;
    QObject* target = nullptr;
    std::deque<std::pair<std::uint64_t, std::function<Outcome(CacheWriter&)>>> jobs;
    int runners = 0;
    // Outcomes not yet taken by the window.
    std::vector<std::pair<std::uint64_t, Outcome>> ready;
    // An event is on its way to the window, which takes every outcome ready by then.
    bool readyPosted = false;
    CacheWriter cache;
};

namespace {

constexpr std::size_t kOutcomesPerWake = 32;

// A few runners take the queued jobs in turn, so that a load of many files starts no thread
// per file; the rest of the pool stays free.
int maxRunners() {
    return std::clamp(QThreadPool::globalInstance()->maxThreadCount() / 2, 1, 4);
}

}  // namespace

class HistoryDecoder::Mailbox final : public QObject {
  public:
    explicit Mailbox(HistoryDecoder& owner) : owner_(owner) {}
    bool event(QEvent* event) override {
        if (event->type() != readyType()) return QObject::event(event);
        owner_.finishReady();
        return true;
    }

  private:
    HistoryDecoder& owner_;
};

HistoryDecoder::HistoryDecoder()
    : engine_(engine::Engine::requireCurrent()),
      shared_(std::make_shared<Shared>()),
      mailbox_(std::make_unique<Mailbox>(*this)) {
    shared_->target = mailbox_.get();
}

HistoryDecoder::~HistoryDecoder() {
    decltype(Shared::jobs) unstarted;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->target = nullptr;
        unstarted.swap(shared_->jobs);
    }
    // Events already posted to the mailbox end with it.
    mailbox_.reset();
}

void HistoryDecoder::CacheWriter::keep(std::string path, std::vector<std::uint8_t> bytes) {
    std::unique_lock lock(mutex_);
    queue_.emplace_back(std::move(path), std::move(bytes));
    if (writing_) return;
    writing_ = true;
    while (!queue_.empty()) {
        auto copies = std::exchange(queue_, {});
        lock.unlock();
        for (const auto& [to, what] : copies)
            keepInCache(to, what);
        lock.lock();
    }
    writing_ = false;
}

HistoryDecoder::Bars HistoryDecoder::run(Job job, CacheWriter& cache) {
    if (job.bytes.empty() && !job.readPath.empty()) job.bytes = readWhole(job.readPath);
    const auto body = HistoryFiles::gunzip(job.bytes);
    if (!body || body->empty()) return std::nullopt;
    // Kept as downloaded, still compressed.
    if (!job.savePath.empty()) {
        cache.keep(std::move(job.savePath), std::move(job.bytes));
    }
    Decoded decoded{HistoryFiles::decodeBars(*body, job.notBefore)};
    decoded.ascending = std::adjacent_find(decoded.bars.begin(), decoded.bars.end(),
                                           [](const KLine& a, const KLine& b) {
                                               return a.iTime >= b.iTime;
                                           }) == decoded.bars.end();
    return decoded;
}

HistoryDecoder::Nodes HistoryDecoder::chainNodes(std::span<const File> files, std::size_t room) {
    std::size_t count = 0;
    for (const File& file : files)
        count += file.bars.size();
    Nodes nodes;
    nodes.reserve(count + room);
    bool previous = false;
    for (const File& file : files)
        for (const KLine& bar : file.bars) {
            KLineNode& node = nodes.emplace_back(bar);
            node.iFileTag = file.tag;
            node.iIndex = static_cast<int>(nodes.size() - 1);
            previous = node.updateColor(previous);
        }
    return nodes;
}

void HistoryDecoder::decode(Job job, Done done) {
    start([job = std::move(job)](
              CacheWriter& cache) mutable -> Outcome { return run(std::move(job), cache); },
          [done = std::move(done)](Outcome outcome) { done(std::get<Bars>(std::move(outcome))); });
}

void HistoryDecoder::chain(std::vector<File> files, std::size_t room,
                           std::function<void(Nodes)> done) {
    start([files = std::move(files),
           room](CacheWriter&) -> Outcome { return chainNodes(files, room); },
          [done = std::move(done)](Outcome outcome) { done(std::get<Nodes>(std::move(outcome))); });
}

void HistoryDecoder::start(std::function<Outcome(CacheWriter&)> work,
                           std::function<void(Outcome)> done) {
    const std::uint64_t id = nextId_++;
    pending_.emplace(id, std::move(done));
    bool another = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.emplace_back(id, std::move(work));
        // Another runner only for a queue the running ones have not kept up with: jobs that
        // come one by one wake one thread, not one each.
        const auto running = static_cast<std::size_t>(shared_->runners);
        if (running == 0 || (shared_->runners < maxRunners() && shared_->jobs.size() > running)) {
            ++shared_->runners;
            another = true;
        }
    }
    if (!another) return;
    QThreadPool::globalInstance()->start([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        while (!shared->jobs.empty()) {
            auto job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            lock.unlock();
            Outcome outcome = job.second(shared->cache);
            job.second = nullptr;
            lock.lock();
            shared->ready.emplace_back(job.first, std::move(outcome));
            // The window wakes once for what a burst of jobs brings, not once per job: when
            // the queue has run dry, or every so many outcomes, so that a long burst shows.
            if (!shared->readyPosted && shared->target &&
                (shared->jobs.empty() || shared->ready.size() >= kOutcomesPerWake)) {
                shared->readyPosted = true;
                QCoreApplication::postEvent(shared->target, new QEvent(readyType()));
            }
        }
        --shared->runners;
    });
}

void HistoryDecoder::finishReady() {
    std::vector<std::pair<std::uint64_t, Outcome>> ready;
    {
        std::lock_guard lock(shared_->mutex);
        ready.swap(shared_->ready);
        shared_->readyPosted = false;
    }
    engine::Engine::Scope scope(engine_);
    for (auto& [id, outcome] : ready) {
        const auto it = pending_.find(id);
        if (it == pending_.end()) continue;
        auto done = std::move(it->second);
        pending_.erase(it);
        done(std::move(outcome));
    }
}

}  // namespace quillon
