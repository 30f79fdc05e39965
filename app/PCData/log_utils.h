#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The application log of this run: "log/log_<yyyyMMdd_HHmmss>.txt" below the writable
// directory, flushed every 5 s. Lines logged before Init wait and reach the file first.
class LogUtils {
  public:
    static void Init();
    static void e(std::string_view message);
    static void i(std::string_view message);
    static void exportLog(const std::string& destination);
    // Writes what is waiting now (at exit, after an uncaught error).
    static void flush();
};

}  // namespace quillon
