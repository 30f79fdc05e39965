#pragma once

#include <QWidget>

namespace quillon {

// A child widget that covers its host window and follows its size: the base of every overlay
// (toasts, loading overlay, dialog barrier).
class OverlayLayer : public QWidget {
    Q_OBJECT

  public:
    explicit OverlayLayer(QWidget* host);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Called after the layer took the host's new size.
    virtual void hostResized() {}
};

// Sizes of the overlays follow the window's UI scale.
int scaledPx(double size);

}  // namespace quillon
