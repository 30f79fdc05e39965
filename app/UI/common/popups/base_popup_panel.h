#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <memory>

#include "app/UI/common/popups/shadow_room.h"
#include "app/UI/common/routes/route_animation.h"

namespace quillon {

class Overlay;
class OverlayEntry;

// The base of the application's panels. A panel is either placed inline in another screen or
// shown on its own, floating in its window's overlay above a transparent layer that closes it
// on a pointer release; a floating panel belongs to its overlay entry and goes with it.
//
// A floating panel keeps room for its content's shadow around the content (its contents
// margins); screens lay their content out with a layout, so the content sits in
// contentsRect().
class BasePopupPanel : public QWidget {
    Q_OBJECT

  public:
    static constexpr QPointF kBottomRight{1, 1};
    static constexpr QPointF kTopRight{1, -1};
    static constexpr QPointF kTopLeft{-1, -1};
    static constexpr QPointF kCenter{0, 0};

    explicit BasePopupPanel(QWidget* parent = nullptr);
    ~BasePopupPanel() override;

    using QWidget::show;
    // Shows the panel floating in the overlay of the window that holds `context`, at a point of
    // that window: a declared width or height (design units, zero for none) keeps it inside the
    // window's right or bottom edge; the alignment says which part of the panel sits on the
    // point (the default puts its top-left corner there). Nothing when already shown.
    void show(QWidget* context, QPointF anchor, double fWidth = 0, double fHeight = 0,
              QPointF posAligment = kBottomRight);
    // Plays the entry animation backwards, then removes the panel; at once without one.
    // (An inline panel is hidden with setVisible(false).)
    void hide();
    // Removes the floating panel at once; nothing when it is not floating.
    void removeOverlay();

    OverlayEntry* overlayEntry() const { return overlayEntry_.get(); }
    bool isFloating() const { return overlayEntry_ != nullptr; }
    bool isHiding() const { return hiding_; }
    AnimationController* animationController() const { return animationController_.get(); }
    // Set by the page state's entry animations; cleared when the state is disposed.
    void setAnimationController(std::shared_ptr<AnimationController> controller);
    // Where the visible content of a floating panel sits in the window, and its size.
    QRect contentGeometry() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    class Layer;
    friend class Layer;
    void place();
    void releaseOverlayEntry();

    std::unique_ptr<OverlayEntry> overlayEntry_;
    QPointer<Overlay> overlay_;
    QPointer<Layer> layer_;
    std::shared_ptr<AnimationController> animationController_;
    QPointF anchor_;
    QSizeF declared_;
    QPointF alignment_ = kBottomRight;
    bool hiding_ = false;
    int hideListener_ = 0;
};

}  // namespace quillon
