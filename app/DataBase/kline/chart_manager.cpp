/*
 * Owns the window's chart cells and routes bars, history and reconnects to them, to their overlays
 * and to the quote wall's tiles. owned_ fixes each cell by its chart number, while vtChart lists
 * the same cells in a changeable order that searches follow and the saved list records. The tiles
 * in vtQuoteWallChart are borrowed. Changes of instrument, order or maximised state end in
 * saveDataToLocal, which writes the complete list again; loadDataFromLocal reads it back into
 * vtChartInfo without touching the charts.
 */
#include "app/DataBase/kline/chart_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/start_timing.h"
#include "app/PCData/user_default.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr int kQuoteListPanel = 3;
constexpr std::chrono::milliseconds kChartMouseInterval{100};
#ifdef Q_OS_MACOS
constexpr double kChartMouseFactor = 0.4;
#else
constexpr double kChartMouseFactor = 1.7;
#endif

using Json = ChartManager::Json;

// Compares the base period, whereas the subscription codes and the saved list use eQuoteType.
bool shows(const KLineParse& chart, const std::string& strCodeMarket, int iQuoteType) {
    return chart.pStockInfo && chart.pStockInfo->strCodeMarket == strCodeMarket &&
           quoteTypeIndex(chart.eBaseQuoteType) == iQuoteType;
}

// A chart without an overlay manager simply has no overlays.
std::vector<KLineParse*> overlaysOf(const KLineParse& chart) {
    return chart.managers.overlay ? chart.managers.overlay->overlayCharts()
                                  : std::vector<KLineParse*>{};
}

// A bar message's walk: a chart that shows the instrument takes it, otherwise the overlays of
// that chart that do (an overlay never shows its main chart's instrument).
template <class F>
void walkMatching(const std::vector<KLineParse*>& charts, const std::string& strCodeMarket,
                  int iQuoteType, F&& take) {
    for (KLineParse* chart : charts) {
        if (shows(*chart, strCodeMarket, iQuoteType)) {
            take(*chart);
            // The chart took the message itself, so its overlays need no look.
            continue;
        }
        for (KLineParse* overlay : overlaysOf(*chart))
            if (shows(*overlay, strCodeMarket, iQuoteType)) take(*overlay);
    }
}

// Members not set here keep the struct's defaults, such as zoom 3.0. The height has to be set
// because the struct's default is 0.
ChartInfo defaultChart(const std::string& code) {
    ChartInfo info;
    info.strCodeMarket = code;
    info.klineType = 0;
    info.timeType = quoteTypeIndex(QuoteType::QuoteType_15min);
    info.bUsing = true;
    info.height = 1.0;
    return info;
}

}  // namespace

ChartManager::ChartManager() {
    for (int i = 0; i < kChartCount; ++i) {
        owned_[static_cast<std::size_t>(i)] = std::make_unique<KLineParse>(
            QuoteType::QuoteType_timeShar1min, KLineViewType::horizonal, i);
        // Both lists start in the same order, but only vtChart is rearranged later; its pointers
        // stay valid as long as owned_ keeps the cells.
        vtChart.push_back(owned_[static_cast<std::size_t>(i)].get());
    }
}

ChartManager::~ChartManager() = default;

KLineParse* ChartManager::chartAt(int iChartIndex) const {
    // Looks up by chart number, not by position in vtChart; a number outside the range gives null.
    if (iChartIndex < 0 || iChartIndex >= kChartCount) return nullptr;
    return owned_[static_cast<std::size_t>(iChartIndex)].get();
}

// ---- Cells ----

KLineParse* ChartManager::getSelectChart() const {
    // Searched from the back: should several charts carry the flag, the last one in vtChart wins.
    const auto it = std::find_if(vtChart.rbegin(), vtChart.rend(),
                                 [](const KLineParse* chart) { return chart->bSelect; });
    return it == vtChart.rend() ? nullptr : *it;
}

KLineParse* ChartManager::getMaxChart() const {
    const auto it = std::find_if(vtChart.rbegin(), vtChart.rend(),
                                 [](const KLineParse* chart) { return chart->max; });
    return it == vtChart.rend() ? nullptr : *it;
}

int ChartManager::getOpenChartCount() const {
    return static_cast<int>(std::count_if(vtChart.begin(), vtChart.end(),
                                          [](const KLineParse* c) { return c->pStockInfo; }));
}

int ChartManager::getUsingOpenChartCount() const {
    return static_cast<int>(std::count_if(vtChart.begin(), vtChart.end(), [](const KLineParse* c) {
        return c->bUsing && c->pStockInfo;
    }));
}

// Leaves the flag on at most one cell; null takes it from all of them.
void ChartManager::setSelect(KLineParse* chart) {
    for (KLineParse* c : vtChart)
        c->bSelect = c == chart;
}

void ChartManager::setMax(KLineParse* chart) {
    for (KLineParse* c : vtChart)
        c->max = c == chart;
}

void ChartManager::maxChart(KLineParse* chart) {
    chart->max = true;
    setSelect(chart);
    // Posted once the flags are set, so that observers already find the new state.
    post(topics::kMaxChart, chart);
    saveDataToLocal();
}

// The counterpart of maxChart: no cell keeps the max flag, and the topic carries null in place of
// a chart.
void ChartManager::minChart(KLineParse* chart) {
    setMax(nullptr);
    setSelect(chart);
    post(topics::kMaxChart, nullptr);
    saveDataToLocal();
}

// Swaps with the last chart, unlike pushBack: from A, B, C, D, moving B gives A, D, C, B. A chart
// not in the list changes nothing.
void ChartManager::setLast(KLineParse* chart) {
    const auto it = std::find(vtChart.begin(), vtChart.end(), chart);
    if (it != vtChart.end()) std::iter_swap(it, vtChart.end() - 1);
}

void ChartManager::moveShownChart(KLineParse* chart, int slot) {
    // Gathers the open charts at the front, keeping their order, so that slot counts open charts
    // only.
    const auto shownEnd = std::stable_partition(vtChart.begin(), vtChart.end(),
                                                [](const KLineParse* c) { return c->pStockInfo; });
    const auto it = std::find(vtChart.begin(), shownEnd, chart);
    if (it != shownEnd) {
        const auto shown = std::distance(vtChart.begin(), shownEnd);
        // With three open charts, slot 9 becomes 2 and slot -1 becomes 0. The chart was found
        // among the open ones, so shown is at least 1 and the bounds are valid.
        const auto to = std::clamp<std::ptrdiff_t>(slot, 0, shown - 1);
        const auto from = std::distance(vtChart.begin(), it);
        // Rotating shifts the charts in between by one place and keeps their order: from A, B, C,
        // D, moving A to 2 gives B, C, A, D, and moving D to 1 gives A, D, B, C.
        if (from < to)
            std::rotate(it, it + 1, vtChart.begin() + to + 1);
        else if (from > to)
            std::rotate(vtChart.begin() + to, it, it + 1);
    }
    // Saved even when the chart was not among the open ones, since the partition may have changed
    // the order.
    saveDataToLocal();
}

// Moves the chart to the end and closes the gap: from A, B, C, D, moving B gives A, C, D, B.
void ChartManager::pushBack(KLineParse* chart) {
    const auto it = std::find(vtChart.begin(), vtChart.end(), chart);
    if (it != vtChart.end()) std::rotate(it, it + 1, vtChart.end());
}

bool ChartManager::setStockInfo(KLineParse* chart, StockInfo* stock) {
    chart->clear();
    chart->setStockInfo(stock);
    // The period itself does not change; it is applied again after the instrument, the same order
    // of calls as in openWithNew.
    chart->setKLineTimeType(chart->eQuoteType);
    saveDataToLocal();
    return true;
}

bool ChartManager::setSelectStockInfo(StockInfo* stock) {
    KLineParse* chart = getSelectChart();
    // Without a selected chart, or when it already shows this instrument, nothing is cleared or
    // saved.
    if (!chart || chart->pStockInfo == stock) return false;
    return setStockInfo(chart, stock);
}

KLineParse* ChartManager::openWithNew(StockInfo* stock) {
    // Takes the first empty cell in vtChart order. When every cell is in use, the last one loses
    // its instrument to the new one.
    const auto empty = std::find_if(vtChart.begin(), vtChart.end(),
                                    [](const KLineParse* c) { return !c->pStockInfo; });
    KLineParse* chart = empty == vtChart.end() ? vtChart.back() : *empty;
    chart->clear();
    chart->setStockInfo(stock);
    chart->setKLineTimeType(QuoteType::QuoteType_timeShar1min);
    saveDataToLocal();
    return chart;
}

void ChartManager::closeChart(KLineParse* chart) {
    // The last open chart stays, so a close cannot leave the window without one.
    if (getOpenChartCount() == 1) {
        GlobalDialogs::ShowError(Own().chartKeepOneWindow().toStdString());
        return;
    }
    // Read before the flags are reset below, because the successor depends on them.
    const bool wasSelected = chart->bSelect;
    const bool wasMax = chart->max;
    chart->clear();
    chart->setStockInfo(nullptr);
    chart->max = false;
    chart->bSelect = false;
    if (wasSelected) {
        // The selection passes to the first chart that is in use and open, which also takes over
        // the maximised state.
        const auto next = std::find_if(vtChart.begin(), vtChart.end(), [](const KLineParse* c) {
            return c->bUsing && c->pStockInfo;
        });
        if (next != vtChart.end()) {
            setSelect(*next);
            (*next)->max = wasMax;
        } else {
            // No chart in use is left to take over, so an open one that was not in use is brought
            // in, maximised and announced.
            const auto open = std::find_if(vtChart.begin(), vtChart.end(),
                                           [](const KLineParse* c) { return c->pStockInfo; });
            if (open != vtChart.end()) {
                setSelect(*open);
                (*open)->bUsing = true;
                (*open)->max = true;
                post(topics::kChangeUsingChart, *open);
            }
        }
    }
    // Under a layout type other than 0, a single remaining chart in use is maximised, whether or
    // not the closed one was.
    if (SettingData::GetInstance().getLayoutType() != 0 && getUsingOpenChartCount() == 1)
        if (KLineParse* selected = getSelectChart()) selected->max = true;
    saveDataToLocal();
    // By now the chart has no instrument any more and the list is saved; observers get the emptied
    // cell.
    post(topics::kCloseChart, chart);
}

// The list does not own its charts, so a tile has to be removed with removeQuoteWallChart before
// it is destroyed. Null and charts already listed are ignored.
void ChartManager::addQuoteWallChart(KLineParse* chart) {
    if (chart && std::find(vtQuoteWallChart.begin(), vtQuoteWallChart.end(), chart) ==
                     vtQuoteWallChart.end())
        vtQuoteWallChart.push_back(chart);
}

void ChartManager::removeQuoteWallChart(KLineParse* chart) {
    std::erase(vtQuoteWallChart, chart);
}

// ---- Routing ----

void ChartManager::addFirstKLine(const FirstKLine& first) {
    StartTiming::markOnce("first-bars-came");
    // Filed whether or not a chart shows it; the newest reply for a code and period replaces the
    // one before.
    mapFirstKLine_[{first.strCodeMarket, first.iQuoteType}] = first;
    walkMatching(vtChart, first.strCodeMarket, first.iQuoteType,
                 [&](KLineParse& chart) { chart.addFirstKLine(first); });
    // Called after the charts took their bars, since it reads their bFirstKLine and bar lists.
    noteLiveCharts();
    // A tile may leave the list while its chart takes bars; walk a copy.
    for (KLineParse* chart : std::vector(vtQuoteWallChart))
        if (shows(*chart, first.strCodeMarket, first.iQuoteType)) chart->addFirstKLine(first);
}

void ChartManager::updateKline(const std::string& strCodeMarket, const KLine& bar, int iQuoteType) {
    StartTiming::markOnce("live-bar-came");
    mapLastKLine_[{strCodeMarket, iQuoteType}] = bar;
    walkMatching(vtChart, strCodeMarket, iQuoteType,
                 [&](KLineParse& chart) { chart.addKLine(bar); });
    // The tiles are subscribed too: without the bars their last bar would stand still.
    for (KLineParse* chart : std::vector(vtQuoteWallChart))
        if (shows(*chart, strCodeMarket, iQuoteType)) chart->addKLine(bar);
    // liveBarCharts_ only serves the one-time start message, so the bookkeeping stops once that is
    // logged.
    if (liveChartsMarked_) return;
    for (const KLineParse* chart : vtChart)
        if (shows(*chart, strCodeMarket, iQuoteType)) liveBarCharts_.insert(chart->iChartIndex);
    noteLiveCharts();
}

// Logs once, at the first call that finds every open chart in use ready. It is tried again after
// each bar message until then.
void ChartManager::noteLiveCharts() {
    if (liveChartsMarked_) return;
    int shown = 0;
    std::string bars;
    for (const KLineParse* chart : vtChart) {
        if (!chart->bUsing || !chart->pStockInfo) continue;
        ++shown;
        // Live: the quote feed's current bar (its first bars or a pushed one) stands on the
        // history.
        const bool live = chart->bFirstKLine || liveBarCharts_.count(chart->iChartIndex);
        // One chart that is not ready ends the attempt: it needs a live bar, finished loading and
        // at least one bar.
        if (!live || !chart->bLoadFinish || chart->vtKLineNode.empty()) return;
        bars += fmt::format(" {}", chart->vtKLineNode.size());
    }
    // With no chart open the mark stays unset, so charts opened later can still trigger it.
    if (shown == 0) return;
    liveChartsMarked_ = true;
    LogUtils::i(
        fmt::format("start: {} charts have their history and a live bar (bars:{})", shown, bars));
    StartTiming::markOnce("charts-live");
}

// Among cells and overlays the first chart with the number takes the reply and ends the search;
// the tiles are reached only when none of them has it.
void ChartManager::getHistoryFileName(const HistoryFileResult& result) {
    mapHistory_[result.iChartIndex] = result;
    for (KLineParse* chart : vtChart) {
        if (chart->iChartIndex == result.iChartIndex) {
            chart->getHistoryFileName(result);
            return;
        }
        for (KLineParse* overlay : overlaysOf(*chart)) {
            if (overlay->iChartIndex == result.iChartIndex) {
                overlay->getHistoryFileName(result);
                return;
            }
        }
    }
    // Every tile shares the index and checks the instrument and period itself.
    for (KLineParse* chart : std::vector(vtQuoteWallChart))
        if (chart->iChartIndex == result.iChartIndex) chart->getHistoryFileName(result);
}

void ChartManager::onReconnect() {
    for (KLineParse* chart : vtChart)
        if (chart->pStockInfo) chart->onReconnect();
    // The quote wall's time-share tiles hold the last run's bars as much as the cells do.
    for (KLineParse* chart : std::vector(vtQuoteWallChart))
        if (chart->pStockInfo) chart->onReconnect();
}

void ChartManager::onKLineTimesReady() {
    for (const auto* list : {&vtChart, &vtQuoteWallChart})
        for (KLineParse* chart : *list)
            chart->onKLineTimesReady();
}

void ChartManager::setAllKLineScale(const KLineParse& source) {
    if (!source.viewport || source.fChartWidth <= 0) return;
    // A share of the width, so that charts of other widths zoom around the same relative place: an
    // anchor at 300 in a width of 600 gives 0.5. The guard above keeps the divisor positive.
    const double anchor = source.viewport->zoomAnchorX() / source.fChartWidth;
    for (KLineParse* chart : vtChart)
        if (chart != &source && chart->bUsing && chart->pStockInfo && chart->viewport)
            chart->viewport->scaleByValue(anchor, source.scaleX);
}

void ChartManager::onKeyEnterCall() {
    KLineParse* chart = getSelectChart();
    if (!chart || !chart->pStockInfo) return;
    // An unfinished drawing has first claim on the key; once it has used it, the quote list panel
    // stays as it is.
    if (chart->managers.drawing->onKeyFinishDraw()) return;
    // Set before the post, so that whoever opens the panel can already read the instrument.
    GlobalMarketData::GetInstance().setInitStockInfo(chart->pStockInfo);
    post(topics::kTapLeftPanel, kQuoteListPanel);
}

// Only adds up the movement; the timer's tick sends the sum, so a burst of wheel events gives at
// most one post per interval.
void ChartManager::changeMouse(double delta) {
    mouse_lastDelta += delta;
    startChartMouse();
}

void ChartManager::startChartMouse() {
    // A running timer is left alone: starting it anew on each wheel event would keep putting off
    // its tick.
    if (mouse_Timer) return;
    mouse_Timer = std::make_unique<engine::Timer>();
    mouse_Timer->setInterval(kChartMouseInterval);
    QObject::connect(mouse_Timer.get(), &QTimer::timeout, mouse_Timer.get(),
                     [this] { onChartMouseTick(); });
    mouse_Timer->start();
}

void ChartManager::endChartMouse() {
    mouse_Timer.reset();
}

bool ChartManager::chartMouseRunning() const {
    return mouse_Timer != nullptr;
}

void ChartManager::onChartMouseTick() {
    // The timer keeps running between movements until endChartMouse; ticks without movement post
    // nothing.
    if (mouse_lastDelta == 0) return;
    // The sign is turned round: deltas 3 and 2 add up to 5, so v is -5, the flag is false and the
    // amount is -8.5 with factor 1.7, or -2 with 0.4.
    const double v = -mouse_lastDelta;
    // Emptied before the post, so that movement added while observers run counts for the next
    // tick.
    mouse_lastDelta = 0;
    post(topics::kChartSwitchMouse, topics::ChartSwitchMouse{v > 0, v * kChartMouseFactor});
}

void ChartManager::addCalendarData(const std::shared_ptr<CalendarDateModel>& item) {
    if (!item || item->publicState == CalendarPublicState::Unpublic) return;
    // Filed by whole seconds: 1500 ms and 1999 ms both go under 1.
    auto& filed = mapCalendar[item->pubTime.toMSecsSinceEpoch() / 1000];
    const bool known = std::any_of(filed.begin(), filed.end(), [&](const auto& other) {
        // The same object, or the same non-zero dataId, counts as known and the item filed first
        // stays. Items with dataId 0 are told apart by object only.
        return other == item || (other->dataId && other->dataId == item->dataId);
    });
    if (!known) filed.push_back(item);
}

void ChartManager::getKlineQuote(std::set<std::string>& codes) const {
    for (const KLineParse* chart : vtChart)
        addSingleKLineQuote(*chart, codes);
    for (const KLineParse* chart : vtQuoteWallChart)
        addSingleKLineQuote(*chart, codes);
}

// Gives "code:period index" for the chart and each of its overlays; a chart without an instrument
// gives nothing, not even for its overlays.
void ChartManager::addSingleKLineQuote(const KLineParse& chart, std::set<std::string>& codes) {
    if (!chart.pStockInfo) return;
    const auto item = [](const KLineParse& c) {
        return fmt::format("{}:{}", c.pStockInfo->strCodeMarket, quoteTypeIndex(c.eQuoteType));
    };
    codes.insert(item(chart));
    for (const KLineParse* overlay : overlaysOf(chart))
        if (overlay->pStockInfo) codes.insert(item(*overlay));
}

// ---- The saved chart list ----

Json ChartManager::encodeChart() const {
    // Writes the keys ChartInfo::fromJson reads, one entry per cell in vtChart order. Empty cells
    // are written too, with code "".
    Json list = Json::array();
    for (const KLineParse* chart : vtChart) {
        const IndicatorManagerBase& indicators = *chart->managers.indicator;
        Json entry = Json::object();
        entry["code"] = chart->pStockInfo ? chart->pStockInfo->strCodeMarket : std::string();
        entry["klineType"] = static_cast<int>(chart->eKLineType);
        entry["timeType"] = quoteTypeIndex(chart->eQuoteType);
        entry["scaleX"] = chart->scaleX;
        entry["candleScaleX"] = chart->candleScaleX;
        entry["using"] = chart->bUsing;
        entry["indicatorEx"] =
            indicators.hasInitIndicator() ? indicators.save() : indicators.indicatorExist();
        // Written as an empty list; ChartInfo::fromJson takes the indicators from "indicatorEx".
        entry["indicator"] = Json::array();
        entry["max"] = chart->max;
        entry["height"] = chart->height;
        entry["layout"] = chart->layout;
        entry["visibleAll"] = chart->managers.drawing->isVisibleAll();
        entry["lockAll"] = chart->managers.drawing->isLockAll();
        Json overlays = Json::array();
        // Taken from the stored overlays, not from the overlay charts that exist at the moment.
        for (const StoredOverlay& overlay : chart->vtStoredOverlay)
            overlays.push_back({{"code", overlay.strCodeMarket}, {"type", overlay.type}});
        entry["overlay"] = std::move(overlays);
        list.push_back(std::move(entry));
    }
    return list;
}

bool ChartManager::saveDataToLocal() const {
    return saveWithString(encodeChart().dump());
}

std::string ChartManager::chartListKey() {
    const MultiWindow* window = MultiWindow::current();
    // Each further window saves under its own key, so it does not overwrite the main window's
    // list.
    return !window || MultiWindow::IsMainWindow() ? std::string("chart") : window->key();
}

bool ChartManager::saveWithString(const std::string& text) const {
    return UserDefault::SetStringForKey(chartListKey(), text);
}

void ChartManager::loadDataFromLocal() {
    vtChartInfo.clear();
    const std::string key = chartListKey();
    const std::string text = UserDefault::GetStringForKey(key);
    if (!text.empty()) {
        // With exceptions off, broken text gives a discarded value, which is not an array and so
        // leads to the default charts.
        const Json list = Json::parse(text, nullptr, false);
        if (list.is_array()) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::vector<std::string> problems;
                // Every element adds one ChartInfo, even an unreadable one, so positions in
                // vtChartInfo match those in the stored list.
                vtChartInfo.push_back(ChartInfo::fromJson(list[i], problems));
                for (const std::string& problem : problems)
                    LogUtils::e(fmt::format("chart list \"{}\" entry {}: {}; default taken", key, i,
                                            problem));
            }
            // A stored empty list "[]" ends here as well: it counts as a valid list, and no
            // default charts are added.
            return;
        }
        // Kept in the store as it is until the next save; the charts start as on a first run.
        LogUtils::e(fmt::format("chart list \"{}\" is not a JSON array; default charts", key));
    }
    // Reached when nothing is stored or the stored text is not an array; each code string gives
    // one 15-minute chart.
    const auto& codes = Config::GetInstance()["DefaultCode"];
    if (!codes.is_array()) {
        LogUtils::e("\"DefaultCode\" is not a list; no default charts");
        return;
    }
    for (const auto& code : codes) {
        if (code.is_string())
            vtChartInfo.push_back(defaultChart(code.get<std::string>()));
        else
            LogUtils::e(fmt::format("\"DefaultCode\" holds {}; skipped", code.dump()));
    }
}

}  // namespace quillon
