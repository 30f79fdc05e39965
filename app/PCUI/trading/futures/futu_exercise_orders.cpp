/*
 * Lists the futures exercise orders in a table and lets the user select, refresh and cancel them.
 * The rows are a snapshot that Model::reload takes from FuturesExerciseManager when the panel is
 * built and again at each kUpdateFOrder notice carrying this list's tag. The selection is not kept
 * here but in the shared FuturesSelection, where kKind marks an id as an exercise order. A tap
 * writes to that selection, and kSelectFutuOrderItem then repaints the rows and updates the
 * withdraw button. Cancelling from the button or from the row menu ends in the same cancel method.
 */
#include "app/PCUI/trading/futures/futu_exercise_orders.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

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

// With isKey set, the cell's value is itself a text key and is looked up before display; otherwise
// the value is shown as it stands.
struct ExerciseColumn {
    const char* titleKey;
    double width;
    bool isKey;
};
// The position in this table is also the index into FExerciseData::texts, so the order must match:
// column 6 looks up texts[6] as a key, while column 11 shows texts[11] unchanged. One entry too
// many fails to compile, but one too few leaves a null titleKey, which titles() cannot turn into a
// string.
constexpr std::array<ExerciseColumn, FExerciseData::kColumns> kColumns{{
    {"quoteName", 200, false},
    {"BusinessInfoTitle_0_0", 200, false},
    {"recordTitle_0_0", 100, false},
    {"BusinessTitle_4_3", 200, false},
    {"exerciseOption_0", 200, true},
    {"transactionTitle_8", 100, true},
    {"ExecResult", 160, true},
    {"futures_tips_35", 250, false},
    {"PositionDir", 100, true},
    {"futures_tips_30", 100, true},
    {"exerciseOption_2", 100, true},
    {"Quantity", 100, false},
    {"futures_tips_32", 100, false},
    {"InsertDate", 100, false},
    {"InsertTime", 100, false},
    {"CancelTime", 100, false},
    {"ReservePositionFlag", 180, true},
    {"futures_tips_26", 200, true},
}};

FuturesSelection& selection() {
    return FuturesSelection::GetInstance();
}

std::vector<std::string> titles() {
    std::vector<std::string> keys;
    for (const ExerciseColumn& c : kColumns)
        keys.emplace_back(c.titleKey);
    return keys;
}

std::vector<double> columnWidths() {
    std::vector<double> out;
    for (const ExerciseColumn& c : kColumns)
        out.push_back(c.width);
    return out;
}

}  // namespace

class FutuExerciseOrderPanel::Model final : public TradingTableModel {
  public:
    explicit Model(QObject* parent) : TradingTableModel(titles(), parent) { reload(); }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Guards the two array accesses below, whose indexes are not checked again.
        if (!index.isValid() || index.row() >= rowCount() ||
            index.column() >= static_cast<int>(kColumns.size()))
            return {};
        const auto& [key, row] = rows[static_cast<std::size_t>(index.row())];
        // Exercise rows are selected as their own kind, never as an order of the same id.
        if (role == NScrollControl::kSelectedRole) return selection().isSelOrderItem(key, kKind);
        if (role != Qt::DisplayRole) return {};
        const auto column = static_cast<std::size_t>(index.column());
        const std::string& text = row->texts[column];
        return kColumns[column].isKey ? NScrollControl::text(text) : QString::fromStdString(text);
    }
    void reload() {
        // The reset brackets the swap of rows, so attached views drop their old indexes and read
        // the row count again.
        beginResetModel();
        rows = FuturesExerciseManager::GetInstance().getItemTradeMap();
        endResetModel();
    }
    std::vector<std::pair<std::string, std::shared_ptr<const FExerciseData>>> rows;
};

FutuExerciseOrderPanel::FutuExerciseOrderPanel(QWidget* parent)
    : NScrollControl(parent), model_(new Model(this)) {
    setObjectName("futuExerciseOrderPanel");
    addRefresh();
    initControl(titles(), columnWidths());
    setModel(model_);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(UiScale::px(38));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(UiScale::px(8), 0, 0, 0);
    withdraw_ = futuBarButton(NScrollControl::text("transactionWithdrawASingle"), bar);
    withdraw_->setObjectName("futuExerciseWithdraw");
    connect(withdraw_, &QPushButton::clicked, this, [this] { cancelSelected(); });
    row->addWidget(withdraw_);
    row->addStretch(1);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->addWidget(bar);
    observers_.push_back(
        observe(topics::kUpdateFOrder, this, [this](const topics::CustomEventData& change) {
            // The topic also carries changes tagged for other lists; these leave the rows as they
            // are.
            if (change.tag != kKind) return;
            model_->reload();
            singleBottom();
        }));
    observers_.push_back(observe(topics::kSelectFutuOrderItem, this, [this] {
        // The selected state is read live from FuturesSelection in Model::data, so a selection
        // change alters no model data and a repaint is enough.
        view()->viewport()->update();
        singleBottom();
    }));
    // An exercise order may already be selected when the panel is built, so the button's first
    // state is worked out here.
    singleBottom();
}

int FutuExerciseOrderPanel::rowCount() const {
    return model_->rowCount();
}

// The pointer belongs to the model's snapshot: the shared pointer in rows keeps the record alive
// until the next reload, so it must not be stored beyond that.
const FExerciseData* FutuExerciseOrderPanel::rowAt(int row) const {
    if (row < 0 || row >= model_->rowCount()) return nullptr;
    return model_->rows[static_cast<std::size_t>(row)].second.get();
}

std::string FutuExerciseOrderPanel::rowKey(int row) const {
    if (row < 0 || row >= model_->rowCount()) return {};
    return model_->rows[static_cast<std::size_t>(row)].first;
}

// Empty when the selected item is of another kind, even if its id equals that of an exercise
// order.
std::string FutuExerciseOrderPanel::selectedKey() const {
    const FutuSelItemData& item = selection().selItemData;
    return item.selKind == kKind ? item.selItemId : std::string();
}

// The exercise order left the list: it is no longer selected, its contract stays.
void FutuExerciseOrderPanel::selectionGone() {
    selection().clearSelect2();
    // This panel observes the topic too, and so repaints its rows and updates the withdraw button.
    post(topics::kSelectFutuOrderItem);
}

void FutuExerciseOrderPanel::onRowTap(int row) {
    const FExerciseData* record = rowAt(row);
    StockInfo* contract =
        record ? FuturesContracts::getCodeInfo(record->data.InstrumentID) : nullptr;
    if (!contract) return;
    // The id stored here is the one cancelSelected and singleBottom later pass to getExerciseByID.
    // A row whose contract is unknown does not get this far and leaves the selection alone.
    selection().selectItem(record->execOrderId, kKind, contract, record->isOpen);
}

std::vector<NScrollControl::MenuEntry> FutuExerciseOrderPanel::rowMenu(int row) {
    const FExerciseData* record = rowAt(row);
    if (!record) return {};
    // onMenuTap goes by position: 0 opens the quote, 1 refreshes, 2 cancels. The cancel entry is
    // optional and must stay last, or the other numbers would shift for closed orders.
    std::vector<MenuEntry> entries{{"advancedQuote", true, MenuIcon::kQuote},
                                   {"QRCodeR", true, MenuIcon::kRefresh}};
    if (record->isOpen) entries.push_back({"transactionWithdrawASingle", true, MenuIcon::kCancel});
    return entries;
}

void FutuExerciseOrderPanel::onMenuTap(int row, int index) {
    // Handled before the row is looked up, so a refresh works even if the row has gone or its
    // contract is unknown.
    if (index == 1) return onSecondaryMenuTap();
    const FExerciseData* record = rowAt(row);
    StockInfo* contract =
        record ? FuturesContracts::getCodeInfo(record->data.InstrumentID) : nullptr;
    if (!contract) return;
    if (index == 0) post(topics::kOpenStockInfo, contract);
    if (index == 2) cancel(*record);
}

// As every table's refresh: the contract stays selected, the row does not, and the funds come
// again with the book.
void FutuExerciseOrderPanel::onSecondaryMenuTap() {
    FuturesSelection& sel = selection();
    // Read before clearSelect, so that the contract can be selected again afterwards.
    StockInfo* selected = sel.getSelStockInfo();
    sel.clearSelect();
    if (selected) sel.selectStockInfo(selected);
    FuturesExerciseManager::GetInstance().getExercise();
    FuturesPositions::GetInstance().getTotalData();
}

// The exchange is derived from the contract's market, so an unknown contract gives false and no
// request is made. Whether the order is still open is left to the callers.
bool FutuExerciseOrderPanel::cancel(const FExerciseData& row) {
    StockInfo* contract = FuturesContracts::getCodeInfo(row.data.InstrumentID);
    if (!contract) return false;
    return FuturesExerciseManager::GetInstance().execOrderAction(
        FuturesContracts::getExchange(contract->strMarket), row.data.ExecOrderID,
        row.data.ExecOrderSysID, row.data.InstrumentID);
}

bool FutuExerciseOrderPanel::cancelSelected() {
    const FutuSelItemData& item = selection().selItemData;
    if (item.selKind != kKind) return false;
    // Looked up in the manager and not in the table's rows, so the open state tested next does not
    // depend on the last reload.
    const FExerciseData* row =
        FuturesExerciseManager::GetInstance().getExerciseByID(item.selItemId);
    if (!row || !row->isOpen) return false;
    return cancel(*row);
}

// Applies the same tests as cancelSelected, kind, existence and open state, so the two must be
// changed together to keep the button in line with what a click can do.
void FutuExerciseOrderPanel::singleBottom() {
    const FutuSelItemData& item = selection().selItemData;
    const FExerciseData* row =
        item.selKind == kKind
            ? FuturesExerciseManager::GetInstance().getExerciseByID(item.selItemId)
            : nullptr;
    withdraw_->setEnabled(row && row->isOpen);
}

}  // namespace quillon
