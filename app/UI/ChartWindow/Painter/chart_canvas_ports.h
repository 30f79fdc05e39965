#pragma once

#include <QPointF>
#include <cstdint>
#include <span>

namespace quillon {

class STWarn;
struct CalendarPos;

// What the crosshair layer does with the user's alerts beyond the window's alert list: the
// gateway requests, the alert form and the visitor's login. The window's composition root
// installs it.
class ChartAlertActions {
  public:
    static constexpr const char* kPortName = "ChartAlertActions";
    virtual ~ChartAlertActions() = default;

    // Adds or changes the alert on the gateway; the list changes when the gateway answers.
    virtual void requestWarnOperate(const STWarn& warn) = 0;
    virtual void requestDeleteWarn(std::int64_t warnId) = 0;
    // Opens the alert form on the alert.
    virtual void openWarnForm(std::int64_t warnId) = 0;
    // For a visitor: shows the login and answers true; false for a signed-in user.
    virtual bool SetVisitorLogin() = 0;
};

// The economic calendar's panel that a tap on the chart's calendar marks opens; the marks
// themselves are the chart registry's. The calendar subsystem installs it.
class ChartCalendarBook {
  public:
    static constexpr const char* kPortName = "ChartCalendarBook";
    virtual ~ChartCalendarBook() = default;

    virtual double panelWidth() const = 0;
    // Opens the calendar panel with the marks at the window position.
    virtual void showCalendarPanel(std::span<const CalendarPos> marks, QPointF at) = 0;
};

}  // namespace quillon
