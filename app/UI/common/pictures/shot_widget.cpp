/*
 * Turns a widget region into PNG bytes and reports where a region lies on the screen. A ShotWidget
 * hands itself to its controller when built and at each show, so makeImageUint8List() renders
 * whichever boundary registered last. A CaptureWidget waits for a kCaptureEx event and adds its
 * rectangle to the shared CaptureData. Both paths multiply logical widget sizes by the device
 * pixel ratio.
 */
#include "app/UI/common/pictures/shot_widget.h"

#include <QBuffer>
#include <QImage>
#include <QVBoxLayout>
#include <any>
#include <cmath>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/UI/common/pictures/capture_data.h"

namespace quillon {
namespace {

void holdChild(QWidget* host, QWidget* child) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

engine::Failure shotFailure(std::string message) {
    return {"shotFailed", std::move(message), {}};
}

}  // namespace

void ShotController::setGlobalKey(ShotWidget* boundary) {
    key_ = boundary;
}

engine::Result<std::vector<std::uint8_t>> ShotController::renderPng(QWidget& region,
                                                                    double pixelRatio) {
    // Rounds up so that a partly covered last pixel is kept: 101 logical pixels at ratio 1.5 give
    // 151.5, hence 152.
    const QSize pixels(static_cast<int>(std::ceil(region.width() * pixelRatio)),
                       static_cast<int>(std::ceil(region.height() * pixelRatio)));
    if (pixels.isEmpty()) return shotFailure("the region has no size");
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting on the image uses logical coordinates; without it the region
    // would fill only a corner at ratios above 1.
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds uninitialised pixels, so parts the region leaves unpainted need this
    // fill.
    image.fill(Qt::transparent);
    region.render(&image);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return shotFailure("PNG encoding failed");
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

engine::Future<std::vector<std::uint8_t>> ShotController::makeImageUint8List() const {
    using Bytes = std::vector<std::uint8_t>;
    if (key_.isNull()) {
        return engine::Future<Bytes>::failed(
            shotFailure("no shot boundary is registered or it is no longer mounted"));
    }
    engine::Promise<Bytes> done;
    // Rendering runs right here, before the future is handed to the caller.
    done.complete(renderPng(*key_, key_->devicePixelRatioF()));
    return done.future();
}

ShotWidget::ShotWidget(QWidget* child, ShotController* controller, QWidget* parent)
    : QWidget(parent), child_(child), controller_(controller) {
    holdChild(this, child);
    if (controller_) controller_->setGlobalKey(this);
}

void ShotWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (controller_) controller_->setGlobalKey(this);
}

CaptureWidget::CaptureWidget(ShotWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    holdChild(this, child);
    observer_ = observe(topics::kCaptureEx, this, [this](const Rect& window) {
        // A region that is hidden when the event arrives adds nothing.
        if (isVisible()) CaptureData::GetInstance().add(captureRect(window));
    });
}

CaptureWidget::~CaptureWidget() = default;

Rect CaptureWidget::captureRect(const Rect& window) const {
    const QWidget* top = this->window();
    // The window rectangle is the frame's; the offset is taken from the frame's corner.
    const QPoint inFrame =
        mapTo(top, QPoint(0, 0)) + (top->geometry().topLeft() - top->frameGeometry().topLeft());
    return deviceRect(window, inFrame, size(), devicePixelRatioF());
}

// Only the offset and size are scaled, since the window is already in device pixels: left 100,
// offset 20, width 200 and ratio 1.5 give 130 to 430.
Rect CaptureWidget::deviceRect(const Rect& window, QPoint offset, QSize size, double ratio) {
    const double left = window.left + offset.x() * ratio;
    const double top = window.top + offset.y() * ratio;
    return {left, top, left + size.width() * ratio, top + size.height() * ratio};
}

}  // namespace quillon
