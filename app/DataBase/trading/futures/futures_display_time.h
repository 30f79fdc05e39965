#pragma once

#include <QDateTime>
#include <string>

namespace quillon {

// A date and time of the futures gateway ("20240102" or "2024-01-02", "09:00:01"), which are
// the exchanges' China time, in the window's display time zone; invalid when unreadable.
QDateTime futuresDisplayMoment(const std::string& day, const std::string& time);

}  // namespace quillon
