/*
 * Shows other instruments' charts over a main chart, bar for bar. place builds each overlay as a
 * chart with its own viewport, sized and spaced like the main one, and getNeedDrawKLine lines its
 * bars up with the main chart's drawn bars by time. Two lists are kept: vtOverlayChart owns the
 * live overlays, while main_.vtStoredOverlay is what gets saved, and restoreStored rebuilds the
 * first from the second. Each live overlay holds a chart number that destroyOverlay hands back.
 */
#include "app/UI/ChartWindow/overlay_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/generated/own_texts.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

constexpr char32_t kCloseIcon = 0xE539;
constexpr double kCloseIconSize = 16;

}  // namespace

// ---- Numbers ----

OverlayChartNumbers::OverlayChartNumbers() {
    const int index = engine::Engine::requireCurrent().index();
    // Each engine index gets a block of its own, so two engines never give out the same number.
    // Index 0 owns kBlock up to 2 * kBlock - 1. Past kLimit both ends are equal, the block is
    // empty and allocate finds nothing.
    first_ = std::min((index + 1) * kBlock, kLimit);
    end_ = std::min(first_ + kBlock, kLimit);
    next_ = first_;
}

std::optional<int> OverlayChartNumbers::allocate() {
    // Goes on from the last number given and wraps, trying each number once. In a block of 10 to
    // 12 with 10 and 11 given out and 10 released, the next is 12 and only then 10, so a freed
    // number is not reused at once.
    for (int tried = 0; tried < end_ - first_; ++tried) {
        const int number = next_;
        next_ = next_ + 1 >= end_ ? first_ : next_ + 1;
        // insert reports false for a number still in use, and the loop moves on to the next.
        if (used_.insert(number).second) return number;
    }
    return std::nullopt;
}

void OverlayChartNumbers::release(int number) {
    used_.erase(number);
}

// ---- Manager ----

OverlayManager::OverlayManager(KLineParse& main, GestureClock& clock)
    : main_(main), clock_(clock), engine_(engine::Engine::requireCurrent()) {
    // The three lists grow together, one entry for each skin colour; updatePaint uses one index
    // for the first two.
    for (const QColor& color : SkinMgr::overlayColor()) {
        vtRisePaint.push_back({color, OverlayPaint::Style::Stroke, 1, true});
        vtFallPaint.push_back({color, OverlayPaint::Style::Stroke, 1, true});
        vtAreaPaint.push_back({color, OverlayPaint::Style::Fill, 1, false});
    }
}

OverlayManager::~OverlayManager() {
    if (vtOverlayChart.empty()) return;
    std::optional<engine::Engine::Scope> scope;
    // Overlays must be torn down inside the engine they were made in. The scope is entered only
    // when another engine, or none, is current, and the optional keeps it open until the list is
    // cleared.
    if (engine::Engine::current() != &engine_) scope.emplace(engine_);
    for (auto& overlay : vtOverlayChart)
        destroyOverlay(*overlay);
    vtOverlayChart.clear();
}

// The pointers are borrowed: each is good only until its overlay is removed.
std::vector<KLineParse*> OverlayManager::overlayCharts() const {
    std::vector<KLineParse*> out;
    out.reserve(vtOverlayChart.size());
    for (const auto& overlay : vtOverlayChart)
        out.push_back(overlay->chart.get());
    return out;
}

const OverlayManager::Overlay* OverlayManager::find(const KLineParse& chart) const {
    for (const auto& overlay : vtOverlayChart)
        if (overlay->chart.get() == &chart) return overlay.get();
    return nullptr;
}

KLineParse* OverlayManager::addOverlay(StockInfo* stock, OverlayType type) {
    if (!stock) return nullptr;
    for (const auto& overlay : vtOverlayChart)
        if (overlay->chart->pStockInfo &&
            overlay->chart->pStockInfo->strCodeMarket == stock->strCodeMarket) {
            GlobalDialogs::ShowError(Own().overlaySameTwice().toStdString());
            return nullptr;
        }
    if (isMainInstrument(stock->strCodeMarket)) {
        GlobalDialogs::ShowError(Own().overlaySameAsMain().toStdString());
        return nullptr;
    }
    // Built before it is stored, so an overlay that found no free number is not saved.
    KLineParse* chart = place(stock, type);
    if (!chart) return nullptr;
    // The saved list may hold this code although no such overlay is shown, since restoreStored
    // skips some entries. Dropping it first keeps one entry per code.
    forgetStored(stock->strCodeMarket);
    main_.vtStoredOverlay.push_back({stock->strCodeMarket, storedType(type)});
    ChartManager::GetInstance().saveDataToLocal();
    return chart;
}

void OverlayManager::restoreStored() {
    // Drops the live overlays only. The saved list is left as it is, and place does not write to
    // it, so the loop can walk it.
    removeAllOverlay();
    for (const StoredOverlay& stored : main_.vtStoredOverlay) {
        StockInfo* stock = StockData::GetInstance().getStock(stored.strCodeMarket);
        // Kept in the list: the catalogue or the main instrument may change back.
        if (!stock || isMainInstrument(stored.strCodeMarket)) {
            LogUtils::i(
                fmt::format("overlay {} not shown on this chart now", stored.strCodeMarket));
            continue;
        }
        place(stock,
              stored.type == StoredOverlay::kByTrend ? OverlayType::Trend : OverlayType::Price);
    }
}

bool OverlayManager::isMainInstrument(const std::string& code) const {
    return main_.pStockInfo && main_.pStockInfo->strCodeMarket == code;
}

int OverlayManager::storedType(OverlayType type) {
    return type == OverlayType::Trend ? StoredOverlay::kByTrend : StoredOverlay::kByPrice;
}

void OverlayManager::forgetStored(const std::string& code) {
    std::erase_if(main_.vtStoredOverlay,
                  [&](const StoredOverlay& stored) { return stored.strCodeMarket == code; });
}

bool OverlayManager::liesOffScale(const Overlay& overlay) const {
    const ChartViewport* mainView = ChartViewport::of(main_);
    const KLineParse& chart = *overlay.chart;
    // A trend overlay has a scale of its own, so it is never reported as off the main one.
    if (overlay.eOverlayType != OverlayType::Price || !mainView || chart.vtDrawNode.empty())
        return false;
    // The main chart's price-to-y mapping, as the bars are placed.
    const auto y = [&](double price) {
        // With height 400, lowest price 100, scale 20 and margin 30, a price of 110 lies at y =
        // 400 - (200 + 30) = 170.
        return main_.fChartHeight -
               ((price - mainView->fMinPrice) * mainView->fScaleY + mainView->fMarginY);
    };
    return std::none_of(chart.vtDrawNode.begin(), chart.vtDrawNode.end(), [&](std::size_t at) {
        const KLineNode& bar = chart.vtKLineNode[at];
        // A bar counts as visible when any part of it touches the area: its high is not below the
        // bottom and its low not above the top. A bar from y = -50 to y = 20 is visible, so the
        // overlay is then not off scale.
        return y(bar.fHight) <= main_.fChartHeight && y(bar.fLow) >= 0;
    });
}

KLineParse* OverlayManager::place(StockInfo* stock, OverlayType type) {
    auto& numbers = engine_.singleton<OverlayChartNumbers>();
    // Taken before anything is built, so running out of numbers leaves nothing to undo.
    const auto number = numbers.allocate();
    if (!number) {
        LogUtils::e(fmt::format("addOverlay {}: no free overlay chart number in {}..{}",
                                stock->strCodeMarket, numbers.first(), numbers.end() - 1));
        return nullptr;
    }
    ChartViewport* mainView = ChartViewport::of(main_);
    auto chart = std::make_unique<KLineParse>(main_.eQuoteType, main_.eViewType, *number, &main_);
    // The viewport is built on the chart object itself. Moving the two unique pointers into the
    // Overlay later does not move the objects, so the link holds.
    auto viewport = std::make_unique<ChartViewport>(*chart, clock_);
    chart->setStockInfo(stock);
    viewport->setChartSize(main_.fChartWidth, main_.fChartHeight);
    const KLineNode* newest = mainView ? mainView->lastDrawNode() : nullptr;
    // Starts at the time of the main chart's newest drawn bar, so a main chart scrolled into the
    // past gets an overlay of the same stretch. With no bar drawn it starts at the latest time.
    chart->setKLineTimeType(main_.eQuoteType, newest ? newest->iTime : HistoryFiles::kLatestTime);
    chart->scaleX = main_.scaleX;
    viewport->updateSpaceX();
    viewport->setKLinePositionX(main_.fOffsetX);
    chart->setKLineType(main_.eKLineType, false);
    // The manager runs the close button's tap itself: the button goes with the overlay it closes.
    vtOverlayChart.push_back(std::make_unique<Overlay>(
        Overlay{std::move(chart), std::move(viewport), type, *number,
                MyIconSprite({kCloseIcon}, kCloseIconSize, SkinMgr::LightFont())}));
    // Posted once the overlay is in the list, so a listener that asks for the overlays finds it.
    post(topics::kChangeChartOverlay, &main_);
    return vtOverlayChart.back()->chart.get();
}

// Shuts the chart down and returns its number, but does not free the Overlay; the callers drop it
// afterwards.
void OverlayManager::destroyOverlay(Overlay& overlay) {
    overlay.chart->clear();
    overlay.chart->destroy();
    // At the window's end the numbers may have gone first.
    if (auto* numbers = engine_.findSingleton<OverlayChartNumbers>())
        numbers->release(overlay.number);
}

void OverlayManager::removeOverlay(KLineParse* chart) {
    const auto it =
        std::find_if(vtOverlayChart.begin(), vtOverlayChart.end(),
                     [&](const auto& overlay) { return overlay->chart.get() == chart; });
    // A chart that is no overlay of this manager changes nothing and posts nothing.
    if (it == vtOverlayChart.end()) return;
    // Out of the list first: nothing reaches it while it goes.
    std::unique_ptr<Overlay> gone = std::move(*it);
    // The slot holds a null pointer after the move, and the loops over the list read each entry
    // without a null test, so it is erased at once.
    vtOverlayChart.erase(it);
    // The code is read from the chart while it is still alive. Only an overlay with an instrument
    // has an entry to forget and save.
    if (const StockInfo* stock = gone->chart->pStockInfo) {
        forgetStored(stock->strCodeMarket);
        ChartManager::GetInstance().saveDataToLocal();
    }
    destroyOverlay(*gone);
    gone.reset();
    post(topics::kChangeChartOverlay, &main_);
}

void OverlayManager::removeAllOverlay() {
    // With no overlay there is no notice either, so calling this again is harmless.
    if (vtOverlayChart.empty()) return;
    // Emptied before the teardown, so code reached from destroyOverlay sees no half-destroyed
    // overlays. Saved entries are not touched.
    auto gone = std::move(vtOverlayChart);
    vtOverlayChart.clear();
    for (auto& overlay : gone)
        destroyOverlay(*overlay);
    gone.clear();
    post(topics::kChangeChartOverlay, &main_);
}

void OverlayManager::deleteAllOverlay() {
    // Noted before the list is cleared: saving is needed only if there were entries, including
    // ones that were not being shown.
    const bool stored = !main_.vtStoredOverlay.empty();
    main_.vtStoredOverlay.clear();
    removeAllOverlay();
    if (stored) ChartManager::GetInstance().saveDataToLocal();
}

void OverlayManager::setKLineType(KLineType type) {
    // updatePaint reads main_.eKLineType and not the argument, so the main chart must already have
    // its new type when this is called.
    updatePaint();
    for (const auto& overlay : vtOverlayChart)
        overlay->chart->setKLineType(type, false);
}

void OverlayManager::setKLineTimeType(QuoteType type) {
    for (const auto& overlay : vtOverlayChart)
        overlay->chart->setKLineTimeType(type);
    updatePaint();
}

void OverlayManager::updatePaint() {
    // Rising overlay candles are outlines and falling ones filled, whatever candle type shows.
    for (std::size_t i = 0; i < vtRisePaint.size(); ++i) {
        OverlayPaint& rise = vtRisePaint[i];
        OverlayPaint& fall = vtFallPaint[i];
        switch (main_.eKLineType) {
            case KLineType::candle:
            case KLineType::candle_hollow:
                rise.style = OverlayPaint::Style::Stroke;
                rise.strokeWidth = 1;
                fall.style = OverlayPaint::Style::Fill;
                fall.strokeWidth = 1;
                break;
            case KLineType::bar:
                rise.style = fall.style = OverlayPaint::Style::Stroke;
                // Bars thicken with the zoom: a scaleX of 2 gives strokes 1.2 wide. The other
                // types use a fixed width of 1.
                rise.strokeWidth = fall.strokeWidth = 0.6 * main_.scaleX;
                break;
            case KLineType::line:
            case KLineType::area:
                // Only the rising paint is set for these types; the falling one keeps its last
                // style.
                rise.style = OverlayPaint::Style::Stroke;
                rise.strokeWidth = 1;
                break;
        }
    }
}

void OverlayManager::getNeedDrawKLine(KLineParse& chart) {
    const Overlay* overlay = find(chart);
    ChartViewport* mainView = ChartViewport::of(main_);
    // A chart that is not one of these overlays is left untouched, its drawn bars included.
    if (!overlay || !mainView) return;
    chart.vtDrawNode.clear();
    chart.fSpaceX = main_.fSpaceX;
    auto& bars = chart.vtKLineNode;
    const double halfWidth = std::floor(mainView->fLineWidth);
    // Follows the main chart's drawn bars in order. If those are at 100, 200 and 300 and the
    // overlay has bars at 100 and 300, two bars are drawn, with a gap at 200. The search by halves
    // needs the overlay's bars sorted by time.
    for (std::size_t at : main_.vtDrawNode) {
        const KLineNode& mainBar = main_.vtKLineNode[at];
        // A main bar without an overlay bar of the same time leaves a gap.
        const auto it =
            std::lower_bound(bars.begin(), bars.end(), mainBar.iTime,
                             [](const KLineNode& node, std::int64_t t) { return node.iTime < t; });
        if (it == bars.end() || it->iTime != mainBar.iTime) continue;
        // The overlay bar takes its x from the main bar, so both stand in the same column whatever
        // their own indexes are.
        it->setPosX(mainBar.vtPoint[6].x, halfWidth);
        it->isHollow = true;
        // A price overlay shares the main chart's scale, so equal prices lie at equal heights. A
        // trend overlay gets its y values further down, once all its drawn bars are known.
        if (overlay->eOverlayType == OverlayType::Price)
            it->setPosY(mainView->fScaleY, mainView->fMarginY, mainView->fMinPrice,
                        main_.fChartHeight);
        chart.vtDrawNode.push_back(static_cast<std::size_t>(it - bars.begin()));
    }
    // A trend overlay fills the price area on its own scale.
    if (overlay->eOverlayType == OverlayType::Trend)
        overlay->viewport->calcKLineScaleY(chart.vtDrawNode);
    overlay->viewport->repainKLine();
}

void OverlayManager::afterAddGroupKLine(KLineParse& overlay) {
    getNeedDrawKLine(overlay);
    if (ChartViewport* mainView = ChartViewport::of(main_)) mainView->repaint();
}

void OverlayManager::afterAddKLine(KLineParse& overlay, const KLineNode& node) {
    const bool shown =
        std::any_of(overlay.vtDrawNode.begin(), overlay.vtDrawNode.end(),
                    [&](std::size_t at) { return overlay.vtKLineNode[at].iTime == node.iTime; });
    // A bar that is not among the drawn ones changes nothing on screen, so the layout and repaint
    // are spared.
    if (!shown) return;
    getNeedDrawKLine(overlay);
    if (ChartViewport* mainView = ChartViewport::of(main_)) mainView->repaint();
}

void OverlayManager::checkRequestHistory(KLineParse& overlay) {
    // With no drawn bar there is no edge to measure from, and front and back of an empty list may
    // not be read.
    if (overlay.vtDrawNode.empty()) return;
    const KLineNode& newest = overlay.vtKLineNode[overlay.vtDrawNode.back()];
    const KLineNode& oldest = overlay.vtKLineNode[overlay.vtDrawNode.front()];
    // An overlay shorter than the main chart's span fetches what is missing on either side.
    if (newest.vtPoint[6].x < main_.fChartWidth * 0.9)
        overlay.requestHistoryFileOfTime(newest.iTime + 1, 1);
    // On a chart 1000 wide, an oldest bar at x = 150 lies past 100, so the stretch before it is
    // requested. The time is one less than the bar's own, so the request starts outside what is
    // already there.
    if (oldest.vtPoint[6].x > main_.fChartWidth * 0.1)
        overlay.requestHistoryFileOfTime(oldest.iTime - 1, -1);
}

bool OverlayManager::onHitTest(QPointF pointer) const {
    // The hover of a desktop mouse asks too, with no long-press crosshair shown.
    return std::any_of(vtOverlayChart.begin(), vtOverlayChart.end(), [&](const auto& overlay) {
        return overlay->closeButton.onHitTest(pointer);
    });
}

bool OverlayManager::onTap(QPointF point) {
    for (const auto& overlay : vtOverlayChart)
        if (overlay->closeButton.onHitTest(point)) {
            // This frees the overlay and changes the list being walked, so the loop must be left
            // at once. Where buttons overlap, the first overlay in the list is the one closed.
            removeOverlay(overlay->chart.get());
            return true;
        }
    return false;
}

}  // namespace quillon
