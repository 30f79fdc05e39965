/*
 * Shows one practice account's orders as a table and lets the user close, cancel or open them.
 * SimulatedManager holds the records; the model keeps order ids and finds the record again for
 * each cell, so a vanished order leaves blank cells. An order update is gathered by refresh_ and
 * ends in resetListData(), which rebuilds the rows, registers the codes to quote and renews the
 * empty content. Row actions go from row number to order id and from there to the record, since
 * both may change while a dialog is open.
 */
#include "app/PCUI/trading/simulated/simulated_order_panel.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/trading/client_order_id.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/simulated/simulated_modify.h"
#include "app/PCUI/trading/simulated/transaction_entry.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The card's own style sheet would give its words the style's default colour, dark on the night
// skin's ground: the colour goes into a sheet of the label's own.
void readableOnCard(QLabel& label, const QColor& colour) {
    label.setStyleSheet(QStringLiteral("color:%1;").arg(colour.name(QColor::HexArgb)));
}

// Column -> position in the record's texts; -1 the latest price.
constexpr int kTextOf[] = {2, 3, -1, 10, 16, 5, 14, 4, 6, 7, 15, 11, 12, 1};
// Columns that need a colour or a translated text. They count table columns, not record texts:
// kSide is 6, and kTextOf[6] picks text 14. Moving a title means changing titleList(), kTextOf,
// these numbers and the constructor's widths together.
enum Column { kProfit = 3, kSide = 6, kType = 10 };

// Points into the manager's own data, null when the order is gone. Use it at once and look the id
// up again after a wait, as close() does.
const OrderRecordData* orderOf(const std::string& orderId) {
    const ItemOrderData* item = SimulatedManager::GetInstance().findOrder(orderId);
    return item ? &item->Data : nullptr;
}

const OrderRecordData* recordOf(const SimulatedOrderModel& row) {
    return orderOf(row.orderId);
}

// A dealt order is closed, any other cancelled.
bool dealt(const OrderRecordData& record) {
    return SimulatedManager::checkOrderStatus(record.iStatus, OrderStatus::OrderStatus_Filled);
}

// Asked of the registry at each use instead of being kept; when it gives null, close() sends
// nothing.
SimulatedRequests* requests() {
    return engine::PortRegistry::current().find<SimulatedRequests>();
}

}  // namespace

SimulatedOrderTableModel::SimulatedOrderTableModel(QObject* parent)
    : TradingTableModel(SimulatedOrderPanel::titleList(), parent) {}

// A valid parent is a cell, and cells of a table have no children.
int SimulatedOrderTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rowList.size());
}

// Column 0 shows text 2 of the record; column 2 shows the row's own latestPrice, because
// kTextOf[2] is -1.
QVariant SimulatedOrderTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rowList.size())) return {};
    const SimulatedOrderModel& row = rowList[static_cast<std::size_t>(index.row())];
    const OrderRecordData* record = recordOf(row);
    if (!record) return {};
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        const int at = kTextOf[column];
        if (at < 0) return QString::fromStdString(row.latestPrice);
        // A record with fewer texts than the column asks for leaves the cell blank.
        if (static_cast<std::size_t>(at) >= record->arrShowData.size()) return {};
        const std::string& text = record->arrShowData[static_cast<std::size_t>(at)];
        // These two texts are message keys and have to be turned into words; the others are shown
        // as they stand.
        if (column == kSide || column == kType) return NScrollControl::text(text);
        return QString::fromStdString(text);
    }
    if (role == Qt::ForegroundRole) {
        // Green marks a loss here and a short order below; whatever is not flagged as a loss is
        // red.
        if (column == kProfit) return record->bLoss ? SkinMgr::KLineGreen() : SkinMgr::KLineRed();
        if (column == kSide) return record->bLong ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
    }
    return {};
}

// The new rows are built aside, since choosing between a repaint and a reset needs the old ones
// too. Pending and open orders come from the same list, and bPending decides which panel shows
// them.
void SimulatedOrderTableModel::resetListData(StockAccountType type, bool pending) {
    std::vector<SimulatedOrderModel> rows;
    if (const auto* list = SimulatedManager::GetInstance().getList2Type(type)) {
        for (const auto& [id, item] : *list) {
            if (item->Data.bPending != pending) continue;
            // The price text is copied into the row, so it is as old as the last rebuild, while
            // the other cells follow the record.
            const StockInfo* stock = StockData::GetInstance().getStock(item->Data.stockCode);
            rows.push_back({id, item->Data.stockCode, item->Data.bLong,
                            stock ? stock->strPrice : std::string("--")});
        }
    }
    // The same orders in the same places: their cells change in place, so hover and selection
    // stay while quotes tick.
    const bool sameOrders =
        !rows.empty() &&
        std::equal(rows.begin(), rows.end(), rowList.begin(), rowList.end(),
                   [](const auto& a, const auto& b) { return a.orderId == b.orderId; });
    // Ids A, B followed by A, B only repaint; B, A or a lone A reset the model, and so does an
    // empty list. The rows move in before the signal because views read data() in answer to it.
    if (sameOrders) {
        rowList = std::move(rows);
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rowList = std::move(rows);
    endResetModel();
}

// The 14 message keys in column order. Being static, the list can be read by the model's
// constructor while the panel is still under construction.
const std::vector<std::string>& SimulatedOrderPanel::titleList() {
    static const std::vector<std::string> titles{
        "recordTitle_0_1",  "quoteCode",       "LatestPrice",           "Phone_Transaction_T_0_0",
        "NB_TITLE_0_3",     "recordTitle_1_5", "BusinessInfoTitle_0_2", "recordTitle_1_4",
        "recordTitle_2_9",  "recordTitle_1_7", "recordTitle_1_6",       "recordTitle_2_12",
        "recordTitle_2_13", "recordTitle_0_0"};
    return titles;
}

SimulatedOrderPanel::SimulatedOrderPanel(StockAccountType type, bool pending, QWidget* parent)
    : NScrollControl(parent),
      type_(type),
      pending_(pending),
      model_(new SimulatedOrderTableModel(this)) {
    setObjectName(pending ? "simNoDealOrderPanel" : "simOrderPanel");
    constract();
    // One width for each title: eleven stay at 100, two become 150 and one 200, which makes 1600
    // in all.
    std::vector<double> widths(titleList().size(), 100);
    widths[0] = 150;
    widths[7] = 200;
    widths[13] = 150;
    initControl(titleList(), std::move(widths));
    setModel(model_);
    resetListData();
    // The practice tables share this topic, and its number tells what changed: 2 the orders here,
    // 0 the positions and 1 the history in the record tables.
    observers_.push_back(observe(topics::kUpdateOrder, this, [this](int which) {
        // Every quote asks for a refresh: the table resets once per turn of the event loop.
        if (which == 2) refresh_.request();
    }));
    // The answer of checkAccount() may have changed, which swaps the open-account card for the
    // order tip or back; the rows are left alone.
    observers_.push_back(observe(topics::kUpdateTransaction, this, [this] { updateEmpty(); }));
    updateEmpty();
}

// Called from this destructor, release() still finds the panel's members and overrides in place;
// in a base destructor they would be gone.
SimulatedOrderPanel::~SimulatedOrderPanel() {
    release();
}

// A refresh asked for by a quote may still be waiting for its turn; this brings it forward.
void SimulatedOrderPanel::syncRows() {
    refresh_.flush();
}

// The model goes first: the other two steps read its rows.
void SimulatedOrderPanel::resetListData() {
    model_->resetListData(type_, pending_);
    addQuoteCode();
    updateEmpty();
}

// Adds codes to the shared cache and takes none out. An instrument priced in another currency may
// also need the quote of a currency pair, which is added when the catalogue names one; a row
// without a catalogue entry still adds its own code.
void SimulatedOrderPanel::addQuoteCode() {
    SimulatedCache& cache = SimulatedCache::GetInstance();
    StockData& data = StockData::GetInstance();
    for (const SimulatedOrderModel& row : model_->rows()) {
        if (const StockInfo* stock = data.getStock(row.codeKey))
            if (const auto pair = data.getIndirectCur(stock->strCurrency);
                pair && !pair->first.empty())
                cache.arrQuoteCode.insert(pair->first);
        cache.arrQuoteCode.insert(row.codeKey);
    }
    // Pending and open orders share one list: both kinds need their quotes.
    if (const auto* list = SimulatedManager::GetInstance().getList2Type(type_))
        for (const auto& [id, item] : *list)
            cache.arrQuoteCode.insert(item->Data.stockCode);
}

// Adds to what the caller has gathered. The codes come from the shared cache, so they are not
// limited to the rows of this panel.
void SimulatedOrderPanel::getAdvQuote(CodeSet& codes) {
    for (const std::string& code : SimulatedCache::GetInstance().getAdvanceCode())
        codes.insert(code);
}

bool SimulatedOrderPanel::checkAccount() const {
    return SimulatedManager::GetInstance().judgeStockAccount(type_);
}

void SimulatedOrderPanel::openAccount() {
    SimulatedManager::GetInstance().openAccount(type_);
}

// Opens the form on the default instrument of the account type, as the button that calls it
// appears when there is no row to take one from.
void SimulatedOrderPanel::sendOrder() {
    StockInfo* stock =
        StockData::GetInstance().getStock(SimulatedManager::getSimDefaultCodeByType(type_));
    TransactionEntry::showSimulatedTransaction(this, stock);
}

void SimulatedOrderPanel::resizeEvent(QResizeEvent* event) {
    NScrollControl::resizeEvent(event);
    fitEmpty();
}

void SimulatedOrderPanel::showEvent(QShowEvent* event) {
    NScrollControl::showEvent(event);
    fitEmpty();
}

// The viewport can change size while the panel does not, for example when a scroll bar appears,
// and resizeEvent() would miss that. The base handles the event first and its answer is passed on
// unchanged.
bool SimulatedOrderPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool done = NScrollControl::eventFilter(watched, event);
    if (watched == view()->viewport() && event->type() == QEvent::Resize) fitEmpty();
    return done;
}

void SimulatedOrderPanel::fitEmpty() {
    // The table's own placeholder is raised on every resize: this content stays above it.
    if (!empty_) return;
    // The content is a child of the viewport, so the viewport's rect, which starts at 0,0, is
    // already in the right coordinates.
    empty_->setGeometry(view()->viewport()->rect());
    empty_->raise();
}

// Builds the content anew at each call instead of updating it. The old box is hidden at once but
// deleted later, so a tap handler of its own button can finish even when it led here.
void SimulatedOrderPanel::updateEmpty() {
    if (empty_) {
        empty_->hide();
        empty_->deleteLater();
    }
    empty_ = nullptr;
    if (!model_->rows().empty()) return;
    const S s;
    auto* box = new QWidget(view()->viewport());
    box->setObjectName(checkAccount() ? "simEmptyOrders" : "simOpenAccountCard");
    // Opaque: the table's own empty text lies beneath.
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box by its object name, which keeps the background off the labels and
    // buttons inside it; the name must be set before this line.
    box->setStyleSheet(QStringLiteral("#%1{background:%2;}")
                           .arg(box->objectName(), SkinMgr::Panel().name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(box);
    column->setAlignment(Qt::AlignCenter);
    if (checkAccount()) {
        auto* tip = styledLabel(s.phone_order_empty_tips(),
                                Font::LightFont_DefaultSize_NormalWeight(), box);
        readableOnCard(*tip, SkinMgr::LightFont());
        tip->setAlignment(Qt::AlignCenter);
        column->addWidget(tip);
        auto* go = new TapBox(
            s.pone_order_send(), {.textColor = SkinMgr::Orange()}, [this] { sendOrder(); }, box);
        go->setObjectName("simSendOrder");
        go->setFixedSize(UiScale::size(96, 28));
        column->addWidget(go, 0, Qt::AlignHCenter);
    } else {
        // A picture only: its tap handler is empty. Skin 0 takes account_0.png, any other skin
        // account_1.png.
        auto* picture = new TapBox(
            {},
            {.picture = SkinMgr::s_iSkinIndex() != 0 ? "img/account_1.png" : "img/account_0.png"},
            {}, box);
        picture->setFixedSize(UiScale::size(64, 64));
        column->addWidget(picture, 0, Qt::AlignHCenter);
        auto* tip = styledLabel(S().messageByName(SimulatedCache::getOpenTitle(type_)),
                                Font::Font_DefaultSize_NormalWeight(), box);
        tip->setObjectName("simOpenAccountTip");
        readableOnCard(*tip, SkinMgr::Font());
        tip->setAlignment(Qt::AlignCenter);
        column->addWidget(tip);
        auto* open = new TapBox(
            s.openSAccount(), {.fill = SkinMgr::Orange(), .textColor = Qt::white, .radius = 4},
            [this] { openAccount(); }, box);
        open->setObjectName("simOpenAccount");
        open->setFixedSize(UiScale::size(96, 28));
        column->addWidget(open, 0, Qt::AlignHCenter);
    }
    // A child added to a visible parent stays hidden until it is shown. empty_ must be set before
    // fitEmpty(), which does nothing without it.
    box->show();
    empty_ = box;
    fitEmpty();
}

// A row outside the list gives an empty id, which onMenuTap() takes as nothing to act on.
std::string SimulatedOrderPanel::rowKey(int row) const {
    const auto& rows = model_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    return rows[static_cast<std::size_t>(row)].orderId;
}

StockInfo* SimulatedOrderPanel::stockOf(int row) const {
    const auto& rows = model_->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    return StockData::GetInstance().getStock(rows[static_cast<std::size_t>(row)].codeKey);
}

std::vector<NScrollControl::MenuEntry> SimulatedOrderPanel::rowMenu(int row) {
    // An order of an instrument the catalogue lacks can only be closed or cancelled.
    const bool known = stockOf(row) != nullptr;
    // The position of an entry is the index that onMenuTap() receives: 0 close or cancel, 1 the
    // stop dialog, 2 the order form, 3 the chart.
    return {{pending_ ? "transactionWithdrawASingle" : "OrderStatus_Closed", true},
            {"Phone_Transaction_Menu_3_2", known},
            {"transactionTitle_12", known},
            {"advancedQuote", known}};
}

// The same as the last menu entry, the chart; nothing happens for an instrument the catalogue
// lacks.
void SimulatedOrderPanel::onRowDoubleTap(int row) {
    onMenuTap(row, 3);
}

void SimulatedOrderPanel::onMenuTap(int row, int index) {
    const std::string orderId = rowKey(row);
    if (orderId.empty()) return;
    StockInfo* stock = stockOf(row);
    // Handled before the stock test so that an order of an unlisted instrument can still be
    // closed. That test is needed although the menu disables the entries, because a double tap
    // does not pass through the menu.
    if (index == 0) return close(orderId);
    if (!stock) return;
    if (index == 1) {
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(std::make_unique<SimulatedModify>(*stock, orderId));
    } else if (index == 2) {
        TransactionEntry::showSimulatedTransaction(this, stock);
    } else if (index == 3) {
        post(topics::kOpenStockInfo, stock);
    }
}

// Works in two stages: it describes the order as it is now and asks, then looks the order up again
// once the answer is in and sends the request.
void SimulatedOrderPanel::close(const std::string& orderId) {
    const OrderRecordData* found = orderOf(orderId);
    if (!found) return rowChanged();
    const OrderRecordData& record = *found;
    // For this account type the dialog leaves out the side and kind lines, and the volume is
    // counted in shares instead of hands.
    const bool shares = type_ == StockAccountType::StockAccountType_SHSZ;
    const bool closing = dealt(record);
    const S s;
    const QString name =
        record.arrShowData.size() > 2 ? QString::fromStdString(record.arrShowData[2]) : QString();
    std::vector<TransactionEntry::Line> lines{{s.accountName(), s.demoAccount(), std::nullopt},
                                              {s.quoteName(), name, std::nullopt}};
    if (!shares) {
        // A close trades the other side; a cancel names the order's own side.
        const bool showsBuy = closing ? !record.bLong : record.bLong;
        // Closing a long order gives showsBuy false, so the line reads nTransactionTitle_7 in
        // green; cancelling the same order while pending gives true, nTransactionTitle_6 in red.
        lines.push_back({s.nTransactionTitle_5(),
                         showsBuy ? s.nTransactionTitle_6() : s.nTransactionTitle_7(),
                         showsBuy ? SkinMgr::KLineRed() : SkinMgr::KLineGreen()});
        lines.push_back({s.transactionTitle_8(),
                         closing ? s.OrderStatus_Closed() : s.transactionWithdrawASingle(),
                         std::nullopt});
    }
    if (closing)
        lines.push_back({s.recordTitle_1_5(),
                         QString::fromStdString(record.strVolume) + (shares ? s.share() : s.hand()),
                         std::nullopt});
    const QString title = closing ? s.closeConfirmation() : s.transactionWithdrawASingle();
    // The handler holds the id and the kind by value, neither the panel nor the record, so it can
    // run after either has gone.
    FutuTraDialog::showCDialog(TransactionEntry::rows(lines), this, title)
        .then([closing, orderId](const engine::Result<std::optional<bool>>& answer) {
            // A failed dialog, one left without an answer and a refusal all end here; only an
            // explicit yes goes on.
            if (!answer.ok() || answer.value() != std::optional<bool>(true)) return;
            // The order filled or went while the dialog was open: not what was confirmed.
            const OrderRecordData* now = orderOf(orderId);
            if (!now || dealt(*now) != closing) return rowChanged();
            SimulatedRequests* r = requests();
            if (!r) return;
            // Taken after the confirmation, so a refused dialog uses up no client id.
            const std::string client = ClientOrderId::GetInstance().next();
            if (closing)
                r->sendCloseOrder(client, orderId);
            else
                r->sendWithdraw(client, orderId);
        });
}

}  // namespace quillon
