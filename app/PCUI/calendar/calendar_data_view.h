#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/PCUI/calendar/calendar_day_page.h"

namespace quillon {

class CalendarBox;

// One release: flag, stars and bell, title, previous and consensus, and the result box with
// the published value and its bullish or bearish tag. The chart's calendar marks show it too,
// without a day and a callback.
class CalendarDataCell : public QWidget {
  public:
    CalendarDataCell(std::shared_ptr<CalendarDateModel> model, std::optional<QString> strDate = {},
                     std::function<void(int)> clockCallback = {}, QWidget* parent = nullptr);

    // Whether the bell is shown now, and its text.
    bool bellShown() const;
    QString bellText() const;
    // The bell's tap (press position in global coordinates and within the bell).
    void openAlarm(const QPoint& global, const QPoint& local);
    void callBackClock(int index);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void updateBell();

    std::shared_ptr<CalendarDateModel> model_;
    std::optional<QString> strDate_;
    std::function<void(int)> clockCallback_;
    bool hover_ = false;
    CalendarBox* bell_ = nullptr;
    QString bellText_;
    bool bellSet_ = false;
    bool ahead_ = false;
};

// The "Data" page: the day's releases through the filters, or the filter panel in place of
// the strip while it is open.
class CalendarDataView : public CalendarDayPage {
  public:
    CalendarDataView(std::shared_ptr<CalendarHomeState> home, QWidget* parent = nullptr);

    static void showLiDuoKongView();

  protected:
    bool held(const QString& key) const override;
    void send(const QString& key) override;
    QWidget* buildRows(const QString& key) override;
    void onDayChosen(const QString& key) override { home_->strDataDate = key; }
    QWidget* stripReplacement() override;

  private:
    bool filterShown_ = false;
    QWidget* filter_ = nullptr;
    engine::Subscription filterSub_;
};

}  // namespace quillon
