#pragma once

#include <QWidget>
#include <array>
#include <span>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class ChartWindow;
class KLineParse;
class StockInfo;

// One cell of a layout: column, row and spans in the layout's grid.
struct LayoutCell {
    int col = 0;
    int row = 0;
    int colSpan = 1;
    int rowSpan = 1;
};

struct LayoutShape {
    int columns = 1;
    int rows = 1;
    std::vector<LayoutCell> cells;
};

// The chart area of the home page until the chart grid takes it: the window's layout cut into
// cells, each showing its chart's body (ChartCellSlot).
class ChartAreaSlot : public BasePopupPanel, public BasePageState {
  public:
    explicit ChartAreaSlot(QWidget* parent = nullptr);

    // The shape of a layout type (0 to 23); an unknown type is the single chart.
    static const LayoutShape& layoutShape(int type);
    // Gives the charts the instruments of the saved chart list once the catalogue holds them,
    // and selects one; nothing is saved back.
    static void loadCharts();
    // Opens an instrument in the selected chart, or in a free chart when none is selected.
    static void openInSelected(StockInfo* stock);

    int layoutType() const { return layoutType_; }
    const std::vector<QWidget*>& cells() const { return cells_; }
    // The body of a cell's chart; null for a cell that does not exist.
    ChartWindow* chartWindowAt(std::size_t cell) const;
    void rebuild() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeCells();
    void updateCells();

    int layoutType_ = 0;
    std::vector<QWidget*> cells_;
};

}  // namespace quillon
