/*
 * Formats log lines and hands them to the one sink installed for the process. The mutex guards
 * only the choice of sink and level. Formatting and write() run outside it, so write() may be
 * called from several threads at once and may still be running on a sink that was just replaced.
 */
#include "tickwire/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace tickwire {
namespace {

constexpr std::size_t kMaxLineLength = 40959;

struct LogState {
    std::mutex mutex;
    std::shared_ptr<LogSink> sink;
    int minimumLevel = 0;
};

// Never destroyed: I/O threads may still log while the process exits.
LogState& logState() {
    static auto* state = new LogState;
    return *state;
}

}  // namespace

void setLogSink(std::shared_ptr<LogSink> sink, int minimumLevel) {
    auto& state = logState();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
    state.minimumLevel = minimumLevel;
}

void logLine(LogLevel level, const char* format, ...) {
    std::shared_ptr<LogSink> sink;
    {
        auto& state = logState();
        std::lock_guard lock(state.mutex);
        if (!state.sink || static_cast<int>(level) < state.minimumLevel) return;
        sink = state.sink;
    }
    char line[kMaxLineLength + 1];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (written < 0) return;
    // vsnprintf returns the length before cutting, so it can exceed what the array holds.
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(written), kMaxLineLength);
    sink->write(level, std::string_view(line, length));
}

}  // namespace tickwire
