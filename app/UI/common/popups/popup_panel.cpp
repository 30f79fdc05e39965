/*
 * Builds a pop-up's page, places it, lets it be dragged and closes it. buildPage() wraps the
 * content in a Page, which follows the route's animation and asks the scope for a new layout at
 * each step; pageGeometry() then combines the resting place with the slide. The resting place
 * comes from the layout delegate, which reads posNotifier_, the position a drag writes. Page,
 * MoveHandle and the close button reach the panel through the shared holder self_, which the
 * destructor sets to null, so they must check it at each use. A close notice and hide() both end
 * in removeSelf().
 */
#include "app/UI/common/popups/popup_panel.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/custom_layout_delegate.h"
#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/popups/shadow_room.h"

namespace quillon {
namespace {

// A mouse is precise: a horizontal move of more than this starts the drag.
constexpr double kDragSlop = 1.0;

// A missing animation counts as finished, so such a page stands opaque and in place. Clamping
// keeps a value outside 0..1 from reaching the opacity or the slide.
double progress(const std::shared_ptr<Animation>& animation) {
    return animation ? std::clamp(animation->value(), 0.0, 1.0) : 1.0;
}

// The standard title bar with its bottom line.
class TitleBar : public QWidget {
  public:
    TitleBar() { setObjectName(QStringLiteral("popupTitleBar")); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), SkinMgr::Line());
    }
};

}  // namespace

// The child's size is stored before position() is called, because the panel's callback copies it
// for later drags. A position that is not finite or would cross the right or bottom edge gives way
// to the centre: in 800 by 600 a child of 300 by 200 goes to (250, 200), both when not placed and
// when placed at x = 600, since 600 + 300 exceeds 800.
QPointF _PopupLayoutDelegate::getPositionForChild(QSizeF size, QSizeF child) {
    childSize = child;
    const QPointF p = position ? position() : PopupPanel::notPlaced();
    if (std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() + child.width() <= size.width() &&
        p.y() + child.height() <= size.height()) {
        return p;
    }
    return {(size.width() - child.width()) / 2, (size.height() - child.height()) / 2};
}

// The route's page: the content with room for its shadow around it, fading and sliding with the
// route's animation. A press in the room counts as a press outside the pop-up.
class PopupPanel::Page : public QWidget {
  public:
    Page(QWidget* parent, std::shared_ptr<Animation> animation, std::shared_ptr<PopupPanel*> route)
        : QWidget(parent), animation_(std::move(animation)), route_(std::move(route)) {
        setObjectName(QStringLiteral("popupPage"));
        setAttribute(Qt::WA_NoSystemBackground);
        // The pop-ups' default text.
        TextStyle style = Font::Font_DefaultSize_NormalWeight();
        style.family = QStringLiteral("HanSans");
        setFont(style.font());
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, style.color);
        palette.setColor(QPalette::Text, style.color);
        setPalette(palette);
        // Created before the listeners are added, since follow() uses the effect without a check.
        // The widget owns it once it is set.
        fade_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(fade_);
        if (animation_) {
            valueId_ = animation_->addListener([this] { follow(); });
            statusId_ = animation_->addStatusListener([this](AnimationStatus status) {
                if (status != AnimationStatus::completed) return;
                // Read from the holder at the time of the call, as the page can outlive its route.
                if (PopupPanel* r = *route_) r->popCompleted();
            });
        }
    }
    ~Page() override { detach(); }

    // Meant for a single call, as a widget takes only one layout. Activating the layout gives the
    // page its full size before follow() asks for a placement.
    void setContent(QWidget* content) {
        auto* layout = new QVBoxLayout(this);
        const int m = kShadowRoom;
        layout->setContentsMargins(m, m, m, m);
        layout->setSpacing(0);
        // The page takes the content's own size and follows it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        if (content) layout->addWidget(content);
        layout->activate();
        follow();
    }

    // The listeners capture this page, so they have to go before it does. A repeated call finds no
    // animation and does nothing.
    void detach() {
        if (!animation_) return;
        animation_->removeListener(valueId_);
        animation_->removeStatusListener(statusId_);
        animation_.reset();
    }

    // Opacity and slide depend on the same progress, so each step sets the one and asks for a new
    // layout for the other.
    void follow() {
        const double t = progress(animation_);
        fade_->setOpacity(t);
        // A resting page paints without the effect.
        const bool wasFading = fade_->isEnabled();
        fade_->setEnabled(t < 1.0);
        // A part that painted itself while the page faded (a text that arrived meanwhile) would
        // keep its faded pixels, the screen below showing through: all of it paints again.
        if (wasFading && t >= 1.0) {
            for (QWidget* part : findChildren<QWidget*>())
                part->update();
        }
        relayout();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Content that changes its size resizes the page, and a centred pop-up must then be
        // centred anew.
        relayout();
    }
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                return forwardFromRoom(static_cast<QMouseEvent*>(event)) || QWidget::event(event);
            default:
                return QWidget::event(event);
        }
    }
    // Presses on the content stay with the pop-up.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

  private:
    // The room only holds the shadow: a press there, and the moves and release that follow it,
    // go to what lies under the page (the barrier, or the screen below without one).
    bool forwardFromRoom(QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            // The receiver is chosen on the press alone and kept for the rest of the gesture, even
            // if the pointer moves onto the content. With a room of 20, a press at x = 10 goes
            // below and one at x = 20 stays here.
            const QRect inner =
                rect().marginsRemoved(QMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom));
            forwardTo_ = inner.contains(at) ? nullptr : widgetBelow(at);
        }
        if (!forwardTo_) return false;
        QWidget* target = forwardTo_;
        // With several buttons held the receiver stays until the last one is up. It is forgotten
        // before the event is sent, so no member of this page is needed afterwards, when the
        // receiver may have closed the pop-up.
        if (type == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
            forwardTo_ = nullptr;
        // The way leads through the window because the receiver is neither parent nor child of the
        // page in general, and mapTo() and mapFrom() need an ancestor.
        const QPoint local = target->mapFrom(window(), mapTo(window(), at));
        QMouseEvent copy(type, QPointF(local), event->scenePosition(), event->globalPosition(),
                         event->button(), event->buttons(), event->modifiers(),
                         event->pointingDevice());
        QCoreApplication::sendEvent(target, &copy);
        event->accept();
        return true;
    }

    // Making the scope transparent for the mouse lets childAt() skip it with everything inside and
    // find what lies beneath; the former setting is restored right after. Where nothing is found,
    // the window itself receives the event. Without a separate scope the result is null and the
    // page handles the press itself.
    QWidget* widgetBelow(QPoint at) const {
        QWidget* scope = parentWidget();
        QWidget* top = window();
        if (!scope || !top || scope == top) return nullptr;
        const bool transparent = scope->testAttribute(Qt::WA_TransparentForMouseEvents);
        scope->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        const QPoint inTop = mapTo(top, at);
        QWidget* below = top->childAt(inTop);
        scope->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
        return below ? below : top;
    }

    void relayout() {
        PopupPanel* r = *route_;
        // Both may be absent: the route once it is destroyed, the scope while the route is not in
        // one.
        if (r && r->scope()) r->scope()->relayoutPage();
    }

    std::shared_ptr<Animation> animation_;
    std::shared_ptr<PopupPanel*> route_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    // Becomes null if the receiver is destroyed during the gesture; later events are then handled
    // as the page's own.
    QPointer<QWidget> forwardTo_;
    int valueId_ = 0;
    int statusId_ = 0;
};

// The drag handle of singleMove: a horizontal drag moves the pop-up, following the pointer on
// both axes. Children that take the press themselves (buttons) keep it.
class PopupPanel::MoveHandle : public QWidget {
  public:
    MoveHandle(QWidget* child, std::shared_ptr<PopupPanel*> route) : route_(std::move(route)) {
        setObjectName(QStringLiteral("popupMoveHandle"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (child) layout->addWidget(child);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Other buttons go to the base class and leave pressAt_ empty, so their moves and releases
        // are passed on as well.
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        event->accept();
        pressAt_ = event->position();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressAt_) return QWidget::mouseMoveEvent(event);
        event->accept();
        PopupPanel* r = *route_;
        if (!r || !r->scope()) return;
        if (!dragStart_) {
            // Only the horizontal distance starts a drag: from a press at x = 50, 51 is not enough
            // and 52 is. Once started, vertical moves count too.
            if (std::abs(event->position().x() - pressAt_->x()) <= kDragSlop) return;
            // Held where the press was, relative to the content's corner: the grabbed point
            // stays under the pointer, and the pop-up does not jump when the handle is not at
            // the content's top-left.
            dragStart_ = grabPoint(*pressAt_);
        }
        r->dragTo(QPointF(mapTo(r->scope(), event->position().toPoint())), *dragStart_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!pressAt_) return QWidget::mouseReleaseEvent(event);
        event->accept();
        pressAt_.reset();
        dragStart_.reset();
    }

  private:
    // For a handle at (20, 10) in the content, a press at (5, 5) gives (25, 15); a pointer at
    // (325, 215) then puts the content's corner at (300, 200). When the handle is itself the
    // content, its local point is already the right one.
    QPointF grabPoint(QPointF local) const {
        PopupPanel* r = *route_;
        QWidget* content = r ? r->content() : nullptr;
        if (content && content->isAncestorOf(this)) return QPointF(mapTo(content, local.toPoint()));
        return local;
    }

    std::shared_ptr<PopupPanel*> route_;
    std::optional<QPointF> pressAt_;
    std::optional<QPointF> dragStart_;
};

PopupPanel::PopupPanel(PopupPanelOptions options)
    : options_(std::move(options)),
      posNotifier_(notPlaced()),
      self_(std::make_shared<PopupPanel*>(this)) {
    // Each placement thus also refreshes childSize_, which dragTo() needs for its right and bottom
    // limits.
    layoutDelegate_.position = [this] {
        childSize_ = layoutDelegate_.childSize;
        return posNotifier_;
    };
}

// The holder itself lives on while a page or handle shares it; only the pointer inside becomes
// null.
PopupPanel::~PopupPanel() {
    *self_ = nullptr;
    removeCloseObserver();
}

// Infinity stands for "no position yet", because each finite point, (0, 0) included, is a place a
// drag could choose.
QPointF PopupPanel::notPlaced() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf};
}

QColor PopupPanel::barrierColor() const {
    return options_.showBg ? QColor::fromRgba(kShownBarrier) : QColor(Qt::transparent);
}

QWidget* PopupPanel::buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                               std::shared_ptr<Animation>) {
    auto* page = new Page(parent, std::move(animation), self_);
    // Set before setContent(), whose follow() may already ask the scope for a placement that looks
    // at the page.
    pageContext_ = page;
    content_ = singleContainer(page);
    page->setContent(content_);
    return page;
}

// Where the content lies once the slide is over, without the shadow room: a page of 340 by 240
// with a room of 20 counts as 300 by 200. Empty without a page or a scope.
QRectF PopupPanel::restingRect() const {
    const QWidget* page = pageContext_;
    if (!page || !scope()) return {};
    const int m = kShadowRoom;
    const QSizeF child(std::max(0, page->width() - 2 * m), std::max(0, page->height() - 2 * m));
    return {layoutDelegate_.getPositionForChild(QSizeF(scope()->size()), child), child};
}

// The delegate places the content alone, and the page is then moved out by the shadow room:
// content at (250, 200) with a room of 20 puts the page at (230, 180). The slide offsets it
// vertically by a share of the content's height that shrinks to 0 as the progress reaches 1.
QRect PopupPanel::pageGeometry(QSize area, QWidget* page) const {
    const int m = kShadowRoom;
    const QSizeF child(std::max(0, page->width() - 2 * m), std::max(0, page->height() - 2 * m));
    const QPointF at = layoutDelegate_.getPositionForChild(QSizeF(area), child);
    const double t = progress(animationProxy());
    const double slide =
        kSlideFrom * child.height() * (1.0 - fastOutSlowInCurve().valueForProgress(t));
    return {QPoint(static_cast<int>(std::lround(at.x())) - m,
                   static_cast<int>(std::lround(at.y() + slide)) - m),
            page->size()};
}

void PopupPanel::didPush() {
    engine_ = engine::Engine::current();
    if (engine_) {
        closeObserver_ = observe(topics::kClosePanel, [this] { closeAll(); });
    } else {
        LogUtils::e("PopupPanel: pushed outside a window, \"closePanel\" will not close it");
    }
    PopupRoute::didPush();
}

bool PopupPanel::didPop(const QVariant& result) {
    // Dropped as soon as the pop begins, so a close notice during the closing fade does not ask
    // for a second removal.
    removeCloseObserver();
    return PopupRoute::didPop(result);
}

void PopupPanel::dispose() {
    removeCloseObserver();
    // The page may still exist when the route is disposed of; detaching stops the animation from
    // calling into it.
    if (auto* page = dynamic_cast<Page*>(pageContext_.data())) page->detach();
    PopupRoute::dispose();
}

void PopupPanel::removeCloseObserver() {
    // Reached from didPop(), dispose() and the destructor, so it may run more than once for one
    // panel.
    closeObserver_.cancel();
}

void PopupPanel::closeAll() {
    // Unlike hideF(), this does not ask willPop(), so a close notice cannot be refused.
    removeSelf();
}

void PopupPanel::removeSelf() {
    // Only this route goes: popping "the top route" would take a route above it that is not a
    // pop-up (a page pushed over it, another window's screen) in its place.
    Navigator* nav = navigator();
    // A route that is already leaving or was never pushed is left alone, which makes repeated
    // closing harmless.
    if (!nav || !isActive()) return;
    if (nav->top() == this) {
        nav->pop();
    } else {
        nav->removeRoute(this);
    }
}

void PopupPanel::hide() {
    (void)hideF();
}

// False means the panel was not on show or willPop() refused. True means the removal was
// requested; the result is ready at once and does not wait for the closing animation.
engine::Future<bool> PopupPanel::hideF() {
    if (!pageContext_ || !isActive()) return engine::Future<bool>::ready(false);
    if (!willPop()) return engine::Future<bool>::ready(false);
    removeSelf();
    return engine::Future<bool>::ready(true);
}

void PopupPanel::dragTo(QPointF pointer, QPointF grab) {
    if (!scope()) return;
    const double caption = CustomLayoutDelegate::captionHeight();
    const double w = scope()->width();
    const double h = scope()->height();
    QPointF p = pointer - grab;
    // Keeps the pop-up inside the scope and below the caption: in a width of 800, a child of 300
    // dragged to x = 600 stops at 500. The right and bottom limits come last, so they win when the
    // pop-up is larger than the space.
    if (p.x() < 0) p.setX(0);
    if (p.y() < caption) p.setY(caption);
    if (p.x() + childSize_.width() > w) p.setX(w - childSize_.width());
    if (p.y() + childSize_.height() > h) p.setY(h - childSize_.height());
    // A pointer pushing against an edge yields the same position again and needs no new layout.
    if (p == posNotifier_) return;
    posNotifier_ = p;
    scope()->relayoutPage();
}

// The handle takes the child into its layout but has no parent itself until the caller places it.
QWidget* PopupPanel::singleMove(QWidget* child) {
    return new MoveHandle(child, self_);
}

QWidget* PopupPanel::singleTop(const QString& title) {
    auto* bar = new TitleBar;
    auto* row = new QHBoxLayout(bar);
    // The bottom line takes the last pixel below the padding.
    row->setContentsMargins(UiScale::px(16), UiScale::px(8), UiScale::px(16), UiScale::px(8) + 1);
    row->setSpacing(0);
    QLabel* label = styledLabel(title, Font::Font_BigSize_NormalWeight());
    label->setObjectName(QStringLiteral("popupTitle"));
    row->addWidget(label);
    row->addStretch(1);
    const QColor icon = SkinMgr::iconDefault();
    // The button closes through hide(), so willPop() can still refuse. Its callback holds the
    // panel weakly and checks twice: the holder may be gone, or it may still be shared by the page
    // while the panel is already destroyed.
    auto* close = new MyIconButton(16, 16, Qt::transparent, Qt::transparent,
                                   [alive = std::weak_ptr<PopupPanel*>(self_)] {
                                       if (auto self = alive.lock(); self && *self) (*self)->hide();
                                   },
                                   {.iconD = kCloseGlyph,
                                    .iconSize = 16,
                                    .iconNomalColor = icon,
                                    .iconHoverColor = icon,
                                    .key = QStringLiteral("popupClose")});
    // A click on the cross leaves the keyboard focus where it was.
    close->setFocusPolicy(Qt::NoFocus);
    row->addWidget(close, 0, Qt::AlignVCenter);
    return bar;
}

// The close button takes its own presses, so it still works inside the drag handle.
QWidget* PopupPanel::singleMoveTop(const QString& title) {
    return singleMove(singleTop(title));
}

}  // namespace quillon
