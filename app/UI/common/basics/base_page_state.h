#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/UI/common/routes/route_animation.h"
#include "engine/core/engine.h"

namespace quillon {

struct RightPanelOptions {
    // Controls at the right end of the header; the close button follows them.
    std::vector<QWidget*> action;
    QString strTitle;
    // Shown instead of strTitle when given.
    QWidget* titleWidget = nullptr;
};

// The state base of the screens whose control is a BasePopupPanel: it registers the screen's
// named observers and removes them all when the screen goes, rebuilds it on "setLanguage",
// closes it as a floating panel on "closePanel", and offers the entry animations, the
// right-hand side panel frame and the panel background.
//
// A screen derives from its control and from this state (or owns a state), calls initState()
// at the end of its constructor and overrides rebuild() and languageCall() as it needs.
class BasePageState {
  public:
    // A movement of the entry animations: a slide by a fraction of the content's own size, or
    // a box moving by logical pixels.
    struct Movement {
        QPointF from;
        bool fractional = true;
    };

    explicit BasePageState(BasePopupPanel* control);
    virtual ~BasePageState();
    BasePageState(const BasePageState&) = delete;
    BasePageState& operator=(const BasePageState&) = delete;

    // The base part of every screen's set-up: "setLanguage" and "closePanel".
    void initState();
    // Observes a topic for as long as the screen lives.
    template <class T, class F>
    void addNotify(const Topic<T>& topic, F&& f) {
        subscriptions_.push_back(observe(topic, std::forward<F>(f)));
    }
    const std::vector<engine::Subscription>& subscriptions() const { return subscriptions_; }
    // Drops the observers now, for a page that is replaced but deleted later.
    void removeNotifies() { subscriptions_.clear(); }

    // Rebuilds the screen, calling languageCall() on the way.
    virtual void onResetLanguage(const NotifyData& data);
    // The screen's texts that it holds in fields; also called at set-up.
    virtual void languageCall() {}
    // Builds the screen's content again; repaints in the base.
    virtual void rebuild();
    // Data true removes a floating panel at once, false hides it with its animation; an inline
    // screen ignores it.
    void onClose(bool now);

    void initBottomToTopAnim();
    void initRightToLeftAnim();
    void initTopToBottomAnim();
    void initTopToBottomAnim2();
    // Makes the control follow the entry animation (fade, and the slide or box movement) and
    // hands the content back for the screen's layout. An entry animation must run first.
    QWidget* createAnimation(QWidget* content);

    // The frame of a right-hand side panel: a 36-high header with the title, the actions and a
    // close button, a line, a gap of 4, then the child; 360 wide and the window's height less
    // 120 high, and no lower than 4 above the window's status bar.
    QWidget* createRigthPanel(QWidget* context, QWidget* child, RightPanelOptions options = {});
    // The common panel background with the large shadow, in the common tooltip look.
    static QWidget* singleBg(QWidget* child, SingleBgOptions options = {});

    BasePopupPanel* control() const { return control_; }
    // The entry animation's opacity (linear 0 to 1) and movement now; without an entry
    // animation, fully shown in place.
    double fadeValue() const;
    QPointF movementOffset(QSizeF contentSize) const;
    const std::optional<Movement>& movement() const { return movement_; }

  private:
    void startEntry(int durationMs, Movement movement, bool fastOutSlowIn);
    void dispose();

    QPointer<BasePopupPanel> control_;
    std::vector<engine::Subscription> subscriptions_;
    std::shared_ptr<AnimationController> controller_;
    std::optional<Movement> movement_;
    bool fastOutSlowIn_ = false;
};

}  // namespace quillon
