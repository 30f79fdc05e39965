#pragma once

#include <QDateTime>
#include <functional>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class TwoCalendarView;

// The date-range pop-up of the history tables: two months to pick a range in, or a quick range
// ending now. The caller gets (start, end), start not after end, once; then the pop-up closes.
class SelCalendarPanel : public BasePopupPanel, public BasePageState {
  public:
    using OnSelected = std::function<void(const QDateTime& start, const QDateTime& end)>;

    explicit SelCalendarPanel(OnSelected onSelected, QWidget* parent = nullptr);
    // Opens above and to the right of the caller's calendar button.
    static SelCalendarPanel* open(QWidget* button, OnSelected onSelected);

    void quickRange(int index);
    void confirm(QDateTime start, QDateTime end);
    TwoCalendarView* rangeView() const { return view_; }

  private:
    OnSelected onSelected_;
    TwoCalendarView* view_ = nullptr;
    bool done_ = false;
};

}  // namespace quillon
