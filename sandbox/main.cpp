#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

#include "sandbox/gateway.h"
#include "sandbox/services/calendar/economic_calendar_service.h"
#include "sandbox/services/full_sandbox.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/notice/notice_service.h"
#include "sandbox/services/video/video_service.h"

namespace {

using namespace quillon::sandbox;

struct Options {
    std::uint16_t gatewayPort = 0;
    std::uint16_t httpPort = 0;
    std::string overridePath = "sandbox-override.json";
    int failDownloads = 0;
    int failDownloadsAfter = 0;
    int noticeSeconds = 0;
    std::string videoFile;
    std::size_t historyBars = 0;
    std::size_t historyFileBars = 0;
    bool transfersAnyHour = false;
    bool marketsAnyHour = false;
};

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--gateway-port N] [--http-port N] [--override FILE]\n"
                 "          [--fail-downloads N [--fail-downloads-after K]] [--video-file FILE]\n"
                 "          [--live-notices SECONDS]\n"
                 "          [--history-bars N] [--history-file-bars N] [--transfers-any-hour]\n"
                 "          [--markets-any-hour]\n"
                 "  Starts the quote and user gateway and the HTTP services on 127.0.0.1 (port 0\n"
                 "  picks a free one) and writes the configuration override that points the\n"
                 "  terminal at them (QUILLON_CONFIG_OVERRIDE=FILE). SIGUSR1 takes every\n"
                 "  service away and SIGUSR2 brings it back on the same ports, with the accounts,\n"
                 "  watch lists and drawings it held. --fail-downloads answers N watch-list\n"
                 "  downloads with HTTP 500 (-1: all), after K that succeed. Every video plays\n"
                 "  FILE. With --live-notices a new notice reaches every user every SECONDS.\n"
                 "  --history-bars sets how deep each period's history goes (2000),\n"
                 "  --history-file-bars how many bars a history file holds (500). Bank\n"
                 "  transfers keep the broker's hours unless --transfers-any-hour; domestic\n"
                 "  futures and mainland stocks trade in their sessions unless\n"
                 "  --markets-any-hour.\n"
                 "  POST /sandbox/replies/hold with an account holds that account's HTTP\n"
                 "  answers, POST /sandbox/replies/release lets them go, and\n"
                 "  GET /sandbox/replies counts those waiting.\n",
                 program);
    return 2;
}

bool parsePort(std::string_view text, std::uint16_t& port) {
    char* end = nullptr;
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), &end, 10);
    if (copy.empty() || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--gateway-port" && hasValue) {
            if (!parsePort(argv[++i], options.gatewayPort)) return false;
        } else if (arg == "--http-port" && hasValue) {
            if (!parsePort(argv[++i], options.httpPort)) return false;
        } else if (arg == "--override" && hasValue) {
            options.overridePath = argv[++i];
        } else if (arg == "--video-file" && hasValue) {
            options.videoFile = argv[++i];
        } else if (arg == "--fail-downloads" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < -1 || value > 1000000) return false;
            options.failDownloads = static_cast<int>(value);
        } else if (arg == "--fail-downloads-after" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 1000000) return false;
            options.failDownloadsAfter = static_cast<int>(value);
        } else if ((arg == "--history-bars" || arg == "--history-file-bars") && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 1 || value > 2000000) return false;
            (arg == "--history-bars" ? options.historyBars : options.historyFileBars) =
                static_cast<std::size_t>(value);
        } else if (arg == "--transfers-any-hour") {
            options.transfersAnyHour = true;
        } else if (arg == "--markets-any-hour") {
            options.marketsAnyHour = true;
        } else if (arg == "--live-notices" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 1 || value > 86400) return false;
            options.noticeSeconds = static_cast<int>(value);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return usage(argv[0]);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        FullSandbox sandbox({.gatewayPort = options.gatewayPort,
                             .httpPort = options.httpPort,
                             .failDownloads = options.failDownloads,
                             .failDownloadsAfter = options.failDownloadsAfter,
                             .noticeIntervalSeconds = options.noticeSeconds,
                             .historyBars = options.historyBars,
                             .historyFileBars = options.historyFileBars,
                             .transfersAnyHour = options.transfersAnyHour,
                             .marketsAnyHour = options.marketsAnyHour});
        if (!sandbox.start()) {
            std::fprintf(stderr, "quillon-sandbox: cannot serve HTTP on port %u\n",
                         options.httpPort);
            return 1;
        }
        // A terminal run against the sandbox has notices to read.
        sandbox.notices().addDemoNotices(std::time(nullptr));
        sandbox.videos().setMediaFile(options.videoFile);
        const nlohmann::ordered_json keys = sandbox.configOverride();
        // Written aside and renamed, so a reader never sees half a file.
        const std::string partial = options.overridePath + ".part";
        std::ofstream(partial) << keys.dump(2) << '\n';

        std::printf("quillon-sandbox: gateway on 127.0.0.1:%u, HTTP on %s\n",
                    sandbox.gateway().port(), sandbox.http().services().baseUrl().c_str());
        // The feed's token stays in the file.
        nlohmann::ordered_json shown = keys;
        shown["TcPointToken"] = "***";
        std::printf("quillon-sandbox: configuration override in %s:\n%s\n",
                    options.overridePath.c_str(), shown.dump(2).c_str());
        // Roads check a reminder against the release's own epoch moment.
        const nlohmann::json soon = sandbox.economicCalendar().soonRelease();
        std::printf("quillon-sandbox: calendar release %lld falls at %lld\n",
                    static_cast<long long>(soon["data_id"].get<std::int64_t>()),
                    static_cast<long long>(soon["pub_time_unix"].get<std::int64_t>()));
        std::fflush(stdout);
        // The file comes last: who sees it finds the ports in the log already.
        if (std::rename(partial.c_str(), options.overridePath.c_str()) != 0) {
            std::fprintf(stderr, "quillon-sandbox: cannot write %s\n",
                         options.overridePath.c_str());
            return 1;
        }
        for (;;) {
            int received = 0;
            sigwait(&signals, &received);
            if (received != SIGUSR1 && received != SIGUSR2) break;
            sandbox.setReachable(received == SIGUSR2);
            std::printf("quillon-sandbox: %s\n",
                        received == SIGUSR2 ? "reachable again" : "unreachable");
            std::fflush(stdout);
        }
        sandbox.stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillon-sandbox: %s\n", error.what());
        return 1;
    }
    return 0;
}
