#include "app/DataBase/kline/history_decoder.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QThreadPool>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "app/DataBase/kline/history_file.h"
#include "app/PCData/log_utils.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

QEvent::Type decodedType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

template <class Outcome>
struct DecodedEvent final : QEvent {
    DecodedEvent(std::uint64_t idIn, Outcome outcomeIn)
        : QEvent(decodedType()), id(idIn), outcome(std::move(outcomeIn)) {}
    std::uint64_t id;
    Outcome outcome;
};

std::vector<std::uint8_t> readWhole(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

// A cache copy is written beside its name and renamed over it, so a reader never sees half a
// file. It is not synced to the disk: a copy a crash damages fails its gzip check when read and
// is downloaded again, and a sync per file would cost a long load more than all its decoding.
bool keepInCache(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string part = path + ".XXXXXX";
    const int fd = ::mkstemp(part.data());
    if (fd < 0) {
        LogUtils::e("history file: cannot write the cache copy " + path);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool whole = ::close(fd) == 0 && written == bytes.size();
    if (whole && std::rename(part.c_str(), path.c_str()) == 0) return true;
    std::remove(part.c_str());
    LogUtils::e("history file: cannot write the cache copy " + path);
    return false;
}

}  // namespace

// Where a pool thread posts; closed on the window's thread before the mailbox ends.
struct HistoryDecoder::Gate {
    std::mutex mutex;
    QObject* target = nullptr;
};

class HistoryDecoder::Mailbox final : public QObject {
  public:
    explicit Mailbox(HistoryDecoder& owner) : owner_(owner) {}
    bool event(QEvent* event) override {
        if (event->type() != decodedType()) return QObject::event(event);
        auto* decoded = static_cast<DecodedEvent<Outcome>*>(event);
        owner_.finish(decoded->id, std::move(decoded->outcome));
        return true;
    }

  private:
    HistoryDecoder& owner_;
};

HistoryDecoder::HistoryDecoder()
    : engine_(engine::Engine::requireCurrent()),
      gate_(std::make_shared<Gate>()),
      mailbox_(std::make_unique<Mailbox>(*this)) {
    gate_->target = mailbox_.get();
}

HistoryDecoder::~HistoryDecoder() {
    {
        std::lock_guard lock(gate_->mutex);
        gate_->target = nullptr;
    }
    // Events already posted to the mailbox end with it.
    mailbox_.reset();
}

HistoryDecoder::Bars HistoryDecoder::run(Job job) {
    if (job.bytes.empty() && !job.readPath.empty()) job.bytes = readWhole(job.readPath);
    const auto body = HistoryFiles::gunzip(job.bytes);
    if (!body || body->empty()) return std::nullopt;
    // Kept as downloaded, still compressed.
    if (!job.savePath.empty()) keepInCache(job.savePath, job.bytes);
    return HistoryFiles::decodeBars(*body, job.notBefore);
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
    start([job = std::move(job)]() mutable -> Outcome { return run(std::move(job)); },
          [done = std::move(done)](Outcome outcome) { done(std::get<Bars>(std::move(outcome))); });
}

void HistoryDecoder::chain(std::vector<File> files, std::size_t room,
                           std::function<void(Nodes)> done) {
    start([files = std::move(files), room]() -> Outcome { return chainNodes(files, room); },
          [done = std::move(done)](Outcome outcome) { done(std::get<Nodes>(std::move(outcome))); });
}

void HistoryDecoder::start(std::function<Outcome()> work, std::function<void(Outcome)> done) {
    const std::uint64_t id = nextId_++;
    pending_.emplace(id, std::move(done));
    QThreadPool::globalInstance()->start([gate = gate_, id, work = std::move(work)] {
        auto event = std::make_unique<DecodedEvent<Outcome>>(id, work());
        std::lock_guard lock(gate->mutex);
        if (gate->target) QCoreApplication::postEvent(gate->target, event.release());
    });
}

void HistoryDecoder::finish(std::uint64_t id, Outcome outcome) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    auto done = std::move(it->second);
    pending_.erase(it);
    engine::Engine::Scope scope(engine_);
    done(std::move(outcome));
}

}  // namespace quillon
