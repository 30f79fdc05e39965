/*
 * Decides which charts the grid shows, in which cells, and turns notices into actions on them. The
 * registry owns the order of all charts; vtOpenChart_ lists the shown ones, entry i filling cell i
 * of the layout, and each chart's bUsing flag mirrors that list. Handlers change the list, the
 * flags and the selection first and then call rebuild, which reuses, creates or retires the cells.
 * A new grid key makes rebuild throw all cells away instead of reusing them. The state is restored
 * by enterLayout and written back through the registry.
 */
#include "app/PCUI/chart/chart_panel_master.h"

#include <fmt/format.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/chart_key_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/chart_panel.h"
#include "app/PCUI/settings/direction_key_setting_panel.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

ChartManager& registry() {
    return ChartManager::GetInstance();
}

IndicatorManager* indicatorsOf(KLineParse& chart) {
    return dynamic_cast<IndicatorManager*>(chart.managers.indicator.get());
}

bool contains(const std::vector<KLineParse*>& list, const KLineParse* chart) {
    return std::find(list.begin(), list.end(), chart) != list.end();
}

// Leaves the list unchanged when the chart to be replaced is not in it.
void replaceIn(std::vector<KLineParse*>& list, KLineParse* from, KLineParse* to) {
    const auto it = std::find(list.begin(), list.end(), from);
    if (it != list.end()) *it = to;
}

}  // namespace

// The handlers are registered before enterLayout, which restores the saved charts and builds the
// first cells.
ChartPanelMaster::ChartPanelMaster(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("chartPanelMaster");
    addNotify(topics::kSetLayoutType, [this] { changeLayout(); });
    addNotify(topics::kOpenStock, [this](KLineParse* chart) { onOpenStock(chart); });
    addNotify(topics::kOpenStockByTop, [this](KLineParse* chart) { onOpenStockByTop(chart); });
    addNotify(topics::kOpenStockInfo, [this](StockInfo* stock) { onOpenStockInfo(stock); });
    addNotify(topics::kOpenStockInfoInExist,
              [this](StockInfo* stock) { onOpenStockInfoInExist(stock); });
    addNotify(topics::kOpenStockInfoInSel,
              [this](StockInfo* stock) { onOpenStockInfoInSelect(stock); });
    addNotify(topics::kMaxChart, [this](KLineParse*) { rebuild(); });
    addNotify(topics::kSwitchLeftPanel, [this](int) { rebuild(); });
    addNotify(topics::kChangeUsingChart, [this](KLineParse* chart) { onChangeUsingChart(chart); });
    addNotify(topics::kCaptureChart, [] {
        // The home page saves the picture; a chart window has nobody to take it.
        if (KLineParse* selected = registry().getSelectChart())
            post(topics::kCapture, &ChartPanel::shotControllerOf(*selected));
    });
    addNotify(topics::kCopyChartInfo, [this] { onCopyChartInfo(); });
    // The sign gives the direction: positive slides by the left count, negative by the right
    // count.
    addNotify(topics::kChartMoveLeft, [this] { onChartMove(+1); });
    addNotify(topics::kChartMoveRight, [this] { onChartMove(-1); });
    addNotify(topics::kChartZoomOut, [this] { onChartZoom(+40); });
    addNotify(topics::kChartZoomIn, [this] { onChartZoom(-40); });
    addNotify(topics::kChartJumpFirst, [] { onChartJump(false); });
    addNotify(topics::kChartJumpLast, [] { onChartJump(true); });
    addNotify(topics::kChartMax, [this] { onChartMax(); });
    addNotify(topics::kCloseChart, [this](KLineParse*) {
        // The cell of the closed chart rebuilds itself. The grid as a whole is rebuilt only when
        // the selected chart is maximised.
        if (KLineParse* selected = registry().getSelectChart(); selected && selected->max)
            rebuild();
    });
    addNotify(topics::kChangeChartSize, [this] { rebuild(); });
    addNotify(topics::kChartTypeToAll, [this](KLineType type) { onChartTypeChange(type); });
    addNotify(topics::kRepaintChart, [this] { onRepaintChart(); });
    addNotify(topics::kIndicatorAddToAll,
              [this](const IndicatorAddToAll& add) { onIndicatorAddAll(add); });
    addNotify(topics::kIndicatorDelToAll,
              [this](const IndicatorDelToAll& removed) { onIndicatorDelAll(removed); });
    addNotify(topics::kChartExpandNews, [this] { rebuild(); });
    addNotify(topics::kTempVisIndicator, [this] { onTempVisiIndicator(); });
    // Drawings are started, deleted and undone by the selected chart's drawing manager itself.
    addNotify(topics::kFinishSymbolList, [this] { onFinishSymbolList(); });
    addNotify(topics::kFullScreen, [this] { rebuild(); });
    initState();
    enterLayout();
}

ChartPanelMaster::~ChartPanelMaster() = default;

void ChartPanelMaster::newGridKey() {
    // rebuild compares this number with the one its cells were made under; a difference discards
    // them all.
    ++gridKey_;
}

void ChartPanelMaster::initLayout() {
    // Type and cell list are replaced together, since rebuild writes placed cells into
    // vtLayoutInfo_ by index and relies on both having the same length. Until then the list has no
    // rectangles, but its size is already the number of cells to fill.
    layoutType_ = static_cast<int>(SettingData::GetInstance().getLayoutType());
    vtLayoutInfo_ = chart_layouts::cellsOf(layoutType_);
}

// Derives the flags of all registry charts from vtOpenChart_, so it must run after the list has
// been changed, not before.
void ChartPanelMaster::setUsingFlags() {
    for (KLineParse* chart : registry().charts())
        chart->bUsing = contains(vtOpenChart_, chart);
}

// Restores charts, layout and selection from the saved records. It runs at construction and again
// from onFinishSymbolList, so it resets the list and the maximised flags before reading.
void ChartPanelMaster::enterLayout() {
    newGridKey();
    initLayout();
    ChartManager& charts = registry();
    // Cleared before the records are applied; a flag left from earlier would otherwise compete
    // with the saved one in the search for the maximised chart.
    for (KLineParse* chart : charts.charts())
        chart->max = false;
    charts.loadDataFromLocal();
    vtOpenChart_.clear();
    // The list is saved in the registry's order, which tabs and swaps change: record i goes
    // back to the chart at place i, so the order survives every rebuild.
    const auto& order = charts.charts();
    for (std::size_t i = 0; i < charts.vtChartInfo.size(); ++i) {
        if (i >= order.size()) break;  // records beyond the ninth
        KLineParse* chart = order[i];
        const ChartInfo& info = charts.vtChartInfo[i];
        // A code the catalogue knows restores the whole chart. Otherwise only the maximised flag
        // and the cell index are taken over, so the chart keeps its cell, without an instrument.
        if (!info.strCodeMarket.empty() && StockData::GetInstance().getStock(info.strCodeMarket)) {
            chart->initChartInfo(info);
        } else {
            chart->max = info.max;
            chart->layout = info.layout;
        }
        if (info.bUsing) vtOpenChart_.push_back(chart);
    }
    // Cell order comes from the saved cell index, and equal indexes keep the registry's order.
    // Charts a, b, c with indexes 2, 0, 0 end up as b, c, a.
    std::stable_sort(
        vtOpenChart_.begin(), vtOpenChart_.end(),
        [](const KLineParse* a, const KLineParse* b) { return a->layout < b->layout; });
    const auto& all = charts.charts();
    const auto maxed =
        std::find_if(all.rbegin(), all.rend(), [](const KLineParse* c) { return c->max; });
    // A maximised chart is selected first of all. Failing that it is the first open chart with an
    // instrument, and the first open chart if none has one.
    if (maxed != all.rend()) {
        charts.setSelect(*maxed);
    } else if (!vtOpenChart_.empty()) {
        const auto shown = std::find_if(vtOpenChart_.begin(), vtOpenChart_.end(),
                                        [](const KLineParse* c) { return c->pStockInfo; });
        charts.setSelect(shown != vtOpenChart_.end() ? *shown : vtOpenChart_.front());
    }
    setUsingFlags();
    // Each chart's first load is started by its period strip, once its header is built.
    engine::singleShot(kUpdateChartsDelayMs, this,
                       [] { post(topics::kUpdateCharts, static_cast<StockInfo*>(nullptr)); });
    rebuild();
}

void ChartPanelMaster::onFinishSymbolList() {
    const auto& all = registry().charts();
    // Before the catalogue was there the saved charts could not take their instruments.
    if (std::none_of(all.begin(), all.end(), [](const KLineParse* c) { return c->pStockInfo; }))
        enterLayout();
}

// Codes for filling empty cells: favourites first, then the defaults, without duplicates and
// without codes already on a registry chart, shown or hidden. Favourites A and B with A already on
// a chart and defaults B and C give B, C.
std::vector<std::string> ChartPanelMaster::candidateCodes() const {
    std::vector<std::string> codes;
    const auto add = [&](const std::string& code) {
        if (!isOpenTopByCodeMarket(code) &&
            std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    };
    if (FavoritesData* favorites = engine::Engine::requireCurrent().findSingleton<FavoritesData>())
        for (const StockInfo* stock : favorites->vtFavorites)
            if (stock) add(stock->strCodeMarket);
    for (const char* code : kDefaultCodes)
        add(code);
    return codes;
}

// Takes codes from the front until one resolves. Tried codes are removed, whether they resolved or
// not, so the next call cannot return the same entry again. Null means that the list is used up,
// which is also how it ends without a catalogue.
StockInfo* ChartPanelMaster::popStockInfo(std::vector<std::string>& candidates) {
    StockData* stocks = engine::Engine::requireCurrent().findSingleton<StockData>();
    while (!candidates.empty()) {
        const std::string code = candidates.front();
        candidates.erase(candidates.begin());
        if (StockInfo* stock = stocks && !code.empty() ? stocks->getStock(code) : nullptr)
            return stock;
    }
    return nullptr;
}

// Gives candidates to empty charts until the cells are filled, the empty charts run out or no
// candidate resolves. Both lists are consumed, so the caller can see what is left. In the last two
// cases the grid simply has fewer charts than cells.
void ChartPanelMaster::fillFromCandidates(std::vector<KLineParse*>& empty,
                                          std::vector<std::string>& candidates, std::size_t cells) {
    ChartManager& charts = registry();
    while (vtOpenChart_.size() < cells && !empty.empty()) {
        StockInfo* stock = popStockInfo(candidates);
        if (!stock) return;
        KLineParse* chart = empty.front();
        empty.erase(empty.begin());
        // The old content is cleared before the new instrument is set, and the chart's own period
        // is then applied to it.
        chart->clear();
        chart->setStockInfo(stock);
        chart->setKLineTimeType(chart->eQuoteType);
        vtOpenChart_.push_back(chart);
        charts.pushBack(chart);
    }
}

// Fits the open charts to a newly chosen layout. The candidates are collected first, while the
// registry still shows which instruments are in use.
void ChartPanelMaster::changeLayout() {
    newGridKey();
    std::vector<std::string> candidates = candidateCodes();
    initLayout();
    ChartManager& charts = registry();
    for (KLineParse* chart : charts.charts())
        chart->max = false;
    const std::size_t c = vtLayoutInfo_.size();
    // Registry order at the start: moving charts to the end must not reorder the walk.
    const std::vector<KLineParse*> order = charts.charts();
    std::vector<KLineParse*> withStock;
    std::vector<KLineParse*> empty;
    // More cells than open charts: the open ones keep their places and others are added. Going
    // from 2 charts to 4 cells keeps both, then takes hidden charts with an instrument, then empty
    // charts filled from the candidates.
    if (vtOpenChart_.size() < c) {
        for (KLineParse* chart : order) {
            if (contains(vtOpenChart_, chart)) continue;
            (chart->pStockInfo ? withStock : empty).push_back(chart);
        }
        for (KLineParse* chart : vtOpenChart_) {
            // Open charts without an instrument are served first, in their own cells, before
            // candidates are spent on additional charts.
            if (chart->pStockInfo) continue;
            if (StockInfo* stock = popStockInfo(candidates)) {
                chart->clear();
                chart->setStockInfo(stock);
                chart->setKLineTimeType(chart->eQuoteType);
                charts.pushBack(chart);
            }
        }
        while (vtOpenChart_.size() < c && !withStock.empty()) {
            vtOpenChart_.push_back(withStock.front());
            withStock.erase(withStock.begin());
        }
        fillFromCandidates(empty, candidates, c);
    } else {
        // As many cells as open charts, or fewer: the selection starts over from the registry.
        // With 4 open charts and 2 cells, the first two charts with an instrument in registry
        // order are shown, which need not be two of those shown before.
        for (KLineParse* chart : order) {
            chart->bUsing = false;
            (chart->pStockInfo ? withStock : empty).push_back(chart);
        }
        vtOpenChart_.clear();
        if (withStock.size() < c) {
            vtOpenChart_ = withStock;
            fillFromCandidates(empty, candidates, c);
        } else {
            vtOpenChart_.assign(withStock.begin(),
                                withStock.begin() + static_cast<std::ptrdiff_t>(c));
        }
    }
    if (!vtOpenChart_.empty()) charts.setSelect(vtOpenChart_.front());
    // The flags are brought up to date before saving, so the saved list and the new set of open
    // charts agree.
    setUsingFlags();
    charts.saveDataToLocal();
    post(topics::kUpdateCharts, static_cast<StockInfo*>(nullptr));
    rebuild();
}

bool ChartPanelMaster::isOpenTopByCodeMarket(const std::string& codeMarket) const {
    // Looks at all registry charts, hidden ones included, and compares codes, not stock pointers.
    const auto& all = registry().charts();
    return std::any_of(all.begin(), all.end(), [&](const KLineParse* c) {
        return c->pStockInfo && c->pStockInfo->strCodeMarket == codeMarket;
    });
}

bool ChartPanelMaster::isOpenChartByKLineParse(const KLineParse* chart) const {
    return contains(vtOpenChart_, chart);
}

// Opens an instrument in the first suitable place: an open chart without one, then a hidden empty
// chart, and as a last resort the selected chart, whose instrument is replaced.
void ChartPanelMaster::onOpenStockInfo(StockInfo* stock) {
    if (!stock) return;
    ChartManager& charts = registry();
    KLineParse* selected = charts.getSelectChart();
    // Remembered up front, because the steps below change the selection and the maximised state
    // has to pass to the chart that takes the instrument.
    const bool maxed = selected && selected->max;
    const auto empty = std::find_if(vtOpenChart_.begin(), vtOpenChart_.end(),
                                    [](const KLineParse* c) { return !c->pStockInfo; });
    const auto& all = charts.charts();
    if (empty != vtOpenChart_.end()) {
        KLineParse* chart = *empty;
        charts.setStockInfo(chart, stock);
        charts.setSelect(chart);
        if (maxed) charts.setMax(chart);
        charts.setLast(chart);
    } else if (std::any_of(all.begin(), all.end(),
                           [](const KLineParse* c) { return !c->pStockInfo; })) {
        KLineParse* chart = charts.openWithNew(stock);
        // The new chart takes over the selected chart's cell. If the selected chart is not on the
        // grid, the new one is appended, provided there is a free cell and it is not listed yet.
        if (selected && contains(vtOpenChart_, selected)) {
            replaceIn(vtOpenChart_, selected, chart);
        } else if (!contains(vtOpenChart_, chart) && vtOpenChart_.size() < vtLayoutInfo_.size()) {
            vtOpenChart_.push_back(chart);
        }
        charts.setSelect(chart);
        setUsingFlags();
        charts.setLast(chart);
        if (maxed) charts.setMax(chart);
    } else {
        charts.setSelectStockInfo(stock);
    }
    // With linkage the other shown charts follow to the same stock. The selected chart already has
    // it, and empty or hidden charts are left alone.
    if (SettingData::GetInstance().windowLinkage) {
        KLineParse* now = charts.getSelectChart();
        for (KLineParse* chart : charts.charts()) {
            if (chart == now || !chart->bUsing || !chart->pStockInfo) continue;
            chart->setStockInfo(stock);
            chart->setKLineTimeType(chart->eQuoteType);
        }
    }
    rebuild();
}

void ChartPanelMaster::onOpenStockInfoInSelect(StockInfo* stock) {
    if (!stock) return;
    const auto shown =
        std::find_if(vtOpenChart_.begin(), vtOpenChart_.end(),
                     [stock](const KLineParse* c) { return c->pStockInfo == stock; });
    // A stock that is already shown is not opened a second time; its chart is passed on as an
    // opened one, which moves the selection there.
    if (shown != vtOpenChart_.end()) {
        post(topics::kOpenStock, *shown);
        return;
    }
    onOpenStockInfo(stock);
}

// Prefers drawing attention to a chart over opening one. Nothing maximised and the stock shown, or
// the stock on the maximised chart: that chart flashes and the selection stays.
void ChartPanelMaster::onOpenStockInfoInExist(StockInfo* stock) {
    if (!stock) return;
    const auto shown =
        std::find_if(vtOpenChart_.begin(), vtOpenChart_.end(),
                     [stock](const KLineParse* c) { return c->pStockInfo == stock; });
    KLineParse* maxed = registry().getMaxChart();
    if (!maxed && shown != vtOpenChart_.end()) {
        post(topics::kChartFade, *shown);
    } else if (maxed && maxed->pStockInfo == stock) {
        post(topics::kChartFade, maxed);
    } else if (maxed && shown != vtOpenChart_.end()) {
        post(topics::kOpenStock, *shown);
    } else {
        post(topics::kOpenStockInfo, stock);
    }
}

// Brings a registry chart onto the grid. The selected chart itself needs no work here, as its own
// cell answers the same notice with a flash.
void ChartPanelMaster::onOpenStock(KLineParse* chart) {
    ChartManager& charts = registry();
    KLineParse* selected = charts.getSelectChart();
    if (!chart || !selected || chart == selected) return;
    // A hidden chart needs a cell: the first one without an instrument, or else the selected
    // chart's. A chart already shown keeps its cell.
    if (!chart->bUsing) {
        const auto empty = std::find_if(vtOpenChart_.begin(), vtOpenChart_.end(),
                                        [](const KLineParse* c) { return !c->pStockInfo; });
        if (empty != vtOpenChart_.end()) {
            (*empty)->bUsing = false;
            *empty = chart;
        } else {
            // The chart takes the selected one's place; the cells move the selection.
            chart->bSelect = true;
            chart->bUsing = true;
            selected->bSelect = false;
            selected->bUsing = false;
            post(topics::kHideSection);
            replaceIn(vtOpenChart_, selected, chart);
        }
    }
    chart->bUsing = true;
    // The maximised state moves along; if it stayed with the old chart, that one would go on
    // covering the grid.
    if (selected->max) {
        chart->max = true;
        selected->max = false;
    }
    rebuild();
    // Saved after rebuild, because rebuild may write new cell indexes into the charts.
    charts.saveDataToLocal();
}

void ChartPanelMaster::onOpenStockByTop(KLineParse* chart) {
    onOpenStock(chart);
    if (chart) registry().maxChart(chart);
}

void ChartPanelMaster::onChangeUsingChart(KLineParse* chart) {
    if (!chart) return;
    // The last open cell gives way, and the displaced chart's flag is lowered so that flags and
    // list stay in step. An empty list gets the chart as its first entry.
    if (!vtOpenChart_.empty()) {
        vtOpenChart_.back()->bUsing = false;
        vtOpenChart_.back() = chart;
    } else {
        vtOpenChart_.push_back(chart);
    }
    chart->bUsing = true;
    rebuild();
}

void ChartPanelMaster::onChartMax() {
    ChartManager& charts = registry();
    KLineParse* selected = charts.getSelectChart();
    if (!selected) return;
    if (selected->max) {
        charts.minChart(selected);
    } else {
        charts.maxChart(selected);
    }
}

void ChartPanelMaster::onChartZoom(double delta) {
    KLineParse* selected = registry().getSelectChart();
    ChartViewport* view = selected ? ChartViewport::of(*selected) : nullptr;
    if (!view) return;
    // Scales around the middle of the canvas, as a key press has no pointer position. With scale
    // linkage the result is then copied from the selected chart to the others.
    view->scaleByMouse(QPointF(selected->fChartWidth / 2, selected->fChartHeight / 2), delta);
    if (SettingData::GetInstance().scaleLinkage) registry().setAllKLineScale(*selected);
}

void ChartPanelMaster::onChartJump(bool newest) {
    KLineParse* selected = registry().getSelectChart();
    ChartViewport* view = selected ? ChartViewport::of(*selected) : nullptr;
    // As the bottom toolbar's arrows: a chart held still by a drawing stays.
    if (!view || view->bLockMove) return;
    if (newest) {
        view->horizontalJumpStart();
    } else {
        view->horizontalJumpEnd();
    }
}

void ChartPanelMaster::onChartMove(int direction) {
    KLineParse* selected = registry().getSelectChart();
    ChartViewport* view = selected ? ChartViewport::of(*selected) : nullptr;
    if (!view) return;
    const SettingData& settings = SettingData::GetInstance();
    if (!settings.scrollKLine) {
        // The counts are asked once; the chart then slides by the answer.
        QPointer<ChartPanelMaster> self(this);
        QPointer<QWidget> keys = window()->focusWidget();
        DirectionKeySettingPanel::open(
            this, [self, keys, direction](DirectionKeySettingPanel::Result r) {
                // The question's fields took the keys: they go back to their holder (the home page)
                // once the question has gone, so the next key slides the chart again.
                if (keys)
                    engine::singleShot(0, keys, [keys] {
                        if (keys) keys->setFocus(Qt::OtherFocusReason);
                    });
                // Without an answer nothing moves, though the keys have been handed back above.
                if (!self || !r) return;
                // Looked up again, not captured, since the selection may have changed while the
                // question was open.
                KLineParse* chosen = registry().getSelectChart();
                ChartViewport* moved = chosen ? ChartViewport::of(*chosen) : nullptr;
                if (moved) moved->onDragKLineByCount(direction > 0 ? (*r)[0] : (*r)[1], direction);
            });
        return;
    }
    const std::int64_t count = direction > 0 ? settings.leftCount.get() : settings.rightCount.get();
    view->onDragKLineByCount(count, direction);
}

// Describes the chart's visible range as JSON text. vtDrawNode holds indexes into vtKLineNode, so
// a range of indexes 5 to 9 gives the times of nodes 5 and 9. An empty range, or an index past the
// data, leaves 0. The doubled braces in the format are literal ones, so a chart without instrument
// or data on period value 60 gives {"code":"", "time":60, "start":0, "end":0}.
std::string ChartPanelMaster::chartInfoText(const KLineParse& chart) {
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (!chart.vtDrawNode.empty()) {
        const std::size_t first = chart.vtDrawNode.front();
        const std::size_t last = chart.vtDrawNode.back();
        if (first < chart.vtKLineNode.size()) start = chart.vtKLineNode[first].iTime;
        if (last < chart.vtKLineNode.size()) end = chart.vtKLineNode[last].iTime;
    }
    const std::string code = chart.pStockInfo ? chart.pStockInfo->strCodeMarket : std::string();
    // The code goes through the JSON writer for its quoting.
    return fmt::format(R"({{"code":{}, "time":{}, "start":{}, "end":{}}})",
                       nlohmann::ordered_json(code).dump(), chart.iTimeValue, start, end);
}

void ChartPanelMaster::onCopyChartInfo() {
    KLineParse* selected = registry().getSelectChart();
    // The instrument is needed twice, for the code in the text and for the name in the message.
    if (!selected || !selected->pStockInfo) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(chartInfoText(*selected)));
    GlobalDialogs::ShowInfo(
        intl::formatText(Own().copiedInstrument(), {selected->pStockInfo->strName}).toStdString());
}

void ChartPanelMaster::onChartTypeChange(KLineType type) {
    // Applies to hidden charts as well, so one that is shown later already has the type.
    for (KLineParse* chart : registry().charts())
        chart->setKLineType(type);
}

// Adds an indicator to all charts that have an instrument. A chart whose indicators are set up
// gets it at once; for the others it is written into the stored layout instead.
void ChartPanelMaster::onIndicatorAddAll(const IndicatorAddToAll& add) {
    for (KLineParse* chart : registry().charts()) {
        if (!chart->pStockInfo) continue;
        IndicatorManager* indicators = indicatorsOf(*chart);
        if (!indicators) continue;
        // The analyst levels go only to charts of instruments the pivot feed covers.
        if (add.type == IndicatorType::TCPOINT && indicators->isFilterIndicator(add.type)) continue;
        if (indicators->hasInitIndicator()) {
            // Made anew for each chart, since ownership passes to switchIndicator. It stays null
            // when the notice carries no setting values.
            std::unique_ptr<IndicatorSettingBase> setting;
            if (add.setting.is_array() && !add.setting.empty()) {
                setting = IndicatorSettingBase::createSettingByType(add.type);
                if (setting) setting->load(add.setting);
            }
            indicators->switchIndicator(add.type, std::move(setting), false);
            // Lets the chart's cell lay itself out again, as a new indicator can change the height
            // of the panes.
            post(topics::kChangeIndicator, chart);
        } else {
            nlohmann::ordered_json layout = indicators->indicatorExist();
            // Anything but an array is replaced by an empty one, since push_back on an object or a
            // plain value would fail.
            if (!layout.is_array()) layout = nlohmann::ordered_json::array();
            layout.push_back(
                {{"type", static_cast<int>(add.type)},
                 {"setting",
                  add.setting.is_array() ? add.setting : nlohmann::ordered_json::array()}});
            indicators->setIndicatorExist(std::move(layout));
        }
    }
    // Saved once after the loop, so the stored state covers all charts together.
    registry().saveDataToLocal();
}

// The counterpart of onIndicatorAddAll, with the same split between set-up indicators and stored
// layouts. A notice without a type removes all indicators.
void ChartPanelMaster::onIndicatorDelAll(const IndicatorDelToAll& removed) {
    for (KLineParse* chart : registry().charts()) {
        IndicatorManager* indicators = indicatorsOf(*chart);
        if (!indicators) continue;
        if (indicators->hasInitIndicator()) {
            if (!removed.type) {
                indicators->removeAllIndicator(false);
                continue;
            }
            // The chart of the pressed row loses that very one; the others their first of the
            // type.
            IndicatorBase* target = nullptr;
            // The identity is only compared, never dereferenced, so it need not point to an
            // indicator of this chart.
            for (const auto& own : indicators->vtIndicator)
                if (own.get() == removed.identity) target = own.get();
            if (!target) {
                const auto same =
                    std::find_if(indicators->vtIndicator.begin(), indicators->vtIndicator.end(),
                                 [&](const auto& own) { return own->type == *removed.type; });
                if (same != indicators->vtIndicator.end()) target = same->get();
            }
            // A chart without an indicator of the type has no target and stays as it is.
            if (target) indicators->removeIndicator(*target, false);
        } else {
            nlohmann::ordered_json layout = indicators->indicatorExist();
            // Without a type everything goes, and a stored layout that is not an array cannot be
            // searched, so both end as an empty array.
            if (!removed.type || !layout.is_array()) {
                indicators->setIndicatorExist(nlohmann::ordered_json::array());
                continue;
            }
            const int position = static_cast<int>(*removed.type);
            for (auto it = layout.begin(); it != layout.end(); ++it) {
                // The type is stored as a number, as onIndicatorAddAll writes it. value() throws
                // on anything but an object, so that is tested first; an entry without a type
                // reads as -1.
                if (it->is_object() && it->value("type", -1) == position) {
                    layout.erase(it);
                    // Removes one entry per chart, and erase has made the iterator unusable for
                    // going on.
                    break;
                }
            }
            indicators->setIndicatorExist(std::move(layout));
        }
    }
    registry().saveDataToLocal();
}

void ChartPanelMaster::onTempVisiIndicator() {
    // A reference into the shared object, so flipping it here changes what all readers of the flag
    // see.
    bool& shown = IndicatorVisibility::GetInstance().sTempVisFlag;
    shown = !shown;
    // Only when the indicators come back are they brought up to date from the first node, and only
    // for open charts; hiding them needs no more than the repaint below.
    if (shown) {
        for (KLineParse* chart : vtOpenChart_)
            if (IndicatorManager* indicators = indicatorsOf(*chart))
                indicators->afterAddGroupKLine(0);
    }
    onRepaintChart();
    rebuild();
}

void ChartPanelMaster::onRepaintChart() {
    for (KLineParse* chart : vtOpenChart_)
        chart->repaint();
}

QSizeF ChartPanelMaster::area() const {
    return QSizeF(width(), height());
}

ChartPanel* ChartPanelMaster::cellOf(const KLineParse* chart) const {
    const auto it = cells_.find(chart);
    return it == cells_.end() ? nullptr : it->second;
}

// Follows the order of the open charts, not the map's. Charts without a cell are left out, so with
// a maximised chart the list has one entry.
std::vector<ChartPanel*> ChartPanelMaster::cells() const {
    std::vector<ChartPanel*> list;
    for (KLineParse* chart : vtOpenChart_)
        if (ChartPanel* cell = cellOf(chart)) list.push_back(cell);
    return list;
}

namespace {

// A replaced cell goes at the next turn of the loop; it stops listening now, or a notice
// posted in the same turn would reach the old cell and the new one for one chart.
void retire(ChartPanel* cell) {
    cell->setVisible(false);
    cell->removeNotifies();
    cell->deleteLater();
}

}  // namespace

// Matches the cells to the open charts. Cells still needed move from cells_ to kept, and what
// remains in cells_ at the end is retired. Calling it again with nothing changed keeps the same
// widgets.
void ChartPanelMaster::rebuild() {
    // A new grid key discards every cell; a plain rebuild keeps each open chart's cell.
    if (cellsKey_ != gridKey_) {
        for (auto& [chart, cell] : cells_)
            retire(cell);
        cells_.clear();
        cellsKey_ = gridKey_;
    }
    std::map<const KLineParse*, ChartPanel*> kept;
    const auto place = [&](KLineParse* chart, const LayoutInfo& info, double H) {
        ChartPanel* cell = cellOf(chart);
        if (cell) {
            // Taken out of the old map at once, or the loop at the end would retire the cell that
            // has just been placed.
            cells_.erase(chart);
            cell->setCellSize(info.width, info.height);
        } else {
            cell = new ChartPanel(*chart, info.width, info.height, this);
        }
        // Widgets are placed from the top, layout rectangles from the bottom. With H = 402, bottom
        // 202 and height 200 the cell lands at y = 0.
        cell->move(static_cast<int>(info.left), static_cast<int>(H - info.bottom - info.height));
        cell->show();
        kept[chart] = cell;
    };
    const QSizeF size = area();
    const QWidget* top = window();
    const bool tooLow = top && top->height() < kMinWindowHeight;
    // With no open chart, or in a window below the minimum height, nothing is placed, so all
    // existing cells are retired below.
    if (!vtOpenChart_.empty() && !tooLow) {
        // Searched from the back, so if several open charts carry the flag, the last one is shown.
        // It fills the area except for 2 pixels at the right, the same strip the grid leaves free.
        const auto maxed = std::find_if(vtOpenChart_.rbegin(), vtOpenChart_.rend(),
                                        [](const KLineParse* c) { return c->max; });
        if (maxed != vtOpenChart_.rend()) {
            place(*maxed, LayoutInfo{.width = size.width() - 2, .height = size.height()},
                  size.height());
        } else {
            std::vector<LayoutInfo> placed =
                chart_layouts::placedCells(layoutType_, size.width(), size.height());
            // Stops at the shorter of the two lists: spare cells stay bare, and open charts beyond
            // the layout get no cell.
            for (std::size_t i = 0; i < placed.size() && i < vtOpenChart_.size(); ++i) {
                vtLayoutInfo_[i] = placed[i];
                // The index is kept in the chart, and enterLayout sorts by the saved one to
                // restore the cell order.
                vtOpenChart_[i]->layout = static_cast<int>(i);
                place(vtOpenChart_[i], placed[i], size.height());
            }
        }
    }
    for (auto& [chart, cell] : cells_)
        retire(cell);
    cells_ = std::move(kept);
    update();
}

void ChartPanelMaster::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    // The cells have computed positions and no Qt layout, so they must be placed again whenever
    // the size changes.
    rebuild();
}

void ChartPanelMaster::paintEvent(QPaintEvent*) {
    // The loading text is for an empty grid only; once charts are open their cells do the
    // painting.
    if (!vtOpenChart_.empty()) return;
    QPainter p(this);
    const TextStyle& style = Font::TipFont_DefaultSize_NormalWeight();
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, S().loading());
}

}  // namespace quillon
