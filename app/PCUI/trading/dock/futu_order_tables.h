#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/PCUI/trading/dock/futures_account_panels.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "engine/async/stream.h"

class QPushButton;

namespace quillon {

class StockInfo;

// How a column of a book table shows its display text: as it stands, as a localisation key,
// or as the buy/sell word in the side's colour.
enum class BookCell { text, key, side };

struct BookColumn {
    const char* titleKey;
    double width;
    // Index into the book row's texts.
    int text;
    BookCell cell = BookCell::text;
};

// A book table's title keys, and its base widths (the options tab widens the first two).
std::vector<std::string> bookTitleKeys(const std::vector<BookColumn>& columns);
std::vector<double> bookWidths(const std::vector<BookColumn>& columns);

// The rows of one book list, re-read whole on each reload; the row texts stay the book's.
template <class Row>
class BookTableModel final : public TradingTableModel {
  public:
    using Fetch = std::function<const BookList<Row>&()>;
    BookTableModel(std::vector<BookColumn> columns, Fetch fetch, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void resetListData();
    const BookList<Row>& rows() const { return rowList; }
    // The selected-row test of the table's rows; none for tables that select no row.
    std::function<bool(const std::string& key)> isSelected;

  private:
    std::vector<BookColumn> columns_;
    Fetch fetch_;
    BookList<Row> rowList;
};

// The tables of the futures dock that list a book: today's orders (tag 1), trades (tag 3) and
// parked orders (tag 4). Each re-reads its book on its own "updateFOrder" tag; a tap selects the
// row's contract (the orders table the order itself), the row menu opens the quote, refreshes
// and cancels or removes.
template <class Row>
class FutuBookPanel : public NScrollControl {
  public:
    struct Kind {
        const char* objectName;
        int listTag;
        std::vector<BookColumn> columns;
        typename BookTableModel<Row>::Fetch fetch;
    };
    FutuBookPanel(Kind kind, QWidget* parent);

    BookTableModel<Row>* model() const { return model_; }
    // The contract of a row, or null for one the catalogue does not know.
    StockInfo* contractOf(int row) const;
    const Row* rowAt(int row) const;
    // The book's key of the row: the order, trade or parked order id.
    std::string rowKey(int row) const override;
    virtual void refresh() = 0;
    void selectListSelect(int row) { onRowTap(row); }

  protected:
    void onSecondaryMenuTap() override { refresh(); }
    void syncRows() override { reload_.flush(); }
    // The selected row is dropped, the contract stays selected.
    static void keepContractOnly();
    virtual void changed() {}

    BookTableModel<Row>* model_;
    // A burst of returns rebuilds and sorts the list once, not once a return.
    CoalescedRefresh reload_;
    std::vector<engine::Subscription> observers_;
};

class FutuCommissionPanel final : public FutuBookPanel<FCommissionData> {
  public:
    static std::vector<BookColumn> columns();
    explicit FutuCommissionPanel(QWidget* parent = nullptr);
    void refresh() override;
    QPushButton* withdrawButton() const { return withdraw_; }

  protected:
    void onRowTap(int row) override;
    std::vector<MenuEntry> rowMenu(int row) override;
    void onMenuTap(int row, int index) override;
    void changed() override;
    std::string selectedKey() const override;
    void selectionGone() override;

  private:
    void singleBottom();
    // The selected order, found again in the book when the button is pressed.
    void withdrawSelected();
    QPushButton* withdraw_ = nullptr;
};

class FutuTradePanel final : public FutuBookPanel<FTradeData> {
  public:
    static std::vector<BookColumn> columns();
    explicit FutuTradePanel(QWidget* parent = nullptr);
    void refresh() override;

  protected:
    void onRowTap(int row) override;
    std::vector<MenuEntry> rowMenu(int row) override;
    void onMenuTap(int row, int index) override;
};

class FutuPrepartionPanel final : public FutuBookPanel<FPrepartionData> {
  public:
    static std::vector<BookColumn> columns();
    explicit FutuPrepartionPanel(QWidget* parent = nullptr);
    void refresh() override;

  protected:
    void onRowTap(int row) override;
    std::vector<MenuEntry> rowMenu(int row) override;
    void onMenuTap(int row, int index) override;
};

}  // namespace quillon
