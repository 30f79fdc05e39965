#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>

#include "app/UI/common/routes/local_history_route.h"
#include "engine/core/bound.h"

class QWidget;

namespace quillon {

class ModalScopeWidget;
class ModalBarrierWidget;

// A route that blocks the screens below with a barrier and hosts its page in a modal scope with
// its own focus, a pointer and focus gate, and the dismiss action (Escape).
class ModalRoute : public LocalHistoryRoute {
  public:
    ModalRoute();
    ~ModalRoute() override;

    // The route whose scope holds `widget`; null outside every modal scope.
    static ModalRoute* of(const QWidget* widget);

    virtual bool barrierDismissible() const = 0;
    virtual QColor barrierColor() const = 0;
    // No barrier at all: the screens below stay usable while the route is open.
    virtual bool isNoBarrier() const { return false; }
    virtual QString barrierLabel() const { return {}; }
    // Builds the page once; it is reused on every animation tick.
    virtual QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                               std::shared_ptr<Animation> secondaryAnimation) = 0;
    // Where the page sits inside the scope's area; centred at its own size unless a route
    // places it itself (a menu beside its anchor).
    virtual QRect pageGeometry(QSize area, QWidget* page) const;

    const std::shared_ptr<ProxyAnimation>& animationProxy() const { return _animationProxy; }
    const std::shared_ptr<ProxyAnimation>& secondaryAnimationProxy() const {
        return _secondaryAnimationProxy;
    }
    ModalScopeWidget* scope() const { return _scope; }
    ModalBarrierWidget* barrier() const { return _barrier; }
    OverlayEntry* modalBarrierEntry() const { return _modalBarrier; }
    OverlayEntry* modalScopeEntry() const { return _modalScope; }

    void install() override;
    void didPush() override;
    void didAdd() override;
    bool didPop(const QVariant& result) override;
    bool willPop() override;
    void didChangeNext(Route* nextRoute) override;
    void didPopNext(Route* nextRoute) override;
    void changedInternalState() override;
    void changedExternalState() override;
    void dispose() override;

    // Drops the cached page so the next build makes it again.
    void forceRebuildPage();
    // Whether the page may take focus and pointer input now.
    bool shouldIgnoreFocusRequest() const;

  protected:
    std::vector<std::unique_ptr<OverlayEntry>> createOverlayEntries() override;

  private:
    friend class ModalScopeWidget;
    void _buildModalBarrier();

    std::shared_ptr<ProxyAnimation> _animationProxy;
    std::shared_ptr<ProxyAnimation> _secondaryAnimationProxy;
    OverlayEntry* _modalBarrier = nullptr;
    OverlayEntry* _modalScope = nullptr;
    QPointer<ModalBarrierWidget> _barrier;
    QPointer<ModalScopeWidget> _scope;
    int _barrierTickId = 0;
};

// The page host of a modal route: covers the window but takes input only on the page.
class ModalScopeWidget : public QWidget {
    Q_OBJECT

  public:
    explicit ModalScopeWidget(ModalRoute* route);

    ModalRoute* route() const { return _route; }
    QWidget* page() const { return _page; }
    bool canRequestFocus() const { return _canRequestFocus; }
    bool ignoresPointer() const { return testAttribute(Qt::WA_TransparentForMouseEvents); }
    // Builds the cached page if needed and updates the gate.
    void rebuild();
    void dropPage();
    // Places the page again, after its size or the route's placement inputs changed.
    void relayoutPage();
    void setFirstFocus();
    // The dismiss action: enabled when the route's barrier is dismissible.
    bool dismissEnabled() const;
    void invokeDismiss();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class ModalRoute;
    void _updateGate();
    void _updateMask();
    void _placePage();
    ModalRoute* _route;
    QPointer<QWidget> _page;
    bool _canRequestFocus = true;
    engine::Subscription _focusWatch;
};

// The barrier behind a modal route's page.
class ModalBarrierWidget : public QWidget {
    Q_OBJECT

  public:
    explicit ModalBarrierWidget(ModalRoute* route);
    QColor color() const { return _color; }
    bool dismissible() const { return _dismissible; }
    bool ignoresPointer() const { return testAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    friend class ModalRoute;
    ModalRoute* _route;
    QColor _color;
    bool _animated = false;
    bool _dismissible = false;
};

}  // namespace quillon
