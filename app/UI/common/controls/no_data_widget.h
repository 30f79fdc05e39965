#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/UI/common/controls/my_controls.h"

namespace quillon {

class MyMaterialButton;

// The empty-list placeholder: the skin's picture above the localised "No data.".
class NoDataWidget {
  public:
    static std::string getNullBg();
    static MyContainer* noDataUI();
};

// The network-failure placeholder with its retry button (texts as the calendar and news views
// show them, not localised).
class NoNetworkUI : public QWidget {
  public:
    explicit NoNetworkUI(std::function<void()> call = {}, QWidget* parent = nullptr);
    static std::string getDisconnectBg();
    MyMaterialButton* retryButton() const { return retry_; }

  private:
    std::function<void()> call_;
    MyMaterialButton* retry_ = nullptr;
};

// The frame-by-frame loading animation of the image pack's "img/loading/loading<n>.png": the
// value runs 0 to 30 in 990 ms and starts again, so frames 0 to 29 show for 33 ms each.
class LoadingIndicator : public QWidget {
  public:
    static constexpr int kFrames = 31;
    static constexpr int kPeriodMs = 990;
    static constexpr double kFrameSize = 48;

    explicit LoadingIndicator(QWidget* parent = nullptr);
    ~LoadingIndicator() override;

    // The frame shown at an animation value.
    static int frameFor(double value);
    static std::string frameName(int frame);
    int currentFrame() const { return frameFor(value_); }
    double value() const { return value_; }
    // Moves the animation to a value (tests and a paused indicator).
    void setValue(double value);
    bool isRunning() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<QPixmap> frames_;
    QVariantAnimation controller_;
    double value_ = 0;
    double side_;
};

}  // namespace quillon
