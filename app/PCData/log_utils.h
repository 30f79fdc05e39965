#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

class QDateTime;

namespace quillon {

// The application log of this run: "log/log_<yyyyMMdd_HHmmss>.txt" below the writable
// directory, flushed every 5 s. Lines logged before Init wait and reach the file first. Each
// line is also posted as the notification "showLog". Every window keeps its own log.
class LogUtils {
  public:
    static void Init();
    static void e(std::string_view message);
    static void i(std::string_view message);
    // Numbers and flags are logged by their text form (defined, for each arithmetic type, in the
    // .cpp, so that including this header costs no formatting library).
    template <class T>
    requires std::is_arithmetic_v<T>
    static void e(T message);
    template <class T>
    requires std::is_arithmetic_v<T>
    static void i(T message);
    // Formats "<yyyy-MM-dd HH:mm:ss> [<level>] <message>\n", keeps it for the next flush and
    // posts it as "showLog".
    static void _collectLog(std::string_view level, std::string_view message);
    // Copies what has reached the file so far; nothing before Init.
    static void exportLog(const std::string& destination);
    // Writes what is waiting now (at exit, after an uncaught error).
    static void flush();
    // Flushes every window's log (terminate, fatal errors).
    static void flushAllWindows();

    // The file of this run; empty until Init has chosen it.
    static std::string logFilePath();

    // Test hooks: the clock of the time stamps and the period of the flush timer.
    static void setClockForTesting(std::function<QDateTime()> clock);
    static void setFlushIntervalForTesting(std::chrono::milliseconds interval);
};

}  // namespace quillon
