#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class KLineParse;

// Where the tabs of a strip sit: whether they overlap and the distance between their left edges.
struct TabGeometry {
    bool compressed = false;
    double pitch = 0;

    // For n tabs in a window `width` wide with `reserved` (unscaled) for the rest of the bar, at
    // UI scale s. The pitch is never below 1, so a tab index can always be found from it.
    static TabGeometry of(int n, double width, double reserved, double s);
    // The tab under x within the strip, clamped to the tabs there are (-1 without tabs).
    int indexAt(double x, int n) const;
};

// One instrument tab: the flag, the name, the last price and the change, framed in orange while
// its chart is the selected one. It asks for its instrument's short quote.
class StockButton : public BasePopupPanel, public BasePageState, public BaseShortSubscribe {
  public:
    static constexpr double kWidth = 130;
    static constexpr double kHeight = 44;

    StockButton(KLineParse* chart, int index, QWidget* parent);
    ~StockButton() override;

    KLineParse* chart() const { return chart_; }
    int index() const { return index_; }
    void getShortQuote(CodeSet& codes) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QRectF closeMark() const;

    KLineParse* chart_;
    int index_;
    bool hovered_ = false;
};

// The row of open instruments with its add button: a tab per chart holding an instrument, in
// chart-list order. A tab's selection, Ctrl+1 to Ctrl+9 and typed codes all arrive here.
class StockListPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit StockListPanel(QWidget* parent = nullptr);
    ~StockListPanel() override;

    const std::vector<StockButton*>& tabs() const { return tabs_; }
    AddStockPanel* addPanel() const { return addPanel_; }
    void rebuild() override;
    // Opens the add-instrument panel under the add button, with an initial search text.
    void openAddStock(const std::string& search = {});
    void selectTab(int index, bool byTop);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    std::vector<StockButton*> tabs_;
    QWidget* addButton_ = nullptr;
    QPointer<AddStockPanel> addPanel_;
    TabGeometry geometry_;
};

// The strip under the caption bar: the layout button and the instrument tabs.
class TopPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kHeight = 60;
    explicit TopPanel(QWidget* parent = nullptr);
    // 60 × the UI scale.
    static double Height();

    StockListPanel* stockList() const { return stockList_; }
    QWidget* layoutButton() const { return layoutButton_; }
    void openLayoutChooser();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    StockListPanel* stockList_ = nullptr;
    QWidget* layoutButton_ = nullptr;
};

}  // namespace quillon
