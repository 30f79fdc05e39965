#include "app/DataBase/kline/history_decoder.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <iterator>
#include <mutex>

#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/history_pack.h"
#include "app/PCData/log_utils.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

QEvent::Type readyType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// What the window and the runners share. The window closes it before its mailbox ends.
struct HistoryDecoder::Shared {
    std::mutex mutex;
    QObject* target = nullptr;
    std::deque<std::pair<std::uint64_t, Work>> jobs;
    int runners = 0;
    // Outcomes not yet taken by the window.
    std::vector<std::pair<std::uint64_t, Outcome>> ready;
    // An event is on its way to the window, which takes every outcome ready by then.
    bool readyPosted = false;
    Cache cache;
};

namespace {

constexpr std::size_t kOutcomesPerWake = 32;
// A runner takes up to this many queued jobs at a time.
constexpr std::size_t kJobsPerTake = 8;
// A runner holding this many copies keeps them without waiting for the end of its burst.
constexpr std::size_t kCopiesPerAppend = 32;

// Two runners at most take the queued jobs in turn, so that a load of many files starts no
// thread per file and the rest of the pool stays free. More would finish a long load a little
// sooner for more CPU time per file: each brings caches of its own to warm, and they meet more
// often at the locks they share.
int maxRunners() {
    return std::clamp(QThreadPool::globalInstance()->maxThreadCount() / 2, 1, 2);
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

void HistoryDecoder::Cache::keep(Copies copies) {
    if (copies.empty()) return;
    std::unique_lock lock(mutex_);
    if (queue_.empty())
        queue_ = std::move(copies);
    else
        std::move(copies.begin(), copies.end(), std::back_inserter(queue_));
    if (writing_) return;
    writing_ = true;
    while (!queue_.empty()) {
        auto kept = std::exchange(queue_, {});
        lock.unlock();
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Kept& a, const Kept& b) { return a.folder < b.folder; });
        for (auto from = kept.begin(); from != kept.end();) {
            const auto to = std::find_if(from, kept.end(),
                                         [&](const Kept& k) { return k.folder != from->folder; });
            std::vector<HistoryPacks::Copy> batch;
            batch.reserve(static_cast<std::size_t>(to - from));
            for (auto it = from; it != to; ++it)
                batch.push_back(std::move(it->copy));
            if (packs_.append(from->folder, batch))
                for (auto it = from; it != to; ++it)
                    if (!it->loose.empty()) ::unlink(it->loose.c_str());
            from = to;
        }
        lock.lock();
    }
    writing_ = false;
}

HistoryDecoder::Bars HistoryDecoder::run(Job job, Cache& cache) {
    Cache::Copies copies;
    Bars bars = run(std::move(job), cache, copies);
    cache.keep(std::move(copies));
    return bars;
}

HistoryDecoder::Bars HistoryDecoder::run(Job job, Cache& cache, Cache::Copies& copies) {
    bool fromPack = false;
    if (job.bytes.empty() && job.inPack) {
        if (auto packed = cache.read(job.cacheFolder, job.cacheName)) {
            job.bytes = std::move(*packed);
            fromPack = true;
        }
    }
    const bool fromLoose = job.bytes.empty() && !job.loosePath.empty();
    if (fromLoose) job.bytes = readLooseCopy(job.loosePath);
    // The copy's record is checked over while its bytes come in for the inflate, not when they
    // have long left the caches.
    const bool keeping = !fromPack && !job.cacheFolder.empty() && !job.cacheName.empty();
    std::optional<HistoryPackRecord> record;
    if (keeping) record = HistoryPackRecord::of(job.cacheName, job.bytes);
    // The file inflates into its bars' memory and decodes there. A pack record's checksum has
    // covered its bytes, which passed the gzip checksum before they were kept.
    auto bars = HistoryFiles::inflateBars(job.bytes, job.notBefore, !fromPack);
    if (!bars) {
        // A damaged loose copy is downloaded again into the pack: it would only stand in the way.
        if (fromLoose) ::unlink(job.loosePath.c_str());
        return std::nullopt;
    }
    // Kept as downloaded, still compressed.
    if (keeping)
        copies.push_back({std::move(job.cacheFolder),
                          {std::move(job.cacheName), std::move(job.bytes), record},
                          fromLoose ? std::move(job.loosePath) : std::string()});
    Decoded decoded{std::move(*bars)};
    decoded.ascending = std::adjacent_find(decoded.bars.begin(), decoded.bars.end(),
                                           [](const KLine& a, const KLine& b) {
                                               return a.iTime >= b.iTime;
                                           }) == decoded.bars.end();
    return decoded;
}

namespace {

std::size_t barsIn(std::span<const HistoryDecoder::File> files) {
    std::size_t count = 0;
    for (const HistoryDecoder::File& file : files)
        count += file.bars.size();
    return count;
}

}  // namespace

HistoryDecoder::Nodes HistoryDecoder::chainNodes(std::span<const File> files, std::size_t room) {
    Nodes nodes;
    nodes.reserve(barsIn(files) + room);
    chainNodes(files, nodes);
    return nodes;
}

void HistoryDecoder::chainNodes(std::span<const File> files, Nodes& nodes) {
    bool previous = false;
    for (const File& file : files)
        for (const KLine& bar : file.bars) {
            KLineNode& node = nodes.emplace_back(bar);
            node.iFileTag = file.tag;
            node.iIndex = static_cast<int>(nodes.size() - 1);
            previous = node.updateColor(previous);
        }
}

void HistoryDecoder::decode(Job job, Done done) {
    start(
        [job = std::move(job)](Cache& cache, Cache::Copies& copies) mutable -> Outcome {
            return run(std::move(job), cache, copies);
        },
        [done = std::move(done)](Outcome outcome) { done(std::get<Bars>(std::move(outcome))); });
}

void HistoryDecoder::chain(std::vector<File> files, std::size_t room,
                           std::function<void(Nodes)> done) {
    // The list is taken here, on the window's thread, whose lists go back to the same pool of the
    // allocator when a chart drops them: a load reuses the memory of a closed chart's bars
    // rather than the fresh pages a runner's pool would often need.
    Nodes nodes;
    nodes.reserve(barsIn(files) + room);
    start(
        [files = std::move(files), nodes = std::move(nodes)](Cache&,
                                                             Cache::Copies&) mutable -> Outcome {
            chainNodes(files, nodes);
            return std::move(nodes);
        },
        [done = std::move(done)](Outcome outcome) { done(std::get<Nodes>(std::move(outcome))); });
}

void HistoryDecoder::start(Work work, std::function<void(Outcome)> done) {
    const std::uint64_t id = nextId_++;
    pending_.emplace(id, std::move(done));
    bool another = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.emplace_back(id, std::move(work));
        // Another runner only for a queue the running ones have not kept up with: jobs that
        // come one by one, or a few together, wake one thread, not one each.
        const auto running = static_cast<std::size_t>(shared_->runners);
        if (running == 0 ||
            (shared_->jobs.size() > running * kJobsPerTake && shared_->runners < maxRunners())) {
            ++shared_->runners;
            another = true;
        }
    }
    if (!another) return;
    QThreadPool::globalInstance()->start([shared = shared_] {
        // The copies of a burst of downloads go into their pack together once the queue has run
        // dry: the pack is opened, locked and extended once for many files, not once for each.
        Cache::Copies copies;
        const auto keepCopies = [&](std::unique_lock<std::mutex>& lock) {
            lock.unlock();
            shared->cache.keep(std::exchange(copies, {}));
            lock.lock();
        };
        std::vector<std::pair<std::uint64_t, Work>> taken;
        std::vector<std::pair<std::uint64_t, Outcome>> outcomes;
        std::unique_lock lock(shared->mutex);
        while (true) {
            if (shared->jobs.empty()) {
                if (copies.empty()) break;
                keepCopies(lock);
                continue;
            }
            // Its share of the queue, a few jobs at a time: the runners and the window meet at
            // the lock once for a few files rather than for each.
            const std::size_t share = std::clamp<std::size_t>(
                shared->jobs.size() / static_cast<std::size_t>(shared->runners), 1, kJobsPerTake);
            for (std::size_t i = 0; i < share; ++i) {
                taken.push_back(std::move(shared->jobs.front()));
                shared->jobs.pop_front();
            }
            lock.unlock();
            for (auto& [jobId, job] : taken) {
                outcomes.emplace_back(jobId, job(shared->cache, copies));
                job = nullptr;
            }
            taken.clear();
            lock.lock();
            std::move(outcomes.begin(), outcomes.end(), std::back_inserter(shared->ready));
            outcomes.clear();
            // The window wakes once for what a burst of jobs brings, not once per job: when
            // the queue has run dry, or every so many outcomes, so that a long burst shows.
            if (!shared->readyPosted && shared->target &&
                (shared->jobs.empty() || shared->ready.size() >= kOutcomesPerWake)) {
                shared->readyPosted = true;
                QCoreApplication::postEvent(shared->target, new QEvent(readyType()));
            }
            if (copies.size() >= kCopiesPerAppend) keepCopies(lock);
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
