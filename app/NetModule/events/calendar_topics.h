#pragma once

// The economic calendar's notices and its filter panel's stream, beside the window's topic
// table: only the calendar's screens and stores include them.

#include <string>

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/topics.h"

namespace quillon {

namespace topics {
// A day's releases, events or holidays were stored or changed.
inline constexpr Topic<void> kUpateCalendarDate{"upateCalendarDate"};
inline constexpr Topic<void> kUpateCalendarEvent{"upateCalendarEvent"};
inline constexpr Topic<void> kUpateCalendarHoliday{"upateCalendarHoliday"};
// The date strips show a whole month (true) or a week.
inline constexpr Topic<bool> kShowRili{"showRili"};
// A release cell asks for the class chooser.
inline constexpr Topic<std::string> kShowCalendarSelLiDuoKon{"showCalendarSelLiDuoKon"};
// The text of a refused class choice.
inline constexpr Topic<std::string> kTipsCalendarSelLiDuoKon{"tipsCalendarSelLiDuoKon"};
}  // namespace topics

namespace events {
// The filter panel is shown in place of the data page's date strip.
inline constexpr CodedEvent<bool> kShowCalendarFilter{EventCode::showCalendarFilter};
}  // namespace events

}  // namespace quillon
