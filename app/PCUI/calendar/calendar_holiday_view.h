#pragma once

#include <memory>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/PCUI/calendar/calendar_day_page.h"

namespace quillon {

// One market holiday: its date, a divider, the flag and the holiday's description.
class CalendarHolidayCell : public QWidget {
  public:
    explicit CalendarHolidayCell(const CalendarHolidayModel& model, QWidget* parent = nullptr);
};

// The "Holiday" page: the market holidays of the chosen day.
class CalendarHolidayView : public CalendarDayPage {
  public:
    CalendarHolidayView(std::shared_ptr<CalendarHomeState> home, QWidget* parent = nullptr);

  protected:
    bool held(const QString& key) const override;
    void send(const QString& key) override;
    QWidget* buildRows(const QString& key) override;
};

}  // namespace quillon
