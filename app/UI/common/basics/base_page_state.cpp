/*
 * Gives popup pages their shared behaviour: observers for language and closing, an entry
 * animation, and the frame of a right-hand panel. One of the init...Anim() methods must run before
 * createAnimation() or createRigthPanel(), since these attach to the controller that startEntry()
 * creates. The controller is shared with the panel, and its value drives both the fade and the
 * offset. dispose() drops the observers and detaches the controller, and the destructor calls it
 * too.
 */
#include "app/UI/common/basics/base_page_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/entry_effect.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr char32_t kCloseGlyph = 58681;

// Keeps its height at the window's height less 120 as the window resizes; with a bar of the
// window to stay above, it also ends 4 above that bar, however far down the panel stands (at a
// large UI scale the window's height less 120 runs past the bottom bar).
class WindowTallBox : public QWidget {
  public:
    // Watches the window for resizing, and the panel and bar for moves and shows, because each of
    // these changes the room left. The panel and bar are watched as a pair, since the limit needs
    // both.
    WindowTallBox(QWidget* window, QWidget* child, QWidget* panel, QWidget* above)
        : window_(window), panel_(panel), above_(above) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
        if (window_) window_->installEventFilter(this);
        // The panel is placed after it is built, and the bar moves as the window resizes.
        if (above_ && panel_) {
            panel_->installEventFilter(this);
            above_->installEventFilter(this);
        }
        fit();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((watched == window_ && type == QEvent::Resize) ||
            ((watched == panel_ || watched == above_) &&
             (type == QEvent::Move || type == QEvent::Show)))
            fit();
        // Hands the event on, so the watched widgets still handle it as usual.
        return QWidget::eventFilter(watched, event);
    }

  private:
    // Example at 100 % scale: a window 800 high gives 680. If this box starts at 150 and the bar
    // at 780, the floor is 776 and 626 remain, so 626 wins. The window, panel and bar are held by
    // QPointer and may be gone by now.
    void fit() {
        if (!window_) return;
        int height = window_->height() - 120;
        // Positions count only once both widgets are visible, and mapTo() needs the window to be
        // an ancestor of the bar.
        if (above_ && above_->isVisible() && panel_ && panel_->isVisible() &&
            window_->isAncestorOf(above_)) {
            const int top = mapTo(window_, QPoint(0, 0)).y();
            const int floor = above_->mapTo(window_, QPoint(0, 0)).y() - UiScale::px(4);
            height = std::min(height, floor - top);
        }
        // In a very low window the sum goes below zero, which is no valid widget height.
        setFixedHeight(std::max(0, height));
    }
    QPointer<QWidget> window_;
    QPointer<QWidget> panel_;
    QPointer<QWidget> above_;
};

}  // namespace

BasePageState::BasePageState(BasePopupPanel* control) : control_(control) {}

// Repeating dispose() is harmless: the second time there are no subscriptions and no controller
// left.
BasePageState::~BasePageState() {
    dispose();
}

void BasePageState::initState() {
    addNotify(topics::kSetLanguage, [this] { onResetLanguage({}); });
    addNotify(topics::kClosePanel, [this](bool now) { onClose(now); });
    languageCall();
}

// The language call comes before the repaint, so the repaint already sees its effect.
void BasePageState::onResetLanguage(const NotifyData&) {
    languageCall();
    rebuild();
}

void BasePageState::rebuild() {
    if (control_) control_->update();
}

// The close topic reaches each page that ran initState(), so a panel that is not floating has to
// ignore it here.
void BasePageState::onClose(bool now) {
    if (!control_ || !control_->isFloating()) return;
    if (now)
        control_->removeOverlay();
    else
        control_->hide();
}

// Replaces any earlier controller. The panel receives the new one before it starts running, so it
// knows the controller from the first frame.
void BasePageState::startEntry(int durationMs, Movement movement, bool fastOutSlowIn) {
    controller_ = std::make_shared<AnimationController>(durationMs);
    movement_ = movement;
    fastOutSlowIn_ = fastOutSlowIn;
    if (control_) control_->setAnimationController(controller_);
    controller_->forward();
}

// Starts a tenth of the content's height below its place and rises into it.
void BasePageState::initBottomToTopAnim() {
    startEntry(400, {QPointF(0, 0.1), true}, true);
}

void BasePageState::initRightToLeftAnim() {
    startEntry(400, {QPointF(0.1, 0), true}, true);
}

// Unlike the other entries, this one moves by a fixed 10 rather than a share of the size, and at
// an even pace.
void BasePageState::initTopToBottomAnim() {
    startEntry(300, {QPointF(0, -10), false}, false);
}

void BasePageState::initTopToBottomAnim2() {
    startEntry(300, {QPointF(0, -0.1), true}, true);
}

// Without a controller the content counts as fully shown. The fade follows the raw progress, even
// where the movement is eased.
double BasePageState::fadeValue() const {
    return controller_ ? controller_->value() : 1.0;
}

// The distance still to go, shrinking to zero. With (0.1, 0) as a fraction and content 360 wide it
// starts at 36 to the right; with the fixed (0, -10) and no easing it is -5 at half time.
QPointF BasePageState::movementOffset(QSizeF contentSize) const {
    if (!controller_ || !movement_) return {};
    const double t = controller_->value();
    const double eased = fastOutSlowIn_ ? fastOutSlowInCurve().valueForProgress(t) : t;
    const QPointF from = movement_->fractional ? QPointF(movement_->from.x() * contentSize.width(),
                                                         movement_->from.y() * contentSize.height())
                                               : movement_->from;
    return from * (1.0 - eased);
}

// Returns the same content, not a wrapper: the effect is applied to the whole panel, and the
// content just supplies the size for fractional movement. Without a controller it logs and leaves
// the content unanimated.
QWidget* BasePageState::createAnimation(QWidget* content) {
    if (!controller_) {
        LogUtils::e("createAnimation before an entry animation");
        return content;
    }
    BasePopupPanel* control = control_;
    if (!control) return content;
    auto apply = [this, control = QPointer<BasePopupPanel>(control),
                  content = QPointer<QWidget>(content)] {
        if (!control || !controller_) return;
        const QSizeF size = content ? QSizeF(content->size()) : QSizeF();
        setEntryFrame(control, fadeValue(), movementOffset(size), controller_->isCompleted());
    };
    // Sets the starting frame at once, so the panel does not show in its final place before the
    // first tick.
    apply();
    controller_->addListener(apply);
    // Completion is a change of status, so the frame is applied again then with isCompleted() up
    // to date.
    controller_->addStatusListener([apply](AnimationStatus) { apply(); });
    return content;
}

// Stacks header, line and child, then wraps them in a WindowTallBox that follows the window's
// height. The child has the only stretch and so takes what remains under the 41 used at 100 %
// scale: 36 for the header, 1 for the line and 4 of space.
QWidget* BasePageState::createRigthPanel(QWidget* context, QWidget* child,
                                         RightPanelOptions options) {
    auto* close = new HoverLightIcon(SkinMgr::LightFont(), SkinMgr::Font(), kCloseGlyph, 16,
                                     [control = control_] {
                                         if (control) control->hide();
                                     });
    close->setObjectName(QStringLiteral("rightPanelClose"));
    close->setToolTip(S().btnClose());
    // Appended last, so the close button stands at the far right after the caller's own actions.
    options.action.push_back(close);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("rightPanelHeader"));
    header->setFixedHeight(UiScale::px(36));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
    row->setSpacing(0);
    // A title widget from the caller takes precedence over the title text.
    QWidget* title = options.titleWidget;
    if (!title) {
        auto* label = styledLabel(options.strTitle, Font::Font_BigSize_NormalWeight());
        label->setObjectName(QStringLiteral("rightPanelTitle"));
        title = label;
    }
    row->addWidget(title);
    row->addStretch(1);
    for (QWidget* action : options.action)
        row->addWidget(action, 0, Qt::AlignVCenter);

    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("rightPanelLine"));
    line->setFixedSize(UiScale::px(360), UiScale::px(1));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, SkinMgr::Line());
    line->setPalette(palette);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(line);
    layout->addSpacing(UiScale::px(4));
    layout->addWidget(child, 1);

    QWidget* window = context ? context->window() : nullptr;
    // A window's status bar stays in view under the panel, as beside the side panels.
    QWidget* above = window ? window->findChild<QWidget*>(QStringLiteral("statusBar")) : nullptr;
    auto* frame = singleBg(column, {.width = 360});
    return createAnimation(new WindowTallBox(window, frame, control_, above));
}

// Overrides whatever shadow setting the caller passed, so panels framed here look alike.
QWidget* BasePageState::singleBg(QWidget* child, SingleBgOptions options) {
    options.isBigShadow = true;
    return GlobalDialogs::getCommonTooltipTheme(BaseControl::singleBg(child, std::move(options)));
}

void BasePageState::dispose() {
    subscriptions_.clear();
    // Detaches the controller only if the panel still holds this one; another set since then stays
    // in place.
    if (control_ && control_->animationController() == controller_.get())
        control_->setAnimationController(nullptr);
    controller_.reset();
}

}  // namespace quillon
