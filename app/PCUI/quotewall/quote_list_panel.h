#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/DataBase/quotes/global_market_data.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/NetModule/events/topics.h"
#include "app/PCUI/quotewall/quote_wall_logic.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

class QLabel;
class QVBoxLayout;

namespace quillon {

class HorizontalDataTable;
class TableScrollController;
class UiTimer;

// The window's wall texts laid out once: rows built again on a scroll or a new list, and cells
// of the same text, take the layout made before instead of shaping the text anew. Keyed by the
// text itself, so a changed quote finds its own layout.
class QuoteWallTexts : public engine::Singleton<QuoteWallTexts> {
  public:
    struct Laid {
        QStaticText string;
        // The prepared line's width, and the font's advance for the text.
        double width = 0;
        double advance = 0;
    };
    const Laid& get(const std::string& text, const QFont& font);

  private:
    static constexpr std::size_t kMostTexts = 20000;
    QFont font_;
    std::unordered_map<std::string, Laid> laid_;
};

// One header cell of the quote table: the title and, for a sortable column, its two arrows;
// a click cycles the column's sort, a sideways drag moves a data column onto another.
class QuoteListTitleHead : public BasePopupPanel, public BasePageState {
  public:
    QuoteListTitleHead(std::string title, int index, double width, double height, bool search,
                       QWidget* parent = nullptr);

    void updateSortState();
    void onDrag(const std::pair<int, double>& drag);
    void onDragEnd(int dragged);
    // The click of a sortable cell.
    void onTap();

    SortType sortType() const { return eSortType; }
    QuoteSortState* state() const { return sortState; }
    bool dragOver() const { return bDragOver; }
    int index() const { return iIndex; }
    // The title in the window's language; the stored title stays the column's identity.
    QString shownTitle() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::string strTitle;
    int iIndex;
    double fWidth;
    double fHeight;
    bool bSearch;
    bool bDragOver = false;
    SortType eSortType = SortType::none;
    QuoteSortState* sortState = nullptr;
    QPoint pressAt_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointer<QLabel> ghost_;
};

// The background and pointer handling shared by both pieces of a row: the selection and hover
// colours, the click that selects, the double click that opens, the hover of every piece that
// shows the same instrument.
class QuoteRowPiece : public QWidget {
  public:
    QuoteRowPiece(StockInfo* stock, int index, std::function<int()> getSelIndex, QWidget* parent);

    StockInfo* stock() const { return stockInfo; }
    int rowIndex() const { return iIndex; }
    bool selected() const { return bSelected; }
    bool hover() const { return bHover; }

  protected:
    void paintBackground(QPainter& p);
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The sorted row arrived: the piece takes its instrument.
    virtual void onGetSort(int index);

    StockInfo* stockInfo;
    int iIndex;
    std::function<int()> getSelIndex;
    bool bSelected = false;
    bool bHover = false;
    std::vector<engine::Subscription> observers_;
};

// The scrolled piece of a row: one cell per visible column after "品种". It counts as a row
// in view for the sort pager and subscribes its instrument to full quotes while it exists.
class QuotePanelItem : public QuoteRowPiece, public BaseAdvQuoteSubscribe {
  public:
    // The columns this piece can show.
    enum class Cell {
        code,
        price,
        change,
        percent,
        bid,
        ask,
        prevClose,
        open,
        high,
        low,
        volume,
        position,
        dayChange,
        settle,
        turnover,
        deposit,
        empty
    };
    static Cell cellOf(std::string_view title);

    QuotePanelItem(StockInfo* stock, double itemWidth, double height, double codeWidth,
                   const std::vector<ListHeadItem>& titles, int index,
                   std::function<int()> getSelIndex, QWidget* parent = nullptr);
    ~QuotePanelItem() override;

    void getAdvQuote(CodeSet& codes) override;
    void onAdvQuote(StockInfo* stock);
    // The text and colour of one cell, as painted.
    std::pair<std::string, QColor> cellText(Cell cell) const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Cell> cells_;
    double fItemWidth;
    double fHeight;
    double fCodeWidth;
    bool addedColumns_;
    QFont font_;
    QFontMetricsF metrics_;
    // What each cell last painted.
    struct Shown {
        Shown() { string.setTextFormat(Qt::PlainText); }
        std::string text;
        QStaticText string;
        double width = 0;
        bool made = false;
    };
    std::vector<Shown> shown_;
};

// The frozen piece of a row: the watch-list star, the flag, the name and the main-contract tag.
class QuotePanelLeftItem : public QuoteRowPiece {
  public:
    QuotePanelLeftItem(StockInfo* stock, double width, double height, int index,
                       std::function<int()> getSelIndex, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QRectF starRect() const;
    // Where the futures risk tag was last painted; empty without one.
    QRectF tipRect() const { return tipRect_; }
    // Where the main-contract tag was last painted; empty without one.
    QRectF mainRect() const { return mainRect_; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double fWidth;
    double fHeight;
    QRectF tipRect_;
    QString tipText_;
    QRectF mainRect_;
    QFont nameFont_;
    // The name as last painted, laid out once: the instrument's full name it was cut from.
    std::string shownName_;
    QStaticText name_;
    double nameWidth_ = 0;
};

// The quote wall's table: one row per instrument of the current list or search, the frozen
// first column, the data columns saved for the category, and the column sort whose rows come
// page by page from the sort service.
class QuoteListPanel : public BasePopupPanel, public BasePageState {
  public:
    // A data column's width (scaled), and the least the option tab narrows it to.
    static constexpr double kItemWidth = 105;
    static constexpr double kNarrowestItem = 84;
    explicit QuoteListPanel(topics::QuoteWallList list = std::nullopt, QWidget* parent = nullptr);
    ~QuoteListPanel() override;

    int getCount() const;
    StockInfo* getStockInfoByIndex(int index) const;
    double rowPitch() const { return fRowHeight + 1; }

    void onSort(QuoteSortState* state);
    void onSwitch();
    void onSearch(const topics::QuoteWallList& list);
    void onSetTitle(std::pair<int, int> move);
    void onShortcut(const topics::QuoteKey& key);
    // The sort timer's tick.
    void tick();
    // Builds the view now (it is otherwise built once the current event is done).
    void rebuild() override;

    int selectedIndex() const { return iSelIndex; }
    bool searching() const { return bSearch; }
    bool sortTimerActive() const;
    const std::vector<ListHeadItem>& titles() const { return vtTitle; }
    const std::vector<StockInfo*>& rows() const { return vtStockInfo; }
    HorizontalDataTable* table() const { return table_; }
    const ShownRowPager& pager() const { return pager_; }
    // The height of the visible row area.
    double getListViewHeight() const;

  private:
    // Every change that makes the view anew does so once the current event is done, so no
    // header cell or row is deleted inside its own handler.
    void redraw();
    void reloadTitles();
    void scrollTo(double offset);
    double scrollOffset() const;
    QWidget* buildTable();
    // The data columns' width of the option tab, where the mini chart takes part of the width.
    void fitOptionColumns();
    void logSortedRows();
    // A sorted row arrived: the selection follows its instrument there, or leaves the row it had.
    void followSelection(int index);

    topics::QuoteWallList given_;
    std::vector<ListHeadItem> vtTitle;
    double fItemWidth;
    double fRowHeight;
    double fCodeWidth;
    double fFirstWidth;
    std::vector<StockInfo*> vtStockInfo;
    bool bSearch = false;
    bool bSorting = false;
    std::unique_ptr<UiTimer> sortTimer;
    ShownRowPager pager_;
    int iSelIndex = -1;
    // The code key of the instrument the selection was made on: a new answer of the same sort
    // moves instruments between rows, and the selection stays with its instrument.
    std::string selectedCode_;
    double fSearchOffset = 0;
    bool bOptionSelected = false;
    bool redrawPending_ = false;
    bool logPending_ = false;
    std::unique_ptr<TableScrollController> controller_;
    QPointer<HorizontalDataTable> table_;
    QPointer<QWidget> content_;
    // The option tab's table box holder, beside the mini chart.
    QPointer<QWidget> tableSlot_;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace quillon
