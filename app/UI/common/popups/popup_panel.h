#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/UI/common/routes/popup_route.h"
#include "engine/async/future.h"
#include "engine/async/stream.h"
#include "engine/core/engine.h"

namespace quillon {

// Places a pop-up at the position its owner wants, or centred when that position is not set or
// would not fit in the area.
struct _PopupLayoutDelegate {
    QPointF alignment{0, 0};
    // The wanted top-left corner; called after childSize is recorded.
    std::function<QPointF()> position;
    QSizeF childSize;

    QPointF getPositionForChild(QSizeF size, QSizeF child);
};

struct PopupPanelOptions {
    // A tap on the barrier or Escape closes the pop-up.
    bool isDimissible = true;
    // No barrier: pointer events outside the pop-up reach the screen below.
    bool isNoBarrier = false;
    // The route's name.
    QString settings;
    // Dims the window behind the pop-up.
    bool showBg = false;
};

// The base of the pop-up screens shown as modal routes on the window's route stack: centred at
// first, movable by a drag handle, closed by the barrier, Escape, `hide` or "closePanel".
//
// A screen derives from it, returns its content from singleContainer and is pushed with
// Navigator::of(context)->push(std::make_unique<Screen>(...)).
class PopupPanel : public PopupRoute {
  public:
    static constexpr int kTransitionMs = 350;
    static constexpr char32_t kCloseGlyph = 58681;
    // The content slides in from this fraction of its own height off its place.
    static constexpr double kSlideFrom = -0.1;
    static constexpr QRgb kShownBarrier = 0xA0000000;

    explicit PopupPanel(PopupPanelOptions options = {});
    ~PopupPanel() override;

    // The not-yet-placed position: the pop-up is centred.
    static QPointF notPlaced();

    // The screen's content, built once when the route's page is built; `context` is the page.
    virtual QWidget* singleContainer(QWidget* context) = 0;
    // Called when the opening animation has completed.
    virtual void popCompleted() {}

    // Takes this route off the window's stack if it lets itself go (with its exit when it is
    // the top route); nothing before the page is built.
    void hide();
    // As hide; completes with whether the route went (false before the page is built).
    engine::Future<bool> hideF();
    // Wraps `child` so that dragging it moves the pop-up, kept right of x = 0, below the caption
    // bar and inside the window.
    QWidget* singleMove(QWidget* child);
    // The standard title bar: the title at the left and a close button at the right.
    QWidget* singleTop(const QString& title);
    QWidget* singleMoveTop(const QString& title);

    bool isDimissible() const { return options_.isDimissible; }
    bool showBg() const { return options_.showBg; }
    const QString& settings() const { return options_.settings; }
    // The wanted top-left corner of the content; notPlaced() until dragged.
    QPointF position() const { return posNotifier_; }
    QWidget* pageContext() const { return pageContext_; }
    QWidget* content() const { return content_; }
    QSizeF childSize() const { return childSize_; }
    bool observesClose() const { return static_cast<bool>(closeObserver_); }
    // Where the content sits once the opening animation is over, in window coordinates.
    QRectF restingRect() const;

    int transitionDuration() const override { return kTransitionMs; }
    bool barrierDismissible() const override { return options_.isDimissible; }
    QColor barrierColor() const override;
    bool isNoBarrier() const override { return options_.isNoBarrier; }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                       std::shared_ptr<Animation> secondaryAnimation) override;
    QRect pageGeometry(QSize area, QWidget* page) const override;
    void didPush() override;
    bool didPop(const QVariant& result) override;
    void dispose() override;

  private:
    class Page;
    class MoveHandle;
    friend class MoveHandle;

    void closeAll();
    void removeSelf();
    void removeCloseObserver();
    // A drag of the handle to `pointer` (in the page area), holding the content at `grab`.
    void dragTo(QPointF pointer, QPointF grab);

    PopupPanelOptions options_;
    QPointF posNotifier_;
    QPointer<QWidget> pageContext_;
    QPointer<QWidget> content_;
    // Written while the page is placed, which the modal route asks of a const route.
    mutable QSizeF childSize_;
    mutable _PopupLayoutDelegate layoutDelegate_;
    engine::Subscription closeObserver_;
    QPointer<engine::Engine> engine_;
    // Cleared when the route goes, so widgets that outlive it stop calling it.
    std::shared_ptr<PopupPanel*> self_;
};

}  // namespace quillon
