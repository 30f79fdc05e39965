#pragma once

#include <QPointer>
#include <QRectF>

#include "app/UI/common/routes/popup_route.h"

namespace quillon {

// Where an anchored panel goes: its top-left at the anchor's bottom-left, whatever room the
// window has; the panel keeps its own size.
struct AnchoredPanelLayout {
    QRectF anchor;

    QPointF getPositionForChild(QSizeF, QSizeF) const { return anchor.bottomLeft(); }
};

// A pop-up route that shows one framed panel with its top-left corner at an anchor's bottom-left
// corner, whatever room the window has. Over 350 ms the panel fades in and slides down from 10 %
// of its own height above its place (fast out, slow in); closing runs the same way back. A click
// outside the panel closes it.
class AnchoredPanelRoute : public PopupRoute {
  public:
    static constexpr int kTransitionMs = 350;

    explicit AnchoredPanelRoute(QRectF anchor);

    int transitionDuration() const override { return kTransitionMs; }
    bool barrierDismissible() const override { return true; }
    QColor barrierColor() const override { return Qt::transparent; }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                       std::shared_ptr<Animation> secondaryAnimation) override;
    QRect pageGeometry(QSize area, QWidget* page) const override;

    const QRectF& anchor() const { return _anchor; }
    // The framed panel (null before the page is built).
    QWidget* panel() const { return _panel; }
    // The panel's place once it has come to rest, in window coordinates.
    QRectF restingRect() const;
    // Pops the route when it is the one on top.
    void close();

  protected:
    // The framed panel the page shows, at its own size.
    virtual QWidget* buildPanel() = 0;

  private:
    QRectF _anchor;
    QPointer<QWidget> _panel;
    QPointer<QWidget> _page;
};

}  // namespace quillon
