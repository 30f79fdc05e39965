#pragma once

#include <string>
#include <vector>

#include "app/PCUI/trading/dock/trading_table.h"
#include "engine/async/stream.h"

class QHBoxLayout;
class QPushButton;

namespace quillon {

class StockInfo;

// One row of the position table: the book's key of the position and what the table reads
// without looking it up. The texts stay in the book, which rewrites them as quotes move.
struct FutuPositionModel {
    std::string contractId;
    std::string positionKey;
    std::string codeKey;
    bool isLong = false;
};

// The rows of the position table for the current futures or options tab.
class PositionTableModel final : public TradingTableModel {
  public:
    explicit PositionTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void resetListData();
    // The quote of one instrument moved: its rows' price and profit cells repaint.
    void quoteMoved();
    const std::vector<FutuPositionModel>& rows() const { return rowList; }

  private:
    std::vector<FutuPositionModel> rowList;
};

// The positions tab of the futures dock: the open positions of the logged-in account, a tap
// selects a position for the order forms, the row menu and the bottom bar close it, set its
// stop-loss and take-profit, open the contract's chart and refresh the book.
class FutuPositionPanel final : public NScrollControl {
  public:
    static const std::vector<std::string>& titleList();

    explicit FutuPositionPanel(QWidget* parent = nullptr);

    PositionTableModel* model() const { return model_; }
    void selectListSelect(int row);
    // The book's position key of the row.
    std::string rowKey(int row) const override;

  protected:
    void onSecondaryMenuTap() override;
    void onRowTap(int row) override;
    void onRowDoubleTap(int row) override;
    std::vector<MenuEntry> rowMenu(int row) override;
    void onMenuTap(int row, int index) override;
    std::string selectedKey() const override;
    void selectionGone() override;

  private:
    // The contract of a row, or null for one the catalogue does not know.
    StockInfo* contractOf(int row) const;
    // The close buttons work on a selected position only.
    void singleBottom();
    void addStopLossButton(QWidget* bar, QHBoxLayout* buttons);
    // Once the account's review of such orders is approved.
    void openStopLoss(StockInfo& contract, const std::string& positionKey);

    PositionTableModel* model_;
    std::vector<QPushButton*> closeButtons_;
    std::vector<engine::Subscription> observers_;
};

// Remembers the selected contract, clears the selection, selects the contract again and asks
// for the positions and the funds.
void refreshFutuPositions();

}  // namespace quillon
