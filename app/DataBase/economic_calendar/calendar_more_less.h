#pragma once

#include <QString>
#include <optional>

namespace quillon {

// The bullish and bearish tag of a data release, worded for the chosen instrument classes;
// shared by the news cell and the calendar's release cell.
struct CalendarMoreLess {
    // "未公布", "利多", "利空" or "影响较小".
    static QString getMoreLess(double actual, const std::optional<QString>& consensus,
                               const std::optional<QString>& previous, int affect);
    // The chosen classes, each after a blank; " 金银" when none is chosen.
    static QString getLastMoreLess();
};

}  // namespace quillon
