#pragma once

#include <vector>

#include "app/PCUI/trading/dock/futu_order_tables.h"

namespace quillon {

// The stop-loss and take-profit orders of the dock (tag 6): a tap selects the row's contract,
// the row menu opens the quote, refreshes and deletes an order that has not triggered.
class FutuProfitLossPanel final : public FutuBookPanel<FCommissionData> {
  public:
    static std::vector<BookColumn> columns();
    explicit FutuProfitLossPanel(QWidget* parent = nullptr);
    void refresh() override;
    // "行情", "刷新", and "撤单" while the order waits.
    std::vector<MenuEntry> rowMenu(int row) override;
    void onMenuTap(int row, int index) override;

  protected:
    void onRowTap(int row) override;
};

}  // namespace quillon
