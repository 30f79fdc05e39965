/*
 * Shows the cloud condition orders in the shared book table and answers its row taps and row menu.
 * The rows are read from FuturesCommissionManager, which also takes the cancels and the reloads.
 * rowMenu() and onMenuTap() are tied by position: 0 opens the quote, 1 refreshes, 2 cancels and 3
 * modifies, so an entry moved in one must move in the other.
 */
#include "app/PCUI/trading/dock/futu_condition_table.h"

#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCUI/trading/dock/futu_condition_modify.h"

namespace quillon {

// The orders table's 18 texts in the condition table's order.
std::vector<BookColumn> FutuConditionPanel::columns() {
    using C = BookCell;
    // The second number picks the text: 13 in the third column shows text 13 of the orders table
    // there. Each index from 0 to 17 occurs once.
    return {{"quoteName", 120, 0},
            {"BusinessInfoTitle_0_0", 100, 1},
            {"futures_tips_71", 100, 13},
            {"warnningTime8", 200, 11, C::key},
            {"NB_TITLE_2_4", 100, 7},
            {"riliLState", 200, 9, C::key},
            {"futures_tips_37", 200, 12, C::key},
            {"recordTitle_0_3", 100, 4, C::side},
            {"transactionTitle_8", 100, 5, C::key},
            {"futures_tips_127", 100, 6, C::key},
            {"Quantity", 100, 8},
            {"futures_tips_30", 200, 10, C::key},
            {"futures_tips_32", 100, 14},
            {"recordTitle_0_0", 100, 2},
            {"BusinessTitle_4_3", 200, 3},
            {"futures_tips_33", 100, 15},
            {"futures_tips_26", 200, 16, C::key},
            {"futures_tips_35", 250, 17}};
}

// The list is passed as a function returning a reference, so a call reads the manager's current
// orders, not a copy made at construction.
FutuConditionPanel::FutuConditionPanel(QWidget* parent)
    : FutuBookPanel(
          {"futuConditionPanel", 5, columns(),
           []() -> const BookList<FCommissionData>& {
               return FuturesCommissionManager::GetInstance().getItemConditionCommissionMap();
           }},
          parent) {}

// The old selection goes first, so a row whose contract is not found leaves nothing selected.
void FutuConditionPanel::onRowTap(int row) {
    FuturesSelection& sel = FuturesSelection::GetInstance();
    sel.clearSelect();
    if (StockInfo* contract = contractOf(row)) sel.selectStockInfo(contract);
}

std::vector<NScrollControl::MenuEntry> FutuConditionPanel::rowMenu(int row) {
    const FCommissionData* record = rowAt(row);
    if (!record) return {};
    std::vector<MenuEntry> entries{{"advancedQuote", true, MenuIcon::kQuote},
                                   {"QRCodeR", true, MenuIcon::kRefresh}};
    // Appended last, so the first two entries keep their positions when these are absent.
    if (record->cancellable) {
        entries.push_back({"transactionWithdrawASingle", true, MenuIcon::kCancel});
        entries.push_back({"changeBtn", true, MenuIcon::kModify});
    }
    return entries;
}

void FutuConditionPanel::onMenuTap(int row, int index) {
    const FCommissionData* record = rowAt(row);
    // Refreshing needs no record, so it is handled before the null check and works even if the row
    // has vanished.
    if (index == 1) return refresh();
    if (!record) return;
    // A cancel goes by id even for a contract the catalogue lacks.
    if (index == 2)
        return FuturesCommissionManager::GetInstance().sendFutuCPOrderCancel(record->orderId);
    StockInfo* contract = contractOf(row);
    if (!contract) return;
    if (index == 0) post(topics::kOpenStockInfo, contract);
    if (index == 3 && !record->orderId.empty())
        FutuConditionModify::open(this, contract, record->orderId);
}

void FutuConditionPanel::refresh() {
    keepContractOnly();
    FuturesCommissionManager::GetInstance().updateCPOrder();
    FuturesPositions::GetInstance().getTotalData();
}

}  // namespace quillon
