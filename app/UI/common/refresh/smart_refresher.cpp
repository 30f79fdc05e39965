/*
 * Implements pull-to-refresh: a scroll position, a controller holding the header's status, an
 * indicator that turns movement into status changes, and a widget that lays out header and
 * content. Pointer input changes the position, whose listeners move the children and let the
 * indicator choose a status. The controller announces each new status, and the indicator reacts by
 * taking or giving up room above the content, calling the refresh callback or starting an
 * animation. Pixels are negative while the content is pulled down past its start. The indicator
 * must be detached before the position is destroyed.
 */
#include "app/UI/common/refresh/smart_refresher.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/UI/common/motion/motion_controller.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

bool isTwoLevel(std::optional<RefreshStatus> s) {
    // An empty status compares unequal to each of these, so an indicator without a controller
    // counts as not being in two-level mode.
    return s == RefreshStatus::twoLevelOpening || s == RefreshStatus::twoLeveling ||
           s == RefreshStatus::twoLevelClosing;
}

bool isScrolling(RefreshScrollPosition::Activity a) {
    using A = RefreshScrollPosition::Activity;
    return a == A::drag || a == A::ballistic || a == A::driven;
}

}  // namespace

QString toString(RefreshStatus status) {
    // Indexed by the enum's numeric value, so the names must stay in the order of the enumerators.
    // The same holds for the styles below.
    static const char* const kNames[] = {
        "idle",        "canRefresh",      "refreshing",  "completed",      "failed",
        "canTwoLevel", "twoLevelOpening", "twoLeveling", "twoLevelClosing"};
    return QStringLiteral("RefreshStatus.") + kNames[static_cast<int>(status)];
}

QString toString(RefreshStyle style) {
    static const char* const kNames[] = {"Follow", "UnFollow", "Behind", "Front"};
    return QStringLiteral("RefreshStyle.") + kNames[static_cast<int>(style)];
}

double refreshHeaderTop(RefreshStyle style, double contentTop, double height) {
    switch (style) {
        case RefreshStyle::Follow:
            // With a height of 60 and the content at 20, Follow and UnFollow both give -40, so the
            // lower 20 pixels show. With the content at 90, Follow gives 30 and UnFollow stays at
            // 0.
            return contentTop - height;
        case RefreshStyle::UnFollow:
            // Follows the content until it shows whole, then stays at the top.
            return std::min(0.0, contentTop - height);
        case RefreshStyle::Behind:
        case RefreshStyle::Front:
            return 0;
    }
    return 0;
}

RefreshScrollPosition::RefreshScrollPosition(QObject* owner)
    : motion_(std::make_unique<MotionController>(owner, kSettle)) {
    motion_->addListener([this] {
        // The motion runs from 0 to 1 and is mapped onto the current pair of ends. From -80 to 0,
        // a value of 0.25 gives -60.
        const auto [from, to] = tween_;
        setPixels(from + (to - from) * motion_->value());
    });
}

RefreshScrollPosition::~RefreshScrollPosition() = default;

RefreshScrollPosition::Id RefreshScrollPosition::addListener(std::function<void()> listener) {
    // Both kinds of listener draw ids from the same counter, so an id is not used twice within one
    // position.
    listeners_[next_] = std::move(listener);
    return next_++;
}

void RefreshScrollPosition::removeListener(Id id) {
    listeners_.erase(id);
}

RefreshScrollPosition::Id RefreshScrollPosition::addActivityListener(std::function<void()> l) {
    activityListeners_[next_] = std::move(l);
    return next_++;
}

void RefreshScrollPosition::removeActivityListener(Id id) {
    activityListeners_.erase(id);
}

void RefreshScrollPosition::setPixels(double pixels) {
    if (pixels == pixels_) return;
    pixels_ = pixels;
    // A listener may add or remove listeners while it runs. The loop goes over a copy, and the
    // lookup skips those removed since the copy was made; new ones are first called at the next
    // change.
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
        if (listeners_.count(id)) fn();
}

void RefreshScrollPosition::setActivity(Activity activity) {
    const bool was = isScrolling(activity_);
    activity_ = activity;
    // Only a change between scrolling and resting is announced. Going from drag to ballistic, as
    // on a release beyond the range, is silent.
    if (was == isScrolling(activity)) return;
    auto snapshot = activityListeners_;
    for (auto& [id, fn] : snapshot)
        if (activityListeners_.count(id)) fn();
}

void RefreshScrollPosition::jumpTo(double pixels) {
    motion_->stop();
    setActivity(Activity::idle);
    setPixels(pixels);
}

void RefreshScrollPosition::correctBy(double delta) {
    // Unlike setPixels, this notifies even when the number is unchanged, because the caller has
    // changed the room that goes with it and the children need placing again.
    pixels_ += delta;
    // A settle under way aims at the range again from the corrected place.
    if (activity_ == Activity::ballistic) goBallistic();
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
        if (listeners_.count(id)) fn();
}

void RefreshScrollPosition::beginDrag() {
    // Stopped first, so that a settle under way does not write pixels against the pointer.
    motion_->stop();
    setActivity(Activity::drag);
}

void RefreshScrollPosition::dragBy(double delta) {
    if (activity_ != Activity::drag) return;
    setPixels(pixels_ + delta);
}

void RefreshScrollPosition::endDrag() {
    if (activity_ != Activity::drag) return;
    goBallistic();
}

void RefreshScrollPosition::goBallistic() {
    motion_->stop();
    if (!outOfRange()) {
        setActivity(Activity::idle);
        return;
    }
    // With a maximum of 300, a position of -50 settles to 0 and one of 340 settles to 300.
    const double target = pixels_ < 0 ? 0 : max_;
    // The pair starts at the present pixels and is set before the motion is rewound, so value 0
    // maps to where the content already is and nothing jumps.
    tween_ = {pixels_, target};
    setActivity(Activity::ballistic);
    motion_->setValue(0);
    motion_->animateTo(1, kSettle, QEasingCurve::OutCubic, [this](bool finished) {
        // A run that did not finish leaves the activity alone, since whatever cut it short sets
        // its own.
        if (finished) setActivity(Activity::idle);
    });
}

void RefreshScrollPosition::animateTo(double target, std::chrono::milliseconds duration,
                                      Done done) {
    tween_ = {pixels_, target};
    setActivity(Activity::driven);
    motion_->setValue(0);
    motion_->animateTo(1, duration, QEasingCurve::Linear, [this, done](bool finished) {
        if (finished) setActivity(Activity::idle);
        // Called whether or not the run finished, so a status waiting on it, such as the idle
        // after twoLevelClosing, is not left hanging.
        if (done) done();
    });
}

void RefreshScrollPosition::applyNewDimensions() {
    // A drag or a driven run is left alone. Without this test, listenScrollEnd would replace a
    // drag or an animation that begins outside the range with a settle.
    if (activity_ == Activity::ballistic || activity_ == Activity::idle) goBallistic();
}

void RefreshController::setHeaderStatus(RefreshStatus status) {
    // Setting the same status again does nothing, so handleModeChange runs once per change. The
    // new value is stored before listeners are called, and they may set another status from inside
    // the call.
    if (status_ == status) return;
    status_ = status;
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
        if (listeners_.count(id)) fn();
}

RefreshController::Id RefreshController::addStatusListener(std::function<void()> listener) {
    listeners_[next_] = std::move(listener);
    return next_++;
}

void RefreshController::removeStatusListener(Id id) {
    listeners_.erase(id);
}

void RefreshController::onPositionUpdated(RefreshScrollPosition* position) {
    // The old position must lose its listener before the pointer is replaced, as the id belongs to
    // that position. Null detaches the controller.
    if (position_) position_->removeActivityListener(activityListener_);
    position_ = position;
    if (position_)
        activityListener_ = position_->addActivityListener([this] { listenScrollEnd(); });
}

// A position left beyond its range when a scroll starts or stops settles back into it.
void RefreshController::listenScrollEnd() {
    if (position_ && position_->outOfRange()) position_->applyNewDimensions();
}

void RefreshController::twoLevelComplete() {
    // Listeners run inside this call, so the header has already given up its room when the slide
    // starts. In a view 600 high at pixels 0, that leaves pixels at -600 with the content still at
    // the bottom, and the animation to 0 brings it up.
    setHeaderStatus(RefreshStatus::twoLevelClosing);
    if (!position_) return setHeaderStatus(RefreshStatus::idle);
    position_->animateTo(0, kTwoLevelClose, [this] { setHeaderStatus(RefreshStatus::idle); });
}

RefreshIndicator::RefreshIndicator(Config config, QWidget* parent)
    : QWidget(parent), config_(config) {
    setAttribute(Qt::WA_NoSystemBackground);
}

RefreshIndicator::~RefreshIndicator() {
    disposeListener();
}

std::optional<RefreshStatus> RefreshIndicator::mode() const {
    return controller_ ? controller_->headerStatus() : std::nullopt;
}

void RefreshIndicator::setMode(RefreshStatus status) {
    if (controller_) controller_->setHeaderStatus(status);
}

double RefreshIndicator::layoutExtent() const {
    if (isTwoLevel(mode()) && refresher_) return refresher_->viewportExtent();
    return config_.height;
}

double RefreshIndicator::offset() const {
    if (!position_) return 0;
    // The result is how far the content's top lies below the view's top. A pull to -30 gives 30, a
    // floating header of height 60 at pixels 0 gives 60, and content scrolled by 100 gives -100.
    const double e = floating_ ? layoutExtent() : 0;
    return e - position_->pixels();
}

void RefreshIndicator::attach(SmartRefresher* refresher) {
    refresher_ = refresher;
    RefreshController* controller = refresher ? refresher->controller() : nullptr;
    // Listeners are moved only when the controller or position differs, so attaching to the same
    // refresher again does not register them twice.
    if (controller != controller_) {
        if (controller_) controller_->removeStatusListener(statusListener_);
        controller_ = controller;
        if (controller_)
            statusListener_ = controller_->addStatusListener([this] { handleModeChange(); });
    }
    RefreshScrollPosition* position = refresher ? &refresher->position() : nullptr;
    if (position != position_) {
        if (position_) position_->removeListener(offsetListener_);
        position_ = position;
        if (controller_) controller_->onPositionUpdated(position_);
        if (position_) offsetListener_ = position_->addListener([this] { handleOffsetChange(); });
    }
    if (controller_) controller_->setHeaderStatus(RefreshStatus::idle);
}

void RefreshIndicator::disposeListener() {
    if (controller_) controller_->removeStatusListener(statusListener_);
    if (position_) position_->removeListener(offsetListener_);
    // The controller may have been given another position meanwhile; that one is left in place.
    // The pointers are cleared below, so a second call does nothing.
    if (controller_ && controller_->position() == position_)
        controller_->onPositionUpdated(nullptr);
    controller_ = nullptr;
    position_ = nullptr;
}

// Taking or giving up layout room moves the scroll offset by that room, so the content stays.
void RefreshIndicator::setFloating(bool floating) {
    if (floating == floating_) return;
    const double room = layoutExtent();
    // Changed before correctBy, whose listeners read it for the offset and the layout. With a
    // height of 60 and a pull to -90, the content sits at 90; floating moves pixels to -30, and 60
    // + 30 is again 90.
    floating_ = floating;
    // A header in front of the content takes no room.
    if (position_ && config_.style != RefreshStyle::Front) {
        position_->correctBy(floating ? room : -room);
        const auto s = mode();
        if (!floating || s == RefreshStatus::twoLevelOpening || s == RefreshStatus::twoLeveling ||
            s == RefreshStatus::idle)
            position_->applyNewDimensions();
    }
    if (refresher_) refresher_->layoutChildren();
    update();
}

void RefreshIndicator::afterFrame(std::function<void()> call) {
    QPointer<RefreshIndicator> guard(this);
    engine::singleShot(0, this, [guard, call = std::move(call)] {
        // Tests both that the widget still exists and that it is still attached, so the callbacks
        // passed in can use the indicator directly.
        if (guard && guard->controller_) call();
    });
}

void RefreshIndicator::handleOffsetChange() {
    if (!position_) return;
    const double o = offset();
    // A negative offset means the content has scrolled up past the top, where no pull can be
    // judged. The offset is read again below because the dispatch may have changed the room or the
    // pixels.
    if (o >= 0) dispatchModeByOffset(o);
    onOffsetChange(offset());
    if (refresher_) refresher_->layoutChildren();
}

void RefreshIndicator::dispatchModeByOffset(double o) {
    using A = RefreshScrollPosition::Activity;
    const auto status = mode();
    const A activity = position_->activity();
    const double trigger = refresher_ ? refresher_->configuration().headerTriggerDistance : 80;
    // With the second level open, letting go after scrolling the content up by more than 80 pixels
    // closes it.
    if (status == RefreshStatus::twoLeveling && position_->pixels() > 80 &&
        activity == A::ballistic) {
        controller_->twoLevelComplete();
        return;
    }
    if (status == RefreshStatus::twoLevelOpening || status == RefreshStatus::twoLevelClosing ||
        floating_)
        return;
    if (o == 0) {
        setMode(RefreshStatus::idle);
        return;
    }
    if (activity == A::drag || activity == A::driven) {
        // With a trigger of 80, an offset of 79 is idle and 80 arms the refresh; dragging back
        // below it disarms again.
        setMode(o >= trigger ? RefreshStatus::canRefresh : RefreshStatus::idle);
    } else if (activity == A::ballistic) {
        // Settling steps do not disarm, so canRefresh survives the release and the first step here
        // starts the refresh. Floating comes before the refreshing status, so handleModeChange
        // does not call readyToRefresh a second time.
        if (mode() == RefreshStatus::canRefresh) {
            setFloating(true);
            QPointer<RefreshIndicator> guard(this);
            readyToRefresh([guard] {
                if (guard && guard->controller_) guard->setMode(RefreshStatus::refreshing);
            });
        }
        if (mode() == RefreshStatus::canTwoLevel) {
            setFloating(true);
            setMode(RefreshStatus::twoLevelOpening);
        }
    }
}

void RefreshIndicator::handleModeChange() {
    const auto status = mode();
    if (!status) return;
    update();
    switch (*status) {
        case RefreshStatus::idle:
        case RefreshStatus::canRefresh:
            setFloating(false);
            resetValue();
            if (*status == RefreshStatus::idle && refresher_) refresher_->setCanDrag(true);
            break;
        case RefreshStatus::completed:
        case RefreshStatus::failed: {
            QPointer<RefreshIndicator> guard(this);
            // The callback may come later, so it checks that the indicator is still attached and
            // reads the status afresh before it blocks dragging. Returning to idle allows dragging
            // again.
            endRefresh([guard] {
                if (!guard || !guard->controller_) return;
                guard->setFloating(false);
                const auto now = guard->mode();
                if ((now == RefreshStatus::completed || now == RefreshStatus::failed) &&
                    guard->refresher_ &&
                    !guard->refresher_->configuration().enableScrollWhenRefreshCompleted)
                    guard->refresher_->setCanDrag(false);
                guard->update();
                guard->afterFrame([g = guard.data()] {
                    // Giving up the room usually leaves the content pulled: pixels 0 with a height
                    // of 60 becomes -60. The settle then brings it to 0, where
                    // dispatchModeByOffset sets idle; without a pull no such step would come, so
                    // idle is set directly.
                    const bool pulled = g->position_ && g->position_->pixels() < 0;
                    if (g->config_.style == RefreshStyle::Front) {
                        if (pulled) g->position_->jumpTo(0);
                        g->setMode(RefreshStatus::idle);
                    } else if (pulled) {
                        g->position_->goBallistic();
                    } else {
                        g->setMode(RefreshStatus::idle);
                    }
                });
            });
            break;
        }
        case RefreshStatus::refreshing:
            // Reached without floating when the status was set directly and not by a pull. The
            // refresh callback runs in both cases.
            if (!floating_) {
                setFloating(true);
                readyToRefresh([] {});
            }
            if (refresher_) refresher_->refresh();
            break;
        case RefreshStatus::twoLevelOpening:
            setFloating(true);
            if (refresher_) refresher_->setCanDrag(false);
            afterFrame([this] {
                if (!position_) return;
                QPointer<RefreshIndicator> guard(this);
                // The room now equals the view's height, so moving pixels to 0 slides the content
                // down out of sight and uncovers the header.
                position_->animateTo(0, RefreshController::kTwoLevelClose, [guard] {
                    if (guard && guard->controller_) guard->setMode(RefreshStatus::twoLeveling);
                });
            });
            break;
        case RefreshStatus::twoLevelClosing:
            setFloating(false);
            if (refresher_) refresher_->setCanDrag(false);
            update();
            break;
        case RefreshStatus::twoLeveling:
            if (refresher_) refresher_->setCanDrag(true);
            break;
        case RefreshStatus::canTwoLevel:
            break;
    }
    // Receives the status this call began with. A change made inside the switch has already gone
    // through its own nested call.
    onModeChange(*status);
}

SmartRefresher::SmartRefresher(RefreshController* controller, RefreshIndicator* header,
                               QWidget* content, std::function<void()> onRefresh,
                               RefreshConfiguration configuration, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      header_(header),
      content_(content),
      onRefresh_(std::move(onRefresh)),
      configuration_(configuration),
      position_(std::make_unique<RefreshScrollPosition>(this)) {
    content_->setParent(this);
    header_->setParent(this);
    // Qt hides a widget when its parent changes, so both are shown again.
    content_->show();
    header_->show();
    watch(content_);
    layoutListener_ = position_->addListener([this] { layoutChildren(); });
    // Comes last because attaching reads the controller and the position and may already lay out
    // the children.
    header_->attach(this);
}

SmartRefresher::~SmartRefresher() {
    position_->removeListener(layoutListener_);
    // The header is a child widget and is deleted by QWidget's destructor, after position_ is
    // gone. It has to let go of the position here.
    header_->disposeListener();
}

void SmartRefresher::refresh() {
    if (onRefresh_) onRefresh_();
}

void SmartRefresher::layoutChildren() {
    const bool front = header_->config().style == RefreshStyle::Front;
    const double room = header_->floating() && !front ? header_->layoutExtent() : 0;
    const double contentTop = room - position_->pixels();
    // Content shorter than the view is stretched to its full height, so it covers the whole area
    // and takes drags anywhere in it.
    content_->setGeometry(0, static_cast<int>(std::lround(contentTop)), width(),
                          std::max(content_->sizeHint().height(), height()));
    const double h = header_->config().height;
    if (header_->config().style == RefreshStyle::Behind) {
        // A header behind the content is exactly as high as the gap above it, and 0 once the
        // content has scrolled past the top.
        header_->setGeometry(0, 0, width(),
                             static_cast<int>(std::lround(std::max(0.0, contentTop))));
    } else {
        header_->setGeometry(
            0,
            static_cast<int>(std::lround(refreshHeaderTop(header_->config().style, contentTop, h))),
            width(), static_cast<int>(std::lround(h)));
    }
    header_->raise();
    // The content goes over the header except in the Front style, so a header that is partly
    // pulled out is covered by it.
    if (header_->config().style != RefreshStyle::Front) content_->raise();
    header_->setVisible(contentTop > 0 || header_->config().style == RefreshStyle::Front);
}

void SmartRefresher::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Content 900 high in a view of 600 can scroll by 300; shorter content gives 0, which also
    // keeps the clamp in wheelEvent valid.
    position_->setMaxScrollExtent(std::max(0, content_->sizeHint().height() - height()));
    layoutChildren();
}

void SmartRefresher::watch(QWidget* widget) {
    // A drag can begin over a nested widget, which would otherwise receive the mouse events
    // itself. Widgets added to the content after this call are not covered.
    widget->installEventFilter(this);
    for (QWidget* inner : widget->findChildren<QWidget*>())
        inner->installEventFilter(this);
}

void SmartRefresher::pointerPress(QPointF global) {
    press_ = global;
    last_ = global;
    dragging_ = false;
}

bool SmartRefresher::pointerMove(QPointF global) {
    if (!press_ || !canDrag_) return false;
    const double dy = global.y() - last_.y();
    last_ = global;
    if (!dragging_) {
        // The drag begins at the first move, without a minimum distance, and takes over from a
        // settle under way.
        dragging_ = true;
        position_->beginDrag();
    }
    // Past the start the content follows at a share of the pointer.
    const double friction =
        position_->pixels() < 0 || (position_->pixels() == 0 && dy > 0) ? kOverscrollFriction : 1.0;
    // The sign is reversed because pixels grow as the content moves up: at pixels 50, moving the
    // pointer down by 10 gives 40.
    position_->dragBy(-dy * friction);
    return true;
}

bool SmartRefresher::pointerRelease() {
    if (!press_) return false;
    press_.reset();
    // A press without movement returns false, so the widget underneath still gets its click. After
    // a drag the release is swallowed.
    if (!dragging_) return false;
    dragging_ = false;
    position_->endDrag();
    return true;
}

bool SmartRefresher::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) pointerPress(mouse->globalPosition());
            // The press is passed on. If the inner widgets ignore it, it also reaches
            // mousePressEvent, which records the same point again.
            return false;
        }
        case QEvent::MouseMove:
            return pointerMove(static_cast<QMouseEvent*>(event)->globalPosition());
        case QEvent::MouseButtonRelease:
            return pointerRelease();
        default:
            return false;
    }
}

void SmartRefresher::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) pointerPress(event->globalPosition());
}

void SmartRefresher::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    pointerMove(event->globalPosition());
}

void SmartRefresher::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    pointerRelease();
}

void SmartRefresher::wheelEvent(QWheelEvent* event) {
    event->accept();
    // The wheel scrolls the content within its range; it never pulls past the start.
    const double next = std::clamp(position_->pixels() - event->angleDelta().y() / 120.0 * 40, 0.0,
                                   position_->maxScrollExtent());
    if (position_->pixels() >= 0) position_->jumpTo(next);
}

}  // namespace quillon
