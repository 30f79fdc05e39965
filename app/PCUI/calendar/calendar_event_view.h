#pragma once

#include <memory>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/PCUI/calendar/calendar_day_page.h"

namespace quillon {

// One event: its own time line, the text with the flag, the stars and, for a timed event at
// least a minute ahead, the reminder bell.
class CalendarEventCell : public QWidget {
  public:
    CalendarEventCell(std::shared_ptr<CalendarEventModel> model, QString strDate,
                      std::function<void(int)> clockCallback, QWidget* parent = nullptr);

    bool bellShown() const { return bellShown_; }
    void openAlarm(const QPoint& global, const QPoint& local);
    // Where the pop-up opens for a press at window x: by the side-panel column it falls in.
    static double popupLeft(double x);

  private:
    std::shared_ptr<CalendarEventModel> model_;
    QString strDate_;
    std::function<void(int)> clockCallback_;
    bool bellShown_ = false;
};

// The "Event" page: the day's events as the service lists them.
class CalendarEventView : public CalendarDayPage {
  public:
    CalendarEventView(std::shared_ptr<CalendarHomeState> home, QWidget* parent = nullptr);

  protected:
    bool held(const QString& key) const override;
    void send(const QString& key) override;
    QWidget* buildRows(const QString& key) override;
};

}  // namespace quillon
