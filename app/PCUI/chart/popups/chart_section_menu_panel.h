#pragma once

#include <QPointF>
#include <QString>
#include <functional>
#include <vector>

#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class KLineParse;

// One row of the range menu.
struct ChartMenuItem2Data {
    QString strLabel;
    char32_t iIcon = 0;
    std::vector<Menu> vtMenu;
    std::function<void(int)> onSelect;
};

// The two-row menu over a chart's right-button range: interval statistics and interval
// amplification. At most one is open per window; however it closes, its removal runs `call`
// (which clears the selection) unless a row cleared it first.
class ChartSectionMenuPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kRowWidth = 160;
    static constexpr double kRowHeight = 36;

    static void pop(QWidget* context, KLineParse& chart, QPointF point,
                    std::function<void()> onRemoved);
    static void hideP();
    // The menu open in this window, if any.
    static ChartSectionMenuPanel* inst();

    ChartSectionMenuPanel(KLineParse& chart, QPointF point, std::function<void()> onRemoved,
                          QWidget* context);
    ~ChartSectionMenuPanel() override;

    const std::vector<ChartMenuItem2Data>& vtData() const { return vtData_; }
    QWidget* rowWidget(int i) const;
    void onTapRow(int row);
    void onStatistics();
    void onAmplification();

  private:
    class Row;
    void runCall();

    KLineParse& chart_;
    QPointF point_;
    std::function<void()> call_;
    QWidget* context_;
    std::vector<ChartMenuItem2Data> vtData_;
    std::vector<QWidget*> rows_;
};

}  // namespace quillon
