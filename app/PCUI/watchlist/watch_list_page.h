#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/singleton.h"

class QScrollArea;
class QVBoxLayout;

namespace quillon {

namespace engine {
class Timer;
}
class ClickText;
class QuoteItem;
class StockInfo;

// The header kinds of the watch-list pages.
enum class SelStockType { Favorite, Position, History };

// A column sort: off, then descending, then ascending, then off again.
struct SortState {
    bool bUp = false;
    bool bDown = false;
    void setNextState();
    void reset() { bUp = bDown = false; }
};

// The window's two column sorts, shared by every header and page of the window.
struct Page1MenuState : engine::Singleton<Page1MenuState> {
    SortState m_tSortPriceState;
    SortState m_tSortPercentState;
};

// The column header above a watch-list page; group and position pages carry sort buttons.
class Page1Menu : public QWidget {
  public:
    static constexpr double kHeight = 30;
    // The least space between the price and the change-percent labels.
    static constexpr int kGap = 8;
    explicit Page1Menu(SelStockType type, QWidget* parent = nullptr);

    SelStockType type() const { return type_; }
    void onPressPrice();
    void onPressPercent();
    // Where the two sort buttons lie.
    QRect priceButton() const;
    QRect percentButton() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    SelStockType type_;
};

// The scrolling rows of one watch-list group or of a given list of instruments. The rows of a
// group can be reordered by dragging (press and hold), and the new order is stored. Only the
// rows in view (and a few around them) exist as `QuoteItem`s; the page keeps every instrument
// of the list subscribed, so a row scrolled into view shows a current quote at once.
class Page1Page : public BasePopupPanel, public BasePageState, public BaseShortSubscribe {
  public:
    static constexpr int kDragDelayMs = 150;
    // Rows kept built beyond each edge of the view, so a small scroll builds none.
    static constexpr int kSpareRows = 2;

    // A group page.
    explicit Page1Page(std::string strGroup, QWidget* parent = nullptr);
    // A page of exactly these instruments, never sorted.
    Page1Page(std::vector<StockInfo*> vtRelateStock, QWidget* parent = nullptr);
    // A page of the instruments held in a channel: 0 futures, 1 simulated.
    struct Positions {
        int iPositionType = 0;
    };
    Page1Page(Positions positions, QWidget* parent = nullptr);
    ~Page1Page() override;

    bool isFavorite() const { return group_.has_value(); }
    bool isPosition() const { return positionType_.has_value(); }
    bool isRelate() const { return !group_ && !positionType_; }
    const std::string& group() const;
    const std::vector<StockInfo*>& stocks() const { return vtStock_; }

    void initData();
    // Once the current redraw is done: initData, then redraw.
    void onUpdataData();
    bool onDrag(const StockInfo* dragged, const StockInfo* over);
    void onDragFinish();
    int _indexOfKey(const StockInfo* key) const;
    // The row of an instrument; null when it is not in view.
    QuoteItem* row(const StockInfo* stock) const;
    // The rows that exist now.
    std::size_t builtRows() const { return rowOf_.size(); }
    void getShortQuote(CodeSet& codes) override;
    QWidget* emptyPrompt() const { return empty_; }
    QScrollArea* scrollArea() const { return scroll_; }
    void rebuild() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setUp();
    void buildRows();
    // Builds the rows that came into view, drops those that left and places each at its index.
    void placeRows();
    QuoteItem* makeRow(StockInfo& stock);
    int rowHeight() const;
    void markSelected();
    void endDrag();

    std::optional<std::string> group_;
    std::optional<int> positionType_;
    std::vector<StockInfo*> vtRelateStock_;
    std::vector<StockInfo*> vtStock_;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    bool placing_ = false;
    QPointer<QWidget> empty_;
    std::unordered_map<const StockInfo*, QPointer<QuoteItem>> rowOf_;
    bool pending_ = false;
    QPointer<engine::Timer> holdTimer_;
    QPointer<QuoteItem> pressed_;
    bool dragging_ = false;
    bool dragged_ = false;
};

}  // namespace quillon
