#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "engine/async/stream.h"

namespace quillon {

enum class EventCode;

// The capture logo over a captured region: the image pack's "img/capture_logo.png" in the light
// font colour, shown while the window's stream of `code` last carried true; any other value, or
// none, hides it. The layer fills its parent, takes no pointer events and keeps itself on top.
class CaptureLogo : public QWidget {
  public:
    static constexpr const char* kImage = "img/capture_logo.png";
    // Where the picture stands in the layer, given the layer's size and the picture's own.
    using Placement = std::function<QRectF(const QSizeF& layer, const QSizeF& picture)>;

    CaptureLogo(EventCode code, Placement place, QWidget* parent);
    ~CaptureLogo() override;

    // The picture's place in the layer now.
    QRectF logoRect() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setShown(bool shown);

    Placement place_;
    engine::Subscription events_;
};

}  // namespace quillon
