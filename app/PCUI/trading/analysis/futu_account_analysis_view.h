#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/trading/futures/futu_analysis_data.h"
#include "engine/async/stream.h"

class QLabel;
class QPainter;
class QScrollArea;

namespace quillon {

class AnimationController;
class SegmentLabelbtn;

// The figures the analysis charts draw, apart from their widgets.
namespace analysis {

// The volume axis: its top and the six labels from the bottom up.
struct AxisDesc {
    double top = 0;
    std::vector<std::string> labels;
};
AxisDesc getDataYDesc(double maximum);

// A risk block's marker: its text, width, left offset, and the red parts of a 12-part bar.
struct RiskMarker {
    std::string text;
    double width = 80;
    double left = 0;
    int redParts = 0;
    enum class Tone { Low, Middle, High } tone = Tone::Low;
};
RiskMarker forceMarker(int levelCode);
RiskMarker frequencyMarker(std::optional<double> frequency);
RiskMarker ratioMarker(std::optional<TradeaRiskModel> risk);

// A bar's value text over it.
std::string volumeValueText(double value, double maximum, bool byMoney);
// The product bar's length on its 236-long track.
double productBarLength(std::int64_t number, std::int64_t maximum, std::size_t rows);

}  // namespace analysis

// The product-preference chart: one row per product, by count or by money.
class ProductBarChart : public QWidget {
  public:
    explicit ProductBarChart(QWidget* parent = nullptr);
    void reload();
    int mode() const { return mode_; }
    void setMode(int mode);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const std::vector<TradeProductModel>& rows() const;
    int mode_ = 0;
    SegmentLabelbtn* selector_ = nullptr;
    QWidget* empty_ = nullptr;
    std::vector<double> from_;
    std::vector<double> to_;
    std::shared_ptr<AnimationController> animation_;
};

// The risk chart: forced-liquidation risk, trading frequency and the profit-to-loss ratio.
class RiskBarChart : public QWidget {
  public:
    explicit RiskBarChart(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The traded-volume chart: bars per day, week or month, growing in over 3 seconds.
class VolumeBarChartTest : public QWidget {
  public:
    VolumeBarChartTest(std::function<void(int)> onPeriod, QWidget* parent = nullptr);

    // Reloads the bars from the manager's lists and restarts their animation.
    void createAnimationController();
    int mode() const { return mode_; }
    const std::vector<double>& values() const { return values_; }
    const std::vector<std::string>& labels() const { return labels_; }
    double maxValue() const { return maxValue_; }
    QWidget* canvas() const { return canvas_; }

  private:
    class Canvas;
    void drawCanvas(QPainter& p, QSize size) const;
    QString unitText() const;

    std::function<void(int)> onPeriod_;
    int mode_ = 0;
    std::vector<double> values_;
    std::vector<std::string> labels_;
    double maxValue_ = 0;
    std::shared_ptr<AnimationController> animation_;
    QLabel* title_ = nullptr;
    QWidget* axis_ = nullptr;
    QWidget* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

// The futures dock's account-analysis tab: asks for the three statistics and shows the three
// charts side by side; a right click offers a refresh.
class FutuAccountAnalysisView : public QWidget {
  public:
    static constexpr double kChartWidth = 450;
    static constexpr double kGap = 30;

    explicit FutuAccountAnalysisView(QWidget* parent = nullptr);

    void updateUI(int code);
    void clickVolumeBack(int kind);
    void refresh();
    int periodKind() const { return iPeriodKind_; }
    ProductBarChart* productChart() const { return product_; }
    VolumeBarChartTest* volumeChart() const { return volume_; }

  private:
    int iPeriodKind_ = 0;
    ProductBarChart* product_ = nullptr;
    RiskBarChart* risk_ = nullptr;
    VolumeBarChartTest* volume_ = nullptr;
    engine::Subscription analysis_;
};

}  // namespace quillon
