// Receive throughput of the socket library: a sandbox gateway pushes framed, transformed 64-byte
// quote bodies through one keyed socket, and the messages are taken out with popReceiveMsg. In
// the same run a bare asio read loop receives the same bytes from a second gateway and does what
// any client must (split the frames, undo the transform, look at the opcode), so the library's
// cost shows as a ratio rather than as a machine-dependent figure alone. A third gateway feeds
// the fastest simple design of the library's own interface, the fair limit: its receiving thread
// copies each frame into a fixed ring (no allocation there), and its popping thread allocates the
// record and the body, copies and un-keys the body, the caller freeing both, as popReceiveMsg's
// records are freed. Each gateway is fed from a thread of its own, and only while its run is
// measured.
//
// Plain main rather than Google Benchmark: one figure is a two-thread pipeline, not a loop body.
// Run from a Release build:
//   cmake -B build-tb-rel -DCMAKE_BUILD_TYPE=Release && ninja -C build-tb-rel tickwire_bench
//   build-tb-rel/bin/tickwire_bench [rounds] [messages per round]
// Goal: the library at least 0.9 of the design, by the median of the rounds' ratios.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>

#include "sandbox/gateway.h"
#include "sandbox/wire.h"
#include "tickwire/frame.h"
#include "tickwire/key_transform.h"
#include "tickwire/log.h"
#include "tickwire/receive_path.h"
#include "tickwire/tickwire.h"

// Every operator new of the process passes here, so allocations can be told apart by the thread
// that made them while a measured window is open.
namespace {

enum class Role : int { Other = 0, Receiver = 1, Consumer = 2 };

thread_local Role tlRole = Role::Other;
std::atomic<bool> gCounting{false};
std::atomic<std::uint64_t> gNews[3];

void countNew() {
    if (gCounting.load(std::memory_order_relaxed))
        gNews[static_cast<int>(tlRole)].fetch_add(1, std::memory_order_relaxed);
}

// Out of line, so that GCC at -O2 does not see a pointer from new reach free and take it for a
// mismatched pair: these operators are the pair.
[[gnu::noinline]] void* take(std::size_t size) {
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void release(void* p) {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    countNew();
    if (void* p = take(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kSocketId = 60002;
constexpr std::uint16_t kShortQuoteOpcode = 10021;
constexpr std::size_t kBodySize = 64;
constexpr std::size_t kFrameSize = kBodySize + 2;
constexpr std::size_t kFramesPerBlock = 1024;
// Blocks the gateway may be ahead of the consumer; bounds the queue like a polling window would.
constexpr std::size_t kBlocksInFlight = 8;
constexpr std::size_t kWindow = kFramesPerBlock * kBlocksInFlight;
constexpr std::uint32_t kKeyValue = 4000000000u;
// Bytes asked of the socket per read, the same as the library's.
constexpr std::size_t kReadSize = tickwire::kReadChunkSize;

bool isQuote(std::span<const std::uint8_t> body) {
    return body.size() == kBodySize && body[0] == (kShortQuoteOpcode & 0xFF) &&
           body[1] == (kShortQuoteOpcode >> 8);
}

// The socket's I/O thread logs this line when the connection stands; the sink marks that thread
// as the receiver, so its allocations are counted apart.
// The CPU clock of the library's I/O thread, taken when that thread is marked: on a shared
// machine its CPU time per message is steadier than the rate.
std::atomic<clockid_t> gReceiverClock{0};
std::atomic<bool> gReceiverClockSet{false};

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class ReceiverMarker : public tickwire::LogSink {
  public:
    void write(tickwire::LogLevel, std::string_view text) override {
        if (text != "connecting success.") return;
        tlRole = Role::Receiver;
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
            gReceiverClock.store(clock);
            gReceiverClockSet.store(true);
        }
    }
};

// A short quote's size and shape: opcode, code key, last price and previous close, padding.
Bytes quoteBody(std::uint32_t sequence) {
    Bytes body(kBodySize, 0);
    body[0] = static_cast<std::uint8_t>(kShortQuoteOpcode & 0xFF);
    body[1] = static_cast<std::uint8_t>(kShortQuoteOpcode >> 8);
    const std::string code = "rb2605.SHFE";
    body[2] = static_cast<std::uint8_t>(code.size());
    std::memcpy(body.data() + 4, code.data(), code.size());
    const std::int64_t price = 3'512'000'000 + sequence;
    std::memcpy(body.data() + 16, &price, sizeof price);
    std::memcpy(body.data() + 24, &price, sizeof price);
    return body;
}

// kFramesPerBlock frames, each body transformed with the session's key as the gateway would.
Bytes transformedBlock(const std::string& key) {
    Bytes block;
    block.reserve(kFramesPerBlock * kFrameSize);
    for (std::uint32_t i = 0; i < kFramesPerBlock; ++i) {
        auto body = quoteBody(i);
        quillon::sandbox::xorWithKey(body, key);
        const auto frame = quillon::sandbox::frameBody(body);
        block.insert(block.end(), frame.begin(), frame.end());
    }
    return block;
}

struct Figures {
    double messagesPerSecond = 0;
    std::uint64_t receiverNews = 0;
    std::uint64_t consumerNews = 0;
    // CPU time of the receiving thread per message, in ns: the library's I/O thread, or the
    // bare loop's reader.
    double receiverCpuNs = 0;
    // CPU time of the thread calling popReceiveMsg per message, in ns, and how many of its calls
    // found the queue empty: with few empty calls it is the pipeline's slower side.
    double consumerCpuNs = 0;
    std::uint64_t emptyPops = 0;
    std::uint64_t bad = 0;
};

void openCounting() {
    for (auto& counter : gNews)
        counter.store(0);
    gCounting.store(true);
}

void closeCounting(Figures& figures) {
    gCounting.store(false);
    figures.receiverNews = gNews[static_cast<int>(Role::Receiver)].load();
    figures.consumerNews = gNews[static_cast<int>(Role::Consumer)].load();
}

bool waitFor(const auto& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps the gateway at most kWindow messages ahead of what was taken, from a thread of its own,
// so that neither the library's consumer nor the bare loop spends time feeding.
class Feeder {
  public:
    Feeder(quillon::sandbox::Gateway& gateway, Bytes block, const std::atomic<std::uint64_t>& taken)
        : gateway_(gateway), block_(std::move(block)), taken_(taken) {}
    Feeder(const Feeder&) = delete;
    Feeder& operator=(const Feeder&) = delete;
    ~Feeder() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }

    // More than the window at once, unread, so a queue's pool has grown to what a run needs.
    void prime() {
        for (std::size_t i = 0; i < kBlocksInFlight + 2; ++i)
            sendBlock();
    }
    void start() {
        thread_ = std::thread([this] {
            while (!stop_.load(std::memory_order_relaxed)) {
                const bool running = sent() < limit_.load(std::memory_order_relaxed);
                if (running && sent() - taken_.load(std::memory_order_acquire) < kWindow) {
                    sendBlock();
                } else {
                    // Between its runs a feeder waits long: its wake-ups would take the machine
                    // from the other run's threads.
                    std::this_thread::sleep_for(running ? std::chrono::microseconds(20)
                                                        : std::chrono::milliseconds(2));
                }
            }
        });
    }
    // Only while a run needs them: the other run's threads must not compete for the machine.
    void feedUpTo(std::uint64_t total) { limit_.store(total, std::memory_order_relaxed); }
    std::uint64_t sent() const { return sent_.load(std::memory_order_relaxed); }

  private:
    void sendBlock() {
        gateway_.sendRawToAll(block_);
        sent_.fetch_add(kFramesPerBlock, std::memory_order_relaxed);
    }

    quillon::sandbox::Gateway& gateway_;
    const Bytes block_;
    const std::atomic<std::uint64_t>& taken_;
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::uint64_t> limit_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The side that pops, for the library and the design alike: takes records with `pop` on this
// thread, checks them, frees both blocks and tells the feeder now and then how far it got.
class Popper {
  public:
    template <typename Pop>
    void drain(std::uint64_t target, Figures& figures, Pop&& pop) {
        while (received_ < target) {
            ReceiveData* record = pop();
            if (!record) {
                // Waits by sleeping, as a window's poll does and as the bare loop's reader does
                // in its read: a thread that spins loses the machine to threads that sleep, and
                // on a busy machine the ratio then measured the scheduler. The queue holds far
                // more than arrives meanwhile.
                ++figures.emptyPops;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            const bool good =
                record->socketId == kSocketId &&
                isQuote({record->data, static_cast<std::size_t>(std::max(record->length, 0))});
            figures.bad += good ? 0 : 1;
            std::free(record->data);
            std::free(record);
            // Told to the feeder now and then, not per message, so its reads do not pull this
            // thread's cache line away all the time.
            if (++received_ % 256 == 0) taken_.store(received_, std::memory_order_release);
        }
        taken_.store(received_, std::memory_order_release);
    }

    // One measured run: `warmup` messages untimed, then `messages` timed, with the CPU time of
    // the receiving thread (`receiverClock`, when known) and of this one.
    template <typename Pop>
    Figures run(Feeder& feeder, std::uint64_t warmup, std::uint64_t messages,
                std::optional<clockid_t> receiverClock, Pop&& pop) {
        Figures figures;
        feeder.feedUpTo(received_ + warmup + messages);
        drain(received_ + warmup, figures, pop);
        openCounting();
        const double cpuStart = receiverClock ? cpuSeconds(*receiverClock) : 0;
        const double consumerStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        figures.emptyPops = 0;
        const auto start = Clock::now();
        drain(received_ + messages, figures, pop);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        figures.consumerCpuNs = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - consumerStart) * 1e9 /
                                static_cast<double>(messages);
        if (receiverClock)
            figures.receiverCpuNs =
                (cpuSeconds(*receiverClock) - cpuStart) * 1e9 / static_cast<double>(messages);
        closeCounting(figures);
        figures.messagesPerSecond = static_cast<double>(messages) / elapsed.count();
        return figures;
    }

    std::uint64_t received() const { return received_; }
    const std::atomic<std::uint64_t>& taken() const { return taken_; }

  private:
    std::uint64_t received_ = 0;
    std::atomic<std::uint64_t> taken_{0};
};

quillon::sandbox::GatewaySettings keyedGatewaySettings() {
    quillon::sandbox::GatewaySettings settings;
    settings.keyMode = quillon::sandbox::KeyMode::OnAccept;
    settings.firstKey = kKeyValue;
    return settings;
}

// The library: one keyed socket, drained with popReceiveMsg on this thread, as a window's poll
// does.
class LibraryRun {
  public:
    LibraryRun() : gateway_(keyedGatewaySettings()) {}

    bool connect() {
        CreateClinetSocket("127.0.0.1", gateway_.port(), kSocketId, 1, 0, "", 0, "", "");
        // Statuses 1 and 2: connected, then the key arrived.
        int statuses = 0;
        const bool keyed = waitFor(
            [&] {
                while (auto* record = popReceiveMsg(0)) {
                    statuses += record->length == 4 ? 1 : 0;
                    std::free(record->data);
                    std::free(record);
                }
                return statuses >= 2;
            },
            std::chrono::seconds(5));
        if (!keyed || gateway_.keysSent().empty()) return false;
        feeder_ = std::make_unique<Feeder>(
            gateway_, transformedBlock(std::to_string(gateway_.keysSent()[0])), popper_.taken());
        feeder_->prime();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Figures ignored;
        popper_.drain(feeder_->sent(), ignored, pop);
        feeder_->start();
        return true;
    }

    Figures run(std::uint64_t warmup, std::uint64_t messages) {
        std::optional<clockid_t> clock;
        if (gReceiverClockSet.load()) clock = gReceiverClock.load();
        return popper_.run(*feeder_, warmup, messages, clock, pop);
    }

    ~LibraryRun() { FreeClientSocket(kSocketId); }

  private:
    static ReceiveData* pop() { return popReceiveMsg(0); }

    quillon::sandbox::Gateway gateway_;
    Popper popper_;
    std::unique_ptr<Feeder> feeder_;
};

// The design's queue: one fixed ring of bytes, each message an 8-byte header (body length) and
// the body padded to 8 bytes, written by one thread and read by one. Positions only grow; the
// writer tells how far it wrote once per read, the reader how far it read once per message, each
// on a line of its own, and each side reads the other's mark only when it has caught up with
// what it knew.
class DesignRing {
  public:
    // Four times what the feeder's window can hold: the reader never waits for room here.
    static constexpr std::size_t kBytes = std::size_t{1} << 21;

    // False, with nothing written, when the ring is full.
    bool push(std::span<const std::uint8_t> body) {
        const std::size_t size = recordSize(body.size());
        const std::size_t left = kBytes - write_ % kBytes;
        // A record never wraps: the rest of the lap is skipped.
        const std::size_t needed = size <= left ? size : left + size;
        if (write_ + needed - readKnown_ > kBytes) {
            readKnown_ = read_.load(std::memory_order_acquire);
            if (write_ + needed - readKnown_ > kBytes) return false;
        }
        if (size > left) {
            writeLength(write_, kSkip);
            write_ += left;
        }
        std::uint8_t* at = bytes_.get() + write_ % kBytes;
        writeLength(write_, static_cast<std::uint32_t>(body.size()));
        std::memcpy(at + kHeader, body.data(), body.size());
        write_ += size;
        return true;
    }
    void publish() { written_.store(write_, std::memory_order_release); }

    // popReceiveMsg's contract: a record and a block of the body's length from malloc, the body
    // copied and un-keyed; null when nothing is there or memory ran out (the message then stays).
    ReceiveData* pop(const tickwire::KeyPattern& key) {
        for (;;) {
            if (readPos_ == writtenKnown_) {
                writtenKnown_ = written_.load(std::memory_order_acquire);
                if (readPos_ == writtenKnown_) return nullptr;
            }
            const std::uint8_t* at = bytes_.get() + readPos_ % kBytes;
            std::uint32_t length = 0;
            std::memcpy(&length, at, sizeof length);
            if (length == kSkip) {
                readPos_ += kBytes - readPos_ % kBytes;
                continue;
            }
            auto* record = static_cast<ReceiveData*>(std::malloc(sizeof(ReceiveData)));
            auto* data = static_cast<std::uint8_t*>(std::malloc(length ? length : 1));
            if (!record || !data) {
                std::free(record);
                std::free(data);
                return nullptr;
            }
            std::memcpy(data, at + kHeader, length);
            key.apply({data, length});
            ReceiveData value{};
            value.length = static_cast<std::int32_t>(length);
            value.data = data;
            value.socketId = kSocketId;
            std::memcpy(record, &value, sizeof value);
            readPos_ += recordSize(length);
            read_.store(readPos_, std::memory_order_release);
            return record;
        }
    }

  private:
    static constexpr std::size_t kHeader = 8;
    static constexpr std::uint32_t kSkip = 0xFFFFFFFFu;
    static constexpr std::size_t recordSize(std::size_t body) {
        return kHeader + ((body + 7) & ~std::size_t{7});
    }
    void writeLength(std::size_t position, std::uint32_t length) {
        std::memcpy(bytes_.get() + position % kBytes, &length, sizeof length);
    }

    const std::unique_ptr<std::uint8_t[]> bytes_ =
        std::make_unique_for_overwrite<std::uint8_t[]>(kBytes);
    // The writer's.
    alignas(64) std::size_t write_ = 0;
    std::size_t readKnown_ = 0;
    alignas(64) std::atomic<std::size_t> written_{0};
    alignas(64) std::atomic<std::size_t> read_{0};
    // The reader's.
    alignas(64) std::size_t readPos_ = 0;
    std::size_t writtenKnown_ = 0;
};

// The fastest simple design of popReceiveMsg's interface: a blocking asio read loop on its own
// thread that unframes every message into the ring, and pops on this thread that make the
// records as the library's do.
class DesignRun {
  public:
    DesignRun() : gateway_(keyedGatewaySettings()), socket_(io_), key_(std::to_string(kKeyValue)) {}

    bool connect() {
        asio::error_code error;
        socket_.connect({asio::ip::address_v4::loopback(), gateway_.port()}, error);
        if (error) return false;
        socket_.set_option(asio::ip::tcp::no_delay(true), error);
        // The key message: 2 header bytes, 4 key bytes.
        std::uint8_t key[6];
        asio::read(socket_, asio::buffer(key), error);
        if (error) return false;
        feeder_ = std::make_unique<Feeder>(gateway_, transformedBlock(std::to_string(kKeyValue)),
                                           popper_.taken());
        reader_ = std::thread([this] { readLoop(); });
        feeder_->start();
        return true;
    }

    Figures run(std::uint64_t warmup, std::uint64_t messages) {
        std::optional<clockid_t> clock;
        if (clockSet_.load()) clock = clock_.load();
        Figures figures =
            popper_.run(*feeder_, warmup, messages, clock, [this] { return ring_.pop(key_); });
        figures.bad += bad_.load();
        return figures;
    }

    ~DesignRun() {
        feeder_.reset();
        asio::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        if (reader_.joinable()) reader_.join();
    }

  private:
    void readLoop() {
        tlRole = Role::Receiver;
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
            clock_.store(clock);
            clockSet_.store(true);
        }
        auto unpacker = std::make_unique<tickwire::FrameUnpacker>();
        std::vector<std::uint8_t> buffer(kReadSize);
        for (;;) {
            asio::error_code error;
            const std::size_t n = socket_.read_some(asio::buffer(buffer), error);
            if (error) return;
            const auto result = unpacker->feedInPlace(
                std::span<std::uint8_t>(buffer.data(), n), [&](std::span<std::uint8_t> body) {
                    while (!ring_.push(body)) {
                        ring_.publish();
                        std::this_thread::sleep_for(std::chrono::microseconds(20));
                    }
                });
            if (result != tickwire::FrameUnpacker::Result::Ok) bad_.fetch_add(1);
            ring_.publish();
        }
    }

    quillon::sandbox::Gateway gateway_;
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    const tickwire::KeyPattern key_;
    DesignRing ring_;
    Popper popper_;
    std::thread reader_;
    std::atomic<std::uint64_t> bad_{0};
    std::atomic<clockid_t> clock_{0};
    std::atomic<bool> clockSet_{false};
    // Last, so it stops before what it reads goes.
    std::unique_ptr<Feeder> feeder_;
};

// The floor: a blocking asio read loop on its own thread that unframes and untransforms every
// message; this thread watches the count.
class BareRun {
  public:
    BareRun() : gateway_(keyedGatewaySettings()), socket_(io_) {}

    bool connect() {
        asio::error_code error;
        socket_.connect({asio::ip::address_v4::loopback(), gateway_.port()}, error);
        if (error) return false;
        socket_.set_option(asio::ip::tcp::no_delay(true), error);
        // The key message: 2 header bytes, 4 key bytes.
        std::uint8_t key[6];
        asio::read(socket_, asio::buffer(key), error);
        if (error) return false;
        feeder_ = std::make_unique<Feeder>(gateway_, transformedBlock(std::to_string(kKeyValue)),
                                           frames_);
        reader_ = std::thread([this] { readLoop(); });
        feeder_->start();
        return true;
    }

    Figures run(std::uint64_t warmup, std::uint64_t messages) {
        Figures figures;
        const std::uint64_t base = frames_.load(std::memory_order_acquire);
        feeder_->feedUpTo(base + warmup + messages);
        wait(base + warmup);
        openCounting();
        const bool timed = clockSet_.load();
        const double cpuStart = timed ? cpuSeconds(clock_.load()) : 0;
        const auto start = Clock::now();
        wait(base + warmup + messages);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        if (timed)
            figures.receiverCpuNs =
                (cpuSeconds(clock_.load()) - cpuStart) * 1e9 / static_cast<double>(messages);
        closeCounting(figures);
        figures.messagesPerSecond = static_cast<double>(messages) / elapsed.count();
        figures.bad = bad_.load();
        return figures;
    }

    ~BareRun() {
        feeder_.reset();
        asio::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        if (reader_.joinable()) reader_.join();
    }

  private:
    // Sleeps between looks, as the library's consumer does when its queue is empty: a watcher
    // that spins takes a core from the reader and the feeder on a busy machine.
    void wait(std::uint64_t target) const {
        while (frames_.load(std::memory_order_acquire) < target)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    // What any hand-written client of this gateway must do per read: split the frames, undo the
    // transform, look at the opcode. It uses the library's own unpacker and transform, so the
    // ratio shows what the queues and popReceiveMsg add, not a difference in that work.
    void readLoop() {
        tlRole = Role::Receiver;
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
            clock_.store(clock);
            clockSet_.store(true);
        }
        const tickwire::KeyPattern key(std::to_string(kKeyValue));
        auto unpacker = std::make_unique<tickwire::FrameUnpacker>();
        std::vector<std::uint8_t> buffer(kReadSize);
        for (;;) {
            asio::error_code error;
            const std::size_t n = socket_.read_some(asio::buffer(buffer), error);
            if (error) return;
            std::uint64_t complete = 0;
            std::uint64_t bad = 0;
            const auto result = unpacker->feedInPlace(std::span<std::uint8_t>(buffer.data(), n),
                                                      [&](std::span<std::uint8_t> body) {
                                                          key.apply(body);
                                                          bad += isQuote(body) ? 0 : 1;
                                                          ++complete;
                                                      });
            if (result != tickwire::FrameUnpacker::Result::Ok) ++bad;
            if (bad != 0) bad_.fetch_add(bad);
            frames_.fetch_add(complete, std::memory_order_release);
        }
    }

    quillon::sandbox::Gateway gateway_;
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    std::thread reader_;
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<std::uint64_t> bad_{0};
    std::atomic<clockid_t> clock_{0};
    std::atomic<bool> clockSet_{false};
    // Last, so it stops before what it reads goes.
    std::unique_ptr<Feeder> feeder_;
};

// The value a fraction of the way up the sorted values (0.5: the median).
double quantile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(at * static_cast<double>(values.size() - 1) + 0.5)];
}

double median(std::vector<double> values) {
    return quantile(std::move(values), 0.5);
}

}  // namespace

int main(int argc, char** argv) {
    // Many short rounds rather than a few long ones: a burst of the machine's other work then
    // spoils a few rounds' ratios, which the median passes over.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::uint64_t messages =
        argc > 2 ? std::max<std::uint64_t>(kWindow, std::strtoull(argv[2], nullptr, 10))
                 : 1'500'000;
    const std::uint64_t warmup = 200'000;

    tickwire::setLogSink(std::make_shared<ReceiverMarker>(), 0);
    tlRole = Role::Consumer;

    LibraryRun library;
    DesignRun design;
    BareRun bare;
    if (!library.connect() || !design.connect() || !bare.connect()) {
        std::fprintf(stderr, "tickwire_bench: could not connect to the sandbox gateways\n");
        return 1;
    }

    std::printf("%d rounds of %llu messages (%zu-byte bodies, %zu-byte frames, keyed)\n", rounds,
                static_cast<unsigned long long>(messages), kBodySize, kFrameSize);
    std::printf("%5s %13s %13s %13s %8s %8s %9s %9s %9s %9s %9s %9s %9s %8s\n", "round",
                "library msg/s", "design msg/s", "bare msg/s", "lib/des", "lib/bare", "recv new",
                "pop new", "lib recv", "des recv", "bare recv", "lib pop", "des pop", "empty");
    std::vector<double> libraryRates;
    std::vector<double> designRates;
    std::vector<double> bareRates;
    std::vector<double> designRatios;
    std::vector<double> bareRatios;
    // CPU ns a message of each side, and the ratio of the slower sides' CPU times: on a busy
    // machine that is steadier than the rates, which also measure how soon a thread ran again.
    std::vector<double> libraryReceive, libraryPop, designReceive, designPop, cpuRatios;
    // Each side against the design's same side: which of the library's two threads is behind.
    std::vector<double> receiveRatios, popRatios;
    std::uint64_t receiverNews = 0;
    std::uint64_t bad = 0;
    for (int round = 1; round <= rounds; ++round) {
        // The three run in every order in turn, so a load that rises or falls through a round
        // favours none of them.
        Figures lib;
        Figures des;
        Figures floor;
        static constexpr int kOrders[6][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0},
                                              {0, 2, 1}, {2, 0, 1}, {1, 0, 2}};
        for (const int which : kOrders[(round - 1) % 6]) {
            if (which == 0) lib = library.run(warmup, messages);
            if (which == 1) des = design.run(warmup, messages);
            if (which == 2) floor = bare.run(warmup, messages);
        }
        libraryRates.push_back(lib.messagesPerSecond);
        designRates.push_back(des.messagesPerSecond);
        bareRates.push_back(floor.messagesPerSecond);
        // 1.0 or more means the library keeps up with the other.
        designRatios.push_back(lib.messagesPerSecond / des.messagesPerSecond);
        bareRatios.push_back(lib.messagesPerSecond / floor.messagesPerSecond);
        libraryReceive.push_back(lib.receiverCpuNs);
        libraryPop.push_back(lib.consumerCpuNs);
        designReceive.push_back(des.receiverCpuNs);
        designPop.push_back(des.consumerCpuNs);
        cpuRatios.push_back(std::max(des.receiverCpuNs, des.consumerCpuNs) /
                            std::max(lib.receiverCpuNs, lib.consumerCpuNs));
        // No figure when the library's I/O thread could not be marked.
        receiveRatios.push_back(lib.receiverCpuNs > 0 ? des.receiverCpuNs / lib.receiverCpuNs : 0);
        popRatios.push_back(des.consumerCpuNs / lib.consumerCpuNs);
        receiverNews += lib.receiverNews;
        bad += lib.bad + des.bad + floor.bad;
        std::printf(
            "%5d %13.0f %13.0f %13.0f %8.2f %8.2f %9.4f %9.4f %9.1f %9.1f %9.1f %9.1f %9.1f "
            "%8llu\n",
            round, lib.messagesPerSecond, des.messagesPerSecond, floor.messagesPerSecond,
            designRatios.back(), bareRatios.back(),
            static_cast<double>(lib.receiverNews) / static_cast<double>(messages),
            static_cast<double>(lib.consumerNews) / static_cast<double>(messages),
            lib.receiverCpuNs, des.receiverCpuNs, floor.receiverCpuNs, lib.consumerCpuNs,
            des.consumerCpuNs, static_cast<unsigned long long>(lib.emptyPops));
    }
    // The runs of a round are next to each other in time, so the median of the rounds' ratios
    // is the steadier figure on a busy machine.
    std::printf("median rates: library %.0f, design %.0f, bare loop %.0f msg/s\n",
                median(libraryRates), median(designRates), median(bareRates));
    const auto spread = [&](const char* name, const std::vector<double>& ratios) {
        std::printf(
            "ratio %s over %d rounds: median %.2f, minimum %.2f, maximum %.2f (middle half %.2f "
            "to %.2f)\n",
            name, rounds, median(ratios), quantile(ratios, 0.0), quantile(ratios, 1.0),
            quantile(ratios, 0.25), quantile(ratios, 0.75));
    };
    spread("library / design", designRatios);
    spread("library / bare", bareRatios);
    std::printf(
        "median CPU ns a message: library receive %.1f, pop %.1f; design receive %.1f, pop %.1f\n",
        median(libraryReceive), median(libraryPop), median(designReceive), median(designPop));
    spread("of the slower sides' CPU time, design / library", cpuRatios);
    spread("of the receiving threads' CPU time, design / library", receiveRatios);
    spread("of the popping threads' CPU time, design / library", popRatios);
    std::printf("goal: library / design median at least 0.90: %s\n",
                median(designRatios) >= 0.9 ? "met" : "not met");
    std::printf("operator new calls in the socket's I/O thread while measured: %llu\n",
                static_cast<unsigned long long>(receiverNews));
    std::printf(
        "(recv new, pop new: operator new calls per message in the library's receiving thread and\n"
        " in the thread calling popReceiveMsg; the records themselves come from malloc. recv and\n"
        " pop: CPU ns per message of the receiving and the popping thread; empty: the library's\n"
        " pops that found nothing)\n");
    if (bad != 0) {
        std::printf("malformed messages received: %llu\n", static_cast<unsigned long long>(bad));
        return 1;
    }
    return 0;
}
