#pragma once

#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/UI/common/routes/popup_route.h"
#include "engine/async/stream.h"

namespace quillon {

// The settings panel of the centre host; installed by the window's composition root once the
// settings screens exist.
class SettingsPanelFactory {
  public:
    static constexpr const char* kPortName = "SettingsPanelFactory";
    virtual ~SettingsPanelFactory() = default;
    virtual QWidget* settingsPanel() = 0;
};

// Records where the centre area lies each time it is laid out.
struct _CenterLayoutDelegate {
    std::function<void(QSizeF size, QPointF offset)> layoutChange;
    QSizeF childSize;
    QPointF childOffset;

    void place(QSizeF size) {
        childSize = size;
        childOffset = {};
        if (layoutChange) layoutChange(childSize, childOffset);
    }
};

// The route that shows one large panel over the centre area: anchored at the area's top-left
// corner and as large as the window minus what the bars around the area take, fading in over
// 500 ms and out over the last two thirds of 500 ms. One per window at a time.
class CenterPanel : public PopupRoute {
  public:
    static constexpr int kTransitionMs = 500;

    // The window's panel, if one is open (or fading in).
    static CenterPanel* instance();
    // The existing instance, whatever the arguments; else a new one, which becomes the
    // instance until it is shown and closed.
    static CenterPanel* of(QWidget* content, QSizeF disparitySize);
    // Pushes the instance on the route stack of `element`'s window, anchored at its top-left
    // corner; nothing without an instance.
    static void show2(QWidget* element);
    // Takes the instance's own route off its stack (with its fade when it is on top) and clears
    // the instance; nothing without a page.
    static void hide();
    // Whether `content` is what the window's centre panel shows (not one fading out under it).
    static bool shows(const QWidget* content);
    // Escape, wherever the keys are in the route showing `content` (its modal scope, often with
    // no control of the content focused), asks the window to close its panels; the widget that
    // holds those keys (`content` itself outside a route).
    static QWidget* takeEscape(QWidget* content);

    ~CenterPanel() override;

    QWidget* content() const { return content_; }
    QPointF anchor() const { return anchor_; }
    QSizeF disparitySize() const { return disparity_; }
    // The opacity of the page for an animation value and direction.
    static double opacityAt(double value, bool closing);

    int transitionDuration() const override { return kTransitionMs; }
    bool barrierDismissible() const override { return false; }
    QColor barrierColor() const override { return Qt::transparent; }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                       std::shared_ptr<Animation> secondaryAnimation) override;
    QRect pageGeometry(QSize area, QWidget* page) const override;
    void dispose() override;

  private:
    class Page;
    CenterPanel(QWidget* content, QSizeF disparity);

    QPointer<QWidget> content_;
    QPointF anchor_;
    QSizeF disparity_;
    QPointer<QWidget> pageContext_;
    std::unique_ptr<QWidget> unshown_;
};

// The invisible layer over the main window's work area (right of the left toolbar, under the
// top bar, above the status bar). It holds the work area's screens and opens the settings and
// the futures account panel over exactly that area on request.
class CenterMaster : public QWidget {
  public:
    explicit CenterMaster(QWidget* content, QWidget* parent = nullptr);
    ~CenterMaster() override;

    QSizeF measuredSize() const { return size_; }
    QPointF measuredOffset() const { return offset_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void open(QWidget* content);

    QSizeF size_;
    QPointF offset_;
    _CenterLayoutDelegate delegate_;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
