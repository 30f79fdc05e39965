#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/dates/calendar_carousel.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace quillon {

class UiTimer;

// What the home view shares with its pages.
struct CalendarHomeState {
    bool bShowFilter = false;
    bool bShowMonth = false;
    // The day the data page shows, "yyyy-MM-dd".
    QString strDataDate;
};

// A tab of the calendar: the date strip (a week, or a month with its header and "back to
// today") over the list of the chosen day. Choosing a day that is not held asks for it and
// waits; after the fourth second without the update notice the list offers a retry.
class CalendarDayPage : public BasePopupPanel, public BasePageState {
  public:
    // How the tabs' strips differ.
    struct Look {
        bool localisedWeekdays = true;
        double selectedRadius = 4;
        bool todayFilled = false;
    };
    static constexpr int kMaxWaitSeconds = 3;

    CalendarDayPage(std::shared_ptr<CalendarHomeState> home, Look look, QWidget* parent);
    ~CalendarDayPage() override;

    void getRequestDate(const QDateTime& day);
    // The rows' reminder choice: the page redraws its bells.
    void callBackClock(int) { rebuild(); }
    // What a row's reminder pop-up calls: the pop-up may outlive the row and the page.
    std::function<void(int)> clockCallback();
    void rebuild() override;

    HistoryProviderManager& provider() { return provider_; }
    CalendarController& controller() { return *calendarController; }
    CalendarCarousel* carousel() const { return carousel_; }
    const QString& shownDay() const { return strDate; }
    bool loading() const { return bLoading; }
    int waitSeconds() const { return iWaitSeconds; }
    CalendarShow showType() const { return mShowType; }

  protected:
    // Called once the derived page is made: the first request, the mode and the notices.
    void setUpPage();
    virtual bool held(const QString& key) const = 0;
    virtual void send(const QString& key) = 0;
    // The rows of the held list, or null when the day holds none.
    virtual QWidget* buildRows(const QString& key) = 0;
    virtual void onDayChosen(const QString&) {}
    // The data page shows its filter panel in place of the strip.
    virtual QWidget* stripReplacement() { return nullptr; }
    // The update notice: the list is built again; the wait ends once the shown day is held.
    void onUpdate();
    void setShow(bool month);
    // A list of rows over the dashed time guide.
    QWidget* guidedList(const std::vector<QWidget*>& rows);

    std::shared_ptr<CalendarHomeState> home_;
    std::shared_ptr<CalendarController> calendarController;
    CalendarShow mShowType = CalendarShow::CalendarShowWeek;
    bool bLoading = false;
    QString strDate;
    std::unique_ptr<UiTimer> waitTimer;
    int iWaitSeconds = 0;

  private:
    void buildStrip();
    void buildList();
    QWidget* dayCell(const QDateTime& day, bool previous, bool next);
    void startWait();

    Look look_;
    HistoryProviderManager provider_;
    engine::Subscription providerSub_;
    QVBoxLayout* column_ = nullptr;
    QWidget* stripArea_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* title_ = nullptr;
    QPointer<CalendarCarousel> carousel_;
    QWidget* backToday_ = nullptr;
    QWidget* replacement_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
};

}  // namespace quillon
