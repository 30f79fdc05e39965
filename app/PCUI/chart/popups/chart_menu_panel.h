#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/DataBase/kline/chart_info.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/singleton.h"

namespace quillon {

class KLineParse;

// One sub-item of a pop-up menu row.
struct Menu {
    QString strLabel;
    bool bEnable = true;
    std::optional<bool> bCheck;
};

// One row of the chart menu; a row without sub-items calls its action with 0.
struct ChartMenuItemData {
    QString strLabel;
    std::vector<Menu> vtMenu;
    std::function<void(int)> onSelect;
    std::optional<bool> bCheck;
};

// The style copied from a chart menu, shared by every chart of the window for its lifetime.
class CopiedChartStyle : public engine::Singleton<CopiedChartStyle> {
  public:
    bool bCopyChartStyle = false;
    ChartInfo chartInfo;
};

// The pop-up menu over a chart at the pointer: its secondary commands as rows, some of which
// open a list of sub-items beside the row. It covers the window and places its rows itself; a
// release outside the rows and the sub-list closes it.
class ChartMenuPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kRowWidth = 180;
    static constexpr double kRowHeight = 34;
    static constexpr int kMaxOverlays = 2;
    static constexpr std::size_t kMaxWarns = 100;

    // The rows' top-left corner for an anchor in a window, rows, UI scale and the rows' width
    // (unscaled): kept inside the window's right and bottom edges with the scaled sizes.
    static QPointF menuCorner(QPointF anchor, QSizeF window, int rows, double scale,
                              double width = kRowWidth);
    // The sub-list's top-left corner beside row `row`, for the rows' and the sub-list's widths.
    static QPointF subListCorner(QPointF anchor, QPointF menu, QSizeF window, int row, double scale,
                                 double menuWidth = kRowWidth, double subWidth = kRowWidth);

    // `context` is the chart body the menu was opened from.
    ChartMenuPanel(KLineParse& chart, QPointF anchor, QWidget* context);
    ~ChartMenuPanel() override;

    KLineParse* pKLineParse;
    QPointF ptAnchor;
    const std::vector<ChartMenuItemData>& vtData() const { return vtData_; }
    const ChartMenuItemData* openItem() const { return pOpenItem_; }
    QWidget* rowWidget(int i) const;
    QWidget* subItemWidget(int i) const;
    QWidget* column() const { return column_; }
    QWidget* subList() const { return subList_; }

    // A row hovered (or tapped on touch platforms): its sub-list opens, any other closes.
    void onShowChartMenuItem(int row);
    // A tap on a row or on sub-item `sub` of the open row.
    void onTapRow(int row);
    void onTapSubItem(int sub);

    QSize sizeHint() const override;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Row;
    class SubItem;
    void buildRows();
    void placeRows();
    void buildSubList();
    QSizeF windowSize() const;
    QPointF toLocal(QPointF windowPos) const;
    // A box of `size` at a window position, in the panel's coordinates, moved onto the layer the
    // panel floats in.
    QPoint keptInside(QPointF windowPos, QSize size) const;

    // The actions.
    void innerUseExport();
    void quickOrder();
    void flipSetting(const char* key);
    void overlay(int index);
    void alert(int index);
    void chartStyle(int index);
    void linkage(int index);
    void trackingCross();
    void autoScale();
    void customColors();
    void gotoDate();
    void forecast();
    void contractInfo();

    QWidget* context_;
    std::vector<ChartMenuItemData> vtData_;
    const ChartMenuItemData* pOpenItem_ = nullptr;
    double fLeft_ = 0;
    double fTop_ = 0;
    QWidget* column_ = nullptr;
    QWidget* subList_ = nullptr;
    std::vector<QWidget*> rows_;
    std::vector<QWidget*> subItems_;
    // The rows' width in pixels: 180 at the scale, or the longest text's room.
    int rowWidth_ = 0;
};

}  // namespace quillon
