#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/UI/common/images/photo_view_core.h"
#include "app/UI/common/images/photo_view_scale.h"

namespace quillon {

class CancelToken;
class MotionController;
class PhotoViewCore;
class UiTimer;

// Bytes of a picture loaded so far, and the total when it was announced.
struct ImageChunkEvent {
    std::int64_t cumulativeBytesLoaded = 0;
    std::optional<std::int64_t> expectedTotalBytes;
};

// A small circular progress ring while a picture loads: 0 before the first chunk, then the
// loaded share when the total is known.
class PhotoViewDefaultLoading : public QWidget {
  public:
    static constexpr double kSize = 20;
    explicit PhotoViewDefaultLoading(QWidget* parent = nullptr);
    void setProgress(std::optional<ImageChunkEvent> progress);
    double value() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::optional<ImageChunkEvent> progress_;
};

// The grey broken-image sign of a picture that could not be loaded; a tap tries again.
class PhotoViewDefaultError : public QWidget {
  public:
    static constexpr double kIconSize = 40;
    static constexpr QRgb kColor = 0xFFBDBDBD;
    explicit PhotoViewDefaultError(std::function<void()> onRetry, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> onRetry_;
    bool pressed_ = false;
};

// Loads the picture of a source (an address beginning "http", else a picture of the
// application's bundle) and shows the loading view, the error view, or the interactive core.
class ImageWrapper : public QWidget {
  public:
    // A load that has not finished by then counts as failed.
    static constexpr std::chrono::seconds kLoadTimeout{30};

    ImageWrapper(QString source, PhotoViewController* controller,
                 PhotoViewScaleStateController* scaleStateController, PhotoViewScale maxScale,
                 std::function<void()> onTap, std::function<void()> onLongPress,
                 QWidget* parent = nullptr);
    ~ImageWrapper() override;

    bool loading() const { return loading_; }
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    std::optional<ImageChunkEvent> loadingProgress() const { return progress_; }
    QSize pictureSize() const { return picture_.size(); }
    PhotoViewCore* core() const { return core_; }
    PhotoViewDefaultLoading* loadingView() const { return loadingView_; }
    PhotoViewDefaultError* errorView() const { return errorView_; }
    // Resolves the source again (the error view's tap).
    void retry();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void getImage();
    void stopImageStream();
    void onChunk(ImageChunkEvent chunk);
    void onFrame(QPixmap picture);
    void onError(QString error);
    void build();
    ScaleBoundaries boundaries() const;

    QString source_;
    PhotoViewController* controller_;
    PhotoViewScaleStateController* scaleState_;
    PhotoViewScale maxScale_;
    std::function<void()> onTap_;
    std::function<void()> onLongPress_;
    bool loading_ = true;
    std::optional<ImageChunkEvent> progress_;
    QPixmap picture_;
    QString error_;
    // Each load has its number; answers of an earlier one are dropped.
    int load_ = 0;
    std::unique_ptr<CancelToken> cancel_;
    std::unique_ptr<UiTimer> timeout_;
    QPointer<PhotoViewCore> core_;
    QPointer<PhotoViewDefaultLoading> loadingView_;
    QPointer<PhotoViewDefaultError> errorView_;
};

// The zoomable view of one picture, between the contained scale and the given maximum. It owns
// its two controllers for its whole life.
class PhotoView : public QWidget {
  public:
    struct Options {
        QString source;
        PhotoViewScale maxScale = PhotoViewComputedScale::covered * 1.5;
        std::function<void()> onTap;
        std::function<void()> onLongPress;
        std::function<void(PhotoViewScaleState)> scaleStateChangedCallback;
    };
    explicit PhotoView(Options options, QWidget* parent = nullptr);
    ~PhotoView() override;

    PhotoViewController& controller() { return *controller_; }
    PhotoViewScaleStateController& scaleStateController() { return *scaleState_; }
    ImageWrapper* wrapper() const { return wrapper_; }
    // The core once the picture is decoded, else null.
    PhotoViewCore* core() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    Options options_;
    std::unique_ptr<PhotoViewController> controller_;
    std::unique_ptr<PhotoViewScaleStateController> scaleState_;
    std::int64_t scaleStateListener_ = -1;
    ImageWrapper* wrapper_ = nullptr;
};

// One page of a gallery.
struct PhotoViewGalleryPageOptions {
    QString source;
    PhotoViewScale minScale = PhotoViewComputedScale::contained;
    PhotoViewScale maxScale = PhotoViewComputedScale::covered * 1.5;
    PhotoViewScale initialScale = PhotoViewComputedScale::contained;
    std::function<void()> onTap;
    std::function<void()> onLongPress;
};

// Pages horizontally through pictures: a horizontal drag turns the page and snaps to the
// nearest one (a quick swipe to the next), the end pages can be pulled past and bounce back.
// Pages are built when they come into view and dropped when they leave it.
class PhotoViewGallery : public QWidget {
  public:
    using PageBuilder = std::function<PhotoViewGalleryPageOptions(int index)>;
    static constexpr std::chrono::milliseconds kTurn{300};
    static constexpr double kSlop = 4;
    // Pixels per second that turn the page whatever the distance.
    static constexpr double kFlingVelocity = 400;
    // Past either end the pages follow the pointer at this share.
    static constexpr double kOverscrollResistance = 0.5;

    PhotoViewGallery(int itemCount, PageBuilder builder, int initialPage = 0,
                     std::function<void(int)> onPageChanged = {}, QWidget* parent = nullptr);
    ~PhotoViewGallery() override;

    int itemCount() const { return itemCount_; }
    int currentPage() const { return current_; }
    // The page's view while it is built, else null.
    PhotoView* page(int index) const;
    int builtPages() const { return static_cast<int>(pages_.size()); }
    // How many times the builder was asked for a page.
    int builderCalls() const { return builderCalls_; }
    void jumpToPage(int index);
    void animateToPage(int index);
    // The horizontal scroll position in pixels; page i rests at i × width.
    double position() const { return position_; }
    bool isSettling() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Pointer input of the gallery and its pages; true when the gallery took the event.
    bool pointerPress(QPointF global, quint64 time);
    bool pointerMove(QPointF global, quint64 time, QWidget* from);
    bool pointerRelease(QPointF global, quint64 time);
    void watch(QWidget* widget);
    void setPosition(double position);
    void settle(double velocity);
    void syncPages();

    int itemCount_;
    PageBuilder builder_;
    std::function<void(int)> onPageChanged_;
    int current_ = 0;
    double position_ = 0;
    std::map<int, PhotoView*> pages_;
    int builderCalls_ = 0;
    std::unique_ptr<MotionController> turn_;
    std::pair<double, double> turnTween_;
    std::optional<QPointF> press_;
    QPointF last_;
    quint64 lastTime_ = 0;
    double velocity_ = 0;
    bool decided_ = false;
    bool paging_ = false;
};

}  // namespace quillon
