#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace quillon {

class MyImage;

// A scale computed from the picture and the view: "contained" shows the whole picture,
// "covered" fills the view with it; either times a factor.
struct PhotoViewComputedScale {
    enum class Kind { contained, covered };
    Kind kind = Kind::contained;
    double factor = 1.0;

    static PhotoViewComputedScale contained(double factor = 1.0) {
        return {Kind::contained, factor};
    }
    static PhotoViewComputedScale covered(double factor = 1.0) { return {Kind::covered, factor}; }
    // The picture's scale for its own size and the view's.
    double resolve(QSizeF picture, QSizeF view) const;
};

// One page of a gallery: the picture control (it loads itself) and its scales and taps.
struct PhotoViewGalleryPageOptions {
    MyImage* imageProvider = nullptr;
    PhotoViewComputedScale minScale = PhotoViewComputedScale::contained();
    PhotoViewComputedScale initialScale = PhotoViewComputedScale::contained();
    PhotoViewComputedScale maxScale = PhotoViewComputedScale::covered(1.5);
    std::function<void()> onTapUp;
    std::function<void()> onTapDown;
};

// Remembers whether the pages stand at their initial scale; a zoomed page keeps its drags for
// panning instead of turning the page.
class PhotoViewScaleStateController {
  public:
    bool isZoomed() const { return _zoomed; }
    void setZoomed(bool zoomed) { _zoomed = zoomed; }
    void reset() { _zoomed = false; }

  private:
    bool _zoomed = false;
};

// One zoomable picture: the wheel zooms about the pointer between the page's minimum and maximum
// scale, a drag pans a zoomed picture, a tap calls the page's tap callbacks.
class PhotoView : public QWidget {
  public:
    PhotoView(PhotoViewGalleryPageOptions options, PhotoViewScaleStateController* scaleState,
              QWidget* parent = nullptr);

    double scale() const { return _scale.value_or(initialScale()); }
    double minScale() const;
    double maxScale() const;
    double initialScale() const;
    // Zooms by a factor about a point of the view, within the page's scales.
    void zoomBy(double factor, QPointF about);
    void resetScale();
    // Where the picture is drawn, in the view's coordinates.
    QRectF pictureRect() const;
    bool isZoomed() const { return scale() > minScale() + 1e-9; }
    MyImage* picture() const { return _picture; }

    // Drags that the view keeps for panning.
    bool consumesDrag() const { return isZoomed(); }
    void panBy(QPointF delta);
    void tapUp();
    void tapDown();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QSizeF _pictureSize() const;
    void _layout();
    void _clampOffset();
    PhotoViewGalleryPageOptions _options;
    PhotoViewScaleStateController* _scaleState;
    QPointer<MyImage> _picture;
    std::optional<double> _scale;
    QPointF _offset;
};

// A horizontal page view of pictures: a drag turns the page (with a bounce at either end), the
// arrow keys too; each page is a PhotoView built by the page-options builder.
class PhotoViewGallery : public QWidget {
  public:
    using PageBuilder = std::function<PhotoViewGalleryPageOptions(int index)>;

    PhotoViewGallery(int itemCount, PageBuilder builder, int initialPage,
                     std::function<void(int)> onPageChanged,
                     PhotoViewScaleStateController* scaleState, QWidget* parent = nullptr);

    int itemCount() const { return static_cast<int>(_pages.size()); }
    int currentPage() const { return _current; }
    PhotoView* page(int index) const;
    // Runs the page turn to a page.
    void animateToPage(int index);
    void jumpToPage(int index);
    // The horizontal scroll position in pixels (page i rests at i x width).
    double position() const { return _position; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void _setPosition(double position);
    void _settle(double velocity);
    void _placePages();
    std::vector<PhotoView*> _pages;
    std::function<void(int)> _onPageChanged;
    int _current = 0;
    double _position = 0;
    QVariantAnimation _turn;
    std::optional<QPointF> _press;
    QPointF _last;
    qint64 _lastTime = 0;
    double _velocity = 0;
    bool _dragging = false;
    bool _panning = false;
};

}  // namespace quillon
