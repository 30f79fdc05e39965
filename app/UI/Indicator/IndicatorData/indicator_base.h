#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/PCData/live_ref.h"
#include "app/UI/Indicator/IndicatorData/indicator_chart.h"
#include "app/UI/Indicator/IndicatorData/indicator_type.h"

class QPainter;
class QSizeF;
class QWidget;

namespace quillon {

class IndicatorBase;
class IndicatorSettingBase;
class ThinLines;
struct KLineNode;

// The indicator manager of a chart as its indicators reach it.
class IndicatorHost {
  public:
    virtual ~IndicatorHost() = default;
    virtual IndicatorChart* chart() const = 0;
    // The main-chart list: its length, and an indicator's position in it (−1 when absent).
    virtual int innerIndicatorCount() const = 0;
    virtual int innerIndexOf(const IndicatorBase& indicator) const = 0;
    // False while the window's main-chart indicators are temporarily hidden.
    virtual bool mainIndicatorsShown() const = 0;
    virtual void removeIndicator(IndicatorBase& indicator, bool bSave) = 0;
    // Posts "onIndicatorSettingChange" with the indicator and its code before the change.
    virtual void indicatorSettingChanged(IndicatorBase& indicator, std::size_t previousCode) = 0;
    // Saves every chart of the window.
    virtual void saveCharts() = 0;
    // Over the window that holds `context`, or the home page's when there is none.
    virtual void openSettingPage(IndicatorBase& indicator, QWidget* context = nullptr) = 0;
};

// One legend-row icon: a glyph of the icon font "MyTTF" whose 16 × 16 hit square (unscaled)
// has its top-left corner at `pos`.
struct LegendIcon {
    char16_t glyph;
    QPointF pos;
    QColor color;

    bool contains(QPointF point) const;
    void paint(QPainter& painter) const;
};

// A value text of a legend, in its line's colour.
struct IndicatorTextSpan {
    QString text;
    QColor color;
};

// The base of every indicator: the operations the manager calls, the legend row of a
// main-chart indicator with its close, settings and visibility icons, and the pane heights of
// a sub-chart indicator.
class IndicatorBase {
  public:
    static constexpr char16_t kCloseGlyph = 0xE539;
    static constexpr char16_t kSettingGlyph = 0xE5B4;
    static constexpr char16_t kVisibleGlyph = 0xE5BC;
    static constexpr char16_t kHiddenGlyph = 0xE5BD;
    static constexpr double kIconSize = 16;

    // Without a record, one is made for the type, filled from the window's last-used store or
    // else with the type's defaults (Tdcmp gets none).
    IndicatorBase(IndicatorType type, IndicatorHost& manager,
                  std::unique_ptr<IndicatorSettingBase> setting, double fHeightPercent = 0.5);
    virtual ~IndicatorBase();
    IndicatorBase(const IndicatorBase&) = delete;
    IndicatorBase& operator=(const IndicatorBase&) = delete;

    // What each indicator does; the base does nothing.
    virtual void initPainter() {}
    virtual void afterAddGroupKLine() {}
    virtual void afterAddKLine(const KLineNode& /*node*/) {}
    virtual void setPos(double /*yScale*/, double /*yOffset*/, double /*minValue*/,
                        double /*baseY*/) {}
    virtual void beforePaint(QPainter& /*painter*/, const QSizeF& /*size*/) {}
    // Whether beforePaint draws anything: the frame puts a ground it holds back down first.
    virtual bool drawsBeforeBars() const { return false; }
    virtual void paint(QPainter& /*painter*/, const QSizeF& /*size*/) {}
    // Adds what paint() would stroke to lines put down together; false where paint() must draw
    // it (nothing of it is drawn then).
    virtual bool addLines(ThinLines& /*lines*/) const { return false; }
    virtual std::string getTypeName() const;
    // The legend's leading text; the value texts are appended to spans.
    virtual QString getTitleText(std::vector<IndicatorTextSpan>& /*spans*/) { return {}; }
    virtual std::string getPeriodString2() const;
    // True when the tap was taken (an icon's action ran).
    virtual bool onTap(QPointF position);

    void init();
    void updateBtnPos();
    void updateInnerIndex();
    void updateHeight(double totalHeight, double sumOfShares);
    bool onHitTest(QPointF position) const;
    void paintInfo(QPainter& painter, const QSizeF& size);
    // The lowest y paintInfo may paint, with a pixel or two to spare; 0 without a legend.
    double legendBottom() const;
    // Where paintInfo draws the legend's leading text, in chart coordinates.
    QRectF titleRect(const QString& title) const;
    // Appends the layout entry {"type", "height", "setting"}.
    void save(nlohmann::ordered_json& list) const;

    void onPressCloseIndicator();
    void onPressVisibleIndicator();
    void onPressSettingIndicator();

    // The value with decimals by its magnitude: 1 from 10000 up, 2 from 1000, 3 from 100,
    // 4 from 10, else 5.
    static std::string formatValue(double x);

    // Equal for indicators of one type with equal lines; never stored.
    std::size_t code() const;
    // What screens keep of the indicator: the manager may end it at any rebuild.
    LiveRef<IndicatorBase> ref() const { return token_.ref(); }

    std::optional<double> fFontSize;
    IndicatorHost* indicatorManager;
    IndicatorType type;
    IndicatorChart* klineParse;
    std::unique_ptr<IndicatorSettingBase> setting;
    double fHeightPercent;
    double fHeight = 0;
    double fBottomY = 0;
    double fDrawHeight = 0;
    double fMidY = 0;
    std::optional<LegendIcon> closeBtn;
    std::optional<LegendIcon> settingBtn;
    std::optional<LegendIcon> visibleBtn;
    int innerIndex = 0;
    IndicatorUIType uiType = IndicatorUIType::IndicatorUIType_Main;

  private:
    LiveToken<IndicatorBase> token_{this};
    bool isTrendView() const;
    QPointF legendTopLeft() const;
    // A legend text laid out once: every frame draws the legend, mostly with the texts of the
    // frame before, and laying a text out costs more than drawing it.
    const QStaticText& laidOut(const QFont& font, const QString& text);
    // The icons in their hit-test order.
    std::vector<const std::optional<LegendIcon>*> icons() const;

    QFont laidFont_;
    QHash<QString, QStaticText> laidTexts_;
};

}  // namespace quillon
