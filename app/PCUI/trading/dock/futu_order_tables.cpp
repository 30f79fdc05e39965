/*
 * Fills the dock's order, trade and parked-order tables and turns taps and menu choices into
 * selections, cancel requests and refreshes. A template model copies one book list and maps cells
 * through a column description, while a template panel schedules a re-read when a kUpdateFOrder
 * event carries its own tag. The concrete panels supply the columns, the fetch function and the
 * tap and menu behaviour. What is selected lives in the shared FuturesSelection, and
 * kSelectFutuOrderItem tells the panels to repaint it. Cancels and removals go to the book
 * managers by id; the rows shown change when the list is next read.
 */
#include "app/PCUI/trading/dock/futu_order_tables.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

FuturesSelection& selection() {
    return FuturesSelection::GetInstance();
}

// These overloads let the template's contractOf() read the instrument of three unrelated row
// types. A further row type needs its own overload, or its instantiation below does not compile.
const std::string& instrumentOf(const FCommissionData& row) {
    return row.data.InstrumentID;
}
const std::string& instrumentOf(const FTradeData& row) {
    return row.data.InstrumentID;
}
const std::string& instrumentOf(const FPrepartionData& row) {
    return row.data.InstrumentID;
}

}  // namespace

std::vector<std::string> bookTitleKeys(const std::vector<BookColumn>& columns) {
    std::vector<std::string> keys;
    for (const BookColumn& c : columns)
        keys.emplace_back(c.titleKey);
    return keys;
}

// The options tab widens the name and code columns.
std::vector<double> bookWidths(const std::vector<BookColumn>& columns) {
    std::vector<double> widths;
    for (const BookColumn& c : columns)
        widths.push_back(c.width);
    // The size test keeps widths[1] in range. For the orders table 120 and 100 become 200 and 200,
    // and the remaining widths stay. The panels ask for this while they are built, so a later
    // change of selOptions does not alter widths already handed to initControl().
    if (selection().selOptions && widths.size() >= 2) widths[0] = widths[1] = 200;
    return widths;
}

// ---- Model ----------------------------------------------------------------------------------

template <class Row>
BookTableModel<Row>::BookTableModel(std::vector<BookColumn> columns, Fetch fetch, QObject* parent)
    : TradingTableModel(bookTitleKeys(columns), parent),
      columns_(std::move(columns)),
      fetch_(std::move(fetch)) {
    // The base class is initialised first, so bookTitleKeys() has read the columns before they are
    // moved into columns_. Loading here gives the table its rows at once instead of at the first
    // update event.
    resetListData();
}

template <class Row>
int BookTableModel<Row>::rowCount(const QModelIndex& parent) const {
    // The model is a flat table: a valid parent is a cell, and a cell has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(rowList.size());
}

template <class Row>
QVariant BookTableModel<Row>::data(const QModelIndex& index, int role) const {
    // An index beyond the present rows or columns answers an empty value instead of reading
    // outside the vectors.
    if (!index.isValid() || index.row() >= static_cast<int>(rowList.size()) ||
        index.column() >= static_cast<int>(columns_.size()))
        return {};
    const auto& [key, row] = rowList[static_cast<std::size_t>(index.row())];
    const BookColumn& column = columns_[static_cast<std::size_t>(index.column())];
    // The test is optional. The trade and parked tables leave it unset, so none of their rows
    // reports itself as selected.
    if (role == NScrollControl::kSelectedRole) return isSelected ? isSelected(key) : false;
    if (role == Qt::DisplayRole) {
        // The text is taken before the switch, so even a side column needs a valid index into the
        // row's texts, although its cell shows the word chosen by isLong.
        const std::string& text = row->texts[static_cast<std::size_t>(column.text)];
        switch (column.cell) {
            case BookCell::key:
                return NScrollControl::text(text);
            case BookCell::side:
                return NScrollControl::text(row->isLong ? "recordBuy" : "recordToSell");
            case BookCell::text:
                return QString::fromStdString(text);
        }
    }
    // Buys are red and sells green. Other cells fall through to the empty value and so set no
    // colour of their own.
    if (role == Qt::ForegroundRole && column.cell == BookCell::side)
        return row->isLong ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
    return {};
}

template <class Row>
void BookTableModel<Row>::resetListData() {
    beginResetModel();
    // The reset calls around this copy make attached views drop their old indexes. A row pointer
    // taken from rowAt() belongs to the previous list, which is why the handlers look rows up anew
    // instead of storing them.
    rowList = fetch_();
    endResetModel();
}

// ---- Panels ---------------------------------------------------------------------------------

template <class Row>
FutuBookPanel<Row>::FutuBookPanel(Kind kind, QWidget* parent)
    : NScrollControl(parent),
      model_(new BookTableModel<Row>(kind.columns, std::move(kind.fetch), this)),
      reload_(this, [this] {
          // The model is refilled before changed() runs, so a panel that adjusts its buttons there
          // works on the new rows.
          model_->resetListData();
          changed();
      }) {
    setObjectName(kind.objectName);
    addRefresh();
    // kind.columns was copied, not moved, into the model because the titles and widths still need
    // it here.
    initControl(bookTitleKeys(kind.columns), bookWidths(kind.columns));
    setModel(model_);
    // kind ends with the constructor while the observer lives on, so the tag is copied out for the
    // lambda to capture by value.
    const int tag = kind.listTag;
    observers_.push_back(
        observe(topics::kUpdateFOrder, this, [this, tag](const topics::CustomEventData& change) {
            // Other books' tags are ignored: a change with tag 3 reloads the trades and leaves the
            // orders table, tag 1, alone.
            if (change.tag == tag) reload_.schedule();
        }));
    observers_.push_back(observe(topics::kSelectFutuOrderItem, this, [this] {
        // A new selection alters no row, so a repaint is enough: the view asks for kSelectedRole
        // again and no list is read.
        view()->viewport()->update();
        changed();
    }));
}

// The pointer is borrowed from the model's list and is meant for immediate use; a row outside the
// list gives null.
template <class Row>
const Row* FutuBookPanel<Row>::rowAt(int row) const {
    const auto& rows = model_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(row)].second.get();
}

template <class Row>
std::string FutuBookPanel<Row>::rowKey(int row) const {
    const auto& rows = model_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    return rows[static_cast<std::size_t>(row)].first;
}

template <class Row>
StockInfo* FutuBookPanel<Row>::contractOf(int row) const {
    const Row* record = rowAt(row);
    // Null also covers a row outside the list, so callers need a single test for both cases.
    return record ? FuturesContracts::getCodeInfo(instrumentOf(*record)) : nullptr;
}

template <class Row>
void FutuBookPanel<Row>::keepContractOnly() {
    // The contract has to be read before clearSelect() and set again after it; in the other order
    // there might be nothing left to restore.
    StockInfo* selected = selection().getSelStockInfo();
    selection().clearSelect();
    if (selected) selection().selectStockInfo(selected);
}

// The template bodies live here and not in the header, so other sources can link just the row
// types instantiated below. A new row type needs a line for its model and one for its panel.
template class BookTableModel<FCommissionData>;
template class BookTableModel<FTradeData>;
template class BookTableModel<FPrepartionData>;
template class FutuBookPanel<FCommissionData>;
template class FutuBookPanel<FTradeData>;
template class FutuBookPanel<FPrepartionData>;

namespace {

// The menu entries every book table offers, in their index order.
std::vector<NScrollControl::MenuEntry> baseMenu(bool withCancel) {
    using Icon = NScrollControl::MenuIcon;
    // The position is the index onMenuTap() receives: 0 quote, 1 refresh, 2 cancel. Cancel comes
    // last so that leaving it out does not shift the other two.
    std::vector<NScrollControl::MenuEntry> entries{{"advancedQuote", true, Icon::kQuote},
                                                   {"QRCodeR", true, Icon::kRefresh}};
    if (withCancel) entries.push_back({"transactionWithdrawASingle", true, Icon::kCancel});
    return entries;
}

void selectContractOnly(StockInfo* contract) {
    // The old selection goes even when the contract is null, so tapping a row of an unknown
    // instrument leaves nothing newly selected.
    selection().clearSelect();
    if (contract) selection().selectStockInfo(contract);
}

}  // namespace

// Today's orders.

std::vector<BookColumn> FutuCommissionPanel::columns() {
    using C = BookCell;
    // data() finds a text by the third number and not by the column's place, so a column can be
    // moved here as long as it keeps its number; the last one shows texts[17].
    return {{"quoteName", 120, 0},
            {"BusinessInfoTitle_0_0", 100, 1},
            {"recordTitle_0_0", 100, 2},
            {"BusinessTitle_4_3", 200, 3},
            {"recordTitle_0_3", 100, 4, C::side},
            {"transactionTitle_8", 100, 5, C::key},
            {"futures_tips_127", 100, 6, C::key},
            {"NB_TITLE_2_4", 100, 7},
            {"Quantity", 100, 8},
            {"riliLState", 200, 9, C::key},
            {"futures_tips_30", 200, 10, C::key},
            {"warnningTime8", 200, 11, C::key},
            {"futures_tips_37", 200, 12, C::key},
            {"futures_tips_71", 100, 13},
            {"futures_tips_32", 100, 14},
            {"futures_tips_33", 100, 15},
            {"futures_tips_26", 200, 16, C::key},
            {"futures_tips_35", 250, 17}};
}

FutuCommissionPanel::FutuCommissionPanel(QWidget* parent)
    : FutuBookPanel({"futuCommissionPanel", 1, columns(),
                     []() -> const BookList<FCommissionData>& {
                         // The reference return type has to be spelled out. Fetch returns a
                         // reference, and a lambda returning a list by value would leave it
                         // pointing at a destroyed temporary.
                         return FuturesCommissionManager::GetInstance().getItemCommissionMap();
                     }},
                    parent) {
    // The 1 is the selection kind of an order. onRowTap() stores it, and singleBottom() and
    // selectedKey() test for it, so they must agree.
    model_->isSelected = [](const std::string& key) { return selection().isSelOrderItem(key, 1); };
    auto* bar = new QWidget(this);
    bar->setObjectName("futuCommissionBottom");
    bar->setFixedHeight(UiScale::px(38));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(UiScale::px(8), 0, 0, 0);
    withdraw_ = futuBarButton(NScrollControl::text("transactionWithdrawASingle"), bar);
    withdraw_->setObjectName("futuWithdrawButton");
    connect(withdraw_, &QPushButton::clicked, this, [this] { withdrawSelected(); });
    row->addWidget(withdraw_);
    row->addStretch(1);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->addWidget(bar);
    // Sets the button's first state, as no reload or selection event has arrived yet.
    singleBottom();
}

void FutuCommissionPanel::singleBottom() {
    FuturesSelection& sel = selection();
    StockInfo* contract = sel.getSelStockInfo();
    const FutuSelItemData& item = sel.selItemData;
    // Only an order that the book still holds as cancellable can be withdrawn.
    const FCommissionData* held =
        item.selKind == 1
            ? FuturesCommissionManager::GetInstance().getCommissionInfoByID(item.selItemId)
            : nullptr;
    const bool isSel = held && held->cancellable;
    // Besides an open order this asks for a selected contract; either one missing disables the
    // button.
    withdraw_->setEnabled(isSel && contract);
}

// The selection is shared with the positions, which use kind 0. For any kind but 1 the key is
// empty, so a position's key is not taken for an order id.
std::string FutuCommissionPanel::selectedKey() const {
    const FutuSelItemData& item = selection().selItemData;
    return item.selKind == 1 ? item.selItemId : std::string();
}

// The order left the list: it is no longer selected, its contract stays.
void FutuCommissionPanel::selectionGone() {
    selection().clearSelect2();
    // The post makes the listeners, this panel among them, repaint without the highlight and set
    // their buttons again.
    post(topics::kSelectFutuOrderItem);
}

void FutuCommissionPanel::withdrawSelected() {
    const std::string id = selectedKey();
    const FCommissionData* held =
        id.empty() ? nullptr : FuturesCommissionManager::GetInstance().getCommissionInfoByID(id);
    // The contract comes from the order's own instrument, so the cancel carries the right code
    // even if another contract has been selected meanwhile.
    StockInfo* contract = held ? FuturesContracts::getCodeInfo(instrumentOf(*held)) : nullptr;
    // An order that has left the book, can no longer be cancelled or has no known contract sends
    // nothing; rowChanged() is called instead.
    if (!held || !held->cancellable || !contract) return rowChanged();
    FuturesCommissionManager::GetInstance().sendFutuOrderCancel(contract->strCode, held->orderId);
}

// Runs after a reload as well as after a selection, so an order that stops being cancellable while
// selected disables the button without another tap.
void FutuCommissionPanel::changed() {
    singleBottom();
}

void FutuCommissionPanel::onRowTap(int row) {
    StockInfo* contract = contractOf(row);
    const FCommissionData* record = rowAt(row);
    // Unlike the trade and parked tables, a row without a known contract leaves the current
    // selection untouched.
    if (!contract || !record) return;
    selection().selectItem(record->orderId, 1, contract, record->cancellable);
}

std::vector<NScrollControl::MenuEntry> FutuCommissionPanel::rowMenu(int row) {
    const FCommissionData* record = rowAt(row);
    return record ? baseMenu(record->cancellable) : std::vector<MenuEntry>{};
}

void FutuCommissionPanel::onMenuTap(int row, int index) {
    StockInfo* contract = contractOf(row);
    const FCommissionData* record = rowAt(row);
    // Refresh is handled before the null test because it needs neither the row nor its contract.
    if (index == 1) return refresh();
    if (!contract || !record) return;
    if (index == 0) post(topics::kOpenStockInfo, contract);
    if (index == 2)
        FuturesCommissionManager::GetInstance().sendFutuOrderCancel(contract->strCode,
                                                                    record->orderId);
}

void FutuCommissionPanel::refresh() {
    // The order selection is dropped before the data is asked for, so no single order stays
    // selected across the re-read; the contract survives it.
    keepContractOnly();
    FuturesCommissionManager::GetInstance().getCommissionData();
    FuturesPositions::GetInstance().getTotalData();
}

// Trades.

std::vector<BookColumn> FutuTradePanel::columns() {
    using C = BookCell;
    // The text numbers are those of a trade row: the side column is 5 here but 4 in the other two
    // tables, so the column lists are not interchangeable.
    return {{"quoteName", 120, 0},
            {"BusinessInfoTitle_0_0", 100, 1},
            {"recordTitle_0_0", 150, 2},
            {"transactionCode", 200, 3},
            {"BusinessTitle_4_3", 200, 4},
            {"recordTitle_0_3", 100, 5, C::side},
            {"transactionTitle_8", 100, 6, C::key},
            {"futures_tips_126", 100, 7},
            {"trading", 100, 8},
            {"futures_tips_113", 100, 9},
            {"futures_tips_114", 100, 10},
            {"BusinessInfoTitle_3_4", 100, 11},
            {"futures_tips_32", 100, 12},
            {"futures_tips_26", 200, 13, C::key}};
}

FutuTradePanel::FutuTradePanel(QWidget* parent)
    : FutuBookPanel({"futuTradePanel", 3, columns(),
                     []() -> const BookList<FTradeData>& {
                         return FuturesTradeManager::GetInstance().getItemTradeMap();
                     }},
                    parent) {}

void FutuTradePanel::onRowTap(int row) {
    selectContractOnly(contractOf(row));
}

std::vector<NScrollControl::MenuEntry> FutuTradePanel::rowMenu(int row) {
    // There is no cancel entry for a trade, so index 2 does not occur and onMenuTap() answers just
    // 0 and 1.
    return rowAt(row) ? baseMenu(false) : std::vector<MenuEntry>{};
}

void FutuTradePanel::onMenuTap(int row, int index) {
    if (index == 1) return refresh();
    if (StockInfo* contract = contractOf(row); contract && index == 0)
        post(topics::kOpenStockInfo, contract);
}

void FutuTradePanel::refresh() {
    keepContractOnly();
    FuturesTradeManager::GetInstance().getTradeData();
    FuturesPositions::GetInstance().getTotalData();
}

// Parked orders.

std::vector<BookColumn> FutuPrepartionPanel::columns() {
    using C = BookCell;
    // These numbers index a parked row's texts, 0 to 12. They differ from the orders table from
    // the seventh column on, where NB_TITLE_2_4 is 6 instead of 7.
    return {{"quoteName", 120, 0},
            {"BusinessInfoTitle_0_0", 100, 1},
            {"recordTitle_0_0", 100, 2},
            {"BusinessTitle_4_3", 150, 3},
            {"recordTitle_0_3", 100, 4, C::side},
            {"transactionTitle_8", 100, 5, C::key},
            {"NB_TITLE_2_4", 100, 6},
            {"Quantity", 100, 7},
            {"warnningTime8", 100, 8, C::key},
            {"riliLState", 100, 9, C::key},
            {"futures_tips_37", 100, 10, C::key},
            {"futures_tips_38", 100, 11},
            {"futures_tips_35", 200, 12}};
}

FutuPrepartionPanel::FutuPrepartionPanel(QWidget* parent)
    : FutuBookPanel({"futuPrepartionPanel", 4, columns(),
                     []() -> const BookList<FPrepartionData>& {
                         return FuturesPrepartionManager::GetInstance().getItemPrepartionMap();
                     }},
                    parent) {}

void FutuPrepartionPanel::onRowTap(int row) {
    // A tap selects just the contract; removing a parked order goes through the row menu, which
    // takes the id from the row.
    selectContractOnly(contractOf(row));
}

std::vector<NScrollControl::MenuEntry> FutuPrepartionPanel::rowMenu(int row) {
    const FPrepartionData* record = rowAt(row);
    return record ? baseMenu(record->cancellable) : std::vector<MenuEntry>{};
}

void FutuPrepartionPanel::onMenuTap(int row, int index) {
    const FPrepartionData* record = rowAt(row);
    // Refresh needs no row, so it also works when the row has gone since the menu was opened.
    if (index == 1) return refresh();
    if (!record) return;
    // Removal goes by id even for a contract the catalogue lacks.
    if (index == 2)
        return FuturesPrepartionManager::GetInstance().sendRemoveOrder(record->parkedOrderId);
    if (StockInfo* contract = contractOf(row); contract && index == 0)
        post(topics::kOpenStockInfo, contract);
}

void FutuPrepartionPanel::refresh() {
    keepContractOnly();
    FuturesPrepartionManager::GetInstance().getPrepartionData();
    FuturesPositions::GetInstance().getTotalData();
}

}  // namespace quillon
