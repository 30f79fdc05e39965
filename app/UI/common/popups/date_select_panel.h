#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;

namespace quillon {

class LabelButton;
class HoverLightIcon;

// A one-month calendar to pick a day from: year and month steppers, the weekday names, six weeks
// of days and a "Back Today" link. "Today" is the server's today in the display time zone, not
// the computer's. Shown floating (hiding itself after a pick) or placed inline in a larger
// panel, where it stays open. No day is refused.
class DateSelectPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 296;
    static constexpr double kHeight = 305;
    static constexpr int kDays = 42;

    // How a day cell is drawn; the selection wins over today.
    enum class DayLook { selected, today, shownMonth, neighbourMonth };

    // The picked day reaches `onSelect` as its midnight in the display time zone.
    DateSelectPanel(std::optional<QDateTime> initial, std::function<void(QDateTime)> onSelect,
                    bool hideOnSelect, QWidget* parent = nullptr);

    // The 42 days shown for a month: from the Sunday on or before its first day.
    static std::array<QDate, kDays> daysOfMonth(int year, int month);
    // Now by the server clock plus the display time-zone offset.
    static QDateTime currentTime();

    const QDateTime& curDateTime() const { return _curDateTime; }
    const QDateTime& curSelDateTime() const { return _curSelDateTime; }
    int shownYear() const { return _shownYear; }
    int shownMonth() const { return _shownMonth; }
    QString title() const;
    const std::array<QDate, kDays>& days() const { return _days; }
    DayLook lookOf(int index) const;
    QRectF dayRect(int index) const;

    void previousYear();
    void nextYear();
    void previousMonth();
    void nextMonth();
    void backToday();
    void pickDay(int index);

    HoverLightIcon* stepper(int which) const { return _steppers[which]; }
    LabelButton* backTodayLink() const { return _backToday; }

    void rebuild() override;
    void languageCall() override;

  private:
    class Days;
    void _show(int year, int month);
    std::function<void(QDateTime)> _onSelect;
    bool _hideOnSelect;
    QDateTime _curDateTime;
    QDateTime _curSelDateTime;
    int _shownYear = 0;
    int _shownMonth = 0;
    std::array<QDate, kDays> _days;
    QLabel* _title = nullptr;
    Days* _grid = nullptr;
    std::array<HoverLightIcon*, 4> _steppers{};
    LabelButton* _backToday = nullptr;
    QWidget* _linkBox = nullptr;
};

}  // namespace quillon
