/*
 * Shows the positions, history and daily settlements of practice accounts in three tables that
 * share one model. A column array says for each column which text of a record it shows, how wide
 * it is, how it is coloured and whether it is translated. Each panel copies its records from
 * SimulatedManager into RecordRow values and hands them to setRows(). History and settlement also
 * have a date range: the range is set, requestData() asks the manager for it, and a topic later
 * brings the panel back to resetListData().
 */
#include "app/PCUI/trading/simulated/simulated_record_tables.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dates/sel_calendar_panel.h"

namespace quillon {
namespace {

using Tint = RecordColumn::Tint;

// Each entry gives title key, width, index into the record's texts, and optionally tint and
// translation. The order on screen is free of the record's order: the first column shows text 1
// and the last shows text 0.
constexpr std::array<RecordColumn, 8> kPositionColumns{{
    {"recordTitle_0_1", 150, 1},
    {"quoteCode", 100, 2},
    {"quoteOpintSize", 100, 4},
    {"recordTitle_0_5", 150, 5, Tint::Loss},
    {"BusinessInfoTitle_0_2", 100, 3, Tint::Side, true},
    {"recordTitle_0_6", 100, 6},
    {"recordTitle_0_7", 150, 7},
    {"recordTitle_0_0", 150, 0},
}};

// Texts 6, 11 and 12 of a history record have no column. Text 14 is translated but not coloured,
// while the side in text 13 is both.
constexpr std::array<RecordColumn, 12> kHistoryColumns{{
    {"recordTitle_0_1", 150, 2},
    {"quoteCode", 100, 3},
    {"recordTitle_1_9", 150, 9},
    {"recordTitle_1_10", 150, 10, Tint::Loss},
    {"BusinessInfoTitle_0_2", 100, 13, Tint::Side, true},
    {"recordTitle_1_4", 200, 4},
    {"recordTitle_1_5", 100, 5},
    {"recordTitle_1_8", 200, 8},
    {"recordTitle_1_7", 150, 7},
    {"recordTitle_1_6", 100, 14, Tint::None, true},
    {"recordTitle_1_0", 200, 0},
    {"recordTitle_0_0", 150, 1},
}};

// The texts appear in the record's own order, 0 to 7, without colour or translation.
constexpr std::array<RecordColumn, 8> kSettleColumns{{
    {"simSettleTitle_0", 120, 0},
    {"simSettleTitle_1", 100, 1},
    {"OrderRecordLabel_4", 100, 2},
    {"simSettleTitle_2", 100, 3},
    {"simSettleTitle_3", 100, 4},
    {"Phone_Transaction_T_0_0", 100, 5},
    {"OrderRecordLabel_2", 100, 6},
    {"BusinessCrashFlow_title_8", 100, 7},
}};

// The calendar page of the icon font, as the futures history tables show it.
constexpr char32_t kCalendarGlyph = 0xE5C8;
constexpr int kRangeDays = 30;
// Year, month and day with leading zeros sort as text in the order of the dates, which
// onRangeChosen() relies on. rangeSeconds() parses the same format back.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

std::vector<double> widthsOf(std::span<const RecordColumn> columns) {
    std::vector<double> widths;
    for (const RecordColumn& c : columns)
        widths.push_back(c.width);
    return widths;
}

// Midnight that begins a day of the display time zone, the zone the tables show, in seconds.
std::int64_t displayMidnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0), calendarDisplayTime(0).timeZone()).toSecsSinceEpoch();
}

}  // namespace

// ---- The model ----

RecordTableModel::RecordTableModel(std::span<const RecordColumn> columns, QObject* parent)
    : TradingTableModel(titleKeys(columns), parent), columns_(columns) {}

// Static because the model's constructor needs the keys for its base class, before its own members
// exist.
std::vector<std::string> RecordTableModel::titleKeys(std::span<const RecordColumn> columns) {
    std::vector<std::string> keys;
    for (const RecordColumn& c : columns)
        keys.emplace_back(c.titleKey);
    return keys;
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// The row's flags matter only to columns with a tint; the column decides which of the two is read.
QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
        index.column() >= static_cast<int>(columns_.size()))
        return {};
    const RecordRow& row = rows_[static_cast<std::size_t>(index.row())];
    const RecordColumn& column = columns_[static_cast<std::size_t>(index.column())];
    if (role == Qt::DisplayRole) {
        // A record with too few texts leaves the cell blank.
        if (static_cast<std::size_t>(column.text) >= row.texts.size()) return {};
        const std::string& text = row.texts[static_cast<std::size_t>(column.text)];
        return column.localised ? NScrollControl::text(text) : QString::fromStdString(text);
    }
    if (role == Qt::ForegroundRole) {
        if (column.tint == Tint::Loss)
            return row.loss ? SkinMgr::KLineGreen() : SkinMgr::KLineRed();
        if (column.tint == Tint::Side)
            return row.isLong ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
    }
    return {};
}

void RecordTableModel::setRows(std::vector<RecordRow> rows) {
    // The same number of rows: their cells change in place, so hover and selection stay.
    if (rows.size() == rows_.size() && !rows_.empty()) {
        // Unlike the order table, this compares the number of rows and not their identity. The new
        // rows must be in place before the signal, since views read data() in answer to it.
        rows_ = std::move(rows);
        Q_EMIT dataChanged(index(0, 0),
                           index(rowCount() - 1, static_cast<int>(columns_.size()) - 1));
        return;
    }
    // Empty lists come here too, because dataChanged needs at least one cell to name.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// ---- The table base ----

SimulatedRecordTable::SimulatedRecordTable(const char* name, std::span<const RecordColumn> columns,
                                           QWidget* parent)
    : NScrollControl(parent), model_(new RecordTableModel(columns, this)) {
    setObjectName(name);
    // Titles, widths and model all come from the same column array, so their counts agree.
    initControl(RecordTableModel::titleKeys(columns), widthsOf(columns));
    setModel(model_);
}

SimulatedRecordTable::~SimulatedRecordTable() = default;

// ---- Positions ----

SimulatedPositionPanel::SimulatedPositionPanel(StockAccountType type, QWidget* parent)
    : SimulatedRecordTable("simPositionPanel", kPositionColumns, parent), lastAccoutType(type) {
    // No request is sent: the table shows the positions the manager already holds and follows its
    // updates.
    resetListData();
    // Every quote of a held instrument asks: the rows follow once per turn of the event loop.
    observers_.push_back(observe(topics::kUpdateOrder, this, [this](int which) {
        if (which == 0) refresh_.request();
    }));
}

// The position list is kept by account type, so another type needs no clearing, just another read.
void SimulatedPositionPanel::resetListData() {
    std::vector<RecordRow> rows;
    for (const auto& [key, item] : SimulatedManager::GetInstance().getPosiList2Type(lastAccoutType))
        rows.push_back({item->Data.bLong, item->Data.bLoss, item->Data.arrShowData});
    model_->setRows(std::move(rows));
}

void SimulatedPositionPanel::setType(StockAccountType type) {
    if (type == lastAccoutType) return;
    lastAccoutType = type;
    resetListData();
}

// ---- The date range ----

SimulatedRangeTable::SimulatedRangeTable(const char* name, std::span<const RecordColumn> columns,
                                         QWidget* parent)
    : SimulatedRecordTable(name, columns, parent) {
    singleBottom();
}

// The button starts without text; compuTime() fills it in when the derived constructor calls it.
void SimulatedRangeTable::singleBottom() {
    bar_ = new QWidget(this);
    bar_->setObjectName("simRangeBar");
    bar_->setFixedHeight(UiScale::px(38));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(UiScale::px(8), UiScale::px(4), 0, UiScale::px(4));
    rangeButton_ = new TapBox(
        {},
        {.fill = SkinMgr::MinorBg(),
         .textColor = SkinMgr::Font(),
         .radius = 4,
         .glyph = kCalendarGlyph,
         .glyphSize = 20,
         .glyphColor = SkinMgr::iconDefault(),
         .align = Qt::AlignLeft | Qt::AlignVCenter,
         .padding = 4},
        [this] { onPressCalendar(); }, bar_);
    rangeButton_->setObjectName("simRangeButton");
    rangeButton_->setFixedSize(UiScale::size(240, 30));
    row->addWidget(rangeButton_);
    row->addStretch(1);
    // Without a vertical layout to hold it, the bar would lie over the table's top left corner, so
    // it is hidden instead.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->addWidget(bar_);
    else
        bar_->hide();
}

QString SimulatedRangeTable::rangeText() const {
    return QStringLiteral("     ") + strStart + QStringLiteral(" ~ ") + strEnd;
}

// Sets the default range, ending today in the display time zone. On day 31 of a month it starts on
// day 1, which makes 31 days with both ends counted.
void SimulatedRangeTable::compuTime() {
    const QDate today = displayNow().date();
    strStart = today.addDays(-kRangeDays).toString(kDateFormat);
    strEnd = today.toString(kDateFormat);
    if (rangeButton_) rangeButton_->setText(rangeText());
}

// The end is the midnight after the last day, so that day is covered in full: with the same day at
// both ends the range still runs from its midnight to the next.
std::pair<std::int64_t, std::int64_t> SimulatedRangeTable::rangeSeconds() const {
    const QDate start = QDate::fromString(strStart, kDateFormat);
    const QDate end = QDate::fromString(strEnd, kDateFormat);
    return {displayMidnight(start), displayMidnight(end.addDays(1))};
}

void SimulatedRangeTable::onPressCalendar() {
    SelCalendarPanel::open(rangeButton_, [this, guard = QPointer<SimulatedRangeTable>(this)](
                                             const QDateTime& start, const QDateTime& end) {
        // The calendar may answer after the table has been destroyed; the guard is null by then
        // and this is not touched.
        if (guard) onRangeChosen(start, end);
    });
}

// The loading sign raised here is taken down by the derived panel's observer when the data
// arrives.
void SimulatedRangeTable::onRangeChosen(const QDateTime& start, const QDateTime& end) {
    GlobalDialogs::ShowLoadingTime();
    strStart = start.date().toString(kDateFormat);
    strEnd = end.date().toString(kDateFormat);
    // Days chosen backwards, say the 20th and then the 5th, are put in order so that the range
    // does not run from late to early.
    if (strStart > strEnd) std::swap(strStart, strEnd);
    if (rangeButton_) rangeButton_->setText(rangeText());
    requestData();
}

// ---- History ----

SimulatedHisPanel::SimulatedHisPanel(StockAccountType type, QWidget* parent)
    : SimulatedRangeTable("simHistoryPanel", kHistoryColumns, parent), lastAccoutType(type) {
    // The books keep one history for all account types, so it has to be matched with this account
    // before the first rows are shown.
    SimulatedManager& books = SimulatedManager::GetInstance();
    // What the books still hold shows until the reply, unless it is another account's.
    if (books.historyAccount() != SimulatedManager::getAccountStrByTag(type).value_or(""))
        books.clearHistory();
    resetListData();
    // Observing starts before requestData(), so an answer that comes at once is not missed.
    observers_.push_back(observe(topics::kUpdateOrder, this, [this](int which) {
        if (which != 1) return;
        GlobalDialogs::HideLoading();
        resetListData();
    }));
    // The range must exist before the request, which reads it through rangeSeconds(). Both calls
    // sit in this constructor because a virtual requestData() called from the base constructor
    // would not reach this class.
    compuTime();
    requestData();
}

void SimulatedHisPanel::resetListData() {
    std::vector<RecordRow> rows;
    for (const auto& [id, item] : SimulatedManager::GetInstance().arrHistoryData)
        rows.push_back({item->Data.bLong, item->Data.bLoss, item->Data.arrShowData});
    model_->setRows(std::move(rows));
}

void SimulatedHisPanel::requestData() {
    const auto [start, end] = rangeSeconds();
    SimulatedManager::GetInstance().requestHistory(start, end, lastAccoutType);
}

// The history of the former type is dropped first, as arrHistoryData does not tell types apart. A
// range the user chose is not kept: the new type starts from the default one.
void SimulatedHisPanel::setType(StockAccountType type) {
    if (type == lastAccoutType) return;
    lastAccoutType = type;
    SimulatedManager::GetInstance().clearHistory();
    compuTime();
    requestData();
}

// ---- Settlement ----

SimulatedTDSettlePanel::SimulatedTDSettlePanel(QWidget* parent)
    : SimulatedRangeTable("simSettlePanel", kSettleColumns, parent) {
    // Rows the manager already holds are shown until the reply to the request below replaces them.
    resetListData();
    observers_.push_back(observe(topics::kUpdateSimultedDaily, this, [this] {
        GlobalDialogs::HideLoading();
        resetListData();
    }));
    compuTime();
    requestData();
}

void SimulatedTDSettlePanel::resetListData() {
    std::vector<RecordRow> rows;
    // Both flags are false because no settlement column has a tint that would read them.
    for (const auto& [day, record] : SimulatedManager::GetInstance().arrTDSettleData)
        rows.push_back({false, false, record.arrShowData});
    model_->setRows(std::move(rows));
}

// Takes the range alone; settlements are not split by account type here.
void SimulatedTDSettlePanel::requestData() {
    const auto [start, end] = rangeSeconds();
    SimulatedManager::GetInstance().requestTDSettle(start, end);
}

}  // namespace quillon
