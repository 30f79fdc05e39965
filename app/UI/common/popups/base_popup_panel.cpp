/*
 * Floats a panel above its window and takes it down again. show() moves the panel into a new
 * layer, wraps that layer in an overlay entry and inserts it; place() then computes the geometry,
 * and runs again when the layer resizes or the content asks for a new layout. hide() reverses the
 * entry animation if there is one and ends in removeOverlay(). A non-null overlayEntry_ marks the
 * panel as floating, so a second removal does nothing.
 */
#include "app/UI/common/popups/base_popup_panel.h"

#include <QEvent>
#include <QMouseEvent>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/custom_layout_delegate.h"
#include "app/UI/common/routes/overlay.h"

namespace quillon {

// The transparent full-window layer under a floating panel: it takes every pointer event, and
// a release on it hides the panel.
class BasePopupPanel::Layer : public QWidget {
  public:
    explicit Layer(BasePopupPanel* panel) : panel_(panel) {
        setObjectName(QStringLiteral("popupPanelLayer"));
        setAttribute(Qt::WA_NoSystemBackground);
        // The default text of a floating panel; its own fonts win over these.
        setFont(Font::Font_DefaultSize_NormalWeight().font());
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, SkinMgr::Font());
        palette.setColor(QPalette::Text, SkinMgr::Font());
        setPalette(palette);
    }
    // This body runs before QWidget deletes the children, so a panel inside the layer is still
    // alive here. After a normal removal its entry is already null and the call does nothing.
    ~Layer() override {
        // The window is going with the layer still in it: the panel drops its entry now.
        if (panel_) panel_->releaseOverlayEntry();
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (panel_) panel_->hide();
    }
    void resizeEvent(QResizeEvent*) override {
        if (panel_) panel_->place();
    }

  private:
    QPointer<BasePopupPanel> panel_;
};

BasePopupPanel::BasePopupPanel(QWidget* parent) : QWidget(parent) {}

BasePopupPanel::~BasePopupPanel() {
    // The listener captures this panel, and the shared controller may outlive it.
    if (animationController_ && hideListener_)
        animationController_->removeStatusListener(hideListener_);
    if (overlayEntry_ && overlay_) overlay_->remove(overlayEntry_.get());
}

void BasePopupPanel::releaseOverlayEntry() {
    if (overlayEntry_ && overlay_) overlay_->remove(overlayEntry_.get());
    overlayEntry_.reset();
}

void BasePopupPanel::show(QWidget* context, QPointF anchor, double fWidth, double fHeight,
                          QPointF posAligment) {
    if (overlayEntry_ || !context) return;
    Overlay* overlay = Overlay::of(context);
    if (!overlay) return;
    const double scale = GlobalStartup::sGlobalScale();
    anchor_ = anchor;
    // With a global scale of 1.25 a declared width of 300 becomes 375; zero stays zero and
    // switches the edge limit off.
    declared_ = QSizeF(fWidth != 0 ? fWidth * scale : 0, fHeight != 0 ? fHeight * scale : 0);
    alignment_ = posAligment;
    hiding_ = false;

    auto* layer = new Layer(this);
    layer_ = layer;
    // Reparenting hides a widget, which is why QWidget::show() follows once the layer is in the
    // overlay.
    setParent(layer);
    setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    overlay_ = overlay;
    overlayEntry_ = std::make_unique<OverlayEntry>(layer, [this] { place(); });
    overlay->insert(overlayEntry_.get());
    QWidget::show();
    place();
}

QRect BasePopupPanel::contentGeometry() const {
    return geometry().marginsRemoved(contentsMargins());
}

void BasePopupPanel::place() {
    if (!layer_) return;
    const QSize area = layer_->size();
    const QMargins room = contentsMargins();
    // A valid size hint wins; an explicitly set size counts only for a panel without one. With
    // neither, the hint is negative and the content size below is clamped to zero.
    const QSize outer =
        testAttribute(Qt::WA_Resized) && !sizeHint().isValid() ? size() : sizeHint();
    const QSizeF content(std::max(0, outer.width() - room.left() - room.right()),
                         std::max(0, outer.height() - room.top() - room.bottom()));
    QPointF point = anchor_;
    // In a window 1000 pixels wide a declared width of 375 limits x to 625, so an anchor at 800
    // moves there.
    if (declared_.width() != 0 && point.x() > area.width() - declared_.width())
        point.setX(area.width() - declared_.width());
    if (declared_.height() != 0 && point.y() > area.height() - declared_.height())
        point.setY(area.height() - declared_.height());
    const CustomLayoutDelegate delegate{.anchor = point, .posAligment = alignment_};
    const QPointF topLeft = delegate.getPositionForChild(QSizeF(area), content);
    // The margins go on after the alignment, so the shadow room lies outside the aligned content
    // and does not shift it.
    setGeometry(QRectF(topLeft, content).toAlignedRect().marginsAdded(room));
}

void BasePopupPanel::hide() {
    if (!overlayEntry_ || hiding_) return;
    if (!animationController_) {
        removeOverlay();
        return;
    }
    hiding_ = true;
    // The controller stores this listener, so a shared pointer inside it would keep the controller
    // alive through itself.
    std::weak_ptr<AnimationController> weak = animationController_;
    hideListener_ = animationController_->addStatusListener([this, weak](AnimationStatus s) {
        if (s != AnimationStatus::dismissed) return;
        if (auto controller = weak.lock()) controller->removeStatusListener(hideListener_);
        hideListener_ = 0;
        removeOverlay();
    });
    animationController_->reverse();
    // A controller already at its start may report no change, and then the listener would not
    // fire. The entry test skips this when the listener has removed the panel during reverse().
    if (animationController_ && animationController_->isDismissed() && overlayEntry_)
        removeOverlay();
}

void BasePopupPanel::removeOverlay() {
    if (!overlayEntry_) return;
    if (overlay_) overlay_->remove(overlayEntry_.get());
    hiding_ = false;
    // The entry deletes its layer, and with it this panel, once the current event is over.
    overlayEntry_.reset();
}

void BasePopupPanel::setAnimationController(std::shared_ptr<AnimationController> controller) {
    if (animationController_ && hideListener_)
        animationController_->removeStatusListener(hideListener_);
    hideListener_ = 0;
    animationController_ = std::move(controller);
}

void BasePopupPanel::mousePressEvent(QMouseEvent* event) {
    // Presses inside stay with the panel; the room around the content belongs to the layer.
    event->accept();
}

void BasePopupPanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // contentsRect() leaves out the shadow room, so a release there closes a floating panel; an
    // inline one stays.
    if (isFloating() && !contentsRect().contains(event->position().toPoint())) hide();
}

bool BasePopupPanel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The content changed its size: place it again around the same anchor.
    if (event->type() == QEvent::LayoutRequest && layer_) place();
    return handled;
}

}  // namespace quillon
