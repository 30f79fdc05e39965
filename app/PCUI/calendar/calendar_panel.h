#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "app/PCUI/calendar/calendar_day_page.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QHBoxLayout;
class QStackedWidget;

namespace quillon {

class CalendarLiDuoKongView;

// The calendar's tabs (data, events, holidays) with their tools: refresh and filter on the
// data tab, the month switch and the close.
class CalendarHomeView : public BasePopupPanel, public BasePageState {
  public:
    static constexpr int kTabs = 3;

    explicit CalendarHomeView(QWidget* parent = nullptr);

    void selectTab(int index);
    int currentTab() const { return tab_; }
    CalendarDayPage* page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    const CalendarHomeState& state() const { return *state_; }

    void tapRefresh();
    void tapFilter();
    void tapMonth();
    void tapClose();
    void rebuild() override;

  private:
    std::shared_ptr<CalendarHomeState> state_;
    std::array<CalendarDayPage*, kTabs> pages_{};
    QStackedWidget* stack_ = nullptr;
    QHBoxLayout* tabRow_ = nullptr;
    int tab_ = 0;
    engine::Subscription filterSub_;
};

// The economic calendar item of the left side panel: the home view, and the class chooser
// laid over it while it is called up.
class CalendarPanel : public QWidget {
  public:
    static constexpr double kWidth = 348;

    explicit CalendarPanel(QWidget* parent = nullptr);

    CalendarHomeView* homeView() const { return home_; }
    CalendarLiDuoKongView* chooser() const { return chooser_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showChooser(bool shown);

    CalendarHomeView* home_ = nullptr;
    CalendarLiDuoKongView* chooser_ = nullptr;
    engine::Subscription chooserSub_;
};

}  // namespace quillon
