#pragma once

#include <QPointF>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/kline/chart_model_managers.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

class QPainter;
class QSizeF;

namespace quillon {

class GroundBands;
class IndicatorFactory;
struct IndicatorSettingChange;

// The window-wide switch of the main-chart indicators: false while the user has hidden them for
// a while, when they are neither computed, painted nor hit.
class IndicatorVisibility : public engine::Singleton<IndicatorVisibility> {
  public:
    bool sTempVisFlag = true;
};

// The technical indicators of one chart: the main-chart list (legend rows over the candles),
// the sub-chart list (one pane each, top to bottom), one painted representative of identical
// main-chart indicators, the feeding of bars, the pane heights and their resizing, the
// admission of new types and the chart's stored layout.
class IndicatorManager : public IndicatorManagerBase, public IndicatorHost {
  public:
    // The instruments that carry the order-book levels (LSO).
    static const std::vector<std::string> vtLSOrderCode;
    // Markets outside the domestic ones whose volume the average-price line uses.
    static const std::vector<std::string> vtVolumeMarket;

    // The chart is not owned and must outlive the manager; without a factory the window's
    // table of indicator classes builds the indicators.
    explicit IndicatorManager(IndicatorChart& chart, const IndicatorFactory* factory = nullptr);
    ~IndicatorManager() override;
    IndicatorManager(const IndicatorManager&) = delete;
    IndicatorManager& operator=(const IndicatorManager&) = delete;

    // Called by the chart model.
    void setKLineTimeType(QuoteType type) override;
    void afterAddKLine(const KLineNode& node, bool isNew) override;
    void afterAddGroupKLine(int added) override;
    void clear() override;
    void destroy() override;
    void setIndicatorExist(Json layout) override;
    bool hasInitIndicator() const override { return bInitIndicator; }
    // The current indicators as a layout; the stored layout while none were built.
    Json save() const override;
    // By value name ("PPS"); unknown names are logged.
    void switchIndicator(std::string_view typeName) override;

    // Builds the indicators from the stored layout.
    void initIndicator();
    // Re-places every painted main-chart and every sub-chart indicator.
    void updatePos();
    // The same with the mapping the chart's viewport hands over.
    void setPos(double scaleY, double marginY, double minValue, double height) override;
    void updateTotalHeight(double totalHeight);
    // A ground held back under the lines is put down with them.
    void paint(QPainter& painter, const QSizeF& size, GroundBands* ground = nullptr);
    bool onTap(QPointF position);
    bool onHitTest() const;
    bool checkIndicatorResize(QPointF position);
    void onDragIndicatorResize(double dy);

    // Called by the screens. True (refused, with the toast shown) when one more pane would
    // pass the window's limit "indicator_out_num"; false for main-chart types.
    bool judgeOutIndicatorLimit(IndicatorType type) const;
    // Whether the type may be added to this chart; false with the reason shown.
    bool onPress(IndicatorType type) const;
    void checkLayoutTypes(const Json& layout) const override;
    // Kept off this chart's lists: the types no screen offers, LSO and the analyst levels
    // where the instrument has no order book or pivot-feed product.
    bool isFilterIndicator(IndicatorType type) const;
    static bool isLSOrder(const std::string& code);
    // Adds the type with the given settings, else the last-used or the default ones, shown.
    // Posts nothing; the caller posts "changeIndicator".
    void switchIndicator(IndicatorType type, std::unique_ptr<IndicatorSettingBase> setting = {},
                         bool bSave = true);
    // A free-standing indicator of the type; none for LSO on an instrument without it.
    std::unique_ptr<IndicatorBase> createIndicator(
        IndicatorType type, double fHeightPercent = 0.5,
        std::unique_ptr<IndicatorSettingBase> setting = {});
    // Adds nothing, logged, when one more pane would pass the limit.
    IndicatorBase* _addIndicator(IndicatorType type,
                                 std::unique_ptr<IndicatorSettingBase> setting = {},
                                 double fHeightPercent = 0.5);
    void removeIndicator(IndicatorBase& indicator, bool bSave) override;
    void removeAllIndicator(bool bSave = true);
    void saveIndicator();
    static std::vector<IndicatorType> getChartWindowBottomEnjoyIndicator();
    // A record of the type from the window's last-used store, else with its defaults; none for
    // Tdcmp.
    static std::unique_ptr<IndicatorSettingBase> newSetting(IndicatorType type);
    // The instrument has no volume the average-price line can use.
    bool bFilterTradeVolume() const;

    // IndicatorHost.
    IndicatorChart* chart() const override { return klineParse; }
    int innerIndicatorCount() const override { return static_cast<int>(vtInIndicator.size()); }
    int innerIndexOf(const IndicatorBase& indicator) const override;
    bool mainIndicatorsShown() const override;
    void indicatorSettingChanged(IndicatorBase& indicator, std::size_t previousCode) override;
    void saveCharts() override;
    void openSettingPage(IndicatorBase& indicator, QWidget* context = nullptr) override;

    bool isPainted(const IndicatorBase& indicator) const;
    // What screens keep of the manager: it ends with its chart.
    LiveRef<IndicatorManager> ref() const { return token_.ref(); }
    // The number of main-chart indicators with the code.
    int countOfCode(std::size_t code) const;
    // The pane limit of the window's configuration; none when unlimited.
    static std::optional<int> outIndicatorLimit();

    IndicatorChart* klineParse;
    // Crosshair nodes or nothing; the panes rebuild on each event.
    engine::StreamController<const KLineNode*> refreshSubject{true};
    std::vector<std::unique_ptr<IndicatorBase>> vtIndicator;
    std::vector<IndicatorBase*> vtInIndicator;
    std::vector<IndicatorBase*> vtDrawInIndicator;
    std::map<std::size_t, int> mapInCode;
    std::vector<IndicatorBase*> vtOutIndicator;
    double fTotalHeight = 0;
    double fOutTotalHeight = 0;
    bool bInitIndicator = false;
    int iResizeIndex = -1;

  private:
    // Adds without the pane limit.
    IndicatorBase* place(IndicatorType type, std::unique_ptr<IndicatorSettingBase> setting,
                         double fHeightPercent);
    void keepLayout(Json layout);
    void onSettingChange(const IndicatorSettingChange& change);
    void sortIndicators();
    void updateInnerRows();
    void promoteTwin(std::size_t code);
    bool owns(const IndicatorBase* indicator) const;
    void postChange();
    double sumOfShares() const;
    bool paintLinesTogether(QPainter& painter, const QSizeF& size, GroundBands* ground);
    bool withinOutLimit(int extraPanes) const;

    LiveToken<IndicatorManager> token_{this};
    const IndicatorFactory* factory_;
    Json vtIndicatorExist_ = Json::array();
    engine::Subscription settingObserver_;
    bool destroyed_ = false;
    // Indicators were ended by a clear that no rebuild has announced yet.
    bool rebuilt_ = false;
    // The layout to build from is what the chart showed before its own clear, for builtFor_.
    bool layoutFromRebuild_ = false;
    std::string builtFor_;
    // Kept between frames.
    std::unique_ptr<ThinLines> thinLines_;
};

}  // namespace quillon
