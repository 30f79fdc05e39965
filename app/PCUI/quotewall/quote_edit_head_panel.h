#pragma once

#include <QWidget>
#include <vector>

#include "app/DataBase/quotes/global_market_data.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QVBoxLayout;

namespace quillon {

// The column editor of a quote-wall category: which columns the table shows and in which
// order. Every change is stored at once; going away tells the table to reload its columns.
class QuoteEditHeadPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit QuoteEditHeadPanel(const StockTypeItem& category, QWidget* parent = nullptr);
    ~QuoteEditHeadPanel() override;

    void save();
    void toggle(int index);
    void selectAll(bool visible);
    // Moves the dragged column to the target's place; always accepted.
    bool onDrag(int dragged, int target);
    void onDragFinish();
    const std::vector<ListHeadItem>& columns() const { return vtTitle; }
    bool allSelected() const { return selectAll_; }
    void rebuild() override;
    // The row under a point of the panel, −1 when none.
    int rowAt(QPointF at) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRectF bodyRect() const;
    QRectF rowRect(int index) const;
    QRectF selectAllRect() const;
    QRectF handleRect(int index) const;

    const StockTypeItem& category_;
    std::vector<ListHeadItem> vtTitle;
    bool selectAll_ = true;
    int dragging_ = -1;
    bool moved_ = false;
    QWidget* body_ = nullptr;
};

}  // namespace quillon
