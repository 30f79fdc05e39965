#pragma once

#include <QDateTime>
#include <cstdint>

namespace quillon {

class TimeMachineUtil {
  public:
    // Milliseconds since the epoch of local midnight of the day that lies `days` from now
    // (negative values go back).
    static std::int64_t getTimestampLatest(int days);
    static std::int64_t getTimestampLatest(int days, const QDateTime& now);
};

}  // namespace quillon
