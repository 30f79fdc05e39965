/*
 * Cuts the widget into the cells of the layout type taken from the settings and puts in each the
 * window of the chart at the same index in ChartManager. The charts, their instruments and the
 * selection live in that shared manager; a cell finds its chart by index. Notifications drive the
 * updates: a new layout type or a finished symbol list replaces the cells, while opening or
 * selecting an instrument changes the manager first and then refreshes the existing cells.
 * Positions are computed after a rebuild and on a resize.
 */
#include "app/PCUI/home/chart_area_slot.h"

#include <QEnterEvent>
#include <QPainter>
#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/cross_node.h"

namespace quillon {
namespace {

// The layouts of the chart grid: columns by rows, then the cells in chart order.
const std::array<LayoutShape, 24> kLayouts = {{
    {1, 1, {{0, 0, 1, 1}}},
    {2, 1, {{0, 0, 1, 1}, {1, 0, 1, 1}}},
    {1, 2, {{0, 0, 1, 1}, {0, 1, 1, 1}}},
    {2, 2, {{0, 1, 2, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}}},
    {2, 2, {{0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 2, 1}}},
    {2, 2, {{0, 1, 1, 1}, {1, 0, 1, 2}, {0, 0, 1, 1}}},
    {2, 2, {{0, 0, 1, 2}, {1, 1, 1, 1}, {1, 0, 1, 1}}},
    {3, 3, {{0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}}},
    {2, 2, {{0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}}},
    {3, 2, {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {0, 0, 3, 1}}},
    {3, 2, {{0, 1, 3, 1}, {2, 0, 1, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}}},
    {2, 3, {{0, 0, 1, 3}, {1, 2, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}}},
    {2, 3, {{0, 2, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 3}}},
    {4, 4, {{0, 1, 4, 3}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}}},
    {4, 4, {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}, {1, 0, 3, 4}}},
    {4, 4, {{0, 0, 3, 4}, {3, 3, 1, 1}, {3, 2, 1, 1}, {3, 1, 1, 1}, {3, 0, 1, 1}}},
    {3, 3, {{0, 1, 2, 2}, {2, 2, 1, 1}, {2, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}}},
    {3, 2, {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}}},
    {2, 4, {{0, 2, 1, 2}, {0, 0, 1, 2}, {1, 3, 1, 1}, {1, 2, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}}},
    {2, 4, {{0, 3, 1, 1}, {0, 2, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {1, 2, 1, 2}, {1, 0, 1, 2}}},
    {6, 2, {{0, 1, 3, 1}, {3, 1, 3, 1}, {0, 0, 2, 1}, {2, 0, 2, 1}, {4, 0, 2, 1}}},
    {6, 2, {{0, 1, 2, 1}, {2, 1, 2, 1}, {4, 1, 2, 1}, {0, 0, 3, 1}, {3, 0, 3, 1}}},
    {3,
     3,
     {{0, 2, 1, 1},
      {1, 2, 1, 1},
      {2, 2, 1, 1},
      {0, 1, 1, 1},
      {1, 1, 1, 1},
      {2, 1, 1, 1},
      {0, 0, 1, 1},
      {1, 0, 1, 1},
      {2, 0, 1, 1}}},
    {4,
     4,
     {{0, 2, 2, 2},
      {2, 3, 1, 1},
      {3, 3, 1, 1},
      {2, 2, 1, 1},
      {3, 2, 1, 1},
      {0, 1, 1, 1},
      {1, 1, 1, 1},
      {2, 1, 1, 1},
      {3, 1, 1, 1},
      {0, 0, 1, 1},
      {1, 0, 1, 1},
      {2, 0, 1, 1},
      {3, 0, 1, 1}}},
}};

ChartManager* charts() {
    return &ChartManager::GetInstance();
}

constexpr int kGap = 2;

}  // namespace

// One cell of the chart area: the chart's body inside a frame that turns orange while the chart
// is the selected one, a dash while the chart shows no instrument. It asks for the short quote
// of its instrument and tells the chart when the mouse enters and leaves it.
class ChartCellSlot : public QWidget, public BaseShortSubscribe {
  public:
    // The body is created here or not at all: a cell built while its index has no chart keeps a
    // null body_ until a rebuild replaces the cell.
    ChartCellSlot(int index, QWidget* parent) : QWidget(parent), index_(index) {
        setObjectName(QStringLiteral("chartCell%1").arg(index));
        if (KLineParse* c = chart()) {
            body_ = new ChartWindow(*c, this);
            cursorObserver_ = observe(topics::kSetMouseCursor, [this](const ChartCursorNote& note) {
                // The note names the chart it is meant for, so the cell drops notes for other
                // charts and skips a shape it already shows.
                if (note.chart == chart() && cursor().shape() != note.cursor)
                    setCursor(note.cursor);
            });
        }
        constract();
        updateContent();
    }
    // Looked up afresh on each call, so no chart pointer is stored that could go stale; the result
    // can be null.
    KLineParse* chart() const { return charts()->chartAt(index_); }
    ChartWindow* body() const { return body_; }
    void getShortQuote(CodeSet& codes) override {
        if (KLineParse* c = chart(); c && c->pStockInfo) codes.insert(c->pStockInfo->strCodeMarket);
    }
    // The body shows while the chart has an instrument.
    void updateContent() {
        KLineParse* c = chart();
        if (body_) body_->setVisible(c && c->pStockInfo);
        // Repaints even when the body's visibility stays the same, because the selection frame is
        // painted by this widget.
        update();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Leaves one pixel free on each side, or the body would cover the frame: a cell of 200 by
        // 100 gives a body of 198 by 98 at (1, 1).
        if (body_) body_->setGeometry(rect().adjusted(1, 1, -1, -1));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), SkinMgr::Panel());
        KLineParse* c = chart();
        if (c && c->bSelect) {
            p.setPen(QPen(SkinMgr::Orange(), 1));
            // A 1-wide pen draws the right and bottom lines one pixel beyond the rectangle's size,
            // so it is shrunk by one: at width 200 the lines fall on columns 0 and 199.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        // Comes after the frame, so a selected chart without an instrument still gets its frame
        // along with the dash.
        if (c && c->pStockInfo) return;
        const TextStyle& small = Font::TipFont_DefaultSize_NormalWeight();
        p.setFont(small.font());
        p.setPen(small.color);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("—"));
    }
    void enterEvent(QEnterEvent* event) override {
        if (ChartViewport* view = viewport()) view->onMouseEnter();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        if (ChartViewport* view = viewport()) view->onMouseExit();
        QWidget::leaveEvent(event);
    }

  private:
    ChartViewport* viewport() const {
        KLineParse* c = chart();
        return c ? ChartViewport::of(*c) : nullptr;
    }

    int index_;
    ChartWindow* body_ = nullptr;
    engine::Subscription cursorObserver_;
};

ChartAreaSlot::ChartAreaSlot(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("chartAreaSlot");
    addNotify(topics::kSetLayoutType, [this] { rebuild(); });
    const auto open = [this](StockInfo* stock) {
        openInSelected(stock);
        updateCells();
    };
    // Here the note carries a chart, not an instrument: it is only selected, and a null or empty
    // chart leaves the selection alone.
    const auto bring = [this](KLineParse* chart) {
        if (!chart || !chart->pStockInfo) return;
        ChartManager::GetInstance().setSelect(chart);
        updateCells();
    };
    // A tapped chart became the selected one.
    addNotify(topics::kUpdateCharts, [this] { updateCells(); });
    addNotify(topics::kOpenStock, bring);
    addNotify(topics::kOpenStockByTop, bring);
    addNotify(topics::kOpenStockInfo, open);
    addNotify(topics::kOpenStockInfoInSel, open);
    addNotify(topics::kFinishSymbolList, [this] {
        // The charts get their instruments before the new cells are built, since a cell decides in
        // its constructor whether its body shows.
        loadCharts();
        rebuild();
    });
    initState();
    rebuild();
}

const LayoutShape& ChartAreaSlot::layoutShape(int type) {
    if (type < 0 || type >= static_cast<int>(kLayouts.size())) return kLayouts[0];
    return kLayouts[static_cast<std::size_t>(type)];
}

void ChartAreaSlot::loadCharts() {
    ChartManager& manager = ChartManager::GetInstance();
    StockData* stocks = engine::Engine::requireCurrent().findSingleton<StockData>();
    if (!stocks) return;
    // Reads the stored list only while none is in memory, so a later call works on the list
    // already there.
    if (manager.vtChartInfo.empty()) manager.loadDataFromLocal();
    const auto& list = manager.charts();
    // Charts and saved entries are paired by index up to the shorter list: with 4 charts and 2
    // entries, charts 2 and 3 stay as they are.
    for (std::size_t i = 0; i < list.size() && i < manager.vtChartInfo.size(); ++i) {
        KLineParse* chart = list[i];
        const ChartInfo& info = manager.vtChartInfo[i];
        // A chart that already has an instrument is kept, so repeated calls do not overwrite what
        // the user has opened since.
        if (chart->pStockInfo || info.strCodeMarket.empty()) continue;
        StockInfo* stock = stocks->getStock(info.strCodeMarket);
        if (!stock) continue;
        chart->setStockInfo(stock);
        chart->bUsing = info.bUsing;
        // The saved number is checked before the cast; one that is no valid type leaves the
        // chart's current time type in place.
        if (isQuoteTypeIndex(info.timeType))
            chart->setKLineTimeType(static_cast<QuoteType>(info.timeType));
    }
    // An existing selection is kept; otherwise the first chart with an instrument is taken, and
    // with no such chart nothing is selected.
    if (!manager.getSelectChart()) {
        const auto shown = std::find_if(list.begin(), list.end(),
                                        [](const KLineParse* c) { return c->pStockInfo; });
        if (shown != list.end()) manager.setSelect(*shown);
    }
}

void ChartAreaSlot::openInSelected(StockInfo* stock) {
    if (!stock) return;
    ChartManager& manager = ChartManager::GetInstance();
    // A chart that shows it already comes forward.
    for (KLineParse* chart : manager.charts()) {
        if (chart->pStockInfo == stock) {
            manager.setSelect(chart);
            return;
        }
    }
    if (manager.getSelectChart()) {
        manager.setSelectStockInfo(stock);
        return;
    }
    manager.setSelect(manager.openWithNew(stock));
}

void ChartAreaSlot::rebuild() {
    // Kept in a member so that later resizes place the cells by the shape they were built from,
    // even if the setting has changed meanwhile.
    layoutType_ = static_cast<int>(SettingData::GetInstance().getLayoutType());
    const LayoutShape& shape = layoutShape(layoutType_);
    // Deletion waits for the event loop, as a rebuild may be running inside a call that came from
    // one of these cells.
    for (QWidget* cell : cells_)
        cell->deleteLater();
    cells_.clear();
    for (std::size_t i = 0; i < shape.cells.size(); ++i) {
        auto* cell = new ChartCellSlot(static_cast<int>(i), this);
        // Qt keeps a child hidden when it is added to a parent already on screen, so it has to be
        // shown explicitly.
        cell->show();
        cells_.push_back(cell);
    }
    placeCells();
    update();
}

void ChartAreaSlot::updateCells() {
    // The cast holds because rebuild() alone fills cells_, and only with ChartCellSlot objects.
    for (QWidget* cell : cells_)
        static_cast<ChartCellSlot*>(cell)->updateContent();
}

ChartWindow* ChartAreaSlot::chartWindowAt(std::size_t cell) const {
    // Also null for an existing cell that was built without a chart.
    return cell < cells_.size() ? static_cast<ChartCellSlot*>(cells_[cell])->body() : nullptr;
}

void ChartAreaSlot::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    placeCells();
}

// Relies on cells_ having one entry per cell of the stored layout type, which rebuild() ensures.
// Both edges are computed from the grid and truncated, rather than adding up rounded widths, so
// neighbours share an edge and no pixels are lost at the end: width 100 in 3 columns gives edges
// 0, 33, 66 and 100, and widths of 31, 31 and 34 after the gaps.
void ChartAreaSlot::placeCells() {
    const LayoutShape& shape = layoutShape(layoutType_);
    const double cw = static_cast<double>(width()) / shape.columns;
    const double ch = static_cast<double>(height()) / shape.rows;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const LayoutCell& c = shape.cells[i];
        const int left = static_cast<int>(c.col * cw);
        const int top = static_cast<int>(c.row * ch);
        const int right = static_cast<int>((c.col + c.colSpan) * cw);
        const int bottom = static_cast<int>((c.row + c.rowSpan) * ch);
        // Neighbouring cells keep a gap of 2 between them.
        const int gapRight = c.col + c.colSpan < shape.columns ? kGap : 0;
        // The left or upper cell gives up the gap, and one reaching the grid's edge gives up
        // nothing: in a 2 by 2 grid, a cell at column 0, row 0 spanning both columns loses 2 at
        // the bottom and none at the right.
        const int gapBottom = c.row + c.rowSpan < shape.rows ? kGap : 0;
        cells_[i]->setGeometry(left, top, right - left - gapRight, bottom - top - gapBottom);
    }
}

}  // namespace quillon
