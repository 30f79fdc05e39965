#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "app/DataBase/economic_calendar/calendar_clock_manager.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The reminder pop-up of a release or event row: seven leads, from "no reminder" to an hour.
class CalendarAlarmPanel : public BasePopupPanel, public BasePageState {
  public:
    struct Item {
        CalendarClockKind kind = CalendarClockKind::Data;
        std::int64_t id = 0;
        // The item's moment in Unix seconds.
        std::int64_t time = 0;
        QString message;
        QString dayKey;
    };
    static constexpr double kButtonWidth = 108;
    static constexpr double kButtonHeight = 32;
    // Room the pop-up needs below the bell before it opens above it.
    static constexpr double kRoom = 235;
    static constexpr double kBelow = 25;

    CalendarAlarmPanel(Item item, std::function<void(int)> callback, QWidget* parent = nullptr);

    // Applies choice `index` (0 .. 6), tells the row and closes.
    void choose(int index);
    // Where the pop-up opens for a bell whose top is at `top` (window coordinates).
    static double popupTop(double top, double windowHeight);

  private:
    Item item_;
    std::function<void(int)> callback_;
};

}  // namespace quillon
