#pragma once

#include "app/PCUI/trading/dock/futu_order_tables.h"

namespace quillon {

// The dock's condition-order table (tag 5): today's cloud condition orders of the mode. A tap
// selects the row's contract; the row menu opens the quote, refreshes, and while the order
// waits, cancels it or opens the modify dialog.
class FutuConditionPanel final : public FutuBookPanel<FCommissionData> {
  public:
    static std::vector<BookColumn> columns();
    explicit FutuConditionPanel(QWidget* parent = nullptr);
    void refresh() override;

  protected:
    void onRowTap(int row) override;
    std::vector<MenuEntry> rowMenu(int row) override;
    void onMenuTap(int row, int index) override;
};

}  // namespace quillon
