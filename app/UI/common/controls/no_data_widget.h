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

// The list footer of the news and calendar lists.
class LoadBottom {
  public:
    static constexpr const char* kNoData = "暂无数据";
    // Loading: the spinner alone, 15 free above and below ("loadBottomSpinner"). Otherwise the
    // text in the light colour at 14, under the skin's empty-state picture (100 × 82) when the
    // text is "暂无数据" ("loadBottomText", "loadBottomPicture").
    static QWidget* renderBottom(bool loading, const QString& text);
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
