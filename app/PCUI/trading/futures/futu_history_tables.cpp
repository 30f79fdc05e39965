/*
 * Shows past orders, past trades and money transfers as tables that are filled page by page from
 * shared data books. The base class turns the chosen days into seconds, asks for the first page
 * through askFirst, and asks for later pages through askMore when the scroll bar reaches its end.
 * Answers arrive as events: the derived table's observer hides the loading overlay and calls
 * resetListData, which reloads the rows and frees the next request. A derived constructor has to
 * set its model and register its observers before it calls start().
 */
#include "app/PCUI/trading/futures/futu_history_tables.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/events/transfer_topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dates/sel_calendar_panel.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr int kDefaultDays = 30;

// The range button: an outlined box with the calendar page 4 in from its left and the dates
// after it, as far from the icon as the dock's other icons stand from their words.
constexpr char32_t kCalendarGlyph = 0xE5C8;
constexpr double kIconInset = 4;
constexpr double kIconSize = 20;
constexpr double kIconGap = 8;
constexpr double kTextInset = 8;
constexpr double kButtonHeight = 24;

class RangeButton final : public QPushButton {
  public:
    explicit RangeButton(QWidget* parent) : QPushButton(parent) {
        setFont(Font::Font_DefaultSize_NormalWeight().font());
        setCursor(Qt::PointingHandCursor);
    }
    // The width is the fixed parts, 4 + 20 + 8 + 8 = 40 scaled units, plus the text. paintEvent
    // starts the words at 4 + 20 + 8 = 32, which leaves the last 8 free at the right, so the two
    // have to change together.
    QSize sizeHint() const override {
        const int width = UiScale::px(kIconInset + kIconSize + kIconGap + kTextInset) +
                          QFontMetrics(font()).horizontalAdvance(text());
        return {width, std::max(UiScale::px(kButtonHeight), QFontMetrics(font()).height() + 4)};
    }
    // Keeps a narrow layout from squeezing the button until its dates are cut off.
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double radius = UiScale::pxF(4);
        p.setPen(QPen(SkinMgr::Line(), 1));
        p.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the half-pixel inset puts the straight edges on
        // whole pixels and keeps them inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const double icon = UiScale::pxF(kIconSize);
        const QRectF box(UiScale::pxF(kIconInset), (height() - icon) / 2, icon, icon);
        IconGlyphs::paint(p, kCalendarGlyph, box, SkinMgr::iconDefault());
        p.setFont(font());
        p.setPen(SkinMgr::Font());
        const QRectF words(box.right() + UiScale::pxF(kIconGap), 0,
                           width() - box.right() - UiScale::pxF(kIconGap), height());
        p.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// The old selection is cleared first, so a contract that getCodeInfo does not find leaves nothing
// selected rather than the previous contract.
void selectRowContract(const std::string& instrumentId) {
    FuturesSelection& s = FuturesSelection::GetInstance();
    s.clearSelect();
    if (StockInfo* stock = FuturesContracts::getCodeInfo(instrumentId)) s.selectStockInfo(stock);
}

// The transfer table's columns: title, width, display text of the book row.
struct FlowColumn {
    const char* titleKey;
    double width;
    // Index into FTransferFlowData::texts, not the column's own position: the ninth column, for
    // example, shows text 2. Columns can therefore be reordered here without touching the stored
    // rows.
    std::size_t text;
};
// The bound comes from the row type, so too many entries do not compile. Too few would compile and
// leave a null titleKey, which titles() would then turn into a std::string, so the table has to be
// filled completely.
constexpr std::array<FlowColumn, FTransferFlowData::kColumns> kFlowColumns{{
    {"businessType", 100, 0},
    {"futures_tips_32", 100, 3},
    {"stockTickTitle1", 100, 4},
    {"DailyStatement_show_title_2", 100, 1},
    {"futures_tips_120", 100, 5},
    {"futures_tips_121", 150, 6},
    {"futures_tips_122", 100, 7},
    {"futures_tips_91", 100, 8},
    {"riliLState", 100, 2},
    {"futures_tips_35", 220, 9},
}};

}  // namespace

HistoryRange HistoryRange::of(QDate first, QDate last) {
    // Midnight is taken in the zone the calendar displays, not the computer's own, so the bounds
    // match the days written on the button.
    const QTimeZone zone = calendarDisplayTime(0).timeZone();
    HistoryRange r;
    r.start = QDateTime(first, QTime(0, 0), zone).toSecsSinceEpoch();
    // The end is the next day's midnight less one second. A range of one ordinary day thus spans
    // 86,399 seconds from start to end, and a day lengthened or shortened by a clock change still
    // ends at its true last second.
    r.end = QDateTime(last.addDays(1), QTime(0, 0), zone).toSecsSinceEpoch() - 1;
    return r;
}

// ---- The family ----

FutuHistoryTable::FutuHistoryTable(const char* objectName, std::vector<std::string> titleKeys,
                                   std::vector<double> widths, QWidget* parent)
    : NScrollControl(parent) {
    setObjectName(objectName);
    initControl(std::move(titleKeys), std::move(widths));
    auto* bar = new QWidget(this);
    bar->setFixedHeight(UiScale::px(38));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(UiScale::px(8), 0, 0, 0);
    range_ = new RangeButton(bar);
    range_->setObjectName("futuHistoryRange");
    connect(range_, &QPushButton::clicked, this, [this] {
        // The pop-up lives in the window's overlay: a logout may close the table under it.
        SelCalendarPanel::open(range_, [table = QPointer<FutuHistoryTable>(this)](
                                           const QDateTime& a, const QDateTime& b) {
            // The pop-up hands over date-times, but just their dates are kept; HistoryRange::of
            // adds the times of day when the request is made.
            if (table) table->onRangePicked(a.date(), b.date());
        });
    });
    row->addWidget(range_);
    row->addStretch(1);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->addWidget(bar);
    loadTimeout_.setSingleShot(true);
    // No answer: the next scroll to the end asks again.
    connect(&loadTimeout_, &QTimer::timeout, this, [this] { isLoading_ = false; });
    const QDate today = displayNow().date();
    // Both ends belong to the range, so going back 30 days covers 31 calendar days: on 31 March it
    // starts on 1 March.
    first_ = today.addDays(-kDefaultDays);
    last_ = today;
    showRange();
}

// Shows what the book already holds, then asks for the first page. It cannot move into the base
// constructor, because both calls reach pure virtual methods that exist only once the derived
// class is under construction.
void FutuHistoryTable::start() {
    resetListData();
    requestData();
}

void FutuHistoryTable::showRange() {
    range_->setText(first_.toString("yyyy-MM-dd") + " ~ " + last_.toString("yyyy-MM-dd"));
}

void FutuHistoryTable::setRange(QDate first, QDate last) {
    // A range given backwards is turned round, as otherwise the request would end before it
    // starts.
    if (first > last) std::swap(first, last);
    first_ = first;
    last_ = last;
    showRange();
}

// Puts up the overlay before asking. The first load from start() and the reload after a transfer
// go straight to requestData() and show none.
void FutuHistoryTable::onRangePicked(QDate first, QDate last) {
    GlobalDialogs::ShowLoadingTime(S().loading().toStdString(), kLoadTimeoutMs / 1000);
    setRange(first, last);
    requestData();
}

void FutuHistoryTable::requestData() {
    // Remembered until the answer arrives, since the old rows stay on show meanwhile. Pages
    // fetched by loadMore() do not set it, so they do not send the reader back to the top.
    isResetScroll_ = true;
    askFirst(HistoryRange::of(first_, last_));
}

// Runs on each answer and once from start(). The rows are reloaded before scrolling, so the jump
// to the top applies to the new list. Clearing isLoading_ and stopping the timer together keeps an
// old timeout from releasing a later request.
void FutuHistoryTable::resetListData() {
    reloadRows();
    if (isResetScroll_) {
        isResetScroll_ = false;
        view()->scrollToTop();
    }
    isLoading_ = false;
    loadTimeout_.stop();
}

void FutuHistoryTable::scrollLoadDataCall() {
    QScrollBar* bar = view()->verticalScrollBar();
    // A maximum of 0 means the rows fit without scrolling. The value then equals the maximum from
    // the outset, and without this test that would count as having reached the end.
    if (!bar || bar->maximum() == 0 || bar->value() < bar->maximum()) return;
    loadMore();
}

void FutuHistoryTable::loadMore() {
    // Scrolling can report the end many times while one page is on its way; isLoading_ lets the
    // first report through and drops the rest.
    if (isLoading_ || !hasMore()) return;
    isLoading_ = true;
    // loadTimeout is read anew for each page, so a changed value applies from the next request.
    // The overlay's duration comes from kLoadTimeoutMs and does not follow it.
    loadTimeout_.start(loadTimeout);
    GlobalDialogs::ShowLoadingTime(S().loading().toStdString(), kLoadTimeoutMs / 1000);
    askMore();
}

// ---- History orders ----

FutuHisCommissionPanel2::FutuHisCommissionPanel2(QWidget* parent)
    : FutuHistoryTable("futuHisCommissionPanel", bookTitleKeys(FutuCommissionPanel::columns()),
                       bookWidths(FutuCommissionPanel::columns()), parent),
      model_(new BookTableModel<FCommissionData>(
          FutuCommissionPanel::columns(),
          []() -> const BookList<FCommissionData>& {
              // The history instance is named here and in the ask methods below. All of them must
              // use the same one, or the table would request pages into one book and show another.
              return FuturesCommissionManager::GetHisInstance().getItemCommissionMap();
          },
          this)) {
    setModel(model_);
    observers_.push_back(
        observe(topics::kUpdateFOrder, this, [this](const topics::CustomEventData& change) {
            // Several kinds of change share this topic. Tag 2 is the one this table answers to and
            // the trade table takes tag 7; without the test, another book's update would end this
            // table's wait.
            if (change.tag != 2) return;
            GlobalDialogs::HideLoading();
            resetListData();
        }));
    // Comes last because start() already uses model_ through reloadRows(), and because the
    // observer is then in place before the request goes out.
    start();
}

void FutuHisCommissionPanel2::askFirst(const HistoryRange& range) {
    FuturesCommissionManager::GetHisInstance().getFirstCommissionData(range.start, range.end);
}
void FutuHisCommissionPanel2::askMore() {
    FuturesCommissionManager::GetHisInstance().getMoreCommissionData();
}
bool FutuHisCommissionPanel2::hasMore() const {
    // A next end time of 0 means there is no further page, and loadMore() then returns before it
    // shows the overlay or starts the timer.
    return FuturesCommissionManager::GetHisInstance().hisNextEndTime != 0;
}
void FutuHisCommissionPanel2::reloadRows() {
    model_->resetListData();
}
void FutuHisCommissionPanel2::onRowTap(int row) {
    const auto& rows = model_->rows();
    // The row number comes from the view, so it is checked against the model's current rows before
    // it is used as an index.
    if (row >= 0 && row < static_cast<int>(rows.size()))
        selectRowContract(rows[static_cast<std::size_t>(row)].second->data.InstrumentID);
}

// ---- History trades ----

FutuHisTradePanel2::FutuHisTradePanel2(QWidget* parent)
    : FutuHistoryTable("futuHisTradePanel", bookTitleKeys(FutuTradePanel::columns()),
                       bookWidths(FutuTradePanel::columns()), parent),
      model_(new BookTableModel<FTradeData>(
          FutuTradePanel::columns(),
          []() -> const BookList<FTradeData>& {
              return FuturesTradeManager::GetHisInstance().getItemTradeMap();
          },
          this)) {
    setModel(model_);
    observers_.push_back(
        observe(topics::kUpdateFOrder, this, [this](const topics::CustomEventData& change) {
            if (change.tag != 7) return;
            GlobalDialogs::HideLoading();
            resetListData();
        }));
    start();
}

void FutuHisTradePanel2::askFirst(const HistoryRange& range) {
    FuturesTradeManager::GetHisInstance().getHisTradeData(range.start, range.end);
}
void FutuHisTradePanel2::askMore() {
    FuturesTradeManager::GetHisInstance().getMoreTradeData();
}
bool FutuHisTradePanel2::hasMore() const {
    return FuturesTradeManager::GetHisInstance().hisNextEndTime != 0;
}
void FutuHisTradePanel2::reloadRows() {
    model_->resetListData();
}
void FutuHisTradePanel2::onRowTap(int row) {
    const auto& rows = model_->rows();
    if (row >= 0 && row < static_cast<int>(rows.size()))
        selectRowContract(rows[static_cast<std::size_t>(row)].second->data.InstrumentID);
}

// ---- Transfer flow ----

class FuturesTransferFlow::Model final : public TradingTableModel {
  public:
    explicit Model(QObject* parent) : TradingTableModel(titles(), parent) {}
    static std::vector<std::string> titles() {
        std::vector<std::string> keys;
        for (const FlowColumn& c : kFlowColumns)
            keys.emplace_back(c.titleKey);
        return keys;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent is a cell of the table, and cells have no children; Qt's model rules ask
        // for 0 there.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
            index.column() >= static_cast<int>(kFlowColumns.size()))
            return {};
        const FTransferFlowData& row = *rows_[static_cast<std::size_t>(index.row())].second;
        const FlowColumn& column = kFlowColumns[static_cast<std::size_t>(index.column())];
        if (role == Qt::DisplayRole) {
            const std::string& text = row.texts[column.text];
            // Text 0 is looked up through NScrollControl::text, whereas the other texts are shown
            // as stored.
            if (column.text == 0) return NScrollControl::text(text);
            return QString::fromStdString(text);
        }
        // Colours the business type alone: green for a withdrawal, red otherwise. Other roles and
        // columns get an empty value, which leaves them to the view's defaults.
        if (role == Qt::ForegroundRole && column.text == 0)
            return row.isWithdrawal ? SkinMgr::KLineGreen() : SkinMgr::KLineRed();
        return {};
    }
    void reload() {
        // The rows change between begin and end so that the view drops its old indexes and asks
        // for the row count again.
        beginResetModel();
        rows_ = FuturesTransfers::GetInstance().getItemTrasferFlowMap();
        endResetModel();
    }

  private:
    BookList<FTransferFlowData> rows_;
};

FuturesTransferFlow::FuturesTransferFlow(QWidget* parent)
    : FutuHistoryTable(
          "futuresTransferFlow", Model::titles(),
          [] {
              // Widths and titles both walk kFlowColumns in order, so each width stays with its
              // title.
              std::vector<double> widths;
              for (const FlowColumn& c : kFlowColumns)
                  widths.push_back(c.width);
              return widths;
          }(),
          parent),
      model_(new Model(this)) {
    setModel(model_);
    observers_.push_back(observe(topics::kUpdateTransferFlowData, this, [this] {
        GlobalDialogs::HideLoading();
        resetListData();
    }));
    // A transfer just made belongs in the list at once.
    observers_.push_back(observe(topics::kFutuMoneyCall, this, [this] { requestData(); }));
    start();
}

int FuturesTransferFlow::rowCount() const {
    return model_->rowCount();
}
void FuturesTransferFlow::askFirst(const HistoryRange& range) {
    FuturesTransfers::GetInstance().getFirstTrasferFlowData(range.start, range.end);
}
void FuturesTransferFlow::askMore() {
    FuturesTransfers::GetInstance().getMoreTrasferFlowData();
}
bool FuturesTransferFlow::hasMore() const {
    return FuturesTransfers::GetInstance().flowNextEnd != 0;
}
void FuturesTransferFlow::reloadRows() {
    model_->reload();
}

}  // namespace quillon
