/*
 * Sets up the order table with tag 6 by handing FutuBookPanel its columns, a getter for the order
 * list and a selection test, then adds the row menu and tap handling. Taps and menu choices look
 * the row up anew and allow for a null result. The resulting actions go to the order manager, the
 * shared selection or an event topic.
 */
#include "app/PCUI/trading/dock/futu_profit_loss_panel.h"

#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"

namespace quillon {

std::vector<BookColumn> FutuProfitLossPanel::columns() {
    using C = BookCell;
    return {{"quoteName", 120, 0},
            {"BusinessInfoTitle_0_0", 100, 1},
            {"futures_tips_71", 100, 13},
            {"warnningTime8", 200, 11, C::key},
            {"riliLState", 200, 9, C::key},
            {"futures_tips_37", 200, 12, C::key},
            {"recordTitle_0_3", 100, 4, C::side},
            {"transactionTitle_8", 100, 5, C::key},
            {"futures_tips_127", 100, 6, C::key},
            {"NB_TITLE_2_4", 100, 7},
            {"Quantity", 100, 8},
            {"futures_tips_30", 200, 10, C::key},
            {"futures_tips_32", 100, 14},
            {"recordTitle_0_0", 100, 2},
            {"BusinessTitle_4_3", 200, 3},
            {"futures_tips_33", 100, 15},
            {"futures_tips_26", 200, 16, C::key},
            {"futures_tips_35", 250, 17}};
}

FutuProfitLossPanel::FutuProfitLossPanel(QWidget* parent)
    : FutuBookPanel(
          {"futuProfitLossPanel", 6, columns(),
           []() -> const BookList<FCommissionData>& {
               return FuturesCommissionManager::GetInstance().getItemProfitLossCommissionMap();
           }},
          parent) {
    // Unlike the orders tables, this one keeps its widths in the options tab.
    std::vector<double> widths;
    // Width i belongs to title i, so both lists passed to initControl come from columns() in the
    // same order.
    for (const BookColumn& c : columns())
        widths.push_back(c.width);
    initControl(bookTitleKeys(columns()), std::move(widths));
    model_->isSelected = [](const std::string& key) {
        return FuturesSelection::GetInstance().isSelOrderItem(key, 6);
    };
}

void FutuProfitLossPanel::onRowTap(int row) {
    FuturesSelection& selection = FuturesSelection::GetInstance();
    // Cleared first, so a row whose contract is not found does not leave the former selection
    // standing.
    selection.clearSelect();
    if (StockInfo* contract = contractOf(row)) selection.selectStockInfo(contract);
}

std::vector<NScrollControl::MenuEntry> FutuProfitLossPanel::rowMenu(int row) {
    const FCommissionData* record = rowAt(row);
    if (!record) return {};
    std::vector<MenuEntry> entries{{"advancedQuote", true, MenuIcon::kQuote},
                                   {"QRCodeR", true, MenuIcon::kRefresh}};
    // Stays last because onMenuTap reads the entries by position, 0 for the quote, 1 for refresh
    // and 2 for the cancel. A conditional entry further up would shift the others.
    if (record->cancellable)
        entries.push_back({"transactionWithdrawASingle", true, MenuIcon::kCancel});
    return entries;
}

void FutuProfitLossPanel::onMenuTap(int row, int index) {
    // Needs no record, so it comes before the lookup and works even if the row went away while the
    // menu was open.
    if (index == 1) return refresh();
    const FCommissionData* record = rowAt(row);
    if (!record) return;
    // The delete goes by id, without a confirmation.
    if (index == 2)
        return FuturesCommissionManager::GetInstance().sendFutuCPOrderCancel(record->orderId);
    if (StockInfo* contract = contractOf(row); contract && index == 0)
        post(topics::kOpenStockInfo, contract);
}

void FutuProfitLossPanel::refresh() {
    keepContractOnly();
    FuturesCommissionManager::GetInstance().updateCPOrder();
    FuturesPositions::GetInstance().getTotalData();
}

}  // namespace quillon
