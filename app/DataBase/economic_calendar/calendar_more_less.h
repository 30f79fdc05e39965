#pragma once

#include <QString>
#include <optional>

namespace quillon {

// What a published figure means for the chosen instrument classes.
enum class CalendarTag { Unpublished, Slight, Bullish, Bearish };

// The bullish and bearish tag of a data release, worded for the chosen instrument classes;
// shared by the news cell and the calendar's release cell.
struct CalendarMoreLess {
    static CalendarTag tagOf(double actual, const std::optional<QString>& consensus,
                             const std::optional<QString>& previous, int affect);
    // "未公布", "影响较小", "利多" or "利空" in the window's language.
    static QString tagText(CalendarTag tag);
    // The chosen classes, each after a blank; " 金银" when none is chosen.
    static QString getLastMoreLess();
};

}  // namespace quillon
