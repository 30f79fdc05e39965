#pragma once

#include <QPointF>
#include <QString>
#include <optional>

#include "app/UI/common/images/ignorable_value_notifier.h"

namespace quillon {

// The pan and zoom of an image view: the picture centre's offset from the view centre, the
// displayed pixels per picture pixel (absent until the view computes it), and a rotation that no
// gesture changes.
struct PhotoViewControllerValue {
    QPointF position;
    std::optional<double> scale;
    double rotation = 0;
    std::optional<QPointF> rotationFocusPoint;

    bool operator==(const PhotoViewControllerValue&) const = default;
    QString toString() const;
};

// Holds the view's value; visible changes reach the view's bookkeeping, invisible ones (scale
// writes of animations and recomputations) only the redraw.
class PhotoViewController {
  public:
    explicit PhotoViewController(QObject* context);
    ~PhotoViewController();
    PhotoViewController(const PhotoViewController&) = delete;
    PhotoViewController& operator=(const PhotoViewController&) = delete;

    const PhotoViewControllerValue& value() const { return notifier_.value(); }
    const PhotoViewControllerValue& prevValue() const { return prevValue_; }
    QPointF position() const { return value().position; }
    std::optional<double> scale() const { return value().scale; }
    double rotation() const { return value().rotation; }

    void setValue(PhotoViewControllerValue value);
    void setPosition(QPointF position);
    void updateMultiple(QPointF position, std::optional<double> scale,
                        std::optional<double> rotation = {},
                        std::optional<QPointF> rotationFocusPoint = {});
    void setScaleInvisibly(std::optional<double> scale);

    using Id = IgnorableValueNotifier<PhotoViewControllerValue>::Id;
    Id addIgnorableListener(std::function<void()> listener) {
        return notifier_.addIgnorableListener(std::move(listener));
    }
    void removeIgnorableListener(Id id) { notifier_.removeIgnorableListener(id); }
    // Every value the controller takes, visible or not, delivered later.
    QueuedBroadcast<PhotoViewControllerValue>& outputStateStream() { return output_; }
    void dispose();

  private:
    IgnorableValueNotifier<PhotoViewControllerValue> notifier_;
    PhotoViewControllerValue prevValue_;
    QueuedBroadcast<PhotoViewControllerValue> output_;
    bool disposed_ = false;
};

// A coarse reading of the zoom; in this system it moves among initial, zoomedIn and zoomedOut.
enum class PhotoViewScaleState { initial, covering, originalSize, zoomedIn, zoomedOut };

class PhotoViewScaleStateController {
  public:
    explicit PhotoViewScaleStateController(QObject* context);
    ~PhotoViewScaleStateController();
    PhotoViewScaleStateController(const PhotoViewScaleStateController&) = delete;
    PhotoViewScaleStateController& operator=(const PhotoViewScaleStateController&) = delete;

    PhotoViewScaleState scaleState() const { return notifier_.value(); }
    PhotoViewScaleState prevScaleState() const { return prev_; }
    void setInvisibly(PhotoViewScaleState state);
    bool isZooming() const;
    QueuedBroadcast<PhotoViewScaleState>& outputScaleStateStream() { return output_; }
    void dispose();

  private:
    IgnorableValueNotifier<PhotoViewScaleState> notifier_{PhotoViewScaleState::initial};
    PhotoViewScaleState prev_ = PhotoViewScaleState::initial;
    QueuedBroadcast<PhotoViewScaleState> output_;
    bool disposed_ = false;
};

}  // namespace quillon
