#pragma once

#include <QPainter>

#include "screenshot/screen_grab.h"

namespace quillon::screenshot::testing {

// Screens as a test draws them.
class FakeGrabber final : public ScreenGrabber {
  public:
    explicit FakeGrabber(GrabResult result) : result_(std::move(result)) {}
    GrabResult grab() override {
        ++grabs;
        return result_;
    }
    int grabs = 0;

  private:
    GrabResult result_;
};

// One screen of white device pixels with a coloured box (in logical pixels) on it.
inline ScreenGrab paintedScreen(const ScreenFrame& frame, const QRect& box, const QColor& colour) {
    QImage pixels(int(frame.geometry.width() * frame.ratio),
                  int(frame.geometry.height() * frame.ratio), QImage::Format_RGB32);
    pixels.fill(Qt::white);
    QPainter painter(&pixels);
    painter.scale(frame.ratio, frame.ratio);
    painter.fillRect(box.translated(-frame.geometry.topLeft()), colour);
    return {frame, pixels};
}

}  // namespace quillon::screenshot::testing
