// A window's receive poll under a quote load: a sandbox gateway pushes full futures quotes
// through the socket library at a fixed rate, and the window's handler takes them with its real
// 100 ms pass. Prints the rate offered and taken, the backlog (sent but not yet handled) at its
// worst and at the end, and the pass times. The window keeps up when the backlog of the run's
// second half is no larger (within a tick) than that of its first half.
//
// Plain main rather than Google Benchmark: the figure is a paced pipeline, not a loop body.
//   build-release/bin/receive_poll_bench [quotes per second] [seconds]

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
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "bench/futures_quote_body.h"
#include "engine/core/application.h"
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

int run(int rate, int seconds) {
    QTemporaryDir dir;
    engine::Engine& engine = engine::Application::instance()->createEngine({.key = "main"});
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    {
        engine::Engine::Scope scope(engine);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        bench::loadFuturesCatalogue(kInstruments);
        HandleMsg::GetInstance();
        SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", gateway.port(),
                                         {});
    }
    const auto pass = [&engine] {
        engine::Engine::Scope scope(engine);
        return HandleMsg::GetInstance().HandleMessage();
    };
    // Connected and keyed: the statuses have been handled.
    while (gateway.acceptedCount() == 0 || gateway.keysSent().empty())
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    pass();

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

    long long handled = 0;
    long long worstBacklog = 0;
    // The worst backlog of each half of the run: the sockets and the gateway hold a roughly
    // constant number of quotes in flight whatever the rate, so a window falls behind when its
    // backlog grows, not when it is above some count.
    long long worstFirstHalf = 0;
    long long worstSecondHalf = 0;
    double passTotal = 0;
    double passWorst = 0;
    int passes = 0;
    const auto start = Clock::now();
    auto tick = start;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        tick += std::chrono::milliseconds(HandleMsg::kPollIntervalMs);
        std::this_thread::sleep_until(tick);
        const auto begin = Clock::now();
        handled += pass();
        const double took = ms(Clock::now() - begin);
        passTotal += took;
        passWorst = std::max(passWorst, took);
        ++passes;
        // The posts of the pass run between ticks, as in the window's loop.
        QCoreApplication::processEvents();
        const long long now = sent.load() - handled;
        worstBacklog = std::max(worstBacklog, now);
        long long& half = Clock::now() - start < std::chrono::seconds(seconds) / 2
                              ? worstFirstHalf
                              : worstSecondHalf;
        half = std::max(half, now);
    }
    feeding = false;
    feeder.join();
    const double elapsed = ms(Clock::now() - start) / 1000;
    const long long backlog = sent.load() - handled;

    std::printf("receive poll, full quotes through the socket library, %d s\n", seconds);
    std::printf("  offered          %10.0f quotes/s\n", static_cast<double>(sent.load()) / elapsed);
    std::printf("  handled          %10.0f quotes/s\n", static_cast<double>(handled) / elapsed);
    std::printf("  backlog worst    %10lld quotes (one tick: %d)\n", worstBacklog, perTick);
    std::printf("  worst per half   %10lld / %lld quotes\n", worstFirstHalf, worstSecondHalf);
    std::printf("  backlog at end   %10lld quotes\n", backlog);
    std::printf("  pass mean / max  %10.2f / %.2f ms (budget %lld ms)\n", passTotal / passes,
                passWorst, static_cast<long long>(HandleMsg::kPassBudget.count()));
    const bool keptUp = worstSecondHalf <= worstFirstHalf + perTick;
    std::printf("  %s\n", keptUp ? "keeps up" : "FALLS BEHIND");

    {
        engine::Engine::Scope scope(engine);
        SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
    }
    delete &engine;
    return keptUp ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    const int rate = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    quillon::engine::Application app(argc, argv);
    app.setStandIns(&quillon::engine::registerStandIns);
    return run(rate > 0 ? rate : 20000, seconds > 0 ? seconds : 5);
}
