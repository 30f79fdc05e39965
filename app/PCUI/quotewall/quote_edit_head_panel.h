#pragma once

#include <QWidget>
#include <string>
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
    // Base units.
    static constexpr double kWidth = 256;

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
    // The row under a point of the panel, −1 when none (also for a row scrolled out of view).
    int rowAt(QPointF at) const;
    // Keeps the panel no taller than a window of `windowHeight` pixels; the columns that do not
    // fit scroll. Answers the panel's height in base units.
    double fitInto(int windowHeight);
    double scrollOffset() const { return scroll_; }
    double maxScroll() const;
    // Scrolls the list by base units, within its ends.
    void scrollBy(double delta);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QRectF bodyRect() const;
    // Where the rows show, between the select-all line and the bottom padding.
    QRectF listRect() const;
    QRectF rowRect(int index) const;
    QRectF selectAllRect() const;
    QRectF handleRect(int index) const;

    // The category's stored key and default columns, taken when opened: the category list may
    // be rebuilt while the editor stays open.
    const std::string saveKey_;
    const std::vector<ListHeadItem> defaults_;
    std::vector<ListHeadItem> vtTitle;
    bool selectAll_ = true;
    int dragging_ = -1;
    bool moved_ = false;
    QWidget* body_ = nullptr;
    // Base units.
    double height_ = 0;
    double scroll_ = 0;
};

}  // namespace quillon
