#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/UI/common/routes/page_route_builder.h"
#include "app/UI/common/routes/route_animation.h"
#include "engine/async/future.h"

namespace quillon {

// Marks a control meant to be shown as an easy popup's page; it carries no operation.
class EasyPopupChild {
  public:
    virtual ~EasyPopupChild() = default;
};

// A rounded rectangle in window coordinates with its own x and y radius at each corner.
struct PopupHole {
    QRectF rect;
    QSizeF topLeft;
    QSizeF topRight;
    QSizeF bottomLeft;
    QSizeF bottomRight;

    static PopupHole withRadius(QRectF rect, double radius) {
        const QSizeF r(radius, radius);
        return {rect, r, r, r, r};
    }
};

class EasyPopupRoute;

// The popup's page layer: a dark layer over the whole window with lit holes, the page above it,
// and the closing behaviour (a tap nobody inside claims, a back request).
class _PopRouteWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kDurationMs = 200;
    static constexpr double kMaxAlpha = 127.0;

    _PopRouteWidget(QWidget* page, int durationMs, EasyPopupRoute* route,
                    QWidget* parent = nullptr);
    ~_PopRouteWidget() override;

    // The nearest popup layer above `context`; null outside every easy popup.
    static _PopRouteWidget* of(const QWidget* context);

    const std::vector<PopupHole>& highlights() const { return _highlights; }
    void setHighlights(std::vector<PopupHole> holes);
    // Fades the dark layer back out.
    void dismiss();
    // The dark layer's current alpha, 0 up to 127.
    int darkAlpha() const;
    QWidget* page() const { return _page; }
    EasyPopupRoute* route() const { return _route; }
    AnimationController& fade() { return _fade; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void _placePage();
    QPointer<QWidget> _page;
    EasyPopupRoute* _route;
    AnimationController _fade;
    std::vector<PopupHole> _highlights;
    // The dark layer is composed off screen so the holes can be cut out of it.
    QImage _layer;
    bool _pressed = false;
};

// A page over the current screen on a darkening layer; not one of the modal route family.
class EasyPopupRoute : public PageRouteBuilder {
  public:
    explicit EasyPopupRoute(QWidget* page);
    ~EasyPopupRoute() override;

    // Closes the popup that holds `context`, handing `data` back to the caller of show.
    static void pop(QWidget* context, const QVariant& data = {});

    _PopRouteWidget* popWidget() const { return _widget; }
    // A back request: the dark layer starts fading out and the route lets itself go.
    bool willPop() override;
    bool didPop(const QVariant& result) override;

  private:
    QPointer<QWidget> _shown;
    QPointer<_PopRouteWidget> _widget;
};

struct EasyPopup {
    // Completes with the value given to pop, or null when the popup closed any other way.
    static engine::Future<QVariant> show(QWidget* context, QWidget* page);
    static void pop(QWidget* context, const QVariant& data = {});
};

}  // namespace quillon
