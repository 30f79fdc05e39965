/*
 * Shows the held positions and lets the trader close a fraction, set a stop loss, open the quote
 * or exercise an option. The model keeps a key and a few fixed fields per row and looks the record
 * up in FuturesPositions whenever a cell is drawn, so a moving price needs a repaint and not a
 * rebuild. A kUpdateFOrder event with tag 0 leads to one or the other, and kSelectFutuOrderItem
 * repaints the highlight and sets the buttons. The selection is shared through FuturesSelection,
 * where a position has kind 0.
 */
#include "app/PCUI/trading/dock/futu_position_panel.h"

#include <QHBoxLayout>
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
#include "app/PCUI/trading/dock/futu_close_dialog.h"
#include "app/PCUI/trading/dock/futu_stop_loss.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/futures/futu_exercise_panel.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

// The values are places in titleList() and also indexes into a record's texts, so titles, texts
// and these numbers have to change together. kRatio, 10, is the column titled futures_tips_118.
enum Column {
    kName = 0,
    kPrice = 2,
    kDirection = 3,
    kProfit = 6,
    kRatio = 10,
    kDate = 15,
    kHedge = 16
};

// Null when the position has left the book while its row is still listed, so callers must test the
// result.
const FPositionData* recordOf(const FutuPositionModel& row) {
    return FuturesPositions::GetInstance().getPositionInfoByID(row.positionKey);
}

}  // namespace

PositionTableModel::PositionTableModel(QObject* parent)
    : TradingTableModel(FutuPositionPanel::titleList(), parent) {
    resetListData();
}

int PositionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rowList.size());
}

QVariant PositionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rowList.size())) return {};
    const FutuPositionModel& row = rowList[static_cast<std::size_t>(index.row())];
    const FPositionData* record = recordOf(row);
    // A position that has gone shows blank cells until the next list reset removes its row.
    if (!record) return {};
    const int column = index.column();
    if (role == NScrollControl::kSelectedRole)
        return FuturesSelection::GetInstance().isSelOrderItem(row.positionKey, 0);
    if (role == Qt::DisplayRole) {
        // The direction comes from the flag and not from texts, so it is answered before the text
        // is read.
        if (column == kDirection) return NScrollControl::text(record->isLong ? "long" : "short");
        const std::string& text = record->texts[static_cast<std::size_t>(column)];
        // These two texts are localisation keys and need translating; the others are shown as they
        // stand.
        if (column == kDate || column == kHedge) return NScrollControl::text(text);
        return QString::fromStdString(text);
    }
    if (role == Qt::ForegroundRole) {
        // Red stands for a rising price, a long position and a result that is not a loss; green
        // for the opposites.
        if (column == kPrice) return record->priceUp ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
        if (column == kDirection)
            return record->isLong ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
        if (column == kProfit) return !record->isLoss ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
    }
    return {};
}

void PositionTableModel::resetListData() {
    beginResetModel();
    rowList.clear();
    FuturesPositions& book = FuturesPositions::GetInstance();
    for (const std::string& key :
         book.getItemPositionMap(FuturesSelection::GetInstance().selOptions)) {
        const FPositionData* record = book.getPositionInfoByID(key);
        // A key without a record is skipped, so the table can have fewer rows than the book has
        // keys.
        if (!record) continue;
        // These copies let contractOf() and rowMenu() work from the row itself, without asking the
        // book for the record.
        rowList.push_back({record->data.InstrumentID, key, record->codeKey, record->isLong});
    }
    endResetModel();
}

void PositionTableModel::quoteMoved() {
    // Without rows the last index would be row -1, which is no valid cell to announce.
    if (rowList.empty()) return;
    // Announces the block from price to ratio over all rows, and the view then asks data() again.
    // With three rows that is (0, 2) to (2, 10).
    Q_EMIT dataChanged(index(0, kPrice), index(static_cast<int>(rowList.size()) - 1, kRatio));
}

const std::vector<std::string>& FutuPositionPanel::titleList() {
    static const std::vector<std::string> titles{
        "quoteName",        "futures_tips_16",  "LatestPrice",      "BusinessInfoTitle_0_2",
        "stockTickTitle14", "futures_tips_99",  "recordTitle_0_5",  "futures_tips_27",
        "recordTitle_0_7",  "futures_tips_25",  "futures_tips_118", "futures_tips_29",
        "futures_tips_112", "futures_tips_100", "recordTitle_0_6",  "futures_tips_18",
        "futures_tips_26"};
    return titles;
}

FutuPositionPanel::FutuPositionPanel(QWidget* parent)
    : NScrollControl(parent), model_(new PositionTableModel(this)) {
    setObjectName("futuPositionPanel");
    addRefresh();
    std::vector<double> widths(titleList().size(), 100);
    widths.front() = 120;
    widths.back() = 200;
    // The 17 columns start at 100, with 120 for the first and 200 for the last; on the options tab
    // the first two become 200.
    if (FuturesSelection::GetInstance().selOptions) widths[0] = widths[1] = 200;
    initControl(titleList(), std::move(widths));
    setModel(model_);
    observers_.push_back(
        observe(topics::kUpdateFOrder, this, [this](const topics::CustomEventData& change) {
            // Tag 0 is the positions' own. A change with a contract code and index -1 counts as a
            // quote; one without a code, or with another index, reads the list again.
            if (change.tag != 0) return;
            // A quote only moves the texts of rows that are already there.
            if (!change.strCode.empty() && change.index == -1)
                model_->quoteMoved();
            else
                model_->resetListData();
        }));
    observers_.push_back(observe(topics::kSelectFutuOrderItem, this, [this] {
        view()->viewport()->update();
        singleBottom();
    }));
    auto* bar = new QWidget(this);
    bar->setObjectName("futuPositionBottom");
    bar->setFixedHeight(UiScale::px(38));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(UiScale::px(8), 0, 0, 0);
    // The fractions of the selected position the bar closes.
    const std::pair<const char*, int> fractions[] = {
        {"futures_operate_0", 3}, {"futures_operate_1", 2}, {"futures_operate_2", 1}};
    for (const auto& [key, divisor] : fractions) {
        auto* button = futuBarButton(text(key), bar);
        button->setObjectName(QString("futuClose_%1").arg(divisor));
        // divisor is a structured binding, which C++17 does not let a lambda capture, so a plain
        // copy is taken.
        const int d = divisor;
        connect(button, &QPushButton::clicked, this, [this, d] {
            FuturesSelection& selection = FuturesSelection::GetInstance();
            // The selection is read at the press, so the button acts on the position selected
            // then. The same two conditions as in singleBottom() are tested again before the
            // dialog opens.
            const auto held = selection.getPositionSelData();
            if (!held.isSel || !selection.getSelStockInfo()) return;
            showCloseDialog(this, selection.getSelOrderId(), closeHands(held.position, d));
        });
        buttons->addWidget(button);
        closeButtons_.push_back(button);
    }
    addStopLossButton(bar, buttons);
    buttons->addStretch(1);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->addWidget(bar);
    // Has to follow the creation of all four buttons, because it sets those already in
    // closeButtons_.
    singleBottom();
}

void FutuPositionPanel::singleBottom() {
    FuturesSelection& selection = FuturesSelection::GetInstance();
    const bool enabled = selection.getPositionSelData().isSel && selection.getSelStockInfo();
    for (QPushButton* button : closeButtons_)
        button->setEnabled(enabled);
}

std::string FutuPositionPanel::rowKey(int row) const {
    const auto& rows = model_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    return rows[static_cast<std::size_t>(row)].positionKey;
}

std::string FutuPositionPanel::selectedKey() const {
    return FuturesSelection::GetInstance().getSelOrderId();
}

// The position was closed: it is no longer selected, its contract stays.
void FutuPositionPanel::selectionGone() {
    // The order matters: the post makes singleBottom() run, which must find the position already
    // deselected to disable the buttons.
    FuturesSelection::GetInstance().clearSelect2();
    post(topics::kSelectFutuOrderItem);
}

StockInfo* FutuPositionPanel::contractOf(int row) const {
    const auto& rows = model_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    // Uses the instrument stored in the row, so the contract is found even if the record has just
    // left the book.
    return FuturesContracts::getCodeInfo(rows[static_cast<std::size_t>(row)].contractId);
}

void FutuPositionPanel::selectListSelect(int row) {
    // A position of an instrument the catalogue lacks cannot be traded from here.
    StockInfo* contract = contractOf(row);
    if (!contract) return;
    FuturesSelection::GetInstance().selectItem(rowKey(row), 0, contract);
}

void FutuPositionPanel::onRowTap(int row) {
    selectListSelect(row);
}

void FutuPositionPanel::onRowDoubleTap(int row) {
    // 3 is the quote entry in rowMenu(); moving that entry would change what a double tap does.
    onMenuTap(row, 3);
}

std::vector<NScrollControl::MenuEntry> FutuPositionPanel::rowMenu(int row) {
    StockInfo* contract = contractOf(row);
    if (!contract) return {};
    std::vector<MenuEntry> entries{{"OrderStatus_Closed", true, MenuIcon::kClose},
                                   {"Phone_Transaction_Menu_3_2", true, MenuIcon::kStopLoss},
                                   {"QRCodeR", true, MenuIcon::kPositionRefresh},
                                   {"advancedQuote", true, MenuIcon::kQuote}};
    // Exercise is offered for long option positions and comes last, so it is index 4 without
    // shifting the others. The row is read without a range test because a non-null contract
    // already proves that it exists.
    if (contract->strNType == "OPTION" && model_->rows()[static_cast<std::size_t>(row)].isLong)
        entries.push_back({"exercise", true, MenuIcon::kClose});
    return entries;
}

void FutuPositionPanel::onMenuTap(int row, int index) {
    StockInfo* contract = contractOf(row);
    if (!contract) return;
    // The key is a copy, so it stays valid if an update resets the list while a dialog is open.
    const std::string key = rowKey(row);
    // No hands are passed here, whereas the bar's buttons hand over a computed number.
    if (index == 0) return showCloseDialog(this, key, std::nullopt);
    if (index == 1) return openStopLoss(*contract, key);
    if (index == 2) return refreshFutuPositions();
    if (index == 3) post(topics::kOpenStockInfo, contract);
    if (index == 4) FutuExercisePanel::open(this, *contract, key);
}

// The bar's "损盈" button works on the selected position like the other three.
void FutuPositionPanel::addStopLossButton(QWidget* bar, QHBoxLayout* buttons) {
    auto* button = futuBarButton(text("futures_operate_4"), bar);
    button->setObjectName("futuStopLossButton");
    connect(button, &QPushButton::clicked, this, [this] {
        // The position's own contract, as the row menu takes it: the form's may be another.
        const std::string key = FuturesSelection::GetInstance().getSelOrderId();
        const FPositionData* held = FuturesPositions::GetInstance().getPositionInfoByID(key);
        StockInfo* contract =
            held ? FuturesContracts::getCodeInfo(held->data.InstrumentID) : nullptr;
        // Null when the selected position has left the book or its instrument is unknown; the
        // press then does nothing.
        if (!contract) return;
        openStopLoss(*contract, key);
    });
    buttons->addWidget(button);
    // Joining the list makes singleBottom() enable and disable this button together with the
    // closing ones.
    closeButtons_.push_back(button);
}

void FutuPositionPanel::openStopLoss(StockInfo& contract, const std::string& positionKey) {
    // The row menu and the bar's button both pass through this check, and a false answer ends the
    // attempt before the dialog opens.
    if (!FuturesSelection::GetInstance().judgeFutuProfitRisk()) return;
    FutuStopLoss::open(this, contract, positionKey);
}

void FutuPositionPanel::onSecondaryMenuTap() {
    refreshFutuPositions();
}

void refreshFutuPositions() {
    FuturesSelection& selection = FuturesSelection::GetInstance();
    // The contract is read before the selection is cleared and set again afterwards, so the
    // position is deselected while the form keeps its contract. The positions and totals are
    // requested after that.
    StockInfo* selected = selection.getSelStockInfo();
    selection.clearSelect();
    if (selected) selection.selectStockInfo(selected);
    FuturesPositions& positions = FuturesPositions::GetInstance();
    positions.getPositionData();
    positions.getTotalData();
}

}  // namespace quillon
