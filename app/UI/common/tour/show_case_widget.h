#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/PCData/font.h"
#include "app/UI/common/tour/tour_geometry.h"

namespace quillon {

class MotionController;
class OverlayEntry;
class Showcase;

// Holds the guided tour of one window: which steps run and which one is active. Steps advance
// only when the user taps the active one's overlay.
class ShowCaseWidget : public QWidget {
  public:
    using OnComplete = std::function<void(int index, const QString& key)>;
    struct Options {
        OnComplete onComplete;
        bool autoPlay = false;
        std::chrono::milliseconds autoPlayDelay{2000};
        bool autoPlayLockEnable = false;
        // The blur sigma of the dimming layer; 0 dims without blurring.
        double blurValue = 0;
    };

    ShowCaseWidget(QWidget* content, Options options, QWidget* parent = nullptr);
    ~ShowCaseWidget() override;

    // The nearest host above a control; null (and a log line) when there is none.
    static ShowCaseWidget* of(QWidget* context);
    // The active step's key, if a tour runs and the context lies under a host.
    static std::optional<QString> activeTargetWidget(QWidget* context);

    // Runs the steps of these keys in order from the first; an empty list is ignored.
    void startShowCase(std::vector<QString> keys);
    // The active step was tapped; another key is ignored.
    void completed(const QString& key);
    std::optional<QString> activeKey() const;
    std::optional<int> activeIndex() const { return index_; }
    double blurValue() const { return options_.blurValue; }
    QWidget* content() const { return content_; }

  private:
    friend class Showcase;
    void notifySteps(const std::optional<QString>& before);
    QWidget* content_;
    Options options_;
    std::optional<std::vector<QString>> keys_;
    std::optional<int> index_;
    std::vector<QPointer<Showcase>> steps_;
};

// The bubble of an active step: the description with an arrow that points at the target, bobbing
// up and down for ever.
class ToolTipWidget : public QWidget {
  public:
    struct Options {
        QString description;
        TextStyle descriptionStyle;
        QColor tooltipColor{0xFE, 0x72, 0x41};
        bool showArrow = true;
        QMarginsF contentPadding{8, 8, 8, 8};
        std::chrono::milliseconds animationDuration{2000};
        bool animationDisabled = false;
        std::function<void()> onTooltipTap;
    };
    static constexpr double kRadius = 8;

    ToolTipWidget(Options options, QWidget* parent);
    ~ToolTipWidget() override;

    // Places the bubble for the target in a window of `screen` size.
    void place(const GetPosition& position, QSizeF screen);
    const TooltipPlacement& placement() const { return placement_; }
    bool arrowUp() const { return arrowUp_; }
    // The bubble's box and the arrow's, in window coordinates before the bobbing.
    QRectF restingRect() const { return resting_; }
    QRectF bubbleRect() const;
    QRectF arrowRect() const;
    // The bob's share of the height, between f/10 and 0.1.
    double slide() const;
    MotionController* bob() const { return bob_.get(); }
    static QPainterPath trianglePath(QSizeF size, bool arrowUp);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void follow();
    QSizeF textSize() const;
    Options options_;
    TooltipPlacement placement_;
    bool arrowUp_ = false;
    QRectF resting_;
    double bubbleHeight_ = 0;
    std::unique_ptr<MotionController> bob_;
};

// One step of the tour around a target control: while active it dims the window with a light
// blur, leaves the target visible through a rounded hole and shows its bubble; a tap anywhere
// but on the bubble completes it.
class Showcase : public QWidget {
  public:
    struct Options {
        QString description;
        TextStyle descriptionStyle;
        QMarginsF contentPadding{8, 8, 8, 8};
        QColor overlayColor{0, 0, 0, 0x73};
        // Replaces the overlay colour's alpha.
        double overlayOpacity = 0.75;
        QColor tooltipColor{0xFE, 0x72, 0x41};
        QColor textColor = Qt::black;
        bool showArrow = true;
        std::chrono::milliseconds animationDuration{2000};
        bool animationDisabled = false;
        QMarginsF overlayPadding;
    };
    // The band around the target that also answers taps.
    static constexpr double kTargetBand = 8;
    // How long the window keeps its size and layout before a resize is taken as ended.
    static constexpr std::chrono::milliseconds kResizeSettle{200};

    Showcase(QString key, QWidget* child, Options options, QWidget* parent = nullptr);
    ~Showcase() override;

    const QString& key() const { return key_; }
    bool active() const { return active_; }
    QWidget* child() const { return child_; }
    // The layer over the window while active.
    QWidget* overlayLayer() const;
    // How often the active layer has blurred the window under it.
    int backdropBlurs() const;
    ToolTipWidget* tooltip() const;
    QColor dimColor() const;

    // Follows the host's active key.
    void showOverlay();
    void nextIfAny();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Layer;
    void attach();
    void refresh();
    QString key_;
    QWidget* child_;
    Options options_;
    bool active_ = false;
    QPointer<ShowCaseWidget> host_;
    std::unique_ptr<OverlayEntry> entry_;
    QPointer<Layer> layer_;
    bool refreshQueued_ = false;
};

// A Gaussian blur of a picture with the given sigma in device pixels.
QImage blurImage(const QImage& source, double sigma);

}  // namespace quillon
