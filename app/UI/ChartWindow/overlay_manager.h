#pragma once

#include <QColor>
#include <QPointF>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/DataBase/kline/chart_model_managers.h"
#include "app/UI/ChartWindow/my_icon_sprite.h"
#include "engine/core/singleton.h"

namespace quillon {

class ChartViewport;
class GestureClock;
namespace engine {
class Engine;
}
class KLineParse;
class StockInfo;

// The chart menu picks the kind by position.
enum class OverlayType { Price, Trend };

// How the candle painter draws one overlay's bars.
struct OverlayPaint {
    enum class Style { Stroke, Fill };
    QColor color;
    Style style = Style::Stroke;
    double strokeWidth = 1;
    bool antiAlias = true;
};

// The window's numbers for overlay charts. A history request carries the number in 16 bits and
// every window hears every reply, so each window draws from its own block, (window index + 1)
// × 10000 upwards and below the next window's block, and never hands out a number in use.
class OverlayChartNumbers : public engine::Singleton<OverlayChartNumbers> {
  public:
    static constexpr int kBlock = 10000;
    static constexpr int kLimit = 1 << 16;

    OverlayChartNumbers();
    // None when the block is used up (or the window has none).
    std::optional<int> allocate();
    void release(int number);
    bool inUse(int number) const { return used_.count(number) != 0; }
    int first() const { return first_; }
    int end() const { return end_; }

  private:
    int first_;
    int end_;
    int next_;
    std::set<int> used_;
};

// The instruments superimposed on one main chart. Each overlay is a chart model of its own
// (with the main chart as parent) loaded through the ordinary history and bar roads, lined up
// by time under the main chart's shown bars and drawn by the main chart's candle painter.
class OverlayManager final : public OverlayManagerBase {
  public:
    struct Overlay {
        std::unique_ptr<KLineParse> chart;
        std::unique_ptr<ChartViewport> viewport;
        OverlayType eOverlayType = OverlayType::Price;
        int number = 0;
        MyIconSprite closeButton;
    };

    OverlayManager(KLineParse& main, GestureClock& clock);
    ~OverlayManager() override;
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    // The new overlay chart, or null when refused (shown as a toast, or logged). The chart
    // list keeps it.
    KLineParse* addOverlay(StockInfo* stock, OverlayType type);
    // Clears and destroys it: its observers, timers and number go with it, and the chart list
    // forgets it.
    void removeOverlay(KLineParse* overlay);
    // Only what is shown goes: the chart list keeps them for the next canvas.
    void removeAllOverlay();
    // The user's remove-all: they go from the screen and from the saved chart list.
    void deleteAllOverlay();
    void restoreStored() override;
    // A by-price overlay whose shown bars all lie above or below the main chart's price area.
    bool liesOffScale(const Overlay& overlay) const;

    std::vector<KLineParse*> overlayCharts() const override;
    void setKLineType(KLineType type) override;
    void setKLineTimeType(QuoteType type) override;
    void removeAll() override { removeAllOverlay(); }
    void getNeedDrawKLine(KLineParse& overlay) override;
    void afterAddGroupKLine(KLineParse& overlay) override;
    void afterAddKLine(KLineParse& overlay, const KLineNode& node) override;
    void checkRequestHistory(KLineParse& overlay) override;
    void updatePaint() override;

    // Whether the crosshair's pointer lies on a close button.
    bool onHitTest(QPointF pointer) const;
    // Runs the close button under the point; true when one was hit.
    bool onTap(QPointF point);

    const std::vector<std::unique_ptr<Overlay>>& overlays() const { return vtOverlayChart; }
    const Overlay* find(const KLineParse& overlay) const;

    std::vector<OverlayPaint> vtRisePaint;
    std::vector<OverlayPaint> vtFallPaint;
    std::vector<OverlayPaint> vtAreaPaint;

  private:
    KLineParse* place(StockInfo* stock, OverlayType type);
    void destroyOverlay(Overlay& overlay);
    bool isMainInstrument(const std::string& code) const;
    void forgetStored(const std::string& code);
    static int storedType(OverlayType type);

    KLineParse& main_;
    GestureClock& clock_;
    // The window's, for the numbers and for the overlays that go with the manager.
    engine::Engine& engine_;
    std::vector<std::unique_ptr<Overlay>> vtOverlayChart;
};

}  // namespace quillon
