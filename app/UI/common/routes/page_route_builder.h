#pragma once

#include <functional>

#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/routes/route_animation.h"

namespace quillon {

// The toolkit's plain page route: one full-window layer holding the page, run in over its
// transition duration. Not one of the modal route family.
class PageRouteBuilder : public Route {
  public:
    using PageBuilder = std::function<QWidget*(QWidget* parent, std::shared_ptr<Animation>)>;
    // Called on every tick with the page widget and the route's animation.
    using TransitionBuilder = std::function<void(QWidget* page, const Animation& animation)>;

    PageRouteBuilder(PageBuilder pageBuilder, TransitionBuilder transitionBuilder = {},
                     int durationMs = 300, bool opaque = true);
    ~PageRouteBuilder() override;

    bool opaque() const { return _opaque; }
    int transitionDuration() const { return _duration; }
    AnimationController* controller() const { return _controller.get(); }
    QWidget* page() const { return _page; }
    const std::vector<OverlayEntry*>& overlayEntries() const override { return _entryView; }

    void install() override;
    void didPush() override;
    void didAdd() override;
    bool didPop(const QVariant& result) override;
    bool finishedWhenPopped() const override;
    void dispose() override;

  private:
    PageBuilder _pageBuilder;
    TransitionBuilder _transitionBuilder;
    int _duration;
    bool _opaque;
    std::shared_ptr<AnimationController> _controller;
    std::unique_ptr<OverlayEntry> _entry;
    std::vector<OverlayEntry*> _entryView;
    QPointer<QWidget> _page;
};

}  // namespace quillon
