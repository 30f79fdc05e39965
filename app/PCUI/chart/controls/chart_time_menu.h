#pragma once

#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;

namespace quillon {

class KLineParse;
class ReorderableGridView;

// The pop-up of further periods behind a chart's period strip: every period of the strip's
// list in the user's order; a tap picks one for the chart ("onSetTime"), and in sort mode the
// tiles are dragged into a new order that OK stores.
class ChartTimeMenu : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 300;
    static constexpr double kHeight = 390;
    static constexpr double fItemWidth = 84;
    static constexpr double kItemHeight = 30;
    static constexpr double kSpacing = 12;
    static constexpr int iCount = static_cast<int>(300 / fItemWidth);

    // Takes its own copy of the titles.
    ChartTimeMenu(const std::vector<std::string>& titles, KLineParse& chart,
                  QWidget* parent = nullptr);
    ~ChartTimeMenu() override;

    const std::vector<std::string>& titles() const { return titles_; }
    bool isEdit() const { return isEdit_; }
    // A tile tap in normal mode.
    void onPress(int index);
    // The title bar's buttons.
    void enterSort();
    void confirmSort();
    // A drop in sort mode.
    void move(int from, int to);

    // The tiles of normal mode, in order; empty in sort mode.
    const std::vector<QWidget*>& tiles() const { return tiles_; }
    ReorderableGridView* sortGrid() const { return sortGrid_; }
    QWidget* sortButton() const { return sortButton_; }
    QWidget* okButton() const { return okButton_; }

  private:
    class Tile;
    void buildBody();
    void buildTitle();

    std::vector<std::string> titles_;
    KLineParse& chart_;
    bool isEdit_ = false;
    QWidget* body_ = nullptr;
    QWidget* titleRow_ = nullptr;
    QWidget* sortButton_ = nullptr;
    QWidget* okButton_ = nullptr;
    ReorderableGridView* sortGrid_ = nullptr;
    std::vector<QWidget*> tiles_;
};

}  // namespace quillon
