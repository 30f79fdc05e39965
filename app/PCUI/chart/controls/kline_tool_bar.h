#pragma once

#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class ChartImageButton;
class KLineParse;

// The chart's button group at the right end of its header line: the indicator page, the
// drawing-tool and chart-type pickers, maximise or restore, and close.
class KLineToolBar : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kWidth = 124;
    static constexpr double kHeight = 36;
    static constexpr double kButton = 20;
    static constexpr double kPicture = 18;
    // The pickers open this far below their button's top-left corner.
    static constexpr double kPickerOffset = 24;

    explicit KLineToolBar(KLineParse& chart, QWidget* parent = nullptr);
    ~KLineToolBar() override;

    KLineParse& chart() const { return chart_; }
    // Buttons in order: indicators, drawing tools, chart type, maximise/restore, close.
    ChartImageButton* button(int i) const;
    static std::string chartTypeImage(int typeIndex);

    void openIndicators();
    void openDrawTools();
    void openChartTypes();
    void switchMax();
    void closeChart();
    void rebuild() override;

  private:
    QPointF pickerAnchor(QWidget* button) const;

    KLineParse& chart_;
    ChartImageButton* buttons_[5] = {};
};

}  // namespace quillon
