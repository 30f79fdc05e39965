#pragma once

#include <memory>
#include <string_view>

namespace tickwire {

enum class LogLevel : int { Debug = 1, Info = 2, Warning = 3, Error = 4 };

// Receives the library's log lines. Installed by a host; the exports never install one, so without
// a host no line is even formatted.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

// Process-wide, like the library itself: one sink and one minimum level for every socket.
void setLogSink(std::shared_ptr<LogSink> sink, int minimumLevel = 0);

// printf-style; the formatted line is cut to 40959 characters.
void logLine(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tickwire
