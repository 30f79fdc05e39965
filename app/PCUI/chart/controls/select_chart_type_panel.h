#pragma once

#include <QString>
#include <array>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;

namespace quillon {

class KLineParse;

// The chart toolbar's pop-up of the five ways of drawing the bars: hovering a type explains it,
// a tap sets it on the chart (on every chart of the window with global apply).
class SelectChartTypePanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 428;
    static constexpr double kHeight = 233;
    static constexpr int kTypeCount = 5;

    explicit SelectChartTypePanel(KLineParse& chart, QWidget* parent = nullptr);
    ~SelectChartTypePanel() override;

    // The description shown, by type index.
    int shownDescription() const { return shown_; }
    QString descriptionText() const;
    QWidget* row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    QWidget* globalApply() const { return globalApply_; }

    void onHover(int index);
    void onPick(int index);
    void switchGlobalApply();

  private:
    class Row;
    class ApplySwitch;

    KLineParse& chart_;
    std::array<QString, kTypeCount> labels_;
    std::array<QString, kTypeCount> descriptions_;
    std::array<QWidget*, kTypeCount> rows_{};
    int shown_ = 0;
    QLabel* description_ = nullptr;
    QWidget* globalApply_ = nullptr;
};

}  // namespace quillon
