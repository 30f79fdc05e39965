#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "app/packages/window_size/platform_window.h"
#include "engine/async/future.h"
#include "engine/async/stream.h"

namespace quillon {

class ShotWidget;

// Renders one region of the window (the shot boundary that registered with it last) to PNG.
// The home page keeps one, and every chart model one for its cell.
class ShotController : public QObject {
  public:
    using QObject::QObject;

    void setGlobalKey(ShotWidget* boundary);
    ShotWidget* globalKey() const { return key_; }
    // The PNG bytes of the region at the window's device pixel ratio; fails when no boundary
    // registered, when it is gone or when encoding fails.
    engine::Future<std::vector<std::uint8_t>> makeImageUint8List() const;
    // The region rendered at a pixel ratio: its logical size times the ratio.
    static engine::Result<std::vector<std::uint8_t>> renderPng(QWidget& region, double pixelRatio);

  private:
    QPointer<ShotWidget> key_;
};

// The shot boundary: holds the region to capture and registers itself with its controller when
// it is made and whenever it is shown again.
class ShotWidget : public QWidget {
  public:
    ShotWidget(QWidget* child, ShotController* controller, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<QWidget> child_;
    QPointer<ShotController> controller_;
};

// A region offered to the screenshot program: while it exists it answers every "onCaptureEx"
// (data: the window's screen rectangle in device pixels) by adding its own screen rectangle,
// in device pixels too, to the window's CaptureData.
class CaptureWidget : public QWidget {
  public:
    explicit CaptureWidget(ShotWidget* child, QWidget* parent = nullptr);
    ~CaptureWidget() override;
    ShotWidget* child() const { return child_; }

    // This control's rectangle for a window whose frame is `window` on the screen; offsets
    // inside the window are logical pixels, so they are turned into device pixels first.
    Rect captureRect(const Rect& window) const;
    // A region at a logical offset into the window frame, of a logical size, on a screen of
    // that pixel ratio.
    static Rect deviceRect(const Rect& window, QPoint offset, QSize size, double ratio);

  private:
    QPointer<ShotWidget> child_;
    engine::Subscription observer_;
};

}  // namespace quillon
