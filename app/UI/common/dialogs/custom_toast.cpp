/*
 * Shows one short-lived text box over the home window and takes it away again. The shared holder
 * owns the overlay entry, while the overlay gets a raw pointer to it. Each toast drives itself:
 * the constructor starts the fade-in and the life timer, the timer reverses the fade, and the
 * dismissed status removes the entry.
 */
#include "app/UI/common/dialogs/custom_toast.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/UI/common/basics/custom_layout_delegate.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/entry_effect.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/routes/overlay.h"

namespace quillon {

void CustomToast::showCenterTips(const QString& text, QPointF offset) {
    QWidget* context = HomeContext::buildContext();
    if (!context) return;
    // Both early returns come before the old toast is touched, so a call that can't show anything
    // leaves it on screen.
    Overlay* overlay = Overlay::of(context);
    if (!overlay) return;
    auto& holder = CustomToastHolder::GetInstance()._holder;
    if (holder) {
        // The overlay has to let go of the entry before the holder destroys it, or it would keep a
        // dangling pointer.
        overlay->remove(holder.get());
        holder.reset();
    }
    auto* toast = new CustomToast(text, offset);
    holder = std::make_unique<OverlayEntry>(toast, [toast] { toast->place(); });
    overlay->insertOnTop(holder.get());
}

CustomToast* CustomToast::current() {
    const auto& holder = CustomToastHolder::GetInstance()._holder;
    return holder ? qobject_cast<CustomToast*>(holder->widget()) : nullptr;
}

CustomToast::CustomToast(const QString& text, QPointF offset, QWidget* parent)
    : QWidget(parent), offset_(offset), engine_(engine::Engine::current()) {
    setObjectName(QStringLiteral("customToast"));
    // This attribute covers child widgets too, so the box and label need no setting of their own.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    label_ = new QLabel(text);
    label_->setObjectName(QStringLiteral("toastText"));
    TextStyle style = Font::White_DefaultSize_NormalWeight();
    style.family = QStringLiteral("HanSans");
    label_->setFont(style.font());
    label_->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    box_ = new MyContainer(
        {.key = QStringLiteral("toastBox"),
         .padding = QMarginsF(9, 12, 9, 12),
         .decoration = BoxDecoration{.color = QColor::fromRgba(0xFF33383E), .borderRadius = 4}},
        label_, this);
    setEntryFrame(box_, 0, {}, false);

    fade_ = std::make_shared<AnimationController>(kFadeMs);
    // The controller is captured as a raw pointer: a shared one held in its own listener would
    // keep it alive forever.
    fade_->addListener([box = QPointer<QWidget>(box_), fade = fade_.get()] {
        setEntryFrame(box, fade->value(), {}, false);
    });
    fade_->addStatusListener([this](AnimationStatus status) {
        if (status == AnimationStatus::dismissed) faded();
    });
    life_ = UiTimers::create(this);
    // The life counts from construction, so the 300 ms fade-in is part of the 2000 ms and leaves
    // about 1700 ms fully shown.
    life_->start(std::chrono::milliseconds(kLifeMs), false, [this] { fadeOut(); });
    fade_->forward();
}

CustomToast::~CustomToast() {
    // The timer and status callbacks capture this toast unguarded, so both sources are stopped
    // before it goes.
    if (life_) life_->stop();
    if (fade_) fade_->stop();
}

QString CustomToast::text() const {
    return label_->text();
}

bool CustomToast::lifeTimerActive() const {
    return life_ && life_->isActive();
}

void CustomToast::fadeOut() {
    fade_->reverse();
}

void CustomToast::faded() {
    // The fade's ticks come from outside the window's tree: the holder is found by engine.
    CustomToastHolder* holders = engine_ ? engine_->findSingleton<CustomToastHolder>() : nullptr;
    if (!holders) return;
    auto& holder = holders->_holder;
    // Only its own entry: a toast replaced while it faded must not take its successor along.
    if (!holder || holder->widget() != this) return;
    if (Overlay* overlay = Overlay::of(this)) overlay->remove(holder.get());
    holder.reset();
}

void CustomToast::place() {
    box_->adjustSize();
    const QSizeF size = box_->sizeHint();
    // The offset is measured from the bottom: in a window 800 high, a y of 120 puts the anchor at
    // 680. toAlignedRect() below rounds outwards, so a fractional position never cuts the box.
    const QPointF anchor(offset_.x(), height() - offset_.y());
    const CustomLayoutDelegate delegate{.anchor = anchor, .posAligment = QPointF(0, 0)};
    box_->setGeometry(
        QRectF(delegate.getPositionForChild(QSizeF(this->size()), size), size).toAlignedRect());
}

void CustomToast::resizeEvent(QResizeEvent*) {
    place();
}

}  // namespace quillon
