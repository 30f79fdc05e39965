/*
 * Keeps one chart's list of bars, built from history batches and live bars, and tells the viewport
 * and the drawing, indicator, order and overlay managers when it changes. setKLineTimeType clears
 * the chart and starts a load; bars then come in through addFirstKLine, insertHistoryKLine or
 * addKLine. A base period shows them as they are, a derived one folds the base bars of
 * mapBaseKLine into longer bars. While a batch is taken the list may have an unmerged tail, which
 * sortNodes must merge before colours and layout are worked out. An overlay is a chart with a
 * parent and reports to the parent's overlay manager.
 */
#include "app/DataBase/kline/kline_parse.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_time_utils.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {
// Entry i is the minutes of row i of the period table, which must therefore have at least 23 rows.
std::array<int, 23> makeTimeValue() {
    std::array<int, 23> minutes{};
    for (std::size_t i = 0; i < minutes.size(); ++i)
        minutes[i] = quoteTypeTable()[i].minutes;
    return minutes;
}

}  // namespace

const std::array<int, 23> KLineParse::TimeValue = makeTimeValue();

KLineParse::KLineParse(QuoteType type, KLineViewType viewType, int chartIndex, KLineParse* parent,
                       Managers managersIn)
    : eQuoteType(type),
      eViewType(viewType),
      iChartIndex(chartIndex),
      managers(std::move(managersIn)),
      pParent(parent),
      live_(this) {
    // Managers left out are filled with base instances, so the code below calls indicator, drawing
    // and orders without a null check.
    if (!managers.indicator) managers.indicator = std::make_unique<IndicatorManagerBase>();
    if (!managers.drawing) managers.drawing = std::make_unique<DrawToolManagerBase>();
    if (!managers.orders) managers.orders = std::make_unique<KLineOrderManagerBase>();
    // Overlays do not nest: a chart with a parent drops even an overlay manager passed in, so
    // `managers.overlay` is null there.
    if (pParent)
        managers.overlay.reset();
    else if (!managers.overlay)
        managers.overlay = std::make_unique<OverlayManagerBase>();
}

KLineParse::~KLineParse() = default;

// ---- Lifecycle ----

void KLineParse::setStockInfo(StockInfo* stock) {
    StockInfo* old = pStockInfo;
    pStockInfo = stock;
    // The old subscriptions end before the null check, so passing null leaves the chart with no
    // observer for quotes or repaints.
    quoteObserver_ = {};
    repaintObserver_ = {};
    if (!stock) return;
    // Setting the same instrument again renews the observers but keeps the order marker state and
    // does not load the locks a second time.
    if (stock != old) {
        managers.orders->initMarOrderInfo();
        if (auto* points = engine::PortRegistry::current().optional<KLineOrderPoints>())
            points->loadLockDataByCode(stock->strCodeMarket);
    }
    // A time-share chart of an instrument not quoted yet asks for history with the first quote;
    // later quotes ask nothing more, each time being asked once.
    quoteObserver_ = observe(topics::kAdvQuote, [this](StockInfo* const& posted) {
        if (posted == pStockInfo && iStartTime != 0) requestHistoryFileOfTime(iStartTime, -1);
    });
    // A condition order of the contract changed.
    repaintObserver_ = observe(topics::kKLineRepaint, [this](const std::string& code) {
        if (pStockInfo && code == pStockInfo->strCode) repaint();
    });
    post(topics::kHideSection);
}

// Restores a saved chart's settings. An unknown instrument is logged and leaves the chart as it
// was. This function requests no bars itself; setKLineTimeType or refreshEx starts a load.
void KLineParse::initChartInfo(const ChartInfo& info) {
    StockInfo* stock = StockData::GetInstance().getStock(info.strCodeMarket);
    if (!stock) {
        LogUtils::e(fmt::format("initChartInfo: unknown instrument \"{}\"", info.strCodeMarket));
        return;
    }
    setStockInfo(stock);
    managers.indicator->setIndicatorExist(info.indicatorEx);
    // A stored period outside the table is ignored and the chart keeps the one it has.
    if (isQuoteTypeIndex(info.timeType)) eQuoteType = static_cast<QuoteType>(info.timeType);
    // A stored zoom out of range would lay out every bar in each frame.
    scaleX = ChartViewportBase::clampScaleX(info.scaleX);
    height = info.height;
    candleScaleX = ChartViewportBase::clampScaleX(info.candleScaleX);
    managers.drawing->setVisibleAll(info.visibleAll);
    managers.drawing->setLockAll(info.lockAll);
    // Restoring passes false for `bSave`, or reading the saved settings would at once write them
    // back while half of them are still unset.
    setKLineType(static_cast<KLineType>(info.klineType), false);
    max = info.max;
    layout = info.layout;
    vtStoredOverlay = info.overlays;
    managers.overlay->restoreStored();
}

void KLineParse::setKLineType(KLineType type, bool bSave) {
    eKLineType = type;
    repaint();
    if (bSave) ChartManager::GetInstance().saveDataToLocal();
    if (managers.overlay) managers.overlay->setKLineType(type);
}

// Asks for the order markers between the first and the last bar. The list must be sorted by now,
// as its two ends are taken as the span. Trend, temp and overlay views other than normal and
// horizonal ask for nothing.
void KLineParse::refreshKLineOrder() {
    if (vtKLineNode.empty() || !pStockInfo) return;
    if (eViewType != KLineViewType::normal && eViewType != KLineViewType::horizonal) return;
    if (auto* points = engine::PortRegistry::current().optional<KLineOrderPoints>())
        points->addOrderPointMsg(*pStockInfo, vtKLineNode.front().iTime, vtKLineNode.back().iTime);
}

// Works once per load: bRefreshed blocks further calls until clear() resets it, and nothing
// happens before bLoadFinish is set.
void KLineParse::refresh() {
    if (!bLoadFinish || bRefreshed) return;
    bRefreshed = true;
    managers.drawing->refreshDrawTool();
    managers.orders->refresDrawOrder();
}

void KLineParse::refreshEx() {
    setKLineTimeType(eQuoteType);
    // Asked for explicitly because setKLineTimeType may only have noted the start time, when a
    // time-share chart has no quote yet.
    requestHistoryFileOfTime(HistoryFiles::kLatestTime, -1);
    post(topics::kChangeIndicator, this);
}

void KLineParse::onReconnect() {
    if (eBaseQuoteType == QuoteType::QuoteType_MAX) return;
    setKLineTimeType(eQuoteType);
    if (managers.overlay)
        for (KLineParse* overlay : managers.overlay->overlayCharts())
            overlay->onReconnect();
    post(topics::kReconnect, this);
}

// Empties the chart before a load. With `isSetTimeJump` true the overlays stay; with false a chart
// without a parent also loses its overlays and their stored list.
void KLineParse::clear(bool isSetTimeJump) {
    scaleX = candleScaleX;
    bFirstKLine = bLoadFinish = bNoMoreHistory = bRefreshed = false;
    strNextHistroyCodeMarket.clear();
    vtKLineNode.clear();
    // These two describe vtKLineNode and must be reset with it: findNode reads the bar at
    // sortedEnd_ - 1, which would lie past the end of an emptied list.
    sortedEnd_ = 0;
    tailSorted_ = true;
    mapBaseKLine.clear();
    // Holds positions in vtKLineNode, so it cannot outlive the bars.
    vtDrawNode.clear();
    vtRequestTime.clear();
    awaitedTimes_.clear();
    if (replyWaitTimer_) replyWaitTimer_->stop();
    vtHistoryFile.clear();
    openFiles_.reset();
    pendingFiles_.clear();
    mergePosted_ = false;
    chainingFiles_ = 0;
    if (mergeTimer_) mergeTimer_->stop();
    fLastDragX = fMaxValue = fMinValue = fOffsetX = 0;
    managers.indicator->clear();
    height = 1.0;
    // A period switch keeps the overlays; another instrument does not.
    if (!pParent && !isSetTimeJump) {
        vtStoredOverlay.clear();
        if (managers.overlay) managers.overlay->removeAll();
    }
    bShowCross = false;
    iNextHistoryTime = HistoryFiles::kLatestTime;
    stopJump();
    // Moves on in clear() and destroy() alike, so a load number noted before either no longer
    // matches afterwards.
    ++iLoadId_;
    if (viewport) viewport->onChartCleared();
}

void KLineParse::destroy() {
    managers.drawing->destroy();
    managers.indicator->destroy();
    managers.orders->destroy();
    quoteObserver_ = {};
    repaintObserver_ = {};
    if (pStockInfo)
        if (auto* points = engine::PortRegistry::current().optional<KLineOrderPoints>())
            points->hideOrderPointMsgByCode(pStockInfo->strCode);
    // Cleared only after the order points were told the code to hide, which is read through this
    // pointer.
    pStockInfo = nullptr;
    pendingFiles_.clear();
    mergePosted_ = false;
    chainingFiles_ = 0;
    if (mergeTimer_) mergeTimer_->stop();
    stopJump();
    ++iLoadId_;
}

// ---- Lookups ----

std::optional<std::size_t> KLineParse::findNode(std::int64_t time) const {
    // Positions from 0 up to sortedEnd_ are in rising time order; the tail behind them is ordered
    // only while tailSorted_ holds. Each ordered part gets a binary search, an unordered tail a
    // linear one. With bars 100, 200, 300 and a tail 10, 20, time 20 is below 100, so the first
    // search gives up at once and the second finds position 4.
    const auto search = [&](std::size_t from, std::size_t to) -> std::optional<std::size_t> {
        if (from == to || time < vtKLineNode[from].iTime || time > vtKLineNode[to - 1].iTime)
            return std::nullopt;
        // The range test above means a bar at or after `time` exists, so the result can be
        // dereferenced.
        const auto it =
            std::lower_bound(vtKLineNode.begin() + static_cast<std::ptrdiff_t>(from),
                             vtKLineNode.begin() + static_cast<std::ptrdiff_t>(to), time,
                             [](const KLineNode& node, std::int64_t t) { return node.iTime < t; });
        if (it->iTime != time) return std::nullopt;
        return static_cast<std::size_t>(it - vtKLineNode.begin());
    };
    // A live chart asks for its newest bar at every tick.
    if (sortedEnd_ > 0 && vtKLineNode[sortedEnd_ - 1].iTime == time) return sortedEnd_ - 1;
    if (auto found = search(0, sortedEnd_)) return found;
    if (tailSorted_) return search(sortedEnd_, vtKLineNode.size());
    for (std::size_t i = sortedEnd_; i < vtKLineNode.size(); ++i)
        if (vtKLineNode[i].iTime == time) return i;
    return std::nullopt;
}

// Adds at the end and keeps sortedEnd_ and tailSorted_ true to the list; it neither looks for a
// duplicate time nor sets iIndex. The caller does the lookup first and sorts afterwards. Times
// 100, 200, 50, 60 give sortedEnd_ 2 with an ordered tail; a following 55 makes tailSorted_ false.
// A full list of 800 bars grows to room for 964.
void KLineParse::appendNode(KLineNode node) {
    const std::size_t n = vtKLineNode.size();
    // A chart of 100,000 bars grows by an eighth, not double: a derived period builds its bars
    // one by one, and a live bar after a history reserved to its size would double the list.
    if (n == vtKLineNode.capacity()) vtKLineNode.reserve(n + n / 8 + 64);
    // No tail yet. Only a strictly later bar extends the ordered part; once a tail has begun,
    // later bars join the tail until sortNodes merges it.
    if (sortedEnd_ == n) {
        if (n == 0 || node.iTime > vtKLineNode.back().iTime)
            ++sortedEnd_;
        else
            tailSorted_ = true;  // a new run begins
    } else if (node.iTime < vtKLineNode.back().iTime) {
        tailSorted_ = false;
    }
    vtKLineNode.push_back(std::move(node));
}

// Afterwards the whole list is ordered, there is no tail and iIndex equals the position. With bars
// 100 to 200 and a tail 50 to 60, 60 is before 100, so a rotation is enough; a tail 150 to 250
// overlaps and is merged. Positions and node pointers taken before the call may now mean other
// bars.
void KLineParse::sortNodes() {
    const auto mid = vtKLineNode.begin() + static_cast<std::ptrdiff_t>(sortedEnd_);
    if (sortedEnd_ < vtKLineNode.size()) {
        // History arrives file by file, each in order: merging the new run is linear, and a
        // run older than every bar only moves in front of them.
        if (tailSorted_ && sortedEnd_ > 0 && vtKLineNode.back().iTime < vtKLineNode.front().iTime)
            std::rotate(vtKLineNode.begin(), mid, vtKLineNode.end());
        else if (tailSorted_)
            std::inplace_merge(vtKLineNode.begin(), mid, vtKLineNode.end(), compKLineNode);
        else
            std::stable_sort(vtKLineNode.begin(), vtKLineNode.end(), compKLineNode);
    }
    sortedEnd_ = vtKLineNode.size();
    tailSorted_ = true;
    for (std::size_t i = 0; i < vtKLineNode.size(); ++i)
        vtKLineNode[i].iIndex = static_cast<int>(i);
}

// The pointer leads into vtKLineNode, so it must not be kept across an append, a sort or a clear.
// Null when no bar has exactly this time.
const KLineNode* KLineParse::getKLineNode(std::int64_t time) const {
    const auto at = findNode(time);
    return at ? &vtKLineNode[*at] : nullptr;
}

// `price` selects the field to read. With closes 5 at time 100 and 7 at 200, time 150 gives 5,
// while 99 and 201 give 0. The list must be sorted, since its ends and the upper_bound both rely
// on the order.
double KLineParse::priceAt(std::int64_t time, double KLineNode::*price) const {
    if (vtKLineNode.empty() || time < vtKLineNode.front().iTime || time > vtKLineNode.back().iTime)
        return 0;
    if (const auto at = findNode(time)) return vtKLineNode[*at].*price;
    // Between two bars: the earlier one.
    const auto it =
        std::upper_bound(vtKLineNode.begin(), vtKLineNode.end(), time,
                         [](std::int64_t t, const KLineNode& node) { return t < node.iTime; });
    return it == vtKLineNode.begin() ? 0 : (*(it - 1)).*price;
}

double KLineParse::getKLineNodeHigh(std::int64_t time) const {
    return priceAt(time, &KLineNode::fHight);
}

double KLineParse::getKLineNodeClose(std::int64_t time) const {
    return priceAt(time, &KLineNode::fClose);
}

// ---- Bars ----

bool KLineParse::isFixedView() const {
    // These views do not scroll: fOffsetX is held at 0 whenever bars are added.
    return eViewType == KLineViewType::trend || eViewType == KLineViewType::temp;
}

bool KLineParse::isSessionTimed() const {
    return pStockInfo && (pStockInfo->isCnFuture || pStockInfo->isSHSZ);
}

// Switches the period and reloads. The type is set before clear(), which keeps the overlays here,
// and the subscription shell comes last, so bars it brings are not wiped by that clear.
void KLineParse::setKLineTimeType(QuoteType type, std::int64_t startTime) {
    eQuoteType = type;
    eBaseQuoteType = baseQuoteType(type);
    clear(true);
    iTimeValue = quoteTypeMinutes(type);
    // A time-share chart whose instrument has no quote time waits: iStartTime keeps the start, and
    // the quote observer of setStockInfo sends the request. Zero in iStartTime means that nothing
    // is waiting.
    if (type != QuoteType::QuoteType_timeShar1min || (pStockInfo && pStockInfo->iQuoteTime != 0)) {
        iStartTime = 0;
        requestHistoryFileOfTime(startTime, -1);
    } else {
        iStartTime = startTime;
    }
    managers.indicator->setKLineTimeType(type);
    if (!pParent && managers.overlay) managers.overlay->setKLineTimeType(type);
    managers.orders->refresDrawOrder();
    repaint();
    if (auto* shell = engine::PortRegistry::current().optional<KLineSubscriptionShell>()) {
        shell->clearLastKlineQuote();
        shell->sendKlineQuoteSoon();
    }
}

// Takes the gateway's first batch once per load; clear() opens the way for the next. The batch's
// period is compared with the base period, not the shown one, because a derived chart is fed base
// bars too.
void KLineParse::addFirstKLine(const FirstKLine& first) {
    if (!pStockInfo || first.strCodeMarket != pStockInfo->strCodeMarket) return;
    if (first.iQuoteType != quoteTypeIndex(eBaseQuoteType)) return;
    if (eViewType == KLineViewType::temp || bFirstKLine) return;
    bFirstKLine = true;
    insertHistoryKLine(first.vtKLine, KLineNode::kNoFileTag);
}

// Reports the growth of the list, not the batch size, since bars already held are updated in
// place. With 100 bars and a batch of 50, 10 of them held, room is made for 150, the list ends at
// 140 and 40 counts as added.
void KLineParse::insertHistoryKLine(const std::vector<KLine>& bars, int tag) {
    if (bars.empty()) return;
    const std::size_t before = vtKLineNode.size();
    // Grown to size in one step: a list that doubles leaves touched memory behind it.
    // A batch that brings bars the chart holds already (a reconnect's) fits in the room it has.
    if (!isDerivedQuoteType(eQuoteType) && before + bars.size() > vtKLineNode.capacity())
        vtKLineNode.reserve(before + bars.size());
    appendBatch(bars, tag);
    afterAddGroupKLine(static_cast<int>(vtKLineNode.size() - before));
}

// Only takes the bars in; the list may be left unsorted and its colours stale, so a caller must
// settle it, as insertHistoryKLine does through afterAddGroupKLine.
void KLineParse::appendBatch(const std::vector<KLine>& bars, int tag) {
    if (bars.empty()) return;
    if (!isDerivedQuoteType(eQuoteType)) {
        for (const KLine& bar : bars)
            takeBar(bar, tag);
    } else {
        // The batch need not be in time order, so its span is searched for rather than read from
        // its ends.
        auto [low, high] = std::minmax_element(bars.begin(), bars.end(), compKLine);
        const std::int64_t from = low->iTime;
        const std::int64_t to = high->iTime;
        mapBaseKLine.insertOrAssign(bars);
        mergeBaseRange(from, to, tag);
    }
}

// A bar of a known time is overwritten and takes the tag of the newest source, so repeated batches
// make no duplicates.
void KLineParse::takeBar(const KLine& bar, int tag) {
    if (const auto at = findNode(bar.iTime)) {
        vtKLineNode[*at].updateData(bar);
        vtKLineNode[*at].iFileTag = tag;
        return;
    }
    KLineNode node(bar);
    node.iFileTag = tag;
    appendNode(std::move(node));
}

void KLineParse::mergeBaseRange(std::int64_t from, std::int64_t to, int tag) {
    // The base bars from `from` to `to`, widened to whole derived bars at both ends: only the
    // derived bars they fall into are made again, from every base bar each holds.
    auto begin = mapBaseKLine.lowerBound(from);
    auto end = mapBaseKLine.upperBound(to);
    if (begin == end) return;
    // If one derived bar holds base bars 1 to 5 and the batch brought only bar 3, `begin` steps
    // back to 1 and `end` moves past 5. A negative time lies outside the sessions, so there is no
    // bar to widen to.
    if (const std::int64_t first = calcKlineTime(*begin); first >= 0)
        while (begin != mapBaseKLine.begin() && calcKlineTime(*std::prev(begin)) == first)
            --begin;
    if (const std::int64_t last = calcKlineTime(*std::prev(end)); last >= 0)
        while (end != mapBaseKLine.end() && calcKlineTime(*end) == last)
            ++end;
    // The base bars run in time order, so the first valid derived time is taken as the lowest and
    // the last one as the highest.
    std::optional<std::int64_t> lowest;
    std::int64_t highest = 0;
    for (auto it = begin; it != end; ++it)
        if (const std::int64_t t = calcKlineTime(*it); t >= 0) {
            if (!lowest) lowest = t;
            highest = t;
        }
    if (!lowest) return;
    // The old contents must go first: customKline adds no volume for a base bar older than the
    // last one it took, so a late base bar would otherwise leave the volume short.
    for (KLineNode& node : derivedNodesIn(*lowest, highest))
        node.init(false);
    // derivedNodesIn covers only the ordered part; the tail may be in disorder and is checked bar
    // by bar.
    for (std::size_t i = sortedEnd_; i < vtKLineNode.size(); ++i)
        if (vtKLineNode[i].iTime >= *lowest && vtKLineNode[i].iTime <= highest)
            vtKLineNode[i].init(false);
    bool previous = false;
    for (auto it = begin; it != end; ++it) {
        auto node = customKline(previous, *it);
        // No node means the base bar went into an existing derived bar; a time of 0 or below has
        // no place on the chart.
        if (!node || node->iTime <= 0) continue;
        node->iFileTag = tag;
        previous = node->bRed;
        appendNode(std::move(*node));
    }
}

// Both ends are included. The span points into vtKLineNode, so it has to be used up before the
// next appendNode, which may move the storage.
std::span<KLineNode> KLineParse::derivedNodesIn(std::int64_t lowest, std::int64_t highest) {
    const auto sorted = vtKLineNode.begin() + static_cast<std::ptrdiff_t>(sortedEnd_);
    const auto a = std::lower_bound(vtKLineNode.begin(), sorted, lowest,
                                    [](const KLineNode& n, std::int64_t t) { return n.iTime < t; });
    const auto b = std::upper_bound(a, sorted, highest,
                                    [](std::int64_t t, const KLineNode& n) { return t < n.iTime; });
    return {a, b};
}

// Rebuilds from every stored base bar, for when the mapping from base times to derived times has
// itself changed. Like appendBatch it leaves sorting and final colours to the caller.
void KLineParse::recalcCustomKline(int tag) {
    if (mapBaseKLine.empty()) return;
    for (KLineNode& node : vtKLineNode)
        node.init(false);
    bool previous = false;
    for (const KLine& bar : mapBaseKLine) {
        auto node = customKline(previous, bar);
        if (!node || node->iTime <= 0) continue;
        node->iFileTag = tag;
        previous = node->bRed;
        appendNode(std::move(*node));
    }
}

// Folds one base bar into the derived bar it falls into. Empty means an existing bar took it;
// otherwise the caller gets a new node and must append or drop it.
std::optional<KLineNode> KLineParse::customKline(bool previous, const KLine& bar) {
    const std::int64_t t = calcKlineTime(bar);
    const auto at = t < 0 ? std::nullopt : findNode(t);
    if (!at) {
        // Outside the sessions (t < 0) the caller drops it.
        KLineNode node(bar, previous);
        node.updateTime(t, bar.iTime, bar.volume);
        if (t >= 0) node.updateColor(previous);
        return node;
    }
    KLineNode& n = vtKLineNode[*at];
    // A bar reset by init(false), to be started afresh from this base bar instead of added to.
    if (n.iBaseTime == 0) {
        n.updateData(bar);
        n.updateTime(t, bar.iTime, bar.volume);
    } else {
        // Say the bar has volume 30, of which its last base bar, at time 600, brought 10. That
        // base bar sent again with 12 gives 30 - 10 + 12 = 32; the next one, at 660 with 5, gives
        // 37. One older than 600 changes neither volume nor close and can only widen the high and
        // low below.
        if (bar.iTime > n.iBaseTime) {
            n.iVolume += bar.volume;
            n.iBaseTime = bar.iTime;
            n.iBaseVolume = bar.volume;
            n.fClose = bar.fClose;
        } else if (bar.iTime == n.iBaseTime) {
            // The same base bar again: its share of the volume is replaced, not added.
            n.iVolume = n.iVolume - n.iBaseVolume + bar.volume;
            n.iBaseVolume = bar.volume;
            n.fClose = bar.fClose;
        }
        n.fHight = std::max(n.fHight, bar.fHight);
        n.fLow = std::min(n.fLow, bar.fLow);
    }
    n.updateColor(previous);
    return std::nullopt;
}

// Taking off one second puts a bar stamped on a boundary into the period it closes: a stamp of
// 10:15:00 is looked up as 10:14:59 and so does not open the next period. A negative result means
// outside the sessions.
std::int64_t KLineParse::calcKlineTime(const KLine& bar) {
    // Session-timed markets stamp a bar with the end of its period, the others with its start.
    if (isSessionTimed())
        return KLineTimeUtils::GetInstance().getKlineTime(pStockInfo->strCodeMarket, bar.iTime - 1,
                                                          iTimeValue);
    return KLineTimeUtils::alignChinaTime(bar.iTime, eQuoteType);
}

// Takes one live bar, which may update a bar, append one or arrive late. The list must be sorted
// on entry, as `previous` is found by binary search, and it is sorted again on return.
void KLineParse::addKLine(const KLine& bar) {
    if (eViewType == KLineViewType::temp) return;
    // Stored even when no displayed bar comes of it, so that onKLineTimesReady can still build
    // from it.
    mapBaseKLine.insertOrAssign(bar);
    KLineNode node(bar);
    if (isDerivedQuoteType(eQuoteType)) {
        // The flag of the displayed bar before the one this base bar falls into.
        const std::int64_t t = calcKlineTime(bar);
        const auto it =
            std::lower_bound(vtKLineNode.begin(), vtKLineNode.end(), t,
                             [](const KLineNode& n, std::int64_t time) { return n.iTime < time; });
        const bool previous = it == vtKLineNode.begin() ? false : (it - 1)->bRed;
        auto made = customKline(previous, bar);
        if (!made) {
            if (!vtKLineNode.empty()) afterAddKLine(vtKLineNode.size() - 1, false);
            return;
        }
        if (made->iTime < 0) return;
        node = std::move(*made);
    }
    // In practice a bar of a base period: for a derived one customKline has just found no bar of
    // this time.
    if (const auto at = findNode(node.iTime)) {
        KLineNode& existing = vtKLineNode[*at];
        existing.updateData(bar);
        // The first bar has none before it, so its own flag stands in.
        existing.updateColor(*at == 0 ? existing.bRed : vtKLineNode[*at - 1].bRed);
        afterAddKLine(*at, false);
        return;
    }
    const bool older = !vtKLineNode.empty() && node.iTime < vtKLineNode.back().iTime;
    node.iIndex = static_cast<int>(vtKLineNode.size());
    node.updateColor(vtKLineNode.empty() ? node.bRed : vtKLineNode.back().bRed);
    const std::int64_t time = node.iTime;
    appendNode(std::move(node));
    std::size_t at = vtKLineNode.size() - 1;
    if (older) {
        // A late bar takes its place in time; every index again equals its position.
        sortNodes();
        // Sorting moved the bar, so its position is looked up again; it was just appended, so the
        // lookup finds it.
        at = *findNode(time);
        KLineNode& placed = vtKLineNode[at];
        placed.updateColor(at == 0 ? placed.bRed : vtKLineNode[at - 1].bRed);
    }
    afterAddKLine(at, true);
}

// Lays the chart out after one live bar. An overlay has no layout of its own here and only informs
// its parent's overlay manager. Once the user has scrolled, fOffsetX stays put, so the bars being
// viewed do not move.
void KLineParse::afterAddKLine(std::size_t index, bool isNew) {
    if (!pParent) {
        if (isNew) {
            // Bar i has its centre at fOffsetX + i * fSpaceX. For time-share, 250 bars with 10 of
            // today at spacing 2 give 20 - 500 = -480, which puts bar 240, today's first, at x 0.
            fKLineTotalWidth = static_cast<double>(vtKLineNode.size()) * fSpaceX;
            if (isFixedView())
                fOffsetX = 0;
            else if (fLastDragX == 0 && eQuoteType == QuoteType::QuoteType_timeShar1min)
                // The session's first bar stays at the left edge.
                fOffsetX = getTodayKLineCount() * fSpaceX - fKLineTotalWidth;
            else if (fLastDragX == 0)
                // Unscrolled, the newest bars keep their place on screen.
                fOffsetX -= fSpaceX;
        }
        // Must follow the offset change, since the visible bars are picked by it; the managers'
        // updates come after both.
        updateDrawNodes();
        if (viewport) viewport->onBarAdded();
        managers.drawing->updatePosition();
        managers.indicator->afterAddKLine(vtKLineNode[index], isNew);
        managers.orders->updatePosition();
    } else if (pParent->managers.overlay) {
        pParent->managers.overlay->afterAddKLine(*this, vtKLineNode[index]);
    }
    repaint();
}

void KLineParse::afterAddGroupKLine(int added) {
    // A batch reserves room for every bar it brings, also those the chart held already.
    const std::size_t bars = vtKLineNode.size();
    // The slack allowed equals one growth step of appendNode: 800 bars may keep room for 964, and
    // more than that is given back.
    if (vtKLineNode.capacity() > bars + bars / 8 + 64) vtKLineNode.shrink_to_fit();
    settleNodes();
    afterBarsSettled(added);
}

// Sorting has to come first because each bar's colour may depend on the flag of the one before it,
// so the flags are passed along from oldest to newest. The first bar starts from its own flag.
void KLineParse::settleNodes() {
    if (vtKLineNode.empty()) return;
    sortNodes();
    bool previous = vtKLineNode.front().bRed;
    for (KLineNode& node : vtKLineNode)
        previous = node.updateColor(previous);
}

// Lays the chart out after a batch. `added` is how many bars the list grew by, and a scrolled
// chart treats them as placed in front: 200 new bars at spacing 5 move the offset by -1000, so the
// bar once at position 10, now at 210, stays where it was. Unscrolled, width 800 and 1000 bars at
// spacing 5 give 600 - 5000 = -4400, with the newest bar at x 595.
void KLineParse::afterBarsSettled(int added) {
    if (pParent) {
        if (pParent->managers.overlay) pParent->managers.overlay->afterAddGroupKLine(*this);
        return;
    }
    if (viewport) viewport->onBarsAdded();
    fKLineTotalWidth =
        vtKLineNode.empty() ? fChartWidth : static_cast<double>(vtKLineNode.size()) * fSpaceX;
    if (isFixedView())
        fOffsetX = 0;
    else if (fLastDragX != 0)
        fOffsetX -= added * fSpaceX;
    else if (eQuoteType == QuoteType::QuoteType_timeShar1min)
        fOffsetX = getTodayKLineCount() * fSpaceX - fKLineTotalWidth;
    else
        fOffsetX = 0.75 * fChartWidth - fKLineTotalWidth;
    updateDrawNodes();
    recordNextHistoryTime();
    getTimeShareFirstKLine();
    managers.drawing->afterAddGroupKLine(added);
    managers.indicator->afterAddGroupKLine(added);
    managers.orders->afterAddGroupKLine(added);
    bShowCross = false;
    repaint();
}

// A viewport makes its own selection; the rest serves a chart without one. With spacing 10, width
// 100 and offset -35, `first` is ceil(2.5) = 3, centred at -5, and `last` is floor(14.5) = 14,
// centred at 105, provided the list is that long. If the bars lie wholly off the canvas, the loop
// adds none.
void KLineParse::updateDrawNodes() {
    if (viewport) {
        viewport->getNeedDrawKLine();
        return;
    }
    vtDrawNode.clear();
    if (vtKLineNode.empty() || fSpaceX <= 0 || fChartWidth <= 0) return;
    const double n = static_cast<double>(vtKLineNode.size());
    // Bars whose centre lies on the canvas or one spacing beyond either edge.
    const double first = std::max(0.0, std::ceil((-fSpaceX - fOffsetX) / fSpaceX));
    const double last = std::min(n - 1, std::floor((fChartWidth + fSpaceX - fOffsetX) / fSpaceX));
    for (double i = first; i <= last; ++i)
        vtDrawNode.push_back(static_cast<std::size_t>(i));
}

void KLineParse::getTimeShareFirstKLine() {
    if (eQuoteType != QuoteType::QuoteType_timeShar1min || !pStockInfo) return;
    // Flags are set afresh, as older bars may have arrived in front of a bar that used to be its
    // session's first.
    for (KLineNode& node : vtKLineNode)
        node.bSessionStart = false;
    // Walks from the newest bar back. With a session opening at 900 and bars 500, 905, 910,
    // reaching 500 shows that 905 was the first bar of the later session, so it is marked although
    // no bar stands at 900. The oldest session in the list is marked only by a bar exactly at its
    // opening time.
    std::optional<std::int64_t> open;
    for (std::size_t i = vtKLineNode.size(); i-- > 0;) {
        KLineNode& node = vtKLineNode[i];
        if (!open || node.iTime < *open) {
            if (open && i + 1 < vtKLineNode.size()) vtKLineNode[i + 1].bSessionStart = true;
            // Domestic futures follow the futures session table, the others the native one.
            open = TradeTime::GetInstance().getLastOpenTime(*pStockInfo, node.iTime);
        }
        if (node.iTime == *open) node.bSessionStart = true;
    }
}

void KLineParse::onKLineTimesReady() {
    if (managers.overlay)
        for (KLineParse* overlay : managers.overlay->overlayCharts())
            overlay->onKLineTimesReady();
    // Only derived bars of session-timed markets take their times from KLineTimeUtils' session
    // lookup, so other charts need no rebuild.
    if (!isDerivedQuoteType(eQuoteType) || !isSessionTimed() || mapBaseKLine.empty()) return;
    const std::size_t before = vtKLineNode.size();
    recalcCustomKline(KLineNode::kNoFileTag);
    afterAddGroupKLine(static_cast<int>(vtKLineNode.size() - before));
}

int KLineParse::getTodayKLineCount() const {
    if (!pStockInfo || vtKLineNode.empty()) return 0;
    // The session of the instrument's last quote, not of the clock: over a weekend, a holiday
    // or a feed that lags, today's session may not have begun in the data yet. Before the
    // first full quote the newest bar stands for it; the clock would put every bar off the
    // left edge.
    const std::int64_t last =
        pStockInfo->iQuoteTime != 0 ? pStockInfo->iQuoteTime : vtKLineNode.back().iTime;
    const std::int64_t open = TradeTime::GetInstance().getLastOpenTime(*pStockInfo, last);
    // Counts from the first bar at or after the opening to the end of the list, which must be
    // sorted; 0 when the session has no bar yet.
    const auto it =
        std::lower_bound(vtKLineNode.begin(), vtKLineNode.end(), open,
                         [](const KLineNode& node, std::int64_t t) { return node.iTime < t; });
    return static_cast<int>(vtKLineNode.end() - it);
}

}  // namespace quillon
