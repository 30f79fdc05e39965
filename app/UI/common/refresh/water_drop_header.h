#pragma once

#include <QColor>
#include <QPainterPath>
#include <memory>

#include "app/UI/common/refresh/smart_refresher.h"

namespace quillon {

class UiTimer;

// The grey drop that stretches as the user pulls, a spinner while refreshing and a short result
// line afterwards.
class WaterDropHeader : public RefreshIndicator {
  public:
    static constexpr double kHeight = 60;
    static constexpr double kStretchStart = 44;
    static constexpr double kMaxStretch = 50;
    static constexpr std::chrono::milliseconds kAnimation{400};
    static constexpr QRgb kDropColor = 0xFF9E9E9E;

    explicit WaterDropHeader(QWidget* parent = nullptr);
    ~WaterDropHeader() override;

    // The drop's stretch in pixels (0 to 50) and the idle content's opacity.
    double stretch() const;
    double idleOpacity() const;
    bool stretchAnimating() const;
    // The drop for a box of width w and stretch v: a circle and its tail.
    static QPainterPath dropPath(double w, double v);
    bool reversed() const { return reversed_; }
    // An upward scroll axis draws the drop upside down, the icon at the bottom.
    void setReversed(bool reversed) { reversed_ = reversed; }

  protected:
    void onOffsetChange(double offset) override;
    void readyToRefresh(std::function<void()> done) override;
    void endRefresh(std::function<void()> done) override;
    void resetValue() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<MotionController> dismiss_;
    std::unique_ptr<MotionController> stretch_;
    std::unique_ptr<UiTimer> wait_;
    std::function<void()> waiting_;
    bool reversed_ = false;
    double spin_ = 0;
    std::unique_ptr<UiTimer> spinner_;
};

// A circular progress indicator that slides in from the top; no screen creates it yet.
class MaterialClassicHeader : public RefreshIndicator {
  public:
    static constexpr double kHeight = 80;
    static constexpr double kDistance = 50;
    explicit MaterialClassicHeader(QWidget* parent = nullptr);
    ~MaterialClassicHeader() override;

    double slide() const;
    double scaleFactor() const;
    double progress() const;

  protected:
    void onOffsetChange(double offset) override;
    void onModeChange(RefreshStatus status) override;
    void readyToRefresh(std::function<void()> done) override;
    void endRefresh(std::function<void()> done) override;
    void resetValue() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<MotionController> position_;
    std::unique_ptr<MotionController> scale_;
    std::unique_ptr<MotionController> value_;
    std::unique_ptr<UiTimer> spinner_;
    double spin_ = 0;
};

}  // namespace quillon
