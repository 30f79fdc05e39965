#pragma once

#include <QPen>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {

class MyIconSprite;
struct STTCPointData;

// The analyst feed's three resistances and three supports as lines with value tags, and a "TP"
// marker beside the newest bar with an arrow from the last price against the pivot. The feed
// client fetches and keeps the levels; this only asks for them once and draws them.
class IndicatorTcPoint final : public IndicatorBase {
  public:
    IndicatorTcPoint(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                     double share = 0.5);

    void initPainter() override;
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;
    // A tap on the legend's "TCAOI" asks for the feed's commentary of the chart's instrument.
    bool onTap(QPointF position) override;

    const STTCPointData* pointData() const { return pPointData; }

  private:
    void _getTcPointData();

    std::vector<QPen> vtPaint;
    int iLineNum = 0;
    STTCPointData* pPointData = nullptr;
};

// The order-book service's long and short pending orders per price band, drawn as a panel of
// bar pairs left of the price axis; fetched over HTTP and refreshed when over 20 minutes old.
class IndicatorLSO final : public IndicatorBase {
  public:
    // The configuration key of the service's address, whose path ends in "/order-book".
    static constexpr const char* kUrlKey = "OrderBookURL";
    // The configured endpoint (the built-in configuration names one).
    static std::string orderBookUrl();
    static constexpr std::int64_t kMaxAgeSeconds = 20 * 60;

    struct LSOInfo {
        double price = 0;
        double ol = 0;
        double os = 0;
        double fPosY = 0;
    };
    // One decoded reply.
    struct Levels {
        std::vector<LSOInfo> levels;
        std::optional<double> step;
        std::optional<std::int64_t> time;
    };

    IndicatorLSO(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);
    ~IndicatorLSO() override;

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double yScale, double yOffset, double minValue, double baseY) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;
    bool onTap(QPointF position) override;

    void getLSOData();
    // A reply of the service; the levels change only once a body decodes.
    void onReply(long status, const std::string& body);
    // The body's levels; none (with the reason) when it is not the service's JSON.
    static std::optional<Levels> decode(std::string_view body, std::string& error);
    // "挂单更新" and the data's time as the time axis shows times, "MM/dd HH:mm".
    QString headerText() const;
    void onPressHelp();

    bool bRequesting = false;
    std::vector<LSOInfo> vtInfo;
    double fPriceStep = 0;
    std::optional<std::int64_t> lastUpdateTime;

  private:
    bool isStale() const;

    std::vector<QPen> vtPaint;
    std::vector<bool> vtVisible;
    QColor panelColor_;
    std::unique_ptr<MyIconSprite> helpIcon;
    bool helpDrawn_ = false;
    // Replies after the indicator is gone find this expired.
    std::shared_ptr<IndicatorLSO*> self_;
};

}  // namespace quillon
