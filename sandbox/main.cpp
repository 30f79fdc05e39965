#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sandbox/gateway.h"

// For now one gateway on the port given on the command line, until interrupted.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <port>\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long port = std::strtol(argv[1], &end, 10);
    if (!end || *end != '\0' || port <= 0 || port > 65535) {
        std::fprintf(stderr, "quillon-sandbox: bad port '%s'\n", argv[1]);
        return 2;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        quillon::sandbox::GatewaySettings settings;
        settings.port = static_cast<std::uint16_t>(port);
        settings.heartbeatInterval = std::chrono::seconds(10);
        quillon::sandbox::Gateway gateway(settings);
        std::printf("quillon-sandbox: gateway on 127.0.0.1:%u\n", gateway.port());
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillon-sandbox: %s\n", error.what());
        return 1;
    }
    return 0;
}
