#include "app/PCUI/home/chart_area_slot.h"

#include <QMouseEvent>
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
#include "app/UI/common/basics/ui_scale.h"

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

// Where a chart canvas will stand: the chart's instrument name, code and last price, framed
// in orange while the chart is the selected one. It asks for the short quote of its instrument.
class ChartCellSlot : public QWidget, public BaseShortSubscribe {
  public:
    ChartCellSlot(int index, QWidget* parent) : QWidget(parent), index_(index) {
        setObjectName(QStringLiteral("chartCell%1").arg(index));
        constract();
    }
    KLineParse* chart() const { return charts()->chartAt(index_); }
    void getShortQuote(CodeSet& codes) override {
        if (KLineParse* c = chart(); c && c->pStockInfo) codes.insert(c->pStockInfo->strCodeMarket);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), SkinMgr::Panel());
        KLineParse* c = chart();
        if (c && c->bSelect) {
            p.setPen(QPen(SkinMgr::Orange(), 1));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        const StockInfo* stock = c ? c->pStockInfo : nullptr;
        const TextStyle& big = Font::Font_BigSize_BoldWeight();
        const TextStyle& small = Font::TipFont_DefaultSize_NormalWeight();
        const int pad = UiScale::px(12);
        if (!stock) {
            p.setFont(small.font());
            p.setPen(small.color);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("—"));
            return;
        }
        p.setFont(big.font());
        p.setPen(big.color);
        const QFontMetrics fm(big.font());
        QRect line(pad, pad, width() - 2 * pad, fm.height());
        p.drawText(
            line, Qt::AlignLeft | Qt::AlignVCenter,
            QString::fromStdString(stock->strName) + "  " + QString::fromStdString(stock->strCode));
        line.translate(0, fm.height() + UiScale::px(6));
        const double change = stock->tShortQuote.fRiseFall;
        p.setPen(change > 0 ? SkinMgr::KLineRed() : change < 0 ? SkinMgr::KLineGreen() : big.color);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(stock->strPrice));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (KLineParse* c = chart(); c && c->pStockInfo) {
            charts()->setSelect(c);
            if (parentWidget()) parentWidget()->update();
            for (QWidget* sibling : parentWidget()->findChildren<QWidget*>())
                sibling->update();
        }
        QWidget::mousePressEvent(event);
    }

  private:
    int index_;
};

ChartAreaSlot::ChartAreaSlot(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("chartAreaSlot");
    addNotify(topics::kSetLayoutType, [this] { rebuild(); });
    addNotify(topics::kShortQuote, [this](StockInfo* stock) {
        for (QWidget* cell : cells_) {
            auto* slot = static_cast<ChartCellSlot*>(cell);
            if (KLineParse* c = slot->chart(); c && c->pStockInfo == stock) slot->update();
        }
    });
    const auto open = [this](StockInfo* stock) {
        openInSelected(stock);
        for (QWidget* cell : cells_)
            cell->update();
    };
    const auto bring = [this](KLineParse* chart) {
        if (!chart || !chart->pStockInfo) return;
        ChartManager::GetInstance().setSelect(chart);
        for (QWidget* cell : cells_)
            cell->update();
    };
    addNotify(topics::kOpenStock, bring);
    addNotify(topics::kOpenStockByTop, bring);
    addNotify(topics::kOpenStockInfo, open);
    addNotify(topics::kOpenStockInfoInSel, open);
    addNotify(topics::kFinishSymbolList, [this] {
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
    if (manager.vtChartInfo.empty()) manager.loadDataFromLocal();
    const auto& list = manager.charts();
    for (std::size_t i = 0; i < list.size() && i < manager.vtChartInfo.size(); ++i) {
        KLineParse* chart = list[i];
        const ChartInfo& info = manager.vtChartInfo[i];
        if (chart->pStockInfo || info.strCodeMarket.empty()) continue;
        StockInfo* stock = stocks->getStock(info.strCodeMarket);
        if (!stock) continue;
        chart->setStockInfo(stock);
        chart->bUsing = info.bUsing;
        if (isQuoteTypeIndex(info.timeType))
            chart->setKLineTimeType(static_cast<QuoteType>(info.timeType));
    }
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
    layoutType_ = static_cast<int>(SettingData::GetInstance().getLayoutType());
    const LayoutShape& shape = layoutShape(layoutType_);
    for (QWidget* cell : cells_)
        cell->deleteLater();
    cells_.clear();
    for (std::size_t i = 0; i < shape.cells.size(); ++i) {
        auto* cell = new ChartCellSlot(static_cast<int>(i), this);
        cell->show();
        cells_.push_back(cell);
    }
    placeCells();
    update();
}

void ChartAreaSlot::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    placeCells();
}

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
        const int gapBottom = c.row + c.rowSpan < shape.rows ? kGap : 0;
        cells_[i]->setGeometry(left, top, right - left - gapRight, bottom - top - gapBottom);
    }
}

}  // namespace quillon
