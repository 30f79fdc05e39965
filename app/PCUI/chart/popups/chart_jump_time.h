#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QScrollArea;

namespace quillon {

class DateSelectPanel;
class KLineParse;

// Picks a date and a time of day and scrolls the chart to the bar of that moment, loading older
// history when needed. Shown as a modal dialog; Cancel and OK close it.
class ChartJumpTime : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 460;

    // Opens the dialog for the chart over the window that holds `context`.
    static void open(KLineParse& chart, QWidget* context);
    // The epoch second to jump to for a shown moment: the display zone's offset taken off.
    static std::int64_t jumpTime(const QDateTime& shown, std::int64_t timeDiffSecond);

    ChartJumpTime(KLineParse& chart, std::function<void()> close, QWidget* parent = nullptr);
    ~ChartJumpTime() override;

    const QDateTime& curSelDateTime() const { return curSelDateTime_; }
    bool isCalendar() const { return calendar_; }
    void showCalendar(bool calendar);
    void pickDay(const QDate& day);
    void pickHour(int hour);
    void pickMinute(int minute);
    void onOk();
    void onCancel();

    QWidget* dateField() const { return dateField_; }
    QWidget* timeField() const { return timeField_; }
    DateSelectPanel* calendar() const { return calendarPanel_; }
    QWidget* hourRow(int hour) const;
    QWidget* minuteRow(int minute) const;
    QWidget* okButton() const { return ok_; }
    QWidget* cancelButton() const { return cancel_; }

  private:
    class Field;
    class TimeRow;
    void buildSelector();
    void refresh();
    QScrollArea* timeList(int count, bool hours);

    KLineParse& chart_;
    std::function<void()> close_;
    QDateTime curSelDateTime_;
    bool calendar_ = true;
    QWidget* dateField_ = nullptr;
    QWidget* timeField_ = nullptr;
    QWidget* selector_ = nullptr;
    DateSelectPanel* calendarPanel_ = nullptr;
    QLabel* timeLine_ = nullptr;
    QScrollArea* hours_ = nullptr;
    QScrollArea* minutes_ = nullptr;
    std::vector<QWidget*> hourRows_;
    std::vector<QWidget*> minuteRows_;
    QWidget* ok_ = nullptr;
    QWidget* cancel_ = nullptr;
};

}  // namespace quillon
