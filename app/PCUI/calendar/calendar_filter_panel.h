#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QScrollArea;
class QVBoxLayout;

namespace quillon {

class CalendarBox;

// A chip of the filter panel: 92 × 32, orange text and border while chosen; with a flag
// address, the flag at its left.
CalendarBox* choiceChip(const QString& text, bool chosen, std::function<void()> onSelect,
                        const QString& flagUrl = {});

// The release filter: the state, "all countries" and the country chips by region, then reset
// and OK. Taps change the window's filter at once; OK closes the panel and, when something
// changed, saves it and has the list filter again.
class CalendarFilterPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit CalendarFilterPanel(QWidget* parent = nullptr);

    void chooseState(const QString& state);
    void chooseAll();
    void toggleCountry(const QString& name);
    void reset();
    void confirm();
    void rebuild() override;

  private:
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// The bullish and bearish chooser over the calendar panel: one or two classes of one list.
class CalendarLiDuoKongView : public BasePopupPanel, public BasePageState {
  public:
    explicit CalendarLiDuoKongView(QWidget* parent = nullptr);

    void toggle(bool isA, int index);
    void confirm();
    void rebuild() override;
    // The card's corner radius.
    static constexpr double kRadius = 10;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QVBoxLayout* column_ = nullptr;
};

}  // namespace quillon
