// Windows' receive polls under a quote load: a sandbox gateway pushes full futures quotes through
// the socket library at a fixed rate, every window's queue gets each of them, and the windows'
// handlers take them with their own poll timers on the one UI thread, as the terminal runs them.
// A frame clock of the main window ticks every 16 ms on the same loop; a frame is the stretch
// between two of its ticks, and what the UI thread did in it (its CPU time) is what kept the
// window from painting. Prints the rate offered and taken, each window's backlog (sent but not
// yet handled) at its worst in each half and at the end, and the frames' mean, p99 and worst.
// A window keeps up when the backlog of the run's second half is no larger (within a tick) than
// that of its first half; a frame is on time when the UI thread's work in it fits in 16 ms.
//
// Plain main rather than Google Benchmark: the figure is a paced pipeline, not a loop body.
//   build-release/bin/receive_poll_bench [quotes per second] [seconds] [windows] [cold]

#include <time.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "bench/futures_quote_body.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/platform/stand_ins.h"
#include "sandbox/gateway.h"
#include "sandbox/services/body.h"

namespace {

using namespace quillon;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
constexpr int kInstruments = 1000;

std::string codeOf(int i) {
    return "c" + std::to_string(i);
}

Bytes fullQuote(int i, int round) {
    sandbox::BodyWriter w(10005);
    bench::writeFuturesQuote(w, codeOf(i) + ".SHF", i, round);
    return w.take();
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The UI thread's own CPU time, in ms: on a shared machine the wall-clock figures also hold the
// time other processes took the core away.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr double kFrameMs = 16;

// One window: its engine, as the main window or a chart window with a queue of its own.
struct Window {
    engine::Engine* engine = nullptr;
    // Every full quote the window's handler took.
    long long routed = 0;
    long long worstFirstHalf = 0;
    long long worstSecondHalf = 0;
};

// Mean, p99 and worst of a list of figures.
struct Spread {
    double mean = 0;
    double p99 = 0;
    double worst = 0;
};

Spread spreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    double total = 0;
    for (const double v : values)
        total += v;
    s.mean = total / static_cast<double>(values.size());
    s.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    s.worst = values.back();
    return s;
}

int run(int rate, int seconds, int windowCount, bool warm) {
    QTemporaryDir dir;
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    std::vector<Window> windows(static_cast<std::size_t>(windowCount));
    for (int i = 0; i < windowCount; ++i) {
        // The chart windows' keys and indices as the main window gives them.
        const std::string key = i == 0 ? "main" : "chart" + std::to_string(i + 1);
        const int index = i == 0 ? 0 : i + 1;
        Window& w = windows[static_cast<std::size_t>(i)];
        w.engine = &engine::Application::instance()->createEngine({.key = key});
        engine::Engine::Scope scope(*w.engine);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        UserDefault::Init();
        if (i == 0) {
            MultiWindow::init({});
        } else {
            const std::vector<std::string> args{"{\"key\": \"" + key +
                                                "\", \"index\": " + std::to_string(index) + "}"};
            MultiWindow::init(args);
        }
        bench::loadFuturesCatalogue(kInstruments);
        HandleMsg& handler = HandleMsg::GetInstance();
        handler.setHandlerForTesting(opcodes::kAdvQuote, [&w, &handler](MsgPacket& packet) {
            ++w.routed;
            handler.handleAdvanceQuote(packet);
        });
        if (i == 0)
            SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1",
                                             gateway.port(), {});
        else
            SocketHelper::registMsgPacket(index);
    }
    const auto pass = [](Window& w) {
        engine::Engine::Scope scope(*w.engine);
        return HandleMsg::GetInstance().HandleMessage();
    };
    // A terminal that has run for a while holds full tick lists and the added information of
    // every instrument, so the measured run is the steady state, not the first fill.
    if (warm) {
        for (Window& w : windows) {
            engine::Engine::Scope scope(*w.engine);
            HandleMsg& handler = HandleMsg::GetInstance();
            for (int round = 0; round <= static_cast<int>(StockInfo::kMaxTicks); ++round)
                for (int i = 0; i < kInstruments; ++i) {
                    MsgPacket packet;
                    packet.initWithByteData(fullQuote(i, round));
                    handler.route(packet);
                }
        }
        QCoreApplication::processEvents();
    }
    // Connected and keyed: the statuses have been handled.
    while (gateway.acceptedCount() == 0 || gateway.keysSent().empty())
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    for (Window& w : windows)
        pass(w);

    const int perTick = rate / 10;
    std::vector<Bytes> bodies;
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < kInstruments; ++i)
            bodies.push_back(fullQuote(i, round));

    std::atomic<long long> sent{0};
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        auto next = Clock::now();
        std::size_t at = 0;
        while (feeding.load()) {
            for (int k = 0; k < perTick; ++k) {
                gateway.sendToAll(bodies[at]);
                at = (at + 1) % bodies.size();
            }
            sent += perTick;
            next += 100ms;
            std::this_thread::sleep_until(next);
        }
    });

    // The sockets and the gateway hold a roughly constant number of quotes in flight whatever
    // the rate, so a window falls behind when its backlog grows, not when it is above some count.
    for (Window& w : windows)
        w.routed = 0;
    std::vector<double> frameWall;
    std::vector<double> frameCpu;
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    auto frameStart = start;
    double frameCpuStart = cpuStart;
    {
        engine::Engine::Scope scope(*windows.front().engine);
        auto* frameClock = new engine::Timer(windows.front().engine, windows.front().engine);
        frameClock->setTimerType(Qt::PreciseTimer);
        frameClock->setInterval(static_cast<int>(kFrameMs));
        QObject::connect(frameClock, &engine::Timer::timeout, frameClock, [&] {
            const auto now = Clock::now();
            const double cpu = threadCpuMs();
            frameWall.push_back(ms(now - frameStart));
            frameCpu.push_back(cpu - frameCpuStart);
            frameStart = now;
            frameCpuStart = cpu;
            const bool firstHalf = now - start < std::chrono::seconds(seconds) / 2;
            for (Window& w : windows) {
                long long& half = firstHalf ? w.worstFirstHalf : w.worstSecondHalf;
                half = std::max(half, sent.load() - w.routed);
            }
            if (now - start >= std::chrono::seconds(seconds)) {
                frameClock->stop();
                QCoreApplication::quit();
            }
        });
        frameClock->start();
    }
    QCoreApplication::exec();
    feeding = false;
    feeder.join();
    const double elapsed = ms(Clock::now() - start) / 1000;
    const double cpuAll = threadCpuMs() - cpuStart;

    std::printf("receive poll, full quotes through the socket library, %d window(s), %d s, %s\n",
                windowCount, seconds, warm ? "tick lists full" : "from cold");
    std::printf("  offered          %10.0f quotes/s (each window's queue gets every one)\n",
                static_cast<double>(sent.load()) / elapsed);
    bool keptUp = true;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Window& w = windows[i];
        const bool up = w.worstSecondHalf <= w.worstFirstHalf + perTick;
        keptUp = keptUp && up;
        std::printf(
            "  window %zu: handled %8.0f quotes/s, worst backlog per half %lld / %lld, at end %lld "
            "(one tick: %d), %s\n",
            i, static_cast<double>(w.routed) / elapsed, w.worstFirstHalf, w.worstSecondHalf,
            sent.load() - w.routed, perTick, up ? "keeps up" : "FALLS BEHIND");
    }
    const Spread cpu = spreadOf(frameCpu);
    const Spread wall = spreadOf(frameWall);
    const auto over =
        std::count_if(frameCpu.begin(), frameCpu.end(), [](double v) { return v > kFrameMs; });
    std::printf(
        "  frames of the main window: %zu, UI thread CPU in a frame mean / p99 / worst "
        "%.2f / %.2f / %.2f ms, %td over %.0f ms\n",
        frameCpu.size(), cpu.mean, cpu.p99, cpu.worst, over, kFrameMs);
    std::printf(
        "  frame wall time (holds the time other processes took the core) mean / p99 / "
        "worst %.2f / %.2f / %.2f ms\n",
        wall.mean, wall.p99, wall.worst);
    long long handledAll = 0;
    for (const Window& w : windows)
        handledAll += w.routed;
    std::printf("  UI thread CPU: %.2f us per quote handled (%.1f%% of the run)\n",
                handledAll ? 1000 * cpuAll / static_cast<double>(handledAll) : 0.0,
                100 * cpuAll / (elapsed * 1000));
    const bool onTime = cpu.worst <= kFrameMs;
    std::printf("  %s, %s\n", keptUp ? "every queue bounded" : "A QUEUE GROWS",
                onTime ? "frames on time" : "FRAMES LATE");

    {
        engine::Engine::Scope scope(*windows.front().engine);
        SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
    }
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete it->engine;
    return keptUp && onTime ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    const int rate = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int windows = argc > 3 ? std::atoi(argv[3]) : 4;
    // "cold" as a fourth argument starts with empty tick lists.
    const bool warm = !(argc > 4 && std::string(argv[4]) == "cold");
    quillon::engine::Application app(argc, argv);
    app.setStandIns(&quillon::engine::registerStandIns);
    return run(rate > 0 ? rate : 20000, seconds > 0 ? seconds : 5,
               windows > 0 && windows <= 9 ? windows : 4, warm);
}
